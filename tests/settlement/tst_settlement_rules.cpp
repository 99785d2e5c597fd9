// Settlement money rules without a window.
#include <QTest>

#include "foundation/card_mask.h"
#include "settlement/card_company_codes.h"
#include "settlement/manual_slip.h"
#include "settlement/settlement_rules.h"

// Qt must know both structs as metatypes before they can be column types in eventMultiplier_data()
// and pointRate_data().
Q_DECLARE_METATYPE(JumEventRules)
Q_DECLARE_METATYPE(PointClassRules)

namespace {
// Amounts are written as text, so fractions such as 1234.5 or 0.33 do not pass through a double on
// their way into a row.
Currency C(const char *text) { return Currency::fromText(QString::fromLatin1(text)); }
}

// Checks the settlement rules as plain functions, with no window, database or shared fixture
// state. Most slots come in pairs: the _data slot fills a table, and Qt Test then runs the slot of
// the same name once per row, where QFETCH reads the inputs and QTEST compares a result with the
// named column. Column names and types must agree on both sides, since they are matched at run
// time. Many tables hold return rows with negative amounts, because the rules have to keep the
// sign of the total.
class TestSettlementRules : public QObject {
    Q_OBJECT
private slots:
    void julsaRound_data();
    void julsaRound();
    void figures_data();
    void figures();
    void discount_data();
    void discount();
    void underHundredAndSmallAmounts();
    void cardMinimum_data();
    void cardMinimum();
    void lineSplit_data();
    void lineSplit();
    void pointsOf_data();
    void pointsOf();
    void pointOut_data();
    void pointOut();
    void eventMultiplier_data();
    void eventMultiplier();
    void pointRate_data();
    void pointRate();
    void pointUpPercent_data();
    void pointUpPercent();
    void pointUpCounter_data();
    void pointUpCounter();
    void coinPoint_data();
    void coinPoint();
    void pointPayment_data();
    void pointPayment();
    void customerEntry_data();
    void customerEntry();
    void creditLimit_data();
    void creditLimit();
    void nonCashOverTotal_data();
    void nonCashOverTotal();
    void receivedShort_data();
    void receivedShort();
    void coveredToStore_data();
    void coveredToStore();
    void manualSlipFields();
    void slipValuesACardTakes_data();
    void slipValuesACardTakes();
    void cardCompanies_data();
    void cardCompanies();
    void cardCompanyHelp();
};

// The units digit is compared with the threshold: a digit above it rounds the magnitude up to the
// next ten, a digit equal to it or below is cut. With threshold 5, 1236 becomes 1240 and 1235
// becomes 1230.
void TestSettlementRules::julsaRound_data()
{
    QTest::addColumn<Currency>("total");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<Currency>("expected");
    QTest::newRow("threshold 5: 6 rounds up") << C("1236") << 5 << C("1240");
    QTest::newRow("threshold 5: 5 is cut") << C("1235") << 5 << C("1230");
    QTest::newRow("threshold 5: 4 is cut") << C("1234") << 5 << C("1230");
    // Even threshold 0 leaves a round ten alone, because the digit 0 is not above 0.
    QTest::newRow("units digit 0 unchanged") << C("1230") << 0 << C("1230");
    // No digit is above 10, so this threshold cuts every amount down to its ten.
    QTest::newRow("threshold 10 cuts 9") << C("1239") << 10 << C("1230");
    QTest::newRow("threshold 0 rounds 1 up") << C("1231") << 0 << C("1240");
    QTest::newRow("up across a hundred") << C("1297") << 5 << C("1300");
    QTest::newRow("return cut keeps sign") << C("-1233") << 5 << C("-1230");
    // The digit is taken from the magnitude and the sign is put back: -1236 moves away from zero
    // to -1240, where a floor or ceiling on the signed value would treat sales and returns
    // differently.
    QTest::newRow("return rounds its magnitude up") << C("-1236") << 5 << C("-1240");
    QTest::newRow("return threshold 10") << C("-12349") << 10 << C("-12340");
    QTest::newRow("fraction goes with a low digit") << C("1234.5") << 5 << C("1230");
    QTest::newRow("fraction goes with a high digit") << C("1236.5") << 5 << C("1240");
    QTest::newRow("fraction on a round ten") << C("1230.5") << 5 << C("1230");
    // 1234.9 must not be rounded to 1235 or judged by its .9; the whole units digit 4 decides and
    // the fraction is dropped.
    QTest::newRow("fraction: digit, not the decimal, decides") << C("1234.9") << 5 << C("1230");
    QTest::newRow("return with fraction") << C("-1236.25") << 5 << C("-1240");
    QTest::newRow("under ten cut to zero") << C("4") << 5 << C("0");
    QTest::newRow("zero") << C("0") << 0 << C("0");
}

void TestSettlementRules::julsaRound()
{
    QFETCH(Currency, total);
    QFETCH(int, threshold);
    QFETCH(Currency, expected);
    // The column is int because a plain literal such as 5 streams as int and Qt Test demands the
    // exact column type; the cast to qint16 happens only at the call.
    QCOMPARE(gcJulsaRound(total, qint16(threshold)), expected);
}

