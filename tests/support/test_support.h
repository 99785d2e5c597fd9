#pragma once
// Shared helpers for the test programs.
#include <QList>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/books_guard.h"
#include "foundation/database.h"

namespace vktest {
// "sqlite" or "pg" for database tests (tst_*_db.cpp run once per backend), "sqlite" otherwise.
QString backend();
bool isPg();
// On a server with VK_TEST_WALL=1: each test database is a walled shop, owned by a login of its own that the tests
// connect as (the server's superuser walls it first; another tool is that superuser).
bool walledShop();
// A fresh program folder for one test program; removed at exit.
QString freshHome();
// Path of a stored test data file under tests/data.
QString dataFile(const QString &relative);
// Before the application object: the offscreen platform with two screens side by side, the cashier's
// 1024 x 768 and the customer's of the size given, described in a file under dir. False when it cannot be written.
bool useTwoScreens(const QTemporaryDir &dir, int customerWidth, int customerHeight);

// ---- Databases
// Each test program gets a database of its own, made on first use: a file in a temporary folder on SQLite,
// a newly created database on the throwaway PostgreSQL server (127.0.0.1:$VK_PG_PORT as $VK_PG_USER).
//
// Its stored connection string ("server=...;driver=...;uid=...;pwd=...;database=..."), for giOpenConnection.
// Empty when the database cannot be made (testDbError() tells why).
QString testDbConnStr();
QString testDbError();
// True when the PostgreSQL run is asked for but no server is given (VK_PG_PORT unset): tests skip.
bool pgUnavailable();
// Opens the test database; every open shares one connection. Null on failure (testDbError()).
DbConn openTestDb();
// A second database apart from the first (the shop's, where the first plays the terminal's), made and
// shared the same way. Null on failure (testDbError()).
DbConn openSecondTestDb();
// Its stored connection string (empty when it cannot be made).
QString secondTestDbConnStr();
// Drops every table, so a test can start from an empty database.
void dropAllTables(const DbConn &conn);
// A connection of its own to a stored-form connection string (another program's database); null on failure.
DbConn openDb(const QString &connStr);
// The first column of the first row of a query, as a whole number (0 without a row).
qint64 scalarOf(const DbConn &conn, const QString &sql);
// "date:total" of every sale a month's chit table holds (PctDate, PctHab), in chit number order.
QStringList chitSales(const DbConn &conn, const QString &table);
// Runs st on conn as a restore of data lays rows down: through the books' door under a named copy, the one way the
// database takes rows of a money table that are no change of money. Without a door given, the copy the program
// writes that table under (the float's, a saved closing's, the closing's summary, the month purge's drop of an old
// month; any other the restore's). False when the database refuses it.
bool restoreRows(const DbConn &conn, const SqlStatement &st);
bool restoreRows(const DbConn &conn, const SqlStatement &st, BooksGuard::Door door);
// Runs st as another tool on the same database would, the program's guard of a file being its own connection's:
// on SQLite through a connection of the test's own, on a server on conn. For what the program never does itself
// (a table renamed away to make a read fail). False when it fails (conn's last error tells why).
bool runAsAnotherTool(const DbConn &conn, const SqlStatement &st);

// ---- Ports
// A TCP port on 127.0.0.1 that nothing listens on now, picked at random in [low, high) and probed by binding
// it; 0 when none was found in a few tries. Servers a test starts on a port of their own (not one the system
// hands out) keep below the kernel's range for outgoing connections, which could hold any port in it.
quint16 freeLoopbackPort(quint16 low = 20000, quint16 high = 30000);

// ---- Child processes that a test kills part way
// In the child: writes line to its standard output and waits until the parent answers with a line. False
// when the parent is gone.
bool announce(const QString &line);
// In the parent: the child's next announced line (without its end), waiting up to ms; empty when none came.
QByteArray awaitLine(QProcess &child, int ms);
// This test program run once more with `env` and `args` until it ends (ended after ms); empty when it passed, else
// what it said.
QByteArray runAgain(const QProcessEnvironment &env, const QStringList &args, int ms = 180000);
// In the parent: true once the child has ended, waiting up to ms. A child whose end an event loop has already
// taken in is not running any more, and QProcess::waitForFinished answers false for it.
bool childEnded(QProcess &child, int ms);

// ---- Message boxes
// While alive, every MsgBox is recorded here instead of shown and answered with `answer`.
struct MsgBoxRecord {
    QString text;
    int buttons = 0;
    QString title;
};
class MsgBoxCapture {
public:
    explicit MsgBoxCapture(int answer = 1 /* vbOK */);
    ~MsgBoxCapture();
    // The boxes recorded, each as its title, a colon and its text.
    QStringList shown() const;
    QList<MsgBoxRecord> boxes;
    int answer;
};

// While alive, every MsgBox and InputBox is shown for real, as the running program shows it (built by MakeMsgBox
// and MakeInputBox, named "msgBox" and "inputBox"), modal over the window in front; the cashier answers it by
// keys, and the test reads it from the screen. Each is recorded as its title, a colon and its text.
class ShownBoxes {
public:
    ShownBoxes();
    ~ShownBoxes();
    QStringList shown;
};

// ---- Serial ports
// Two linked pseudo-terminals made by socat: the program writes to `a`, the test reads at `b`.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    // Empty when both ends are up and `b` is open for reading; else why not.
    QString error;
    QString a, b;
    // What arrives at `b` until `size` bytes have come or `ms` milliseconds have passed.
    QByteArray read(qsizetype size, int ms = 5000);

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QSerialPort m_reader;
};
} // namespace vktest

// In a test function (usually initTestCase): opens the test database into `conn`, skipping when PostgreSQL
// is asked for but not available and failing when it cannot be opened.
#define VK_OPEN_TEST_DB(conn)                                                                   \
    do {                                                                                        \
        if (vktest::pgUnavailable()) QSKIP("VK_PG_PORT is not set: no PostgreSQL server");      \
        conn = vktest::openTestDb();                                                            \
        if (!conn) QFAIL(qPrintable(QStringLiteral("test database: ") + vktest::testDbError())); \
    } while (0)

// In initTestCase of a test whose counters share one shop database: `connStr` names the test database on
// PostgreSQL, and shop.db in the QTemporaryDir `dir` on SQLite.
#define VK_SHARED_SHOP_DB(connStr, dir)                                            \
    do {                                                                           \
        if (vktest::isPg()) {                                                      \
            DbConn shop_;                                                          \
            VK_OPEN_TEST_DB(shop_);                                                \
            connStr = vktest::testDbConnStr();                                     \
        } else {                                                                   \
            connStr = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") \
                      + (dir).filePath(QStringLiteral("shop.db"));                 \
        }                                                                          \
    } while (0)
