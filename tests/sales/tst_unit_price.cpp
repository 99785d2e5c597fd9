/*
 * Pins down how a sale line gets its unit price, how that line is written into the sale sheet, and
 * how set quantities and later customer prices change it. The price tests pass plain fact structs
 * to chooseUnitPrice; the sheet tests fill a fresh SaleSheet, call one function and read the cells
 * back as text. The two halves meet in the customer price and rule, which chooseUnitPrice hands
 * out and ReplaceDangaToCust later reads from the row. Dates and times are passed in as fixed
 * values, so no result depends on the clock.
 */
#include <QtTest>

#include "sales/sale_period.h"
#include "sales/unit_price.h"

// QTest stores column values in QVariant, so each struct used as a column type has to be declared
// as a metatype.
Q_DECLARE_METATYPE(GoodsPriceFacts)
Q_DECLARE_METATYPE(CustomerFacts)
Q_DECLARE_METATYPE(SalePeriod)

namespace {
// Dates are numbers in year-month-day order and times in hour-minute order, so plain comparison
// sorts them. The sale dates and time windows below are placed around these two values; changing
// either one changes which rows count as running.
constexpr qint32 kToday = 20240515;
constexpr qint32 kNoon = 1200;

// Five different prices, so the expected number shows which field was used: 1000 is the normal
// price, 900 belongs to level 2 and the sale period, 800 to level 3, 850 to level 4 and 700 to
// level 6.
GoodsPriceFacts base()
{
    GoodsPriceFacts g;
    g.mech = 1000;
    g.mech2 = 900;
    g.mech3 = 800;
    g.spmech = 850;
    g.spmech3 = 700;
    return g;
}
// Puts the base goods on sale for the whole of May 2024, which contains kToday. The pair g1, g2 is
// the rule for who gets the price, and the default 700 lies below both the normal 1000 and the
// period price 900.
GoodsPriceFacts onSale(qint16 g1, qint16 g2, Currency salega = 700)
{
    GoodsPriceFacts g = base();
    g.saleSel = 1;
    g.stdtSale = QStringLiteral("20240501");
    g.eddtSale = QStringLiteral("20240531");
    g.saleGbn1 = g1;
    g.saleGbn2 = g2;
    g.salega = salega;
    return g;
}
// Works on its own copy of the goods and fills window slot 1 only. The window carries its own rule
// pair, w1 and w2, which applies in addition to the rule of the sale itself.
GoodsPriceFacts withWindow(GoodsPriceFacts g, const char *st, const char *ed, qint16 w1, qint16 w2)
{
    g.sttm[1] = QString::fromLatin1(st);
    g.edtm[1] = QString::fromLatin1(ed);
    g.winGbn[1][0] = w1;
    g.winGbn[1][1] = w2;
    return g;
}
SalePeriod noPeriod() { return SalePeriod{0, 0, 0}; }
// Ends exactly on kToday, so the rows using it also prove that the last day still counts.
SalePeriod running() { return SalePeriod{0, 20240501, 20240515}; }
CustomerFacts nobody() { return CustomerFacts{}; }
// The non-zero first value is what makes this a customer at all: rule 1,0 is met by grade(0) but
// not by nobody().
CustomerFacts grade(qint16 d) { return CustomerFacts{Currency(77), d}; }

GoodsLineFacts lineFacts()
{
    GoodsLineFacts g;
    g.key = 501;
    g.no = 1501;
    g.name = QStringLiteral("우유");
    g.kyg = QStringLiteral("1L");
    g.barcode = QStringLiteral("8801234567893");
    return g;
}
} // namespace