// The expected columns follow one chain: hab is rounded to payable, the amounts and the discount
// add up to received, and change is received less payable. Cash 2000 on 1236 gives 2000 - 1240 =
// 760.
void TestSettlementRules::figures_data()
{
    QTest::addColumn<Currency>("hab");
    QTest::addColumn<Currency>("cash");
    QTest::addColumn<Currency>("card");
    QTest::addColumn<Currency>("voucher");
    QTest::addColumn<Currency>("discount");
    QTest::addColumn<Currency>("payable");
    QTest::addColumn<Currency>("received");
    QTest::addColumn<Currency>("change");
    QTest::addColumn<Currency>("cashAfter");
    // On a sale the change goes negative while money is still owed, here 0 - 5000;
    // cardMinimum_data() uses such negative changes as the open rest.
    QTest::newRow("empty screen") << C("5000") << C("0") << C("0") << C("0") << C("0")
                                  << C("5000") << C("0") << C("-5000") << C("0");
    QTest::newRow("change from the rounded total") << C("1236") << C("2000") << C("0") << C("0") << C("0")
                                                   << C("1240") << C("2000") << C("760") << C("2000");
    QTest::newRow("discount counts as received") << C("10000") << C("9000") << C("0") << C("0") << C("1000")
                                                 << C("10000") << C("10000") << C("0") << C("9000");
    // All the money boxes count: 5000 + 20000 + 6000 = 31000, which is 1000 more than the total.
    QTest::newRow("vouchers, card and cash") << C("30000") << C("5000") << C("20000") << C("6000") << C("0")
                                             << C("30000") << C("31000") << C("1000") << C("5000");
    // The cashier types a positive 1230; since the total is negative, the box itself is turned to
    // -1230, which the cashAfter column checks.
    QTest::newRow("return: typed amount turns negative") << C("-1233") << C("1230") << C("0") << C("0") << C("0")
                                                         << C("-1230") << C("-1230") << C("0") << C("-1230");
    // Paying back more than was due gives a negative change: -2000 - (-1230) = -770.
    QTest::newRow("return paid with more") << C("-1230") << C("2000") << C("0") << C("0") << C("0")
                                           << C("-1230") << C("-2000") << C("-770") << C("-2000");
    // What is still to be paid back is no change.
    QTest::newRow("return: discount keeps its sign") << C("-1000") << C("900") << C("0") << C("0") << C("100")
                                                     << C("-1000") << C("-800") << C("0") << C("-900");
    QTest::newRow("return, nothing paid back yet") << C("-4800") << C("0") << C("0") << C("0") << C("0")
                                                   << C("-4800") << C("0") << C("0") << C("0");
}

void TestSettlementRules::figures()
{
    QFETCH(Currency, hab);
    QFETCH(Currency, cash);
    QFETCH(Currency, card);
    QFETCH(Currency, voucher);
    QFETCH(Currency, discount);
    PayAmounts a;
    a.cash = cash;
    a.card = card;
    a.taSangPum = voucher;
    // The call writes into a, so a.cash has to be compared after it. The threshold is fixed at 5
    // for all rows.
    const PayFigures f = gtPayFigures(hab, 5, a, discount);
    QTEST(f.payable, "payable");
    QTEST(f.received, "received");
    QTEST(f.change, "change");
    QTEST(a.cash, "cashAfter");
}

// The discount is hab times rate / 100, brought to whole tens. A rate outside 0 to 100 yields no
// value at all, which differs from the accepted rate 0 that yields a discount of 0.
void TestSettlementRules::discount_data()
{
    QTest::addColumn<Currency>("hab");
    QTest::addColumn<Currency>("rate");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Currency>("discount");
    QTest::newRow("10 %") << C("12345") << C("10") << true << C("1230");
    QTest::newRow("15 %") << C("12345") << C("15") << true << C("1850");
    // 10 % of 18550 is 1855, exactly between two tens; 186 is the even count of tens, hence 1860.
    // In the next row 1845 falls to 184 tens, so a tie does not always go up.
    QTest::newRow("half ten up to even") << C("18550") << C("10") << true << C("1860");
    QTest::newRow("half ten down to even") << C("18450") << C("10") << true << C("1840");
    QTest::newRow("0 % clears") << C("12345") << C("0") << true << C("0");
    QTest::newRow("100 % the whole total") << C("12340") << C("100") << true << C("12340");
    QTest::newRow("fraction of a percent") << C("10000") << C("2.5") << true << C("250");
    QTest::newRow("above 100 refused") << C("12345") << C("101") << false << C("0");
    QTest::newRow("negative refused") << C("12345") << C("-5") << false << C("0");
    // 10 % of -12345 is -1234.5, and the nearest ten would be -1230. Flooring to -1235 first and
    // then taking the tie to the even ten gives -1240.
    QTest::newRow("return floors toward minus") << C("-12345") << C("10") << true << C("-1240");
}

void TestSettlementRules::discount()
{
    QFETCH(Currency, hab);
    QFETCH(Currency, rate);
    QFETCH(bool, accepted);
    const auto d = gcDiscountFromRate(hab, rate);
    // QCOMPARE leaves the function on a mismatch, so the optional is read below only when it holds
    // a value. For refused rates the discount column is not looked at.
    QCOMPARE(d.has_value(), accepted);
    if (accepted) QTEST(*d, "discount");
}

// Two small helpers share this slot: one takes the part of an amount under 100, the other returns
// 1 as soon as a money box holds something other than zero with a magnitude below 10.
void TestSettlementRules::underHundredAndSmallAmounts()
{
    QCOMPARE(gcUnderHundred(C("12345")), C("45"));
    QCOMPARE(gcUnderHundred(C("12305")), C("5"));
    QCOMPARE(gcUnderHundred(C("12300")), C("0"));

    PayAmounts a;
    QCOMPARE(giSmallAmount(a), qint16(0));
    // 10 is the smallest amount that passes, and a box left at 0 counts as unused rather than
    // small.
    a.cash = C("10");
    a.card = C("1000");
    QCOMPARE(giSmallAmount(a), qint16(0));
    for (const char *v : {"5", "-3", "0.5", "9"}) {
        // Each value goes into a fresh copy, so the voucher box is the only small one and the
        // earlier values have no influence. The sign does not matter: -3 is as small as 3.
        PayAmounts b = a;
        b.taSangPum = C(v);
        QVERIFY2(giSmallAmount(b) == 1, v);
    }
    // the points box is not one of the money boxes
    PayAmounts p;
    p.custJum = C("5");
    QCOMPARE(giSmallAmount(p), qint16(0));
}

// A card payment below 100 is refused. With no card amount typed, the open rest (the negative
// change) is what the card would have to pay; with one typed, the amount itself has to reach 100
// and nothing may stay open.
void TestSettlementRules::cardMinimum_data()
{
    QTest::addColumn<Currency>("hab");
    QTest::addColumn<Currency>("card");
    QTest::addColumn<Currency>("change");
    QTest::addColumn<Currency>("cash");
    QTest::addColumn<bool>("refused");
    QTest::newRow("total of 99") << C("99") << C("0") << C("-99") << C("0") << true;
    // 10000 - 9950 leaves 50 for the card, under the minimum; the next row leaves exactly 100,
    // which is enough.
    QTest::newRow("open rest 50") << C("10000") << C("0") << C("-50") << C("9950") << true;
    QTest::newRow("open rest 100") << C("10000") << C("0") << C("-100") << C("9900") << false;
    QTest::newRow("typed card, paid in full") << C("10000") << C("3000") << C("0") << C("7000") << false;
    // The 3000 alone would pass, but 7000 is still unpaid after it, so the entry is refused.
    QTest::newRow("typed card, change below 0") << C("10000") << C("3000") << C("-7000") << C("0") << true;
    QTest::newRow("typed card of 50") << C("10000") << C("50") << C("0") << C("9950") << true;
    QTest::newRow("return of the whole") << C("-5000") << C("0") << C("0") << C("0") << false;
}

