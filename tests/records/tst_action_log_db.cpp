// Action-log rows: PlgSeq per date, chit, time and grid row; the PC month's table made when missing.
#include <QTest>

#include <algorithm>
#include <tuple>

#include "foundation/database.h"
#include "foundation/session.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// The clock the action-log code sees: initTestCase makes gfPosClock return this value, so time
// stands still until a test sets it. Rows written without touching it share one second, which is
// what brings the sequence numbers into play.
QDateTime g_now;

// The columns the tests compare. rowsOf fills it by position, so the order of the fields here and
// of the values in its append must stay the same.
struct Row {
    qint32 no, seq, chtNo;
    qint16 sel;
    QString date, setDate, text1;
};

// Reads a whole month table back. Each record passes through the global gtPosLogs, so a test that
// wants to see what the last write left there has to look before calling this.
QVector<Row> rowsOf(const DbConn &conn, const QString &table)
{
    RsPtr rs;
    // Rows that agree in time, number and sequence but differ in chit come back in no settled
    // order; tests that make such rows sort the result themselves.
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From %1 Order By PlgTime, PlgNo, PlgSeq").arg(table)));
    QVector<Row> out;
    for (; !rs->eof(); rs->moveNext()) {
        MovePosLogs(*rs);
        out.append({gtPosLogs.PlgNo, gtPosLogs.PlgSeq, gtPosLogs.PlgChtNo, gtPosLogs.PlgSel, gtPosLogs.PlgDate,
                    gtPosLogs.PlgSetDate, gtPosLogs.PlgText1});
    }
    CloseRs(rs);
    return out;
}

} // namespace

