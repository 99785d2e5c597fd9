#pragma once
// A shop database and a separate terminal database with the sale tables of the months the tests use,
// and a finished sale to store. Header-only: each records test program includes it once.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "records/rows/books_door.h"
#include "test_support.h"

namespace salefx {

inline QStringList g_messages;

// The connection string of a second database beside the test database: another file on SQLite, another
// database on the PostgreSQL server (created here).
inline QString secondDbConnStr(const QString &suffix)
{
    const QString cs = vktest::testDbConnStr();
    const int at = int(cs.indexOf(QStringLiteral("database=")));
    const QString name = cs.mid(at + 9);
    if (!vktest::isPg()) return cs.left(at + 9) + name + QLatin1Char('_') + suffix;
    const QString db = name + QLatin1Char('_') + suffix;
    DbConn shop = vktest::openTestDb();
    shop->execute(SqlStatement(QStringLiteral("CREATE DATABASE ") + db));
    return cs.left(at + 9) + db;
}

inline DbConn openConnStr(const QString &cs)
{
    int no = 0;
    QString text;
    DbConn c = DbConnection::open(cs, &no, &text);
    if (!c) qWarning("open failed: %d %s", no, qPrintable(text));
    return c;
}

inline void exec(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    if (!vktest::restoreRows(c, SqlStatement(sql, values))) QFAIL(qPrintable(sql + QStringLiteral(": ") + c->lastErrorText()));
}

inline int count(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql, values));
    const int n = rs->eof() ? 0 : int(gcVal(rs->field(0)).toInt64());
    CloseRs(rs);
    return n;
}

inline QList<int> ints(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql, values));
    QList<int> out;
    for (; !rs->eof(); rs->moveNext()) out << int(gcVal(rs->field(0)).toInt64());
    CloseRs(rs);
    return out;
}

// A shop setting as the program reads it at its next login or sale (read anew here at once).
inline void setRegInt(const QString &key, int value)
{
    exec(gAdoMain, QStringLiteral("Delete From VokRegistry Where RegKey=?"), {key});
    exec(gAdoMain, QStringLiteral("Insert into VokRegistry (RegKey, RegInt) Values (?,?)"), {key, value});
    ForgetKeptSettings();
}

// Creates a fixed-name table the creation at login leaves to the shop database.
inline void ensureTable(const DbConn &c, const QString &name)
{
    if (giTableExists(c, name) == 0) EnsureTable(c, *findTableDef(name), name);
}

// The work months the tests store into.
constexpr qint16 kYymm = 2101;
constexpr qint16 kPrevYymm = 2012;

// Opens shop and terminal, creates their tables and points gAdoMain / gAdoPos at them.
inline void openShopAndTerminal(DbConn &shop, DbConn &terminal)
{
    if (vktest::pgUnavailable()) QSKIP("VK_PG_PORT is not set: no PostgreSQL server");
    vktest::freshHome();
    shop = vktest::openTestDb();
    QVERIFY2(shop, qPrintable(vktest::testDbError()));
    terminal = openConnStr(secondDbConnStr(QStringLiteral("pos")));
    QVERIFY(terminal);
    QVERIFY(shop != terminal);
    gAdoMain = shop;
    gAdoPos = terminal;
    CreateBaseTables();
    CreateMonTables(kYymm);
    CreateMonTables(kPrevYymm);
    for (const char *t : {"CstCode", "TrsCode", "VokRegistry", "WatGodsSpeed"}) ensureTable(shop, QString::fromLatin1(t));
    setMsgBoxHook([](const QString &prompt, int, const QString &) {
        g_messages << prompt;
        return vbOK;
    });
}

// The program-wide connections go before Qt's database registry does at exit.
inline void closeShopAndTerminal()
{
    gAdoMain.reset();
    gAdoPos.reset();
}

