/*
 * Works out discounted amounts and writes them into the amount cells of the sale lines.
 * ApplyLineDc takes its rate from the entry row and changes the row above it; ApplyAllDc puts one
 * rate on each row that passes its filters. Both start from the amount cell, or from quantity x
 * unit price when the row's Dc cell is not 0, and neither writes the Dc cell.
 */
#include "sales/sale_discount.h"

#include "foundation/values.h"

namespace {
// Int(Fix(v) / 10) * 10.
Currency downToTen(Currency v)
{
    // Integer division cuts towards zero, so a negative value with a remainder needs one more step
    // down: 1234 gives 1230, -1234 gives -1240.
    const qint64 whole = v.wholeTrunc();
    qint64 tens = whole / 10;
    if (whole < 0 && whole % 10 != 0) --tens;
    return Currency(tens * 10);
}
} // namespace

Currency gcLineDcAmount(Currency base, Currency rate)
{
    // 1550 at 10 % is 1395 and becomes 1390; a return of -1550 becomes -1400.
    const Currency factor = (Currency(100) - rate) / Currency(100);
    return downToTen(base * factor);
}

LineDcResult ApplyLineDc(SaleCells &cells, int row)
{
    const int above = row - 1;
    if (above >= 1 && gbRowHoldsGoods(cells, above)) {
        const Currency rate = gcCellVal(cells, row, salecol::Code);
        if (rate.isZero()) return LineDcResult::NoRate;
        if (rate < Currency() || rate > Currency(99)) {
            cells.deleteRow(row);
            // The rows below have moved up, so the same row number is again the place to type.
            cells.setActiveCell(row, salecol::Code);
            return LineDcResult::Refused;
        }
        Currency base = gcCellVal(cells, above, salecol::Gum);
        if (!gcCellVal(cells, above, salecol::Dc).isZero())
            base = gcCellVal(cells, above, salecol::Danga) * gcCellVal(cells, above, salecol::Su);
        cells.setText(above, salecol::Gum, gsCellNumber(gcLineDcAmount(base, rate)));
    }
    if (!gbRowHoldsGoods(cells, row)) {
        cells.deleteRow(row);
        cells.setActiveCell(row, salecol::Code);
    }
    return LineDcResult::Done;
}

void ApplyAllDc(SaleCells &cells, Currency rate, qint16 remove)
{
    if (rate < Currency(1) || rate > Currency(30)) return;
    const Currency factor = gcGumDiv(gcGumSub(Currency(100), rate, 2), Currency(100), 2);
    static const QStringList skipped = {QStringLiteral("20"), QStringLiteral("11"), QStringLiteral("12"),
                                        QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15")};
    for (int r = 1; r <= cells.rowCount(); ++r) {
        const QString code = cells.text(r, salecol::Code).trimmed();
        if (code.size() != 13 && code.size() != 8) continue;
        if (skipped.contains(code.left(2))) continue;
        const Currency gum = gcCellVal(cells, r, salecol::Gum);
        if (gum.isZero()) continue;
        const QString marks = cells.text(r, salecol::Marks).trimmed();
        if (marks.contains(u'M') || marks.contains(u'X')) continue;
        const Currency su = gcCellVal(cells, r, salecol::Su);
        const Currency danga = gcCellVal(cells, r, salecol::Danga);
        const Currency full = gcGumMul(su, danga, 0);
        const Currency base = gcCellVal(cells, r, salecol::Dc).isZero() ? gum : full;
        Currency amount;
        if (rate <= Currency(1) || remove != 0) {
            amount = full;
        } else {
            // Rounding the absolute value makes a return mirror its sale: 1550 at 10 % gives 1390
            // and -1550 gives -1390, where gcLineDcAmount would give -1400.
            const Currency abs = base < Currency() ? Currency() - base : base;
            amount = downToTen(abs * factor);
            if (base < Currency()) amount = Currency() - amount;
        }
        cells.setText(r, salecol::Gum, gsCellNumber(amount));
    }
}

Currency gcAllDcRate(const QString &boxText)
{
    const Currency v = gcTextToGum(boxText);
    return v < Currency(1) || v > Currency(30) ? Currency() : v;
}