class TestUnitPrice : public QObject {
    Q_OBJECT
private slots:
    // Validity depends on the rule pair alone, while being met also depends on the customer. The
    // difference matters in choosePrice, where a valid but unmet rule is still recorded for later
    // and an invalid one leaves nothing.
    void saleRule_data()
    {
        QTest::addColumn<int>("g1");
        QTest::addColumn<int>("g2");
        QTest::addColumn<CustomerFacts>("cst");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("met");
        QTest::newRow("0,0 without customer") << 0 << 0 << nobody() << true << true;
        QTest::newRow("1,0 needs a customer") << 1 << 0 << nobody() << true << false;
        QTest::newRow("1,0 any grade") << 1 << 0 << grade(0) << true << true;
        QTest::newRow("1,3 grade 2") << 1 << 3 << grade(2) << true << false;
        QTest::newRow("1,3 grade 3") << 1 << 3 << grade(3) << true << true;
        // Grade 9 is well above the minimum in the rows before, so here and in the next two rows
        // the refusal comes from the pair itself and not from the customer.
        QTest::newRow("1,5 never") << 1 << 5 << grade(9) << false << false;
        QTest::newRow("0,1 never") << 0 << 1 << grade(9) << false << false;
        QTest::newRow("2,0 never") << 2 << 0 << grade(9) << false << false;
    }
    void saleRule()
    {
        QFETCH(int, g1);
        QFETCH(int, g2);
        QFETCH(CustomerFacts, cst);
        QFETCH(bool, valid);
        QFETCH(bool, met);
        QCOMPARE(gbSaleRuleValid(g1, g2), valid);
        QCOMPARE(gbSaleRuleMet(g1, g2, cst), met);
    }

