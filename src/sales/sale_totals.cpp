/*
 * Does the arithmetic of the sale grid: one line's amount or price after typing, the totals of the
 * whole sale, and the checks on both. The grid cells are the only store; results go back into them
 * or out as return values, and the first-key flag belongs to the caller. Amounts are rounded per
 * line and once more on the sum, and the settle check repeats that order, so recompute and check
 * need the same threshold.
 */
#include "sales/sale_totals.h"

#include <cmath>

#include "foundation/values.h"
#include "foundation/vat_split.h"
#include "settlement/settlement_rules.h"

// The same rounding as the payable total of settlement, so a line and the sale round alike.
Currency roundUnits(Currency a, qint16 j) { return gcJulsaRound(a, j); }

SaleTotals computeSaleTotals(SaleCells &cells, qint16 julsa, qint16 mode)
{
    SaleTotals t;
    Currency deposits;
    for (int r = 1; r <= cells.rowCount(); ++r) {
        if (gbRowHoldsGoods(cells, r)) {
            const Currency su = gcCellVal(cells, r, salecol::Su);
            if (gcCellVal(cells, r, salecol::Sel1) == Currency(9)) {
                t.setQty += su;
                t.setGum += gcCellVal(cells, r, salecol::Gum);
            }
            t.qty += su;
            // Gross takes the quantity rounded to a whole number, half to even, while the quantity
            // total above keeps its fraction.
            const Currency q = su.roundHalfEven();
            const Currency p = gcCellVal(cells, r, salecol::Danga);
            const Currency g = q * p;
            Currency a = gcCellVal(cells, r, salecol::Gum);
            // Amounts of a bundle line enter as spread; rounding each share would change what the
            // bundle costs in all.
            if (gcCellVal(cells, r, salecol::BssNo).isZero()) {
                a = roundUnits(a, julsa);
                if (mode == 1) cells.setText(r, salecol::Gum, a.toString());
            }
            t.total += a;
            t.gross += g;
            if (gcCellVal(cells, r, salecol::Tax) == Currency(1)) t.taxFree += a;
            const Currency gq = g.abs();
            // Read from the cell again, so mode 1 compares the rounded amount and mode 0 the
            // amount as it stood.
            const Currency ga = gcCellVal(cells, r, salecol::Gum).abs();
            if (gq != ga && !ga.isZero() && !gq.isZero()) {
                // Absolute values give a return the percentage of its sale: -2 x 1000 with amount
                // -1800 gives (2000 - 1800) / 2000, shown as 10.
                const double pct = (gq - ga).toDouble() / gq.toDouble() * 100.0;
                cells.setText(r, salecol::Dc, QString::number(qint64(std::nearbyint(pct))));
            } else {
                cells.setText(r, salecol::Dc, QString());
            }
        }
        // Stands outside the goods test, so deposits count from every row.
        deposits += gcCellVal(cells, r, salecol::Su) * gcCellVal(cells, r, salecol::GongBng);
        const Currency k = gcCellVal(cells, r, salecol::Multi);
        // The value indexes multi[5], so anything outside 0 to 4 or with a fraction is passed
        // over.
        if (k >= Currency(0) && k <= Currency(4) && k.isWhole())
            t.multi[k.wholeTrunc()].sale += gcCellVal(cells, r, salecol::Gum);
    }
    // Bundle shares can leave odd units in the sum: three of 3333 make 9999, which threshold 10
    // turns into 9990.
    t.total = roundUnits(t.total, julsa);
    t.gross = roundUnits(t.gross, julsa);
    t.taxFree += deposits;
    const VatSplit split = gtVatSplit(t.total, t.taxFree);
    t.supply = split.supply;
    t.vat = split.vat;
    t.discount = t.gross - t.total;
    return t;
}

