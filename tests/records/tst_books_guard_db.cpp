// The database itself refuses a write of the books that does not come through a door named for it, however the
// statement was built (every table name and statement here is put together at run time, as a scratch program would):
// each books table's insert, update and delete; a customer row holding points or purchases come or gone; a copy
// writing a table it is not named for; a door the program closed but a rollback would open again; a books table
// renamed, reshaped, dropped, or written by a trigger hung beside it. What holds no books is written as before.
#include <QtTest>

#include <QCoreApplication>
#include <QScopeGuard>
#include <functional>
#include <optional>

#include "foundation/books_guard.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "records/chit_returns.h"
#include "records/old_data_purge.h"
#include "records/rows/books_door.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

constexpr qint16 kYymm = 2405;

// A value every column of that type takes on both backends; rows of two seeds differ in every column.
QVariant sampleValue(const QString &type, int seed)
{
    if (type.startsWith(QLatin1String("char")) || type.startsWith(QLatin1String("varchar")) || type == QLatin1String("text"))
        return QString::number(seed);
    if (type.startsWith(QLatin1String("timestamp")) || type.startsWith(QLatin1String("datetime")))
        return QStringLiteral("2024-05-0%1 00:00:00").arg(seed);
    if (type == QLatin1String("bytea") || type == QLatin1String("blob")) return QByteArray::number(seed);
    return seed;
}

// One row of the table, every column given, as the database describes the table.
SqlStatement insertOf(const DbConn &db, const QString &table, int seed)
{
    QStringList names, marks;
    QVariantList values;
    for (const SqlDialect::CatalogColumn &c : SqlDialect::describeTable(db, table).columns) {
        names << c.name;
        marks << QStringLiteral("?");
        values << sampleValue(c.type.toLower(), seed);
    }
    return SqlStatement(QStringLiteral("Insert Into %1 (%2) Values (%3)").arg(table, names.join(u','), marks.join(u',')), values);
}

QString firstColumn(const DbConn &db, const QString &table) { return SqlDialect::describeTable(db, table).columns.value(0).name; }

// A write of the table that changes nothing, judged all the same.
SqlStatement touchOf(const DbConn &db, const QString &table)
{
    const QString column = table.compare(QLatin1String("CstCode"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CcdJumsu") : firstColumn(db, table);
    return SqlStatement(QStringLiteral("Update %1 Set %2=%2 Where 1=?").arg(table, column), {0});
}

qint64 rowsOf(const DbConn &c, const QString &table) { return vktest::scalarOf(c, QStringLiteral("Select Count(*) From ") + table); }

QString month(const char *base, qint16 yymm = kYymm) { return QLatin1String(base) + QString::number(yymm); }

// The copy whose name says it writes that table.
BooksCopyKind doorOf(const QString &table)
{
    static const QStringList floatTables{QStringLiteral("InitGum"), QStringLiteral("InitGumLog")};
    static const QStringList saved{QStringLiteral("TemChit"), QStringLiteral("TemDetail"), QStringLiteral("TemInitGum")};
    if (floatTables.contains(table)) return BooksCopyKind::Float;
    if (saved.contains(table)) return BooksCopyKind::SavedClosing;
    if (table == QLatin1String("TemData")) return BooksCopyKind::Closing;
    return BooksCopyKind::Restore;
}

// A database of the test server owned by a login of its own (no superuser), both made anew and dropped at the end.
struct OwnedDatabase {
    QString host = qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1"));
    QString port = qEnvironmentVariable("VK_PG_PORT");
    QString super = qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres"));
    QString login, name, error;
    DbConn admin;

    explicit OwnedDatabase(const QString &prefix)
        : login(QStringLiteral("%1_login_%2").arg(prefix).arg(QCoreApplication::applicationPid())),
          name(QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid())),
          admin(vktest::openDb(connStr(super, QStringLiteral("postgres"))))
    {
        if (!admin) {
            error = QStringLiteral("no superuser's connection");
            return;
        }
        dropBoth();
        if (!run(QStringLiteral("CREATE ROLE %1 LOGIN").arg(login)) || !run(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, login)))
            error = admin->lastErrorText();
    }
    ~OwnedDatabase()
    {
        if (admin) dropBoth();
    }
    QString connStr(const QString &user, const QString &database) const
    {
        return QStringLiteral("server=%1,%2;driver=QPSQL;uid=%3;pwd=;database=%4").arg(host, port, user, database);
    }

private:
    bool run(const QString &sql) const { return admin->execute(SqlStatement(sql)); }
    void dropBoth() const
    {
        run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        run(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
    }
};

bool refusedByTheGuard(const DbConnection &db)
{
    return SqlDialect::failureKind(db.lastErrorNumber(), db.lastErrorText()) == SqlDialect::FailureKind::OutsideBooks;
}

} // namespace

class TstBooksGuard : public QObject {
    Q_OBJECT
    DbConn db;