    // price: the unit price; cst20/rule21: what is left for a customer chosen later ("" = untouched).
    void choosePrice_data()
    {
        QTest::addColumn<GoodsPriceFacts>("g");
        QTest::addColumn<SalePeriod>("period");
        QTest::addColumn<int>("level");
        QTest::addColumn<CustomerFacts>("cst");
        QTest::addColumn<int>("trsDanga");
        QTest::addColumn<int>("price");
        QTest::addColumn<QString>("cst20");
        QTest::addColumn<QString>("rule21");
        QTest::newRow("normal price") << base() << noPeriod() << 0 << nobody() << 0 << 1000 << "" << "";
        QTest::newRow("sale period, last day inclusive") << base() << running() << 0 << nobody() << 0 << 900 << "" << "";
        QTest::newRow("sale period switched off") << base() << SalePeriod{9, 20240501, 20240531} << 0 << nobody() << 0 << 1000 << "" << "";
        QTest::newRow("sale period over") << base() << SalePeriod{0, 20240501, 20240514} << 0 << nobody() << 0 << 1000 << "" << "";
        QTest::newRow("sale price for everybody") << onSale(0, 0) << noPeriod() << 0 << nobody() << 0 << 700 << "700" << "0,0";
        // The price stays 1000, but 700 and its rule are handed out so that a customer chosen
        // after the line was entered can still get the sale price.
        QTest::newRow("customer rule recorded, no customer yet") << onSale(1, 0) << noPeriod() << 0 << nobody() << 0 << 1000 << "700" << "1,0";
        QTest::newRow("customer rule met") << onSale(1, 2) << noPeriod() << 0 << grade(2) << 0 << 700 << "700" << "1,2";
        QTest::newRow("grade too low") << onSale(1, 3) << noPeriod() << 0 << grade(2) << 0 << 1000 << "700" << "1,3";
        // The sale price must be strictly lower than the price it replaces; at 1000 against 1000
        // nothing is recorded either.
        QTest::newRow("sale price not below base") << onSale(0, 0, 1000) << noPeriod() << 0 << nobody() << 0 << 1000 << "" << "";
        // The comparison is made against the price already in force. 950 would beat the normal
        // 1000, but the running period has lowered it to 900, so the sale is dropped and leaves no
        // customer price.
        QTest::newRow("sale price below the period price only") << onSale(0, 0, 950) << running() << 0 << nobody() << 0 << 900 << "" << "";
        // A sale price of 0 does not make the goods free. The line keeps 1000, and that same 1000
        // goes out as the customer price without a rule.
        QTest::newRow("sale price 0, rule met: base into 20") << onSale(0, 0, 0) << noPeriod() << 0 << nobody() << 0 << 1000 << "1000" << "";
        QTest::newRow("invalid rule") << onSale(2, 0) << noPeriod() << 0 << grade(4) << 0 << 1000 << "" << "";
        QTest::newRow("sale days outside") << [] { auto g = onSale(0, 0); g.eddtSale = "20240514"; return g; }() << noPeriod() << 0
                                           << nobody() << 0 << 1000 << "" << "";
        QTest::newRow("window in time") << withWindow(onSale(0, 0), "1100", "1300", 0, 0) << noPeriod() << 0 << nobody() << 0 << 700
                                        << "700" << "0,0";
        // A missed time window cancels the sale completely: unlike an unmet customer rule, it
        // records nothing for later.
        QTest::newRow("window out of time, even for a customer")
            << withWindow(onSale(1, 0), "0900", "1000", 1, 0) << noPeriod() << 0 << grade(4) << 0 << 1000 << "" << "";
        // Noon is inside the window, but its rule 1,0 finds no customer, so the price stays 1000.
        // What gets recorded is the rule of the sale, 0,0, and not that of the window.
        QTest::newRow("window in time, its rule needs a customer")
            << withWindow(onSale(0, 0), "1100", "1300", 1, 0) << noPeriod() << 0 << nobody() << 0 << 1000 << "700" << "0,0";
        // Level 1 returns to the normal 1000 past both the period price 900 and the sale price
        // 700, yet the customer price found on the way is still handed out.
        QTest::newRow("level 1 replaces the sale price") << onSale(0, 0) << running() << 1 << nobody() << 0 << 1000 << "700" << "0,0";
        QTest::newRow("level 2") << base() << noPeriod() << 2 << nobody() << 0 << 900 << "" << "";
        // Level 2 falls back to the normal price when its own price is 0, so a missing price does
        // not turn into a free line.
        QTest::newRow("level 2 without B price") << [] { auto g = base(); g.mech2 = 0; return g; }() << noPeriod() << 2 << nobody() << 0
                                                 << 1000 << "" << "";
        QTest::newRow("level 3") << base() << noPeriod() << 3 << nobody() << 0 << 800 << "" << "";
        // Level 4 applies its 850 only when that lowers the price: it replaces 1000 here and loses
        // to the sale price 700 in the next row.
        QTest::newRow("level 4 lowers") << base() << noPeriod() << 4 << nobody() << 0 << 850 << "" << "";
        QTest::newRow("level 4 keeps a lower sale price") << onSale(0, 0) << noPeriod() << 4 << nobody() << 0 << 700 << "700" << "0,0";
        QTest::newRow("level 5 without special price, sale price stays")
            << onSale(0, 0) << noPeriod() << 5 << nobody() << 0 << 700 << "700" << "0,0";
        // With a normal price of 0 the 700 is higher than the current price and is still taken, so
        // the lower-price comparison must not block a price that fills an empty one.
        QTest::newRow("level 6 with no price at all") << [] { auto g = base(); g.mech = 0; return g; }() << noPeriod() << 6 << nobody()
                                                      << 0 << 700 << "" << "";
        QTest::newRow("level 7 partner price") << base() << noPeriod() << 7 << nobody() << 650 << 650 << "" << "";
        // Without a partner price, level 7 uses the normal 1000 and not the 900 of the running
        // period.
        QTest::newRow("level 7 without partner price") << base() << running() << 7 << nobody() << 0 << 1000 << "" << "";
    }
    void choosePrice()
    {
        QFETCH(GoodsPriceFacts, g);
        QFETCH(SalePeriod, period);
        QFETCH(int, level);
        QFETCH(CustomerFacts, cst);
        QFETCH(int, trsDanga);
        QFETCH(int, price);
        QFETCH(QString, cst20);
        QFETCH(QString, rule21);
        const PriceChoice c = chooseUnitPrice(g, kToday, kNoon, period, level, cst, trsDanga);
        QCOMPARE(c.price, Currency(price));
        // The customer price and rule count only while their flags are set, so they are read
        // through the flags and an unset one compares as empty text.
        QCOMPARE(c.setCstDanga ? c.cstDanga.toString() : QString(), cst20);
        QCOMPARE(c.setCstRule ? c.cstRule : QString(), rule21);
    }

