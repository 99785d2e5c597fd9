/*
 * Picks the unit price of a goods line, writes the line into the sale grid and can later lower it
 * to a customer price. chooseUnitPrice is pure calculation: it returns the price together with the
 * customer price and rule meant for columns 20 and 21. SetGdsLineCells calls writeLineHead,
 * settles the price, then calls writeLineTail. ReplaceDangaToCust works from the cells alone, so a
 * line without a customer price and rule in them stays as it is.
 */
#include "sales/unit_price.h"

#include "foundation/values.h"

bool gbSaleRuleValid(qint16 g1, qint16 g2)
{
    return (g1 == 0 && g2 == 0) || (g1 == 1 && g2 >= 0 && g2 <= 4);
}

// Unlike gbSaleRuleValid, which tests just the pair, this also tests the customer. Rule (1,0)
// still needs a chosen customer, because key 0 fails whatever the degree.
bool gbSaleRuleMet(qint16 g1, qint16 g2, const CustomerFacts &cst)
{
    if (g1 == 0 && g2 == 0) return true;
    if (g1 == 1 && g2 >= 0 && g2 <= 4) return !cst.key.isZero() && cst.degree >= g2;
    return false;
}

// A number too large for Currency counts as 0 here, so one bad date or time in the goods data
// cannot abort the price choice.
static Currency textVal(const QString &s)
{
    try {
        return gcVal(s);
    } catch (const CurrencyOverflow &) {
        return Currency();
    }
}

PriceChoice chooseUnitPrice(const GoodsPriceFacts &g, qint32 today, qint32 nowHhmm, const SalePeriod &period,
                            qint32 level, const CustomerFacts &cst, Currency trsDanga)
{
    PriceChoice c;
    Currency p = g.mech;
    // p is the running price: the A price, replaced by the second price during the shop's sale
    // period, and perhaps by the goods' own sale price below. Levels 1 to 3 and 7 ignore it.
    if (period.runs(today) && !g.mech2.isZero()) p = g.mech2;

    const Currency t(today);
    if (g.saleSel == 1 && textVal(g.stdtSale) <= t && t <= textVal(g.eddtSale)) {
        const Currency now(nowHhmm);
        bool noWindows = true;
        bool inTime[3];
        for (int k = 0; k < 3; ++k) {
            const Currency st = textVal(g.sttm[k]), ed = textVal(g.edtm[k]);
            // One non-zero end is enough to make a window count. With all three windows at 0 to 0
            // the sale runs the whole day.
            if (!st.isZero() || !ed.isZero()) noWindows = false;
            inTime[k] = st <= now && now <= ed;
        }
        // windowValid ignores the customer and serves the recorded price; windowMet includes the
        // customer and serves the applied one. With p 1000, sale price 800, rule (1,1) and no
        // windows, a grade 0 customer pays 1000 while 800 and "1,1" are recorded; a grade 2
        // customer pays 800 at level 0.
        bool windowValid = false, windowMet = false;
        for (int k = 0; k < 3; ++k) {
            if (!inTime[k]) continue;
            if (gbSaleRuleValid(g.winGbn[k][0], g.winGbn[k][1])) windowValid = true;
            if (gbSaleRuleMet(g.winGbn[k][0], g.winGbn[k][1], cst)) windowMet = true;
        }
        // Recorded for a customer chosen later.
        if (gbSaleRuleValid(g.saleGbn1, g.saleGbn2) && (noWindows || windowValid) && !p.isZero() && !g.salega.isZero()
            && g.salega < p) {
            c.setCstDanga = true;
            c.cstDanga = g.salega;
            c.setCstRule = true;
            c.cstRule = QString::number(g.saleGbn1) + u',' + QString::number(g.saleGbn2);
        }
        // Applied for the customer of now.
        if (gbSaleRuleMet(g.saleGbn1, g.saleGbn2, cst) && (noWindows || windowMet) && !p.isZero() && g.salega < p) {
            // A sale price of 0 also passes the test above. The running price is then kept and
            // recorded as the customer price, with no rule set beside it.
            if (!g.salega.isZero()) p = g.salega;
            c.setCstDanga = true;
            c.cstDanga = p;
        }
    }

    // A price left at 0 in the goods data falls back to the A price, so these levels give 0 only
    // when the A price is 0 too.
    auto orMech = [&](Currency v) { return v.isZero() ? g.mech : v; };
    switch (level) {
    case 1: c.price = g.mech; break;
    case 2: c.price = orMech(g.mech2); break;
    case 3: c.price = orMech(g.mech3); break;
    case 4:
    case 5:
    case 6: {
        // The special price competes with the running price and the lower one wins: p 900 against
        // special 850 gives 850. With special 0 the A price takes its place, so p 900 and A 1000
        // give 900.
        const Currency s = level == 4 ? g.spmech : level == 5 ? g.spmech2 : g.spmech3;
        if (!p.isZero()) c.price = s.isZero() ? std::min(p, g.mech) : std::min(p, s);
        else c.price = orMech(s);
        break;
    }
    case 7: c.price = orMech(trsDanga); break;
    default: c.price = p; break;
    }
    return c;
}