void TestSettlementRules::cardMinimum()
{
    QFETCH(Currency, hab);
    QFETCH(Currency, card);
    QFETCH(Currency, change);
    QFETCH(Currency, cash);
    // The four empty arguments keep the other inputs at their default value; the table varies only
    // total, card, change and cash.
    QTEST(gbCardBelowMinimum(hab, card, change, cash, {}, {}, {}, {}), "refused");
}

// A sale line is split by the card's portion of the total: quantity and amount are each multiplied
// by the card ratio for the card side and by the remaining ratio for the cash side.
void TestSettlementRules::lineSplit_data()
{
    QTest::addColumn<Currency>("hab");
    QTest::addColumn<Currency>("card");
    QTest::addColumn<Currency>("su");
    QTest::addColumn<Currency>("gum");
    QTest::addColumn<Currency>("moneySu");
    QTest::addColumn<Currency>("cardSu");
    QTest::addColumn<Currency>("moneyGum");
    QTest::addColumn<Currency>("cardGum");
    QTest::newRow("no card") << C("10000") << C("0") << C("2") << C("1000") << C("2") << C("0") << C("1000") << C("0");
    // A total of 0 has to give ratio 0 instead of a division by zero, so the whole line counts as
    // cash even with 500 on the card.
    QTest::newRow("zero total") << C("0") << C("500") << C("1") << C("0") << C("1") << C("0") << C("0") << C("0");
    // 3333 / 10000 is cut to 0.33 before it is used, so the line of 1000 gives 330 to the card and
    // 670 to cash, not 333.3 and 666.7.
    QTest::newRow("ratio cut to whole percent") << C("10000") << C("3333") << C("1") << C("1000")
                                                << C("0.67") << C("0.33") << C("670") << C("330");
    QTest::newRow("all card") << C("10000") << C("10000") << C("3") << C("10000") << C("0") << C("3") << C("0") << C("10000");
    // The ratio is not capped: 1500 / 1000 = 1.5 puts 1500 on the card side, and the cash side
    // goes to -500 so that the two still add up to the line.
    QTest::newRow("card above total") << C("1000") << C("1500") << C("1") << C("1000")
                                      << C("-0.5") << C("1.5") << C("-500") << C("1500");
    // Two negative amounts make a positive ratio of 0.5, so the sign of the parts comes from the
    // line alone.
    QTest::newRow("return") << C("-10000") << C("-5000") << C("-2") << C("-10000")
                            << C("-1") << C("-1") << C("-5000") << C("-5000");
    // 1.25 * 0.5 = 0.625 goes to the even 0.62 on both sides. The quantity parts are rounded
    // separately and add up to 1.24, while the amounts keep 500.5 each.
    QTest::newRow("quantity tie to even") << C("10000") << C("5000") << C("1.25") << C("1001")
                                          << C("0.62") << C("0.62") << C("500.5") << C("500.5");
}

void TestSettlementRules::lineSplit()
{
    QFETCH(Currency, hab);
    QFETCH(Currency, card);
    QFETCH(Currency, su);
    QFETCH(Currency, gum);
    const LineSplit s = gtSplitLine(su, gum, gcCardRatio(hab, card));
    QTEST(s.moneySu, "moneySu");
    QTEST(s.cardSu, "cardSu");
    QTEST(s.moneyGum, "moneyGum");
    QTEST(s.cardGum, "cardGum");
}

// Amount / divisor is rounded to whole points by the mode and then multiplied by perUnit. Mode 0
// counts a fraction from .1 up as a full point, mode 1 from .5 up, and other modes cut it.
void TestSettlementRules::pointsOf_data()
{
    QTest::addColumn<Currency>("amount");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<int>("perUnit");
    QTest::addColumn<Currency>("points");
    QTest::newRow("mode 0 rounds up .345") << C("12345") << 0 << 1000 << 1 << C("13");
    QTest::newRow("mode 1 half") << C("12345") << 1 << 1000 << 1 << C("12");
    QTest::newRow("mode 2 cuts") << C("12345") << 2 << 1000 << 1 << C("12");
    QTest::newRow("mode 1 .5 up") << C("12500") << 1 << 1000 << 1 << C("13");
    // 12050 / 1000 = 12.05 is still cut in mode 0, while 12.1 in the next row reaches 13; the mode
    // is therefore not a plain round-up.
    QTest::newRow("mode 0 .05 cut") << C("12050") << 0 << 1000 << 1 << C("12");
    QTest::newRow("mode 0 .1 up") << C("12100") << 0 << 1000 << 1 << C("13");
    QTest::newRow("other mode cuts") << C("12999") << 7 << 1000 << 1 << C("12");
    // The magnitude is rounded and the sign kept: -12.345 becomes -13, so a return takes back just
    // the 13 points that the same sale earned in the first row.
    QTest::newRow("return away from zero") << C("-12345") << 0 << 1000 << 1 << C("-13");
    // 12.345 is rounded to 12 before the multiplication, giving 36; multiplying first would give
    // 37.035.
    QTest::newRow("per unit after rounding") << C("12345") << 1 << 1000 << 3 << C("36");
    // A perUnit of 0 counts as 1, but a divisor of 0 earns no points, which also avoids dividing
    // by it.
    QTest::newRow("per unit 0 as 1") << C("12345") << 2 << 1000 << 0 << C("12");
    QTest::newRow("divisor 0 earns nothing") << C("12345") << 0 << 0 << 1 << C("0");
    QTest::newRow("zero sale") << C("0") << 0 << 1000 << 1 << C("0");
}

void TestSettlementRules::pointsOf()
{
    QFETCH(Currency, amount);
    QFETCH(int, mode);
    QFETCH(int, divisor);
    QFETCH(int, perUnit);
    // The mode is not given to gcPointsOf directly; gcRoundAddend turns it into the addend used in
    // the rounding, as pointUpPercent() does too.
    QTEST(gcPointsOf(amount, qint16(divisor), gcRoundAddend(qint16(mode)), qint16(perUnit)), "points");
}

