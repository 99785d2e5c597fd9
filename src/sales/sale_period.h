#pragma once
// The shop's sale period (goods sell at their second price) and the quantity of a set-discount line.
#include <QString>

#include "foundation/currency.h"
#include "sales/sale_cells.h"

struct SalePeriod {
    qint16 saleSel = 0; // 9 = switched off
    Currency stDate;    // yyyymmdd as a number
    Currency edDate;
    bool runs(qint32 today) const;
};

struct SalePeriodCaption {
    QString text;
    bool red = false;
};
// "2024.05.01~2024.05.31", with "(세일중임)" in red while the period runs; empty when both dates are 0.
SalePeriodCaption salePeriodCaption(const SalePeriod &p, qint32 today);

// The set goods fields that the set quantity needs.
struct SetGoodsFacts {
    Currency key;
    qint16 cmsSu = 0;     // member units per set
    QString stDate, edDate; // yyyymmdd texts
};

// Quantity of a new line of the set goods: -(member units / units per set + sets already on the grid),
// to a whole number with halves to even; 0 outside the set's dates or without members.
Currency GetCmsSu(const SaleCells &cells, const SetGoodsFacts &set, const QString &todayText);
