#pragma once
// The grid every list and look-up window uses, addressed as the screens address their grids:
// 1-based rows and columns, a current cell (Row, Col), a block (Row..Row2, Col..Col2) that property
// settings reach while BlockMode is on, and Row or Col -1 for every row or column. Row 0 and Col 0 are the
// column and row headers. Colours are VB colour values (&H00BBGGRR).
#include <QString>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVector>

#include "foundation/currency.h"

// The look of a number cell: right-aligned, shown with thousands separators. Only the drawing changes:
// the cell's text, which the code reads, stays the plain number.
class NumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    // Public so a test can see what a cell is drawn with.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

class SpreadGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget *parent = nullptr);
    ~SpreadGrid() override;

    int MaxRows() const { return rowCount(); }
    void setMaxRows(int n);
    int MaxCols() const { return columnCount(); }
    void setMaxCols(int n);

    int Row() const { return m_row; }
    void setRow(int r) { m_row = r; }
    int Col() const { return m_col; }
    void setCol(int c) { m_col = c; }
    int Row2() const { return m_row2; }
    void setRow2(int r) { m_row2 = r; }
    int Col2() const { return m_col2; }
    void setCol2(int c) { m_col2 = c; }
    bool BlockMode() const { return m_blockMode; }
    void setBlockMode(bool on) { m_blockMode = on; }

    // Operations: ActionClearText (12) empties the addressed cells and keeps their formats;
    // ActionActiveCell (0) makes Row/Col the active cell.
    enum { ActionActiveCell = 0, ActionClearText = 12 };
    void setAction(int action);

    // Properties of the addressed cells; the getters read the cell at Row/Col.
    bool Lock() const;
    void setLock(bool locked);
    qint32 BackColor() const;
    void setBackColor(qint32 vbColor);
    // Text colour of the addressed cells; black when never set.
    qint32 ForeColor() const;
    void setForeColor(qint32 vbColor);
    QString Value() const;
    void setValue(const QString &text);
    // The text of the cell at row, col (1-based) read as a number, as gcValOrZero reads it; 0 outside the
    // grid. Each cell's reading is kept until the cell changes, so a rule that goes over every line on each
    // key reads only the texts that changed.
    Currency cellNumber(int row, int col) const;
    bool FontBold() const;
    void setFontBold(bool bold);
    // Check-box cells: the addressed cells show a check box; Value reads "1" when ticked, "0" otherwise.
    void setCheckBoxCells();
    bool Checked() const;
    void setChecked(bool on);
    // A hidden row (1-based) keeps its cells and is only not shown.
    bool RowHidden(int row) const { return row >= 1 && row <= MaxRows() && isRowHidden(row - 1); }
    void setRowHiddenAt(int row, bool hidden) { if (row >= 1 && row <= MaxRows()) setRowHidden(row - 1, hidden); }

    // Sorts rows Row..Row2 by the keys (1-based column, ascending), each compared as text; the rows move
    // whole with their formats. Equal rows keep their order.
    struct SortKey {
        int col;
        bool ascending;
    };
    void sortBlock(int row1, int row2, const QList<SortKey> &keys);

    // Makes a column (1-based) a number column: its cells sit right and show thousands separators.
    void setNumberCol(int col);

    // Width of a column (1-based) in character units; -1 sets every column.
    double ColWidth(int col) const;
    void setColWidth(int col, double width);

    // Keeps every shown column inside the grid: the shown columns share the grid's width in proportion to
    // their widths, none narrower than its header needs (bold, as a focused grid shows it) or than its cells
    // need, so no column hides behind a horizontal scroll bar. Where the cells of all cannot fit, the widest
    // columns of text give way first (figures too, only when the texts cannot give enough), never below their
    // headers, and a cut text shows as much of itself as fits.
    // Refitted whenever the grid's width changes or rows come.
    void setFitToView(bool on);
    bool fitToView() const { return m_fitToView; }
    // The width a column's header text needs, in pixels.
    int headerWidthNeeded(int col0) const;
    // The width a shown column needs: its header and its cells.
    int columnWidthNeeded(int col0) const;
    // The grid's outer width that shows every shown column as columnWidthNeeded has it.
    int widthNeeded() const;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void forgetNumbers(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void fitColumns();
    void scheduleFit();
    // Every shown cell of the column that is not empty is a figure: digits with their signs and marks.
    bool holdsFigures(int col0) const;
    QVector<QPoint> addressed() const; // (column, row), 0-based, of the cells the settings reach
    QTableWidgetItem *itemAt(int row0, int col0);
    double pixelsPerUnit() const;
    int m_row = 1, m_col = 1, m_row2 = 1, m_col2 = 1;
    bool m_blockMode = false;
    bool m_settingWidth = false;
    bool m_fitToView = false;
    bool m_fitPending = false;
    QVector<double> m_colWidths;
    NumberCellDelegate *m_numberDelegate = nullptr;
    struct KeptNumber {
        Currency value;
        bool known = false;
    };
    // cellNumber's readings, row by row; emptied whenever rows or columns come, go or move.
    mutable QVector<KeptNumber> m_numbers;
};

// Widens a window, as far as its screen allows and never narrower than it is, so that its grids (standing
// across its layout, inside the layout's margins) show every shown column as widthNeeded has it. A window of
// fixed size keeps its new width fixed; one placed in the middle of the screen is placed there again.
void WidenForGrids(QWidget *window, const QList<const SpreadGrid *> &grids);

// A plain number text with thousands separators in its whole part ("-12345.5" -> "-12,345.5"); any other
// text (empty, half typed, not a number) as it stands.
QString gsGroupedNumberText(const QString &text);

// Cell text, trimmed; sets Row and Col.
QString gsSprText(SpreadGrid *grid, qint32 row, qint32 col);
// Writes the cell; sets Row and Col.
void SetSprText(SpreadGrid *grid, qint32 row, qint32 col, const QString &text);
// Empties every cell, unlocks and whitens it, and makes row 1, column 1 the active cell.
// The size and the cells' other formats stay.
void ClearSpr(SpreadGrid *grid);
// The logged-in user's (gsLogID) stored column widths for the grid's name, from ColSize on gAdoMain.
// A stored list of another length than MaxCols changes nothing. A database failure throws DbError.
void LoadColSize(SpreadGrid *grid, const QString &gridName);
// Replaces the user's stored widths of the grid in one transaction; any failure rolls back silently.
void SaveColSize(SpreadGrid *grid, const QString &gridName);