// A return pays back points and own vouchers as a sale pays with them: only its earning part earns, turned.
void TestSettlementRules::pointOut_data()
{
    QTest::addColumn<Currency>("out");
    QTest::addColumn<Currency>("add");
    QTest::addColumn<Currency>("hab");
    QTest::addColumn<Currency>("result");
    QTest::newRow("sale: points paid") << C("0") << C("1000") << C("6200") << C("1000");
    // 5500 + 1000 = 6500 is held at the total of 6200. For a return the bound is mirrored: -6500
    // is held at -6200, which a plain minimum would let through.
    QTest::newRow("sale: never above the total") << C("5500") << C("1000") << C("6200") << C("6200");
    QTest::newRow("return: points paid back") << C("0") << C("-1000") << C("-6200") << C("-1000");
    QTest::newRow("return: never beyond the total") << C("-5500") << C("-1000") << C("-6200") << C("-6200");
}

void TestSettlementRules::pointOut()
{
    QFETCH(Currency, out);
    QFETCH(Currency, add);
    QFETCH(Currency, hab);
    QTEST(gcPointOutWith(out, add, hab), "result");
}

// The result is the factor for event points, with 0 meaning that no event applies. The switch,
// date range and weekday decide first whether there is an event; then the base factor can be
// replaced by an amount band or a time window.
void TestSettlementRules::eventMultiplier_data()
{
    // 2024-05-15 is a Wednesday (position 4, Sunday first).
    QTest::addColumn<JumEventRules>("rules");
    QTest::addColumn<int>("now");
    QTest::addColumn<Currency>("hab");
    QTest::addColumn<int>("expected");
    // Every rule set below is a copy of this one with a single aspect changed, so a row that
    // returns 2 shows that the added rule did not take effect. The date range is first and last
    // day, eight digits each.
    JumEventRules base;
    base.sel = 1;
    base.dateRange = QStringLiteral("2024050120240531");
    base.mul = 2;
    QTest::newRow("in range") << base << 800 << C("10000") << 2;
    JumEventRules off = base;
    off.sel = 0;
    QTest::newRow("rules off") << off << 800 << C("10000") << 0;
    JumEventRules emptyRange = base;
    emptyRange.dateRange.clear();
    // The window covers the whole day with factor 5, yet 0 is expected: without a date range the
    // time windows are not consulted either.
    emptyRange.timeWindow[0] = QStringLiteral("00002359");
    emptyRange.timeMul[0] = 5;
    QTest::newRow("empty range switches every rule off") << emptyRange << 800 << C("10000") << 0;
    JumEventRules oneDay = base;
    oneDay.dateRange = QStringLiteral("20240515");
    QTest::newRow("single date is a one-day range") << oneDay << 800 << C("10000") << 2;
    JumEventRules outOfRange = base;
    outOfRange.dateRange = QStringLiteral("2024060120240630");
    QTest::newRow("outside range") << outOfRange << 800 << C("10000") << 0;
    JumEventRules wedOff = base;
    // The fourth character stands for Wednesday, and a 1 there takes the day out of the event.
    wedOff.weekdays = QStringLiteral("0001000");
    QTest::newRow("weekday excluded") << wedOff << 800 << C("10000") << 0;
    JumEventRules blanks = base;
    // Wednesday's character is the x, and only a 1 excludes; the list is also shorter than seven
    // characters.
    blanks.weekdays = QStringLiteral("1 1x");
    QTest::newRow("blank or letter counts the day") << blanks << 800 << C("10000") << 2;
    JumEventRules bands = base;
    // An amount must be strictly above a threshold to get its factor: 10000 keeps 2, 10001 gets 3,
    // and 30000 gets 4. The third threshold of 0 is an unused band; otherwise 30000 would get 9.
    bands.bandGum = {C("10000"), C("20000"), C("0")};
    bands.bandMul = {3, 4, 9};
    QTest::newRow("band threshold equal does not trigger") << bands << 800 << C("10000") << 2;
    QTest::newRow("one won above the first band") << bands << 800 << C("10001") << 3;
    QTest::newRow("highest band exceeded") << bands << 800 << C("30000") << 4;
    JumEventRules win = base;
    // A window is start and end as HHMM in one string, compared with now in the same form, so 900
    // means 09:00. Both ends belong to it.
    win.timeWindow[0] = QStringLiteral("09001200");
    win.timeMul[0] = 3;
    QTest::newRow("window start inclusive") << win << 900 << C("10000") << 3;
    QTest::newRow("window end inclusive") << win << 1200 << C("10000") << 3;
    QTest::newRow("after window") << win << 1201 << C("10000") << 2;
    JumEventRules later = win;
    // At 10:00 both windows match. The later one decides, even though its 1 is smaller than both
    // the 3 and the base 2, so the rule is neither highest nor first match.
    later.timeWindow[1] = QStringLiteral("08001300");
    later.timeMul[1] = 1;
    QTest::newRow("later match of 1 replaces 3") << later << 1000 << C("10000") << 1;
    JumEventRules night = base;
    // The start 2200 is greater than the end 0200, so no time lies between them and 23:00 keeps
    // the base factor.
    night.timeWindow[0] = QStringLiteral("22000200");
    night.timeMul[0] = 5;
    QTest::newRow("window across midnight never matches") << night << 2300 << C("10000") << 2;
    JumEventRules winBand = win;
    // A window can carry bands of its own: 10000 is above 5000, so 6 replaces the window's 3. The
    // zero thresholds are again unused.
    winBand.timeBandGum[0] = {C("5000"), C("0"), C("0")};
    winBand.timeBandMul[0] = {6, 0, 0};
    QTest::newRow("window band") << winBand << 1000 << C("10000") << 6;
}

void TestSettlementRules::eventMultiplier()
{
    QFETCH(JumEventRules, rules);
    QFETCH(int, now);
    QFETCH(Currency, hab);
    // The day is fixed so that the date and weekday rows hold whenever the test runs. The cast to
    // int is needed because QTEST reads the expected column with the type of the actual value.
    QTEST(int(giEventMultiplier(rules, QDate(2024, 5, 15), now, hab)), "expected");
}

