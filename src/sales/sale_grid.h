#pragma once
// The sale grid vaSpread1 seen through the cells the sale rules work on.
#include "foundation/spread_grid.h"
#include "sales/sale_cells.h"

class SaleGridCells : public SaleCells {
public:
    explicit SaleGridCells(SpreadGrid *grid) : m_grid(grid) {}
    int rowCount() const override { return m_grid->MaxRows(); }
    QString text(int row, int col) const override;
    Currency number(int row, int col) const override { return m_grid->cellNumber(row, col); }
    void setText(int row, int col, const QString &text) override;
    void setBackColor(int row, int col, qint32 color) override;
    void setLocked(int row, int col, bool locked) override;
    void setActiveCell(int row, int col) override;
    int activeRow() const override { return m_grid->currentRow() + 1; }
    int activeCol() const override { return m_grid->currentColumn() + 1; }
    void deleteRow(int row) override;
    bool locked(int row, int col) const;

private:
    SpreadGrid *m_grid;
};

// Sets up the sale grid: 150 rows by 22 columns, captions, hidden columns 8 to 22, columns 2, 6 and 7 locked,
// quantity, price and amount as number columns.
void SetupSaleGrid(SpreadGrid *grid);
