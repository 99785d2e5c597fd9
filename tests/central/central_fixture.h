/*
 * Sets up a shop and a terminal database for tests that send offline sales from one to the other.
 * open() connects both, points the program's global connections at them, stops the clock at one
 * moment and creates the tables; close() drops the connections again. In between, a test calls
 * emptyAll(), plants rows with the add functions or with fullFixture(), runs the sending, and
 * compares snapshot() texts of the result. Both connections sit in one shared Dbs object, and
 * useBoth() has to run before code that reads the globals.
 */
#pragma once
// A shop database (the backend under test) and a terminal database (always SQLite) with offline sales in
// the terminal's month tables, and readings of both for the sending tests.
#include <QDate>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include "central/central_link.h"
#include "records/offline_send.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/cst_queue.h"
#include "records/held_chits.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "records/rows/books_door.h"
#include "test_support.h"

namespace cfx {

using rowimage::bind;

// QFAIL records the failure and returns from this helper, not from the test that called it, so the
// caller carries on after a failed statement.
inline void exec(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    if (!vktest::restoreRows(c, SqlStatement(sql, values))) QFAIL(qPrintable(sql + QStringLiteral(": ") + c->lastErrorText()));
}
inline void exec(const DbConn &c, const SqlStatement &st)
{
    if (!vktest::restoreRows(c, st)) QFAIL(qPrintable(st.sql + QStringLiteral(": ") + c->lastErrorText()));
}

// Gives the first column of the first row, or an invalid QVariant if the query finds no row. The
// recordset is closed before the value is returned.
inline QVariant value(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql, values));
    const QVariant v = rs->eof() ? QVariant() : rs->field(0);
    CloseRs(rs);
    return v;
}
// Reads one number from any query, not just a Count(*), and narrows it to int.
inline int count(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    return int(gcVal(value(c, sql, values)).toInt64());
}
// Collects the first column of every row, in the order the query gives. No rows make an empty
// list.
inline QList<int> ints(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql, values));
    QList<int> out;
    for (; !rs->eof(); rs->moveNext()) out << int(gcVal(rs->field(0)).toInt64());
    CloseRs(rs);
    return out;
}

// A failed open gives a warning and a null connection, so the caller has to test what it gets.
inline DbConn openConnStr(const QString &cs)
{
    int no = 0;
    QString text;
    DbConn c = DbConnection::open(cs, &no, &text);
    if (!c) qWarning("open failed: %d %s", no, qPrintable(text));
    return c;
}

// Creates the table if it is not there yet. The definition is dereferenced unchecked, so the name
// has to be one that the table catalogue knows.
inline void ensureTable(const DbConn &c, const QString &name)
{
    if (giTableExists(c, name) == 0) EnsureTable(c, *findTableDef(name), name);
}

// The PC's day of the runs: December 2026, so the months sent are 2612 and 2611.
inline const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 0));
// Months as yymm, the form that ends the month tables' names. 2609 is older than the two months
// sent, so rows can be planted outside their range.
inline const QList<qint16> kMonths = {2612, 2611, 2609};
constexpr qint16 kPosNo = 3;
// Goes just into the integrated-points queue rows, as their company number column.
constexpr int kComNo = 7;

// Members are destroyed in reverse order, so the connections go before the directory that holds
// the terminal's SQLite file.
struct Dbs {
    QTemporaryDir dir;
    DbConn shop, term;
    QString shopCs, termCs;
};
// A static inside an inline function is one object for the whole program, even when several source
// files include this header.
inline Dbs &dbs()
{
    static Dbs d;
    return d;
}

// The program's code works on these globals and not on Dbs, so they have to be set again whenever
// a test has changed them.
inline void useBoth()
{
    gAdoMain = dbs().shop;
    gAdoPos = dbs().term;
    gsSetMainDB = dbs().shopCs;
    gsSetPosDB = dbs().termCs;
}

// Before each case of a sending test: both databases in use, online, no step watched.
inline void sendCaseStart()
{
    useBoth();
    // A step hook left over from an earlier case would otherwise still be called during this one.
    gfSendStep = nullptr;
    giOnLine = 1;
}