// Decides whether a sale earns no points, points at the card rate or points at the cash rate. With
// all switches off, a card amount gives the card rate and everything else the cash rate.
void TestSettlementRules::pointRate_data()
{
    QTest::addColumn<PointClassRules>("rules");
    QTest::addColumn<Currency>("card");
    QTest::addColumn<Currency>("ja");
    QTest::addColumn<Currency>("oisang");
    QTest::addColumn<int>("receipt");
    QTest::addColumn<int>("rate");
    const int none = int(PointRate::None), card = int(PointRate::Card), cash = int(PointRate::Cash);
    PointClassRules plain;
    QTest::newRow("cash") << plain << C("0") << C("0") << C("0") << 0 << cash;
    QTest::newRow("card") << plain << C("100") << C("0") << C("0") << 0 << card;
    PointClassRules noCard;
    noCard.cstCard = 1;
    QTest::newRow("any card excludes") << noCard << C("100") << C("0") << C("0") << 0 << none;
    PointClassRules noJa;
    noJa.sangpumJa = 1;
    QTest::newRow("own voucher excludes") << noJa << C("0") << C("500") << C("0") << 0 << none;
    PointClassRules oisang;
    // Both credit switches are on and the exclusion wins; with oisangCard alone, the row after it
    // gets the card rate.
    oisang.oisangNot = 1;
    oisang.oisangCard = 1;
    QTest::newRow("credit excluded before card rate") << oisang << C("0") << C("0") << C("500") << 0 << none;
    PointClassRules oisangCard;
    oisangCard.oisangCard = 1;
    QTest::newRow("credit at card rate") << oisangCard << C("0") << C("0") << C("500") << 0 << card;
    PointClassRules receipt;
    // A cash receipt changes the rate only with this switch on; the last row shows the same
    // receipt staying at the cash rate.
    receipt.moneyCard = 1;
    QTest::newRow("cash receipt at card rate") << receipt << C("0") << C("0") << C("0") << 1 << card;
    QTest::newRow("cash receipt, setting off") << plain << C("0") << C("0") << C("0") << 1 << cash;
}

void TestSettlementRules::pointRate()
{
    QFETCH(PointClassRules, rules);
    QFETCH(Currency, card);
    QFETCH(Currency, ja);
    QFETCH(Currency, oisang);
    QFETCH(int, receipt);
    QTEST(int(gePointRate(rules, card, ja, Currency(), oisang, qint16(receipt))), "rate");
}

// The bonus is a percentage of the points, rounded with the same modes as pointsOf(): 10 % of 13
// is 1.3, which mode 0 lifts to 2 and mode 2 cuts to 1. Negative points give the mirrored bonus.
void TestSettlementRules::pointUpPercent_data()
{
    QTest::addColumn<Currency>("points");
    QTest::addColumn<int>("pct");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Currency>("bonus");
    QTest::newRow("13 points at 10 %, mode 0") << C("13") << 10 << 0 << C("2");
    QTest::newRow("13 points at 10 %, mode 2") << C("13") << 10 << 2 << C("1");
    QTest::newRow("negative points") << C("-13") << 10 << 0 << C("-2");
    QTest::newRow("zero points") << C("0") << 10 << 0 << C("0");
    QTest::newRow("no percentage") << C("13") << 0 << 0 << C("0");
}

void TestSettlementRules::pointUpPercent()
{
    QFETCH(Currency, points);
    QFETCH(int, pct);
    QFETCH(int, mode);
    QTEST(gcPointUpPercent(points, qint16(pct), gcRoundAddend(qint16(mode))), "bonus");
}

// The stored number packs month, day and a two-digit count: 51502 is 15 May, second sale. A
// different day restarts the count at 1, and a sale is refused once the stored count has reached
// the limit.
void TestSettlementRules::pointUpCounter_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("newValue");
    QTest::newRow("no counter yet") << 0 << 5 << 15 << 2 << 0 << 51501;
    QTest::newRow("second sale of the day") << 51501 << 5 << 15 << 2 << 0 << 51502;
    // The count before this sale is already 2, equal to the limit. The new value still moves on to
    // 51503 although the sale is refused.
    QTest::newRow("third sale reaches the limit") << 51502 << 5 << 15 << 2 << 1 << 51503;
    QTest::newRow("yesterday restarts") << 51409 << 5 << 15 << 2 << 0 << 51501;
    // 12 January is 1 * 10000 + 12 * 100, so the number has five digits; cutting it at fixed
    // positions as six-digit text would misread the month.
    QTest::newRow("January loses its leading zero") << 11202 << 1 << 12 << 5 << 0 << 11203;
    // The count stops at 99, because one more would carry into the day: 121599 + 1 = 121600 would
    // read as 16 December. A limit of 200 can therefore never be reached.
    QTest::newRow("never above 99") << 121599 << 12 << 15 << 200 << 0 << 121599;
    QTest::newRow("refused at 99 stays 99") << 121599 << 12 << 15 << 50 << 1 << 121599;
}

void TestSettlementRules::pointUpCounter()
{
    QFETCH(int, stored);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, limit);
    const PointUpCount c = gtPointUpCount(stored, qint16(month), qint16(day), qint16(limit));
    QTEST(int(c.refused), "refused");
    QTEST(int(c.newValue), "newValue");
}

// The coins of the change, its part under 100, are turned into points by the rate: 1250 leaves 50,
// and rate 0.5 makes 25 points of it.
void TestSettlementRules::coinPoint_data()
{
    QTest::addColumn<Currency>("rate");
    QTest::addColumn<Currency>("change");
    QTest::addColumn<Currency>("payable");
    QTest::addColumn<Currency>("cash");
    QTest::addColumn<Currency>("amount");
    QTest::addColumn<Currency>("points");
    QTest::newRow("under 100 of the change") << C("1") << C("1250") << C("8750") << C("10000") << C("50") << C("50");
    QTest::newRow("rate with decimals") << C("0.5") << C("1250") << C("8750") << C("10000") << C("50") << C("25");
    // 5 * 0.5 = 2.5 is a tie and goes to the even 2.
    QTest::newRow("half point to even") << C("0.5") << C("1205") << C("8795") << C("10000") << C("5") << C("2");
    QTest::newRow("round change") << C("1") << C("1200") << C("8800") << C("10000") << C("0") << C("0");
    // With rate 0 the amount is 0 as well, not only the points, so the coins stay in the change.
    QTest::newRow("rate 0") << C("0") << C("1250") << C("8750") << C("10000") << C("0") << C("0");
    // On a return the coins come from the cash, -2030, giving -30; the change of -770 would have
    // given -70.
    QTest::newRow("return from the cash typed") << C("1") << C("-770") << C("-1230") << C("-2030") << C("-30") << C("-30");
    QTest::newRow("zero total") << C("1") << C("50") << C("0") << C("50") << C("0") << C("0");
}

