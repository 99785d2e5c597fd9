#pragma once
// Line recompute and sale totals: units-digit rounding, the totals with supply value and VAT, each
// line's discount percentage, the merchant shares, and the amount/price of one line after typing.
#include <QString>

#include "foundation/currency.h"
#include "foundation/money_entry.h"
#include "sales/sale_cells.h"

// Units-digit rounding with threshold j (giSetJulsa) on the whole part: 10 cuts the units digit, 5 raises
// 6..9 to the next ten; a fraction is dropped.
Currency roundUnits(Currency a, qint16 j);

struct MultiGum {
    Currency sale, card, cash;
};

struct SaleTotals {
    Currency total;        // T
    Currency qty;          // Q, every line
    Currency setQty;       // quantities of set-discount lines
    Currency setGum;       // amounts of set-discount lines
    Currency gross;        // G, quantity x unit price
    Currency taxFree;      // F, deposits included
    Currency supply;       // S
    Currency vat;          // V
    Currency discount;     // D = G - T
    MultiGum multi[5];

    // What the labels show.
    Currency suSum() const { return qty - setQty; }
    Currency dcSum() const { return discount - setGum; }
};

// Recomputes the totals from the lines. Writes each line's discount percentage (column 6); with
// mode 1 also the rounded amounts of lines outside bundle promotions (column 5).
SaleTotals computeSaleTotals(SaleCells &cells, qint16 julsa, qint16 mode);

// Line recompute after typing: mode 0 a quantity typed for the line, 1 quantity or unit price confirmed
// (amount follows), 2 amount confirmed (unit price follows). newSu 0 keeps the cell's quantity.
// Moves the cursor as the typing goes on; returns true when the cursor was put into the amount cell by
// the confirmation (the cashier's first key there then replaces the old amount).
struct LineRecompute {
    bool resetNumTyped = false;
};
LineRecompute CalcLineGum(SaleCells &cells, int row, Currency newSu, int mode, bool habMove);

// The cell editor of quantity, unit price and amount: digits and "-" only, the first key replacing
// the old value. numTyped is the screen's first-key flag.
QString filterNumberCell(const QString &text, qint16 &numTyped);

// What the quantity, unit-price and amount cells take when typed (nullptr for another column).
const MoneyEntryRule *gGridCellRule(int col);
// True when every goods line keeps its quantity, unit price and amount inside the cells' limits and the
// sale's total and gross value stay inside the amount's limit: what a confirmed line may not break.
bool gbSaleWithinLimits(const SaleCells &cells);

// Points of a goods points rule below 0: amount x |rule| / 100 + 0.5, whole part; 0 on failure.
qint32 flPointRate(qint16 rule, Currency amount);

// The settle check: the total shown must equal the total the lines give. Bundle and set lines may carry
// amounts that are not multiples of ten, so the lines are summed as the totals recompute sums them.
bool gbTotalMatchesLines(const SaleCells &cells, Currency shownTotal, qint16 julsa);

inline const QString kTotalErrorMsg = QStringLiteral("* 판매금액(합계) 오류발생 !");
inline const QString kTotalErrorTitle = QStringLiteral("확인요망");