// Opens both databases and creates the tables the sending touches.
inline void open()
{
    if (vktest::pgUnavailable()) QSKIP("VK_PG_PORT is not set: no PostgreSQL server");
    // Comes before anything is opened, so that the run starts from a fresh home directory.
    vktest::freshHome();
    Dbs &d = dbs();
    d.shopCs = vktest::testDbConnStr();
    d.shop = vktest::openTestDb();
    QVERIFY2(d.shop, qPrintable(vktest::testDbError()));
    // The terminal is a SQLite file in the temporary directory whatever backend the shop uses.
    d.termCs = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + d.dir.filePath(QStringLiteral("terminal.db"));
    d.term = openConnStr(d.termCs);
    QVERIFY(d.term);
    // CreateBaseTables() and CreateMonTables() are given no connection, so the globals have to
    // point at both databases before they are called.
    useBoth();
    giOnLine = 1;
    giSetPosNo = kPosNo;
    // Fixes the program's clock at 14 December 2026, 10:00. With the real date, the months worked
    // out from the clock would not match the tables created below.
    gfPosClock = [] { return kNow; };
    CreateBaseTables();
    // The month tables have to exist for every entry of kMonths, since emptyAll() and snapshot()
    // go through the same list without checking.
    for (qint16 m : kMonths) CreateMonTables(m);
    for (const char *t : {"CstCode", "GdsCode", "VokRegistry"}) ensureTable(d.shop, QString::fromLatin1(t));
    EnsureSendLog();
}

// After a child was killed: waits (at most ten seconds) until the server has ended the child's sessions on
// the shop database, as it has long done by the time a real counter starts again. Until then a commit the child
// sent before it died may still land.
inline void waitForKilledSessions()
{
    const DbConn &c = dbs().shop;
    // Just a PostgreSQL server keeps sessions of its own that can outlive a killed client process.
    if (!c || c->backend() != DbBackend::PostgreSQL) return;
    QDeadlineTimer deadline(10000);
    // Counts the client sessions on this database other than the one asking. A second connection
    // that the test itself holds open would count too and use up the ten seconds. When the time
    // runs out the function simply returns, without failing the test.
    while (!deadline.hasExpired()
           && count(c, QStringLiteral("Select Count(*) From pg_stat_activity Where datname = current_database() "
                                      "And pid <> pg_backend_pid() And backend_type = ?"),
                    {QStringLiteral("client backend")}) > 0)
        QTest::qWait(20);
}

// The globals and Dbs hold handles to the same connections, so both sets are dropped; one left
// over would keep its database open.
inline void close()
{
    gAdoMain.reset();
    gAdoPos.reset();
    dbs().shop.reset();
    dbs().term.reset();
}

// Deleting first leaves one row for the key, whether or not it was set before. It writes through
// gAdoMain, so the globals have to point at the shop database.
inline void setRegInt(const QString &key, int v)
{
    exec(gAdoMain, QStringLiteral("Delete From VokRegistry Where RegKey=?"), {key});
    exec(gAdoMain, QStringLiteral("Insert into VokRegistry (RegKey, RegInt) Values (?,?)"), {key, v});
    // Read anew at once, as the program reads a changed setting at its next login or sale.
    ForgetKeptSettings();
}

// Base names of the month tables that exist on both sides. The month's suffix is added to them, as
// in PanChit2612.
inline QStringList monthBases() { return {"PanChit", "PanList", "PanGods", "PanCard", "PanMoney", "DlvChit", "PosLogs"}; }

