// Connections, transactions, recordsets and the SQL dialect, on the backend VK_TEST_BACKEND names.
#include <QtTest>

#include <QSqlField>
#include <atomic>
#include <chrono>
#include <functional>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <sys/socket.h>
#include <thread>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "platform/web_fetch.h"
#include "test_support.h"

namespace {
TableDef itemTable()
{
    TableDef t;
    t.name = QStringLiteral("TstItem");
    t.columns = {
        {QStringLiteral("ItmKey"), ColType::Decimal, 10, 0, false, {}},
        {QStringLiteral("ItmName"), ColType::Char, 30, 0, true, {}},
        {QStringLiteral("ItmAmt"), ColType::Money, 0, 0, true, {}},
        {QStringLiteral("ItmNote"), ColType::Text, 0, 0, true, {}},
        {QStringLiteral("ItmQty"), ColType::Int, 0, 0, true, {}},
    };
    t.primaryKey = {QStringLiteral("ItmKey")};
    t.uniqueKeys = {{QStringLiteral("ItmName")}};
    t.indexes = {{QStringLiteral("ItmQty"), QStringLiteral("ItmKey")}};
    return t;
}

SqlStatement insertItem(int key, const QVariant &name, const QVariant &amt = QVariant(), const QVariant &note = QVariant())
{
    return SqlStatement(QStringLiteral("Insert into TstItem(ItmKey, ItmName, ItmAmt, ItmNote) Values(?, ?, ?, ?)"),
                        {key, name, amt, note});
}

int countItems(const DbConn &c)
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select * from TstItem")));
    const int n = rs->rowCount();
    CloseRs(rs);
    return n;
}

// Another counter's session on the same database, in a thread of its own: it changes item 1 in a transaction it
// keeps until let go, or for holdMs once the program's own turn began (go()).
class OtherCounter {
public:
    OtherCounter(const QString &cs, int holdMs)
    {
        m_thread = std::thread([=, this] {
            const QString name = QStringLiteral("vk_other_counter");
            {
                const bool file = cs.contains(QStringLiteral("driver=QSQLITE"), Qt::CaseInsensitive);
                QSqlDatabase c = QSqlDatabase::addDatabase(file ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
                c.setDatabaseName(cs.section(QStringLiteral("database="), 1).section(u';', 0, 0));
                if (!file) {
                    const QString server = cs.section(QStringLiteral("server="), 1).section(u';', 0, 0);
                    c.setHostName(server.section(u',', 0, 0));
                    c.setPort(server.section(u',', 1).toInt());
                    c.setUserName(cs.section(QStringLiteral("uid="), 1).section(u';', 0, 0));
                }
                QSqlQuery q(c);
                const bool held = c.open() && q.exec(QStringLiteral("Begin"))
                    && q.exec(QStringLiteral("Update TstItem Set ItmQty = 7 Where ItmKey = 1"));
                m_state = held ? 1 : -1;
                using namespace std::chrono;
                const auto until = [](steady_clock::duration most, auto done) {
                    for (const auto end = steady_clock::now() + most; !done() && steady_clock::now() < end;)
                        std::this_thread::sleep_for(milliseconds(5));
                };
                until(seconds(60), [this] { return m_go.load() || m_letGo.load(); });
                until(holdMs < 0 ? seconds(60) : milliseconds(holdMs), [this] { return m_letGo.load(); });
                if (held) q.exec(QStringLiteral("Commit"));
                q.finish();
                c.close();
            }
            QSqlDatabase::removeDatabase(name);
            m_state = 2;
        });
        while (m_state.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~OtherCounter() { letGo(); }
    bool holding() const { return m_state.load() == 1; }
    void go() { m_go = true; }
    // Lets go and waits until its change is stored.
    void letGo()
    {
        m_letGo = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::atomic<int> m_state{0};
    std::atomic<bool> m_go{false};
    std::atomic<bool> m_letGo{false};
    std::thread m_thread;
};
} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
    DbConn m_db;
    std::unique_ptr<vktest::MsgBoxCapture> m_capture;
    QList<vktest::MsgBoxRecord> &boxes() { return m_capture->boxes; }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_db);
        m_capture = std::make_unique<vktest::MsgBoxCapture>();
    }
    void init()
    {
        boxes().clear();
        gAdoMain.reset();
        gAdoPos.reset();
        vktest::dropAllTables(m_db);
        for (const QString &sql : SqlDialect::createTableStatements(m_db->backend(), itemTable()))
            QVERIFY2(m_db->execute(SqlStatement(sql)), qPrintable(sql + u' ' + m_db->lastErrorText()));
    }
    void cleanupTestCase()
    {
        m_capture.reset();
        // The program may end with its connections open and a transaction pending: that must not crash.
        const QString cs = vktest::testDbConnStr();
        QCOMPARE(giOpenConnectionWith(gAdoMain, 0, cs, cs), qint16(0));
        gAdoPos = gAdoMain;
        QVERIFY(gAdoPos->beginTrans());
    }