    void goodsLine()
    {
        SaleSheet s;
        GoodsLineFacts g = lineFacts();
        g.tax = 1;
        g.bssNo = 12;
        g.pointRule = 3;
        g.gongBng = 100;
        g.multiSlot = 2;
        int asked = 0;
        // The handed price is zero, so the first callback is asked for one, exactly once. The
        // second supplies a set quantity; its zero must not reach this ordinary line, whose
        // quantity is 1.
        const auto r = SetGdsLineCells(s, 3, Currency(), g, false, false, [&](int) { ++asked; return Currency(1200); },
                                       [](int) { return Currency(); });
        QVERIFY(r.priced);
        QCOMPARE(asked, 1);
        QCOMPARE(s.text(3, salecol::Code), QStringLiteral("8801234567893"));
        QCOMPARE(s.text(3, salecol::Name), QStringLiteral("우유[1L]"));
        QCOMPARE(s.text(3, salecol::Su), QStringLiteral("1"));
        QCOMPARE(s.text(3, salecol::Danga), QStringLiteral("1200"));
        QCOMPARE(s.text(3, salecol::Gum), QStringLiteral("1200"));
        QCOMPARE(s.text(3, salecol::Marks), QStringLiteral("TMB"));
        QCOMPARE(s.text(3, salecol::GdsKey), QStringLiteral("501"));
        QCOMPARE(s.text(3, salecol::GdsNo), QStringLiteral("1501"));
        QCOMPARE(s.text(3, salecol::GongBng), QStringLiteral("100"));
        QCOMPARE(s.text(3, salecol::Multi), QStringLiteral("2"));
        QCOMPARE(s.backColor(3, salecol::Code), kColorLightYellow);
        QCOMPARE(s.backColor(3, salecol::Su), kColorLightYellow);
        QCOMPARE(s.backColor(3, salecol::Gum), kColorLightPink);
        QCOMPARE(s.backColor(3, salecol::Name), kColorWhite);
        QVERIFY(s.locked(3, salecol::Code) && s.locked(3, salecol::Name));
        QVERIFY(!s.locked(3, salecol::Danga) && !s.locked(3, salecol::Su));
        // A line with a price is finished, so the cursor moves on to the code cell of the next
        // row, ready for another scan.
        QCOMPARE(s.activeRow(), 4);
        QCOMPARE(s.activeCol(), salecol::Code);
    }

    // Checks the order of the mark letters when several facts apply at once. lineFacts() sets none
    // of these four, so the marks come from the values assigned here.
    void goodsLineMarksInOrder()
    {
        GoodsLineFacts g = lineFacts();
        g.cmsNo = 9;
        g.pSel3 = 1;
        g.pointRule = -5;
        g.loyaltyGoods = true;
        QCOMPARE(gsGoodsMarks(g), QStringLiteral("CX%O"));
    }

