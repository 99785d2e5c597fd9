#pragma once
// Faults of the shop database made and lifted from the outside, as another terminal or the server would make
// them, while the program runs: "locked" (another terminal holds the sale tables: a store waits, then fails),
// "refused" (the server refuses the month's payment-list rows), "lost" (the program's session ends in the middle
// of a store; on SQLite the shop's journal can no longer be written).
#include <QProcess>
#include <QString>
#include <QTest>

#include "foundation/database.h"
#include "foundation/program_folder.h"
#include "foundation/pos_settings.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace vktest {

// A connection of the test's own to the shop database, beside the program's.
inline DbConn openShopOwn()
{
    int no = 0;
    QString text;
    return DbConnection::openPrivate(gsSetMainDB, 10, &no, &text);
}

struct ShopFault {
    QString name;
    qint16 yymm = 0;  // the month tables the fault is on
    DbConn holder;    // holds a lock while the fault is on

    QString table(const char *base) const { return gsMonTableName(QString(), QLatin1String(base), yymm); }
    static void run(const DbConn &c, const QString &sql)
    {
        if (!c->execute(SqlStatement(sql))) QFAIL(qPrintable(c->lastErrorText()));
    }
    static QString journal() { return ProgramFolder::file(QStringLiteral("VokShop.db-wal")); }
    // Whether the file system here lets the test make the journal unwritable.
    static bool canCutFile()
    {
        return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), journal()}) == 0
            && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), journal()}) == 0;
    }

    void make(const DbConn &shop)
    {
        const bool pg = isPg();
        if (name == QLatin1String("locked")) {
            if (pg) {
                // Another terminal writes the goods lines (reads pass, as beside a writer on a database file);
                // this session's write waits half a second, not for ever.
                run(shop, QStringLiteral("Create Or Replace Function vk_wait_short() Returns trigger Language plpgsql As $$ "
                                         "Begin Perform set_config('lock_timeout', '500ms', true); Return New; End $$"));
                run(shop, QStringLiteral("Create Trigger vk_fault Before Insert On %1 For Each Row Execute Function vk_wait_short()")
                              .arg(table("PanChit")));
                holder = openShopOwn();
                run(holder, QStringLiteral("Begin"));
                run(holder, QStringLiteral("Lock Table %1 In Exclusive Mode").arg(table("PanGods")));
            } else {
                holder = openShopOwn();
                run(holder, QStringLiteral("Begin Immediate"));
            }
        } else if (name == QLatin1String("refused")) {
            if (pg) {
                run(shop, QStringLiteral("Create Or Replace Function vk_refuse() Returns trigger Language plpgsql As $$ "
                                         "Begin Raise Exception 'row refused' Using Errcode = '23514'; End $$"));
                run(shop, QStringLiteral("Create Trigger vk_fault Before Insert On %1 For Each Row Execute Function vk_refuse()")
                              .arg(table("PanList")));
            } else {
                // The program's own connection makes no trigger in a file: another tool hangs it there.
                QVERIFY(runAsAnotherTool(shop, SqlStatement(QStringLiteral("Create Trigger vk_fault Before Insert On %1 Begin Select Raise(Abort, 'row refused'); End")
                                                                .arg(table("PanList")))));
            }
        } else if (name == QLatin1String("lost")) {
            if (pg) {
                // The server ends the program's session while the sale's header goes in.
                run(shop, QStringLiteral("Create Or Replace Function vk_lose() Returns trigger Language plpgsql As $$ "
                                         "Begin Perform pg_terminate_backend(pg_backend_pid()); Return New; End $$"));
                run(shop, QStringLiteral("Create Trigger vk_fault Before Insert On %1 For Each Row Execute Function vk_lose()")
                              .arg(table("PanChit")));
            } else {
                // The shop's file can be read but no longer written, as a share that went away: its journal
                // refuses the commit.
                QVERIFY(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), journal()}) == 0);
            }
        }
    }
    void lift(const DbConn &shop)
    {
        if (holder) {
            run(holder, QStringLiteral("Rollback"));
            holder.reset();
        }
        if (name == QLatin1String("lost") && !isPg()) {
            QVERIFY(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), journal()}) == 0);
            return;
        }
        if (name == QLatin1String("locked") && !isPg()) return;
        run(shop, isPg() ? QStringLiteral("Drop Trigger vk_fault On %1").arg(table(name == QLatin1String("refused") ? "PanList" : "PanChit"))
                         : QStringLiteral("Drop Trigger vk_fault"));
    }
};

} // namespace vktest
