/*
 * Checks the arithmetic of a sale without a window or a database. The table-driven tests describe
 * sale lines as short strings, fill() turns them into rows of a SaleSheet local to the test, and
 * one calculation function then runs on it. Results are read from the returned value and from the
 * cells the function wrote back, since some of them change the sheet they are given. Unit
 * rounding, the number-cell filter and the point rate take plain values and are called without a
 * sheet.
 */
#include <QtTest>

#include "sales/sale_totals.h"

namespace {
// "qty:price:amount[:flags]" with flags t (tax-free), b (bundle 7), s (set line), d<n> (deposit), m<n> (slot).
void fill(SaleSheet &s, const QStringList &lines)
{
    // Sheet rows count from 1, so the first string lands in row 1.
    int r = 1;
    for (const QString &l : lines) {
        // split() keeps empty parts, so "2::" still gives three fields, with a blank price and
        // amount. A string with fewer than two colons would leave p[2] out of range.
        const QStringList p = l.split(u':');
        // Keys run 101, 102 and so on, so no two rows hold the same goods.
        s.setText(r, salecol::GdsKey, QString::number(100 + r));
        s.setText(r, salecol::Su, p[0]);
        s.setText(r, salecol::Danga, p[1]);
        s.setText(r, salecol::Gum, p[2]);
        // Defaults of a plain taxed line, written before the flags so that a flag can overwrite
        // its own cell. The deposit cell has no default and stays blank without a d flag.
        s.setText(r, salecol::Tax, QStringLiteral("0"));
        s.setText(r, salecol::BssNo, QStringLiteral("0"));
        s.setText(r, salecol::Sel1, QStringLiteral("0"));
        s.setText(r, salecol::Multi, QStringLiteral("0"));
        for (const QString &f : p.mid(3)) {
            if (f == u't') s.setText(r, salecol::Tax, QStringLiteral("1"));
            if (f == u'b') s.setText(r, salecol::BssNo, QStringLiteral("7"));
            if (f == u's') s.setText(r, salecol::Sel1, QStringLiteral("9"));
            if (f.startsWith(u'd')) s.setText(r, salecol::GongBng, f.mid(1));
            if (f.startsWith(u'm')) s.setText(r, salecol::Multi, f.mid(1));
        }
        ++r;
    }
}
} // namespace

class TestSaleTotals : public QObject {
    Q_OBJECT
private slots:
    // With j 5 a units digit up to 5 is cut and one from 6 goes up to the next ten; with j 10 the
    // units are cut whatever they are. The sign plays no part in the choice: -1236 moves away from
    // zero to -1240, -1234 towards it to -1230.
    void roundUnits_data()
    {
        QTest::addColumn<int>("j");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("5: 6 rounds up") << 5 << "1236" << "1240";
        QTest::newRow("5: 4 cut") << 5 << "1234" << "1230";
        QTest::newRow("5: 5 cut") << 5 << "1235" << "1230";
        QTest::newRow("5: negative up") << 5 << "-1236" << "-1240";
        QTest::newRow("5: negative cut") << 5 << "-1234" << "-1230";
        QTest::newRow("10: 9 cut") << 10 << "1239" << "1230";
        QTest::newRow("10: units 0") << 10 << "1230" << "1230";
        QTest::newRow("10: small") << 10 << "7" << "0";
        QTest::newRow("5: 8 to ten") << 5 << "8" << "10";
        // Fractions round on the units digit of the whole part and are dropped.
        QTest::newRow("5: fraction, units 4") << 5 << "1234.5" << "1230";
        QTest::newRow("5: fraction, units 6") << 5 << "1236.5" << "1240";
        QTest::newRow("5: fraction, units 0") << 5 << "1230.5" << "1230";
        QTest::newRow("5: negative fraction") << 5 << "-1236.25" << "-1240";
        QTest::newRow("10: fraction cut") << 10 << "1239.9" << "1230";
    }
    void roundUnits()
    {
        QFETCH(int, j);
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The leading :: is needed because this slot has the same name and hides the function
        // under test. Comparing text also catches a fraction left in the result.
        QCOMPARE(::roundUnits(Currency::fromText(in), j).toString(), out);
    }