// Writes action-log rows through the real functions and reads the month tables back. The functions
// take their surroundings from globals (connections, work date, clock, saved settings), so the
// slots share state: initTestCase opens both databases and installs the clock, and init, which
// QtTest runs before every test function and every data row, puts tables, work date and last sale
// date back to one starting point. Each test then sets g_now before it writes.
class TestActionLog : public QObject {
    Q_OBJECT
    DbConn m_conn;
    // Held here as well as in gAdoTs, because init clears gAdoTs before each test but still needs
    // this connection to drop the tables left in it.
    DbConn m_central;
    // Declared after the connections, so it is destroyed before them; cleanupTestCase lets go of
    // the connections first, so that the database file is closed when the directory is removed.
    QTemporaryDir m_centralDir;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        // Both globals share one connection, so settings and log rows land in the same database.
        gAdoMain = gAdoPos = m_conn;
        // The central customer database is a database of its own.
        int no = 0;
        QString text;
        m_central = DbConnection::open(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=")
                                           + m_centralDir.filePath(QStringLiteral("central.db")),
                                       &no, &text);
        QVERIFY2(m_central, qPrintable(text));
        // Reads g_now at each call and keeps no copy, so an assignment in a test takes effect with
        // the next row.
        gfPosClock = [] { return g_now; };
        giSetPosNo = 2;
        gcLogPsnKey = Currency(1005);
        // Saved once here and not by init. A test that moves the number on to 143531 has to put
        // 143530 back, or the tests after it find the wrong chit in their rows.
        QVERIFY(SavePosSetting(QStringLiteral("goSetBFChtNo"), QStringLiteral("143530")));
    }

    void cleanupTestCase()
    {
        // The globals hold the same connections as the members, so both have to be reset for a
        // connection to close.
        gAdoMain.reset();
        gAdoPos.reset();
        gAdoTs.reset();
        m_conn.reset();
        m_central.reset();
    }

    void init()
    {
        // Undoes what the central database test sets, so other tests start with no central
        // connection and state 0.
        gAdoTs.reset();
        giTsState = 0;
        // Both databases are cleared of both months, since a row may land in either, depending on
        // the clock and the kind of row.
        for (const DbConn &c : {m_conn, m_central})
            for (const char *t : {"PosLogs2612", "PosLogs2701"}) {
                const QString name = QLatin1String(t);
                if (giTableExists(c, name)) QVERIFY(c->execute(SqlStatement(QStringLiteral("Drop Table ") + name)));
            }
        // Only December's table on the main connection is made ahead. January's, and those of the
        // central database, are left out so that tests can see them being made on demand.
        EnsureTable(m_conn, *findTableDef(QStringLiteral("PosLogs")), QStringLiteral("PosLogs2612"));
        // The last day of a year: moving the clock by one second past 23:59:59 changes day, month
        // and year at once, while the work date stays where it is.
        giWorkYear = 2026;
        giWorkMon = 12;
        giWorkDay = 31;
        // The last sale settlement finished: chit 143530 of the work date.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetBFDate"), QStringLiteral("20261231")));
    }

    void seqTellsApartRowsOfOneSecond()
    {
        // Four rows fall in 14:35:10. The three with number 3 get sequence 0, 1 and 2, and the one
        // with number 4 starts at 0 on its own. One second later number 3 starts at 0 again.
        g_now = QDateTime(QDate(2026, 12, 31), QTime(14, 35, 10));
        WritePosLogs(3, kPlgLineEntered, QStringLiteral("101,1,1500,1500"));
        WritePosLogs(3, kPlgLineChanged, QStringLiteral("101,2,1500,3000;1,1500,1500"));
        WritePosLogs(4, kPlgLineEntered, QStringLiteral("102,1,700,700"));
        WritePosLogs(3, kPlgLineDeleted, QStringLiteral("101,2,1500,3000"));
        g_now = g_now.addSecs(1);
        WritePosLogs(3, kPlgDrawerOpened, QString());

        const QVector<Row> rows = rowsOf(m_conn, QStringLiteral("PosLogs2612"));
        QCOMPARE(rows.size(), 5);
        // In the order of the query, not of writing: the deletion was written fourth but comes
        // third, because number 3 sorts before number 4 within the same second.
        const QList<QPair<qint32, qint32>> noSeq{{3, 0}, {3, 1}, {3, 2}, {4, 0}, {3, 0}};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].no, noSeq[i].first);
            QCOMPARE(rows[i].seq, noSeq[i].second);
            QCOMPARE(rows[i].chtNo, 143530);
        }
        QCOMPARE(rows[1].text1, QStringLiteral("101,2,1500,3000;1,1500,1500"));
    }

    // Rows made one after another and written together number on from the rows already there, key by key, each
    // with the time and last sale of its making; a row made after midnight at a month's end goes to that month's
    // table (made for it).
    void rowsMadeAheadGoInTogether()
    {
        g_now = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
        WritePosLogs(3, kPlgLineEntered, QStringLiteral("written before"));
        // Making a row fixes its time and last sale but gives it no place in the table; the
        // sequence can only be known when the rows go in.
        QList<PosLogsRow> made;
        made << gtPosLogsRowNow(3, kPlgSaleRecalled, QStringLiteral("12,5000"));
        made << gtPosLogsRowNow(3, kPlgLineEntered, QStringLiteral("101,1,1500,1500"));
        made << gtPosLogsRowNow(4, kPlgLineEntered, QStringLiteral("102,1,700,700"));
        // Changes the last sale between two made rows. The next row carries 143531, which is a new
        // key, so it starts at sequence 0 although time and number are those of the rows before.
        QVERIFY(SavePosSetting(QStringLiteral("goSetBFChtNo"), QStringLiteral("143531")));
        made << gtPosLogsRowNow(3, kPlgLineChanged, QStringLiteral("101,1,1500,1500;1,1500,1500"));
        g_now = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0));
        made << gtPosLogsRowNow(4, kPlgLineChanged, QStringLiteral("102,1,700,700;1,700,700"));
        // Still only the row written directly: making the five others has put nothing into the
        // table.
        QCOMPARE(rowsOf(m_conn, QStringLiteral("PosLogs2612")).size(), 1);
        WritePosLogsRows(made);

        const QVector<Row> rows = rowsOf(m_conn, QStringLiteral("PosLogs2612"));
        QCOMPARE(rows.size(), 5);
        struct Want {
            qint32 no, seq, chtNo;
            const char *text1;
        };
        // Listed by number, chit and sequence. The two recalled and entered rows of chit 143530
        // get 1 and 2, because "written before" already holds 0 under the same key.
        const Want want[] = {{3, 0, 143530, "written before"}, {3, 1, 143530, "12,5000"}, {3, 2, 143530, "101,1,1500,1500"},
                             {3, 0, 143531, "101,1,1500,1500;1,1500,1500"}, {4, 0, 143530, "102,1,700,700"}};
        QVector<Row> sorted = rows;
        // Two rows share time, number 3 and sequence 0 and differ only in the chit, so the chit
        // has to take part in the order before rows can be compared by position.
        std::sort(sorted.begin(), sorted.end(), [](const Row &a, const Row &b) {
            return std::tie(a.no, a.chtNo, a.seq) < std::tie(b.no, b.chtNo, b.seq);
        });
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(sorted[i].no, want[i].no);
            QCOMPARE(sorted[i].seq, want[i].seq);
            QCOMPARE(sorted[i].chtNo, want[i].chtNo);
            QCOMPARE(sorted[i].text1, QString::fromUtf8(want[i].text1));
        }
        // The fifth made row has the clock of midnight, so it lands in January's table, which init
        // had dropped, and starts there at sequence 0.
        const QVector<Row> january = rowsOf(m_conn, QStringLiteral("PosLogs2701"));
        QCOMPARE(january.size(), 1);
        QCOMPARE(january[0].date, QStringLiteral("20270101"));
        QCOMPARE(january[0].seq, 0);
        QVERIFY(SavePosSetting(QStringLiteral("goSetBFChtNo"), QStringLiteral("143530")));
    }

    // Rows written while a sale's finishing gathers them go in when the outermost gathering ends, each as it was
    // made (the last sale then), numbered key by key as rows written one by one are; a closing row goes in at once.
    void rowsGatheredGoInWhenTheOutermostEnds()
    {
        g_now = QDateTime(QDate(2026, 12, 31), QTime(16, 0, 0));
        {
            // Gathering lasts as long as this object lives. The braces matter: the rows are
            // expected in the table only after the block has closed.
            const PosLogsGathered finishing;
            WritePosLogs(1, kPlgSaleStored, QStringLiteral("9500,10000"));
            {
                // A nested gathering. Its end must not write anything, which the count of one row
                // further down proves: had it written, the stored and partner rows would be there
                // too.
                const PosLogsGathered inner;
                QVERIFY(SavePosSetting(QStringLiteral("goSetBFChtNo"), QStringLiteral("143531")));
                WritePosLogs(1, kPlgPartnerChosen, QStringLiteral("88000,일반고객"));
            }
            // The last argument names the chit, 143000, in place of the last stored sale, and
            // being a closing row it skips the gathering.
            WritePosLogs(1, kPlgClosingConfirmed, QStringLiteral("closing"), QString(), QString(), 143000);
            const QVector<Row> meanwhile = rowsOf(m_conn, QStringLiteral("PosLogs2612"));
            QCOMPARE(meanwhile.size(), 1);
            QCOMPARE(meanwhile[0].chtNo, 143000);
            // Made after the inner gathering has ended but inside the outer one, so it still
            // waits. The last sale is 143531 by now, so it follows the partner row as sequence 1.
            WritePosLogs(1, kPlgSaleStored, QStringLiteral("-9500,-9500"));
        }
        QVERIFY(SavePosSetting(QStringLiteral("goSetBFChtNo"), QStringLiteral("143530")));
        QVector<Row> rows = rowsOf(m_conn, QStringLiteral("PosLogs2612"));
        // All rows have the same second and number 1, so chit and sequence are what tells them
        // apart.
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return std::tie(a.chtNo, a.seq) < std::tie(b.chtNo, b.seq); });
        struct Want {
            qint32 chtNo, seq;
            qint16 sel;
            const char *text1;
        };
        const Want want[] = {{143000, 0, kPlgClosingConfirmed, "closing"},
                             {143530, 0, kPlgSaleStored, "9500,10000"},
                             {143531, 0, kPlgPartnerChosen, "88000,일반고객"},
                             {143531, 1, kPlgSaleStored, "-9500,-9500"}};
        QCOMPARE(rows.size(), qsizetype(std::size(want)));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].chtNo, want[i].chtNo);
            QCOMPARE(rows[i].seq, want[i].seq);
            QCOMPARE(rows[i].sel, want[i].sel);
            QCOMPARE(rows[i].text1, QString::fromUtf8(want[i].text1));
        }
    }

    // The number of the last stored sale is read at every row; a sale stored between two rows gives the
    // next row its number.
    void rowsCarryTheLastStoredSale()
    {
        g_now = QDateTime(QDate(2026, 12, 31), QTime(15, 0, 0));
        WritePosLogs(3, kPlgLineEntered, QStringLiteral("101,1,1500,1500"));
        QVERIFY(SavePosSetting(QStringLiteral("goSetBFChtNo"), QStringLiteral("143531")));
        WritePosLogs(4, kPlgLineEntered, QStringLiteral("102,1,700,700"));
        // Put back before the comparisons, since a failing QCOMPARE leaves the function at once
        // and would skip it.
        QVERIFY(SavePosSetting(QStringLiteral("goSetBFChtNo"), QStringLiteral("143530")));
        const QVector<Row> rows = rowsOf(m_conn, QStringLiteral("PosLogs2612"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].chtNo, 143530);
        QCOMPARE(rows[1].chtNo, 143531);
    }

    void afterMidnightTheNewMonthsTableIsMade()
    {
        // The last second of December: the row goes to the existing table and January's must not
        // appear yet.
        g_now = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
        WritePosLogs(1, kPlgSaleStored, QStringLiteral("15000,20000"));
        // QCOMPARE needs both sides of one type, hence the cast to the qint16 that giTableExists
        // returns.
        QCOMPARE(giTableExists(m_conn, QStringLiteral("PosLogs2701")), qint16(0));

        g_now = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1));  // the work date stays on 31 December
        // The first of these has to make the table, the second has to find it; both must be in it.
        WritePosLogs(1, kPlgSaleStored, QStringLiteral("8000,10000"));
        WritePosLogs(1, kPlgSaleStored, QStringLiteral("9000,10000"));
        QCOMPARE(giTableExists(m_conn, QStringLiteral("PosLogs2701")), qint16(1));
        const QVector<Row> rows = rowsOf(m_conn, QStringLiteral("PosLogs2701"));
        QCOMPARE(rows.size(), 2);
        // The row's date follows the clock and its set date follows the work date, so after
        // midnight the two differ.
        QCOMPARE(rows[0].date, QStringLiteral("20270101"));
        QCOMPARE(rows[0].setDate, QStringLiteral("20261231"));
        QCOMPARE(rowsOf(m_conn, QStringLiteral("PosLogs2612")).size(), 1);
    }

    // The month table is remembered after the first row; a table dropped since (a database made anew) is made again.
    void droppedMonthTableIsMadeAgain()
    {
        // init makes no November table, so the first write makes it. The month comes from the
        // clock, as the work date is still in December.
        g_now = QDateTime(QDate(2026, 11, 30), QTime(10, 0, 0));
        WritePosLogs(1, kPlgSaleStored, QStringLiteral("1000,1000"));
        QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Drop Table PosLogs2611"))));
        WritePosLogs(1, kPlgSaleStored, QStringLiteral("2000,2000"));
        QCOMPARE(giTableExists(m_conn, QStringLiteral("PosLogs2611")), qint16(1));
        // One row, not two: the first went with the dropped table, and the second is in the table
        // made anew.
        QCOMPARE(rowsOf(m_conn, QStringLiteral("PosLogs2611")).size(), 1);
    }

    void closingRowsCarryTheHeldChitNumber()
    {
        g_now = QDateTime(QDate(2026, 12, 31), QTime(18, 0, 0));
        WritePosLogs(1, kPlgHeldDeletedAtClosing, QStringLiteral("1,101,2,1500,3000"), QString(), QString(), 7);
        // value(0) gives an empty Row when nothing was written, so the test fails on 0 against 7
        // and does not read past the end.
        QCOMPARE(rowsOf(m_conn, QStringLiteral("PosLogs2612")).value(0).chtNo, 7);
    }

    // A row carries the last finished sale's number only on that sale's work date: the first rows of a new
    // day or month (the login among them) belong to no sale of their day yet.
    void rowsCarryTheLastSaleOfTheirWorkDay_data()
    {
        // The last sale's date is compared with the work date, not with the clock. In the last
        // case the clock shows 1 January, yet sale and work date are both 31 December, so 143530
        // stays; with a sale of the 30th and a work date of the 31st the chit is 0.
        QTest::addColumn<QString>("lastSaleDate");
        QTest::addColumn<QDate>("workDate");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("sel");
        QTest::addColumn<int>("chtNo");
        const QDateTime lastDay(QDate(2026, 12, 31), QTime(18, 0, 0)), firstDay(QDate(2027, 1, 1), QTime(9, 0, 0));
        QTest::newRow("the sale's day") << "20261231" << QDate(2026, 12, 31) << lastDay << int(kPlgLineEntered) << 143530;
        QTest::newRow("login on the first day of a new month") << "20261231" << QDate(2027, 1, 1) << firstDay << int(kPlgLogin) << 0;
        QTest::newRow("the first sale of a new day") << "20261230" << QDate(2026, 12, 31) << lastDay << int(kPlgSaleStored) << 0;
        QTest::newRow("after midnight on the old work date") << "20261231" << QDate(2026, 12, 31) << firstDay << int(kPlgSaleStored) << 143530;
    }
    void rowsCarryTheLastSaleOfTheirWorkDay()
    {
        QFETCH(QString, lastSaleDate);
        QFETCH(QDate, workDate);
        QFETCH(QDateTime, now);
        QFETCH(int, sel);
        QFETCH(int, chtNo);
        // Replaces the date and work date that init has just set; init runs again before the next
        // data row, so nothing carries over.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetBFDate"), lastSaleDate));
        giWorkYear = qint16(workDate.year());
        giWorkMon = qint16(workDate.month());
        giWorkDay = qint16(workDate.day());
        g_now = now;
        WritePosLogs(1, qint16(sel), QString());
        // Checked before rowsOf is called, as reading the table overwrites gtPosLogs.
        QCOMPARE(gtPosLogs.PlgChtNo, chtNo);
        // The table is named after the clock's month, so a clock of 1 January 2027 gives
        // PosLogs2701 even where the work date is in December.
        const QVector<Row> rows = rowsOf(m_conn, QStringLiteral("PosLogs%1").arg(now.toString(QStringLiteral("yyMM"))));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].chtNo, chtNo);
        QCOMPARE(rows[0].setDate, workDate.toString(QStringLiteral("yyyyMMdd")));
        // The closing's rows name their held chit whatever the day.
        WritePosLogs(1, kPlgHeldDeletedAtClosing, QString(), QString(), QString(), 7);
        QCOMPARE(gtPosLogs.PlgChtNo, 7);
    }

    void cashReceiptNumberIsMaskedWhenItIsACardNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // Of 16 digits the first six and last four stay and the six between become stars. The 17
        // digits of the third field stay whole, so only the first field is masked.
        QTest::newRow("card number") << "9410123456789012,11000,20261231123456789"
                                     << "941012******9012,11000,20261231123456789";
        // Eleven digits are a telephone number here and are stored as typed.
        QTest::newRow("telephone number") << "01012345678,11000,20261231123456789"
                                          << "01012345678,11000,20261231123456789";
    }

    void cashReceiptNumberIsMaskedWhenItIsACardNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        g_now = QDateTime(QDate(2026, 12, 31), QTime(12, 0, 0));
        WritePosLogs(1, kPlgCashReceiptIssued, text);
        QCOMPARE(rowsOf(m_conn, QStringLiteral("PosLogs2612")).value(0).text1, stored);
    }

    void customerEditGoesToTheCentralDatabaseWhileInUse_data()
    {
        QTest::addColumn<int>("tsState");
        QTest::addColumn<int>("sel");
        QTest::addColumn<bool>("central");
        // States 1 and 2 both send a customer edit to the central database and 0 keeps it local;
        // the last case shows that another kind of row stays local even in state 2.
        QTest::newRow("customer edit, central connected") << 2 << int(kPlgCustomerEdited) << true;
        QTest::newRow("customer edit, central configured") << 1 << int(kPlgCustomerEdited) << true;
        QTest::newRow("customer edit, no central") << 0 << int(kPlgCustomerEdited) << false;
        QTest::newRow("other kinds stay on connection 1") << 2 << int(kPlgCustomerChosen) << false;
    }

    void customerEditGoesToTheCentralDatabaseWhileInUse()
    {
        QFETCH(int, tsState);
        QFETCH(int, sel);
        QFETCH(bool, central);
        giTsState = qint16(tsState);
        // Set in every case, including state 0, so it is giTsState and the kind of row that
        // decide, not whether a connection is there.
        gAdoTs = m_central;
        g_now = QDateTime(QDate(2026, 12, 31), QTime(11, 0, 0));
        // The apostrophe and the Korean name must come back unchanged, which would fail if the
        // text were pasted into the SQL without escaping.
        WritePosLogs(1, qint16(sel), QStringLiteral("1001,O'Neil 김,100,600,5000,25000,7"));
        // The table is looked for first because init leaves the central database without one; a
        // missing table then counts as no row and is not queried.
        const bool inCentral = giTableExists(m_central, QStringLiteral("PosLogs2612"))
                               && rowsOf(m_central, QStringLiteral("PosLogs2612")).size() == 1;
        QCOMPARE(inCentral, central);
        // The row must be in one database only, so a central row leaves the local table empty.
        QCOMPARE(rowsOf(m_conn, QStringLiteral("PosLogs2612")).size(), central ? 0 : 1);
        const DbConn target = central ? m_central : m_conn;
        QCOMPARE(rowsOf(target, QStringLiteral("PosLogs2612")).value(0).text1,
                 QStringLiteral("1001,O'Neil 김,100,600,5000,25000,7"));
    }
};

// Supplies main, which runs the private slots in the order they are declared. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestActionLog)
#include "tst_action_log_db.moc"
