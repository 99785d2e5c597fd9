// The gate's rules that need no database: what any sale's parts may be, and how a refund is split over the
// ways its chit was paid.
#include <QtTest>

#include "records/money_gate.h"

// Checks two calculations on a sale's money, each through a table of rows. parts() builds the
// SaleParts that gtSalePartsRefusal judges against an amount payable, and the refusal's flag, text
// and box are compared. left() builds what remains of each way of paying, and gtRefundSplit must
// share an amount over it. Qt Test runs a _data slot first and then its partner once per row,
// handing the values over by column name. Both structs are declared as metatypes because a test
// column can only hold a type the meta-type system knows.
Q_DECLARE_METATYPE(SaleParts)
Q_DECLARE_METATYPE(PartsLeft)

namespace {

// Arguments are positional and default to zero, so a row must write zeros up to the last part it
// needs; vouchers come ninth. Negative amounts describe a pay-back.
SaleParts parts(qint64 total, qint64 cash, qint64 change, qint64 card = 0, qint64 internal = 0, qint64 credit = 0, qint64 points = 0,
                qint64 discount = 0, qint64 vouchers = 0)
{
    SaleParts p;
    p.total = Currency(total);
    p.cash = Currency(cash);
    p.change = Currency(change);
    p.card = Currency(card);
    p.internal = Currency(internal);
    p.credit = Currency(credit);
    p.points = Currency(points);
    p.discount = Currency(discount);
    p.vouchers = Currency(vouchers);
    return p;
}

// The parts are indexed by the SaleParts enumerators; a part not named here keeps what a default
// PartsLeft holds.
PartsLeft left(qint64 cash, qint64 points, qint64 discount = 0, qint64 internal = 0)
{
    PartsLeft l;
    l.part[SaleParts::Cash] = Currency(cash);
    l.part[SaleParts::Points] = Currency(points);
    l.part[SaleParts::Discount] = Currency(discount);
    l.part[SaleParts::Internal] = Currency(internal);
    return l;
}

} // namespace

class TstMoneyGate : public QObject {
    Q_OBJECT
private slots:
    void saleParts_data()
    {
        // The rows keep two rules: the parts added up less the change equal the total, and payable
        // equals that total. With credit 1,000, vouchers 2,000 and change 650 the sum is 2,350, so
        // the row is refused for how the money is split and not for a wrong sum. A new row should
        // balance too, or it may meet another refusal first.
        QTest::addColumn<SaleParts>("p");
        QTest::addColumn<qint64>("payable");
        // An empty box alone does not mean the sale is accepted: "change without cash" is refused
        // with no box named. The says column decides which outcome is expected.
        QTest::addColumn<QString>("box"); // empty: stored
        QTest::addColumn<QString>("says");
        QTest::newRow("cash with change") << parts(950, 10000, 9050) << qint64(950) << QString() << QString();
        QTest::newRow("vouchers give change as cash does") << parts(8000, 0, 2000, 0, 0, 0, 0, 0, 10000) << qint64(8000) << QString() << QString();
        // Vouchers of 2,000 leave 350 of the 2,350 to pay, and a credit of 1,000 is above that;
        // the message quotes both figures.
        QTest::newRow("credit above what a voucher leaves") << parts(2350, 0, 650, 0, 0, 1000, 0, 0, 2000) << qint64(2350)
                                                            << QStringLiteral("txtOisang")
                                                            << QStringLiteral("외상금액(1,000)이 결제할 금액(350)보다 많습니다.");
        QTest::newRow("card and cash, change from the cash") << parts(2350, 1000, 650, 2000) << qint64(2350) << QString() << QString();
        QTest::newRow("internal use above the total") << parts(950, 0, 4050, 0, 5000) << qint64(950) << QStringLiteral("txtCSobi")
                                                      << QStringLiteral("사내소비금액(5,000)이 결제할 금액(950)보다 많습니다.");
        // The 1,000 in points leaves 1,350 for the card, which was charged 2,000, so the refusal
        // points at the card's box and not at the points.
        QTest::newRow("points above what the card leaves") << parts(2350, 0, 650, 2000, 0, 0, 1000) << qint64(2350) << QStringLiteral("txtCard")
                                                           << QStringLiteral("결제할 금액(1,350)");
        QTest::newRow("credit above the total") << parts(2350, 0, 2650, 0, 0, 5000) << qint64(2350) << QStringLiteral("txtOisang")
                                                << QStringLiteral("외상에서는 거스름돈을 줄 수 없습니다.");
        QTest::newRow("negative cash beside internal use") << parts(950, -4050, 0, 0, 5000) << qint64(950) << QStringLiteral("txtPayGum")
                                                           << QStringLiteral("현금금액(-4,050)이 마이너스입니다.");
        QTest::newRow("change without cash") << parts(950, 0, 50, 0, 0, 0, 0, 1000) << qint64(950) << QString()
                                             << QStringLiteral("할인금액(1,000)이 결제할 금액(950)보다 많습니다.");
        QTest::newRow("a pay-back in cash") << parts(-2350, -2350, 0) << qint64(-2350) << QString() << QString();
        QTest::newRow("a pay-back taking money in") << parts(-2350, -3350, 0, 0, 1000) << qint64(-2350) << QStringLiteral("txtCSobi")
                                                    << QStringLiteral("반품에 사내소비금액(1,000)을 받을 수 없습니다.");
        QTest::newRow("a pay-back's card above it") << parts(-2350, 1000, 0, -3350) << qint64(-2350) << QStringLiteral("txtPayGum")
                                                    << QStringLiteral("반품에 현금금액(1,000)을 받을 수 없습니다.");
        // The sum does balance, -941,041,195 + 941,040,245 = -950, so a check of the total alone
        // would let this pay-back through.
        QTest::newRow("a pay-back handing out more cash than owed") << parts(-950, -941041195, -941040245) << qint64(-950) << QStringLiteral("txtPayGum")
                                                                    << QStringLiteral("넣은 금액의 합계(941,041,195)가 돌려줄 금액과 다릅니다.");
        // Here cash and vouchers together give -9,030, and the change of -6,680 brings that back
        // to -2,350; a pay-back with change is refused even though it balances.
        QTest::newRow("a pay-back in cash and vouchers beyond it") << parts(-2350, -5000, -6680, 0, 0, 0, 0, 0, -4030) << qint64(-2350)
                                                                   << QStringLiteral("txtPayGum") << QStringLiteral("반품에는 거스름돈이 없습니다.");
        QTest::newRow("a pay-back in vouchers beyond it") << parts(-2350, 0, -650, 0, 0, 0, 0, 0, -3000) << qint64(-2350)
                                                          << QStringLiteral("txtJaSangPum") << QStringLiteral("상품권 금액을 고쳐");
        QTest::newRow("a zero sale paid by points") << parts(0, 0, 100, 0, 0, 0, 100) << qint64(0) << QStringLiteral("txtCustJum")
                                                    << QStringLiteral("고객점수에서는 거스름돈을 줄 수 없습니다.");
    }
    void saleParts()
    {
        QFETCH(SaleParts, p);
        QFETCH(qint64, payable);
        QFETCH(QString, box);
        QFETCH(QString, says);
        const MoneyRefusal r = gtSalePartsRefusal(p, Currency(payable));
        // An accepted row has an empty says, and contains() is true for an empty text, so this
        // comparison is the one that catches an unexpected refusal.
        QCOMPARE(r.refused(), !says.isEmpty());
        QVERIFY2(r.text.contains(says), qPrintable(r.text));
        QCOMPARE(r.box, box);
    }