// Empties every table the sending reads or writes, on both sides.
inline void emptyAll()
{
    Dbs &d = dbs();
    for (qint16 m : kMonths)
        for (const QString &b : monthBases()) {
            const QString t = b + gsMonTableSuffix(m);
            exec(d.shop, QStringLiteral("Delete From ") + t);
            exec(d.term, QStringLiteral("Delete From ") + t);
        }
    // The terminal's copies tell the sending which shop chits are other sales of the counter.
    for (qint16 m : kMonths) {
        const QString copies = QStringLiteral("PanChitT") + gsMonTableSuffix(m);
        // This table is not among those that open() creates by name, so it is emptied just where
        // it exists.
        if (giTableExists(d.term, copies)) exec(d.term, QStringLiteral("Delete From ") + copies);
    }
    // The queue tables exist once, without a month in their names, and are emptied on the terminal
    // side.
    for (const char *t : {"PanChitOn", "PanChitOff", "PanListOn", "PanListOff"}) exec(d.term, QStringLiteral("Delete From ") + t);
    exec(d.term, QStringLiteral("Delete From TemData"));
    exec(d.shop, QStringLiteral("Delete From TemData"));
    exec(d.shop, QStringLiteral("Delete From SendLog"));
    exec(d.shop, QStringLiteral("Delete From CstCode"));
    // Settings and customers go as well, so a test has to plant them after this call and not
    // before.
    exec(d.shop, QStringLiteral("Delete From VokRegistry"));
}

// Gives the suffix of the chit's month, for example 2612 for December 2026.
inline QString sfx(qint16 y, qint16 m) { return gsYyMm(y, m); }

// What an offline chit carries.
struct Chit {
    // The year has four digits. Tests fill this struct by position, so a new member belongs at the
    // end, or the existing initialisers would shift.
    qint16 y, m, d;
    qint32 no;
    // Goods lines that carry a goods key. addChit() writes one more line, without a key.
    int lines = 2;
    qint32 cst = 0;      // customer key, 0 none
    bool cards = false;  // card slots 0 and 2
    int moneys = 0;      // cash-receipt rows of the chit
    bool queue = false;  // integrated-points copies in PanChitOff / PanListOff
    bool dlv = false;
};

// The chit's number is part of its amount: chit 17 with two lines gives 2017, chit 18 with three
// gives 3018. A chit lost or sent twice therefore shows in the sums of snapshot().
inline Currency habOf(const Chit &c) { return Currency(1000 * c.lines + c.no); }

