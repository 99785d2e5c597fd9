// Integrated customers: the link settings and the central connection, the readers and the sale's copies,
// where the copies are written (central, queued, offline) and what happens when that fails, the send of the
// queue and the receive of the central customers and settings. The terminal and shop share the test
// database; the central database is the second one.
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTest>

#include "records/cst_exchange.h"
#include "records/cst_ts_writers.h"
#include "customers/frm_msg_cst.h"
#include "customers/ts_link.h"
#include "foundation/database.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/scramble.h"
#include "foundation/session.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/cst_copies.h"
#include "records/customer_search.h"
#include "records/person_readers.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// Drives the integrated-customer code on two databases, the first as terminal and shop, the second
// as the central one. A test fills the sale globals or the queue tables, calls a writer, the send
// or the receive, and then reads the databases back with plain SQL. Before each test init restores
// the same start, with central customer 11 at 3 visits, 30000 and 30 points, so expected totals
// are that start plus the sales that got through. Failures are judged by the DbError thrown, the
// message boxes, the daily text log and whether a transaction is still open.
void exec(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    if (!vktest::restoreRows(c, SqlStatement(sql, values))) QFAIL(qPrintable(sql + QStringLiteral(": ") + c->lastErrorText()));
}

// Numbers alike on both backends ("12500" whatever the column's scale), texts trimmed.
QString cellText(const QVariant &v)
{
    // Whatever parses as a number goes through gcVal, so 12500.0000 and 12500 both become "12500".
    // Texts made of digits, such as a date, take the same path, which has to be kept in mind when
    // writing expected values with leading zeros.
    const QString t = gsVal(v);
    bool number = false;
    t.toDouble(&number);
    return number ? gcVal(v).toString() : t;
}

QList<QStringList> rows(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    QList<QStringList> out;
    // The loop runs by the count glOpenRs returns and not by eof, so no rows give an empty list.
    const qint32 n = glOpenRs(c, rs, SqlStatement(sql, values));
    for (qint32 i = 0; i < n; ++i, rs->moveNext()) {
        QStringList r;
        // Fields are read by position, so the expected lists follow the order of the Select.
        for (int k = 0; k < int(rs->columns().size()); ++k) r << cellText(rs->field(k));
        out << r;
    }
    CloseRs(rs);
    return out;
}

// value(0) yields an empty text where no row came back, while an index would run out of range.
int count(const DbConn &c, const QString &table) { return gcVal(rows(c, QStringLiteral("Select Count(*) From ") + table).value(0).value(0)).toLong(); }

QString todaysLog()
{
    // A missing file gives an empty text. init removes the day's file, so what is found here was
    // logged by the running test.
    QFile f(gsTextLogPath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return gsFromCp949(f.readAll());
}

// Serves both to create the tables and to empty them before each test. A terminal table used by a
// test but absent here would keep its rows into the next one.
const QStringList kTerminalTables = {"PsnCode", "TrsCode", "VokRegistry", "CstCodeTs", "VokRegistryTs",
                                     "PanChitOn", "PanListOn", "PanChitOff", "PanListOff"};

} // namespace

// m_term serves as gAdoMain and gAdoPos together, and m_central as gAdoTs. Tests that replace or
// drop these globals rely on the members to put them back.
class TstIntegratedPoints : public QObject {
    Q_OBJECT
    DbConn m_term, m_central;

