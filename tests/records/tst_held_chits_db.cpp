// Held and delivery chits stored on the terminal database and read back.
#include <QTest>
#include <functional>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/chit_writer_state.h"
#include "records/held_chits.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// The counting and read-back helpers look only at this date, so chits stored under another date do
// not show in their results.
const QString kDate = QStringLiteral("20210105");

// A parked sale with goods on grid rows 1, 2 and 5 (rows 3 and 4 empty), as the sales screen captures it.
void fillHeld(qint32 chtNo, const QString &date = kDate)
{
    // The images are globals shared by the tests, so they are emptied first. Only three rows are
    // filled below, and what an earlier test left in the others would otherwise be stored with
    // this chit.
    ClearWatChitT(); ClearWatGodsT(); ClearWatGodsTSpeed();
    WatChitRow &h = gtWatChitT;
    // The day is taken from the last two characters of the date, so 20210105 gives 5; the year and
    // month are fixed, and a date passed in must lie in January 2021.
    h.WctYear = 2021; h.WctMon = 1; h.WctDay = qint16(date.right(2).toInt()); h.WctDate = date; h.WctChtNo = chtNo;
    h.WctPosNo = 3; h.WctTrsKey = Currency(88000); h.WctPsnKey = Currency(1005); h.WctHab = Currency(5500);
    h.WctTax = Currency(500); h.WctGum = Currency(5000); h.WctBuga = Currency(5500); h.WctGaSel = Currency(2);
    h.WctHalSel = Currency(1); h.WctCSTKey = Currency(42); h.WctWrtdate = date; h.WctWrttime = QStringLiteral("093015");
    // The array index is the grid row, counted from 1, and the sequence number repeats it. The gap
    // at 3 and 4 shows whether rows keep their places when they are stored and recalled.
    for (int i : {1, 2, 5}) {
        WatGodsLines &l = gtWatGodsT;
        l[i].WcgYear = 2021; l[i].WcgMon = 1; l[i].WcgDay = h.WctDay; l[i].WcgDate = date; l[i].WcgSeqNo = qint16(i);
        l[i].WcgGdsKey = Currency(100 + i); l[i].WcgSu = Currency(i); l[i].WcgDanga = Currency::fromRaw(15005000);
        l[i].WcgGum = Currency(1500 * i); l[i].WcgDC = Currency(10); l[i].WcgTax = Currency(1);
        WatGodsSpeedRows &r = gtWatGodsTSpeed;
        r[i].WcgSYear = 2021; r[i].WcgSMon = 1; r[i].WcgSDay = h.WctDay; r[i].WcgSDate = date; r[i].WcgSSeqNo = qint16(i);
        // One arg call replaces every %1, so row 5 becomes "5;880100005;Kim's 라면;5;1500.5;". The
        // apostrophe checks that the text survives the SQL.
        r[i].WcgSText = QStringLiteral("%1;88010000%1;Kim's 라면;%1;1500.5;").arg(i);
    }
}

// The same sale as a delivery chit.
void fillDelivery(qint32 chtNo, const QString &date = kDate)
{
    // The held images are used as the source, so this call overwrites them too.
    fillHeld(chtNo, date);
    const WatChitRow &h = gtWatChitT;
    BdlChitRow &b = gtBdlChit;
    // The values go in by position, so their order must follow the members of BdlChitRow; a member
    // added or moved there shifts the fields after it. The closing zeros are the delivery fields
    // that a held chit has no value for.
    b = BdlChitRow{h.WctYear, h.WctMon, h.WctDay, h.WctDate, h.WctChtNo, h.WctPosNo, h.WctTrsKey, h.WctPsnKey,
                   h.WctHab, h.WctTax, h.WctGum, h.WctBuga, h.WctNtx, h.WctGaSel, h.WctHalSel, h.WctCSTKey,
                   h.WctWrtdate, h.WctWrttime, 0, 0, 0, 0, 0, 0};
    ClearBdlGods(); ClearBdlGodsSpeed();
    // All 150 grid rows are copied, the empty ones as well, so each line keeps its index. The chit
    // number is not copied to the lines; the writer has to put it there.
    for (int i = 1; i <= 150; ++i) {
        const WatGodsLines &l = gtWatGodsT;
        gtBdlGods[i].BcgYear = l[i].WcgYear; gtBdlGods[i].BcgMon = l[i].WcgMon; gtBdlGods[i].BcgDay = l[i].WcgDay;
        gtBdlGods[i].BcgDate = l[i].WcgDate; gtBdlGods[i].BcgSeqNo = l[i].WcgSeqNo; gtBdlGods[i].BcgGdsKey = l[i].WcgGdsKey;
        gtBdlGods[i].BcgSu = l[i].WcgSu; gtBdlGods[i].BcgDanga = l[i].WcgDanga; gtBdlGods[i].BcgGum = l[i].WcgGum;
        gtBdlGods[i].BcgDC = l[i].WcgDC; gtBdlGods[i].BcgTax = l[i].WcgTax;
        const WatGodsSpeedRows &r = gtWatGodsTSpeed;
        gtBdlGodsSpeed[i].BcgSYear = r[i].WcgSYear; gtBdlGodsSpeed[i].BcgSMon = r[i].WcgSMon;
        gtBdlGodsSpeed[i].BcgSDay = r[i].WcgSDay; gtBdlGodsSpeed[i].BcgSDate = r[i].WcgSDate;
        gtBdlGodsSpeed[i].BcgSSeqNo = r[i].WcgSSeqNo; gtBdlGodsSpeed[i].BcgSText = r[i].WcgSText;
    }
}