// Writes the chit into the terminal database as the writers leave an offline sale.
inline void addChit(const Chit &c)
{
    const DbConn &t = dbs().term;
    const QString s = sfx(c.y, c.m);
    const QString date = gsDate8(c.y, c.m, c.d);
    PanChitRow h;
    h.PctYear = c.y; h.PctMon = c.m; h.PctDay = c.d; h.PctDate = date; h.PctChtNo = c.no; h.PctPosNo = kPosNo;
    h.PctPsnKey = Currency(1); h.PctHab = habOf(c); h.PctGum = h.PctHab; h.PctCstKey = Currency(c.cst);
    h.PctCardNo = QStringLiteral("123456******1234"); h.PctWrtdate = date; h.PctWrttime = QStringLiteral("10:00:00");
    exec(t, h.insertSql(QStringLiteral("PanChit") + s));
    PanListRow l;
    l.PclYear = c.y; l.PclMon = c.m; l.PclDay = c.d; l.PclDate = date; l.PclChtNo = c.no; l.PclPosNo = kPosNo;
    // The first amount repeats the chit's total and the second its number, so the row can be
    // matched to its chit.
    l.PclPsnKey = Currency(1); l.PclGum01 = habOf(c); l.PclGum02 = Currency(c.no);
    exec(t, l.insertSql(QStringLiteral("PanList") + s));
    // Runs to lines inclusive. With two lines the sequence numbers are 3, 5 and 7 and the keys
    // 100, 101 and none, so the numbering neither starts at 1 nor runs without gaps.
    for (int k = 0; k <= c.lines; ++k) {
        PanGodsLine g;
        g.PcgYear = c.y; g.PcgMon = c.m; g.PcgDay = c.d; g.PcgDate = date; g.PcgSeqNo = 3 + 2 * k;
        // The last line has no goods key: marked, never copied.
        g.PcgGdsKey = k < c.lines ? Currency(100 + k) : Currency();
        g.PcgSu = Currency(1); g.PcgDanga = Currency(1000); g.PcgGum = Currency(1000);
        exec(t, g.insertSql(QStringLiteral("PanGods") + s, c.no));
    }
    if (c.cards) {
        // Slot 1 is left free, so code that expects the slots to follow on without a gap would
        // miss the second card. The amounts are 500 and 502.
        for (int slot : {0, 2}) {
            PanCardSlot p;
            p.PcdYear = c.y; p.PcdMon = c.m; p.PcdDay = c.d; p.PcdDate = date; p.PcdChtNo = c.no; p.PcdPosNo = kPosNo;
            p.PcdSeqNo = qint16(slot); p.PcdCardGum = Currency(500 + slot); p.PcdCardNo = QStringLiteral("123456******1234");
            exec(t, p.insertSql(QStringLiteral("PanCard") + s));
        }
    }
    for (int i = 0; i < c.moneys; ++i) {
        PanMoneyRow r;
        // Chit 17 gets the receipt numbers 170 and 171. Up to ten receipts per chit keep the
        // numbers of different chits on one day apart.
        r.PmoYear = c.y; r.PmoMon = c.m; r.PmoDay = c.d; r.PmoDate = date; r.PmoNo = c.no * 10 + i; r.PmoChtNo = c.no;
        r.PmoPosNo = kPosNo; r.PmoPsnKey = Currency(1); r.PmoGum = Currency(100 + i);
        exec(t, r.insertSql(qint16(s.toInt())));
    }
    if (c.queue) {
        PanChitOnRow q;
        q.PctYear = c.y; q.PctMon = c.m; q.PctDay = c.d; q.PctDate = date; q.PctComNo = kComNo; q.PctChtNo = c.no;
        // The name mixes Hangul with an apostrophe, so both the encoding and the quoting of the
        // text are put to use on the way.
        q.PctPosNo = kPosNo; q.PctPsnKey = Currency(1); q.PctHab = habOf(c); q.PctPsnName = QStringLiteral("김 O'Neil");
        exec(t, q.insertSql(QStringLiteral("PanChitOff")));
        PanListOnRow ql;
        ql.PclYear = c.y; ql.PclMon = c.m; ql.PclDay = c.d; ql.PclDate = date; ql.PclComNo = kComNo; ql.PclChtNo = c.no;
        ql.PclPosNo = kPosNo; ql.PclPsnKey = Currency(1); ql.PclGum01 = habOf(c);
        exec(t, ql.insertSql(QStringLiteral("PanListOff")));
    }
    // The delivery's own number is the chit's number, while its chit number is 500 higher, 517 for
    // chit 17, so mixing up the two columns shows. DlvJunsong 0 marks the row as unsent, as
    // snapshot() counts it.
    if (c.dlv) {
        exec(t, QStringLiteral("Insert Into DlvChit%1 (DlvYear, DlvMon, DlvDay, DlvDate, DlvNo, DlvChtNo, DlvPosNo, DlvPsnKey, DlvHab, DlvJunsong, DlvSss1)"
                               " Values (?,?,?,?,?,?,?,?,?,0,0)").arg(s),
             {c.y, c.m, c.d, date, c.no, 500 + c.no, kPosNo, 1, bind(habOf(c))});
    }
}

// Sets no chit number, so the receipt stands alone. The amount holds its number, 7070 for receipt
// 70.
inline void addMoneyWithoutChit(qint16 y, qint16 m, qint16 d, qint32 no)
{
    PanMoneyRow r;
    r.PmoYear = y; r.PmoMon = m; r.PmoDay = d; r.PmoDate = gsDate8(y, m, d); r.PmoNo = no; r.PmoPosNo = kPosNo;
    r.PmoPsnKey = Currency(1); r.PmoGum = Currency(7000 + no);
    exec(dbs().term, r.insertSql(qint16(sfx(y, m).toInt())));
}