    // A shop setting as the program reads it at its next login or sale (read anew here at once).
    static void setReg(const QString &key, int number, const QString &plainText)
    {
        // Deleting first leaves one row for the key, however often a test sets it.
        exec(gAdoMain, QStringLiteral("Delete From VokRegistry Where RegKey=?"), {key});
        // Texts are stored encoded, as the reader expects them, and an empty one stays empty
        // without being encoded.
        exec(gAdoMain, QStringLiteral("Insert into VokRegistry (RegKey, RegInt, RegText) Values (?,?,?)"),
             {key, number, plainText.isEmpty() ? QString() : gsEncodeText(plainText)});
        // Settings once read are kept in memory. Without this call ReadTsServer could still work
        // with the values of the previous data row.
        ForgetKeptSettings();
    }
    static void addCustomer(const DbConn &c, const QString &table, int key, int store, int amount, int points)
    {
        // The other fields derive from the key: 11 gives number 111, barcode 2900000000011 and
        // CcdTrsKey 110. Counted and accumulated totals start alike, with 3 visits. The name ends
        // in blanks on purpose, so that a reader which does not trim is noticed. The table name is
        // put in as text because it cannot be a bound value.
        exec(c, QStringLiteral("Insert into %1 (CcdKey, CcdNo, CcdName, CcdBarcode, CcdTrsKey, CcdTcnt, CcdTkemra, CcdTjumsu,"
                               " CcdCnt, CcdKemra, CcdJumsu, CcdSss1) Values (?,?,?,?,?,?,?,?,?,?,?,?)").arg(table),
             {key, key + 100, QStringLiteral("고객%1  ").arg(key), QStringLiteral("29000000%1").arg(key, 5, 10, QLatin1Char('0')), key * 10,
              3, amount, points, 3, amount, points, store});
    }
    // A sale of 12,500 with 12 points on 2026-03-14, chit 31, by staff 5 for partner 6, customer 11.
    static void prepareSale()
    {
        gtPanChit.clear();
        gtPanChit.PctYear = 2026;
        gtPanChit.PctMon = 3;
        gtPanChit.PctDay = 14;
        gtPanChit.PctDate = QStringLiteral("20260314");
        gtPanChit.PctChtNo = 31;
        gtPanChit.PctPosNo = 2;
        gtPanChit.PctPsnKey = Currency(5);
        gtPanChit.PctTrsKey = Currency(6);
        gtPanChit.PctHab = Currency(12500);
        gtPanChit.PctCstKey = Currency(11);
        // A full 16-digit number, so that the masking in the copy can be checked.
        gtPanChit.PctCardNo = QStringLiteral("9410123456781234");
        // Exactly half way between 2 and 3, to fix how the copy rounds.
        gtPanChit.PctSss4 = Currency::fromText(QStringLiteral("2.5"));
        gtPanChit.PctWrtdate = QStringLiteral("20260314");
        // The apostrophe would break an insert that pastes texts in unquoted.
        gtPanChit.PctCmitNo = QStringLiteral("O'Neil");
        gtPanList.clear();
        gtPanList.PclYear = 2026;
        gtPanList.PclMon = 3;
        gtPanList.PclDay = 14;
        gtPanList.PclDate = QStringLiteral("20260314");
        gtPanList.PclChtNo = 31;
        gtPanList.PclPosNo = 2;
        gtPanList.PclGum01 = Currency(12500);
        gtPanList.PclGum02 = Currency(12);
        gtCstCode.clear();
        gtCstCode.CcdKey = Currency(11);
        // stored holds the totals before the sale, equal to what init gives central customer 11.
        // The fields below hold them after it: 3 + 1 visits, 30000 + 12500 and 30 + 12. The
        // difference is what this sale adds to the central customer.
        gtCstCode.stored = {Currency(3), Currency(30000), Currency(30), Currency(3), Currency(30000), Currency(30)};
        gtCstCode.CcdTcnt = Currency(4);
        gtCstCode.CcdTkemra = Currency(42500);
        gtCstCode.CcdTjumsu = Currency(42);
        gtCstCode.CcdCnt = Currency(4);
        gtCstCode.CcdKemra = Currency(42500);
        gtCstCode.CcdJumsu = Currency(42);
        gtCstCode.CcdLpdate = QStringLiteral("20260314");
        // The moves come last, as they copy from the globals filled above. The first also looks up
        // staff 5 and partner 6 in the database and takes the store number from giSupTrsNo, so
        // init must have run.
        gtMovePanChitTs();
        gtMovePanListTs();
        gtMoveCstCodeTs();
    }
    // A queued header (and, unless listRow is false, its PclSel 0 list row) in PanChitOn / PanListOn.
    static void queue(int year, int mon, int day, int chit, int cst, bool listRow, int amount = 1000, int points = 1)
    {
        PanChitOnRow h;
        h.PctYear = qint16(year);
        h.PctMon = qint16(mon);
        h.PctDay = qint16(day);
        // Month and day are padded to two digits: 2026, 3, 2 gives 20260302.
        h.PctDate = QStringLiteral("%1%2%3").arg(year).arg(mon, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
        // The same store number as the giSupTrsNo set by init.
        h.PctComNo = 7;
        h.PctChtNo = chit;
        h.PctCSTKey = Currency(cst);
        h.PctHab = Currency(amount);
        // QVERIFY returns from this helper only. The calling test is marked failed but runs on.
        QVERIFY(gAdoPos->execute(h.insertSql(QStringLiteral("PanChitOn"))));
        if (!listRow) return;
        PanListOnRow l;
        l.PclYear = h.PctYear;
        l.PclMon = h.PctMon;
        l.PclDay = h.PctDay;
        l.PclDate = h.PctDate;
        l.PclComNo = 7;
        l.PclChtNo = chit;
        // The amount goes into PclGum01 and the points into PclGum02, where the send takes what it
        // adds to the customer's totals.
        l.PclGum01 = Currency(amount);
        l.PclGum02 = Currency(points);
        QVERIFY(gAdoPos->execute(l.insertSql(QStringLiteral("PanListOn"))));
    }
    // The central totals of customer 11: visits, amount, points (counted and accumulated alike).
    QStringList centralTotals() const
    {
        // A missing customer gives an empty list, which fails the comparison instead of stopping
        // the program.
        return rows(m_central, QStringLiteral("Select CcdTcnt, CcdTkemra, CcdTjumsu, CcdCnt, CcdKemra, CcdJumsu From CstCode Where CcdKey=11")).value(0);
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_term);
        m_central = vktest::openSecondTestDb();
        QVERIFY(m_central);
        vktest::freshHome();
        gAdoMain = gAdoPos = m_term;
        gAdoTs = m_central;
        for (const QString &t : kTerminalTables) EnsureTable(m_term, *findTableDef(t), t);
        // The monthly tables are not among these, because init drops and creates them for each
        // test.
        for (const char *t : {"CstCode", "VokRegistry", "ComCode"}) EnsureTable(m_central, *findTableDef(QLatin1String(t)), QLatin1String(t));
        // Year and month agree with the sale of prepareSale, and with the tables PanChitT2603 and
        // PanListT2603.
        giWorkYear = 2026;
        giWorkMon = 3;
        giSetLog = 1;
        giSetPosNo = 2;
    }
    void cleanupTestCase()
    {
        // The globals outlive the test object, so they are released along with the members.
        gAdoMain.reset();
        gAdoPos.reset();
        gAdoTs.reset();
        m_term.reset();
        m_central.reset();
    }
    void init()
    {
        // refusedCopies drops this connection, copies changes the store number and settings the
        // link state. All are set again here so that the tests do not depend on their order.
        gAdoTs = m_central;
        giSupTrsNo = 7;
        // State 2 means connected. State 1 is configured but not connected, and 0 not usable.
        giTsState = 2;
        giOnLine = 1;
        giSetCstAll = 0;
        giCstTsRewrite = 0;
        for (const QString &t : kTerminalTables) exec(m_term, QStringLiteral("Delete From ") + t);
        for (const char *t : {"CstCode", "VokRegistry"}) exec(m_central, QStringLiteral("Delete From ") + QLatin1String(t));
        // Months are dropped by name pattern because the send creates tables for whatever months
        // it meets, and sendStopsAtFailure leaves a PanListT2604 with a single column behind.
        // Either would falsify a later test.
        for (const QString &t : SqlDialect::tableNames(m_central))
            if (t.startsWith(QStringLiteral("PanChitT"), Qt::CaseInsensitive) || t.startsWith(QStringLiteral("PanListT"), Qt::CaseInsensitive)
                || t.startsWith(QStringLiteral("CstWnjgT"), Qt::CaseInsensitive) || t.startsWith(QStringLiteral("PosLogs"), Qt::CaseInsensitive))
                QVERIFY2(vktest::runAsAnotherTool(m_central, SqlStatement(QStringLiteral("Drop Table ") + t)), qPrintable(t + u' ' + m_central->lastErrorText()));
        // 2603 stands for year 26, month 03. It has to follow the drops, which would remove these
        // tables again.
        CreateTsMonTables(2603);
        // Trailing blanks in the staff name and an apostrophe in the partner name below test
        // trimming and quoting on the way into the copy.
        exec(m_term, QStringLiteral("Insert into PsnCode (PcdKey, PcdNo, PcdName) Values (5, 1001, ?)"), {QStringLiteral("김계산  ")});
        exec(m_term, QStringLiteral("Insert into TrsCode (TcdKey, TcdNo, TcdName) Values (6, 88001, ?)"), {QStringLiteral("O'Brien상회")});
        // Store 7 is the own store. The 30000 and 30 match the stored totals in prepareSale.
        addCustomer(m_central, QStringLiteral("CstCode"), 11, 7, 30000, 30);
        QFile::remove(gsTextLogPath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    }

    // ---- The link settings and the central connection

    void settings_data()
    {
        QTest::addColumn<int>("store");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("connServer");
        // Plain char pointers keep the rows short. They are read as UTF-8 into the column types
        // declared above.
        const auto row = [](const char *name, int store, const char *server, const char *db, const char *user, const char *password,
                            const char *port, int state, const char *connServer) {
            QTest::newRow(name) << store << QString::fromUtf8(server) << QString::fromUtf8(db) << QString::fromUtf8(user)
                                << QString::fromUtf8(password) << QString::fromUtf8(port) << state << QString::fromUtf8(connServer);
        };
        row("complete, port after a comma", 7, "10.1.2.3", "TsDb", "pos", "pw", "5433", 1, "10.1.2.3,5433");
        row("no port: none added", 7, "10.1.2.3", "TsDb", "pos", "pw", "", 1, "10.1.2.3");
        // The state is 0, but the connection parts still carry the server: they are built from the
        // settings whether or not the link is usable.
        row("store 0", 0, "10.1.2.3", "TsDb", "pos", "pw", "", 0, "10.1.2.3");
        row("store missing (negative)", -3, "10.1.2.3", "TsDb", "pos", "pw", "", 0, "10.1.2.3");
        // Cut to 16 bits, 70000 would become 4464 and pass for a real store, so the range has to
        // be checked before the number is narrowed.
        row("store beyond 16 bits", 70000, "10.1.2.3", "TsDb", "pos", "pw", "", 0, "10.1.2.3");
        row("no server", 7, "", "TsDb", "pos", "pw", "", 0, "");
        row("no database", 7, "10.1.2.3", "", "pos", "pw", "", 0, "10.1.2.3");
        row("no user", 7, "10.1.2.3", "TsDb", "", "pw", "", 0, "10.1.2.3");
        row("no password", 7, "10.1.2.3", "TsDb", "pos", "", "", 0, "10.1.2.3");
    }
    void settings()
    {
        QFETCH(int, store);
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, port);
        QFETCH(int, state);
        QFETCH(QString, connServer);
        // All six settings are written for each row, the empty ones too, so none is left from
        // another case.
        setReg(QStringLiteral("SupTrsNo"), store, QString());
        setReg(QStringLiteral("PosServerName"), 0, server);
        setReg(QStringLiteral("PosServerDB"), 0, database);
        setReg(QStringLiteral("PosServerID"), 0, user);
        setReg(QStringLiteral("PosServerPass"), 0, password);
        setReg(QStringLiteral("PosServerPort"), 0, port);
        ReadTsServer();
        QCOMPARE(int(giTsState), state);
        // Stored encoded by setReg and read back plain, here and in the connection parts.
        QCOMPARE(gsTsServerPass, password);
        const QHash<QString, QString> parts = gsTsConnParts();
        QCOMPARE(parts.value(QStringLiteral("server")), connServer);
        QCOMPARE(parts.value(QStringLiteral("driver")), QStringLiteral("QPSQL"));
        QCOMPARE(parts.value(QStringLiteral("pwd")), password);
    }