    // Totals of a sale: total, label quantity, all quantity, discount label, supply, tax-free, VAT.
    void totals_data()
    {
        QTest::addColumn<int>("j");
        QTest::addColumn<QStringList>("lines");
        // VAT is one eleventh of the taxed part, cut toward zero, and supply takes the remainder,
        // so S + F + V equals T in each row. For 1,000 that is 90.9 cut to 90 and a supply of 910;
        // a return of -1,000 mirrors it with -90 and -910.
        QTest::addColumn<QList<int>>("expected"); // T, suSum, Q, dcSum, S, F, V
        QTest::newRow("two plain lines") << 10 << QStringList{"1:1000:1000", "2:5000:10000"} << QList<int>{11000, 3, 3, 0, 10000, 0, 1000};
        QTest::newRow("line rounded, units cut") << 10 << QStringList{"3:333:999"} << QList<int>{990, 3, 3, 0, 900, 0, 90};
        // The bundle amounts add up to exactly 10,000 because they are not rounded one by one; cut
        // to tens they would give 9,990. The plain line of 1,005 is cut to 1,000. The discount is
        // the bundle's 12,000 at full price less the 10,000 charged.
        QTest::newRow("bundle lines keep odd won, total rounded")
            << 10 << QStringList{"1:4000:3334:b", "1:4000:3333:b", "1:4000:3333:b", "1:1005:1005"}
            << QList<int>{11000, 4, 4, 2000, 10000, 0, 1000};
        // A deposit counts per unit and joins the tax-free part: 3,000 + 2 x 100 = 3,200. That
        // leaves 1,800 taxed, so VAT is 163 (163.6 cut) and supply 1,637.
        QTest::newRow("tax-free and deposits") << 10 << QStringList{"1:3000:3000:t", "2:1000:2000:d100"}
                                               << QList<int>{5000, 3, 3, 0, 1637, 3200, 163};
        // A set line stays out of the label quantity (2) but counts in the full quantity (2 - 1 =
        // 1), and its 2,000 is shown as discount.
        QTest::newRow("set line") << 10 << QStringList{"2:1500:3000", "-1:2000:-2000:s"} << QList<int>{1000, 2, 1, 2000, 910, 0, 90};
        QTest::newRow("return") << 10 << QStringList{"-1:1000:-1000"} << QList<int>{-1000, -1, -1, 0, -910, 0, -90};
        QTest::newRow("price with a fraction") << 5 << QStringList{"1:1234.5:1234.5"} << QList<int>{1230, 1, 1, 0, 1119, 0, 111};
    }
    void totals()
    {
        QFETCH(int, j);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, expected);
        SaleSheet s;
        fill(s, lines);
        const SaleTotals t = computeSaleTotals(s, j, 0);
        // Each figure is cut to whole won before the comparison, in the order of the expected
        // list, so a failing index names the figure.
        const QList<int> got{int(t.total.wholeTrunc()), int(t.suSum().wholeTrunc()), int(t.qty.wholeTrunc()),
                             int(t.dcSum().wholeTrunc()), int(t.supply.wholeTrunc()), int(t.taxFree.wholeTrunc()),
                             int(t.vat.wholeTrunc())};
        QCOMPARE(got, expected);
    }

    // Mode 0 leaves the cells unrounded, mode 1 writes the rounded amounts back; bundle lines never change.
    void modeWritesBack()
    {
        SaleSheet s;
        fill(s, {"1:1236:1236", "1:3334:3334:b"});
        // Mode 0 has to run first: once mode 1 has written 1240 into the sheet, the untouched text
        // could no longer be shown.
        computeSaleTotals(s, 5, 0);
        QCOMPARE(s.text(1, salecol::Gum), QStringLiteral("1236"));
        const SaleTotals t = computeSaleTotals(s, 5, 1);
        QCOMPARE(s.text(1, salecol::Gum), QStringLiteral("1240"));
        QCOMPARE(s.text(2, salecol::Gum), QStringLiteral("3334"));
        // The rounded line and the untouched bundle line give 1,240 + 3,334 = 4,574, and the sum
        // is then rounded itself to 4,570.
        QCOMPARE(t.total, Currency(4570));
    }

    void discountPercent_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("dc");
        // The percentage compares quantity times price with the amount: (3,000 - 2,700) / 3,000 is
        // 10. For the return, -3,000 against -2,000 gives 33.3, shown as 33. A zero amount or
        // price gives a blank cell instead of 100 or a division by zero.
        QTest::newRow("2 x 1500 for 2700") << "2:1500:2700" << "10";
        QTest::newRow("no discount") << "2:1500:3000" << "";
        QTest::newRow("amount 0") << "2:1500:0" << "";
        QTest::newRow("price 0") << "2:0:2700" << "";
        QTest::newRow("return") << "-3:1000:-2000" << "33";
    }
    void discountPercent()
    {
        QFETCH(QString, line);
        QFETCH(QString, dc);
        SaleSheet s;
        fill(s, {line});
        // An old value is planted so that the blank results prove the cell is cleared, not merely
        // left alone.
        s.setText(1, salecol::Dc, QStringLiteral("99"));
        computeSaleTotals(s, 10, 0);
        QCOMPARE(s.text(1, salecol::Dc), dc);
    }

    void merchantShares()
    {
        SaleSheet s;
        // Lines of one slot are added up: 2,000 + 4,000 in slot 3. The 8,000 of slot 7 shows up in
        // none of the slots 0 to 4, yet still counts in the sale's total of 15,000.
        fill(s, {"1:1000:1000:m0", "1:2000:2000:m3", "1:4000:4000:m3", "1:8000:8000:m7"});
        const SaleTotals t = computeSaleTotals(s, 10, 0);
        QCOMPARE(t.multi[0].sale, Currency(1000));
        QCOMPARE(t.multi[3].sale, Currency(6000));
        QCOMPARE(t.multi[1].sale + t.multi[2].sale + t.multi[4].sale, Currency(0));
        QCOMPARE(t.total, Currency(15000));
    }

    void lineRecompute_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("newSu");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("habMove");
        QTest::addColumn<QString>("after"); // qty:price:amount
        QTest::addColumn<int>("cursorRow");
        QTest::addColumn<int>("cursorCol");
        // Mode 0 takes the new quantity from the argument, so 3 x 1,500 gives 4,500. Mode 1 uses
        // the quantity already in the cell, and mode 2 keeps the amount and derives the price,
        // 1,000 / 3 cut to 333.
        QTest::newRow("quantity typed for the line") << "1:1500:1500" << 3 << 0 << false << "3:1500:4500" << 3 << 1;
        QTest::newRow("quantity confirmed") << "4:1500:1500" << 0 << 1 << false << "4:1500:6000" << 3 << 1;
        QTest::newRow("quantity confirmed, to the amount") << "4:1500:1500" << 0 << 1 << true << "4:1500:6000" << 2 << 5;
        QTest::newRow("amount confirmed: price follows") << "3:1500:1000" << 0 << 2 << false << "3:333:1000" << 3 << 1;
        QTest::newRow("no price: nothing, cursor stays") << "2::" << 0 << 1 << false << "2::" << 9 << 9;
        QTest::newRow("set line: only the cursor") << "-1:2000:-2000:s" << 5 << 0 << false << "-1:2000:-2000" << 3 << 1;
        QTest::newRow("other mode") << "1:1500:1500" << 3 << 4 << false << "1:1500:1500" << 9 << 9;
    }
    void lineRecompute()
    {
        QFETCH(QString, line);
        QFETCH(int, newSu);
        QFETCH(int, mode);
        QFETCH(bool, habMove);
        QFETCH(QString, after);
        QFETCH(int, cursorRow);
        QFETCH(int, cursorCol);
        SaleSheet s;
        // The zero line in row 1 puts the tested line in row 2, so a cursor sent to row 3, column
        // 1 has visibly moved to the line below.
        fill(s, {QStringLiteral("0:0:0"), line});
        // Cell 9,9 is a place no recompute leads to; finding the cursor still there means it was
        // not moved.
        s.setActiveCell(9, 9);
        CalcLineGum(s, 2, Currency(newSu), mode, habMove);
        QCOMPARE(s.text(2, salecol::Su) + u':' + s.text(2, salecol::Danga) + u':' + s.text(2, salecol::Gum), after);
        QCOMPARE(s.activeRow(), cursorRow);
        QCOMPARE(s.activeCol(), cursorCol);
    }

    void cellEditor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("typedBefore");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("typedAfter");
        // The text is the cell's content after the key. With the flag at 0 the 7 was typed behind
        // an old "12" and replaces it; with the flag at 1 it belongs to the number being typed.
        QTest::newRow("first key replaces") << "127" << 0 << "7" << 1;
        QTest::newRow("next key appends") << "75" << 1 << "75" << 1;
        // A refused letter leaves the flag at 0, so the next digit still replaces the old value.
        QTest::newRow("first key a letter") << "12a" << 0 << "12" << 0;
        QTest::newRow("later letter removed") << "7a" << 1 << "7" << 1;
        QTest::newRow("minus first") << "12-" << 0 << "-" << 1;
    }
    void cellEditor()
    {
        QFETCH(QString, text);
        QFETCH(int, typedBefore);
        QFETCH(QString, out);
        QFETCH(int, typedAfter);
        // The filter updates the flag in place, so it needs a variable of its own type rather than
        // the fetched int.
        qint16 typed = typedBefore;
        QCOMPARE(filterNumberCell(text, typed), out);
        QCOMPARE(int(typed), typedAfter);
    }

    void pointRate_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("points");
        // A negative rule is a percentage: 5 % of 12,345 is 617.25, giving 617, while 5 % of 10 is
        // 0.5 and goes up to 1.
        QTest::newRow("-5 on 12345") << -5 << qint64(12345) << 617;
        QTest::newRow("half rounds up") << -5 << qint64(10) << 1;
        QTest::newRow("0") << -5 << qint64(0) << 0;
        QTest::newRow("100 % of the 32-bit top") << -100 << qint64(2147483647) << 2147483647;
        // Points beyond a 32-bit number are a failed computation: 0, never a wrapped negative count.
        QTest::newRow("100 % of 2.2 billion") << -100 << qint64(2200000000LL) << 0;
        QTest::newRow("100 % of a 13-digit line") << -100 << qint64(9999999999999LL) << 0;
        QTest::newRow("100 % of a 13-digit return") << -100 << qint64(-9999999999999LL) << 0;
    }
    void pointRate()
    {
        QFETCH(int, rule);
        QFETCH(qint64, amount);
        QFETCH(int, points);
        QCOMPARE(flPointRate(qint16(rule), Currency(amount)), points);
    }

    // What a confirmed line may not break: each cell inside its column's limit, the total and the gross
    // value inside the amount's.
    void saleLimits_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("inside");
        QTest::newRow("plain sale") << QStringList{"1:1000:1000", "-2:500:-1000"} << true;
        QTest::newRow("quantity 9,999") << QStringList{"9999:1000:9999000"} << true;
        QTest::newRow("quantity 10,000") << QStringList{"10000:1000:10000000"} << false;
        QTest::newRow("quantity -10,000") << QStringList{"-10000:1:-10000"} << false;
        QTest::newRow("price of eight digits") << QStringList{"1:99999999:99999999"} << true;
        // Thirteen digits are within the amount's limit, so it is the price column's eight digits
        // that refuse this line.
        QTest::newRow("barcode as a price") << QStringList{"1:8801117750408:8801117750408"} << false;
        QTest::newRow("amount of thirteen digits") << QStringList{"1:1000:9999999999999"} << true;
        QTest::newRow("amount of fourteen digits") << QStringList{"1:1000:10000000000000"} << false;
        QTest::newRow("two lines summing beyond") << QStringList{"1:1000:9999999999999", "1:1000:1"} << false;
        // The limit applies to the finished sum, not to the running one: after two lines it is one
        // over, and the -5 brings it back to 9,999,999,999,995.
        QTest::newRow("a return brings it back") << QStringList{"1:1000:9999999999999", "1:1000:1", "-1:1000:-5"} << true;
        // One line is worth 999,899,990,001 at full price. Ten such lines stay within thirteen
        // digits and the eleventh goes beyond, while the amounts add up to a mere 11,000, so the
        // gross check alone can refuse this sale.
        QTest::newRow("gross beyond the amount's limit")
            << QStringList{"9999:99999999:1000", "9999:99999999:1000", "9999:99999999:1000", "9999:99999999:1000",
                           "9999:99999999:1000", "9999:99999999:1000", "9999:99999999:1000", "9999:99999999:1000",
                           "9999:99999999:1000", "9999:99999999:1000", "9999:99999999:1000"}
            << false;
        QTest::newRow("a cell beyond the money range") << QStringList{"1:1000:99999999999999999999"} << false;
    }
    void saleLimits()
    {
        QFETCH(QStringList, lines);
        SaleSheet s;
        fill(s, lines);
        QTEST(gbSaleWithinLimits(s), "inside");
    }

    // The settle check: the shown total must be the lines' total; bundle and set lines with odd won pass.
    void settleCheck_data()
    {
        QTest::addColumn<int>("j");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain sale") << 10 << QStringList{"1:1000:1000", "2:500:1000"} << 2000 << true;
        QTest::newRow("label one won off") << 10 << QStringList{"1:1000:1000", "2:500:1000"} << 2001 << false;
        // The bundle sums to 9,995 and only that sum is cut, to 9,990.
        QTest::newRow("bundle of 9,995") << 10 << QStringList{"1:4000:3332:b", "1:4000:3332:b", "1:4000:3331:b"} << 9990 << true;
        // The set line is rounded by itself before the sum: -1,995 becomes -1,990, and 6,000 -
        // 1,990 = 4,010. Cutting the raw sum of 4,005 would give 4,000 and refuse a correct label.
        QTest::newRow("set line left unrounded by a mode-0 recompute") << 10 << QStringList{"2:3000:6000", "-1:1995:-1995:s"} << 4010
                                                                       << true;
        QTest::newRow("bundle, label wrong") << 10 << QStringList{"1:4000:3332:b", "1:4000:3332:b", "1:4000:3331:b"} << 9995 << false;
    }
    void settleCheck()
    {
        QFETCH(int, j);
        QFETCH(QStringList, lines);
        QFETCH(int, shown);
        QFETCH(bool, ok);
        SaleSheet s;
        fill(s, lines);
        // Both ways to the verdict must agree. Mode 0 keeps the amounts as filled, so the second
        // check reads the same lines.
        QCOMPARE(computeSaleTotals(s, j, 0).total == Currency(shown), ok);
        QCOMPARE(gbTotalMatchesLines(s, shown, j), ok);
    }
};

// No application object is created, which suffices because nothing here uses widgets or an event
// loop.
QTEST_APPLESS_MAIN(TestSaleTotals)
#include "tst_sale_totals.moc"