// The sequence number also forms the last digit of the time, so it has to stay between 0 and 9.
// The apostrophe in the text has to survive quoting.
inline void addLog(qint16 y, qint16 m, qint16 d, qint32 chtNo, qint32 seq)
{
    PosLogsRow r;
    r.PlgYear = y; r.PlgMon = m; r.PlgDay = d; r.PlgDate = gsDate8(y, m, d); r.PlgChtNo = chtNo;
    r.PlgTime = QStringLiteral("10:00:0%1").arg(seq); r.PlgNo = 1; r.PlgSeq = seq; r.PlgPosNo = kPosNo;
    r.PlgPsnKey = Currency(1); r.PlgSel = 9; r.PlgText1 = QStringLiteral("it's");
    exec(dbs().term, r.insertSql(qint16(sfx(y, m).toInt())));
}

// Takes the connection as an argument because closing summaries are planted on either side. The
// last value goes into TemSss1, and the amount holds the number: 9001 for number 1.
inline void addTemData(const DbConn &c, qint16 y, qint16 m, qint16 d, qint32 no, qint16 sent = 0)
{
    exec(c, QStringLiteral("Insert Into TemData (TemYear, TemMon, TemDay, TemDate, TemChtNo, TemPosNo, TemPsnKey, TemHab, TemSss1)"
                           " Values (?,?,?,?,?,?,?,?,?)"),
         {y, m, d, gsDate8(y, m, d), no, kPosNo, 1, 9000 + no, sent});
}

// Starts the customer with known counts and amounts (5 and 2 visits, 10000 and 4000, 300 and 100),
// so anything the sending adds can be read off as a difference, and a second adding shows as well.
inline void addCustomer(qint32 key)
{
    exec(dbs().shop, QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdTcnt, CcdCnt, CcdTkemra, CcdKemra, CcdTjumsu, CcdJumsu)"
                                    " Values (?,?,?,5,2,?,?,?,?)"),
         {key, key, QStringLiteral("고객"), bind(Currency(10000)), bind(Currency(4000)), bind(Currency(300)), bind(Currency(100))});
}

// Row counts and amount sums of every table the sending writes, shop side, plus the terminal's queues and
// whatever the terminal still holds unsent.
inline QMap<QString, QString> snapshot()
{
    const Dbs &d = dbs();
    QMap<QString, QString> out;
    // Runs a query that gives one row and stores its columns as one comma-separated text under the
    // label. Each value passes through gcVal, so the text comes from one number type and not from
    // whatever type the backend returns.
    const auto put = [&](const DbConn &c, const QString &label, const QString &sql) {
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(sql));
        QStringList parts;
        for (int i = 0; i < rs->columns().size(); ++i) parts << gcVal(rs->field(i)).toString();
        out[label] = parts.join(u',');
        CloseRs(rs);
    };
    // The month is part of the label, so a row that lands in the wrong month's table shows even if
    // the totals agree.
    for (qint16 m : kMonths) {
        const QString s = gsMonTableSuffix(m);
        put(d.shop, "PanChit" + s, "Select Count(*), Sum(PctHab), Sum(PctChtNo), Sum(PctJunsong) From PanChit" + s);
        put(d.shop, "PanList" + s, "Select Count(*), Sum(PclGum01), Sum(PclChtNo) From PanList" + s);
        put(d.shop, "PanGods" + s, "Select Count(*), Sum(PcgGum), Sum(PcgChtNo), Sum(PcgJunsong) From PanGods" + s);
        put(d.shop, "PanCard" + s, "Select Count(*), Sum(PcdCardGum), Sum(PcdChtNo) From PanCard" + s);
        put(d.shop, "PanMoney" + s, "Select Count(*), Sum(PmoGum), Sum(PmoNo), Sum(PmoChtNo) From PanMoney" + s);
        put(d.shop, "DlvChit" + s, "Select Count(*), Sum(DlvHab), Sum(DlvNo) From DlvChit" + s);
        put(d.shop, "PosLogs" + s, "Select Count(*), Sum(PlgSeq) From PosLogs" + s);
        // Five counts in one row: sales, goods lines, receipts, action logs and deliveries that
        // still carry a 0 in their sent column. For the action logs that column is PlgSss1.
        put(d.term, "unsent" + s,
            "Select (Select Count(*) From PanChit" + s + " Where PctJunsong=0), (Select Count(*) From PanGods" + s
                + " Where PcgJunsong=0), (Select Count(*) From PanMoney" + s + " Where PmoJunsong=0), (Select Count(*) From PosLogs" + s
                + " Where PlgSss1=0), (Select Count(*) From DlvChit" + s + " Where DlvJunsong=0)");
    }
    put(d.shop, "TemData", "Select Count(*), Sum(TemHab), Sum(TemChtNo) From TemData");
    put(d.shop, "SendLog", "Select Count(*), Sum(SlgNewNo) From SendLog");
    put(d.shop, "CstCode", "Select Count(*), Sum(CcdTcnt), Sum(CcdCnt), Sum(CcdTkemra), Sum(CcdKemra), Sum(CcdTjumsu), Sum(CcdJumsu) From CstCode");
    put(d.term, "PanChitOn", "Select Count(*), Sum(PctChtNo), Sum(PctHab) From PanChitOn");
    put(d.term, "PanListOn", "Select Count(*), Sum(PclChtNo) From PanListOn");
    // How many integrated-points copies still wait in the two offline queues.
    put(d.term, "queuesOff", "Select (Select Count(*) From PanChitOff), (Select Count(*) From PanListOff)");
    put(d.term, "TemDataT", "Select Count(*) From TemData");
    return out;
}