RsPtr query(const QString &sql, const QVariantList &values)
{
    RsPtr rs;
    glOpenRs(gAdoPos, rs, SqlStatement(sql, values));
    return rs;
}

// Table and column names cannot be bound as parameters, so they are put into the text, while the
// date and number are bound.
qint32 countRows(const QString &table, const QString &dateCol, const QString &noCol, qint32 no)
{
    RsPtr rs = query(QStringLiteral("Select Count(*) From %1 Where %2=? And %3=?").arg(table, dateCol, noCol), {kDate, no});
    return gcVal(rs->field(0)).toLong();
}

// Reads the stored held chit into the working images, the k-th row into index k as the recall does.
void readHeld(qint32 no)
{
    // Emptying the images first means that whatever they hold afterwards came from the database
    // and not from the chit just written.
    ClearWatChitT(); ClearWatGodsT(); ClearWatGodsTSpeed();
    RsPtr rs = query(QStringLiteral("Select * From WatChitT Where WctDate=? And WctChtNo=?"), {kDate, no});
    // When the header is missing, this leaves only the helper with the images empty; the failure
    // is recorded and the caller's comparisons still run.
    QVERIFY(!rs->eof());
    MoveWatChitT(*rs);
    rs = query(QStringLiteral("Select * From WatGodsT Where WcgDate=? And WcgChtNo=? Order By WcgSeqNo"), {kDate, no});
    // The stored sequence number picks the index, so the line from grid row 5 returns to index 5
    // although it is the third row read.
    for (; !rs->eof(); rs->moveNext()) MoveWatGodsT(*rs, gcVal(rs->field(QStringLiteral("WcgSeqNo"))).toLong());
    rs = query(QStringLiteral("Select * From WatGodsTSpeed Where WcgSDate=? And WcgSChtNo=? Order By WcgSSeqNo"), {kDate, no});
    for (; !rs->eof(); rs->moveNext()) MoveWatGodsTSpeed(*rs, gcVal(rs->field(QStringLiteral("WcgSSeqNo"))).toLong());
}

void readDelivery(qint32 no)
{
    // This empties the same delivery images the writer numbered, so a test has to copy them before
    // calling it if it wants to compare.
    ClearBdlChit(); ClearBdlGods(); ClearBdlGodsSpeed();
    RsPtr rs = query(QStringLiteral("Select * From BdlChit Where BctDate=? And BctChtNo=?"), {kDate, no});
    QVERIFY(!rs->eof());
    MoveBdlChit(*rs);
    rs = query(QStringLiteral("Select * From BdlGods Where BcgDate=? And BcgChtNo=? Order By BcgSeqNo"), {kDate, no});
    for (; !rs->eof(); rs->moveNext()) MoveBdlGods(*rs, gcVal(rs->field(QStringLiteral("BcgSeqNo"))).toLong());
    rs = query(QStringLiteral("Select * From BdlGodsSpeed Where BcgSDate=? And BcgSChtNo=? Order By BcgSSeqNo"), {kDate, no});
    for (; !rs->eof(); rs->moveNext()) MoveBdlGodsSpeed(*rs, gcVal(rs->field(QStringLiteral("BcgSSeqNo"))).toLong());
}

} // namespace

