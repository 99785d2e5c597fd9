// Supply value and VAT: every rounding keeps the split a sale always had, and a negative amount splits as
// the negation of the sale it takes back, so a sale and its return net to 0 in both parts.
#include <QtTest>

#include <cmath>

#include "foundation/values.h"
#include "foundation/vat_split.h"

// Lets Qt's meta-type system carry the enum, which the "how" column and its QFETCH depend on. It
// stands at global scope, outside the unnamed namespace, as the macro requires.
Q_DECLARE_METATYPE(SupplyRounding)

namespace {

// Parses the amount from text, so a constant such as 1.1 reaches Currency without passing through
// a double.
Currency won(const char *text) { return Currency::fromText(QString::fromLatin1(text)); }

// The splits of a sale as the screens made them before returns were split by size (positive amounts only).
VatSplit saleSplit(Currency total, Currency taxFree, SupplyRounding how)
{
    // Only the taxed part is divided by 1.1. The tax-free part is in neither supply nor VAT, so
    // the two add up to the taxed part and not to the total.
    const Currency taxed = total - taxFree;
    Currency supply;
    switch (how) {
    // Adding 0.5 and then rounding to nearest pushes most fractions up: 1,000 / 1.1 = 909.09, plus
    // 0.5 is 909.59, which gives 910. An exact half goes to the even neighbour under the default
    // rounding mode, so 10,000.5 gives 10,000.
    case SupplyRounding::Nearest: supply = Currency(qint64(std::nearbyint(taxed.toDouble() / 1.1 + 0.5))); break;
    // The same 0.5 followed by a floor is ordinary half-up rounding: 909.59 becomes 909 here,
    // where Nearest gives 910. The division is done in Currency, not in double.
    case SupplyRounding::Floor: supply = (taxed / won("1.1") + won("0.5")).floorWhole(); break;
    case SupplyRounding::CutThenFloor:
        // The quotient is cut to 2 decimals before 0.5 is added, and the sum is cut to a whole
        // amount: 10 / 1.1 gives 9.09, then 9.59, then 9.
        supply = gcGumAdd(gcGumDiv(taxed, Currency::fromDouble(1.1), 2), Currency::fromDouble(0.5), 0);
        // VAT is brought to a whole amount as well, so this case returns early instead of using
        // the plain subtraction below. For an amount with decimals the two parts may therefore not
        // add up to it.
        return {supply, gcGumSub(taxed, supply, 0)};
    }
    return {supply, taxed - supply};
}

// The sweep below runs over this list. A new rounding has to be added here and given a case in
// saleSplit, or the sweep passes without having tried it.
const QList<SupplyRounding> kRoundings{SupplyRounding::Nearest, SupplyRounding::Floor, SupplyRounding::CutThenFloor};

} // namespace