// The several-days fixture of the cut-off runs: customers, cards, cash receipts, queue rows, delivery rows,
// action logs and closing summaries over two months and an older one; 17 and 18 of the 14th taken.
inline void fullFixture()
{
    // Has to come first: it also clears the settings and customers that the next lines plant.
    emptyAll();
    setRegInt(QStringLiteral("PosMultiCardDanSelt"), 1);
    addCustomer(9);
    addCustomer(11);
    // By position: two lines, customer 9, both cards, two receipts, queue copies and a delivery,
    // so this one chit touches every kind of row.
    addChit({2026, 12, 14, 17, 2, 9, true, 2, true, true});
    addChit({2026, 12, 14, 18, 3, 0, false, 0, false, false});
    // Number 17 again, but on the 13th and for another customer: chit numbers repeat from day to
    // day, so the number alone does not identify a sale.
    addChit({2026, 12, 13, 17, 1, 11, true, 1, true, false});
    addChit({2026, 11, 30, 5, 2, 9, false, 1, true, true});
    // Lies in 2609, before the two months that are sent.
    addChit({2026, 9, 2, 4, 1, 11, false, 0, false, false});
    // 70 and 71 stay clear of the receipt numbers that addChit() forms, such as 170 for chit 17
    // and 50 for chit 5.
    addMoneyWithoutChit(2026, 12, 14, 70);
    addMoneyWithoutChit(2026, 11, 3, 71);
    addLog(2026, 12, 14, 17, 1);
    addLog(2026, 12, 14, 17, 2);
    addLog(2026, 11, 30, 5, 1);
    addTemData(dbs().term, 2026, 12, 14, 1);
    addTemData(dbs().term, 2026, 11, 30, 2);
    const QDate day(2026, 12, 14);
    PanChitRow taken;
    // Belongs to counter 1, whereas the terminal's own chits carry kPosNo, 3. The two sides thus
    // hold different sales under the same numbers.
    taken.PctYear = 2026; taken.PctMon = 12; taken.PctDay = 14; taken.PctDate = QStringLiteral("20261214"); taken.PctPosNo = 1;
    for (qint32 no : {17, 18}) {
        taken.PctChtNo = no;
        exec(dbs().shop, taken.insertSql(QStringLiteral("PanChit2612")));
    }
    // A receipt of that other sale, so number 1 of the day is in use in the shop's receipt table
    // too.
    exec(dbs().shop, QStringLiteral("Insert Into PanMoney2612 (PmoYear, PmoMon, PmoDay, PmoDate, PmoNo, PmoChtNo, PmoPosNo, PmoPsnKey)"
                                    " Values (2026,12,14,'20261214',1,17,1,1)"));
    // The shop already has a closing summary with the same day and number as one of the
    // terminal's, here with 1 in its sent column.
    addTemData(dbs().shop, 2026, 12, 14, 1, 1);
    Q_UNUSED(day);
}

} // namespace cfx