void TestSettlementRules::coinPoint()
{
    QFETCH(Currency, rate);
    QFETCH(Currency, change);
    QFETCH(Currency, payable);
    QFETCH(Currency, cash);
    const CoinPoint c = gtCoinPoint(rate, change, payable, cash);
    QTEST(c.amount, "amount");
    QTEST(c.points, "points");
}

// Turns money paid with points back into what it cost the customer, either from the sales amount
// or from the points, depending on panPrt. Both results are filled in each case, one being derived
// from the other.
void TestSettlementRules::pointPayment_data()
{
    QTest::addColumn<Currency>("u");
    QTest::addColumn<int>("panPrt");
    QTest::addColumn<Currency>("amount");
    QTest::addColumn<Currency>("points");
    // 100 points or 10,000 won of sales buy 1,000 won; 1,000 won per point unit.
    QTest::newRow("money side") << C("2000") << 0 << C("20000") << C("20");
    // Here the points come first: 2 units at 100 points make 200, and 200 * 1000 won gives the
    // amount of 200000.
    QTest::newRow("points side") << C("2000") << 1 << C("200000") << C("200");
    QTest::newRow("nothing used") << C("0") << 0 << C("0") << C("0");
}

void TestSettlementRules::pointPayment()
{
    QFETCH(Currency, u);
    QFETCH(int, panPrt);
    const PointPayment p = gtPointPayment(u, panPrt, C("100"), C("10000"), C("1000"), 1000, 1);
    QTEST(p.amount, "amount");
    QTEST(p.points, "points");
}

// The verdict depends on the order of the checks. The balance and the smallest unit come first and
// give a Short verdict; then the entry must be a multiple of the unit and within the payable
// total, or it is BadEntry.
void TestSettlementRules::customerEntry_data()
{
    QTest::addColumn<Currency>("entry");
    QTest::addColumn<int>("panPrt");
    QTest::addColumn<Currency>("usable");
    QTest::addColumn<Currency>("hab");
    QTest::addColumn<int>("verdict");
    const int ok = int(CstEntryVerdict::Ok), money = int(CstEntryVerdict::ShortMoney),
              points = int(CstEntryVerdict::ShortPoints), bad = int(CstEntryVerdict::BadEntry);
    // unit 100; the payable total equals the sale total
    QTest::newRow("nothing entered") << C("0") << 0 << C("2000") << C("1500") << ok;
    // 2100 is above both the usable 2000 and the total 1500; the balance is reported because it is
    // checked first.
    QTest::newRow("above usable money") << C("2100") << 0 << C("2000") << C("1500") << money;
    // 50 is no multiple of 100 either, but being below one unit counts as short and not as a bad
    // entry.
    QTest::newRow("below the unit") << C("50") << 0 << C("2000") << C("1500") << money;
    QTest::newRow("not a multiple") << C("150") << 0 << C("2000") << C("1500") << bad;
    QTest::newRow("above the payable total") << C("1600") << 0 << C("2000") << C("1500") << bad;
    QTest::newRow("equal to the total") << C("1500") << 0 << C("2000") << C("1500") << ok;
    QTest::newRow("equal to the usable") << C("2000") << 0 << C("2000") << C("3000") << ok;
    QTest::newRow("points mode short") << C("2100") << 1 << C("2000") << C("3000") << points;
    QTest::newRow("return, money mode, short") << C("-500") << 0 << C("300") << C("-1500") << money;
    // Paying back points needs no balance, so 500 against 300 is accepted in points mode, while
    // money mode refuses it in the row above. The bound by the total still holds, as the next row
    // shows.
    QTest::newRow("return, points mode, skips balance") << C("-500") << 1 << C("300") << C("-1500") << ok;
    QTest::newRow("return, points mode, above total") << C("-2000") << 1 << C("300") << C("-1500") << bad;
}

void TestSettlementRules::customerEntry()
{
    QFETCH(Currency, entry);
    QFETCH(int, panPrt);
    QFETCH(Currency, usable);
    QFETCH(Currency, hab);
    // The usable amount is passed for both balances and hab for both totals, so panPrt alone
    // decides which Short verdict can appear.
    QTEST(int(geCstEntryVerdict(entry, panPrt, usable, usable, C("100"), hab, hab)), "verdict");
}

// The limit is 500000 in each row. Owed plus new credit may equal it: 300000 + 200000 passes and
// one won more does not.
void TestSettlementRules::creditLimit_data()
{
    QTest::addColumn<Currency>("owed");
    QTest::addColumn<Currency>("credit");
    QTest::addColumn<bool>("over");
    QTest::newRow("up to the limit") << C("300000") << C("200000") << false;
    QTest::newRow("one won over") << C("300000") << C("200001") << true;
    // What is owed already over the limit holds back only a sale that owes more.
    QTest::newRow("over already, credit") << C("500001") << C("10") << true;
    // The debt is already above the limit, but a sale that adds no credit is let through;
    // otherwise the customer could not even pay in cash.
    QTest::newRow("over already, no credit") << C("500001") << C("0") << false;
    QTest::newRow("over already, a credit sale returned") << C("500001") << C("-950") << false;
}

void TestSettlementRules::creditLimit()
{
    QFETCH(Currency, owed);
    QFETCH(Currency, credit);
    QTEST(gbTrsMisuOver(owed, credit, C("500000")), "over");
    // The message shows the sum after the sale against the limit, 300000 + 200001 = 500,001, with
    // thousands separators. Its inputs are fixed, so every row repeats the same check.
    QCOMPARE(gsTrsMisuOverMsg(C("300000"), C("200001"), C("500000")),
             QStringLiteral("미수한도 초과로 저장불가 (500,001/500,000) ..... !"));
}