// Two tests back each other up: a table of amounts worked out by hand, which pins the values
// themselves, and a sweep that compares gtVatSplit with saleSplit and each return with its sale.
class TstVatSplit : public QObject {
    Q_OBJECT
private slots:
    // Amounts are held as text so that decimals and signs reach the test exactly as written. Each
    // row gives the rounding, the total, its tax-free part, and the supply and VAT expected from
    // them.
    void split_data()
    {
        QTest::addColumn<SupplyRounding>("how");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("taxFree");
        QTest::addColumn<QString>("supply");
        QTest::addColumn<QString>("vat");
        const auto N = SupplyRounding::Nearest, F = SupplyRounding::Floor, C = SupplyRounding::CutThenFloor;
        // The sale's totals, the screen print and the inquiry.
        QTest::newRow("sale 1,000") << N << "1000" << "0" << "910" << "90";
        // 10,000 / 1.1 = 9,090.91, plus 0.5 is 9,091.41, which rounds to 9,091. The VAT is what
        // remains, 909.
        QTest::newRow("sale 10,000") << N << "10000" << "0" << "9091" << "909";
        QTest::newRow("sale 12,340") << N << "12340" << "0" << "11219" << "1121";
        QTest::newRow("sale 12,345") << N << "12345" << "0" << "11223" << "1122";
        QTest::newRow("sale 4,800") << N << "4800" << "0" << "4364" << "436";
        // Working on the signed amount would give -4,363.64 + 0.5 = -4,363.14 and so -4,363, one
        // off the sale. The split has to be made on the size and the sign put back afterwards.
        QTest::newRow("return 4,800") << N << "-4800" << "0" << "-4364" << "-436";
        QTest::newRow("return 1,000") << N << "-1000" << "0" << "-910" << "-90";
        QTest::newRow("return 3,330") << N << "-3330" << "0" << "-3028" << "-302";
        // 11,000 / 1.1 + 0.5 is exactly 10,000.5, and the tie goes to the even 10,000.
        QTest::newRow("half to even: 11,000") << N << "11000" << "0" << "10000" << "1000";
        QTest::newRow("half to even: -11,000") << N << "-11000" << "0" << "-10000" << "-1000";
        // 1.1 / 1.1 + 0.5 = 1.5, and here the even neighbour is the upper one, 2. Supply then
        // exceeds the amount and VAT turns negative: 1.1 - 2 = -0.9.
        QTest::newRow("half to even, odd: 1.1") << N << "1.1" << "0" << "2" << "-0.9";
        QTest::newRow("half to even, odd: -1.1") << N << "-1.1" << "0" << "-2" << "0.9";
        // Taxed part 12,000 - 1,000 = 11,000, so supply and VAT add up to 11,000, not 12,000.
        QTest::newRow("tax-free part") << N << "12000" << "1000" << "10000" << "1000";
        QTest::newRow("tax-free part of 11,000") << N << "11000" << "1000" << "9091" << "909";
        QTest::newRow("tax-free part returned") << N << "-12000" << "-1000" << "-10000" << "-1000";
        QTest::newRow("deposits beside 5,000") << N << "5000" << "3200" << "1637" << "163";
        // With nothing taxed the sum is 0 + 0.5, and the tie goes to the even 0, so no stray 1
        // appears in supply.
        QTest::newRow("all tax-free") << N << "5000" << "5000" << "0" << "0";
        QTest::newRow("all tax-free returned") << N << "-5000" << "-5000" << "0" << "0";
        // The taxed part is 1,000 - 3,000 = -2,000, so the sign follows the taxed part and not the
        // total: 1,818.18 + 0.5 gives 1,819, then negated.
        QTest::newRow("tax-free above the total") << N << "1000" << "3000" << "-1819" << "-181";
        QTest::newRow("nothing") << N << "0" << "0" << "0" << "0";
        // The cash receipt issued on its own.
        QTest::newRow("receipt 1,000") << F << "1000" << "0" << "909" << "91";
        QTest::newRow("receipt 4,800") << F << "4800" << "0" << "4364" << "436";
        QTest::newRow("receipt cancelled 4,800") << F << "-4800" << "0" << "-4364" << "-436";
        // 1.65 / 1.1 = 1.5, and 1.5 + 0.5 = 2 survives the floor whole, so the half goes up.
        QTest::newRow("receipt half up: 1.65") << F << "1.65" << "0" << "2" << "-0.35";
        QTest::newRow("receipt half up: -1.65") << F << "-1.65" << "0" << "-2" << "0.35";
        QTest::newRow("receipt nothing") << F << "0" << "0" << "0" << "0";
        // The cash-receipt messages (the multi-merchant shares' VAT among them).
        QTest::newRow("message 10,000") << C << "10000" << "0" << "9091" << "909";
        QTest::newRow("message 11,000") << C << "11000" << "0" << "10000" << "1000";
        QTest::newRow("message 1,000") << C << "1000" << "0" << "909" << "91";
        QTest::newRow("message 10") << C << "10" << "0" << "9" << "1";
        QTest::newRow("message cancelled 10,000") << C << "-10000" << "0" << "-9091" << "-909";
        // Supply is 0.5 + 0.5 = 1. The VAT of 0.55 - 1 = -0.45 is taken down to -1, so the parts
        // add up to 0 and not to 0.55.
        QTest::newRow("message VAT taken down: 0.55") << C << "0.55" << "0" << "1" << "-1";
        QTest::newRow("message VAT taken down: -0.55") << C << "-0.55" << "0" << "-1" << "1";
        QTest::newRow("message nothing") << C << "0" << "0" << "0" << "0";
    }
    void split()
    {
        QFETCH(SupplyRounding, how);
        QFETCH(QString, total);
        QFETCH(QString, taxFree);
        QFETCH(QString, supply);
        QFETCH(QString, vat);
        const VatSplit s = gtVatSplit(Currency::fromText(total), Currency::fromText(taxFree), how);
        // Comparing the printed text also pins how an amount is written, such as "-0.9" or "0"
        // without trailing decimals.
        QCOMPARE(s.supply.toString(), supply);
        QCOMPARE(s.vat.toString(), vat);
    }

    // Over every whole won up to 60,000 and a spread of amounts with decimals: a sale splits exactly as
    // before, its return is its negation, and the parts add up to the amount.
    void salesKeepTheirSplitAndReturnsNetIt()
    {
        // The amounts are zero or above because saleSplit holds for sales only. Returns are made
        // below by negating them.
        QList<Currency> amounts;
        for (qint64 w = 0; w <= 60000; ++w) amounts << Currency(w);
        for (qint64 raw = 1; raw <= 2'000'000; raw += 137) amounts << Currency::fromRaw(raw);
        for (qint64 w : {999'999'999LL, 123'456'789LL, 9'999'999'990LL}) amounts << Currency(w);
        for (const SupplyRounding how : kRoundings) {
            for (const Currency &a : amounts) {
                // The second tax-free part leaves exactly 7 taxed whatever the amount is. That
                // small remainder separates the roundings: 7 / 1.1 + 0.5 = 6.86 gives 7 under
                // Nearest and 6 under the other two.
                for (const Currency &taxFree : {Currency(), a - Currency(7)}) {
                    if (taxFree > a) continue;
                    // A return negates the total and the tax-free part together. Negating only one
                    // of them would change the taxed part and not just its sign.
                    const VatSplit sale = gtVatSplit(a, taxFree, how), back = gtVatSplit(-a, -taxFree, how);
                    const VatSplit before = saleSplit(a, taxFree, how);
                    // Cut-then-floor makes the VAT whole, so its parts need not add up to an
                    // amount with decimals, and only whole amounts are held to the sum there.
                    const bool adds = (how == SupplyRounding::CutThenFloor && !a.isWhole()) || sale.supply + sale.vat + taxFree == a;
                    if (sale.supply != before.supply || sale.vat != before.vat || back.supply != -sale.supply
                        || back.vat != -sale.vat || !adds)
                        QFAIL(qPrintable(QStringLiteral("rounding %1, amount %2, tax-free %3: sale %4/%5 (before %6/%7), return %8/%9")
                                             .arg(int(how)).arg(a.toString(), taxFree.toString(), sale.supply.toString(),
                                                                sale.vat.toString(), before.supply.toString(), before.vat.toString(),
                                                                back.supply.toString(), back.vat.toString())));
                }
            }
        }
    }
};

QTEST_APPLESS_MAIN(TstVatSplit)
#include "tst_vat_split.moc"
