// Cash float and saved-closing rows stored through the writers the closing screens call.
#include <QTest>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/float_records.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// Reads through the global gAdoPos, so it can be used only after initTestCase has set that
// connection.
RsPtr openRs(const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    glOpenRs(gAdoPos, rs, SqlStatement(sql, values));
    return rs;
}

// Fills the shared gtInitGum image that the insert statement is built from. Clearing it first
// keeps fields of an earlier float out of this one, and the opening and the current amount start
// out equal.
void fillFloat(qint16 posNo, Currency psnKey, Currency amount)
{
    ClearInitGum();
    gtInitGum.IntPosNo = posNo;
    gtInitGum.IntPsnKey = psnKey;
    gtInitGum.IntDate = QStringLiteral("20261214");
    gtInitGum.IntTime = QStringLiteral("083000");
    gtInitGum.IntInitGum = amount;
    gtInitGum.IntNGum = amount;
}

// Another cashier's or terminal's float, as they stored it.
void setFloat(qint16 posNo, Currency psnKey, Currency amount)
{
    fillFloat(posNo, psnKey, amount);
    // A failed check here leaves only this helper, and the calling test runs on; the missing row
    // then shows up in that test's own comparison.
    QVERIFY(vktest::restoreRows(gAdoPos, gsInitGumInsSql()));
}

} // namespace