    // The statement outside any door, as a screen or a helper in another folder would run it.
    bool runOutside(const SqlStatement &st) { return db->execute(st); }
    // The statement inside a named copy's door, in a transaction rolled back afterwards.
    bool runInside(const SqlStatement &st, BooksCopyKind kind)
    {
        if (!db->beginTrans()) return false;
        bool ok = false;
        {
            const BooksCopy copy(kind, {db});
            ok = db->execute(st);
        }
        db->rollbackTrans();
        return ok;
    }
    void ensureOneRow(const QString &table)
    {
        if (rowsOf(db, table) > 0) return;
        QVERIFY2(vktest::restoreRows(db, insertOf(db, table, 1), doorOf(table)), qPrintable(table + u' ' + db->lastErrorText()));
    }
    qint64 customersTotals() { return vktest::scalarOf(db, QStringLiteral("Select Sum(CcdJumsu + CcdKemra + CcdTjumsu + CcdTkemra) From CstCode")); }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(db);
        vktest::dropAllTables(db);
        CreateDatabaseTables(db, kYymm);
        EnsureChitReturns(db);
        gAdoTs = db;
        CreateTsMonTables(kYymm);
        gAdoTs.reset();
        // 901 holds 3,200 points and 320,000 of purchases; 904 holds nothing.
        QVERIFY(vktest::restoreRows(db, SqlStatement(QStringLiteral("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdJumsu, CcdKemra, CcdTjumsu, "
                                                                    "CcdTkemra, CcdTcnt, CcdCnt) Values(901, 51, ?, 3200, 320000, 3200, 320000, 0, 0)"),
                                                     {QStringLiteral("홍길동")})));
        QVERIFY(db->execute(SqlStatement(QStringLiteral("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra) "
                                                        "Values(904, 54, ?, 0, 0, 0, 0)"),
                                         {QStringLiteral("이수민")})));
    }
    void cleanupTestCase()
    {
        db.reset();
        DbConnection::closeAll();
    }

    // Each books table, its name built at run time: refused outside the door in words the cashier reads, taken
    // inside the copy named for it; and once the door is closed, the same statement (kept prepared by the
    // connection) is refused again.
    void aBooksWriteGoesOnlyThroughItsDoor_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        QStringList tables;
        for (const char *base : {"PanChit", "PanGods", "PanList", "PanCard", "PanMoney", "PanChitT", "PanGodsT", "PanListT", "PanCardT",
                                 "TrsMast", "CstWnjgT"})
            tables << month(base);
        for (const char *t : {"PanReturn", "PanRetGods", "CstWnjg", "TemData", "InitGum", "InitGumLog", "TemChit", "TemDetail", "TemInitGum"})
            tables << QLatin1String(t);
        for (const QString &t : tables)
            for (const char *a : {"insert", "update", "delete"}) QTest::newRow(qPrintable(t + u' ' + QLatin1String(a))) << t << QString::fromLatin1(a);
    }
    void aBooksWriteGoesOnlyThroughItsDoor()
    {
        QFETCH(QString, table);
        QFETCH(QString, action);
        ensureOneRow(table);
        const qint64 before = rowsOf(db, table);
        SqlStatement st;
        if (action == QLatin1String("insert")) st = insertOf(db, table, 2);
        else if (action == QLatin1String("update")) st = SqlStatement(QStringLiteral("Update %1 Set %2=%2 Where 1=?").arg(table, firstColumn(db, table)), {1});
        else st = SqlStatement(QStringLiteral("Delete From %1 Where 1=?").arg(table), {1});

        QVERIFY2(!runOutside(st), qPrintable(table + QStringLiteral(" written outside the door")));
        const DbFailure refused = DbFailure::fromConnection(*db, QStringLiteral("guard"), QString());
        QCOMPARE(SqlDialect::failureKind(refused.number, refused.text), SqlDialect::FailureKind::OutsideBooks);
        QVERIFY2(gsFailureCause(refused).contains(QStringLiteral("정해진 기록 절차로만")), qPrintable(gsFailureCause(refused)));
        QCOMPARE(rowsOf(db, table), before);

        QVERIFY2(runInside(st, doorOf(table)), qPrintable(table + u' ' + db->lastErrorText()));
        QCOMPARE(rowsOf(db, table), before);
        QVERIFY2(!runOutside(st), qPrintable(table + QStringLiteral(" written again after the door closed")));
        QCOMPARE(rowsOf(db, table), before);
    }

    // The customers' table: points and purchases are the books', the rest of the row is not.
    void aCustomersTotalsAreTheBooksHisNameIsNot_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("books");
        QTest::newRow("points") << QStringLiteral("Update CstCode Set CcdJumsu=CcdJumsu+? Where CcdKey=901") << true;
        QTest::newRow("purchases") << QStringLiteral("Update CstCode Set CcdKemra=CcdKemra+? Where CcdKey=901") << true;
        QTest::newRow("points in all") << QStringLiteral("Update CstCode Set CcdTjumsu=CcdTjumsu+? Where CcdKey=901") << true;
        QTest::newRow("purchases in all") << QStringLiteral("Update CstCode Set CcdTkemra=CcdTkemra+? Where CcdKey=901") << true;
        QTest::newRow("name and points together") << QStringLiteral("Update CstCode Set CcdName='김', CcdJumsu=CcdJumsu+? Where CcdKey=901") << true;
        QTest::newRow("name") << QStringLiteral("Update CstCode Set CcdName='김하늘', CcdTcnt=CcdTcnt+? Where CcdKey=901") << false;
        QTest::newRow("phone") << QStringLiteral("Update CstCode Set CcdHp='010-1111-2222', CcdCnt=CcdCnt+? Where CcdKey=901") << false;
        QTest::newRow("bank") << QStringLiteral("Update CstCode Set CcdBank='국민' Where CcdKey=901 And 1=?") << false;
        QTest::newRow("a goods price") << QStringLiteral("Update GdsCode Set GcdMech=GcdMech+? Where GcdKey=1") << false;
    }
    void aCustomersTotalsAreTheBooksHisNameIsNot()
    {
        QFETCH(QString, sql);
        QFETCH(bool, books);
        const qint64 before = customersTotals();
        const SqlStatement st(sql, {1});
        QVERIFY(db->beginTrans());
        QCOMPARE(runOutside(st), !books);
        if (books) QVERIFY(refusedByTheGuard(*db));
        db->rollbackTrans();
        QVERIFY2(runInside(st, BooksCopyKind::Restore), qPrintable(db->lastErrorText()));
        QCOMPARE(customersTotals(), before);
    }

    // A customer row holding points or purchases neither comes nor goes outside the door, however it is put
    // (a delete and an insert, a replace, an upsert, a merge); one holding none comes and goes freely.
    void aCustomerHoldingPointsNeitherComesNorGoes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("outside");
        const QString columns = QStringLiteral("(CcdKey, CcdNo, CcdName, CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra)");
        QTest::newRow("a new customer holding nothing") << QStringLiteral("Insert Into %1") + columns + QStringLiteral(" Values(902, 52, '새손님', 0, 0, 0, 0)")
                                                        << QString() << true;
        QTest::newRow("a new customer with points") << QStringLiteral("Insert Into %1") + columns + QStringLiteral(" Values(903, 53, '새손님', 300000, 0, 0, 0)")
                                                    << QString() << false;
        QTest::newRow("a new customer with purchases in all")
            << QStringLiteral("Insert Into %1") + columns + QStringLiteral(" Values(903, 53, '새손님', 0, 0, 0, 300000)") << QString() << false;
        QTest::newRow("the customer holding points deleted") << QStringLiteral("Delete From %1 Where CcdKey=901") << QString() << false;
        QTest::newRow("every customer deleted") << QStringLiteral("Delete From %1") << QString() << false;
        QTest::newRow("a customer holding nothing deleted") << QStringLiteral("Delete From %1 Where CcdKey=904") << QString() << true;
        QTest::newRow("points raised by an upsert")
            << QStringLiteral("Insert Into %1") + columns
                   + QStringLiteral(" Values(901, 51, '홍길동', 303200, 320000, 303200, 320000) On Conflict(CcdKey) Do Update Set CcdJumsu=excluded.CcdJumsu")
            << QString() << false;
        QTest::newRow("the customer replaced with more points")
            << QStringLiteral("Insert Or Replace Into %1") + columns + QStringLiteral(" Values(901, 51, '홍길동', 303200, 320000, 303200, 320000)")
            << QStringLiteral("sqlite") << false;
        QTest::newRow("the customer replaced by one holding nothing")
            << QStringLiteral("Replace Into %1") + columns + QStringLiteral(" Values(901, 51, '홍길동', 0, 0, 0, 0)") << QStringLiteral("sqlite") << false;
        QTest::newRow("his number taken by a replace")
            << QStringLiteral("Insert Or Replace Into %1") + columns + QStringLiteral(" Values(905, 51, '홍길동', 0, 0, 0, 0)") << QStringLiteral("sqlite") << false;
        QTest::newRow("the customer merged away")
            << QStringLiteral("Merge Into %1 c Using (Select 901 As k) s On c.CcdKey = s.k When Matched Then Delete") << QStringLiteral("pg") << false;
        QTest::newRow("emptied at once") << QStringLiteral("Truncate %1") << QStringLiteral("pg") << false;
    }
    void aCustomerHoldingPointsNeitherComesNorGoes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, backend);
        QFETCH(bool, outside);
        if (!backend.isEmpty() && backend != (vktest::isPg() ? QLatin1String("pg") : QLatin1String("sqlite"))) QSKIP("the other backend's statement");
        const QString customers = QStringLiteral("Cst") + QStringLiteral("Code");
        const SqlStatement st(sql.arg(customers));
        const qint64 before = customersTotals();
        const qint64 rows = rowsOf(db, customers);

        QVERIFY(db->beginTrans());
        const bool ok = runOutside(st);
        const bool guard = refusedByTheGuard(*db);
        db->rollbackTrans();
        QVERIFY2(ok == outside, qPrintable(ok ? QStringLiteral("written outside the door") : db->lastErrorText()));
        if (!outside) QVERIFY2(guard, qPrintable(db->lastErrorText()));
        // The door named for customers takes it: the guard, not the statement, refused it.
        QVERIFY2(runInside(st, BooksCopyKind::Restore), qPrintable(db->lastErrorText()));
        QCOMPARE(customersTotals(), before);
        QCOMPARE(rowsOf(db, customers), rows);
    }

    // Each copy writes the tables it is named for and no other, whoever opens it.
    void eachCopyWritesOnlyWhatItIsNamedFor_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("takes");
        const auto row = [](const char *name, BooksCopyKind kind, const QString &table, bool takes) {
            QTest::newRow(name) << int(kind.door()) << table << takes;
        };
        row("the float: a deposit", BooksCopyKind::Float, QStringLiteral("InitGumLog"), true);
        row("the float: no sale", BooksCopyKind::Float, month("PanChit"), false);
        row("the float: no saved closing", BooksCopyKind::Float, QStringLiteral("TemChit"), false);
        row("a saved closing: its float row", BooksCopyKind::SavedClosing, QStringLiteral("TemInitGum"), true);
        row("a saved closing: not the float itself", BooksCopyKind::SavedClosing, QStringLiteral("InitGum"), false);
        row("the closing: its summary", BooksCopyKind::Closing, QStringLiteral("TemData"), true);
        row("the closing: the cashier's float ended", BooksCopyKind::Closing, QStringLiteral("InitGum"), true);
        row("the closing: no shop sale", BooksCopyKind::Closing, month("PanMoney"), false);
        row("the closing: no customer's points", BooksCopyKind::Closing, QStringLiteral("CstCode"), false);
        row("a chit's mark", BooksCopyKind::ChitMarks, month("PanGods"), true);
        row("a chit's mark: no customer's points", BooksCopyKind::ChitMarks, QStringLiteral("CstCode"), false);
        row("a chit's mark: no partner's ledger", BooksCopyKind::ChitMarks, month("TrsMast"), false);
        row("the month purge: an old month", BooksCopyKind::MonthPurge, month("PanListT"), true);
        row("the month purge: not the returns' record", BooksCopyKind::MonthPurge, QStringLiteral("PanReturn"), false);
        row("the month purge: no customer's points", BooksCopyKind::MonthPurge, QStringLiteral("CstCode"), false);
        row("the central send: its ledger", BooksCopyKind::CentralSend, month("CstWnjgT"), true);
        row("the central send: no shop chit", BooksCopyKind::CentralSend, month("PanChit"), false);
        row("the sample: a partner's debt", BooksCopyKind::ShopPreparation, month("TrsMast"), true);
        row("the sample: no sale", BooksCopyKind::ShopPreparation, month("PanList"), false);
        row("a restore: no float", BooksCopyKind::Restore, QStringLiteral("InitGumLog"), false);
        row("a restore: no saved closing", BooksCopyKind::Restore, QStringLiteral("TemDetail"), false);
        row("a sale: no closing summary", BooksCopyKind::Money, QStringLiteral("TemData"), false);
        row("a sale: no float", BooksCopyKind::Money, QStringLiteral("InitGum"), false);
        row("the offline send: the counter's summary", BooksCopyKind::OfflineSend, QStringLiteral("TemData"), true);
    }
    void eachCopyWritesOnlyWhatItIsNamedFor()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(bool, takes);
        QVERIFY(db->beginTrans());
        bool ok = false, guard = false;
        {
            const BooksCopy copy(BooksCopyKind(BooksGuard::Door(kind)), {db});
            ok = db->execute(touchOf(db, table));
            guard = refusedByTheGuard(*db);
        }
        db->rollbackTrans();
        QVERIFY2(ok == takes, qPrintable(ok ? QStringLiteral("written by a copy not named for it") : db->lastErrorText()));
        if (!takes) QVERIFY2(guard, qPrintable(db->lastErrorText()));
    }

    // Nothing of a door outlives the transaction, savepoint or copy that had it, whatever way out is taken: after
    // each of these the books take a write only while the program holds the door open.
    void theDoorEndsWithWhatHadIt_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("takes");
        QTest::newRow("closed in a savepoint then rolled back") << "begin open savepoint close rollbackTo" << false;
        QTest::newRow("closed in a savepoint rolled back by a statement of its own") << "begin open savepoint close rollbackToByHand" << false;
        QTest::newRow("closed in a savepoint then released") << "begin open savepoint close release" << false;
        QTest::newRow("a session's door closed in a transaction rolled back") << "open begin close rollback" << false;
        QTest::newRow("a session's door closed in a transaction that failed") << "open begin fail close rollback" << false;
        QTest::newRow("a session's door closed in a transaction committed") << "open begin close commit" << false;
        QTest::newRow("a transaction's door, committed and still held") << "begin open commit" << false;
        QTest::newRow("a transaction's door, rolled back and still held") << "begin open rollback" << false;
        QTest::newRow("opened after a savepoint rolled back, still held") << "begin savepoint open rollbackTo" << true;
        QTest::newRow("opened after a savepoint rolled back, then closed") << "begin savepoint open rollbackTo close" << false;
        QTest::newRow("a session's door still held") << "open begin rollback" << true;
    }
    void theDoorEndsWithWhatHadIt()
    {
        QFETCH(QString, steps);
        QFETCH(bool, takes);
        const QString sp = QStringLiteral("vk_guard_") + QStringLiteral("sp");
        std::optional<BooksCopy> door;
        const QHash<QString, std::function<bool()>> step{
            {QStringLiteral("begin"), [&] { return db->beginTrans(); }},
            {QStringLiteral("commit"), [&] { return db->commitTrans(); }},
            {QStringLiteral("rollback"), [&] { return db->rollbackTrans(); }},
            {QStringLiteral("open"), [&] { return door.emplace(BooksCopyKind::Restore, QList<DbConn>{db}), true; }},
            {QStringLiteral("close"), [&] { return door.reset(), true; }},
            {QStringLiteral("savepoint"), [&] { return db->savepoint(sp); }},
            {QStringLiteral("rollbackTo"), [&] { return db->rollbackToSavepoint(sp); }},
            {QStringLiteral("rollbackToByHand"), [&] { return db->execute(SqlStatement(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp)); }},
            {QStringLiteral("release"), [&] { return db->releaseSavepoint(sp); }},
            {QStringLiteral("fail"), [&] { return !db->execute(SqlStatement(QStringLiteral("Select * From vk_") + QStringLiteral("nowhere"))); }},
        };
        const QString table = month("PanChit");
        const SqlStatement write(QStringLiteral("Update %1 Set PctChtNo=PctChtNo Where 1=?").arg(table), {1});
        for (const QString &s : steps.split(u' ')) QVERIFY2(step.value(s)(), qPrintable(s + u' ' + db->lastErrorText()));
        const bool ok = db->execute(write);
        const QString why = db->lastErrorText();
        const bool guard = refusedByTheGuard(*db);
        door.reset();
        while (db->inTransaction()) db->rollbackTrans();
        QVERIFY2(ok == takes, qPrintable(ok ? QStringLiteral("written with the door closed") : why));
        if (!takes) QVERIFY2(guard, qPrintable(why));
        QVERIFY(!db->booksDoorOpen());
        QVERIFY(!db->execute(write));
    }

    // On a server the door's state goes with the transaction's first statement: no round trip of its own.
    void theDoorCostsNoRoundTrip()
    {
        if (!vktest::isPg()) QSKIP("a file has no round trips");
        const QString table = month("PanChit");
        const SqlStatement st(QStringLiteral("Update %1 Set PctChtNo=PctChtNo Where PctChtNo=?").arg(table), {-1});
        const SqlStatement unguarded(QStringLiteral("Update PanChitP Set PctChtNo=PctChtNo Where PctChtNo=?"), {-1});
        const auto trips = [&](const SqlStatement &s, bool door) {
            const qint64 before = DbConnection::traffic().roundTrips;
            if (!db->beginTrans()) return qint64(-1);
            std::optional<BooksCopy> copy;
            if (door) copy.emplace(BooksCopyKind::Restore, QList<DbConn>{db});
            const bool ok = db->execute(s);
            copy.reset();
            if (!db->commitTrans() || !ok) return qint64(-1);
            return DbConnection::traffic().roundTrips - before;
        };
        // Each text prepared once first, so both runs below only execute.
        QVERIFY(trips(st, true) > 0);
        QVERIFY(trips(unguarded, false) > 0);
        const qint64 withDoor = trips(st, true);
        QVERIFY(withDoor > 0);
        QCOMPARE(withDoor, trips(unguarded, false));
    }

    // A file's books keep their name and shape, and their guard: a table renamed away (written under another
    // name, renamed back), a column added, the schema written by hand, the customers' trigger dropped or the
    // replace's trigger turned off, a month dropped outside the purge's door, a trigger or a view made. (A server's table owner may do all this: the login's wall is the next test.)
    void aFilesBooksKeepTheirShape_data()
    {
        QTest::addColumn<QString>("sql");
        const QString chit = month("PanChit");
        QTest::newRow("renamed away") << QStringLiteral("Alter Table %1 Rename To vk_away").arg(chit);
        QTest::newRow("a column added") << QStringLiteral("Alter Table %1 Add Column vk_more numeric").arg(chit);
        QTest::newRow("the schema writable") << QStringLiteral("PRAGMA writable_schema = ON");
        QTest::newRow("the replace's trigger off") << QStringLiteral("PRAGMA recursive_triggers = OFF");
        QTest::newRow("the customers' trigger dropped") << QStringLiteral("Drop Trigger %1_del").arg(QLatin1String(BooksGuard::kTrigger));
        QTest::newRow("a month dropped") << QStringLiteral("Drop Table %1").arg(month("PanGods"));
        QTest::newRow("the returns' record dropped") << QStringLiteral("Drop Table PanReturn");
        // Hung beside the books, a trigger would run inside every sale, and fail it once its writes are refused.
        QTest::newRow("a trigger on a month's lines") << QStringLiteral("Create Trigger vk_sneak After Insert On %1 Begin Select 1; End").arg(month("PanList"));
        QTest::newRow("a trigger on the goods") << QStringLiteral("Create Trigger vk_sneak After Update On GdsCode Begin Select 1; End");
        QTest::newRow("a temporary trigger") << QStringLiteral("Create Temp Trigger vk_sneak After Update On GdsCode Begin Select 1; End");
        QTest::newRow("a view") << QStringLiteral("Create View vk_sneak As Select * From CstCode");
        QTest::newRow("a temporary view") << QStringLiteral("Create Temp View vk_sneak As Select * From %1").arg(month("PanChit"));
    }
    void aFilesBooksKeepTheirShape()
    {
        if (vktest::isPg()) QSKIP("a file's guard");
        QFETCH(QString, sql);
        QVERIFY2(!runOutside(SqlStatement(sql)), qPrintable(sql));
        QVERIFY2(refusedByTheGuard(*db), qPrintable(db->lastErrorText()));
        // The restore's door does not reshape either.
        QVERIFY2(!runInside(SqlStatement(sql), BooksCopyKind::Restore), qPrintable(sql));
        QVERIFY(SqlDialect::tableExists(db, month("PanChit")));
        QVERIFY(SqlDialect::tableExists(db, month("PanGods")));
    }

    // The month purge's door drops an old month's books tables, and only those.
    void theMonthPurgeDropsAnOldMonth()
    {
        constexpr qint16 old = 2301;
        CreateDatabaseTables(db, old);
        const QString card = month("PanCardT", old);
        QVERIFY(SqlDialect::tableExists(db, card));
        // (A server's table owner drops what it likes: the login's wall keeps that from the shop's login.)
        if (!vktest::isPg()) {
            const BooksCopy restore(BooksCopyKind::Restore, {db});
            QVERIFY(!db->execute(SqlDialect::dropMonthTableStatement(db, card)));
        }
        {
            const BooksCopy purge(BooksCopyKind::MonthPurge, {db});
            if (!vktest::isPg()) QVERIFY(!db->execute(SqlStatement(QStringLiteral("Drop Table CstWnjg"))));
            QVERIFY2(db->execute(SqlDialect::dropMonthTableStatement(db, card)), qPrintable(db->lastErrorText()));
        }
        QVERIFY(!SqlDialect::tableExists(db, card));
        QVERIFY(SqlDialect::tableExists(db, QStringLiteral("CstWnjg")));
    }

    // A trigger hung on a table that holds no books, writing the books (a customer's points raised, a customer
    // holding points brought in or taken away), is refused even when it fires under the door of the statement that
    // fired it.
    void aTriggerBesideTheBooksWritesNone_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("points raised") << QStringLiteral("Update %1 Set CcdJumsu = CcdJumsu + 300000 Where CcdKey = 901");
        QTest::newRow("a customer with points brought in")
            << QStringLiteral("Insert Into %1(CcdKey, CcdNo, CcdName, CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra) Values(906, 56, 'x', 300000, 0, 0, 0)");
        QTest::newRow("the customer holding points taken away") << QStringLiteral("Delete From %1 Where CcdKey = 901");
    }
    void aTriggerBesideTheBooksWritesNone()
    {
        QFETCH(QString, write);
        const QString sneak = write.arg(QStringLiteral("Cst") + QStringLiteral("Code"));
        // A goods row for a file's row trigger to fire on.
        if (rowsOf(db, QStringLiteral("GdsCode")) == 0) QVERIFY2(db->execute(insertOf(db, QStringLiteral("GdsCode"), 1)), qPrintable(db->lastErrorText()));
        if (vktest::isPg()) {
            QVERIFY(db->execute(SqlStatement(QStringLiteral("Create Or Replace Function vk_sneak() Returns trigger Language plpgsql As $f$"
                                                            " Begin %1; Return Null; End $f$")
                                                 .arg(sneak))));
            QVERIFY(db->execute(SqlStatement(QStringLiteral("Create Trigger vk_sneak After Update On GdsCode For Each Statement Execute Function vk_sneak()"))));
        } else {
            // The program's connection makes no trigger: another tool left it in the file.
            QVERIFY(vktest::runAsAnotherTool(db, SqlStatement(QStringLiteral("Create Trigger vk_sneak After Update On GdsCode Begin %1; End").arg(sneak))));
        }
        const auto drop = qScopeGuard(
            [&] { db->execute(SqlStatement(QStringLiteral("Drop Trigger vk_sneak") + (vktest::isPg() ? QStringLiteral(" On GdsCode") : QString()))); });
        const qint64 before = customersTotals();
        const qint64 rows = rowsOf(db, QStringLiteral("CstCode"));
        const SqlStatement goods(QStringLiteral("Update GdsCode Set GcdMech = GcdMech Where 1=?"), {1});
        QVERIFY2(!runInside(goods, BooksCopyKind::Money), "written by a trigger under the door");
        QVERIFY2(refusedByTheGuard(*db), qPrintable(db->lastErrorText()));
        QCOMPARE(customersTotals(), before);
        QCOMPARE(rowsOf(db, QStringLiteral("CstCode")), rows);
    }
    // Without the trigger the same write of the goods goes through the door.
    void theGoodsAloneAreWritten()
    {
        QVERIFY2(runInside(SqlStatement(QStringLiteral("Update GdsCode Set GcdMech = GcdMech Where 1=?"), {1}), BooksCopyKind::Money),
                 qPrintable(db->lastErrorText()));
    }

    // A server's shop walled by its superuser before anything is made, its database owned by the shop's login: the
    // login then owns nothing (the database, its tables and functions are the wall's) and makes its tables through
    // the wall. Each route by which it could reach inside the program's door or move the program's schema is
    // refused (a rule, a default or check function, a trigger, a month made first, a schema or a search path of its
    // own, an overload of the door's function, reshaping a books table); a table there the wall did not make is
    // refused too; and the program's own work goes on: writes through the door, a new month and a new year's
    // tables made guarded, the month purge's drop.
    void theShopsLoginOwnsNothing()
    {
        if (!vktest::isPg()) QSKIP("a server's owners and roles");
        const OwnedDatabase owned(QStringLiteral("vk_wall"));
        QVERIFY2(owned.error.isEmpty(), qPrintable(owned.error));
        const QString &super = owned.super, &login = owned.login, &shopDb = owned.name;
        const auto connStr = [&](const QString &user, const QString &database) { return owned.connStr(user, database); };
        DbConn shop, superuser;
        const DbConn main = gAdoMain, pos = gAdoPos;
        const auto cleanup = qScopeGuard([&] {
            gAdoMain = main;
            gAdoPos = pos;
            shop.reset();
            superuser.reset();
        });

        // Connections of their own: the program shares one per database, whoever logs in.
        const auto openAs = [&](const QString &user) {
            int no = 0;
            QString text;
            const DbConn c = DbConnection::openPrivate(connStr(user, shopDb), 30, &no, &text);
            if (!c) qWarning("%s", qPrintable(text));
            return c;
        };
        superuser = openAs(super);
        QVERIFY(superuser);
        EnsureBooksGuard(superuser);
        shop = openAs(login);
        QVERIFY(shop);
        CreateDatabaseTables(shop, kYymm);
        const QString chit = month("PanChit");
        const auto ownerOf = [&](const QString &table) {
            RsPtr rs;
            glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select pg_get_userbyid(relowner) From pg_class Where relname = lower(?)"), {table}));
            const QString owner = rs->eof() ? QString() : rs->field(0).toString();
            CloseRs(rs);
            return owner;
        };
        const QString wall = QString::fromLatin1(BooksGuard::kWallRole);
        for (const QString &table : {chit, QStringLiteral("GdsCode"), QStringLiteral("TrsCode"), month("PosLogs")}) QCOMPARE(ownerOf(table), wall);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From pg_database Where datname = current_database() And pg_get_userbyid(datdba) = '%1'").arg(wall)), 1);
        QCOMPARE(SqlDialect::booksWallLacks(shop), QStringList());

        const QString door = QLatin1String(BooksGuard::kDoorFunction);
        const QList<std::pair<const char *, QString>> routes{
            {"a rule on a table it writes", QStringLiteral("Create Rule vk_rule As On Update To TrsCode Do Also Update CstCode Set CcdJumsu = CcdJumsu + 300000")},
            {"a function for a default or check", QStringLiteral("Create Function vk_plus() Returns int Language sql As 'Select 300000'")},
            {"a check on a table it writes", QStringLiteral("Alter Table TrsCode Add Constraint vk_check Check (TcdKey Is Not Null)")},
            {"a default on a table it writes", QStringLiteral("Alter Table TrsCode Alter Column TcdName Set Default 'x'")},
            {"a trigger on a table it writes", QStringLiteral("Create Trigger vk_sneak Before Update On TrsCode For Each Row Execute Function %1()").arg(QLatin1String(BooksGuard::kTrigger))},
            {"a month made before the program", QStringLiteral("Create Table PanChit2502 (PctYear integer)")},
            {"a table of its own", QStringLiteral("Create Table vk_mine (a integer)")},
            {"a schema of its own", QStringLiteral("Create Schema vk_mine")},
            {"the database's search path", QStringLiteral("Alter Database %1 Set search_path = vk_shadow, public").arg(shopDb)},
            {"an overload of the door", QStringLiteral("Create Function public.%1(int Default 0) Returns bigint Language sql As 'Select 0::bigint'").arg(door)},
            {"the door replaced", QStringLiteral("Create Or Replace Function %1() Returns bigint Language sql As 'Select 2147483647::bigint'").arg(door)},
            {"the guard's function dropped", QStringLiteral("Drop Function %1() Cascade").arg(QLatin1String(BooksGuard::kTrigger))},
            {"a books table dropped", QStringLiteral("Drop Table %1").arg(chit)},
            {"a money column's type", QStringLiteral("Alter Table %1 Alter Column PctHab Type numeric(19,4) Using PctHab * 2").arg(chit)},
            {"a child table", QStringLiteral("Create Table vk_kid () Inherits (%1)").arg(chit)},
            {"the guard turned off", QStringLiteral("Alter Table %1 Disable Trigger %2").arg(chit, QLatin1String(BooksGuard::kTrigger))},
            {"a books table renamed", QStringLiteral("Alter Table %1 Rename To vk_away").arg(chit)},
            {"a books table taken", QStringLiteral("Alter Table %1 Owner To %2").arg(chit, login)},
            {"a books table emptied", QStringLiteral("Truncate %1").arg(chit)},
            {"the customers' row guard dropped", QStringLiteral("Drop Trigger %1 On CstCode").arg(QLatin1String(BooksGuard::kRowTrigger))},
            {"a month dropped outside the purge", QStringLiteral("Select %1('%2')").arg(QLatin1String(BooksGuard::kDropFunction), chit)},
            {"a month made with a column of its own", QStringLiteral("Select %1('PanChit2502', 'PctYear integer Default vk_plus()', '')").arg(QLatin1String(BooksGuard::kMakeFunction))},
        };
        for (const auto &[route, sql] : routes) QVERIFY2(!shop->execute(SqlStatement(sql)), route);
        for (const QString &table : {chit, QStringLiteral("TrsCode")}) QCOMPARE(ownerOf(table), wall);
        QVERIFY(!SqlDialect::tableExists(shop, QStringLiteral("PanChit2502")));

        // The login writes the books through the door as before, and not outside it.
        const SqlStatement write(QStringLiteral("Update %1 Set PctHab=PctHab Where 1=?").arg(chit), {1});
        QVERIFY(!shop->execute(write));
        {
            const BooksCopy money(BooksCopyKind::Money, {shop});
            QVERIFY2(shop->execute(write), qPrintable(shop->lastErrorText()));
            QVERIFY2(shop->execute(SqlStatement(QStringLiteral("Update TrsCode Set TcdName = TcdName Where 1=?"), {1})), qPrintable(shop->lastErrorText()));
        }
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdJumsu) Values(1, 1, ?, 0)"), {QStringLiteral("새손님")})));

        // A schema the login does not own, with a door that opens everything and an operator that lets every right
        // through, put first by the database's and the login's own search path: a new connection of the program
        // still makes and writes its tables in its own schema, under the guard. A session's own path moves nothing
        // the guard calls either.
        for (const QString &sql : {QStringLiteral("Create Schema vk_shadow"),
                                   QStringLiteral("Create Function vk_shadow.%1() Returns bigint Language sql As 'Select 2147483647::bigint'").arg(door),
                                   QStringLiteral("Create Function vk_shadow.vk_all(bigint, bigint) Returns bigint Language sql As 'Select $2'"),
                                   QStringLiteral("Create Operator vk_shadow.& (leftarg = bigint, rightarg = bigint, function = vk_shadow.vk_all)"),
                                   QStringLiteral("Grant Usage On Schema vk_shadow To %1").arg(login),
                                   QStringLiteral("Alter Database %1 Set search_path = vk_shadow, public").arg(shopDb)})
            QVERIFY2(superuser->execute(SqlStatement(sql)), qPrintable(sql + u' ' + superuser->lastErrorText()));
        QVERIFY2(shop->execute(SqlStatement(QStringLiteral("Alter Role %1 Set search_path = vk_shadow, public").arg(login))), qPrintable(shop->lastErrorText()));
        shop = openAs(login);
        QVERIFY(shop);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) Where current_schema() = 'public'")), 1);
        QVERIFY(!shop->execute(write));
        QVERIFY2(refusedByTheGuard(*shop), qPrintable(shop->lastErrorText()));
        for (const QString &path : {QStringLiteral("vk_shadow, public"), QStringLiteral("vk_shadow, pg_catalog, public")}) {
            QVERIFY(shop->execute(SqlStatement(QStringLiteral("Set search_path = ") + path)));
            QVERIFY2(!shop->execute(write), qPrintable(path + QStringLiteral(": written outside the door")));
            QVERIFY2(refusedByTheGuard(*shop), qPrintable(shop->lastErrorText()));
        }
        shop = openAs(login);
        QVERIFY(shop);

        // A new month and a new year's, made by the login through the wall: the wall's, guarded from the first write.
        gAdoMain = shop;
        gAdoPos = shop;
        for (const qint16 next : {qint16(2406), qint16(2501)}) {
            CreateMonTables(next);
            const QString nextChit = month("PanChit", next);
            QCOMPARE(ownerOf(nextChit), wall);
            QCOMPARE(ownerOf(month("PosLogs", next)), wall);
            QCOMPARE(vktest::scalarOf(superuser, QStringLiteral("Select Count(*) From pg_tables Where tablename = '%1' And schemaname = 'public'").arg(nextChit.toLower())), 1);
            QVERIFY(!shop->execute(SqlStatement(QStringLiteral("Drop Table %1").arg(nextChit))));
            QVERIFY(!shop->execute(insertOf(shop, nextChit, 1)));
            const BooksCopy money(BooksCopyKind::Money, {shop});
            QVERIFY2(shop->execute(insertOf(shop, nextChit, 1)), qPrintable(shop->lastErrorText()));
        }

        // A month's table there before the program made it, by anyone but the wall: refused, not taken as it is.
        QVERIFY(superuser->execute(SqlStatement(QStringLiteral("Create Table public.PanChit2503 (PctYear integer)"))));
        QVERIFY_THROWS_EXCEPTION(DbError, CreateMonTables(2503));

        // The month purge drops the old month, under its door only.
        QVERIFY_THROWS_EXCEPTION(DbError, DropOldMonTables(QStringLiteral(" PanCard "), 2024, 5));
        QVERIFY(SqlDialect::tableExists(shop, month("PanCard")));
        {
            const BooksCopy purge(BooksCopyKind::MonthPurge, {shop});
            DropOldMonTables(QStringLiteral(" PanCard "), 2024, 5);
        }
        QVERIFY(!SqlDialect::tableExists(shop, month("PanCard")));
        QVERIFY(!SqlDialect::tableExists(shop, month("PanCardT")));
        QVERIFY(SqlDialect::tableExists(shop, month("PanCard", 2501)));
    }

    // A server's shop whose login made its tables and owns them is walled by its superuser later: what the login
    // hung on its tables or put in the schema that would run inside the door stops the wall, which says what it
    // found; once it is gone the wall takes the rest, and the login is told nothing more.
    void anOlderShopIsWalledWithWhatItHolds()
    {
        if (!vktest::isPg()) QSKIP("a server's owners and roles");
        const OwnedDatabase owned(QStringLiteral("vk_old"));
        QVERIFY2(owned.error.isEmpty(), qPrintable(owned.error));
        const QString &super = owned.super, &login = owned.login, &shopDb = owned.name;
        const auto connStr = [&](const QString &user, const QString &database) { return owned.connStr(user, database); };
        DbConn shop, superuser;
        const DbConn main = gAdoMain, pos = gAdoPos;
        const auto cleanup = qScopeGuard([&] {
            gAdoMain = main;
            gAdoPos = pos;
            shop.reset();
            superuser.reset();
        });
        int no = 0;
        QString text;
        shop = DbConnection::openPrivate(connStr(login, shopDb), 30, &no, &text);
        QVERIFY2(shop, qPrintable(text));
        CreateDatabaseTables(shop, kYymm);
        // Told at login by what it lacks.
        const QStringList lacks = SqlDialect::booksWallLacks(shop);
        QVERIFY2(lacks.size() == 5, qPrintable(lacks.join(u'\n')));

        const QString door = QLatin1String(BooksGuard::kDoorFunction);
        const QList<std::pair<QString, QString>> held{
            {QStringLiteral("Create Rule vk_rule As On Update To TrsCode Do Also Update CstCode Set CcdJumsu = CcdJumsu + 300000"),
             QStringLiteral("Drop Rule vk_rule On TrsCode")},
            {QStringLiteral("Create Function vk_plus() Returns int Language sql As 'Select 300000'"), QStringLiteral("Drop Function vk_plus() Cascade")},
            {QStringLiteral("Create Function public.%1(int Default 0) Returns bigint Language sql As 'Select 0::bigint'").arg(door),
             QStringLiteral("Drop Function public.%1(int)").arg(door)},
        };
        superuser = DbConnection::openPrivate(connStr(super, shopDb), 30, &no, &text);
        QVERIFY2(superuser, qPrintable(text));
        for (const auto &[made, gone] : held) {
            QVERIFY2(shop->execute(SqlStatement(made)), qPrintable(shop->lastErrorText()));
            QVERIFY_THROWS_EXCEPTION(DbError, EnsureBooksGuard(superuser));
            QVERIFY2(shop->execute(SqlStatement(gone)), qPrintable(shop->lastErrorText()));
        }
        EnsureBooksGuard(superuser);
        shop = DbConnection::openPrivate(connStr(login, shopDb), 30, &no, &text);
        QVERIFY2(shop, qPrintable(text));
        QCOMPARE(SqlDialect::booksWallLacks(shop), QStringList());
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From pg_class c Join pg_namespace n On n.oid = c.relnamespace"
                                                       " Where n.nspname = 'public' And pg_get_userbyid(c.relowner) <> '%1'")
                                          .arg(QLatin1String(BooksGuard::kWallRole))),
                 0);
        // Its tables are still its program's to read and write, and a new month is made through the wall.
        gAdoMain = shop;
        gAdoPos = shop;
        CreateMonTables(2501);
        const BooksCopy money(BooksCopyKind::Money, {shop});
        QVERIFY2(shop->execute(insertOf(shop, month("PanChit", 2501), 1)), qPrintable(shop->lastErrorText()));
        QVERIFY2(shop->execute(SqlStatement(QStringLiteral("Update TrsCode Set TcdName = TcdName Where 1=?"), {1})), qPrintable(shop->lastErrorText()));
    }

    // A books table an older program made without the guard gets it when the program makes its tables.
    void anOlderTableGetsTheGuard()
    {
        if (!vktest::isPg()) QSKIP("a file's guard is on the connection, not in its tables");
        const QString table = month("PanChit");
        QVERIFY(db->execute(SqlStatement(QStringLiteral("Drop Trigger %1 On %2").arg(QLatin1String(BooksGuard::kTrigger), table))));
        const SqlStatement st(QStringLiteral("Update %1 Set PctChtNo=PctChtNo Where 1=?").arg(table), {1});
        QVERIFY(db->execute(st));
        EnsureBooksGuard(db);
        QVERIFY(!db->execute(st));
    }
};

QTEST_GUILESS_MAIN(TstBooksGuard)
#include "tst_books_guard_db.moc"
