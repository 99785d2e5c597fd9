/*
 * Gives the sale rules a view of the sale grid in row and column numbers that start at 1, and lays
 * the grid out. The setters first move the grid's own current row and column, then change the
 * value, colour or lock there, so that position is shared state that each write leaves moved.
 * Reads of text and locks go straight to the item instead.
 */
#include "sales/sale_grid.h"

#include <QHeaderView>

#include "foundation/values.h"

QString SaleGridCells::text(int row, int col) const
{
    // Qt's item indexes start at 0, and a cell without an item reads as empty text.
    const QTableWidgetItem *it = m_grid->item(row - 1, col - 1);
    return it ? gsTrim(it->text()) : QString();
}

void SaleGridCells::setText(int row, int col, const QString &text)
{
    if (row < 1 || row > m_grid->MaxRows() || col < 1 || col > m_grid->MaxCols()) return;
    m_grid->setRow(row);
    m_grid->setCol(col);
    m_grid->setValue(text);
}

void SaleGridCells::setBackColor(int row, int col, qint32 color)
{
    if (row < 1 || row > m_grid->MaxRows()) return;
    m_grid->setRow(row);
    m_grid->setCol(col);
    m_grid->setBackColor(color);
}

void SaleGridCells::setLocked(int row, int col, bool locked)
{
    if (row < 1 || row > m_grid->MaxRows()) return;
    m_grid->setRow(row);
    m_grid->setCol(col);
    m_grid->setLock(locked);
}

bool SaleGridCells::locked(int row, int col) const
{
    const QTableWidgetItem *it = m_grid->item(row - 1, col - 1);
    return it && !(it->flags() & Qt::ItemIsEditable);
}

void SaleGridCells::setActiveCell(int row, int col)
{
    // Row 0 (every row holds goods) and rows past the end have no cell: the cursor stays where it is.
    if (row < 1 || row > m_grid->MaxRows() || col < 1 || col > m_grid->MaxCols()) return;
    m_grid->setRow(row);
    m_grid->setCol(col);
    m_grid->setAction(SpreadGrid::ActionActiveCell);
}

void SaleGridCells::deleteRow(int row)
{
    if (row < 1 || row > m_grid->MaxRows()) return;
    const int n = m_grid->MaxRows();
    // Rows below move up and an empty one fills the end: of 150 rows, deleting row 3 turns row 4
    // into row 3 and still leaves 150.
    m_grid->removeRow(row - 1);
    m_grid->setRowCount(n);
}

void SetupSaleGrid(SpreadGrid *grid)
{
    grid->setMaxCols(salecol::Count);
    grid->setMaxRows(kSaleRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const char *captions[] = {"바코드", "상품명 & 규격", "수량", "단가", "합계", "DC", "구분", "GdsKey", "면세구분", "묶음No", "CmsNo",
                              "Cms구분(9)", "단종구분", "재고제외", "점수제외", "할인제외", "", "GdsNo", "공병금액", "행사가격",
                              "행사구분", "멀티카드No"};
    const double widths[] = {21.25, 33.75, 6.5, 9.87, 12.87, 4.12, 6.62};
    for (int c = 1; c <= salecol::Count; ++c) {
        grid->setRow(0);
        grid->setCol(c);
        grid->setValue(QString::fromUtf8(captions[c - 1]));
        // Widths exist for the first seven columns only; the others are hidden, by an index that
        // starts at 0.
        if (c <= 7) grid->setColWidth(c, widths[c - 1]);
        else grid->setColumnHidden(c - 1, true);
    }
    grid->verticalHeader()->setDefaultSectionSize(22);
    for (int c : {salecol::Su, salecol::Danga, salecol::Gum}) grid->setNumberCol(c);
    // Row -1 addresses whole columns, so the locks below hold on every row.
    grid->setRow(-1);
    for (int c : {salecol::Name, salecol::Dc, salecol::Marks}) {
        grid->setCol(c);
        grid->setLock(true);
    }
    grid->setRow(1);
    grid->setCol(1);
    grid->setAction(SpreadGrid::ActionActiveCell);
}