    void goodsLineVariants_data()
    {
        QTest::addColumn<bool>("banMode");
        QTest::addColumn<int>("handed");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("lockPrices");
        QTest::addColumn<QString>("su");
        QTest::addColumn<QString>("gum");
        QTest::addColumn<int>("cursorRow");
        QTest::addColumn<int>("cursorCol");
        QTest::newRow("return mode") << true << 0 << 1200 << false << "-1" << "-1200" << 2 << 1;
        QTest::newRow("handed price used as it is") << false << 1500 << 1200 << false << "1" << "1500" << 2 << 1;
        // Without a price the amount stays blank rather than 0, and the cursor remains on the same
        // row so that the price can be typed.
        QTest::newRow("no price: waits in the price cell") << false << 0 << 0 << false << "1" << "" << 1 << 4;
        QTest::newRow("prices locked by the shop") << false << 0 << 1200 << true << "1" << "1200" << 2 << 1;
    }
    void goodsLineVariants()
    {
        QFETCH(bool, banMode);
        QFETCH(int, handed);
        QFETCH(int, chosen);
        QFETCH(bool, lockPrices);
        QFETCH(QString, su);
        QFETCH(QString, gum);
        QFETCH(int, cursorRow);
        QFETCH(int, cursorCol);
        SaleSheet s;
        bool asked = false;
        SetGdsLineCells(s, 1, Currency(handed), lineFacts(), banMode, lockPrices, [&](int) { asked = true; return Currency(chosen); },
                        [](int) { return Currency(); });
        // A handed price must suppress the price callback entirely: with 1500 handed in, the 1200
        // is never asked for.
        QCOMPARE(asked, handed == 0);
        QCOMPARE(s.text(1, salecol::Su), su);
        QCOMPARE(s.text(1, salecol::Gum), gum);
        QCOMPARE(s.activeRow(), cursorRow);
        QCOMPARE(s.activeCol(), cursorCol);
        QCOMPARE(s.locked(1, salecol::Danga), lockPrices);
        QCOMPARE(s.locked(1, salecol::Gum), lockPrices);
    }

    // The goods number stands in for an empty barcode, and an empty kyg drops the brackets from
    // the name as well, giving 우유 instead of 우유[1L].
    void goodsNumberWhenNoBarcode()
    {
        SaleSheet s;
        GoodsLineFacts g = lineFacts();
        g.barcode.clear();
        g.kyg.clear();
        SetGdsLineCells(s, 1, Currency(100), g, false, false, [](int) { return Currency(); }, [](int) { return Currency(); });
        QCOMPARE(s.text(1, salecol::Code), QStringLiteral("1501"));
        QCOMPARE(s.text(1, salecol::Name), QStringLiteral("우유"));
    }

    // A set goods' own line takes the negative set quantity and locks quantity and price.
    void setLine()
    {
        SaleSheet s;
        // The two members hold 2 + 1 = 3 units. At 2 units per set that is 1.5, rounded to 2 sets,
        // so the set line gets -2 and, at 500 each, an amount of -1000.
        for (int r = 1; r <= 2; ++r) {
            s.setText(r, salecol::GdsKey, QString::number(600 + r));
            s.setText(r, salecol::Su, r == 1 ? QStringLiteral("2") : QStringLiteral("1"));
            s.setText(r, salecol::CmsNo, QStringLiteral("900"));
        }
        GoodsLineFacts g = lineFacts();
        g.key = 900;
        // The value 9 makes this the set's own line: its quantity comes from the callback, and
        // later calls of GetCmsSu count it as already granted.
        g.sel1 = 9;
        const SetGoodsFacts set{Currency(900), 2, QStringLiteral("20240101"), QStringLiteral("20241231")};
        SetGdsLineCells(s, 3, Currency(), g, false, false, [](int) { return Currency(500); },
                        [&](int) { return GetCmsSu(s, set, QStringLiteral("20240515")); });
        QCOMPARE(s.text(3, salecol::Su), QStringLiteral("-2"));
        QCOMPARE(s.text(3, salecol::Gum), QStringLiteral("-1000"));
        QVERIFY(s.locked(3, salecol::Su) && s.locked(3, salecol::Danga));
        // Entered again for the same members: the sets are already granted.
        SetGdsLineCells(s, 4, Currency(), g, false, false, [](int) { return Currency(500); },
                        [&](int) { return GetCmsSu(s, set, QStringLiteral("20240515")); });
        // The members still make 2 sets, but row 3 already holds -2, which leaves 0 to grant.
        QCOMPARE(s.text(4, salecol::Su), QStringLiteral("0"));
    }

