#pragma once
// The sale lines as the pricing and totals rules see them: cells addressed by row (1..150) and column
// (1..22), each a text, with a back colour and a lock per cell and one active cell. The window's grid
// implements this over its widget; SaleSheet keeps it in memory, so the rules run without a screen.
#include <QHash>
#include <QString>
#include <QVector>

#include "foundation/currency.h"

namespace salecol {
constexpr int Code = 1;      // barcode or goods number; typed code while the row is free
constexpr int Name = 2;      // name [size or standard]
constexpr int Su = 3;        // quantity
constexpr int Danga = 4;     // unit price
constexpr int Gum = 5;       // amount
constexpr int Dc = 6;        // discount percentage
constexpr int Marks = 7;     // T M C X B/% O
constexpr int GdsKey = 8;    // goods key; 0 or empty = free row
constexpr int Tax = 9;       // 1 = tax-free
constexpr int BssNo = 10;    // bundle promotion number
constexpr int CmsNo = 11;    // set goods key of a set-discount member
constexpr int Sel1 = 12;     // goods kind, 9 = the set goods' own line
constexpr int PSel1 = 13;
constexpr int PSel2 = 14;
constexpr int PSel3 = 15;    // not 0: no regular points
constexpr int PSel4 = 16;
constexpr int GdsNo = 18;
constexpr int GongBng = 19;  // empty-bottle deposit per unit
constexpr int CstDanga = 20; // customer price
constexpr int CstRule = 21;  // customer-price rule "g1,g2"
constexpr int Multi = 22;    // merchant slot 0..4
constexpr int Count = 22;
} // namespace salecol

constexpr int kSaleRows = 150;

// Cell colours, as the grid stores them (&H00BBGGRR).
constexpr qint32 kColorWhite = 16777215;      // &H00FFFFFF
constexpr qint32 kColorLightYellow = 8454143; // &H0080FFFF
constexpr qint32 kColorLightPink = 16761087;  // &H00FFC0FF

class SaleCells {
public:
    virtual ~SaleCells() = default;
    virtual int rowCount() const = 0;
    // Trimmed text of a cell; "" outside the grid.
    virtual QString text(int row, int col) const = 0;
    virtual void setText(int row, int col, const QString &text) = 0;
    virtual void setBackColor(int row, int col, qint32 color) = 0;
    virtual void setLocked(int row, int col, bool locked) = 0;
    // The cell's text read as a number, as gcCellVal gives it.
    virtual Currency number(int row, int col) const;
    // The cursor: the cell the cashier types into next.
    virtual void setActiveCell(int row, int col) = 0;
    virtual int activeRow() const = 0;
    virtual int activeCol() const = 0;
    // Removes a row; the rows below move up and the last row comes back empty.
    virtual void deleteRow(int row) = 0;
};

class SaleSheet : public SaleCells {
public:
    explicit SaleSheet(int rows = kSaleRows);
    int rowCount() const override { return m_rows; }
    QString text(int row, int col) const override;
    void setText(int row, int col, const QString &text) override;
    void setBackColor(int row, int col, qint32 color) override;
    void setLocked(int row, int col, bool locked) override;
    void setActiveCell(int row, int col) override { m_activeRow = row; m_activeCol = col; }
    int activeRow() const override { return m_activeRow; }
    int activeCol() const override { return m_activeCol; }
    void deleteRow(int row) override;

    qint32 backColor(int row, int col) const;
    bool locked(int row, int col) const;
    void clear();

private:
    struct Cell {
        QString text;
        qint32 color = kColorWhite;
        bool locked = false;
    };
    bool inside(int row, int col) const { return row >= 1 && row <= m_rows && col >= 1 && col <= salecol::Count; }
    Cell &at(int row, int col) { return m_cells[(row - 1) * salecol::Count + (col - 1)]; }
    const Cell &at(int row, int col) const { return m_cells[(row - 1) * salecol::Count + (col - 1)]; }
    int m_rows;
    QVector<Cell> m_cells;
    int m_activeRow = 1;
    int m_activeCol = 1;
};

// Value of a cell as a number read from the start of its text (0 when empty or not a number).
Currency gcCellVal(const SaleCells &cells, int row, int col);
// True when the row holds goods: its goods key has a numeric value other than 0.
bool gbRowHoldsGoods(const SaleCells &cells, int row);
// 1 when any row holds goods.
qint16 fiGdsLineExists(const SaleCells &cells);
// True when a row holds goods with a quantity below 0 (goods paid back).
bool gbReturnLineExists(const SaleCells &cells);
// First row without goods; 0 when every row holds goods.
qint32 flEmptyRow(const SaleCells &cells);
// Goods key, quantity, unit price and amount of a line as their cell texts joined with ",".
QString gsLineText(const SaleCells &cells, int row);
// Plain number text written into a cell: no separators, no trailing zeros.
inline QString gsCellNumber(Currency v) { return v.toString(); }