// Cards and vouchers give no change, so neither the single part nor the sum of the non-cash parts
// may go beyond the payable total. Equal is allowed, and returns are compared by magnitude.
void TestSettlementRules::nonCashOverTotal_data()
{
    QTest::addColumn<Currency>("part");
    QTest::addColumn<Currency>("nonCash");
    QTest::addColumn<Currency>("payable");
    QTest::addColumn<bool>("over");
    QTest::newRow("the whole total") << C("2350") << C("2350") << C("2350") << false;
    QTest::newRow("above the total") << C("5000") << C("5000") << C("2350") << true;
    QTest::newRow("with a voucher, up to the total") << C("350") << C("2350") << C("2350") << false;
    QTest::newRow("with a voucher, above the total") << C("1000") << C("3000") << C("2350") << true;
    // The sum equals the total only because a voucher of -2480 offsets the 4830. The part is
    // therefore also compared on its own, and 4830 is above 2350.
    QTest::newRow("a negative voucher does not make room") << C("4830") << C("2350") << C("2350") << true;
    // The part of 28310 fits by itself; with the 1500 of discount the sum is 29810, ten above the
    // total.
    QTest::newRow("with the discount, above the total") << C("28310") << C("29810") << C("29800") << true;
    QTest::newRow("return, the whole total") << C("-2350") << C("-2350") << C("-2350") << false;
    QTest::newRow("return, above the total") << C("-5000") << C("-5000") << C("-2350") << true;
}

void TestSettlementRules::nonCashOverTotal()
{
    QFETCH(Currency, part);
    QFETCH(Currency, nonCash);
    QFETCH(Currency, payable);
    QTEST(gbNonCashOverTotal(part, nonCash, payable), "over");
}

// Compares magnitudes: -1000 is greater than -1230 as a number, yet it is short by 230.
void TestSettlementRules::receivedShort_data()
{
    QTest::addColumn<Currency>("received");
    QTest::addColumn<Currency>("payable");
    QTest::addColumn<bool>("isShort");
    QTest::newRow("one won short") << C("9999") << C("10000") << true;
    QTest::newRow("equal") << C("10000") << C("10000") << false;
    QTest::newRow("return compares magnitudes") << C("-1230") << C("-1230") << false;
    QTest::newRow("return short") << C("-1000") << C("-1230") << true;
}

void TestSettlementRules::receivedShort()
{
    QFETCH(Currency, received);
    QFETCH(Currency, payable);
    QTEST(gbReceivedShort(received, payable), "isShort");
}

// The last check before a sale is written: paid at least the payable total on the total's side of zero, and
// a total the amount columns can hold.
void TestSettlementRules::coveredToStore_data()
{
    QTest::addColumn<Currency>("total");
    QTest::addColumn<Currency>("payable");
    QTest::addColumn<Currency>("received");
    QTest::addColumn<bool>("stored");
    // The payment is measured against the rounded payable total, not the raw one: 12340 covers a
    // total of 12345.
    QTest::newRow("paid exactly") << C("12345") << C("12340") << C("12340") << true;
    QTest::newRow("change given") << C("12340") << C("12340") << C("20000") << true;
    QTest::newRow("one won short") << C("12340") << C("12340") << C("12339") << false;
    // This total has 13 digits and would still fit the columns; it is the 100000 received that
    // falls short.
    QTest::newRow("barcode total, cash 100,000") << C("8801007264610") << C("8801007264610") << C("100000") << false;
    // The magnitude 20000 would cover the total, so the sign has to be checked separately; the
    // return with a positive payment is the mirrored case.
    QTest::newRow("negative payment on a sale") << C("10000") << C("10000") << C("-20000") << false;
    QTest::newRow("return paid back") << C("-1233") << C("-1230") << C("-1230") << true;
    QTest::newRow("return paid back more") << C("-1230") << C("-1230") << C("-2000") << true;
    QTest::newRow("return with a positive payment") << C("-1230") << C("-1230") << C("2000") << false;
    QTest::newRow("nothing to pay") << C("0") << C("0") << C("0") << true;
    QTest::newRow("the largest total") << C("9999999999999") << C("9999999999999") << C("9999999999999") << true;
    // 9999999999999 is the last total accepted. Here 14 digits are refused although the payment is
    // exact, and a return has the same bound on the negative side.
    QTest::newRow("a total beyond the columns") << C("10000000000000") << C("10000000000000") << C("10000000000000") << false;
    QTest::newRow("a return beyond the columns") << C("-10000000000000") << C("-10000000000000") << C("-10000000000000") << false;
}

void TestSettlementRules::coveredToStore()
{
    QFETCH(Currency, total);
    QFETCH(Currency, payable);
    QFETCH(Currency, received);
    QTEST(gbSaleCoveredToStore(total, payable, received), "stored");
}

void TestSettlementRules::manualSlipFields()
{
    // The two keys are shorthand for zeros: = becomes two of them and . becomes three. The result
    // is not padded to four digits, so 1= stays 100.
    QCOMPARE(gsCardCompCode(QStringLiteral("01=")), QStringLiteral("0100"));
    QCOMPARE(gsCardCompCode(QStringLiteral("1=")), QStringLiteral("100"));
    QCOMPARE(gsCardCompCode(QStringLiteral("1.")), QStringLiteral("1000"));
    QCOMPARE(gsMaskCardNoFit(QStringLiteral("9410123456781234"), 16), QStringLiteral("941012******1234"));
    QCOMPARE(gsSlipValid(QStringLiteral("9410123456781234")), QString());
    // With the stripe text after the number, only the first 16 characters are masked: six digits
    // stay, six are starred, four stay. The four digits after = are what gsSlipValid returns, and
    // without a = it returns an empty string.
    QCOMPARE(gsMaskCardNoFit(QStringLiteral("9410123456781234=25121010"), 16), QStringLiteral("941012******1234"));
    QCOMPARE(gsSlipValid(QStringLiteral("9410123456781234=25121010")), QStringLiteral("2512"));
    // An empty instalment box means 0, a lump sum.
    QCOMPARE(giSlipHalbu(QString()), qint16(0));
    QCOMPARE(giSlipHalbu(QStringLiteral("3")), qint16(3));
    QCOMPARE(giSlipHalbu(QStringLiteral("12")), qint16(12));
    QCOMPARE(gsCdGubun(0), QStringLiteral("00"));
    QCOMPARE(gsCdGubun(3), QStringLiteral("03"));
    QCOMPARE(gsCdGubun(12), QStringLiteral("12"));
}

