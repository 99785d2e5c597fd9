/*
 * Tests when a bundle promotion applies and how its price is spread over the lines of a sale
 * sheet. The first part changes one condition at a time on a promotion of three units for 10000
 * and asks bundleApplies() for the answer. The second part fills a sheet from short text lines,
 * runs spreadBundle() on it and reads the amount column back. The spread works on the sheet in
 * place, so running it again on a changed sheet is tested as well.
 */
#include <QtTest>

#include "sales/bundle_promotion.h"

// QtTest keeps column values in QVariant, so both structs must be declared as metatypes before
// addColumn() and QFETCH use them.
Q_DECLARE_METATYPE(BundlePromotion)
Q_DECLARE_METATYPE(CustomerFacts)

namespace {
BundlePromotion threeFor10000()
{
    BundlePromotion b;
    b.bsnNo = 7;
    b.bsnSu = 3;
    b.bsnMech = 10000;
    return b;
}
template <class F>
BundlePromotion with(F f)
{
    // Starts from a promotion that applies, so a row's result depends only on the fields its
    // lambda sets.
    BundlePromotion b = threeFor10000();
    f(b);
    return b;
}

// One line per entry: "key:qty:price" (amount = qty x price, as the line was entered).
void fill(SaleSheet &s, const QStringList &lines)
{
    // Sheet rows count from 1, here and in amounts(), so the first text line lands in row 1.
    int r = 1;
    for (const QString &l : lines) {
        const QStringList p = l.split(u':');
        s.setText(r, salecol::GdsKey, p[0]);
        s.setText(r, salecol::Su, p[1]);
        s.setText(r, salecol::Danga, p[2]);
        s.setText(r, salecol::Gum, QString::number(p[1].toLongLong() * p[2].toLongLong()));
        ++r;
    }
}
QStringList amounts(const SaleSheet &s, int n)
{
    QStringList a;
    for (int r = 1; r <= n; ++r) a << s.text(r, salecol::Gum);
    return a;
}
// Goods keys 10..19 are members of the promotion.
bool member(Currency key) { return key >= Currency(10) && key <= Currency(19); }
} // namespace

class TestBundlePromotion : public QObject {
    Q_OBJECT
private slots:
    void applies_data()
    {
        QTest::addColumn<BundlePromotion>("b");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<CustomerFacts>("cst");
        QTest::addColumn<bool>("applies");
        const CustomerFacts none;
        const CustomerFacts grade2{Currency(5), 2};
        // 20240518 is a Saturday and weekdays run from Monday as 1, hence 6. The weekday is passed
        // separately from the date, so the two must be kept in step by hand.
        QTest::newRow("every day") << threeFor10000() << "20240518" << "120000" << 6 << none << true;
        QTest::newRow("switched off") << with([](auto &b) { b.bsnSaleSel = 9; }) << "20240518" << "120000" << 6 << none << false;
        QTest::newRow("no units") << with([](auto &b) { b.bsnSu = 0; }) << "20240518" << "120000" << 6 << none << false;
        QTest::newRow("no price") << with([](auto &b) { b.bsnMech = 0; }) << "20240518" << "120000" << 6 << none << false;
        QTest::newRow("in its days, both ends")
            << with([](auto &b) { b.bsnStDate = "20240518"; b.bsnEdDate = "20240518"; }) << "20240518" << "120000" << 6 << none << true;
        QTest::newRow("after its days")
            << with([](auto &b) { b.bsnStDate = "20240501"; b.bsnEdDate = "20240517"; }) << "20240518" << "120000" << 6 << none << false;
        // An end date left unset does not mean open-ended: with only a start date the promotion
        // does not apply, even after that date.
        QTest::newRow("only a first day: never") << with([](auto &b) { b.bsnStDate = "20240501"; }) << "20240518" << "120000" << 6 << none
                                                 << false;
        QTest::newRow("Saturday promotion on Saturday") << with([](auto &b) { b.bsnYoil = 6; }) << "20240518" << "120000" << 6 << none << true;
        QTest::newRow("Saturday promotion on Sunday") << with([](auto &b) { b.bsnYoil = 6; }) << "20240519" << "120000" << 7 << none << false;
        QTest::newRow("members only, no customer") << with([](auto &b) { b.bsnSaleGbn1 = 1; }) << "20240518" << "120000" << 6 << none << false;
        QTest::newRow("members only, customer") << with([](auto &b) { b.bsnSaleGbn1 = 1; }) << "20240518" << "120000" << 6 << grade2 << true;
        // Only the third window is set, so a match in one window is enough and the unset ones
        // before it do not block it.
        QTest::newRow("in a time window")
            << with([](auto &b) { b.stTime[2] = "110000"; b.edTime[2] = "130000"; }) << "20240518" << "120000" << 6 << none << true;
        QTest::newRow("outside every window")
            << with([](auto &b) { b.stTime[0] = "090000"; b.edTime[0] = "100000"; }) << "20240518" << "120000" << 6 << none << false;
        // The time and the date both fit, so the refusal comes from the winGbn pair alone.
        QTest::newRow("window rule not met") << with([](auto &b) {
            b.stTime[0] = "110000";
            b.edTime[0] = "130000";
            b.winGbn[0][0] = 1;
            b.winGbn[0][1] = 3;
        }) << "20240518" << "120000" << 6 << grade2 << false;
    }
    void applies()
    {
        QFETCH(BundlePromotion, b);
        QFETCH(QString, today);
        QFETCH(QString, now);
        QFETCH(int, weekday);
        QFETCH(CustomerFacts, cst);
        QFETCH(bool, applies);
        QCOMPARE(bundleApplies(b, today, now, weekday, cst), applies);
    }