QString gsGoodsMarks(const GoodsLineFacts &g)
{
    QString m;
    if (g.tax == 1) m += u'T';
    if (!g.bssNo.isZero()) m += u'M';
    if (!g.cmsNo.isZero()) m += u'C';
    if (g.pSel3 != 0) m += u'X';
    if (g.pointRule > 0) m += u'B';
    else if (g.pointRule < 0) m += u'%';
    if (g.loyaltyGoods) m += u'O';
    return m;
}

namespace unitprice_detail {

// Colours and locks are set here but not taken back, so a row used again must have been cleared
// before.
void writeLineHead(SaleCells &cells, int row, const GoodsLineFacts &g)
{
    cells.setText(row, salecol::Tax, QString::number(g.tax));
    if (g.tax == 1) cells.setBackColor(row, salecol::Code, kColorLightYellow);
    cells.setText(row, salecol::BssNo, g.bssNo.toString());
    if (!g.bssNo.isZero()) cells.setBackColor(row, salecol::Su, kColorLightYellow);
    cells.setText(row, salecol::CmsNo, g.cmsNo.toString());
    if (!g.cmsNo.isZero()) cells.setBackColor(row, salecol::Name, kColorLightYellow);
    cells.setText(row, salecol::Sel1, QString::number(g.sel1));
    cells.setText(row, salecol::PSel1, QString::number(g.pSel1));
    cells.setText(row, salecol::PSel2, QString::number(g.pSel2));
    cells.setText(row, salecol::PSel3, QString::number(g.pSel3));
    if (g.pSel3 != 0) cells.setBackColor(row, salecol::Danga, kColorLightYellow);
    if (g.pointRule != 0) cells.setBackColor(row, salecol::Gum, kColorLightPink);
    cells.setText(row, salecol::PSel4, QString::number(g.pSel4));
    cells.setText(row, salecol::GdsNo, g.no.toString());
    cells.setText(row, salecol::GongBng, g.gongBng.toString());
    cells.setText(row, salecol::Marks, gsGoodsMarks(g));
    cells.setLocked(row, salecol::Code, true);
    cells.setLocked(row, salecol::Name, true);
}

GoodsLineResult writeLineTail(SaleCells &cells, int row, Currency su, Currency price, const GoodsLineFacts &g, bool lockPrices)
{
    GoodsLineResult r;
    r.price = price;
    // Without a price the line keeps its goods and quantity but gets no amount and no price locks,
    // even with lockPrices, so that the cashier can type the price.
    if (price.isZero()) {
        cells.setActiveCell(row, salecol::Danga);
        return r;
    }
    cells.setText(row, salecol::Danga, price.toString());
    if (lockPrices) {
        cells.setLocked(row, salecol::Danga, true);
        cells.setLocked(row, salecol::Gum, true);
    }
    cells.setText(row, salecol::Gum, (su * price).toString());
    // A set's quantity and unit price are locked even when lockPrices is false; the amount cell
    // then stays open.
    if (g.sel1 == 9) {
        cells.setLocked(row, salecol::Su, true);
        cells.setLocked(row, salecol::Danga, true);
    }
    cells.setActiveCell(row + 1, salecol::Code);
    r.priced = true;
    return r;
}

} // namespace unitprice_detail

void ReplaceDangaToCust(SaleCells &cells, qint16 degree)
{
    for (int r = 1; r <= kSaleRows && r <= cells.rowCount(); ++r) {
        if (!gbRowHoldsGoods(cells, r)) continue;
        const QString rule = cells.text(r, salecol::CstRule);
        const bool ok = rule == QLatin1String("0,0") || (rule == QLatin1String("1,0") && degree >= 0)
            || (rule == QLatin1String("1,1") && degree >= 1) || (rule == QLatin1String("1,2") && degree >= 2);
        if (!ok) continue;
        const Currency su = gcCellVal(cells, r, salecol::Su);
        const Currency cst = gcCellVal(cells, r, salecol::CstDanga);
        const Currency gum = gcCellVal(cells, r, salecol::Gum);
        // For quantity 2 and customer price 800, an amount of 2000 drops to 1600 and one of 1500
        // stays. A line of quantity -1 at 1000 also stays, since -1000 is below -800.
        if (gum.isZero() || cst.isZero() || gum < su * cst) continue;
        cells.setText(r, salecol::Danga, cst.toString());
        cells.setText(r, salecol::Gum, (su * cst).toString());
    }
}