    // The central database answers: state 2 and gAdoTs reads it. One that refuses leaves state 1, no
    // connection, and its reason (without the password) in the daily text log.
    void openConnection()
    {
        const QString cs = vktest::secondTestDbConnStr();
        // The equals sign belongs to the comparison, so a key does not match a longer one that
        // begins alike. A key that is absent gives an empty text.
        const auto part = [&cs](const QString &key) {
            for (const QString &p : cs.split(u';'))
                if (p.startsWith(key + u'=')) return p.mid(key.size() + 1);
            return QString();
        };
        const QString server = part(QStringLiteral("server"));
        gsSetTsDriver = vktest::isPg() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
        // The PostgreSQL test server is written as host,port and is split at the comma, the
        // reverse of the joining checked in settings.
        gsTsServerName = vktest::isPg() ? server.section(u',', 0, 0) : QStringLiteral("local");
        gsTsServerPort = vktest::isPg() ? server.section(u',', 1, 1) : QString();
        // A connection text without a user gets a filler, so the user name is not empty.
        gsTsServerID = part(QStringLiteral("uid")).isEmpty() ? QStringLiteral("pos") : part(QStringLiteral("uid"));
        // A distinctive text, so that searching the log for it below cannot hit by chance.
        gsTsServerPass = QStringLiteral("Zq9#secret");
        gsTsServerDB = part(QStringLiteral("database"));

        DbConn conn;
        giTsState = 1;
        OpenTsConnection(conn);
        QCOMPARE(int(giTsState), 2);
        QVERIFY(conn);
        // A connection of its own, while the read below finds the customer init wrote through
        // m_central: both reach the same database.
        QVERIFY(conn != m_central);
        QCOMPARE(rows(conn, QStringLiteral("Select CcdName From CstCode")).value(0).value(0), QStringLiteral("고객11"));
        CloseConnection(conn);
        QVERIFY(!conn);

        // The altered name refers to no existing database, which makes the connection fail. The
        // state is put back to 1 first, since the attempt above raised it to 2.
        gsTsServerDB += QStringLiteral("_missing");
        giTsState = 1;
        OpenTsConnection(conn);
        QCOMPARE(int(giTsState), 1);
        QVERIFY(!conn);
        const QString log = todaysLog();
        QVERIFY2(log.contains(QStringLiteral("통합고객 연결실패")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Zq9#secret")));
    }

    // ---- Readers and the sale's copies

    void readers()
    {
        // Customer 12 exists only in the terminal's copy and 11 only in the central table. Each
        // reader is asked for both, so one that looked in the other's table would be caught.
        addCustomer(m_term, QStringLiteral("CstCodeTs"), 12, 7, 0, 0);
        struct Case {
            std::function<Currency(Currency)> read;
            int key;
            int number;
            QString name;
            // -1 means that the reader has to leave gcHelpTrsKey as it was.
            int helpTrsKey;
        };
        const QList<Case> cases = {
            {gcReadPsnCode, 5, 1001, QStringLiteral("김계산"), -1},
            {gcReadPsnCode, 99, 0, QString(), -1},
            {gcReadTrsCode, 6, 88001, QStringLiteral("O'Brien상회"), -1},
            {gcReadTrsCode, 0, 0, QString(), -1},
            {gcReadCstCode, 11, 111, QStringLiteral("고객11"), 110},
            {gcReadCstCode, 12, 0, QString(), -1},
            {gcReadCstCodeTs, 12, 112, QStringLiteral("고객12"), 120},
            {gcReadCstCodeTs, 11, 0, QString(), -1},
        };
        for (const Case &c : cases) {
            // Left-over values are set before each read. A miss has to clear the name but leave
            // gcHelpTrsKey at -1, and only a customer that was found sets it, as 11 does to 110.
            gsReadName = QStringLiteral("left over");
            gcHelpTrsKey = Currency(-1);
            QCOMPARE(c.read(Currency(c.key)), Currency(c.number));
            QCOMPARE(gsReadName, c.name);
            QCOMPARE(gcHelpTrsKey, Currency(c.helpTrsKey));
        }
    }

    void copies()
    {
        prepareSale();
        const PanChitOnRow &h = gtPanChitTs;
        QCOMPARE(h.PctComNo, 7);
        QCOMPARE(h.PctChtNo, 31);
        QCOMPARE(h.PctCSTKey, Currency(11));
        // The sale carries only key 5. Number and trimmed name come from PsnCode, since the
        // central side gets them in the copy itself.
        QCOMPARE(h.PctPsnNo, Currency(1001));
        QCOMPARE(h.PctPsnName, QStringLiteral("김계산"));
        QCOMPARE(h.PctTrsNo, Currency(88001));
        QCOMPARE(h.PctTrsName, QStringLiteral("O'Brien상회"));
        // The first six and last four digits stay, and the six between become stars.
        QCOMPARE(h.PctCardNo, QStringLiteral("941012******1234"));
        QCOMPARE(h.PctSss4, 2); // halves to even
        QCOMPARE(gtPanListTs.PclComNo, 7);
        QCOMPARE(gtPanListTs.PclGum02, Currency(12));
        QCOMPARE(gtCstCodeTs.CcdJumsu, Currency(42));
        // The copy needs both values: 42 after the sale and 30 before it give the 12 points to
        // add.
        QCOMPARE(gtCstCodeTs.stored.CcdJumsu, Currency(30));
        QVERIFY(gtCstCodeTs.CcdName.isEmpty());

        // Unknown staff and partner: numbers 0, no names; the store number as it is at the move.
        gtPanChit.PctPsnKey = Currency(77);
        gtPanChit.PctTrsKey = Currency(78);
        // Changed after the first move, so a store number remembered from then would show as 7.
        giSupTrsNo = 9;
        gtMovePanChitTs();
        QCOMPARE(gtPanChitTs.PctPsnNo, Currency());
        QVERIFY(gtPanChitTs.PctPsnName.isEmpty());
        QVERIFY(gtPanChitTs.PctTrsName.isEmpty());
        QCOMPARE(gtPanChitTs.PctComNo, 9);

        // A read that fails reaches the sale writer, which fails the sale.
        gAdoMain = gAdoPos = DbConn();
        // A flag is used so that the connections can be put back before anything is checked. A
        // failing QVERIFY inside the try would leave the test and the globals empty.
        bool failed = false;
        try {
            gtMovePanChitTs();
        } catch (const DbError &) {
            failed = true;
        }
        gAdoMain = gAdoPos = m_term;
        QVERIFY(failed);

        // The row is filled first, so that the comparison with a default row proves the clearing.
        gtPanChitOn = gtPanChitTs;
        ClearCstTsChit();
        QVERIFY(gtPanChitOn == PanChitOnRow());
    }

    // ---- Where a copy is written

    void writers_data()
    {
        QTest::addColumn<int>("writer"); // 0 central, 1 queue, 2 offline
        QTest::addColumn<QString>("table");
        QTest::newRow("connected, online: central") << 0 << QStringLiteral("PanChitT2603");
        QTest::newRow("not connected, online: queue") << 1 << QStringLiteral("PanChitOn");
        QTest::newRow("offline: offline tables") << 2 << QStringLiteral("PanChitOff");
    }
    void writers()
    {
        // The writer is called directly by this number. Neither giTsState nor giOnLine is changed,
        // so the test covers what each writer does and not how one is chosen.
        QFETCH(int, writer);
        QFETCH(QString, table);
        vktest::MsgBoxCapture boxes;
        prepareSale();
        // PanChitT2603 becomes PanListT2603. replace works in place, so it is given a copy of the
        // fetched name.
        const QString list = QString(table).replace(QStringLiteral("Chit"), QStringLiteral("List"));
        const auto write = [writer](qint16 rewrite) {
            if (writer == 0) WriteCstTsChit(rewrite);
            else if (writer == 1) WriteCstOnChit(rewrite);
            else WriteCstOffChit(rewrite);
        };
        write(0);
        // The central writer is read back from the second database, the queue and offline writers
        // from the terminal.
        const DbConn &db = writer == 0 ? m_central : m_term;
        // Names with apostrophes and the masked card number arrive unchanged in all three places.
        QCOMPARE(rows(db, QStringLiteral("Select PctComNo, PctChtNo, PctPsnName, PctTrsName, PctCmitNo, PctCardNo From ") + table),
                 (QList<QStringList>{{"7", "31", "김계산", "O'Brien상회", "O'Neil", "941012******1234"}}));
        QCOMPARE(rows(db, QStringLiteral("Select PclComNo, PclChtNo, PclGum01, PclGum02 From ") + list).value(0),
                 (QStringList{"7", "31", "12500", "12"}));
        // The central customer gains this sale only when written centrally.
        QCOMPARE(centralTotals(), writer == 0 ? (QStringList{"4", "42500", "42", "4", "42500", "42"}) : (QStringList{"3", "30000", "30", "3", "30000", "30"}));

        // Stored again under the same number: the rewrite flag replaces the copy.
        gtPanChitTs.PctHab = Currency(13000);
        // One header with 13000 and one list row: the old pair is removed as a whole and nothing
        // is added beside it.
        write(1);
        QCOMPARE(rows(db, QStringLiteral("Select PctHab From ") + table), (QList<QStringList>{{"13000"}}));
        QCOMPARE(count(db, list), 1);
        QVERIFY(boxes.boxes.isEmpty());
        // The central and offline writers leave the queue empty, otherwise the sale would be sent
        // a second time later.
        QCOMPARE(count(m_term, QStringLiteral("PanChitOn")), writer == 1 ? 1 : 0);
    }

    // The central database refuses the copy (already there, no rewrite): it is queued instead, and the
    // central customer keeps its totals. When the queue refuses it too the cashier is told and the chit is
    // kept in the daily text log.
    void refusedCopies()
    {
        vktest::MsgBoxCapture boxes;
        prepareSale();
        // The first call succeeds. The second meets chit 31 already there, and without the rewrite
        // flag that is refused.
        WriteCstTsChit(0);
        WriteCstTsChit(0);
        QCOMPARE(count(m_central, QStringLiteral("PanChitT2603")), 1);
        // 30000 + 12500 once, not 55000: the refused call must not leave its addition to the
        // customer behind.
        QCOMPARE(centralTotals(), (QStringList{"4", "42500", "42", "4", "42500", "42"}));
        QCOMPARE(rows(m_term, QStringLiteral("Select PctChtNo From PanChitOn")), (QList<QStringList>{{"31"}}));
        QCOMPARE(count(m_term, QStringLiteral("PanListOn")), 1);
        QVERIFY(boxes.boxes.isEmpty());
        // The refused write has to end its transaction, or later statements would run inside it.
        QVERIFY(!m_central->inTransaction());

        // Now both places hold chit 31: the central database refuses it as before, and so does the
        // queue.
        WriteCstTsChit(0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("기록중 오류발생...... !"));
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("확인"));
        QVERIFY(!m_term->inTransaction());
        QCOMPARE(count(m_term, QStringLiteral("PanChitOn")), 1);
        // The logged values are date, chit, till, customer, the amount twice and the points,
        // enough to enter the sale by hand.
        QVERIFY2(todaysLog().contains(QStringLiteral("통합포인트 기록실패 20260314,31,2,11,12500,12500,12")), qPrintable(todaysLog()));

        // No central connection at all: queued.
        gAdoTs.reset();
        // A new chit number, because the queue still holds 31 and would refuse it. Header and list
        // row have to carry the same one.
        gtPanChitTs.PctChtNo = gtPanListTs.PclChtNo = 32;
        WriteCstTsChit(0);
        QCOMPARE(count(m_term, QStringLiteral("PanChitOn")), 2);
        QCOMPARE(boxes.boxes.size(), 1);
    }

    // ---- The send of the queue

    void send()
    {
        // A chit of February, whose central tables init does not create: the send has to make
        // them. It adds 2000 and 2 points to customer 11, and chit 4 below adds 3000 and 3, which
        // takes 30000 and 30 to 35000 and 35.
        queue(2026, 2, 27, 5, 11, true, 2000, 2);
        queue(2026, 3, 2, 6, 11, false);
        queue(2026, 3, 3, 7, 0, true, 500, 0);
        // Already sent once (written directly): replaced, the totals added again.
        queue(2026, 3, 1, 4, 11, true, 3000, 3);
        // The amount 1 marks the older central row. Finding 3000 afterwards shows that it was
        // replaced and not skipped.
        exec(m_central, QStringLiteral("Insert into PanChitT2603 (PctYear, PctMon, PctDay, PctDate, PctComNo, PctChtNo, PctPosNo, PctPsnKey, PctHab)"
                                       " Values (2026, 3, 1, '20260301', 7, 4, 0, 0, 1)"));
        QList<int> steps;
        SendCstOnData([&steps](const QString &, int pct) { steps << pct; });
        // Only the last step is fixed, so the number of steps between may change.
        QCOMPARE(steps.last(), 100);
        QCOMPARE(count(m_term, QStringLiteral("PanChitOn")), 0);
        QCOMPARE(count(m_term, QStringLiteral("PanListOn")), 0);
        QCOMPARE(rows(m_central, QStringLiteral("Select PctChtNo From PanChitT2602")), (QList<QStringList>{{"5"}}));
        QCOMPARE(rows(m_central, QStringLiteral("Select PclChtNo, PclGum01 From PanListT2602")), (QList<QStringList>{{"5", "2000"}}));
        QCOMPARE(rows(m_central, QStringLiteral("Select PctChtNo, PctHab From PanChitT2603 Order By PctChtNo")),
                 (QList<QStringList>{{"4", "3000"}, {"6", "1000"}, {"7", "500"}}));
        // Chit 7 keeps its list row although it has no customer. 6 was queued without one, and
        // none is made up for it.
        QCOMPARE(rows(m_central, QStringLiteral("Select PclChtNo From PanListT2603 Order By PclChtNo")), (QList<QStringList>{{"4"}, {"7"}}));
        // Chits 5 and 4 count for customer 11; 6 has no list row, 7 no customer.
        QCOMPARE(centralTotals(), (QStringList{"5", "35000", "35", "5", "35000", "35"}));

        // An empty queue: nothing runs, the bar goes to 100.
        steps.clear();
        SendCstOnData([&steps](const QString &, int pct) { steps << pct; });
        // 0 and 100 are both reported, so a progress window is finished even when there was
        // nothing to send.
        QCOMPARE(steps, (QList<int>{0, 100}));
    }

    // A header whose central write fails stops the send: the headers before it are sent, it and those after
    // it stay queued, and nothing of it is central.
    void sendStopsAtFailure()
    {
        queue(2026, 3, 5, 8, 11, true);
        queue(2026, 4, 1, 9, 11, true);
        queue(2026, 4, 2, 10, 11, true);
        // A list table with one column lets the header of chit 9 go in and its list row fail. That
        // shows the header is taken back too.
        exec(m_central, QStringLiteral("Create Table PanListT2604 (PclYear int)"));
        bool failed = false;
        try {
            SendCstOnData();
        } catch (const DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        // Both databases take part in sending a header, so both transactions have to be closed
        // after the error.
        QVERIFY(!m_central->inTransaction());
        QVERIFY(!m_term->inTransaction());
        // 10 could have failed or succeeded on its own, but the send does not go past 9.
        QCOMPARE(rows(m_term, QStringLiteral("Select PctChtNo From PanChitOn Order By PctChtNo")), (QList<QStringList>{{"9"}, {"10"}}));
        QCOMPARE(count(m_term, QStringLiteral("PanChitOn")), 2);
        QCOMPARE(count(m_term, QStringLiteral("PanListOn")), 2);
        QCOMPARE(rows(m_central, QStringLiteral("Select PctChtNo From PanChitT2603")), (QList<QStringList>{{"8"}}));
        // The table exists by now and is empty: the header of 9 was undone.
        QCOMPARE(count(m_central, QStringLiteral("PanChitT2604")), 0);
        // Chit 8 alone is counted, with 1000 and 1 point on top of 30000 and 30.
        QCOMPARE(centralTotals(), (QStringList{"4", "31000", "31", "4", "31000", "31"}));
    }

    // ---- The receive of the central customers and settings

    void receive_data()
    {
        QTest::addColumn<int>("all");
        QTest::addColumn<QList<QStringList>>("customers");
        // The central totals are not zero, yet zeros are expected: the terminal's copy is received
        // without them. Customer 12 belongs to store 8 and is missing unless every store's are
        // asked for.
        QTest::newRow("this store's") << 0 << QList<QStringList>{{"11", "0", "0", "0", "0", "0", "0"}, {"13", "0", "0", "0", "0", "0", "0"}};
        QTest::newRow("every store's") << 1
                                       << QList<QStringList>{{"11", "0", "0", "0", "0", "0", "0"},
                                                             {"12", "0", "0", "0", "0", "0", "0"},
                                                             {"13", "0", "0", "0", "0", "0", "0"}};
    }
    void receive()
    {
        QFETCH(int, all);
        QFETCH(QList<QStringList>, customers);
        giSetCstAll = qint16(all);
        addCustomer(m_central, QStringLiteral("CstCode"), 12, 8, 5000, 5);
        addCustomer(m_central, QStringLiteral("CstCode"), 13, 7, 7000, 7);
        // Known only to the terminal. It has to disappear, as a receive replaces the copy and does
        // not merge into it.
        addCustomer(m_term, QStringLiteral("CstCodeTs"), 99, 7, 0, 0);
        exec(m_central, QStringLiteral("Insert into VokRegistry (RegKey, RegInt) Values ('PosCstJumsu', 1000)"));
        // The same for settings: a key the central side no longer has must not live on in the
        // terminal.
        exec(m_term, QStringLiteral("Insert into VokRegistryTs (RegKey, RegInt) Values ('Deleted', 1)"));
        ReceiveCstData();
        QCOMPARE(rows(m_term, QStringLiteral("Select CcdKey, CcdTcnt, CcdTkemra, CcdTjumsu, CcdCnt, CcdKemra, CcdJumsu From CstCodeTs Order By CcdKey")),
                 customers);
        // The identifying fields do arrive, so the zeros above are not simply a row left unfilled.
        QCOMPARE(rows(m_term, QStringLiteral("Select CcdName, CcdTrsKey From CstCodeTs Where CcdKey=11")), (QList<QStringList>{{"고객11", "110"}}));
        QCOMPARE(rows(m_term, QStringLiteral("Select RegKey, RegInt From VokRegistryTs")), (QList<QStringList>{{"PosCstJumsu", "1000"}}));
    }

    // A receive that cannot read the central settings leaves both copies as they were; the window closes
    // without a message and logs why.
    void receiveFailureKeepsCopies()
    {
        vktest::MsgBoxCapture boxes;
        addCustomer(m_term, QStringLiteral("CstCodeTs"), 99, 7, 0, 0);
        exec(m_term, QStringLiteral("Insert into VokRegistryTs (RegKey, RegInt) Values ('Kept', 1)"));
        // The customers stay readable and only the settings fail. The customer copy must still be
        // unchanged, so a part that could be read must not be kept alone.
        exec(m_central, QStringLiteral("Alter Table VokRegistry Rename To VokRegistryGone"));
        ShowMsgRecvCst();
        // Renamed back before the checks, since a failing check leaves the test and init needs the
        // table for the next one.
        exec(m_central, QStringLiteral("Alter Table VokRegistryGone Rename To VokRegistry"));
        QVERIFY(boxes.boxes.isEmpty());
        // 99 is still there and central customer 11 has not come in.
        QCOMPARE(rows(m_term, QStringLiteral("Select CcdKey From CstCodeTs")), (QList<QStringList>{{"99"}}));
        QCOMPARE(rows(m_term, QStringLiteral("Select RegKey From VokRegistryTs")), (QList<QStringList>{{"Kept"}}));
        QVERIFY2(todaysLog().contains(QStringLiteral("통합고객 수신실패")), qPrintable(todaysLog()));
    }

    // The send window does its work when shown and closes by itself.
    void sendWindow()
    {
        queue(2026, 3, 5, 8, 11, true);
        // Returns only when the window has closed by itself, so no timer is needed to act on it.
        ShowMsgSendCst();
        QCOMPARE(count(m_term, QStringLiteral("PanChitOn")), 0);
        // The chit has moved from the queue to the central table, so an emptied queue does not
        // mean a lost sale.
        QCOMPARE(count(m_central, QStringLiteral("PanChitT2603")), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

// The class with Q_OBJECT is declared in this source, which is why its moc output is included
// right after.
QTEST_MAIN(TstIntegratedPoints)
#include "tst_integrated_points_db.moc"
