// The KICC pad texts of a merchant slot's cancellation and re-approval, the judging of their replies, and
// the card row a cancelled slot becomes under each network.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "multimerchant/cancel/cancel_reply_store.h"
#include "multimerchant/cancel/kicc_multi_cancel.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// A reply of the given width with fields put at 1-based byte positions.
QString reply(int width, const QList<std::pair<int, QByteArray>> &fields)
{
    // Positions are given as a protocol lists them, from 1, hence the minus one. Each field
    // replaces as many blanks as it is long, so the reply keeps its width as long as the fields
    // end inside it.
    QByteArray r(width, ' ');
    for (const auto &[at, text] : fields) r.replace(at - 1, text.size(), text);
    return gsFromCp949(r);
}

} // namespace

class TstMultiCancelTexts : public QObject {
    Q_OBJECT
    DbConn db;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(db);
        vktest::dropAllTables(db);
        // Both connections point at the one test database, so whatever the code writes through
        // either of them can be read through the other.
        gAdoMain = gAdoPos = db;
        CreateBaseTables();
        // The key ends in two digits for the register and two for the slot: 1200 is register 12,
        // slot 0, and 0103 is register 1, slot 3. The storing test expects these IDs for exactly
        // those pairs. The tables must exist before the rows go in.
        for (const auto &[key, text] : {std::pair{QStringLiteral("PosMultiCardDanNo1200"), QStringLiteral("TIDSHOP12")},
                                        std::pair{QStringLiteral("PosMultiCardDanNo0103"), QStringLiteral("TIDM3")}})
            QVERIFY(db->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"), {key, 0, text})));
    }
    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void kiccTextsOfMinus50000()
    {
        PanCardSlot s;
        s.PcdDanNo = QStringLiteral("1234567890"); // ten characters: the first eight go
        s.PcdHalbu = QStringLiteral("3");
        s.PcdCardGum = Currency(-50000);
        s.PcdCmitNo = QStringLiteral("87654321");
        s.PcdCmitDate = QStringLiteral("261214");
        const QString card = QStringLiteral("9410123412341234=2612101000012345678901234567890"); // longer than 37
        const QByteArray cancel = MakeKiccMultiText(s, card, false, 1, QStringLiteral(" VU1011234567890 "));
        // The amount stands on the left without its sign, -50000 becoming "50000" and four blanks,
        // unlike the zero-filled amounts of the KIS request. The number and date of the approval
        // start at offset 90, and the pad flag is at offset 142, behind 34 blanks. The last 17
        // bytes are the text passed in, with its own blanks at both ends.
        const QByteArray expected = QByteArray("D2= 49") + "12345678" + "   " + "A" + "9410123412341234=26121010000123456789" + "    " + "03"
                                    + "50000    " + QByteArray(20, ' ') + "87654321    " + "261214" + QByteArray(16 + 9 + 9, ' ') + "Y"
                                    + QByteArray(1 + 37 + 4 + 12 + 50 + 60, ' ') + " VU1011234567890 ";
        QCOMPARE(cancel.size(), 324);
        QCOMPARE(cancel, expected);
        // The re-approval names no approval, and without the pad says so.
        const QByteArray again = MakeKiccMultiText(s, card, true, 0, QStringLiteral(" VU1011234567890 "));
        QCOMPARE(again.size(), 324);
        QCOMPARE(again.left(2), QByteArray("D1"));
        QCOMPARE(again.mid(61, 9), QByteArray("50000    "));
        QCOMPARE(again.mid(90, 18), QByteArray(18, ' '));
        QCOMPARE(again.mid(142, 1), QByteArray("N"));
        // Apart from the first two bytes and the pad flag, the two texts may differ just in the 18
        // bytes that name the approval. The slice starts at offset 2, so offset 90 of the text
        // becomes 88 here.
        QCOMPARE(again.mid(2, 140), cancel.mid(2, 140).replace(88, 18, QByteArray(18, ' ')));
    }

    void kiccReplyDone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("done");
        // The code is in bytes 9 to 12, right behind the eight bytes of "D2=49   ". It has to be
        // four zeros: a conversion to a number would also turn "0   " or "AB12" into 0 and let a
        // slot pass as cancelled.
        QTest::newRow("0000") << reply(200, {{1, "D2=49   0000"}}) << true;
        QTest::newRow("refused") << reply(200, {{1, "D2=49   7001"}}) << false;
        QTest::newRow("not digits") << reply(200, {{1, "D2=49   AB12"}}) << false;
        QTest::newRow("digit then blanks") << reply(200, {{1, "D2=49   0   "}}) << false;
        QTest::newRow("short") << QStringLiteral("D2=49   ") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void kiccReplyDone()
    {
        QFETCH(QString, text);
        QFETCH(bool, done);
        QCOMPARE(KiccReplyDone(text), done);
    }