// The writers take their input from global images and report through globals: glPanChtNo holds the
// number given, or 0 after a failure, and gsPanChtErr the error text that is also returned. Tests
// fill the images, call a writer, then check these globals and the tables.
class TestHeldChits : public QObject {
    Q_OBJECT
    DbConn m_conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        gAdoMain = gAdoPos = m_conn;
        for (const QString &t : {QStringLiteral("WatChitT"), QStringLiteral("WatGodsT"), QStringLiteral("WatGodsTSpeed"),
                                 QStringLiteral("BdlChit"), QStringLiteral("BdlGods"), QStringLiteral("BdlGodsSpeed")})
            EnsureTable(m_conn, *findTableDef(t), t);
    }

    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        gAdoTs.reset();
        m_conn.reset();
    }

    void init()
    {
        // Numbers are given out from what the tables hold, so emptying them before each test and
        // data row makes the first chit of a day number 1 again.
        for (const char *t : {"WatChitT", "WatGodsT", "WatGodsTSpeed", "BdlChit", "BdlGods", "BdlGodsSpeed"})
            QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Delete From ") + QLatin1String(t))));
    }

    void heldChitStoresAndReadsBack()
    {
        fillHeld(77);  // a provisional number from the capture
        const WatChitRow screenHead = gtWatChitT;
        // The argument 0 lets the writer run its own transaction; 1 is passed when the caller
        // already holds one.
        QCOMPARE(gsWatChitTInsert(0), QString());
        QCOMPARE(gsPanChtErr, QString());
        // The first free number of the empty day is given, not the provisional 77.
        QCOMPARE(glPanChtNo, 1);
        QCOMPARE(gtWatChitT, screenHead);  // the screen's images are not touched
        // The writer numbers its Save copies, which is how the screen's images can keep 77 while
        // the stored chit is number 1.
        QCOMPARE(gtWatChitTSave.WctChtNo, 1);
        // Three rows for grid rows 1, 2 and 5: empty grid rows are not stored.
        QCOMPARE(countRows(QStringLiteral("WatGodsT"), QStringLiteral("WcgDate"), QStringLiteral("WcgChtNo"), 1), 3);
        QCOMPARE(countRows(QStringLiteral("WatGodsTSpeed"), QStringLiteral("WcgSDate"), QStringLiteral("WcgSChtNo"), 1), 3);

        // The Save images carry the number given, so they, and not the screen's, are what the
        // read-back must equal.
        const WatChitRow head = gtWatChitTSave;
        const WatGodsLines lines = gtWatGodsTSave;
        const WatGodsSpeedRows rows = gtWatGodsTSpeedSave;
        readHeld(1);
        QCOMPARE(gtWatChitT, head);
        for (int i : {1, 2, 5}) {
            QCOMPARE(gtWatGodsT[i], lines[i]);
            QCOMPARE(gtWatGodsTSpeed[i], rows[i]);
        }
        QCOMPARE(gtWatGodsTSpeed[5].WcgSText, QStringLiteral("5;880100005;Kim's 라면;5;1500.5;"));
    }

    void deliveryChitStoresAndReadsBack()
    {
        fillDelivery(0);
        QCOMPARE(gsBdlChitInsert(0), QString());
        QCOMPARE(glPanChtNo, 1);
        QCOMPARE(gtBdlChit.BctChtNo, 1);  // the delivery images carry the new number
        QCOMPARE(gtBdlGods[5].BcgChtNo, 1);
        QCOMPARE(gtBdlGodsSpeed[2].BcgSChtNo, 1);
        // Copies are needed because readDelivery empties these images and fills them again;
        // without them the comparison would set the images against themselves.
        const BdlChitRow head = gtBdlChit;
        const BdlGodsLines lines = gtBdlGods;
        const BdlGodsSpeedRows rows = gtBdlGodsSpeed;
        readDelivery(1);
        QCOMPARE(gtBdlChit, head);
        for (int i : {1, 2, 5}) {
            QCOMPARE(gtBdlGods[i], lines[i]);
            QCOMPARE(gtBdlGodsSpeed[i], rows[i]);
        }
    }

    void numbersRunPerDate_data()
    {
        QTest::addColumn<bool>("delivery");
        QTest::newRow("held") << false;
        QTest::newRow("delivery") << true;
    }

    void numbersRunPerDate()
    {
        QFETCH(bool, delivery);
        // Stores one chit of the chosen kind and returns its number, or -1 on an error, which no
        // expected number can match.
        const auto store = [&](const QString &date, qint32 provisional) {
            if (delivery) fillDelivery(provisional, date);
            else fillHeld(provisional, date);
            const QString err = delivery ? gsBdlChitInsert(0) : gsWatChitTInsert(0);
            return err.isEmpty() ? glPanChtNo : -1;
        };
        QCOMPARE(store(kDate, 0), 1);
        // The provisional numbers 5, 2 and 1 have no effect: the first date gets 1, 2 and then 3,
        // and the chit for the other date in between does not disturb that count.
        QCOMPARE(store(kDate, 5), 2);
        QCOMPARE(store(QStringLiteral("20210106"), 2), 1);  // another date starts again
        QCOMPARE(store(kDate, 1), 3);
    }

    // Past 999999 the day starts again at its lowest free number: a number still held is never taken twice.
    void numberAfter999999IsTheLowestFree_data()
    {
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<int>("expected");
        QTest::newRow("held, 1 free") << false << QList<int>{999999} << 1;
        QTest::newRow("held, 1 still held") << false << QList<int>{1, 999999} << 2;
        // With 1, 2, 3 and 5 taken, the answer must be the gap at 4, not the 6 that follows the
        // low numbers.
        QTest::newRow("delivery, 1 to 3 and 5 held") << true << QList<int>{1, 2, 3, 5, 999999} << 4;
    }
    void numberAfter999999IsTheLowestFree()
    {
        QFETCH(bool, delivery);
        QFETCH(QList<int>, taken);
        QFETCH(int, expected);
        // The headers are inserted directly with chosen numbers, past the writer's numbering. No
        // lines are stored, so a header alone is enough to keep its number taken.
        for (int no : taken) {
            if (delivery) {
                fillDelivery(no);
                QVERIFY(m_conn->execute(gsBdlChitInsSql()));
            } else {
                fillHeld(0);
                // The held insert statement is built from the Save image, so the number has to be
                // set there; the delivery statement uses gtBdlChit, which fillDelivery has already
                // numbered.
                gtWatChitTSave = gtWatChitT;
                gtWatChitTSave.WctChtNo = no;
                QVERIFY(m_conn->execute(gsWatChitTInsSql()));
            }
        }
        if (delivery) fillDelivery(0);
        else fillHeld(0);
        QCOMPARE(delivery ? gsBdlChitInsert(0) : gsWatChitTInsert(0), QString());
        QCOMPARE(glPanChtNo, expected);
        // Exactly one header with the number shows that the chit was stored and that no second one
        // shares it.
        QCOMPARE(countRows(delivery ? QStringLiteral("BdlChit") : QStringLiteral("WatChitT"),
                           delivery ? QStringLiteral("BctDate") : QStringLiteral("WctDate"),
                           delivery ? QStringLiteral("BctChtNo") : QStringLiteral("WctChtNo"), expected),
                 1);
    }

    // Every number of the day held: the park is refused in Korean, nothing stored.
    void noFreeNumberIsToldInKorean()
    {
        // The recursive query counts from 1 and stops adding once x is 999999, so a single
        // statement takes every number of the day. Only the header columns named here are filled,
        // since the numbering is all this test needs.
        QVERIFY2(m_conn->execute(SqlStatement(
                     QStringLiteral("With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < 999999) "
                                    "Insert Into WatChitT(WctYear, WctMon, WctDay, WctDate, WctChtNo, WctPosNo, WctPsnKey, WctCommit) "
                                    "Select 2021, 1, 5, ?, x, 3, 1005, 0 From n"),
                     {kDate})),
                 qPrintable(m_conn->lastErrorText()));
        fillHeld(0);
        const QString err = gsWatChitTInsert(0);
        // The returned text may hold more than this sentence, so it is searched for and not
        // compared whole.
        QVERIFY2(err.contains(QStringLiteral("오늘 대기 전표번호(1~999999)를 모두 사용하여 저장할 수 없습니다.")), qPrintable(err));
        QCOMPARE(glPanChtNo, 0);
        // No goods line may be stored for a chit that got no number.
        QCOMPARE(gcVal(query(QStringLiteral("Select Count(*) From WatGodsT"), {})->field(0)), Currency());
    }

    void failingLineRollsBackAndNamesTheStep_data()
    {
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<QString>("step");
        // The 2 in brackets is the grid row whose insert failed, so the message leads to the line
        // and not just to the table.
        QTest::newRow("held") << false << "[gsWatGodsTInsSql(2):";
        QTest::newRow("delivery") << true << "[gsBdlGodsInsSql(2):";
    }

    void failingLineRollsBackAndNamesTheStep()
    {
        QFETCH(bool, delivery);
        QFETCH(QString, step);
        // Line 2 claims grid row 1 as well: the key refuses it.
        if (delivery) {
            fillDelivery(44);
            gtBdlGods[2].BcgSeqNo = 1;
        } else {
            fillHeld(44);
            gtWatGodsT[2].WcgSeqNo = 1;
        }
        const QString err = delivery ? gsBdlChitInsert(0) : gsWatChitTInsert(0);
        // The message opens with the failing statement's name and ends with the closing bracket;
        // the database's own text in between is left unchecked.
        QVERIFY2(err.startsWith(step) && err.endsWith(u']'), qPrintable(err));
        QCOMPARE(gsPanChtErr, err);
        QCOMPARE(glPanChtNo, 0);
        // A successful delivery write puts the new number into its images, so after a failure the
        // provisional 44 must be back for another attempt.
        QCOMPARE(delivery ? gtBdlChit.BctChtNo : gtWatChitT.WctChtNo, 44);  // as before the call
        // The chit would have been number 1 on the empty day, so that is the number to look for;
        // finding no header shows that the insert before the failing line was undone.
        QCOMPARE(countRows(delivery ? QStringLiteral("BdlChit") : QStringLiteral("WatChitT"),
                           delivery ? QStringLiteral("BctDate") : QStringLiteral("WctDate"),
                           delivery ? QStringLiteral("BctChtNo") : QStringLiteral("WctChtNo"), 1),
                 0);
    }

    void failedNumberingIsReportedUnderTheHeaderStep()
    {
        QTemporaryDir dir;
        int no = 0;
        QString text;
        // SQLite creates the file on opening, so the connection works but has no tables, and
        // looking for the next number is the first thing that fails.
        gAdoPos = DbConnection::open(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + dir.filePath(QStringLiteral("empty.db")),
                                     &no, &text);  // a terminal database without the held tables
        QVERIFY2(gAdoPos, qPrintable(text));
        fillHeld(9);
        const QString err = gsWatChitTInsert(0);
        // The shared connection is put back before any check, because a failing check leaves the
        // function at once and the later tests would then run on the empty database.
        gAdoPos = m_conn;
        QVERIFY2(err.startsWith(QLatin1String("[gsWatChitTInsSql:")), qPrintable(err));
        QCOMPARE(glPanChtNo, 0);
        // The failure came before any number was given, so the screen's header keeps its 9.
        QCOMPARE(gtWatChitT.WctChtNo, 9);
    }

    void callerHeldTransactionIsLeftToTheCaller()
    {
        fillHeld(0);
        QVERIFY(m_conn->beginTrans());
        QCOMPARE(gsWatChitTInsert(1), QString());
        // With 1 the writer must neither commit nor roll back; the transaction still being open
        // shows that the decision stays with the caller.
        QVERIFY(m_conn->inTransaction());
        QVERIFY(m_conn->rollbackTrans());
        // The chit goes with the caller's rollback, which could not happen if the writer had
        // committed it.
        QCOMPARE(countRows(QStringLiteral("WatChitT"), QStringLiteral("WctDate"), QStringLiteral("WctChtNo"), 1), 0);
    }

    void overlongRowTextIsStoredWithWholeCells()
    {
        fillHeld(0);
        // Each cell is ten syllables at two bytes plus a semicolon, 21 bytes, and twenty of them
        // make the 420.
        gtWatGodsTSpeed[2].WcgSText = QStringLiteral("가나다라마바사아자차;").repeated(20);  // 420 bytes
        QCOMPARE(gsWatChitTInsert(0), QString());
        readHeld(1);
        // Fourteen cells, 294 bytes, come back; a fifteenth would make 315. The text is cut after
        // a semicolon, so a recall never meets half a cell or half a syllable.
        QCOMPARE(gtWatGodsTSpeed[2].WcgSText, QStringLiteral("가나다라마바사아자차;").repeated(14));
    }
};

QTEST_MAIN(TestHeldChits)
#include "tst_held_chits_db.moc"