    // Each row gives what is left, the amount to refund and the three shares expected.
    void refundSplit_data()
    {
        QTest::addColumn<PartsLeft>("l");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("cash");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("discount");
        QTest::newRow("all of it") << left(5200, 1000) << qint64(6200) << qint64(5200) << qint64(1000) << qint64(0);
        // Points hold 1,000 of the 6,200 left, so their share of 1,400 is 225.8, which becomes
        // 226; cash takes the remaining 1,174.
        QTest::newRow("a part, points rounded up") << left(5200, 1000) << qint64(1400) << qint64(1174) << qint64(226) << qint64(0);
        // Continues the row above: 5,200 - 1,174 = 4,026 and 1,000 - 226 = 774, so two partial
        // refunds together give back exactly what was paid each way.
        QTest::newRow("the rest after it") << left(4026, 774) << qint64(4800) << qint64(4026) << qint64(774) << qint64(0);
        QTest::newRow("a discount goes back as discount") << left(9000, 0, 1000) << qint64(3000) << qint64(2700) << qint64(0) << qint64(300);
        QTest::newRow("nothing left in cash") << left(0, 1000) << qint64(300) << qint64(0) << qint64(300) << qint64(0);
        // Only 200 is left in total. Points stop at their 100, and cash takes its own 100 plus the
        // 300 beyond what is left.
        QTest::newRow("more than is left: the rest in cash") << left(100, 100) << qint64(500) << qint64(400) << qint64(100) << qint64(0);
    }
    void refundSplit()
    {
        QFETCH(PartsLeft, l);
        QFETCH(qint64, amount);
        QFETCH(qint64, cash);
        QFETCH(qint64, points);
        QFETCH(qint64, discount);
        const PartsLeft s = gtRefundSplit(l, Currency(amount));
        QCOMPARE(s.part[SaleParts::Cash], Currency(cash));
        QCOMPARE(s.part[SaleParts::Points], Currency(points));
        QCOMPARE(s.part[SaleParts::Discount], Currency(discount));
        // The shares must add up to the refund exactly, so rounding one share may neither lose nor
        // create money.
        QCOMPARE(s.total(), Currency(amount));
    }
};

// Runs the slots under a QCoreApplication without a GUI. The moc output is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstMoneyGate)
#include "tst_money_gate.moc"
