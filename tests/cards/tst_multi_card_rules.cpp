// The multi-merchant rules: months per slot, the small-share question, the stored slot and the KICC and
// NICE texts that approve a slot or take it back, byte by byte.
#include <QtTest>

#include "cards/multi_card_rules.h"

namespace {

// Checks the multi-merchant card rules as plain functions, without a screen or a library. One part
// covers how the typed months are shared out over five card shares, with index 0 for the shop and
// 1 to 4 for the merchants, and which shares the question names. Another fills a stored slot from
// an approval and its context. The last builds fixed-length texts from such a slot and compares
// them by position through at(), which counts from 1 and includes both ends, so 62 to 70 is nine
// bytes.
MultiShares shares(qint64 a, qint64 b, qint64 c, qint64 d, qint64 e)
{
    return {Currency(a), Currency(b), Currency(c), Currency(d), Currency(e)};
}

// The field at 1-based positions from..to.
QByteArray at(const QByteArray &t, int from, int to) { return t.mid(from - 1, to - from + 1); }

// The card text has 24 characters, the approval number nine and the date eight. The last two are
// longer than their NICE fields, so the checks show which end is cut.
PanCardSlot storedSlot()
{
    PanCardSlot s;
    s.PcdDanNo = QStringLiteral("TID002");
    s.PcdCardNo = QStringLiteral("9410123412341234=2712101");
    s.PcdHalbu = QStringLiteral("03");
    s.PcdCardGum = Currency(30000);
    s.PcdCmitNo = QStringLiteral("123456789");
    s.PcdCmitDate = QStringLiteral("20261214");
    return s;
}

} // namespace