    void createIsRepeatableAndKeepsKeys()
    {
        // A second run of the same statements changes nothing; the keys refuse duplicates.
        for (const QString &sql : SqlDialect::createTableStatements(m_db->backend(), itemTable()))
            QVERIFY2(m_db->execute(SqlStatement(sql)), qPrintable(m_db->lastErrorText()));
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("A"))));
        QVERIFY(!m_db->execute(insertItem(1, QStringLiteral("B"))));
        QVERIFY(!m_db->execute(insertItem(2, QStringLiteral("A"))));
        // A fixed-width key ignores trailing blanks, as char columns do.
        QVERIFY(!m_db->execute(insertItem(3, QStringLiteral("A  "))));
        QCOMPARE(countItems(m_db), 1);
    }

    void valuesAreStoredLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil");
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
        QTest::newRow("injection") << QStringLiteral("'; drop table GdsCode; --");
        QTest::newRow("korean") << QStringLiteral("햇반 210g");
        QTest::newRow("question mark") << QStringLiteral("a ? b");
    }
    void valuesAreStoredLiterally()
    {
        QFETCH(QString, text);
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Create table GdsCode (GcdKey integer)"))));
        QVERIFY2(m_db->execute(insertItem(7, text, QVariant(), text)), qPrintable(m_db->lastErrorText()));
        RsPtr rs;
        QCOMPARE(glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select * from TstItem Where ItmNote = ?"), {text})), 1);
        QCOMPARE(rs->field(QStringLiteral("ITMNOTE")).toString(), text);
        QCOMPARE(rs->field(QStringLiteral("itmname")).toString().trimmed(), text);
        CloseRs(rs);
        QVERIFY(SqlDialect::tableExists(m_db, QStringLiteral("GdsCode")));
    }

    void numericColumnsReadBackAlike_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("fraction") << "12.3456" << "12.3456";
        QTest::newRow("whole") << "100" << "100";
        QTest::newRow("trailing zero") << "2.50" << "2.5";
        QTest::newRow("smallest") << "-0.0001" << "-0.0001";
        QTest::newRow("large") << "123456789.25" << "123456789.25";
    }
    void numericColumnsReadBackAlike()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("x"), QVariant::fromValue(Currency::fromText(stored)))));
        RsPtr rs;
        QCOMPARE(glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select ItmAmt, ItmKey from TstItem"))), 1);
        QCOMPARE(rs->field(QStringLiteral("itmamt")).toString(), read);
        QCOMPARE(rs->field(QStringLiteral("ItmKey")).toString(), QStringLiteral("1"));
        // The bound decimal compares exactly with the stored one.
        QCOMPARE(glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select * from TstItem Where ItmAmt = ?"),
                                                  {QVariant::fromValue(Currency::fromText(read))})), 1);
        CloseRs(rs);
    }

    void recordsetBasics()
    {
        RsPtr rs;
        QCOMPARE(glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select * from TstItem"))), 0);
        QVERIFY(rs && rs->eof());
        QVERIFY(!rs->field(QStringLiteral("ItmKey")).isValid());
        CloseRs(rs);
        CloseRs(rs);
        QVERIFY(!rs);

        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("a"), QVariant(), QVariant())));
        QVERIFY(m_db->execute(insertItem(2, QStringLiteral("b"), QVariant::fromValue(Currency(5)), QStringLiteral("n"))));
        QCOMPARE(glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select * from TstItem Order By ItmKey"))), 2);
        QVERIFY(rs->field(QStringLiteral("ItmAmt")).isNull());
        QVERIFY(rs->field(QStringLiteral("ItmNote")).isNull());
        QVERIFY(!rs->field(QStringLiteral("NoSuchColumn")).isValid());
        rs->moveNext();
        QCOMPARE(rs->field(QStringLiteral("ITMAMT")).toString(), QStringLiteral("5"));
        rs->moveNext();
        QVERIFY(rs->eof());
        CloseRs(rs);

        // A failed open is an error for the caller, and leaves an empty recordset behind.
        bool thrown = false;
        try {
            glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select * from NoSuchTable")));
        } catch (const DbError &e) {
            thrown = true;
            QVERIFY(!e.text.isEmpty());
        }
        QVERIFY(thrown);
        QVERIFY(rs && rs->rowCount() == 0);
        thrown = false;
        try {
            glOpenRs(DbConn(), rs, SqlStatement(QStringLiteral("Select 1")));
        } catch (const DbError &) {
            thrown = true;
        }
        QVERIFY(thrown);
    }

    void topLimitAndConcat()
    {
        for (int k = 1; k <= 5; ++k) QVERIFY(m_db->execute(insertItem(k, QStringLiteral("n%1").arg(k))));
        const DbBackend b = m_db->backend();
        RsPtr rs;
        const QString sql = QStringLiteral("Select %1 As Label From TstItem Where %2 Order By ItmKey Desc%3")
                                .arg(SqlDialect::concat(b, {QStringLiteral("ItmName"), QStringLiteral("?")}),
                                     SqlDialect::textEquals(b, QStringLiteral("ItmName")) + QStringLiteral(" Or ItmKey > ?"),
                                     SqlDialect::limitClause(b, 2));
        QCOMPARE(glOpenRs(m_db, rs, SqlStatement(sql, {QStringLiteral("-x"), QStringLiteral("N1  "), 3})), 2);
        QCOMPARE(rs->field(QStringLiteral("label")).toString(), QStringLiteral("n5-x"));
        rs->moveNext();
        QCOMPARE(rs->field(QStringLiteral("LABEL")).toString(), QStringLiteral("n4-x"));
        QCOMPARE(glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select %1 As Now").arg(SqlDialect::currentDateTime(b)))), 1);
        const QDateTime now = QDateTime::fromString(rs->field(0).toString().left(19).replace(u'T', u' '), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(rs->field(0).toString()));
        CloseRs(rs);
    }

    void existenceIgnoresLetterCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("as created") << "TstItem" << true;
        QTest::newRow("lower") << "tstitem" << true;
        QTest::newRow("upper") << "TSTITEM" << true;
        QTest::newRow("missing") << "TstItem2405" << false;
        QTest::newRow("like pattern") << "Tst%" << false;
    }
    void existenceIgnoresLetterCase()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QCOMPARE(SqlDialect::tableExists(m_db, name), exists);
        QVERIFY(!SqlDialect::tableExists(DbConn(), name));
    }

    void mainAndTerminalShareOneConnection()
    {
        const QString cs = vktest::testDbConnStr();
        QCOMPARE(giOpenConnectionWith(gAdoMain, 0, cs, cs), qint16(0));
        QCOMPARE(giOpenConnectionWith(gAdoPos, 1, cs, cs), qint16(0));
        QVERIFY(gAdoMain && gAdoMain == gAdoPos);
        QVERIFY(gAdoMain == m_db);
        QVERIFY(boxes().isEmpty());

        // The sale's two transactions are one: begun on both, rolled back on both, nothing stays.
        QVERIFY(gAdoMain->beginTrans());
        QVERIFY(gAdoPos->beginTrans());
        QVERIFY(gAdoMain->execute(insertItem(1, QStringLiteral("main"))));
        QVERIFY(gAdoPos->execute(insertItem(2, QStringLiteral("pos"))));
        QVERIFY(gAdoMain->rollbackTrans());
        QVERIFY(gAdoPos->rollbackTrans());
        QVERIFY(!gAdoMain->inTransaction());
        QCOMPARE(countItems(gAdoMain), 0);

        // Committed on both: the inner commit keeps the transaction, the outer one stores.
        QVERIFY(gAdoMain->beginTrans());
        QVERIFY(gAdoPos->beginTrans());
        QVERIFY(gAdoMain->execute(insertItem(1, QStringLiteral("main"))));
        QVERIFY(gAdoMain->commitTrans());
        QVERIFY(gAdoPos->inTransaction());
        QVERIFY(gAdoPos->execute(insertItem(2, QStringLiteral("pos"))));
        QVERIFY(gAdoPos->commitTrans());
        QCOMPARE(countItems(gAdoMain), 2);
    }

    void rollbackAtAnyDepthUndoesAll()
    {
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("a"))));
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->execute(insertItem(2, QStringLiteral("b"))));
        QVERIFY(m_db->rollbackTrans());
        // The outer commit must not report a success it cannot have.
        QVERIFY(!m_db->commitTrans());
        QVERIFY(!m_db->inTransaction());
        QCOMPARE(countItems(m_db), 0);
        QVERIFY(!m_db->commitTrans());
        QVERIFY(!m_db->rollbackTrans());
        // The connection is usable afterwards.
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->execute(insertItem(3, QStringLiteral("c"))));
        QVERIFY(m_db->commitTrans());
        QCOMPARE(countItems(m_db), 1);
    }

    // A store that begins inside a transaction already rolled back is refused, and, as its caller leaves on a
    // refused begin, it must leave the depth as it found it: else the outer end leaves the connection in a
    // transaction, and the next store only nests in it and is never committed.
    void refusedNestedBeginLeavesNothingOpen_data()
    {
        QTest::addColumn<int>("refusedBegins");
        QTest::newRow("one") << 1;
        QTest::newRow("several") << 3;
    }
    void refusedNestedBeginLeavesNothingOpen()
    {
        QFETCH(int, refusedBegins);
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("a"))));
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->rollbackTrans());
        for (int i = 0; i < refusedBegins; ++i) {
            QVERIFY(!m_db->beginTrans());
            QVERIFY(!m_db->lastErrorText().isEmpty());
        }
        QVERIFY(!m_db->commitTrans());
        QVERIFY(!m_db->inTransaction());
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->execute(insertItem(2, QStringLiteral("b"))));
        QVERIFY(m_db->commitTrans());
        QVERIFY(!m_db->inTransaction());
        // Another connection sees it: it was committed, not held in a transaction left open.
        const DbConn other = DbConnection::openPrivate(vktest::testDbConnStr(), 10, nullptr, nullptr);
        QVERIFY(other);
        QCOMPARE(countItems(other), 1);
    }

    // Two counters on one shop: while the other counter writes, this one's transaction (a read, then a write)
    // waits its turn and then stores both; past the wait it fails as the database in use, and nothing of it stays.
    void secondCounterWaitsItsTurn_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("stored");
        QTest::newRow("the other counter stores within the wait") << 500 << true;
        QTest::newRow("the other counter holds past the wait") << -1 << false;
    }
    void secondCounterWaitsItsTurn()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, stored);
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("first"))));
        OtherCounter other(vktest::testDbConnStr(), holdMs);
        QVERIFY(other.holding());
        other.go();
        const bool saved = m_db->beginTrans() && countItems(m_db) == 1
                           && m_db->execute(SqlStatement(QStringLiteral("Update TstItem Set ItmNote = ? Where ItmKey = 1"), {QStringLiteral("mine")}))
                           && m_db->commitTrans();
        const DbFailure failure = DbFailure::fromConnection(*m_db, QStringLiteral("TstItem"));
        if (m_db->inTransaction()) m_db->rollbackTrans();
        other.letGo();
        QVERIFY2(saved == stored, qPrintable(failure.text));
        if (!stored)
            QCOMPARE(gsFailureCause(failure), QStringLiteral("다른 단말기나 작업이 데이터베이스를 쓰고 있어 기다리다 멈췄습니다."));
        RsPtr rs;
        glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select ItmQty, ItmNote From TstItem Where ItmKey = 1")));
        QCOMPARE(rs->field(0).toInt(), 7);
        QCOMPARE(rs->field(1).toString(), stored ? QStringLiteral("mine") : QString());
        CloseRs(rs);
    }

    // A transaction's own lock wait, shorter than the session's, goes with its first statement on a server (no
    // round trip of its own) and ends a wait past it as the database in use; the next transaction waits the
    // session's time again. A file knows no such wait: its write waits for the other counter as any does.
    void transactionsOwnLockWait()
    {
        const bool server = m_db->backend() == DbBackend::PostgreSQL;
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("first"))));
        const SqlStatement mine(QStringLiteral("Update TstItem Set ItmNote = ? Where ItmKey = ?"), {QStringLiteral("mine"), 1});
        QVERIFY(m_db->execute(SqlStatement(mine.sql, {QStringLiteral("warm"), 1})));  // the text prepared already
        OtherCounter other(vktest::testDbConnStr(), 1500);
        QVERIFY(other.holding());
        other.go();
        const DbConnection::Traffic before = DbConnection::traffic();
        const bool first = m_db->beginTrans() && m_db->setTransactionLockWait(200) && m_db->execute(mine);
        const qint64 trips = DbConnection::traffic().roundTrips - before.roundTrips;
        const DbFailure failure = DbFailure::fromConnection(*m_db, QStringLiteral("TstItem"));
        QVERIFY(first ? m_db->commitTrans() : m_db->rollbackTrans());
        if (server) {
            QVERIFY(!first);
            QCOMPARE(trips, 1);
            QCOMPARE(gsFailureCause(failure), QStringLiteral("다른 단말기나 작업이 데이터베이스를 쓰고 있어 기다리다 멈췄습니다."));
            QVERIFY2(m_db->beginTrans() && m_db->execute(mine) && m_db->commitTrans(), qPrintable(m_db->lastErrorText()));
        } else {
            QVERIFY2(first, qPrintable(failure.text));
        }
        other.letGo();
        RsPtr rs;
        glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select ItmQty, ItmNote From TstItem Where ItmKey = 1")));
        QCOMPARE(rs->field(0).toInt(), 7);
        QCOMPARE(rs->field(1).toString(), QStringLiteral("mine"));
        CloseRs(rs);
    }

    void savepointKeepsTransactionAlive()
    {
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("old"))));
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->execute(insertItem(2, QStringLiteral("a"))));
        QVERIFY(m_db->savepoint(QStringLiteral("sp1")));
        QVERIFY(!m_db->execute(insertItem(1, QStringLiteral("dup"))));
        QVERIFY(m_db->lastErrorNumber() != 0);
        QVERIFY(m_db->rollbackToSavepoint(QStringLiteral("sp1")));
        QVERIFY(m_db->releaseSavepoint(QStringLiteral("sp1")));
        QVERIFY(m_db->execute(insertItem(3, QStringLiteral("b"))));
        QVERIFY(m_db->commitTrans());
        QCOMPARE(countItems(m_db), 3);
        QVERIFY(!m_db->savepoint(QStringLiteral("x; drop table TstItem")));
    }

    // A savepoint released later keeps its work through the commit and loses it to a rollback to an earlier
    // savepoint, as a released one does; of two of one name the later is the one rolled back to. On a server
    // the release costs no round trip.
    void savepointReleasedLater()
    {
        const auto keys = [&] {
            QList<int> out;
            RsPtr rs;
            glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select ItmKey from TstItem Order by ItmKey")));
            for (; !rs->eof(); rs->moveNext()) out << rs->field(0).toInt();
            CloseRs(rs);
            return out;
        };
        const QString sp = QStringLiteral("sp1");
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->savepoint(QStringLiteral("sp0")));
        QVERIFY(m_db->savepoint(sp));
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("a"))));
        const DbConnection::Traffic before = DbConnection::traffic();
        QVERIFY(m_db->releaseSavepointLater(sp));
        if (m_db->backend() == DbBackend::PostgreSQL) QCOMPARE(DbConnection::traffic().roundTrips, before.roundTrips);
        QVERIFY(m_db->rollbackToSavepoint(QStringLiteral("sp0")));
        QCOMPARE(keys(), QList<int>{});

        QVERIFY(m_db->savepoint(sp));
        QVERIFY(m_db->execute(insertItem(2, QStringLiteral("b"))));
        QVERIFY(m_db->releaseSavepointLater(sp));
        QVERIFY(m_db->savepoint(sp));
        QVERIFY(!m_db->execute(insertItem(2, QStringLiteral("dup"))));
        QVERIFY(m_db->rollbackToSavepoint(sp));
        QVERIFY(m_db->releaseSavepoint(sp));
        QVERIFY(m_db->execute(insertItem(3, QStringLiteral("c"))));
        QVERIFY(m_db->commitTrans());
        QCOMPARE(keys(), (QList<int>{2, 3}));
        QVERIFY(!m_db->releaseSavepointLater(QStringLiteral("x; drop table TstItem")));
    }

    void keptStatementsRunAgainAndRecover()
    {
        const SqlStatement byQty(QStringLiteral("Select ItmKey from TstItem Where ItmQty >= ? Order by ItmKey"), {0});
        const auto keysFrom = [&](int qty) {
            SqlStatement st = byQty;
            st.values = {qty};
            RsPtr rs;
            glOpenRs(m_db, rs, st);
            QList<int> keys;
            for (; !rs->eof(); rs->moveNext()) keys << rs->field(0).toInt();
            return keys;
        };
        const auto setQty = [&](int key, int qty) {
            return m_db->execute(SqlStatement(QStringLiteral("Update TstItem Set ItmQty = ? Where ItmKey = ?"), {qty, key}));
        };
        for (int k = 1; k <= 3; ++k) QVERIFY(m_db->execute(insertItem(k, QStringLiteral("n%1").arg(k))));
        for (int k = 1; k <= 3; ++k) QVERIFY(setQty(k, k * 10));
        // A statement run again costs one round trip on PostgreSQL, and its new values are the ones used.
        QCOMPARE(keysFrom(20), (QList<int>{2, 3}));
        const DbConnection::Traffic before = DbConnection::traffic();
        QCOMPARE(keysFrom(10), (QList<int>{1, 2, 3}));
        QCOMPARE(keysFrom(30), (QList<int>{3}));
        QCOMPARE(keysFrom(0), (QList<int>{1, 2, 3}));
        const DbConnection::Traffic after = DbConnection::traffic();
        QCOMPARE(after.statements - before.statements, 3);
        if (m_db->backend() == DbBackend::PostgreSQL) QCOMPARE(after.roundTrips - before.roundTrips, 3);

        // A kept statement that failed (a key taken twice) runs again, alone and inside a transaction.
        QVERIFY(!m_db->execute(insertItem(1, QStringLiteral("dup"))));
        QVERIFY2(m_db->execute(insertItem(4, QStringLiteral("n4"))), qPrintable(m_db->lastErrorText()));
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->savepoint(QStringLiteral("sp1")));
        QVERIFY(!m_db->execute(insertItem(2, QStringLiteral("dup"))));
        QVERIFY(m_db->rollbackToSavepoint(QStringLiteral("sp1")));
        QVERIFY2(m_db->execute(insertItem(5, QStringLiteral("n5"))), qPrintable(m_db->lastErrorText()));
        QVERIFY(m_db->commitTrans());
        QCOMPARE(countItems(m_db), 5);

        // The same text while an earlier run of it is still held (read, not finished) gets a query of its
        // own: the held one is left where it is.
        QSqlQuery outer;
        SqlStatement st = byQty;
        st.values = {20};
        QVERIFY(m_db->run(outer, st));
        QList<int> outerKeys;
        while (outer.next()) outerKeys << outer.value(0).toInt();
        QCOMPARE(outerKeys, (QList<int>{2, 3}));
        QCOMPARE(keysFrom(30), (QList<int>{3}));
        QVERIFY(outer.isActive());
        QCOMPARE(outer.at(), int(QSql::AfterLastRow));
        outer.finish();
        QCOMPARE(keysFrom(0), (QList<int>{1, 2, 3}));
    }

    // A table altered after a statement on it was kept: the statement returns the new columns, also inside
    // a transaction, where a refused statement could not simply be run again.
    void keptStatementsFollowAnAlteredTable()
    {
        QVERIFY(m_db->execute(insertItem(1, QStringLiteral("a"))));
        const SqlStatement all(QStringLiteral("Select * from TstItem Where ItmKey = ?"), {1});
        RsPtr rs;
        QCOMPARE(glOpenRs(m_db, rs, all), 1);
        const int before = int(rs->columns().size());
        QVERIFY2(m_db->execute(SqlStatement(QStringLiteral("Alter Table TstItem Add Column ItmExtra integer"))), qPrintable(m_db->lastErrorText()));
        QVERIFY(m_db->beginTrans());
        QCOMPARE(glOpenRs(m_db, rs, all), 1);
        QCOMPARE(int(rs->columns().size()), before + 1);
        QVERIFY(m_db->commitTrans());
    }

    // Rows of one INSERT text go in together; a refused row is named as the one-by-one run would name it,
    // the rows before it in, and the connection stays usable (a transaction until it is rolled back).
    void rowsGoInTogether_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("alone") << false;
        QTest::newRow("in a transaction") << true;
    }
    void rowsGoInTogether()
    {
        QFETCH(bool, inTransaction);
        const auto rowsOf = [](std::initializer_list<int> keys) {
            QList<SqlStatement> rows;
            for (int k : keys) rows << insertItem(k, QStringLiteral("n%1").arg(k), QVariant::fromValue(Currency(k)), QStringLiteral("it's"));
            return rows;
        };
        if (inTransaction) QVERIFY(m_db->beginTrans());
        qsizetype failedAt = -1;
        const DbConnection::Traffic before = DbConnection::traffic();
        QVERIFY2(m_db->executeRows(rowsOf({1, 2, 3}), &failedAt), qPrintable(m_db->lastErrorText()));
        QVERIFY(DbConnection::traffic().statements - before.statements <= 3);
        QCOMPARE(countItems(m_db), 3);

        QVERIFY(!m_db->executeRows(rowsOf({4, 5, 2, 6}), &failedAt));
        QCOMPARE(failedAt, qsizetype(2));
        QVERIFY(m_db->lastErrorNumber() != 0);
        if (inTransaction) {
            QVERIFY(m_db->rollbackTrans());
            QCOMPARE(countItems(m_db), 0);
        } else {
            RsPtr rs;
            glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select ItmKey, ItmAmt, ItmNote from TstItem Order by ItmKey")));
            QList<int> keys;
            for (; !rs->eof(); rs->moveNext()) {
                keys << rs->field(0).toInt();
                QCOMPARE(gcVal(rs->field(1)), Currency(keys.last()));
                QCOMPARE(rs->field(2).toString(), QStringLiteral("it's"));
            }
            QCOMPARE(keys, (QList<int>{1, 2, 3, 4, 5}));
        }
        QVERIFY2(m_db->executeRows(rowsOf({7, 8}), &failedAt), qPrintable(m_db->lastErrorText()));
    }

    // A statement without rows to read runs on the driver's own handle, past Qt's binding: what it stores,
    // and the number and text of a refusal, are those of the same statement run through Qt.
    void executeAgreesWithTheDriver()
    {
        TableDef twin;
        twin.name = QStringLiteral("TstTwin");
        twin.columns = {
            {QStringLiteral("TwKey"), ColType::Decimal, 10, 0, false, {}}, {QStringLiteral("TwName"), ColType::Char, 30, 0, true, {}},
            {QStringLiteral("TwAmt"), ColType::Money, 0, 0, true, {}},     {QStringLiteral("TwNote"), ColType::Text, 0, 0, true, {}},
            {QStringLiteral("TwQty"), ColType::Int, 0, 0, true, {}},       {QStringLiteral("TwBig"), ColType::BigInt, 0, 0, true, {}},
            {QStringLiteral("TwRate"), ColType::Float, 0, 0, true, {}},    {QStringLiteral("TwWhen"), ColType::DateTime, 0, 0, true, {}},
            {QStringLiteral("TwPic"), ColType::Image, 0, 0, true, {}},
        };
        twin.primaryKey = {QStringLiteral("TwKey")};
        for (const QString &sql : SqlDialect::createTableStatements(m_db->backend(), twin))
            QVERIFY2(m_db->execute(SqlStatement(sql)), qPrintable(m_db->lastErrorText()));
        const QList<QVariantList> rows = {
            {QStringLiteral("O'Neil \"x\" ?"), QVariant::fromValue(Currency::fromText("12.3456")), QStringLiteral("햇반 210g"), 7,
             qint64(9000000000LL), 0.25, QDateTime(QDate(2021, 1, 15), QTime(13, 5, 9)), QByteArray("\0\x01BM", 4)},
            {QStringLiteral(""), QVariant(), QString(), QVariant(), QVariant(), QVariant(), QVariant(), QByteArray()},
            {QStringLiteral("a"), QVariant::fromValue(Currency::fromText("-0.0001")), QStringLiteral("  "), -1, qint64(-1), -1.5,
             QDate(2020, 2, 29), QByteArray("")},
            {QStringLiteral("b"), QVariant::fromValue(Currency(3)), QStringLiteral("x\ny"), true, qint64(0), 1e-3, QVariant(), QVariant()},
        };
        const QString insert = QStringLiteral("Insert into TstTwin (TwKey, TwName, TwAmt, TwNote, TwQty, TwBig, TwRate, TwWhen, TwPic) "
                                              "Values (?,?,?,?,?,?,?,?,?)");
        const auto throughQt = [&](const SqlStatement &st) {
            QSqlQuery q;
            const bool ok = m_db->run(q, st);
            if (ok) q.finish();
            return ok;
        };
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY2(m_db->execute(SqlStatement(insert, QVariantList{i + 1} + rows[i])), qPrintable(m_db->lastErrorText()));
            QVERIFY2(throughQt(SqlStatement(insert, QVariantList{i + 101} + rows[i])), qPrintable(m_db->lastErrorText()));
        }
        const auto stored = [&](int from, int to) {
            RsPtr rs;
            glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select * From TstTwin Where TwKey Between ? And ? Order by TwKey"), {from, to}));
            QList<QVariantList> out;
            for (; !rs->eof(); rs->moveNext()) {
                QVariantList r;
                for (int c = 1; c < rs->columns().size(); ++c) r << rs->field(c);
                out << r;
            }
            return out;
        };
        const QList<QVariantList> native = stored(1, 99);
        QCOMPARE(native.size(), rows.size());
        QCOMPARE(native, stored(101, 199));
        // Read through Qt, the same rows come back as the same values of the same types.
        {
            QSqlQuery q;
            QVERIFY(m_db->run(q, SqlStatement(QStringLiteral("Select * From TstTwin Where TwKey Between ? And ? Order by TwKey"), {1, 99})));
            QList<QVariantList> viaQt;
            while (q.next()) {
                QVariantList r;
                for (int c = 1; c < q.record().count(); ++c)
                    r << SqlDialect::readValue(m_db->backend(), q.value(c), q.record().field(c).metaType());
                viaQt << r;
            }
            q.finish();
            QCOMPARE(viaQt.size(), native.size());
            for (int i = 0; i < native.size(); ++i)
                for (int c = 0; c < native[i].size(); ++c) {
                    QCOMPARE(native[i][c].metaType(), viaQt[i][c].metaType());
                    QCOMPARE(native[i][c].isNull(), viaQt[i][c].isNull());
                    QCOMPARE(native[i][c], viaQt[i][c]);
                }
        }
        QCOMPARE(native[0][0].toString().trimmed(), rows[0][0].toString());
        QCOMPARE(native[0][7].toByteArray(), rows[0][7].toByteArray());

        // Refusals: a key taken, more values than the text has places, a text where a number belongs.
        const QList<SqlStatement> refused = {
            SqlStatement(insert, QVariantList{1} + rows[1]),
            SqlStatement(QStringLiteral("Insert into TstTwin (TwKey, TwName) Values (?, ?)"), {9, QStringLiteral("x"), 3}),
            SqlStatement(QStringLiteral("Update TstTwin Set TwQty = ? Where TwKey = ?"), {QStringLiteral("many"), 1}),
        };
        // Compared: the number, the server's message (first line) and the closing state and driver words. Qt
        // names each statement it prepares, and where it wrote the values into the statement the server
        // points at them there: those lines may differ.
        const auto gist = [](QString text) {
            text.replace(QRegularExpression(QStringLiteral("qpsqlpstmt_[0-9a-f]+")), QStringLiteral("#"));
            const QStringList lines = text.split(u'\n');
            return QStringList{lines.first(), lines.last()};
        };
        for (const SqlStatement &st : refused) {
            const bool nativeOk = m_db->execute(st);
            const int nativeNo = m_db->lastErrorNumber();
            const QStringList nativeText = gist(m_db->lastErrorText());
            QCOMPARE(nativeOk, throughQt(st));
            if (nativeOk) continue;  // SQLite keeps a text in a number column
            QCOMPARE(nativeNo, m_db->lastErrorNumber());
            QCOMPARE(nativeText, gist(m_db->lastErrorText()));
        }
        int affected = -1;
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Update TstTwin Set TwQty = ? Where TwKey >= ?"), {5, 2}), &affected));
        QCOMPARE(affected, 7);
    }

    // Inside a transaction on a server a savepoint travels with the next statement, in its round trip. A
    // refusal there is the savepoint's own and the statement does not run; a read in between sends it first.
    void savepointTravelsWithTheNextStatement()
    {
        const bool server = m_db->backend() == DbBackend::PostgreSQL;
        QVERIFY(m_db->execute(insertItem(9, QStringLiteral("warm"))));  // the INSERT text prepared already
        QVERIFY(m_db->beginTrans());
        const DbConnection::Traffic before = DbConnection::traffic();
        QVERIFY(m_db->savepoint(QStringLiteral("sp1")));
        QVERIFY2(m_db->execute(insertItem(1, QStringLiteral("a"))), qPrintable(m_db->lastErrorText()));
        if (server) QCOMPARE(DbConnection::traffic().roundTrips - before.roundTrips, 1);
        QCOMPARE(DbConnection::traffic().statements - before.statements, 2);

        QVERIFY(m_db->savepoint(QStringLiteral("sp2")));
        QVERIFY(!m_db->execute(insertItem(1, QStringLiteral("dup"))));
        QVERIFY(m_db->rollbackToSavepoint(QStringLiteral("sp2")));
        QVERIFY(m_db->savepoint(QStringLiteral("sp3")));
        QCOMPARE(countItems(m_db), 2);
        QVERIFY(m_db->rollbackToSavepoint(QStringLiteral("sp3")));

        // A read left open does not keep the connection from running a statement.
        QSqlQuery open;
        QVERIFY(m_db->run(open, SqlStatement(QStringLiteral("Select ItmKey from TstItem Where ItmKey > ? Order by ItmKey"), {0})));
        QVERIFY2(m_db->execute(insertItem(2, QStringLiteral("b"))), qPrintable(m_db->lastErrorText()));
        QList<int> keys;
        while (open.next()) keys << open.value(0).toInt();
        open.finish();
        // (A file read row by row may also meet the row written meanwhile.)
        QVERIFY(keys == (QList<int>{1, 9}) || keys == (QList<int>{1, 2, 9}));
        QVERIFY(m_db->commitTrans());
        QCOMPARE(countItems(m_db), 3);

        if (!server) return;
        // A transaction the server has given up on refuses the held savepoint: the statement reports it.
        QVERIFY(m_db->beginTrans());
        QVERIFY(!m_db->execute(insertItem(1, QStringLiteral("dup"))));
        QVERIFY(m_db->savepoint(QStringLiteral("sp4")));
        QVERIFY(!m_db->execute(insertItem(5, QStringLiteral("e"))));
        QVERIFY2(m_db->lastErrorText().contains(QStringLiteral("(25P02)")), qPrintable(m_db->lastErrorText()));
        QVERIFY(m_db->rollbackTrans());
        QCOMPARE(countItems(m_db), 3);
    }

    // A statement whose answer can wait goes with the next one on a server and runs at once on a file; either
    // way the rows are the same, and a refusal is traced to the statement refused.
    void laterStatementsTravelWithTheNext()
    {
        const bool server = m_db->backend() == DbBackend::PostgreSQL;
        QVERIFY(m_db->execute(insertItem(9, QStringLiteral("warm"))));

        // Two held, then a statement carrying them: one round trip on a server.
        QVERIFY(m_db->beginTrans());
        const DbConnection::Traffic before = DbConnection::traffic();
        QVERIFY(m_db->executeLater(insertItem(1, QStringLiteral("a")), 1));
        QVERIFY(m_db->executeLater(insertItem(2, QStringLiteral("b")), 2));
        QCOMPARE(m_db->holdsLater(), server);
        QVERIFY2(m_db->execute(insertItem(3, QStringLiteral("c"))), qPrintable(m_db->lastErrorText()));
        if (server) QCOMPARE(DbConnection::traffic().roundTrips - before.roundTrips, 1);
        QCOMPARE(DbConnection::traffic().statements - before.statements, 3);
        QVERIFY(!m_db->holdsLater());
        QCOMPARE(m_db->takeLaterFailure(), 0);
        // What nothing carried is sent by the commit.
        QVERIFY(m_db->executeLater(insertItem(4, QStringLiteral("d")), 3));
        QVERIFY2(m_db->commitTrans(), qPrintable(m_db->lastErrorText()));
        QCOMPARE(countItems(m_db), 5);

        // A rollback drops what is held with everything else.
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->executeLater(insertItem(5, QStringLiteral("e")), 1));
        QVERIFY(m_db->rollbackTrans());
        QCOMPARE(countItems(m_db), 5);

        if (!server) {
            // On a file a refused one fails at once.
            QVERIFY(m_db->beginTrans());
            QVERIFY(!m_db->executeLater(insertItem(1, QStringLiteral("dup")), 1));
            QVERIFY(m_db->rollbackTrans());
            return;
        }
        // The second held one is refused: the carrier fails with its error and nothing after it runs.
        struct Case {
            const char *name;
            std::function<bool()> carry;
        };
        const QList<Case> cases{
            {"a statement", [&] { return m_db->execute(insertItem(7, QStringLiteral("g"))); }},
            {"a read", [&] {
                 RsPtr rs;
                 try {
                     glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select ItmKey from TstItem Where ItmKey > ?"), {0}));
                 } catch (const DbError &) {
                     return false;
                 }
                 return true;
             }},
            {"sendLater", [&] { return m_db->sendLater(); }},
            {"the commit", [&] { return m_db->commitTrans(); }},
        };
        for (const Case &c : cases) {
            QVERIFY(m_db->beginTrans());
            QVERIFY(m_db->executeLater(insertItem(6, QStringLiteral("f")), 1));
            QVERIFY(m_db->executeLater(insertItem(1, QStringLiteral("dup")), 2));
            QVERIFY(m_db->executeLater(insertItem(8, QStringLiteral("h")), 3));
            QVERIFY2(!c.carry(), c.name);
            QCOMPARE(m_db->takeLaterFailure(), 2);
            QVERIFY2(m_db->lastErrorText().contains(QStringLiteral("(23505)")), qPrintable(m_db->lastErrorText()));
            if (m_db->inTransaction()) QVERIFY(m_db->rollbackTrans());
            QCOMPARE(countItems(m_db), 5);
        }
        // A carrier that fails on its own names no held one.
        QVERIFY(m_db->beginTrans());
        QVERIFY(m_db->executeLater(insertItem(6, QStringLiteral("f")), 1));
        QVERIFY(!m_db->execute(insertItem(1, QStringLiteral("dup"))));
        QCOMPARE(m_db->takeLaterFailure(), 0);
        QVERIFY(m_db->rollbackTrans());
        QCOMPARE(countItems(m_db), 5);
    }

    void reopenAfterTheServerDroppedTheSession()
    {
        if (m_db->backend() != DbBackend::PostgreSQL) QSKIP("PostgreSQL only");
        const QString cs = vktest::testDbConnStr();
        QCOMPARE(giOpenConnectionWith(gAdoMain, 0, cs, cs), qint16(0));
        gAdoPos = gAdoMain;
        {
            // Another session of the same database ends ours, as a restarted server would.
            QSqlDatabase killer = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("killer"));
            killer.setHostName(qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1")));
            killer.setPort(qEnvironmentVariableIntValue("VK_PG_PORT"));
            killer.setUserName(qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres")));
            killer.setDatabaseName(m_db->database().databaseName());
            QVERIFY(killer.open());
            QSqlQuery q(killer);
            QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
            killer.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("killer"));
        QVERIFY(!m_db->execute(insertItem(1, QStringLiteral("lost"))));
        QCOMPARE(giOpenConnectionWith(gAdoMain, 0, cs, cs), qint16(0));
        QVERIFY(gAdoMain == m_db && gAdoPos == m_db);
        QVERIFY2(gAdoPos->execute(insertItem(1, QStringLiteral("back"))), qPrintable(gAdoPos->lastErrorText()));
        QCOMPARE(countItems(m_db), 1);
    }

    // A link that died unheard leaves nothing held on the server: the link is watched from both ends, and a
    // transaction left idle is ended by the server with its session, its locks gone; the session's next call
    // fails as a lost link.
    void serverEndsWhatADeadLinkLeaves()
    {
        if (m_db->backend() != DbBackend::PostgreSQL) QSKIP("PostgreSQL only: a database file's locks go with the program");
        const int idleMs = gtDbWaits.idleTransactionMs;
        const auto restore = qScopeGuard([idleMs] { gtDbWaits.idleTransactionMs = idleMs; });
        gtDbWaits.idleTransactionMs = 1000;
        const DbConn left = DbConnection::openPrivate(vktest::testDbConnStr(), 10, nullptr, nullptr);
        QVERIFY(left);
        RsPtr rs;
        glOpenRs(left, rs, SqlStatement(QStringLiteral("Select current_setting('tcp_keepalives_idle')::int, current_setting('tcp_keepalives_count')::int")));
        QVERIFY2(rs->field(0).toInt() > 0 && rs->field(1).toInt() > 0, "the server does not probe the link");
        CloseRs(rs);
        int on = 0;
        socklen_t size = sizeof on;
        const QVariant handle = left->database().driver()->handle();
        const int socket = PQsocket(*static_cast<PGconn *const *>(handle.data()));
        QVERIFY(::getsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, &size) == 0);
        QVERIFY2(on == 1, "the counter does not probe the link");

        QVERIFY(left->beginTrans());
        QVERIFY(left->execute(insertItem(1, QStringLiteral("held"))));
        QTest::qWait(3000);
        // The same key goes in at once: the idle transaction and its lock are gone.
        QElapsedTimer waited;
        waited.start();
        QVERIFY2(m_db->execute(insertItem(1, QStringLiteral("other"))), qPrintable(m_db->lastErrorText()));
        QVERIFY2(waited.elapsed() < gtDbWaits.lockMs, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!left->execute(insertItem(2, QStringLiteral("late"))));
        QCOMPARE(SqlDialect::failureKind(left->lastErrorNumber(), left->lastErrorText()), SqlDialect::FailureKind::ConnectionLost);
        left->rollbackTrans();
        QCOMPARE(countItems(m_db), 1);
    }

    void sqliteFileUnderProgramFolder()
    {
        if (m_db->backend() != DbBackend::SQLite) QSKIP("SQLite only");
        const QString home = vktest::freshHome();
        QVERIFY(QDir(home).mkpath(QStringLiteral("VokBackup")));
        QCOMPARE(giOpenConnectionWith(gAdoPos, 1, QString(), QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=VokBackup\\pos.db")), qint16(0));
        QVERIFY(QFileInfo::exists(home + QStringLiteral("/VokBackup/pos.db")));
        // The same file named by its full path is the same connection.
        QCOMPARE(giOpenConnectionWith(gAdoMain, 0, QStringLiteral("server=;driver=qsqlite;uid=;pwd=;database=") + home + QStringLiteral("/VokBackup/pos.db"), QString()), qint16(0));
        QVERIFY(gAdoMain == gAdoPos && gAdoMain != m_db);
        QVERIFY(boxes().isEmpty());
    }

    void sqliteJournalsAhead()
    {
        if (m_db->backend() != DbBackend::SQLite) QSKIP("SQLite only");
        RsPtr rs;
        glOpenRs(m_db, rs, SqlStatement(QStringLiteral("PRAGMA journal_mode")));
        QCOMPARE(rs->field(0).toString().toLower(), QStringLiteral("wal"));
        glOpenRs(m_db, rs, SqlStatement(QStringLiteral("PRAGMA synchronous")));
        QCOMPARE(rs->field(0).toInt(), 2);
        glOpenRs(m_db, rs, SqlStatement(QStringLiteral("PRAGMA busy_timeout")));
        QCOMPARE(rs->field(0).toInt(), 10000);
        CloseRs(rs);
    }

    void failedOpenShowsMessage_data()
    {
        QTest::addColumn<QString>("connStr");
        const QString sqliteMissingDir = vktest::freshHome() + QStringLiteral("/no/such/dir/x.db");
        QTest::newRow("original driver") << "server=shop;driver={SQL Server};uid=sa;pwd=x;database=pos";
        QTest::newRow("empty string") << "";
        QTest::newRow("no database") << "server=;driver=QSQLITE;uid=;pwd=;database=";
        QTest::newRow("sqlite folder missing") << ("server=;driver=QSQLITE;uid=;pwd=;database=" + sqliteMissingDir);
        QTest::newRow("pg nobody listening") << "server=127.0.0.1,1;driver=QPSQL;uid=postgres;pwd=;database=x";
        QTest::newRow("pg bad port") << "server=127.0.0.1,abc;driver=QPSQL;uid=postgres;pwd=;database=x";
    }
    void failedOpenShowsMessage()
    {
        QFETCH(QString, connStr);
        gAdoPos = m_db;
        QCOMPARE(giOpenConnectionWith(gAdoPos, 1, QString(), connStr), qint16(1));
        QVERIFY(!gAdoPos);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].title, QStringLiteral("DB연결실패"));
        QCOMPARE(boxes()[0].buttons, vbCritical);
        QVERIFY2(boxes()[0].text.startsWith(QStringLiteral("오류번호 : ")), qPrintable(boxes()[0].text));
        const int at = int(boxes()[0].text.indexOf(QStringLiteral("\r\n오류내용 : ")));
        QVERIFY(at > 6);
        QVERIFY(boxes()[0].text.size() > at + 9);
        // The shared connection the variable held is still open for everyone else.
        QVERIFY(m_db->isOpen());
    }

    void siteCodeResolvesBeforeOpening()
    {
        // The shop string's server is a site code; the looked-up address is where the database is.
        FakeWebFetch web;
        setSiteLookupClient(0, &web);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetSiteLookupUrl"), QStringLiteral("http://127.0.0.1:9/")));
        QString cs = vktest::testDbConnStr();
        QString addr = QStringLiteral("127.0.0.1");
        if (m_db->backend() == DbBackend::SQLite) {
            addr = QStringLiteral("10.1.2.3"); // a file database ignores the server
        } else {
            cs.replace(QStringLiteral("server=127.0.0.1"), QStringLiteral("server=12345678"));
            QVERIFY(cs.startsWith(QStringLiteral("server=12345678,")));
        }
        web.setReply(QStringLiteral("http://127.0.0.1:9/vokmyipdn.php?Tna=12345678"), QStringLiteral("<html>\n~>") + addr + QStringLiteral("\n</html>"));
        if (m_db->backend() == DbBackend::SQLite) cs.replace(QStringLiteral("server="), QStringLiteral("server=12345678"));
        QCOMPARE(giOpenConnectionWith(gAdoMain, 0, cs, QString()), qint16(0));
        QVERIFY(boxes().isEmpty());
        QVERIFY(gAdoMain == m_db);
        QCOMPARE(web.requests.size(), 1);
        // The terminal string is never resolved.
        QCOMPARE(giOpenConnectionWith(gAdoPos, 1, QString(), cs), m_db->backend() == DbBackend::SQLite ? qint16(0) : qint16(1));
        QCOMPARE(web.requests.size(), 1);
        setSiteLookupClient(0, nullptr);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetSiteLookupUrl"), QString()));
    }
};

QTEST_MAIN(TestDatabase)
#include "tst_database_db.moc"
