/*
 * Keeps the sale grid in one flat array, row after row, and answers questions about its lines.
 * Cell reads and writes go through inside(), so a cell outside the grid reads as empty text, white
 * and unlocked, and a write to it is dropped. The line rules at the end use the SaleCells
 * interface alone and scan from row 1 down, taking a row for goods by its goods key cell.
 */
#include "sales/sale_cells.h"

#include "foundation/values.h"

SaleSheet::SaleSheet(int rows) : m_rows(rows), m_cells(rows * salecol::Count) {}

QString SaleSheet::text(int row, int col) const
{
    return inside(row, col) ? gsTrim(at(row, col).text) : QString();
}

void SaleSheet::setText(int row, int col, const QString &text)
{
    if (inside(row, col)) at(row, col).text = text;
}

void SaleSheet::setBackColor(int row, int col, qint32 color)
{
    if (inside(row, col)) at(row, col).color = color;
}

void SaleSheet::setLocked(int row, int col, bool locked)
{
    if (inside(row, col)) at(row, col).locked = locked;
}

qint32 SaleSheet::backColor(int row, int col) const
{
    return inside(row, col) ? at(row, col).color : kColorWhite;
}

bool SaleSheet::locked(int row, int col) const
{
    return inside(row, col) && at(row, col).locked;
}

void SaleSheet::deleteRow(int row)
{
    if (row < 1 || row > m_rows) return;
    // Rows count from 1 but the array from 0: row 3 starts at element 44, and its 22 cells end
    // before element 66.
    const auto first = m_cells.begin() + (row - 1) * salecol::Count;
    m_cells.erase(first, first + salecol::Count);
    // The erase shortened the array by one row. Growing it back appends default cells, which keeps
    // at() in range for the last row.
    m_cells.resize(m_rows * salecol::Count);
}

void SaleSheet::clear()
{
    m_cells = QVector<Cell>(m_rows * salecol::Count);
    m_activeRow = 1;
    m_activeCol = 1;
}

Currency SaleCells::number(int row, int col) const { return gcValOrZero(text(row, col)); }

Currency gcCellVal(const SaleCells &cells, int row, int col) { return cells.number(row, col); }

bool gbRowHoldsGoods(const SaleCells &cells, int row)
{
    return !gcCellVal(cells, row, salecol::GdsKey).isZero();
}

qint16 fiGdsLineExists(const SaleCells &cells)
{
    for (int r = 1; r <= cells.rowCount(); ++r)
        if (gbRowHoldsGoods(cells, r)) return 1;
    return 0;
}

bool gbReturnLineExists(const SaleCells &cells)
{
    for (int r = 1; r <= cells.rowCount(); ++r)
        if (gbRowHoldsGoods(cells, r) && gcCellVal(cells, r, salecol::Su) < Currency()) return true;
    return false;
}

qint32 flEmptyRow(const SaleCells &cells)
{
    for (int r = 1; r <= cells.rowCount(); ++r)
        if (!gbRowHoldsGoods(cells, r)) return r;
    return 0;
}

QString gsLineText(const SaleCells &cells, int row)
{
    return cells.text(row, salecol::GdsKey) + u',' + cells.text(row, salecol::Su) + u',' + cells.text(row, salecol::Danga)
        + u',' + cells.text(row, salecol::Gum);
}
