/*
 * Tests whether a bundle promotion holds at a given moment and spreads its price over the member
 * lines of the grid. spreadBundle gathers the lines into a sold and a returned pool, sorts each
 * dearest first and hands it to priceOne, which relies on that order to charge the units outside
 * complete bundles at the cheapest prices. Only the amount cells are written.
 */
#include "sales/bundle_promotion.h"

#include <QVector>

#include "foundation/values.h"

// Dates and times are compared as text, which works because they are fixed-width digits. Each test
// can only refuse; a weekday of 0 in the promotion means any day.
bool bundleApplies(const BundlePromotion &b, const QString &todayText, const QString &nowText, int weekday,
                   const CustomerFacts &cst)
{
    if (b.bsnSu == 0 || b.bsnSaleSel == 9) return false;
    if (!b.bsnStDate.isEmpty() || !b.bsnEdDate.isEmpty()) {
        if (todayText > b.bsnEdDate || todayText < b.bsnStDate) return false;
    }
    if (!gbSaleRuleMet(b.bsnSaleGbn1, b.bsnSaleGbn2, cst)) return false;
    if (b.bsnYoil != 0 && b.bsnYoil != weekday) return false;
    bool anyWindow = false;
    for (int k = 0; k < 3; ++k)
        if (!b.stTime[k].isEmpty() || !b.edTime[k].isEmpty()) anyWindow = true;
    // One window is enough, both its ends included, but its own customer rule must hold as well as
    // the general one.
    if (anyWindow) {
        bool inside = false;
        for (int k = 0; k < 3 && !inside; ++k)
            inside = b.stTime[k] <= nowText && nowText <= b.edTime[k] && gbSaleRuleMet(b.winGbn[k][0], b.winGbn[k][1], cst);
        if (!inside) return false;
    }
    return b.bsnSu != 0 && !b.bsnMech.isZero();
}

namespace {

// In the returned pool su and gum are held as positive values; priceOne puts the sign back when it
// writes.
struct PoolEntry {
    int row = 0;
    Currency su, danga, gum;
};

struct Pool {
    QVector<PoolEntry> e;
    Currency total;
};

// Dearest first; equal prices are never exchanged with each other.
void exchangeSort(QVector<PoolEntry> &e)
{
    for (qsizetype i = 0; i + 1 < e.size(); ++i)
        for (qsizetype j = i + 1; j < e.size(); ++j)
            if (e[i].danga < e[j].danga) std::swap(e[i], e[j]);
}

// Example: a bundle of 3 for 3000, with lines of 2 at 1500 and 2 at 1000. The 4 units give 1
// bundle and 1 unit over, charged at 1000, so the target is 4000, the average 1000 and each line
// gets 2000.
void priceOne(SaleCells &cells, Pool &pool, const BundlePromotion &b, bool returned)
{
    const Currency sign(returned ? -1 : 1);
    const Currency q = pool.total;
    const Currency unitsPerBundle(b.bsnSu);
    // Short of one bundle, the lines go back to quantity times unit price, which also undoes a
    // bundle share written before units were removed.
    if (q < unitsPerBundle) {
        for (const PoolEntry &p : pool.e)
            cells.setText(p.row, salecol::Gum, gcTextToGum(gcGumMul(p.su * sign, p.danga, 0).toString()).toString());
        return;
    }
    // Beyond these limits the amounts are left as they stand. Within them sets * bsnMech stays at
    // or below 1000000 * 100000000.
    if (q > Currency(1000000) || b.bsnSu > 100000 || b.bsnMech > Currency(100000000)) return;

    const Currency sets = gcGumDiv(q, unitsPerBundle, 0);
    const Currency bundle = sets * b.bsnMech;
    const Currency rest = q - sets * unitsPerBundle;

    Currency restValue, count;
    // Walks from the cheapest line up until rest units are covered, taking only part of the last
    // line if needed. With a rest of 0 the first pass adds nothing and stops.
    for (qsizetype i = pool.e.size() - 1; i >= 0; --i) {
        const PoolEntry &p = pool.e[i];
        count += p.su;
        if (count < rest) {
            restValue += p.su * p.danga;
        } else if (count == rest) {
            restValue += p.su * p.danga;
            break;
        } else {
            restValue += (p.su - (count - rest)) * p.danga;
            break;
        }
    }

    const Currency target = bundle + restValue;
    const Currency average = gcGumDiv(target, q, 0);
    Currency sum;
    for (PoolEntry &p : pool.e) {
        p.gum = gcGumMul(p.su, average, 0);
        cells.setText(p.row, salecol::Gum, gcTextToGum((p.gum * sign).toString()).toString());
        sum += p.gum;
    }
    // A rounded average can make the amounts miss the target; the first, dearest line takes the
    // difference so that the pool adds up exactly.
    if (sum != target && !pool.e.isEmpty()) {
        PoolEntry &first = pool.e.first();
        first.gum += target - sum;
        cells.setText(first.row, salecol::Gum, gcTextToGum((first.gum * sign).toString()).toString());
    }
}

} // namespace

void spreadBundle(SaleCells &cells, const BundlePromotion &b, const std::function<bool(Currency gdsKey)> &isMember)
{
    Pool sold, returned;
    for (int r = 1; r <= kSaleRows && r <= cells.rowCount(); ++r) {
        if (!gbRowHoldsGoods(cells, r)) continue;
        const Currency su = gcTextToGum(cells.text(r, salecol::Su));
        if (su.isZero()) continue;
        PoolEntry p;
        p.row = r;
        p.su = su;
        p.danga = gcTextToGum(cells.text(r, salecol::Danga));
        p.gum = gcTextToGum(cells.text(r, salecol::Gum));
        if (!isMember(gcCellVal(cells, r, salecol::GdsKey))) continue;
        if (su > Currency()) {
            sold.e.append(p);
            sold.total += p.su;
        } else {
            // Returned units are not set off against sold ones: 3 sold and 1 returned still price
            // as a pool of 3 and a pool of 1.
            p.su = -p.su;
            p.gum = -p.gum;
            returned.e.append(p);
            returned.total += p.su;
        }
    }
    if (sold.e.isEmpty() && returned.e.isEmpty()) return;
    exchangeSort(sold.e);
    exchangeSort(returned.e);
    if (!sold.e.isEmpty()) priceOne(cells, sold, b, false);
    if (!returned.e.isEmpty()) priceOne(cells, returned, b, true);
}
