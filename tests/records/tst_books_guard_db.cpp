// The database itself refuses a write of a money table that does not come through the books' door, however the
// statement was built: each money table's insert, update and delete, its name put together at run time, is
// refused outside the door and taken inside it; a statement the door let through is refused again once the door
// has closed; what holds no books (a customer's name and phone, goods) is written as before.
#include <QtTest>

#include "foundation/books_guard.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "records/books_copy.h"
#include "records/chit_returns.h"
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

qint64 rowsOf(const DbConn &c, const QString &table) { return vktest::scalarOf(c, QStringLiteral("Select Count(*) From ") + table); }

} // namespace

class TstBooksGuard : public QObject {
    Q_OBJECT
    DbConn db;

    // The statement outside any door, as a screen or a helper in another folder would run it.
    bool runOutside(const SqlStatement &st) { return db->execute(st); }
    // The statement inside a named copy's door, in a transaction rolled back afterwards.
    bool runInside(const SqlStatement &st)
    {
        if (!db->beginTrans()) return false;
        bool ok = false;
        {
            const BooksCopy copy(BooksCopyKind::Restore, {db});
            ok = db->execute(st);
        }
        db->rollbackTrans();
        return ok;
    }
    void ensureOneRow(const QString &table)
    {
        if (rowsOf(db, table) > 0) return;
        const BooksCopy copy(BooksCopyKind::Restore, {db});
        QVERIFY2(db->execute(insertOf(db, table, 1)), qPrintable(table + u' ' + db->lastErrorText()));
    }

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
    }
    void cleanupTestCase()
    {
        db.reset();
        DbConnection::closeAll();
    }

    // Each money table, its name built at run time: refused outside the door in words the cashier reads, taken
    // inside; and once the door is closed, the same statement (kept prepared by the connection) is refused again.
    void aMoneyWriteGoesOnlyThroughTheDoor_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        const QString month = QString::number(kYymm);
        QStringList tables;
        for (const char *base : {"PanChit", "PanGods", "PanList", "PanCard", "PanMoney", "PanChitT", "PanGodsT", "PanListT", "PanCardT",
                                 "TrsMast", "CstWnjgT"})
            tables << QLatin1String(base) + month;
        tables << QStringLiteral("PanReturn") << QStringLiteral("PanRetGods") << QStringLiteral("CstWnjg") << QStringLiteral("TemData");
        for (const QString &t : tables)
            for (const char *a : {"insert", "update", "delete"}) QTest::newRow(qPrintable(t + u' ' + QLatin1String(a))) << t << QString::fromLatin1(a);
    }
    void aMoneyWriteGoesOnlyThroughTheDoor()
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

        QVERIFY2(runInside(st), qPrintable(table + u' ' + db->lastErrorText()));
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
        if (rowsOf(db, QStringLiteral("CstCode Where CcdKey=901")) == 0)
            QVERIFY(db->execute(SqlStatement(QStringLiteral("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra, "
                                                            "CcdTcnt, CcdCnt) Values(901, 51, ?, 100, 1000, 100, 1000, 0, 0)"),
                                             {QStringLiteral("홍길동")})));
        const SqlStatement st(sql, {1});
        QCOMPARE(runOutside(st), !books);
        if (books) QCOMPARE(SqlDialect::failureKind(db->lastErrorNumber(), db->lastErrorText()), SqlDialect::FailureKind::OutsideBooks);
        QVERIFY2(runInside(st), qPrintable(db->lastErrorText()));
        QCOMPARE(vktest::scalarOf(db, QStringLiteral("Select CcdJumsu + CcdKemra + CcdTjumsu + CcdTkemra From CstCode Where CcdKey=901")), qint64(2200));
    }

    // A copy made outside any transaction opens the door for the session until it ends; a door opened in a
    // transaction ends with it, also when it is still held by its holder.
    void theDoorEndsWithItsTransactionOrItsCopy()
    {
        const QString table = QStringLiteral("PanChit") + QString::number(kYymm);
        const SqlStatement st(QStringLiteral("Update %1 Set PctChtNo=PctChtNo Where 1=?").arg(table), {1});
        {
            const BooksCopy copy(BooksCopyKind::MonthPurge, {db});
            QVERIFY2(db->execute(st), qPrintable(db->lastErrorText()));
            QVERIFY2(db->execute(st), qPrintable(db->lastErrorText()));
        }
        QVERIFY(!db->execute(st));

        QVERIFY(db->beginTrans());
        const BooksCopy held(BooksCopyKind::OfflineSend, {db});
        QVERIFY2(db->execute(st), qPrintable(db->lastErrorText()));
        QVERIFY(db->commitTrans());
        QVERIFY(!db->execute(st));
        QVERIFY(!db->booksDoorOpen());
    }

    // On a server the door's setting goes with the transaction's first statement: no round trip of its own.
    void theDoorCostsNoRoundTrip()
    {
        if (!vktest::isPg()) QSKIP("a file has no round trips");
        const QString table = QStringLiteral("PanChit") + QString::number(kYymm);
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

    // A money table an older program made without the guard gets it when the program makes its tables.
    void anOlderTableGetsTheGuard()
    {
        if (!vktest::isPg()) QSKIP("a file's guard is on the connection, not in its tables");
        const QString table = QStringLiteral("PanChit") + QString::number(kYymm);
        QVERIFY(db->execute(SqlStatement(QStringLiteral("Drop Trigger %1 On %2").arg(QLatin1String(BooksGuard::kTrigger), table))));
        const SqlStatement st(QStringLiteral("Update %1 Set PctChtNo=PctChtNo Where 1=?").arg(table), {1});
        QVERIFY(db->execute(st));
        EnsureBooksGuard(db);
        QVERIFY(!db->execute(st));
    }
};

QTEST_GUILESS_MAIN(TstBooksGuard)
#include "tst_books_guard_db.moc"
