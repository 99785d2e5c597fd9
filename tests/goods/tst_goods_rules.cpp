// Rules of the goods windows without a window or database.
#include <QtTest>

#include "goods/goods_rules.h"

// Most tests are tables: a _data function fills the rows and the function of the same name runs
// once per row. Enum results are compared as int, so the kind columns hold plain numbers.
class TstGoodsRules : public QObject {
    Q_OBJECT
private slots:
    // Kinds as the rows show them: 0 the window's own list, 1 a name, 2 a barcode, 3 a partner, 4
    // a customer. The text is what is left to search for once signs, quotes and stray digits are
    // removed.
    void helpKind_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits below five: own list") << "123" << 0 << "";
        // Four digits and a space are five characters, yet this stays with the own list: the
        // trailing space does not count towards the five that make a barcode.
        QTest::newRow("four digits and a space") << "1234 " << 0 << "";
        QTest::newRow("five digits: barcode") << "12345" << 2 << "12345";
        // A space between digits does not stop the input from being a barcode, and it stays in the
        // text.
        QTest::newRow("digits with a space inside") << "1234 5" << 2 << "1234 5";
        QTest::newRow("name") << QStringLiteral("라면") << 1 << QStringLiteral("라면");
        // Once a letter is present the input is a name, and digits at its edges are removed, along
        // with the space in the row below.
        QTest::newRow("leading digit falls away") << QStringLiteral("3라면") << 1 << QStringLiteral("라면");
        QTest::newRow("trailing space and digit") << QStringLiteral("라면 2") << 1 << QStringLiteral("라면");
        QTest::newRow("enclosing apostrophes") << QStringLiteral("'라면'") << 1 << QStringLiteral("라면");
        QTest::newRow("partner behind") << QStringLiteral("상회+") << 3 << QStringLiteral("상회");
        QTest::newRow("partner in front") << QStringLiteral("+상회") << 3 << QStringLiteral("상회");
        QTest::newRow("customer behind") << QStringLiteral("홍길동-") << 4 << QStringLiteral("홍길동");
        // The minus in front decides and is the only sign removed; the plus behind stays in the
        // text.
        QTest::newRow("minus in front, plus behind: customer") << QStringLiteral("-홍+") << 4 << QStringLiteral("홍+");
        // A sign with nothing beside it has no partner to look for, so it is searched as a name.
        QTest::newRow("plus alone") << "+" << 1 << "+";
        // The digits fall away first, which leaves a lone plus, and that again counts as a name.
        QTest::newRow("plus and digits") << "+12" << 1 << "+";
    }
    void helpKind()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const HelpKind k = helpKindOf(typed);
        QCOMPARE(int(k.kind), kind);
        QCOMPARE(k.text, text);
    }

    // A tax value of 0 means taxed and 1 tax-free, so the column reads the other way round from
    // what one might expect.
    void vatPrice_data()
    {
        QTest::addColumn<qint64>("meip");
        QTest::addColumn<qint64>("tax");
        QTest::addColumn<qint64>("danga");
        // 1,001 * 1.1 = 1,101.1, and with 0.5 added 1,101.6 rounds to 1,102, where plain rounding
        // would give 1,101.
        QTest::newRow("1001 taxed") << qint64(1001) << qint64(0) << qint64(1102);
        QTest::newRow("1000 taxed") << qint64(1000) << qint64(0) << qint64(1100);
        // 11 + 0.5 = 11.5 goes to the even 12, while 20 in the next row gives 22.5 and the even
        // 22. The two rows together tell half-to-even from half-up.
        QTest::newRow("10: half to even") << qint64(10) << qint64(0) << qint64(12);
        QTest::newRow("20") << qint64(20) << qint64(0) << qint64(22);
        QTest::newRow("0") << qint64(0) << qint64(0) << qint64(0);
        // A tax-free price comes back unchanged, with no rounding step.
        QTest::newRow("tax-free") << qint64(1001) << qint64(1) << qint64(1001);
    }
    void vatPrice()
    {
        QFETCH(qint64, meip);
        QFETCH(qint64, tax);
        QFETCH(qint64, danga);
        QCOMPARE(gcDangaWithVat(Currency(meip), Currency(tax)), Currency(danga));
    }

    // Both rates start from price minus cost. One divides by the price and the other by the cost:
    // 200 / 1,000 = 20 and 200 / 800 = 25.
    void marginRates_data()
    {
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("cost");
        QTest::addColumn<QString>("onPrice");
        QTest::addColumn<QString>("onCost");
        QTest::newRow("800 / 1000") << qint64(1000) << qint64(800) << "20" << "25";
        // The rate whose divisor is 0 comes back as 0 instead of failing. The other is still
        // worked out: (0 - 800) / 800 = -100.
        QTest::newRow("price 0") << qint64(0) << qint64(800) << "0" << "-100";
        QTest::newRow("cost 0") << qint64(1000) << qint64(0) << "100" << "0";
        QTest::newRow("both 0") << qint64(0) << qint64(0) << "0" << "0";
        // 1 / 3 as a percentage is kept to four decimals, 33.3333.
        QTest::newRow("four decimals") << qint64(3) << qint64(2) << "33.3333" << "50";
    }
    void marginRates()
    {
        QFETCH(qint64, price);
        QFETCH(qint64, cost);
        QFETCH(QString, onPrice);
        QFETCH(QString, onCost);
        // The last argument picks the divisor: true for the price, false for the cost.
        QCOMPARE(gcMarginRate(Currency(price), Currency(cost), true).toString(), onPrice);
        QCOMPARE(gcMarginRate(Currency(price), Currency(cost), false).toString(), onCost);
    }

    void keysAndSerials()
    {
        QCOMPARE(gcNewGdsKey(QDate(2024, 3, 15), 1530), Currency(qint64(2403151530)));
        // The key is the digits yyMMddHHmm read as one number. The time 905 has to be padded to
        // 0905, or the key would lose a digit. Keys of this size exceed a 32-bit int, hence the
        // qint64.
        QCOMPARE(gcNewGdsKey(QDate(2024, 3, 15), 905), Currency(qint64(2403150905)));
        // The serial is added to a fixed base: 990990000 + 57.
        QCOMPARE(gcNewGdsNo(57), Currency(qint64(990990057)));
        // The next serial is the lowest unused one from the start value on. It fills gaps, so 1,
        // 2, 3, 5 gives 4, and a used 2 with start 1 gives 1. It is not simply the highest plus
        // one.
        const struct { QList<int> used; int start, next; } cases[] = {
            {{}, 1, 1},
            {[] { QList<int> l; for (int i = 1; i <= 56; ++i) l << i; return l; }(), 1, 57},
            {{1, 2, 3, 5}, 1, 4},
            {{2}, 1, 1},
            {{3, 4}, 3, 5},
        };
        for (const auto &c : cases) QCOMPARE(nextFreeSerial(c.used, c.start), c.next);
    }

    void salePeriod()
    {
        SaleWindowFacts f;
        f.saleSel = 1;
        f.stDate = QStringLiteral("20240301");
        f.edDate = QStringLiteral("20240331");
        // No hours are set yet, so the dates alone decide and the time passed in plays no part.
        QVERIFY(gbOnSaleNow(f, 20240315, 93005));
        QVERIFY(!gbOnSaleNow(f, 20240401, 93005));
        // Hours are four-digit HHmm text, and the time argument is now given in the same form: 930
        // lies within 0900 to 1800, while 1801 is one minute past the end.
        f.stTime[0] = QStringLiteral("0900");
        f.edTime[0] = QStringLiteral("1800");
        QVERIFY(gbOnSaleNow(f, 20240315, 930));
        QVERIFY(!gbOnSaleNow(f, 20240315, 1801));
        f.edDate.clear();
        QVERIFY(!gbOnSaleNow(f, 20240315, 930)); // an empty end date never runs
        // The end date is put back so that the switched-off saleSel is the only thing left that
        // can refuse the sale.
        f.edDate = QStringLiteral("20240331");
        f.saleSel = 0;
        QVERIFY(!gbOnSaleNow(f, 20240315, 930));
        QCOMPARE(gsSalePeriodText(QStringLiteral("20240301"), QStringLiteral("20240331")), QStringLiteral("2024.03.01~2024.03.31"));
        // An empty date keeps the dots and the full width of ten characters, so columns stay
        // aligned.
        QCOMPARE(gsAtPattern(QString()), QStringLiteral("    .  .  "));
        // Digits are placed from the right, so a date without its century leaves the first two
        // places blank.
        QCOMPARE(gsAtPattern(QStringLiteral("240301")), QStringLiteral("  24.03.01"));
    }

    // Codes are cleaned to digits and then treated by length. Short ones get a leading zero unless
    // they have one, and 11 or 12 digits are filled to 13.
    void priceCheckCodes_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("13 digits") << "8801043014809\r" << int(PriceCheckQuery::Exact) << "8801043014809";
        // The zero is added only where none leads: 123456 becomes 0123456, while 012345 in the
        // next row stays as it is.
        QTest::newRow("6 digits") << "123456" << int(PriceCheckQuery::Prefix8) << "0123456";
        QTest::newRow("6 digits from 0") << "012345" << int(PriceCheckQuery::Prefix8) << "012345";
        QTest::newRow("7 digits from 0") << "0123456" << int(PriceCheckQuery::Prefix8) << "0123456";
        QTest::newRow("7 digits not from 0") << "1234567" << int(PriceCheckQuery::Prefix8) << "01234567";
        QTest::newRow("11 digits") << "12345678901" << int(PriceCheckQuery::Exact13) << "0012345678901";
        // Unlike the short codes, a code of 12 digits gets its zero even when it already starts
        // with one, because the aim here is a length of 13.
        QTest::newRow("12 digits from 0") << "012345678901" << int(PriceCheckQuery::Exact13) << "0012345678901";
        QTest::newRow("12 digits not from 0") << "123456789012" << int(PriceCheckQuery::Exact13) << "0123456789012";
        // Anything beyond 13 digits is cut from the end.
        QTest::newRow("15 digits cut to 13") << "880104301480912" << int(PriceCheckQuery::Exact) << "8801043014809";
        // Length is judged after the cleaning: 16 characters come in, 13 digits remain, so the
        // code counts as complete.
        QTest::newRow("letters and hyphens dropped") << "88-0104 3014809x" << int(PriceCheckQuery::Exact) << "8801043014809";
        // An empty code is reported as Exact and has no kind of its own, so a caller has to look
        // at the code itself to notice it.
        QTest::newRow("nothing") << "\r" << int(PriceCheckQuery::Exact) << "";
    }
    void priceCheckCodes()
    {
        QFETCH(QString, received);
        QFETCH(int, kind);
        QFETCH(QString, code);
        const PriceCheckQuery q = priceCheckQueryOf(received);
        QCOMPARE(int(q.kind), kind);
        QCOMPARE(q.code, code);
    }

    void webReply_data()
    {
        // Items are separated by apostrophes and the marker "~>" counts as the first, which makes
        // 14 here and 10 in the shorter row. Index 1 is the code and index 2 the name.
        const QString row14 = QStringLiteral("~>'S0000001'라면'5입'800'0'1000'0'5'20240301'가게'그룹'1'2");
        const QString row10 = QStringLiteral("~>'S0000001'라면'5입'800'0'1000'0'5'20240301");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("malformed");
        QTest::newRow("14 items") << row14 + u'\n' + row14 + u'\n' << 14 << 2 << false;
        QTest::newRow("10 items") << row10 + QStringLiteral("\r\n") << 10 << 1 << false;
        // A marked line with too few items is not padded. It is left out and the reply is flagged
        // as malformed.
        QTest::newRow("13 items on the 14-item page") << row14.section(u'\'', 0, 12) + u'\n' << 14 << 0 << true;
        // The flag does not empty the result: the good row read before the bad one is still
        // returned, so callers have to check both.
        QTest::newRow("rows before a bad one stay") << row14 + u'\n' + row10 + u'\n' << 14 << 1 << true;
        QTest::newRow("leading space") << QStringLiteral("  ") + row10 + u'\n' << 10 << 1 << false;
        // A line that does not begin with the marker is skipped as other page text and does not
        // count as malformed.
        QTest::newRow("marker later in the line") << QStringLiteral("x~>") + row10.mid(2) + u'\n' << 10 << 0 << false;
        QTest::newRow("<P> ends a line") << row10 + QStringLiteral("<P>") + row10 << 10 << 2 << false;
        // A reply without any line break gives no rows, although the text after the last break
        // does count, as the second row behind <P> shows.
        QTest::newRow("no line break") << row10 << 10 << 0 << false;
        QTest::newRow("empty") << QString() << 10 << 0 << false;
    }
    void webReply()
    {
        QFETCH(QString, reply);
        QFETCH(int, items);
        QFETCH(int, rows);
        QFETCH(bool, malformed);
        const XgsReply r = parseXgsReply(reply, items);
        QCOMPARE(int(r.rows.size()), rows);
        QCOMPARE(r.malformed, malformed);
        // Guarded because first() must not be called on an empty list. Index 2 is the name, as the
        // marker takes index 0.
        if (rows > 0) QCOMPARE(r.rows.first().value(2), QStringLiteral("라면"));
    }

    void typedRow()
    {
        const QStringList names{QStringLiteral("가"), QStringLiteral("라면"), QStringLiteral("라면수프"), QStringLiteral("사과")};
        QCOMPARE(goTypedRowOf(1, names, QStringLiteral("라면수"), Currency()), 3); // "라면" is only a beginning: passed over
        // Rows are numbered from 1 and the first name that begins with the typed text wins; 0
        // means no row.
        QCOMPARE(goTypedRowOf(1, names, QStringLiteral("라"), Currency()), 2);
        QCOMPARE(goTypedRowOf(1, names, QStringLiteral("하"), Currency()), 0);
        const QStringList numbers{QStringLiteral("0010010001"), QStringLiteral("0010020001"), QStringLiteral("0020010001")};
        // Column 0 compares by number: the first row at or above 10020000 is wanted, and
        // "0010020001" reads as 10020001, so row 2 is found without an exact match.
        QCOMPARE(goTypedRowOf(0, numbers, QString(), Currency(qint64(10020000))), 2);
        // A column that is neither number nor name finds nothing, even though the typed text
        // equals the first entry.
        QCOMPARE(goTypedRowOf(3, names, QStringLiteral("가"), Currency()), 0);
    }
};

QTEST_GUILESS_MAIN(TstGoodsRules)
#include "tst_goods_rules.moc"