class TstMultiCardRules : public QObject {
    Q_OBJECT
private slots:
    void months_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<MultiShares>("cardShares");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("header"); // the months the sale's header keeps
        // A share above 0 and below 50,000 counts as small and gets 0 months. The empty slot 1 is
        // not small, so it keeps the typed 3; 70,000 in slot 2 keeps the header at 3.
        QTest::newRow("3: small shop share paid at once, empty slot keeps 3")
            << 3 << shares(30000, 0, 70000, 0, 0) << QList<int>{0, 3, 3, 3, 3} << 3;
        // Above 60 the months split: slot 0 keeps 60 of the 63 when its share is small, and the
        // other slots work with 63 - 60 = 3, which 10,000 in slot 1 turns to 0.
        QTest::newRow("63: slot 0 small gets 60, later small 0, others 3")
            << 63 << shares(30000, 10000, 70000, 0, 0) << QList<int>{60, 0, 3, 3, 3} << 63;
        QTest::newRow("63: slot 0 large keeps 63") << 63 << shares(100000, 100000, 0, 0, 0) << QList<int>{63, 3, 3, 3, 3} << 63;
        QTest::newRow("exactly 50,000 is not small") << 3 << shares(50000, 49999, 0, 0, 0) << QList<int>{3, 0, 3, 3, 3} << 3;
        QTest::newRow("none typed") << 0 << shares(10000, 90000, 0, 0, 0) << QList<int>{0, 0, 0, 0, 0} << 0;
        // Every share sent is small: the sale is a lump sum, whatever was typed.
        QTest::newRow("3: every share small") << 3 << shares(30000, 10000, 0, 0, 0) << QList<int>{0, 0, 3, 3, 3} << 0;
    }
    void months()
    {
        QFETCH(int, typed);
        QFETCH(MultiShares, cardShares);
        QFETCH(QList<int>, expected);
        QFETCH(int, header);
        const auto m = MultiSlotMonths(typed, cardShares);
        for (int i = 0; i < 5; ++i) QCOMPARE(int(m[i]), expected[i]);
        QCOMPARE(int(MultiHeaderMonths(qint16(typed), m, cardShares)), header);
        QCOMPARE(MultiMonthsText(m[2]), QString::number(expected[2]).rightJustified(2, u'0'));
    }

    void question_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<MultiShares>("cardShares");
        QTest::addColumn<QString>("expected");
        const QString tail = QStringLiteral(" 는 할부기간을 적용할수 없습니다. 계속진행하시겠습니까?? 일시불로 처리됩니다.");
        // Slot 1 holds 90,000 and is skipped, so the second name is captions[1], for slot 2. The
        // caption index is one below the slot index because the shop has its own fixed name.
        QTest::newRow("shop and merchant 2") << 3 << shares(10000, 90000, 20000, 0, 0)
                                             << QStringLiteral("매장 , 둘째 , ") + tail;
        QTest::newRow("shop and merchant 4: no separator after the last")
            << 59 << shares(49999, 0, 0, 0, 1000) << QStringLiteral("매장 , 넷째") + tail;
        QTest::newRow("50,000 is not named") << 3 << shares(50000, 0, 0, 0, 0) << QString();
        QTest::newRow("60 months asks nothing") << 60 << shares(10000, 0, 0, 0, 0) << QString();
        QTest::newRow("lump sum asks nothing") << 0 << shares(10000, 0, 0, 0, 0) << QString();
    }
    void question()
    {
        QFETCH(int, typed);
        QFETCH(MultiShares, cardShares);
        QFETCH(QString, expected);
        const QStringList captions{QStringLiteral("첫째"), QStringLiteral("둘째"), QStringLiteral("셋째"), QStringLiteral("넷째")};
        QCOMPARE(MultiSmallShareQuestion(typed, cardShares, captions), expected);
    }

    void storedSlotFields()
    {
        PanCardRows rows;
        // SetMultiCardSlot() must leave these months in place; the approval and the context are
        // given none.
        rows[2].PcdHalbu = QStringLiteral("03");
        MultiSlotApproval a{QStringLiteral(" 9410123412341234=2712 "), QStringLiteral("12345678 "), QStringLiteral("261214"),
                            QStringLiteral("026 "), QStringLiteral("비씨카드 "), QStringLiteral("00112233 ")};
        MultiSlotContext ctx;
        ctx.workYear = 2024;
        ctx.workMon = 3;
        ctx.workDay = 5;
        ctx.posNo = 3;
        ctx.cardShare = Currency(30000);
        ctx.cashShare = Currency(5000);
        ctx.danNo = QStringLiteral("TID0302");
        // The write stamp comes from ctx.now and not from the system clock, so 14:05:09 gives
        // 140509 on every run.
        ctx.now = QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9));
        SetMultiCardSlot(rows, 2, a, ctx);
        const PanCardSlot &s = rows[2];
        QCOMPARE(s.PcdDate, QStringLiteral("20240305"));
        QCOMPARE(s.PcdYear, qint16(2024));
        QCOMPARE(s.PcdMon, qint16(3));
        QCOMPARE(s.PcdDay, qint16(5));
        QCOMPARE(s.PcdChtNo, 1);
        QCOMPARE(s.PcdPosNo, qint16(3));
        QCOMPARE(s.PcdSeqNo, qint16(2));
        QCOMPARE(s.PcdGubun, QStringLiteral("2"));
        QCOMPARE(s.PcdHalbu, QStringLiteral("03"));
        QCOMPARE(s.PcdCardNo, QStringLiteral("9410123412341234=2712"));
        QCOMPARE(s.PcdCmitNo, QStringLiteral("12345678"));
        QCOMPARE(s.PcdCardGum, Currency(30000));
        QCOMPARE(s.PcdMoney, Currency(5000));
        QCOMPARE(s.PcdHabGum, Currency(35000));
        QCOMPARE(s.PcdCDComNo, QStringLiteral("026 ")); // captions untrimmed
        QCOMPARE(s.PcdGaMyNo, QStringLiteral("00112233 "));
        QCOMPARE(s.PcdDanNo, QStringLiteral("TID0302"));
        QCOMPARE(s.PcdWrtDate, QStringLiteral("20240305"));
        QCOMPARE(s.PcdWrtTime, QStringLiteral("140509"));
        QCOMPARE(MultiSlotDanKey(3, 2), QStringLiteral("PosMultiCardDanNo0302"));
        // Slot 5 keeps its amounts; beyond it nothing is written.
        rows[5].PcdCardGum = Currency(7);
        SetMultiCardSlot(rows, 5, a, ctx);
        QCOMPARE(rows[5].PcdCardGum, Currency(7));
        QVERIFY_THROWS_EXCEPTION(std::exception, SetMultiCardSlot(rows, 6, a, ctx));
    }

    void kiccTexts()
    {
        // The second argument picks the network text, 1 here and 9 in niceCancellation(). The
        // third sets position 143 to Y for 1 and N for 0. The last amount, 5, does not replace the
        // slot's 30,000 at 62 to 70.
        const QByteArray cancel = fsMakeMultiCancelData(storedSlot(), 1, 1, Currency(5));
        QCOMPARE(cancel.size(), 324);
        QCOMPARE(at(cancel, 1, 18), QByteArray("D2= 49TID002     A"));
        QCOMPARE(at(cancel, 19, 55), QByteArray("9410123412341234=2712101").leftJustified(37, ' '));
        QCOMPARE(at(cancel, 60, 61), QByteArray("03"));
        QCOMPARE(at(cancel, 62, 70), QByteArray("30000    "));
        QCOMPARE(at(cancel, 91, 102), QByteArray("123456789   "));
        QCOMPARE(at(cancel, 103, 108), QByteArray("202612")); // its first six characters
        QCOMPARE(at(cancel, 143, 143), QByteArray("Y"));
        QCOMPARE(cancel.right(17), QByteArray(" VU1011234567890 "));
        QCOMPARE(at(cancel, 109, 142), QByteArray(34, ' '));
        QCOMPARE(at(fsMakeMultiCancelData(storedSlot(), 1, 0, Currency(5)), 143, 143), QByteArray("N"));

        const QByteArray approve = MultiKiccApprovalText(QStringLiteral("TERMINAL99"), QStringLiteral("9410123412341234=2712"), 0,
                                                         Currency(1500000), 1);
        QCOMPARE(approve.size(), 324);
        // The terminal ID has eight bytes, so TERMINAL99 loses its last two characters; TID002
        // above is padded instead.
        QCOMPARE(at(approve, 1, 14), QByteArray("D1= 49TERMINAL"));
        QCOMPARE(at(approve, 60, 70), QByteArray("001500000  "));
        // An approval has no earlier number or date, so the 12 + 6 bytes that a cancellation fills
        // here stay blank.
        QCOMPARE(at(approve, 91, 108), QByteArray(18, ' '));
    }

    void niceCancellation()
    {
        PanCardSlot s = storedSlot();
        const QByteArray t = fsMakeMultiCancelData(s, 9, 1, Currency(123));
        QCOMPARE(t.size(), 236);
        QCOMPARE(at(t, 1, 3), QByteArray("SIG"));
        // NICE pads the terminal ID on the left to ten bytes, and the same text returns at 42 to
        // 51.
        QCOMPARE(at(t, 4, 13), QByteArray("    TID002"));
        // Here the last argument, 123, is written with ten digits, while the slot's own 30,000
        // follows at 112 with nine.
        QCOMPARE(at(t, 14, 23), QByteArray("0000000123"));
        QCOMPARE(at(t, 24, 31), QByteArray("042030H1"));
        QCOMPARE(at(t, 42, 51), QByteArray("    TID002"));
        QCOMPARE(at(t, 52, 54), QByteArray("A37"));
        QCOMPARE(at(t, 92, 93), QByteArray("03"));
        QCOMPARE(at(t, 94, 111), QByteArray(18, '0'));
        QCOMPARE(at(t, 112, 120), QByteArray("000030000"));
        QCOMPARE(at(t, 121, 128), QByteArray("23456789")); // the last eight of nine
        // The last six digits of 20261214; KICC takes the first six of the same field.
        QCOMPARE(at(t, 129, 134), QByteArray("261214"));
        QCOMPARE(at(t, 147, 169), QByteArray("00000000001234567      "));
        // A card text of more than 37 characters is cut.
        s.PcdCardNo = QString(40, u'4');
        QCOMPARE(at(fsMakeMultiCancelData(s, 9, 1, Currency(1)), 55, 91), QByteArray(37, '4'));
        // For the networks in this list the function builds no text and returns an empty array, so
        // a caller has nothing to send.
        for (qint16 van : {2, 5, 7, 8, 10}) QVERIFY(fsMakeMultiCancelData(s, van, 1, Currency(1)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstMultiCardRules)
#include "tst_multi_card_rules.moc"