// The work date 2026-03-14; the box refused (0 none, 1 instalment, 2 date) and a word of what is told.
void TestSettlementRules::slipValuesACardTakes_data()
{
    QTest::addColumn<int>("van");
    QTest::addColumn<QString>("halbu");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("told");
    QTest::newRow("lump sum on the work date") << 1 << "" << "260314" << 0 << "";
    QTest::newRow("the year written whole") << 1 << "03" << "20260301" << 0 << "";
    QTest::newRow("59 months") << 1 << "59" << "260314" << 0 << "";
    QTest::newRow("60 months") << 1 << "60" << "260314" << 1 << "할부개월이 잘못되었습니다: 60";
    // Both boxes are wrong here; the instalment is examined first and is the one reported.
    QTest::newRow("94 months") << 1 << "94" << "29800" << 1 << "할부개월이 잘못되었습니다: 94";
    QTest::newRow("a minus month") << 1 << "-1" << "260314" << 1 << "할부개월이 잘못되었습니다: -1";
    QTest::newRow("a letter") << 1 << "1a" << "260314" << 1 << "할부개월이 잘못되었습니다: 1a";
    QTest::newRow("no date yet: asked for after the card company") << 1 << "" << "" << 0 << "";
    QTest::newRow("29800") << 1 << "" << "29800" << 2 << "승인일자가 잘못되었습니다: 29800\r\n없는 날짜입니다. 카드 전표의 승인일자를 년월일 6자리(예: 260314)로";
    QTest::newRow("55512345") << 1 << "" << "55512345" << 2 << "없는 날짜입니다.";
    QTest::newRow("month 13") << 1 << "" << "261314" << 2 << "없는 날짜입니다.";
    QTest::newRow("29 February of no leap year") << 1 << "" << "250229" << 2 << "없는 날짜입니다.";
    QTest::newRow("29 February of a leap year") << 1 << "" << "240229" << 0 << "";
    QTest::newRow("the day after the work date") << 1 << "" << "260315" << 2 << "영업일(2026.03.14)보다 뒤의 날짜입니다.";
    QTest::newRow("month and day where the year is asked") << 1 << "" << "0314" << 2 << "없는 날짜입니다.";
    QTest::newRow("KFTC: month and day") << 2 << "" << "0314" << 0 << "";
    // 31 December 2026 would lie after the work date, so the year goes back to 2025 and the entry
    // is accepted.
    QTest::newRow("KFTC: a month and day after the work date is last year's") << 2 << "" << "1231" << 0 << "";
    // Neither 2026 nor 2025 has a 29 February, so the search has to go back to 2024 instead of
    // stopping after one year.
    QTest::newRow("KFTC: 29 February is the last leap year's") << 2 << "" << "0229" << 0 << "";
    QTest::newRow("KFTC: 31 April") << 2 << "" << "0431" << 2 << "월일 4자리(예: 0314)로";
}

void TestSettlementRules::slipValuesACardTakes()
{
    QFETCH(int, van);
    QFETCH(QString, halbu);
    QFETCH(QString, date);
    QFETCH(int, box);
    QFETCH(QString, told);
    // Only the instalment and date fields vary; the other three hold fixed values that cause no
    // refusal.
    const SlipRefusal r = gtSlipEntryRefusal(ManualSlipEntry{QStringLiteral("9410123456781234"), halbu, QStringLiteral("100"), QStringLiteral("77001234"), date},
                                             qint16(van), QDate(2026, 3, 14));
    QCOMPARE(int(r.box), box);
    // Any text contains an empty string, so the first half proves nothing for accepted rows. The
    // second half does: the message must be empty exactly when no box is refused.
    QVERIFY2(r.text.contains(told) && r.text.isEmpty() == (box == 0), qPrintable(r.text));
}

// A name is found only by an exact match of the code in the table of the given van. A van without
// a table, or an unknown code, gives an empty name.
void TestSettlementRules::cardCompanies_data()
{
    QTest::addColumn<int>("van");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("KFTC BC") << 2 << "0100" << "비씨카드";
    // The help text of the same van lists 0106 as 국민은행, as cardCompanyHelp() checks. Name and help
    // come from separate data, so a change to one does not reach the other.
    QTest::newRow("KFTC table differs from the list") << 2 << "0106" << "주택은행";
    QTest::newRow("KFTC in the list, not the table") << 2 << "2300" << "";
    QTest::newRow("KFTC last") << 2 << "9999" << "기타";
    QTest::newRow("KFTC short code") << 2 << "100" << "";
    // The code is not trimmed before the comparison, so a blank at the end already prevents the
    // match.
    QTest::newRow("KFTC trailing blank") << 2 << "0100 " << "";
    QTest::newRow("NC VAN first") << 0 << "0100" << "비씨";
    QTest::newRow("NC VAN last") << 0 << "3002" << "캐쉬백";
    QTest::newRow("KICC has no table") << 1 << "0006" << "";
    QTest::newRow("KS-Net has no table") << 6 << "0100" << "";
}

void TestSettlementRules::cardCompanies()
{
    QFETCH(int, van);
    QFETCH(QString, code);
    QTEST(CardNameRtn(qint16(van), code), "name");
}

void TestSettlementRules::cardCompanyHelp()
{
    const QString kftc = gsCardCompHelp(2);
    QVERIFY(kftc.startsWith(QStringLiteral("0100=비씨카드사   ,    0103=기업은행\r\n0106=국민은행")));
    QVERIFY(kftc.endsWith(QStringLiteral("9999=기타")));
    // 24 breaks mean 25 lines, as the KFTC text has none at its end. The KICC text does end with
    // one, so its 7 breaks are 7 lines.
    QCOMPARE(kftc.count(QStringLiteral("\r\n")), 24);
    const QString kicc = gsCardCompHelp(1);
    QVERIFY(kicc.endsWith(QStringLiteral("0050=해외VISA\r\n")));
    QCOMPARE(kicc.count(QStringLiteral("\r\n")), 7);
    QCOMPARE(gsCardCompHelp(8).count(QStringLiteral("\r\n")), 47);
    QVERIFY(gsCardCompHelp(5).endsWith(QStringLiteral("9400-KTF")));
    // These van numbers have no help text and give an empty string. Van 0 does have a name table,
    // so one does not imply the other.
    for (int van : {0, 3, 4, 6, 11}) QVERIFY(gsCardCompHelp(qint16(van)).isEmpty());
}

// No application object is created, so the functions tested here must not need an event loop or a
// window.
QTEST_APPLESS_MAIN(TestSettlementRules)
#include "tst_settlement_rules.moc"
