/*
 * Supports test programs with a database on SQLite or PostgreSQL, a temporary program folder,
 * child processes, answered message boxes and a pair of linked serial ports. Environment variables
 * choose the backend, and the connection strings built here are what the open helpers pass on to
 * DbConnection. The first database is made on first demand and remembered in file-level variables,
 * together with the text of the latest failure. Message boxes are taken over through hooks that an
 * object sets in its constructor and clears in its destructor, so its lifetime bounds the effect.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "schema/table_creation.h"

namespace vktest {

QString backend()
{
    const QString b = qEnvironmentVariable("VK_TEST_BACKEND");
    return b.isEmpty() ? QStringLiteral("sqlite") : b;
}

bool isPg() { return backend() == QLatin1String("pg"); }

bool walledShop() { return isPg() && qEnvironmentVariable("VK_TEST_WALL") == QLatin1String("1"); }

QString freshHome()
{
    // Static, so the folder lasts until the program exits. A second call removes the folder of the
    // first one, and paths taken from it go stale.
    static std::unique_ptr<QTemporaryDir> dir;
    dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::set(dir->path());
    return dir->path();
}

QString dataFile(const QString &relative) { return QStringLiteral(VK_TEST_DATA) + u'/' + relative; }

bool useTwoScreens(const QTemporaryDir &dir, int customerWidth, int customerHeight)
{
    // The platform plugin reads this file when the application object is made, so `dir` has to be
    // alive until then. The customer's screen starts at x 1024, exactly where the cashier's 1024
    // pixels end.
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QStringLiteral(R"({"screens": [
        {"name": "cashier", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "customer", "x": 1024, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})").arg(customerWidth).arg(customerHeight).toUtf8());
    // Closing writes out what is still buffered, so the file is complete before the platform is
    // pointed at it.
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    return true;
}

namespace {
QString g_connStr;
// Shared by both test databases and by their open helpers: a later failure replaces the text of an
// earlier one.
QString g_error;
// Kept apart from the string, because an empty string also stands for a failed attempt, which must
// not be tried again on each call.
bool g_made = false;

QString pgConnStr(const QString &database)
{
    const QString host = qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1"));
    return QStringLiteral("server=%1,%2;driver=QPSQL;uid=%3;pwd=%4;database=%5")
        .arg(host, qEnvironmentVariable("VK_PG_PORT"), qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres")),
             qEnvironmentVariable("VK_PG_PASSWORD"), database);
}

// Makes one test database; `which` tells the first ("") from the second ("b") apart.
QString makeDb(const QString &which)
{
    if (!isPg()) {
        // One folder serves both databases, as test.db and testb.db, and is removed with them at
        // exit.
        static QTemporaryDir dir;
        return QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=")
            + dir.filePath(QStringLiteral("test%1.db").arg(which));
    }
    if (pgUnavailable()) {
        g_error = QStringLiteral("VK_PG_PORT is not set");
        return {};
    }
    // The name goes unquoted into SQL, so the application name is lowered and stripped to letters,
    // digits and underscores. Process id and milliseconds keep parallel and repeated runs apart:
    // "tst_Sales-Db" in process 4211 gives vk_tst_salesdb_4211_ followed by the time, and a "b"
    // for the second database.
    const QString name = QStringLiteral("vk_%1_%2_%3%4")
                             .arg(QCoreApplication::applicationName().toLower().remove(QRegularExpression(QStringLiteral("[^a-z0-9_]"))))
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(which);
    int no = 0;
    QString text;
    // The new database cannot be connected to before it exists, so the statements that create it
    // run from the server's "postgres" database.
    DbConn admin = DbConnection::open(pgConnStr(QStringLiteral("postgres")), &no, &text);
    if (!admin) {
        g_error = text;
        return {};
    }
    if (!walledShop()) {
        if (!admin->execute(SqlStatement(QStringLiteral("CREATE DATABASE ") + name))) {
            g_error = admin->lastErrorText();
            return {};
        }
        return pgConnStr(name);
    }
    // The shop's own login owns the new database; the server's superuser walls it before anything is made.
    const QString login = name + QStringLiteral("_login");
    // The role comes first, since the OWNER clause needs it to exist; if it fails, the database is
    // not attempted.
    if (!admin->execute(SqlStatement(QStringLiteral("CREATE ROLE %1 LOGIN").arg(login)))
        || !admin->execute(SqlStatement(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name, login)))) {
        g_error = admin->lastErrorText();
        return {};
    }
    // This connection goes to the new database itself, as the guard has to be set up inside it and
    // not in "postgres".
    const DbConn superuser = DbConnection::openPrivate(pgConnStr(name), 30, &no, &text);
    if (!superuser) {
        g_error = text;
        return {};
    }
    // The guard reports trouble by throwing; here it becomes an empty string plus g_error, like
    // the other failures.
    try {
        EnsureBooksGuard(superuser);
    } catch (const DbError &e) {
        g_error = QString::fromUtf8(e.what());
        return {};
    }
    // Only the uid field is exchanged, the surrounding semicolons and key keeping the match away
    // from the other fields. Tests then connect as the owner and not as the superuser.
    return pgConnStr(name).replace(QStringLiteral(";uid=%1;").arg(qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres"))),
                                   QStringLiteral(";uid=%1;").arg(login));
}

void makeDb()
{
    // Set before the attempt, so a failure is remembered too.
    g_made = true;
    g_connStr = makeDb(QString());
}
} // namespace

quint16 freeLoopbackPort(quint16 low, quint16 high)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The upper bound is exclusive: with the defaults the ports run from 20000 to 29999.
        const quint16 port = quint16(QRandomGenerator::global()->bounded(int(low), int(high)));
        // Close-on-exec keeps a child process started meanwhile from inheriting the socket and
        // holding the port.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        // Binding succeeds only if the port is not taken. The socket is closed again at once, so
        // the port is not reserved for the caller.
        const bool free = ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        ::close(fd);
        if (free) return port;
    }
    return 0;
}

bool pgUnavailable() { return isPg() && qEnvironmentVariable("VK_PG_PORT").isEmpty(); }

QString testDbConnStr()
{
    if (!g_made) makeDb();
    return g_connStr;
}

QString testDbError()
{
    if (!g_made) makeDb();
    return g_error;
}

DbConn openTestDb()
{
    const QString cs = testDbConnStr();
    if (cs.isEmpty()) return nullptr;
    int no = 0;
    QString text;
    DbConn c = DbConnection::open(cs, &no, &text);
    if (!c) g_error = QStringLiteral("%1 %2").arg(no).arg(text);
    return c;
}

QString secondTestDbConnStr()
{
    // The static runs makeDb once, whether it succeeds or not; later calls get the same string.
    static const QString cs = makeDb(QStringLiteral("b"));
    return cs;
}

DbConn openSecondTestDb()
{
    const QString cs = secondTestDbConnStr();
    if (cs.isEmpty()) return nullptr;
    int no = 0;
    QString text;
    DbConn c = DbConnection::open(cs, &no, &text);
    if (!c) g_error = QStringLiteral("%1 %2").arg(no).arg(text);
    return c;
}

void dropAllTables(const DbConn &conn)
{
    QStringList tables;
    // The names are put into the DROP statement unquoted, so one that is not a plain identifier is
    // passed over.
    for (const QString &t : SqlDialect::tableNames(conn))
        if (SqlDialect::isPlainIdentifier(t)) tables << t;
    // A server's tables go by their owner (no trigger sees a drop), a file's as another tool drops them.
    for (const QString &t : std::as_const(tables)) runAsAnotherTool(conn, SqlStatement(QStringLiteral("DROP TABLE ") + t));
}

bool announce(const QString &line)
{
    const QByteArray out = line.toUtf8() + '\n';
    // Output to a pipe is buffered in blocks; without the flush the line could stay here while
    // parent and child wait for each other.
    if (std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout) != std::size_t(out.size()) || std::fflush(stdout) != 0)
        return false;
    char answer[64];
    // Blocks until the parent writes a line, whose content does not matter. End of input, as when
    // the parent has gone, gives null.
    return std::fgets(answer, sizeof answer, stdin) != nullptr;
}

QByteArray awaitLine(QProcess &child, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // One arrival may carry only part of a line, hence the loop. The wait is counted from the
    // start, so `ms` limits the whole: with 5000 given and 1200 gone, the next wait is at most
    // 3800.
    while (!child.canReadLine()) {
        const qint64 left = ms - timer.elapsed();
        if (left <= 0 || !child.waitForReadyRead(int(left))) break;
    }
    return child.canReadLine() ? child.readLine().trimmed() : QByteArray();
}

bool childEnded(QProcess &child, int ms)
{
    // The state is asked first, because waitForFinished answers false for a process that is no
    // longer running.
    return child.state() == QProcess::NotRunning || child.waitForFinished(ms);
}

QByteArray runAgain(const QProcessEnvironment &env, const QStringList &args, int ms)
{
    QProcess again;
    again.setProcessEnvironment(env);
    // Error output joins standard output, so the single readAll below returns both.
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QCoreApplication::applicationFilePath(), args);
    if (!again.waitForFinished(ms)) {
        // The second wait lets the killed process really end before its output is collected and
        // the QProcess is destroyed.
        again.kill();
        again.waitForFinished();
        return QByteArrayLiteral("no end: ") + again.readAll();
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0 ? QByteArray() : again.readAll();
}

DbConn openDb(const QString &connStr)
{
    int no = 0;
    QString text;
    return DbConnection::open(connStr, &no, &text);
}

qint64 scalarOf(const DbConn &conn, const QString &sql)
{
    RsPtr rs;
    const qint64 n = glOpenRs(conn, rs, SqlStatement(sql)) > 0 ? gcVal(rs->field(0)).wholeTrunc() : 0;
    CloseRs(rs);
    return n;
}

QStringList chitSales(const DbConn &conn, const QString &table)
{
    QStringList out;
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PctDate, PctHab From %1 Order By PctChtNo").arg(table)));
    for (; rs && !rs->eof(); rs->moveNext()) out << gsVal(rs->field(0)).trimmed() + u':' + gcVal(rs->field(1)).toString();
    CloseRs(rs);
    return out;
}

namespace {
// The copy the program writes the statement's table under: the float's, a saved closing's, the closing's summary,
// an old month dropped by the purge; any other the restore's.
BooksGuard::Door doorNamedFor(const QString &sql)
{
    // Group 3 is filled only by a DROP, and group 6 is the table name without an opening double
    // quote. DROP TABLE IF EXISTS "T1" gives "DROP" and "T1"; INSERT OR REPLACE INTO T1 leaves
    // group 3 empty and gives "T1".
    static const QRegularExpression first(QStringLiteral(R"(^\s*(insert\s+(or\s+\w+\s+)?into|replace\s+into|update|delete\s+from|)"
                                                         R"((drop)\s+table(\s+if\s+exists)?|truncate(\s+table)?)\s+"?(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = first.match(sql);
    if (!m.hasMatch()) return BooksGuard::Door::Restore;
    const QString table = m.captured(6);
    const quint32 kind = BooksGuard::tableOf(table);
    // Dropping is what makes it a purge: an insert or update on a month table falls through to the
    // kinds below.
    if (!m.captured(3).isEmpty() && BooksGuard::isMonthTable(table)) return BooksGuard::Door::MonthPurge;
    if (kind == BooksGuard::Float) return BooksGuard::Door::Float;
    if (kind == BooksGuard::SavedClosings) return BooksGuard::Door::SavedClosing;
    if (kind == BooksGuard::ClosingSummary) return BooksGuard::Door::Closing;
    return BooksGuard::Door::Restore;
}
} // namespace

bool restoreRows(const DbConn &conn, const SqlStatement &st) { return restoreRows(conn, st, doorNamedFor(st.sql)); }

bool runAsAnotherTool(const DbConn &conn, const SqlStatement &st)
{
    if (conn->backend() == DbBackend::PostgreSQL) {
        if (!walledShop()) return conn->execute(st);
        // The shop's login owns nothing there: another tool is the server's superuser.
        int no = 0;
        QString text;
        const DbConn superuser = DbConnection::openPrivate(pgConnStr(conn->database().databaseName()), 30, &no, &text);
        if (!superuser) {
            // The failure is copied to the caller's connection, since that is where callers look
            // for the reason.
            conn->setLastError(no, text);
            return false;
        }
        if (superuser->execute(st)) return true;
        conn->setLastError(superuser->lastErrorNumber(), superuser->lastErrorText());
        return false;
    }
    const QString name = QStringLiteral("vk_test_tool");
    // QSqlDatabase and QSqlQuery objects must be gone before removeDatabase is called, or Qt warns
    // that the connection is still in use. The inner block ends their lives in time, and the
    // removal frees the fixed name for the next call.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(conn->database().databaseName());
        // Waits up to ten seconds for a lock held by another connection, such as the program's
        // own, before failing as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.prepare(st.sql);
            // Values are bound by position, so their order has to follow the placeholders in the
            // statement.
            for (const QVariant &v : st.values) q.addBindValue(v);
            ok = ok && q.exec();
            if (!ok) conn->setLastError(DbConnection::GeneralErrorNumber, q.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool restoreRows(const DbConn &conn, const SqlStatement &st, BooksGuard::Door door)
{
    try {
        // A named object, not a temporary, so the copy stays open until execute has returned. An
        // exception from either one becomes false.
        const BooksCopy restore(BooksCopyKind(door), {conn});
        return conn->execute(st);
    } catch (const DbError &) {
        return false;
    }
}

MsgBoxCapture::MsgBoxCapture(int answer) : answer(answer)
{
    // The hook holds `this`, so the object must outlive its use. The member `answer` is read at
    // each box, which lets a test change the reply between two boxes.
    setMsgBoxHook([this](const QString &text, int buttons, const QString &title) {
        boxes << MsgBoxRecord{text, buttons, title};
        return this->answer;
    });
}

MsgBoxCapture::~MsgBoxCapture() { setMsgBoxHook(nullptr); }

QStringList MsgBoxCapture::shown() const
{
    QStringList out;
    for (const MsgBoxRecord &b : boxes) out << b.title + u':' + b.text;
    return out;
}

ShownBoxes::ShownBoxes()
{
    setMsgBoxHook([this](const QString &text, int buttons, const QString &title) {
        // Recorded before exec() blocks, so a test step running inside the box's event loop
        // already finds the entry.
        shown << title + u':' + text;
        const std::unique_ptr<QMessageBox> box = MakeMsgBox(text, buttons, title);
        box->setObjectName(QStringLiteral("msgBox"));
        // Translates Qt's button into the constant the program expects; anything but Yes, No and
        // Cancel counts as OK.
        switch (box->exec()) {
        case QMessageBox::Yes: return vbYes;
        case QMessageBox::No: return vbNo;
        case QMessageBox::Cancel: return vbCancel;
        default: return vbOK;
        }
    });
    setInputBoxHook([this](const QString &prompt, const QString &title, bool masked) {
        shown << title + u':' + prompt;
        const std::unique_ptr<QInputDialog> box = MakeInputBox(prompt, title, masked);
        box->setObjectName(QStringLiteral("inputBox"));
        // A cancelled box answers a null text, as the program's own tells it.
        if (box->exec() != QDialog::Accepted) return QString();
        // An accepted box must not answer null, or an empty entry would pass for a cancelled one.
        return box->textValue().isNull() ? QStringLiteral("") : box->textValue();
    });
}

ShownBoxes::~ShownBoxes()
{
    setMsgBoxHook(nullptr);
    setInputBoxHook(nullptr);
}

PtyPair::PtyPair()
{
    a = m_dir.filePath(QStringLiteral("a"));
    b = m_dir.filePath(QStringLiteral("b"));
    m_socat.start(QStringLiteral("socat"), {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    if (!m_socat.waitForStarted()) {
        error = QStringLiteral("socat does not start: ") + m_socat.errorString();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    // A started socat has not necessarily made its links yet, so they are polled every 20 ms for
    // up to a minute. If they never come, opening the port below fails and fills `error`.
    while (!(QFileInfo::exists(a) && QFileInfo::exists(b)) && timer.elapsed() < 60000)
        QThread::msleep(20);
    m_reader.setPortName(b);
    if (!m_reader.open(QIODevice::ReadOnly))
        error = QStringLiteral("pseudo-terminal ") + b + QStringLiteral(": ") + m_reader.errorString();
}

PtyPair::~PtyPair()
{
    // The reader lets go of its end before socat is stopped. The temporary folder with the links,
    // declared first in the class, is destroyed last.
    m_reader.close();
    m_socat.terminate();
    m_socat.waitForFinished(3000);
}

QByteArray PtyPair::read(qsizetype size, int ms)
{
    // Bytes that came while an event loop ran are already in the port's buffer.
    QByteArray got = m_reader.readAll();
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of 200 ms, so the limit may be overrun by about one slice. Whole arrivals
    // are appended: asked for 10 bytes, with 4 and then 8 arriving, it returns 12. On a timeout it
    // returns what has come, possibly nothing.
    while (got.size() < size && timer.elapsed() < ms)
        if (m_reader.waitForReadyRead(200)) got += m_reader.readAll();
    return got;
}

} // namespace vktest