    void cancelledSlotStoredPerNetwork_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("posNo");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // CmitNo, CmitDate, CDComNo, CDComName, GaMyNo, DanNo
        // KICC fields lose their blanks, so "  1234567   " is stored as 1234567. The terminal ID
        // is taken from the settings and not from the reply.
        QTest::newRow("KICC trimmed") << 1 << 12 << 0
                                      << reply(200, {{13, "026"}, {20, "261214"}, {45, "  1234567   "}, {106, "MERCH1"}, {121, "BC"}})
                                      << QStringList{"1234567", "261214", "026", "BC", "MERCH1", "TIDSHOP12"};
        QTest::newRow("NICE trimmed") << 9 << 1 << 3
                                      << reply(260, {{170, "KB"}, {190, "04"}, {212, "MERCH9"}, {227, "261215"}, {239, "A12345"}})
                                      << QStringList{"A12345", "261215", "04", "KB", "MERCH9", "TIDM3"};
        // KIS fields keep the width they were cut with: 8 for the approval number, 20 for the
        // company name and the merchant number. The company number is brought to four digits, so
        // 07 becomes 0007, and the short reply below gives 0000.
        QTest::newRow("KIS kept as cut") << 10 << 1 << 3
                                         << reply(180, {{37, "07"}, {41, "MERCH10"}, {71, "K123"}, {99, "SH"}, {164, "20261216"}})
                                         << QStringList{"K123    ", "20261216", "0007", "SH" + QString(18, u' '), "MERCH10" + QString(13, u' '), "TIDM3"};
        // A reply without a number: the host cancelled the approval the slot holds, under its number and date.
        QTest::newRow("KIS short reply") << 10 << 1 << 3 << QStringLiteral("ABC") << QStringList{"OLD", "260101", "0000", "", "", "TIDM3"};
        // The number and date stay as a pair when the reply has no number, but the company and
        // merchant still follow the reply, even where that leaves the name empty.
        QTest::newRow("KICC without number") << 1 << 1 << 3 << reply(200, {{13, "026"}, {106, "MERCH1"}})
                                             << QStringList{"OLD", "260101", "026", "", "MERCH1", "TIDM3"};
        // For a network outside the three, nothing is read from the reply, although byte 45 is
        // filled here. The dates and register checked at the end are set for this row too.
        QTest::newRow("other network keeps the sale's") << 3 << 1 << 3 << reply(200, {{45, "999"}})
                                                        << QStringList{"OLD", "260101", "01", "OLDCO", "OLDM", "OLDTID"};
    }
    void cancelledSlotStoredPerNetwork()
    {
        QFETCH(int, van);
        QFETCH(int, posNo);
        QFETCH(int, slot);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        giSetVan = qint16(van);
        giSetPosNo = qint16(posNo);
        // A fixed business day apart from the real date keeps the two apart below: PcdDate must
        // follow the business day, with the 5 written as 05, while PcdWrtDate must be the day on
        // which the test runs.
        giWorkYear = 2026;
        giWorkMon = 12;
        giWorkDay = 5;
        ClearPanCard();
        // A reference into the global array, so the checks after the call read what
        // SetMultiCardSlot wrote there.
        PanCardSlot &c = gtPanCard[slot];
        c.PcdCardGum = Currency(-950);
        c.PcdCardNo = QStringLiteral("941012******1234");
        c.PcdCmitNo = QStringLiteral("OLD");
        c.PcdCmitDate = QStringLiteral("260101");
        c.PcdCDComNo = QStringLiteral("01");
        c.PcdCDComName = QStringLiteral("OLDCO");
        c.PcdGaMyNo = QStringLiteral("OLDM");
        c.PcdDanNo = QStringLiteral("OLDTID");
        // Both start at 7 so that the sum of 0 checked below shows a reset and not a value that
        // happened to be empty from the start.
        c.PcdSss1 = c.PcdSss3 = 7;
        SetMultiCardSlot(qint16(slot), text);
        QCOMPARE((QStringList{c.PcdCmitNo, c.PcdCmitDate, c.PcdCDComNo, c.PcdCDComName, c.PcdGaMyNo, c.PcdDanNo}), expected);
        QCOMPARE(c.PcdDate, QStringLiteral("20261205"));
        QCOMPARE((QList<int>{c.PcdYear, c.PcdMon, c.PcdDay, int(c.PcdChtNo), c.PcdPosNo}), (QList<int>{2026, 12, 5, 1, posNo}));
        QCOMPARE(c.PcdWrtDate, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(c.PcdSss1 + c.PcdSss3, 0);
        // What the sale had stays.
        QCOMPARE(c.PcdCardGum, Currency(-950));
        QCOMPARE(c.PcdCardNo, QStringLiteral("941012******1234"));
    }
};

// As in the other test programs, the class with Q_OBJECT lives in the .cpp, which therefore has to
// include its own moc output.
QTEST_MAIN(TstMultiCancelTexts)
#include "tst_multi_cancel_texts_db.moc"