// Unlike a suite with an init slot, rows stay in the tables from one test to the next. The slots
// run in the order they are declared, so the log is still without rows from the second test when
// the first one checks its sequence number.
class TestFloatRecords : public QObject {
    Q_OBJECT
    DbConn m_conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        gAdoMain = gAdoPos = m_conn;
        for (const QString &t : {QStringLiteral("InitGum"), QStringLiteral("InitGumLog"), QStringLiteral("TemChit"),
                                 QStringLiteral("TemDetail"), QStringLiteral("TemInitGum")})
            EnsureTable(m_conn, *findTableDef(t), t);
    }

    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        m_conn.reset();
    }

    void floatChangeReplacesOnlyThisCashiersRow()
    {
        QVERIFY(vktest::restoreRows(m_conn, SqlStatement(QStringLiteral("Delete From InitGum"))));
        setFloat(3, Currency(1005), Currency(100000));
        setFloat(3, Currency(1006), Currency(50000));   // another cashier on this terminal
        setFloat(4, Currency(1005), Currency(70000));   // the same cashier on another terminal
        // WriteInitGum takes no arguments: the terminal, the cashier, the new float and the log
        // row all reach it through these globals, so they must be set before the call.
        giSetPosNo = 3;
        gcLogPsnKey = Currency(1005);
        // Refilling is needed because setFloat left terminal 4's float in the shared image. The
        // raw value is 100000.5, which differs from the stored 100000 only by a fraction that a
        // whole-number column would lose.
        fillFloat(3, Currency(1005), Currency::fromRaw(1000005000));
        ClearInitGumLog();
        gtInitGumLog.IntDate = QStringLiteral("20261214");
        gtInitGumLog.IntPosNo = 3;
        gtInitGumLog.IntPsnKey = Currency(1005);
        WriteInitGum();
        // Outside its writer the float is the books': refused.
        QVERIFY(!m_conn->execute(gsInitGumDelSql()));

        RsPtr rs = openRs(QStringLiteral("Select IntPosNo, IntPsnKey, IntInitGum From InitGum Order By IntPosNo, IntPsnKey"));
        QStringList rows;
        // Each row becomes terminal/cashier/amount, so one list comparison checks both that the
        // right row changed and that no row was added or lost. The Order By makes the list
        // predictable.
        for (; !rs->eof(); rs->moveNext())
            rows << QStringLiteral("%1/%2/%3").arg(gsVal(rs->field(0)), gsVal(rs->field(1)), gcVal(rs->field(2)).toString());
        // Only terminal 3 with cashier 1005 has the new amount. A replacement that matched on the
        // terminal alone would have lost 1006, and one that matched on the cashier alone would
        // have lost terminal 4.
        QCOMPARE(rows, (QStringList{"3/1005/100000.5", "3/1006/50000", "4/1005/70000"}));
        rs = openRs(QStringLiteral("Select IntSeqNo From InitGumLog Where IntDate=? And IntPosNo=? And IntPsnKey=?"), {QStringLiteral("20261214"), 3, 1005});
        // The test leaves IntSeqNo unset, so the 1 is the number given to the first log row of
        // this date, terminal and cashier.
        QCOMPARE(gcVal(rs->field(0)), Currency(1));
    }

    void floatLogAndSavedClosingStore()
    {
        ClearInitGumLog();
        gtInitGumLog.IntYear = 2026; gtInitGumLog.IntMon = 12; gtInitGumLog.IntDay = 14;
        gtInitGumLog.IntDate = QStringLiteral("20261214"); gtInitGumLog.IntSeqNo = 1; gtInitGumLog.IntPosNo = 3;
        gtInitGumLog.IntPsnKey = Currency(1005); gtInitGumLog.IntInitGum = Currency(100000);
        gtInitGumLog.IntMoney = Currency(250000); gtInitGumLog.IntCard = Currency(100000);
        gtInitGumLog.IntWrtDate = QStringLiteral("20261214"); gtInitGumLog.IntWrtTime = QStringLiteral("083001");
        gtInitGumLog.IntGuBun = 0; gtInitGumLog.IntGuBun1 = 1;

        ClearTemChit();
        gtTemChit.TemDate = QStringLiteral("20261214"); gtTemChit.TemTime = QStringLiteral("120000");
        gtTemChit.TemPsnKey = Currency(1005); gtTemChit.TemChtNo = 2;
        gtTemChit.TemBigo = QStringLiteral("O'Neil 점심 마감");  // the note may hold an apostrophe

        ClearTemDetail();
        // Date, cashier and closing number are copied from the header, because they are what ties
        // the detail and float rows to their closing.
        gtTemDetail.TmdDate = gtTemChit.TemDate; gtTemDetail.TmdPsnKey = gtTemChit.TemPsnKey;
        gtTemDetail.TmdChtNo = gtTemChit.TemChtNo; gtTemDetail.TmdPctDate = QStringLiteral("20261214");

        ClearTemInitGum();
        gtTemInitGum.TmiDate = gtTemChit.TemDate; gtTemInitGum.TmiPsnKey = gtTemChit.TemPsnKey;
        gtTemInitGum.TmiChtNo = gtTemChit.TemChtNo; gtTemInitGum.TmiIntDate = QStringLiteral("20261214");
        gtTemInitGum.TmiIntTime = QStringLiteral("083000"); gtTemInitGum.TmiInitGum = Currency(100000);
        gtTemInitGum.TmiMidGum = Currency(200000);

        // The log row is stored on its own, outside the saved closing, so abandoning that closing
        // below does not remove it.
        QVERIFY(vktest::restoreRows(m_conn, gsInitGumLogInsSql()));
        // A save that goes before its commit leaves nothing; the next is whole.
        {
            // The inner block ends the object's life without a commit, and that alone must undo
            // both inserts.
            SavedClosingWrite abandoned;
            abandoned.insert(gtTemChit);
            abandoned.insert(gtTemDetail);
        }
        // The count has to be taken before the second save, which stores a header with the same
        // date, cashier and number.
        QCOMPARE(gcVal(openRs(QStringLiteral("Select Count(*) From TemChit"))->field(0)), Currency(0));
        SavedClosingWrite save;
        save.insert(gtTemChit);
        // One detail image serves for all three rows; only the sequence and the chit number
        // change, giving 1 to 3 and 101 to 103. Each insert therefore has to use the image as it
        // is at the time of the call.
        for (qint32 seq = 1; seq <= 3; ++seq) {
            gtTemDetail.TmdSeq = seq;
            gtTemDetail.TmdPctChtNo = 100 + seq;
            save.insert(gtTemDetail);
        }
        save.insert(gtTemInitGum);
        save.commit();

        RsPtr rs = openRs(QStringLiteral("Select TemBigo From TemChit Where TemDate=? And TemPsnKey=? And TemChtNo=?"),
                          {QStringLiteral("20261214"), 1005, 2});
        // The note comes back with its apostrophe, which would have ended the text early if it had
        // been pasted unescaped into the SQL.
        QCOMPARE(gsVal(rs->field(0)), QStringLiteral("O'Neil 점심 마감"));
        rs = openRs(QStringLiteral("Select Count(*), Max(TmdPctChtNo) From TemDetail Where TmdChtNo=?"), {2});
        // Three rows with 103 as the highest number are the second save alone; the detail row of
        // the abandoned one would have made it four.
        QCOMPARE(gcVal(rs->field(0)), Currency(3));
        QCOMPARE(gcVal(rs->field(1)), Currency(103));
        // The written time singles out this log row, since the other test stores one for the same
        // date, terminal and cashier.
        rs = openRs(QStringLiteral("Select IntMoney, IntBGum, IntGuBun1 From InitGumLog Where IntDate=? And IntWrtTime=?"),
                    {QStringLiteral("20261214"), QStringLiteral("083001")});
        QCOMPARE(gcVal(rs->field(0)), Currency(250000));
        QCOMPARE(gcVal(rs->field(2)), Currency(1));
        rs = openRs(QStringLiteral("Select TmiMidGum From TemInitGum Where TmiChtNo=?"), {2});
        QCOMPARE(gcVal(rs->field(0)), Currency(200000));
    }
};

QTEST_MAIN(TestFloatRecords)
#include "tst_float_records_db.moc"
