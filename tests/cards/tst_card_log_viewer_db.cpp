// The day's card log viewer: which rows it lists and what it picks out of each logged message.
#include <QtTest>

#include <QDateEdit>

#include "cards/frm_card_cancel.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "records/card_log.h"
#include "schema/table_creation.h"
#include "card_test_db.h"
#include "test_support.h"

namespace {

QString fs(const QStringList &parts) { return parts.join(QChar(28)); }

// Writes one row through the POS connection. A failing insert marks the test failed, but QVERIFY
// returns only from this helper, so the calling test goes on.
void logRow(const QString &date, const QString &time, qint16 pos, qint16 gbn, qint16 van, const QString &data, qint32 no)
{
    CardLogRow r;
    r.ClgDate = date;
    r.ClgTime = time;
    r.ClgPosNo = pos;
    r.ClgChtNo = no;
    r.ClgGbn = gbn;
    r.ClgVanGbn = van;
    r.ClgData = data;
    QVERIFY(gAdoPos->execute(r.insertSql()));
}

} // namespace

// Two sides of the viewer are tested: DecodeCardLogRow() alone on hand-built messages, and the
// form on rows stored in CardLog. Terminal 1 and the work date decide what the form lists, so
// initTestCase() and the listing test set these globals before the form is built.
class TstCardLogViewer : public QObject {
    Q_OBJECT
    DbConn db;

private slots:
    void initTestCase()
    {
        VK_OPEN_CARD_TEST_DB(db);
        giSetPosNo = 1;
    }
    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void decode_data()
    {
        QTest::addColumn<int>("gbn");
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("cells"); // card, date, number, amount, name, acquirer, remark
        QTest::newRow("A request") << 0 << 3 << fs({"A941012******1234=", "15000"})
                                   << QStringList{"941012******1234", "", "", "15000", "", "", "승인요청"};
        // Twelve empty fields, so that index 11 exists; the fields left blank must not show up in
        // a cell.
        QStringList aReply(12);
        // Only the first six characters are the date: "261214 rest" gives 261214. The blanks
        // around the other fields are trimmed, and acquirer "7" is filled up to 0007.
        aReply[0] = "261214 rest";
        aReply[6] = " 30001234 ";
        aReply[8] = " OK ";
        aReply[10] = " CARD ";
        aReply[11] = "7";
        QTest::newRow("A reply") << 1 << 3 << fs(aReply) << QStringList{"승인응답", "261214", "30001234", "", "CARD", "0007", "OK"};
        QStringList bReq(6);
        bReq[3] = "941012******1234    ";
        // Leading zeros are dropped: 000000012345 is shown as 12345.
        bReq[5] = "000000012345";
        QTest::newRow("B cancel request") << 2 << 5 << fs(bReq) << QStringList{"941012******1234", "", "", "12345", "", "", "취소요청"};
        QStringList bReply(11);
        // This layout sends the year in four digits, and the cell drops the century: 20261214
        // becomes 261214. An acquirer that is no number, here X1, comes out as 0000.
        bReply[3] = "20261214";
        bReply[4] = "MSG";
        bReply[6] = "NAME";
        bReply[7] = "X1";
        bReply[10] = "99";
        QTest::newRow("B cancel reply, letters in acquirer") << 3 << 5 << fs(bReply)
                                                           << QStringList{"취소응답", "261214", "99", "", "NAME", "0000", "MSG"};
        // The literal is split after \x02 because E and F are hex digits and would otherwise be
        // read as part of the escape.
        QTest::newRow("KICC library request") << 0 << 1 << fs({"\x02" "EFYY", "SIM00001", "A941012******1234", "00", "2350", "", "", "", "", "", "", "\x03\r"})
                                              << QStringList{"941012******1234", "", "", "2350", "", "", "승인요청"};
        // For a network without a known reply layout just the kind of row is filled in.
        QTest::newRow("another network") << 1 << 9 << fs({"a", "b"}) << QStringList{"승인응답", "", "", "", "", "", ""};
    }
    void decode()
    {
        QFETCH(int, gbn);
        QFETCH(int, van);
        QFETCH(QString, data);
        QFETCH(QStringList, cells);
        const CardLogGridRow r = DecodeCardLogRow(qint16(gbn), qint16(van), data);
        QCOMPARE((QStringList{r.cardNo, r.date, r.approvalNo, r.amount, r.cardName, r.acquirer, r.remark}), cells);
        QCOMPARE(r.request, gbn == 0 || gbn == 2);
    }

    void listsTheDaysRowsOfThisTerminal()
    {
        giWorkYear = 2026;
        giWorkMon = 12;
        giWorkDay = 14;
        // The reply is stored before its request, so insertion order cannot produce the expected
        // listing by chance.
        logRow("20261214", "100000", 1, 1, 3, fs({"261214", "", "", "", "", "", "N1", "", "OK", "", "CARD", "7"}), 2);
        logRow("20261214", "100000", 1, 0, 3, fs({"A9410", "15000"}), 1);
        logRow("20261214", "090000", 2, 0, 3, fs({"Aother", "1"}), 3);      // another terminal
        logRow("20261214", "080000", 1, 4, 2, QStringLiteral("setup"), 4);  // start-up row
        logRow("20261213", "100000", 1, 0, 3, fs({"Ayesterday", "2"}), 1);
        frmCardCancel f;
        QCOMPARE(f.dtpDate->date(), QDate(2026, 12, 14));
        SpreadGrid *g = f.vaSpread1;
        QCOMPARE(g->MaxRows(), 2);
        QCOMPARE(gsSprText(g, 1, 7), QStringLiteral("승인요청")); // same time: the request first
        QCOMPARE(gsSprText(g, 1, 4), QStringLiteral("15000"));
        QCOMPARE(gsSprText(g, 2, 1), QStringLiteral("승인응답"));
        QCOMPARE(gsSprText(g, 2, 2), QStringLiteral("26.12.14"));
        QCOMPARE(gsSprText(g, 2, 6), QStringLiteral("0007"));
        g->setRow(1);
        g->setCol(5);
        // Requests are told apart by their back colour; the cell read is the one set by setRow()
        // and setCol(), and column 5 stays set for row 2.
        QCOMPARE(g->BackColor(), qint32(0x0080FFFF));
        g->setRow(2);
        QVERIFY(g->BackColor() != qint32(0x0080FFFF));
        // Changing the date reloads the grid at once, without a further call.
        f.dtpDate->setDate(QDate(2026, 12, 13));
        QCOMPARE(f.selectedDate, QStringLiteral("20261213"));
        QCOMPARE(g->MaxRows(), 1);
        QCOMPARE(gsSprText(g, 1, 1), QStringLiteral("yesterday"));
        f.dtpDate->setDate(QDate(2026, 1, 1));
        QCOMPARE(g->MaxRows(), 0);
    }
};

QTEST_MAIN(TstCardLogViewer)
#include "tst_card_log_viewer_db.moc"