LineRecompute CalcLineGum(SaleCells &cells, int row, Currency newSu, int mode, bool habMove)
{
    LineRecompute out;
    if (mode != 0 && mode != 1 && mode != 2) return out;
    // A set line keeps its quantity and amount, even when newSu is given; only the cursor moves.
    if (gcCellVal(cells, row, salecol::Sel1) == Currency(9)) {
        if (mode == 1 && habMove) cells.setActiveCell(row, salecol::Gum);
        else cells.setActiveCell(row + 1, salecol::Code);
        out.resetNumTyped = mode == 1;
        return out;
    }
    Currency q;
    if (!newSu.isZero()) {
        cells.setText(row, salecol::Su, newSu.toString());
        q = newSu;
    } else {
        q = gcCellVal(cells, row, salecol::Su);
    }
    if (mode == 0 || mode == 1) {
        const Currency p = gcCellVal(cells, row, salecol::Danga);
        // With a zero price the old amount and the cursor stay, but a quantity from newSu is
        // already written.
        if (p.isZero() || q.isZero()) return out;
        cells.setText(row, salecol::Gum, (q * p).toString());
        cells.setText(row, salecol::Dc, QString());
        if (mode == 1 && habMove) cells.setActiveCell(row, salecol::Gum);
        else cells.setActiveCell(row + 1, salecol::Code);
        out.resetNumTyped = mode == 1;
        return out;
    }
    const Currency a = gcCellVal(cells, row, salecol::Gum);
    if (q.isZero() || a.isZero()) return out;
    // The price becomes whole and the typed amount stays: 10000 for 3 gives price 3333, so gross
    // is 9999 against an amount of 10000.
    const double p = a.toDouble() / q.toDouble();
    cells.setText(row, salecol::Danga, QString::number(qint64(std::nearbyint(p))));
    cells.setText(row, salecol::Dc, QString());
    cells.setActiveCell(row + 1, salecol::Code);
    return out;
}

QString filterNumberCell(const QString &text, qint16 &numTyped)
{
    QString t = text;
    if (numTyped == 0 && !t.isEmpty()) {
        const QChar last = t.back();
        if (last.isDigit() || last == u'-') {
            t = QString(last);
            numTyped = 1;
        } else {
            // A key that is no digit or minus is dropped and the flag stays 0, so the next key
            // still replaces the old value.
            t.chop(1);
        }
    }
    QString kept;
    for (QChar c : t)
        if ((c >= u'0' && c <= u'9') || c == u'-') kept += c;
    return kept;
}

const MoneyEntryRule *gGridCellRule(int col)
{
    static const MoneyEntryRule su = moneyentry::gridQuantity(), danga = moneyentry::gridPrice(),
                                gum = moneyentry::gridAmount();
    switch (col) {
    case salecol::Su: return &su;
    case salecol::Danga: return &danga;
    case salecol::Gum: return &gum;
    default: return nullptr;
    }
}

bool gbSaleWithinLimits(const SaleCells &cells)
{
    const MoneyEntryRule &gum = *gGridCellRule(salecol::Gum);
    auto inside = [](const MoneyEntryRule &r, Currency v) { return v >= r.min && v <= r.max; };
    try {
        Currency total, gross;
        for (int r = 1; r <= cells.rowCount(); ++r) {
            if (!gbRowHoldsGoods(cells, r)) continue;
            // A text that does not read as money at all is beyond every limit.
            Currency v[3];
            for (int c : {salecol::Su, salecol::Danga, salecol::Gum}) {
                // The index relies on quantity, price and amount being neighbouring columns in
                // that order.
                v[c - salecol::Su] = gcVal(cells.text(r, c));
                if (!inside(*gGridCellRule(c), v[c - salecol::Su])) return false;
            }
            total += v[2];
            gross += v[0].roundHalfEven() * v[1];
        }
        return inside(gum, total) && inside(gum, gross);
    } catch (const CurrencyOverflow &) {
        return false;
    }
}

qint32 flPointRate(qint16 rule, Currency amount)
{
    try {
        // Rule -5 on 1230 gives 61.5 + 0.5, so 62 points.
        const double v = amount.toDouble() * std::abs(int(rule)) / 100.0 + 0.5;
        return glWholeToLong(std::floor(v));
    } catch (const CurrencyOverflow &) {
        return 0;
    }
}

bool gbTotalMatchesLines(const SaleCells &cells, Currency shownTotal, qint16 julsa)
{
    // Summed as the totals recompute sums: lines outside a bundle rounded, bundle lines as spread, and
    // the sum rounded once more. A plain sum would refuse a correct sale whenever a bundle spread or a
    // line left unrounded by the last recompute carries odd won.
    Currency sum;
    for (int r = 1; r <= cells.rowCount(); ++r) {
        const Currency a = gcTextToGum(cells.text(r, salecol::Gum));
        // Amounts on rows without goods are added too, though the recompute skips them, so a stray
        // one can stop settlement.
        if (gbRowHoldsGoods(cells, r) && gcCellVal(cells, r, salecol::BssNo).isZero()) sum += roundUnits(a, julsa);
        else sum += a;
    }
    return shownTotal == roundUnits(sum, julsa);
}