    void setQuantity_data()
    {
        QTest::addColumn<QList<int>>("memberQtys");
        QTest::addColumn<int>("granted");
        QTest::addColumn<int>("cmsSu");
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("qty");
        // This row and the next two fix the rounding together: 1.5 becomes 2, 2.5 becomes 2 and
        // 3.5 becomes 4. Rounding down would fail the first and third, rounding halves up the
        // second.
        QTest::newRow("3 units, 2 per set: half to even") << QList<int>{3} << 0 << 2 << "20240515" << -2;
        QTest::newRow("5 units") << QList<int>{2, 3} << 0 << 2 << "20240515" << -2;
        QTest::newRow("7 units") << QList<int>{7} << 0 << 2 << "20240515" << -4;
        QTest::newRow("returned members reduce") << QList<int>{5, -1} << 0 << 2 << "20240515" << -2;
        // Four units make 2 sets, and the -2 already on the sheet cancels them. Granted quantities
        // are negative, so they are added and not subtracted.
        QTest::newRow("sets already granted") << QList<int>{4} << -2 << 2 << "20240515" << 0;
        QTest::newRow("outside the set's dates") << QList<int>{4} << 0 << 2 << "20250101" << 0;
        // Zero units per set must give quantity 0 and never reach a division.
        QTest::newRow("no units per set") << QList<int>{4} << 0 << 0 << "20240515" << 0;
        QTest::newRow("no members") << QList<int>{} << 0 << 2 << "20240515" << 0;
    }
    void setQuantity()
    {
        QFETCH(QList<int>, memberQtys);
        QFETCH(int, granted);
        QFETCH(int, cmsSu);
        QFETCH(QString, today);
        QFETCH(int, qty);
        SaleSheet s;
        int r = 1;
        for (int q : memberQtys) {
            s.setText(r, salecol::GdsKey, QString::number(100 + r));
            s.setText(r, salecol::Su, QString::number(q));
            s.setText(r, salecol::CmsNo, QStringLiteral("900"));
            ++r;
        }
        // A member of another set and a free row with stale text count nothing.
        s.setText(r, salecol::GdsKey, QStringLiteral("300"));
        s.setText(r, salecol::Su, QStringLiteral("9"));
        s.setText(r, salecol::CmsNo, QStringLiteral("901"));
        ++r;
        // Row r is kept free for the granted line below, so the stale text goes one row further
        // down. It has no goods key, and that alone must exclude its 9 units although the set
        // number matches.
        s.setText(r + 1, salecol::Su, QStringLiteral("9"));
        s.setText(r + 1, salecol::CmsNo, QStringLiteral("900"));
        // A granted line is recognised by the set's own key together with 9 in Sel1, the same
        // shape that setLine produces.
        if (granted != 0) {
            s.setText(r, salecol::GdsKey, QStringLiteral("900"));
            s.setText(r, salecol::Sel1, QStringLiteral("9"));
            s.setText(r, salecol::Su, QString::number(granted));
        }
        // The cast is required because brace initialisation does not allow an int variable to
        // narrow to qint16.
        const SetGoodsFacts set{Currency(900), qint16(cmsSu), QStringLiteral("20240101"), QStringLiteral("20241231")};
        QCOMPARE(GetCmsSu(s, set, today), Currency(qty));
    }