// Makes the terminal database refuse to commit a transaction that stored a sale header of the work month,
// for its first `times` commits; 0 lifts it. A deferred reference to a missing row is checked at commit.
// PostgreSQL counts the refusals in a sequence (it outlives a rolled-back transaction); SQLite has no such
// count and refuses every time.
// Commits of conn fail the next times a chit goes into its month table base (a dangling deferred reference).
inline void failCommitsOf(const DbConn &t, const QString &base, int times)
{
    const QString table = base + gsMonTableSuffix(kYymm);
    const bool pg = vktest::isPg();
    if (pg) {
        exec(t, QStringLiteral("Drop Trigger If Exists VkCommitFails On ") + table);
        exec(t, QStringLiteral("Drop Function If Exists vk_commit_fails()"));
        exec(t, QStringLiteral("Drop Sequence If Exists VkRefusals"));
    } else {
        exec(t, QStringLiteral("Drop Trigger If Exists VkCommitFails"));
        exec(t, QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    exec(t, QStringLiteral("Drop Table If Exists VkDangling"));
    exec(t, QStringLiteral("Drop Table If Exists VkNoRow"));
    if (times == 0) return;
    exec(t, QStringLiteral("Create Table VkNoRow (Id integer primary key)"));
    exec(t, QStringLiteral("Create Table VkDangling (Ref integer References VkNoRow (Id) Deferrable Initially Deferred)"));
    if (pg) {
        exec(t, QStringLiteral("Create Sequence VkRefusals"));
        exec(t, QStringLiteral("Create Function vk_commit_fails() Returns trigger As $$ Begin"
                               " If nextval('VkRefusals') <= %1 Then Insert Into VkDangling Values (1); End If;"
                               " Return New; End $$ Language plpgsql").arg(times));
        exec(t, QStringLiteral("Create Trigger VkCommitFails After Insert On %1 For Each Row Execute Function vk_commit_fails()").arg(table));
    } else {
        exec(t, QStringLiteral("PRAGMA foreign_keys = ON"));
        // The program's own connection makes no trigger in a file: another tool hangs it there.
        if (!vktest::runAsAnotherTool(
                t, SqlStatement(QStringLiteral("Create Trigger VkCommitFails After Insert On %1 Begin Insert Into VkDangling Values (1); End").arg(table))))
            QFAIL(qPrintable(t->lastErrorText()));
    }
}

inline void failTerminalCommits(int times) { failCommitsOf(gAdoPos, QStringLiteral("PanChitT"), times); }
inline void failShopCommits(int times) { failCommitsOf(gAdoMain, QStringLiteral("PanChit"), times); }

inline const QStringList &saleTableNames()
{
    static const QStringList t = {QStringLiteral("PanChit"), QStringLiteral("PanList"), QStringLiteral("PanCard"),
                                  QStringLiteral("PanGods")};
    return t;
}

// Empties the sale, held and customer tables of both databases and every image.
inline void resetAll()
{
    for (qint16 yymm : {kYymm, kPrevYymm}) {
        const QString sfx = gsMonTableSuffix(yymm);
        for (const QString &t : saleTableNames()) {
            exec(gAdoMain, QStringLiteral("Delete From ") + t + sfx);
            exec(gAdoPos, QStringLiteral("Delete From ") + t + sfx);
            exec(gAdoPos, QStringLiteral("Delete From ") + t + QStringLiteral("T") + sfx);
        }
    }
    for (const char *t : {"WatChitT", "WatGodsT", "WatGodsTSpeed", "BdlChit", "BdlGods", "BdlGodsSpeed"})
        exec(gAdoPos, QStringLiteral("Delete From ") + QString::fromLatin1(t));
    for (const char *t : {"WatChit", "WatGods", "WatGodsSpeed", "CstCode", "TrsCode", "VokRegistry"})
        exec(gAdoMain, QStringLiteral("Delete From ") + QString::fromLatin1(t));
    ClearPanChit();
    ClearPanChitT();
    ClearPanGods();
    ClearPanGodsT();
    ClearPanList();
    ClearPanListT();
    ClearPanCard();
    ClearPanCardT();
    ClearCstCode();
    ClearWatChitT();
    ClearBdlChit();
    giOnLine = 1;
    giSetPosNo = 3;
    giWorkYear = 2021;
    giWorkMon = 1;
    giWorkDay = 15;
    giReuseChtNo = 0;
    glReuseChtNo = 0;
    giTsState = 0;
    gsPanChtErr.clear();
    glPanChtNo = 0;
    gfAfterChitNumbered = nullptr;
    gtShopStoredSale.reset();
    gfPosClock = [] { return QDateTime(QDate(2021, 1, 15), QTime(14, 35, 10)); };
    g_messages.clear();
}

// A sale of the work date as the sales screen and settlement hand it over: goods in grid rows 1, 2 and 4,
// paid with 3000 own and 2000 other vouchers and 10000 cash, total 15000.
inline void fillSale()
{
    PanChitRow &h = gtPanChit;
    h.PctYear = giWorkYear;
    h.PctMon = giWorkMon;
    h.PctDay = giWorkDay;
    h.PctDate = QStringLiteral("20210115");
    h.PctPosNo = giSetPosNo;
    h.PctPsnKey = Currency(7);
    h.PctTrsKey = Currency(88000);
    h.PctHab = Currency(15000);
    h.PctTax = Currency(15000);
    h.PctGum = Currency(13636);
    h.PctBuga = Currency(1364);
    h.PctRGum = Currency(15000);
    h.PctMoney = Currency(10000);
    h.PctCdComName = QStringLiteral("O'Neil 카드");
    h.PctWrtdate = QStringLiteral("20210115");
    h.PctWrttime = QStringLiteral("143510");
    h.PctJunsong = 1;

    PanListRow &l = gtPanList;
    l.PclYear = giWorkYear;
    l.PclMon = giWorkMon;
    l.PclDay = giWorkDay;
    l.PclDate = h.PctDate;
    l.PclPosNo = giSetPosNo;
    l.PclPsnKey = Currency(7);
    l.PclJaSangPum = Currency(3000);
    l.PclTaSangPum = Currency(2000);

    const int rows[] = {1, 2, 4};
    const int qty[] = {2, 1, 5};
    for (int n = 0; n < 3; ++n) {
        PanGodsLine &g = gtPanGods[rows[n]];
        g.PcgYear = giWorkYear;
        g.PcgMon = giWorkMon;
        g.PcgDay = giWorkDay;
        g.PcgDate = h.PctDate;
        g.PcgSeqNo = rows[n];
        g.PcgGdsKey = Currency(100 + rows[n]);
        g.PcgSu = Currency(qty[n]);
        g.PcgDanga = Currency(1000);
        g.PcgGum = Currency(1000 * qty[n]);
        g.PcgMoneygum = g.PcgGum;
        g.PcgJunsong = 1;
    }
}

// A card slot of a multi-merchant sale.
inline void fillCardSlot(int k, Currency card, Currency cash)
{
    PanCardSlot &c = gtPanCard[k];
    c.PcdYear = giWorkYear;
    c.PcdMon = giWorkMon;
    c.PcdDay = giWorkDay;
    c.PcdDate = QStringLiteral("20210115");
    c.PcdChtNo = 1;
    c.PcdPosNo = giSetPosNo;
    c.PcdSeqNo = qint16(k);
    c.PcdCardNo = QStringLiteral("9410123456781234");
    c.PcdHalbu = card.isZero() ? QString() : QStringLiteral("00");
    c.PcdGubun = QString::number(k);
    c.PcdHabGum = card + cash;
    c.PcdCardGum = card;
    c.PcdMoney = cash;
    c.PcdCDComName = QStringLiteral("BC's");
}

inline QString sfx() { return gsMonTableSuffix(kYymm); }

} // namespace salefx