    void spread_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        // 10000 / 3 gives 3333 for each unit, and the 1 left over goes to the first line.
        QTest::newRow("three for 10000: remainder on the first")
            << QStringList{"10:1:4000", "11:1:4000", "12:1:4000"} << QStringList{"3334", "3333", "3333"};
        // One bundle at 10000 and one rest unit at 4000 make 14000, shared over 4 units as 3500
        // each.
        QTest::newRow("a fourth re-spreads") << QStringList{"10:1:4000", "11:1:4000", "12:1:4000", "13:1:4000"}
                                             << QStringList{"3500", "3500", "3500", "3500"};
        // The bundle takes the three dearest units, 4000, 4000 and 3000, so the rest unit costs
        // 3000: 13000 / 4 is 3250 a unit, or 6500 for two.
        QTest::newRow("rest from the cheaper line") << QStringList{"10:2:4000", "11:2:3000"} << QStringList{"6500", "6500"};
        // Seven units are two bundles and one rest unit at 3000, 23000 in all. At 3285 a unit the
        // lines get 9855 and 13140, and the remaining 5 goes to the dearer line, although it was
        // entered second.
        QTest::newRow("two bundles and a rest unit")
            << QStringList{"11:3:3000", "10:4:4000"} << QStringList{"9855", "13145"};
        QTest::newRow("below a bundle: plain amounts") << QStringList{"10:1:4000", "11:1:3000"} << QStringList{"4000", "3000"};
        QTest::newRow("equal prices: remainder to the line sorted first")
            << QStringList{"10:1:3000", "11:1:4000", "12:1:4000"} << QStringList{"3333", "3334", "3333"};
        // The three returned units form a bundle of -10000 of their own. The single sold unit is
        // not counted with them and keeps its 4000.
        QTest::newRow("returns pooled apart")
            << QStringList{"10:-1:4000", "11:-1:4000", "12:-1:4000", "13:1:4000"} << QStringList{"-3334", "-3333", "-3333", "4000"};
        QTest::newRow("other goods and zero quantities untouched")
            << QStringList{"10:1:4000", "50:1:999", "11:0:4000", "12:2:4000"} << QStringList{"3334", "999", "0", "6666"};
    }
    void spread()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        SaleSheet s;
        fill(s, lines);
        spreadBundle(s, threeFor10000(), member);
        QCOMPARE(amounts(s, lines.size()), expected);
    }

    // A line that leaves the bundle gets its plain amount back on the next run.
    void spreadUndoneWhenBundleBreaks()
    {
        SaleSheet s;
        fill(s, {"10:1:4000", "11:1:4000", "12:1:4000"});
        spreadBundle(s, threeFor10000(), member);
        // Only the quantity changes here, so the first two lines still hold 3334 and 3333 when the
        // second run starts. Two units are below a bundle, and the run must work their amounts out
        // again as quantity x price.
        s.setText(3, salecol::Su, QStringLiteral("0"));
        spreadBundle(s, threeFor10000(), member);
        QCOMPARE(amounts(s, 2), (QStringList{"4000", "4000"}));
    }

    void spreadBeyondLimitsKeepsAmounts()
    {
        SaleSheet s;
        fill(s, {"10:1:4000", "11:1:4000", "12:1:4000"});
        BundlePromotion b = threeFor10000();
        // The three lines do make up a bundle, so the price alone stops the spread and each line
        // keeps its 4000.
        b.bsnMech = Currency(100000001);
        spreadBundle(s, b, member);
        QCOMPARE(amounts(s, 3), (QStringList{"4000", "4000", "4000"}));
    }
};

QTEST_APPLESS_MAIN(TestBundlePromotion)
#include "tst_bundle_promotion.moc"