    void salePeriodCaption_data()
    {
        QTest::addColumn<SalePeriod>("period");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("red");
        QTest::newRow("running") << SalePeriod{0, 20240501, 20240531} << "2024.05.01~2024.05.31(세일중임)" << true;
        QTest::newRow("ends today") << SalePeriod{0, 20240501, 20240515} << "2024.05.01~2024.05.15(세일중임)" << true;
        // A switched-off period still shows its dates; only the running note and the red colour
        // disappear.
        QTest::newRow("switched off") << SalePeriod{9, 20240501, 20240531} << "2024.05.01~2024.05.31" << false;
        QTest::newRow("not yet") << SalePeriod{0, 20240601, 20240630} << "2024.06.01~2024.06.30" << false;
        QTest::newRow("no period") << SalePeriod{0, 0, 0} << "" << false;
    }
    void salePeriodCaption()
    {
        QFETCH(SalePeriod, period);
        QFETCH(QString, text);
        QFETCH(bool, red);
        // The leading :: is needed because the test slot has the same name and would otherwise
        // hide the free function.
        const SalePeriodCaption c = ::salePeriodCaption(period, kToday);
        QCOMPARE(c.text, text);
        QCOMPARE(c.red, red);
    }

    // Customer prices replace a line's price when its rule lets the grade have it and the amount does not rise.
    void replaceToCustomer_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("degree");
        QTest::addColumn<QString>("su");
        QTest::addColumn<QString>("danga");
        QTest::addColumn<QString>("gum");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("newDanga");
        QTest::addColumn<QString>("newGum");
        // The amount is recalculated from the quantity: 2 x 700 = 1400, down from 2000.
        QTest::newRow("0,0") << "0,0" << 0 << "2" << "1000" << "2000" << "700" << "700" << "1400";
        QTest::newRow("1,2 grade 2") << "1,2" << 2 << "1" << "1000" << "1000" << "700" << "700" << "700";
        QTest::newRow("1,2 grade 1") << "1,2" << 1 << "1" << "1000" << "1000" << "700" << "1000" << "1000";
        // ReplaceDangaToCust refuses rule 1,3 even for grade 4, although gbSaleRuleMet accepts it
        // from grade 3. The two rule checks are not interchangeable.
        QTest::newRow("1,3 never here") << "1,3" << 4 << "1" << "1000" << "1000" << "700" << "1000" << "1000";
        QTest::newRow("customer price above") << "0,0" << 0 << "1" << "1000" << "1000" << "1200" << "1000" << "1000";
        QTest::newRow("amount 0: price to be typed") << "0,0" << 0 << "1" << "" << "" << "700" << "" << "";
        // Amounts are compared with their sign. At 700 the return would go from -1000 to -700,
        // which is a rise, so the line stays; at 1200 in the next row it falls to -1200 and is
        // replaced.
        QTest::newRow("return, customer price below: skipped") << "0,0" << 0 << "-1" << "1000" << "-1000" << "700" << "1000" << "-1000";
        QTest::newRow("return, customer price above: replaced") << "0,0" << 0 << "-1" << "1000" << "-1000" << "1200" << "1200" << "-1200";
    }
    void replaceToCustomer()
    {
        QFETCH(QString, rule);
        QFETCH(int, degree);
        QFETCH(QString, su);
        QFETCH(QString, danga);
        QFETCH(QString, gum);
        QFETCH(QString, cst);
        QFETCH(QString, newDanga);
        QFETCH(QString, newGum);
        SaleSheet s;
        s.setText(1, salecol::GdsKey, QStringLiteral("5"));
        s.setText(1, salecol::Su, su);
        s.setText(1, salecol::Danga, danga);
        s.setText(1, salecol::Gum, gum);
        // These two cells carry what chooseUnitPrice left for a later customer; the degree passed
        // below is the grade of the customer now chosen.
        s.setText(1, salecol::CstDanga, cst);
        s.setText(1, salecol::CstRule, rule);
        ReplaceDangaToCust(s, degree);
        QCOMPARE(s.text(1, salecol::Danga), newDanga);
        QCOMPARE(s.text(1, salecol::Gum), newGum);
    }
};

// No application object is created, so the tested code must not depend on one. The .moc include
// has to follow because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestUnitPrice)
#include "tst_unit_price.moc"
