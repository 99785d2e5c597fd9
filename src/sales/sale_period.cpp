/*
 * Tests and captions a sale period by comparing yyyymmdd dates, and derives a set's quantity by
 * summing rows of the sale grid.
 */
#include "sales/sale_period.h"

#include "foundation/values.h"

bool SalePeriod::runs(qint32 today) const
{
    const Currency t(today);
    // Both end dates belong to the period.
    return saleSel != 9 && stDate <= t && t <= edDate;
}

static QString dottedDate(Currency d)
{
    const QString s = d.toString();
    return s.left(4) + u'.' + s.mid(4, 2) + u'.' + s.mid(6);
}

SalePeriodCaption salePeriodCaption(const SalePeriod &p, qint32 today)
{
    SalePeriodCaption c;
    c.text = dottedDate(p.stDate) + u'~' + dottedDate(p.edDate);
    if (p.runs(today)) {
        c.text += QStringLiteral("(세일중임)");
        c.red = true;
    }
    if (p.stDate.isZero() && p.edDate.isZero()) c.text.clear();
    return c;
}

Currency GetCmsSu(const SaleCells &cells, const SetGoodsFacts &set, const QString &todayText)
{
    // Text comparison orders these dates correctly because yyyymmdd has a fixed width; both end
    // dates count.
    if (todayText < set.stDate || todayText > set.edDate) return Currency();
    Currency members, granted;
    for (int r = 1; r <= cells.rowCount(); ++r) {
        if (!gbRowHoldsGoods(cells, r)) continue;
        const Currency su = gcCellVal(cells, r, salecol::Su);
        if (gcCellVal(cells, r, salecol::CmsNo) == set.key) members += su;
        if (gcCellVal(cells, r, salecol::Sel1) == Currency(9) && gcCellVal(cells, r, salecol::GdsKey) == set.key) granted += su;
    }
    // Members that net to zero give 0 whatever was granted, and a zero cmsSu never reaches the
    // division.
    if (members.isZero() || set.cmsSu == 0) return Currency();
    try {
        // For example, 7 member units at 2 per set with granted -1 give -(3.5 - 1) = -2.5, rounded
        // to -2.
        return (-(members / Currency(set.cmsSu) + granted)).roundHalfEven();
    } catch (const CurrencyOverflow &) {
        return Currency();
    }
}
