#include "foundation/failure_notice.h"
#include "foundation/database.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <cstdlib>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include "foundation/answer_watch.h"
#include "foundation/books_guard.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_column_widths.h"
#include "foundation/values.h"
#include "platform/web_fetch.h"

// The watch of one call, which marks the connection's link stalled when it fired.
class StallWatch {
public:
    StallWatch(int socket, bool &stalled) : m_watch(socket, std::chrono::milliseconds(gtDbWaits.answerMs)), m_stalled(stalled) {}
    ~StallWatch()
    {
        if (m_watch.fired()) m_stalled = true;
    }
    StallWatch(const StallWatch &) = delete;
    StallWatch &operator=(const StallWatch &) = delete;

private:
    AnswerWatch m_watch;
    bool &m_stalled;
};

namespace {

// Open connections by the database they reach, so a second open of the same database shares the first.
// Never destroyed: the program-wide connections may outlive every other static object.
QHash<QString, std::weak_ptr<DbConnection>> &openConnections()
{
    static auto *map = new QHash<QString, std::weak_ptr<DbConnection>>;
    return *map;
}

int g_connectionSerial = 0;

DbConnection::Traffic g_traffic;

// A statement's values as the driver binds them; a text bound into a fixed-width column is cut to its width,
// so that both backends store the same bytes.
QVariantList boundValues(DbBackend b, const SqlStatement &st)
{
    QVariantList out;
    out.reserve(st.values.size());
    for (const QVariant &v : st.values) out << SqlDialect::bindValue(b, v);
    TextColumnWidths::cutTexts(st.sql, out);
    return out;
}

} // namespace

// Closes every connection still open when the program ends, while Qt's own SQL state is still alive;
// the connection objects themselves may be destroyed later, with the program-wide variables.
void DbConnection::closeAll()
{
    for (const auto &weak : std::as_const(openConnections())) {
        const auto c = weak.lock();
        if (!c || c->m_name.isEmpty()) continue;
        c->m_failedQueries.clear();
        {
            QSqlDatabase db = QSqlDatabase::database(c->m_name, false);
            if (db.isOpen() && c->m_transDepth > 0 && !c->m_transFailed) db.rollback();
            c->clearKept(true);
            c->m_native.reset();
            c->m_guard.reset();
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(c->m_name);
        c->m_name.clear();
    }
}

namespace {
void closeAllAtExit() { DbConnection::closeAll(); }
void registerExitClose()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Registered after Qt's connection registry exists, so it runs before that registry goes away.
    std::atexit(closeAllAtExit);
    if (QCoreApplication::instance()) qAddPostRoutine(closeAllAtExit);
}

// "server=...;driver=...;uid=...;pwd=...;database=..." into lower-case keys and their values.
QHash<QString, QString> parseConnStr(const QString &cs)
{
    QHash<QString, QString> kv;
    for (const QString &part : cs.split(u';')) {
        const int eq = int(part.indexOf(u'='));
        if (eq < 0) continue;
        kv.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return kv;
}

// Why a connection setting names no driver the program has: none set at all, none in it, or another one.
QString gsDriverRefusal(const QString &cs, const QHash<QString, QString> &kv)
{
    if (cs.trimmed().isEmpty()) return QStringLiteral("데이터베이스 연결 설정이 비어 있습니다.");
    const QString driver = kv.value(QStringLiteral("driver"));
    if (driver.isEmpty()) return QStringLiteral("데이터베이스 연결 설정에 드라이버가 없습니다.");
    return QStringLiteral("지원하지 않는 데이터베이스 드라이버입니다: %1").arg(driver);
}

WebFetch *g_lookupClients[2] = {nullptr, nullptr};

WebFetch &lookupClient(qint16 which)
{
    static HttpWebFetch http;
    WebFetch *f = g_lookupClients[which == 0 ? 0 : 1];
    return f ? *f : http;
}

} // namespace

std::shared_ptr<DbConnection> DbConnection::open(const QString &connectionString, int *errorNumber, QString *errorText)
{
    return openWith(connectionString, true, 10, errorNumber, errorText);
}

std::shared_ptr<DbConnection> DbConnection::openPrivate(const QString &connectionString, int timeoutSeconds,
                                                        int *errorNumber, QString *errorText)
{
    return openWith(connectionString, false, timeoutSeconds, errorNumber, errorText);
}

std::shared_ptr<DbConnection> DbConnection::openWith(const QString &connectionString, bool shared, int timeoutSeconds,
                                                     int *errorNumber, QString *errorText)
{
    auto fail = [&](int no, const QString &text) {
        if (errorNumber) *errorNumber = no;
        if (errorText) *errorText = text;
        return std::shared_ptr<DbConnection>();
    };
    const QHash<QString, QString> kv = parseConnStr(connectionString);
    QString driver = kv.value(QStringLiteral("driver")).toUpper();
    if (driver.startsWith(u'{') && driver.endsWith(u'}')) driver = driver.mid(1, driver.size() - 2).trimmed();
    const QString database = kv.value(QStringLiteral("database"));
    if (driver != QLatin1String("QSQLITE") && driver != QLatin1String("QPSQL"))
        return fail(GeneralErrorNumber, gsDriverRefusal(connectionString, kv));
    if (database.isEmpty()) return fail(GeneralErrorNumber, QStringLiteral("데이터베이스 이름이 없습니다."));

    const DbBackend backend = driver == QLatin1String("QSQLITE") ? DbBackend::SQLite : DbBackend::PostgreSQL;
    QString identity, host, path;
    int port = 5432;
    if (backend == DbBackend::SQLite) {
        path = QDir::isAbsolutePath(database) ? database : ProgramFolder::file(database);
        QFileInfo fi(path);
        path = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
        identity = QStringLiteral("QSQLITE|") + path;
    } else {
        // "host" or "host,port", as the settings screens write the server.
        const QString server = kv.value(QStringLiteral("server"));
        const int comma = int(server.indexOf(u','));
        host = comma < 0 ? server : server.left(comma).trimmed();
        if (comma >= 0) {
            bool ok = false;
            port = server.mid(comma + 1).trimmed().toInt(&ok);
            if (!ok || port <= 0 || port > 65535) return fail(GeneralErrorNumber, QStringLiteral("포트 번호가 올바르지 않습니다: %1").arg(server));
        }
        identity = QStringLiteral("QPSQL|%1|%2|%3").arg(host.toLower()).arg(port).arg(database);
    }

    if (!shared && backend == DbBackend::SQLite && !QFileInfo::exists(path))
        return fail(GeneralErrorNumber, QStringLiteral("데이터베이스 파일이 없습니다: %1").arg(database));
    if (auto existing = shared ? openConnections().value(identity).lock() : std::shared_ptr<DbConnection>()) {
        // Reused as it is inside a transaction; otherwise only when the server still answers, else reconnected
        // in place so every holder of the object gets the new session.
        if (existing->isOpen() && (existing->inTransaction() || existing->execute(SqlStatement(QStringLiteral("SELECT 1")))))
            return existing;
        if (!existing->reconnect()) return fail(existing->lastErrorNumber(), existing->lastErrorText());
        return existing;
    }

    std::shared_ptr<DbConnection> c(new DbConnection);
    c->m_name = QStringLiteral("vk_db_%1").arg(++g_connectionSerial);
    c->m_identity = identity;
    c->m_backend = backend;
    c->m_shared = shared;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, c->m_name);
        registerExitClose();
        if (backend == DbBackend::SQLite) {
            db.setDatabaseName(path);
        } else {
            db.setHostName(host);
            db.setPort(port);
            db.setDatabaseName(database);
            db.setUserName(kv.value(QStringLiteral("uid")));
            db.setPassword(kv.value(QStringLiteral("pwd")));
        }
        db.setConnectOptions(SqlDialect::connectOptions(backend, timeoutSeconds));
        if (!db.isValid()) {
            const QSqlError e = db.lastError();
            return fail(GeneralErrorNumber, e.text().isEmpty() ? QStringLiteral("드라이버를 불러올 수 없습니다: %1").arg(driver) : e.text());
        }
        if (!db.open()) return fail(errorNumberOf(db.lastError()), db.lastError().text());
        c->m_native = NativeStatements::attach(backend, db);
        c->attachGuard();
    }
    // The destructor of c removes the Qt connection when setup fails here.
    if (!c->setupSession()) return fail(c->lastErrorNumber(), c->lastErrorText());
    if (shared) openConnections().insert(identity, c);
    return c;
}

namespace {

// The SQLite file a stored-form connection string names, when it names one that is there.
QString existingSqliteFile(const QString &connectionString)
{
    const QHash<QString, QString> kv = parseConnStr(connectionString);
    QString driver = kv.value(QStringLiteral("driver")).toUpper();
    if (driver.startsWith(u'{') && driver.endsWith(u'}')) driver = driver.mid(1, driver.size() - 2).trimmed();
    const QString database = kv.value(QStringLiteral("database"));
    if (driver != QLatin1String("QSQLITE") || database.isEmpty()) return {};
    const QString path = QDir::isAbsolutePath(database) ? database : ProgramFolder::file(database);
    const QFileInfo fi(path);
    return fi.exists() && !fi.isDir() ? fi.absoluteFilePath() : QString();
}

// Its tables, read through a connection that cannot write: opened as unchanging, SQLite neither locks the
// file nor makes a journal or shared-memory file beside it; a file it cannot read so is read as read-only.
bool readSqliteTables(const QString &file, QStringList &tables)
{
    auto readTables = [&](const QString &connectOptions, const QString &databaseName) {
        bool read = false;
        const QString name = QStringLiteral("vk_look_%1").arg(++g_connectionSerial);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setConnectOptions(connectOptions);
            db.setDatabaseName(databaseName);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("Select name From sqlite_master Where type = 'table' And name Not Like 'sqlite!_%' Escape '!'"))) {
                    read = true;
                    while (q.next()) tables << q.value(0).toString();
                } else {
                    qWarning("%s: %s", qPrintable(file), qPrintable(q.lastError().text()));
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return read;
    };
    return readTables(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"),
                      QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"))
        || readTables(QStringLiteral("QSQLITE_OPEN_READONLY"), file);
}

} // namespace

std::optional<QStringList> gSqliteFileTables(const QString &connectionString)
{
    const QString file = existingSqliteFile(connectionString);
    QStringList tables;
    if (file.isEmpty() || !readSqliteTables(file, tables)) return std::nullopt;
    return tables;
}

QString gsSqliteFileProblem(const QString &connectionString, const QString &what,
                            const std::function<bool(const QString &)> &ownTable)
{
    const QString file = existingSqliteFile(connectionString);
    if (file.isEmpty()) return {};
    // Every sale is written there: a file the program may only read would refuse each of them.
    if (const QString why = ProgramFolder::fileWriteProblem(what + QStringLiteral(" 데이터베이스 파일에 쓸 수 없습니다"), file);
        !why.isEmpty())
        return why;

    QStringList tables;
    if (!readSqliteTables(file, tables))
        return what + QStringLiteral(" 데이터베이스 파일을 읽을 수 없습니다: ") + file
             + QStringLiteral("\n데이터베이스 파일이 아니거나 손상되었습니다.");
    if (tables.isEmpty() || std::any_of(tables.cbegin(), tables.cend(), ownTable)) return {};
    return what + QStringLiteral(" 데이터베이스 파일이 이 프로그램의 것이 아닙니다: ") + file
         + QStringLiteral("\n이 프로그램의 테이블은 하나도 없고 다른 프로그램의 테이블 %1개가 있습니다.").arg(tables.size());
}

qint16 giCreateDatabase(const QString &connectionString, int *errorNumber, QString *errorText)
{
    auto fail = [&](int no, const QString &text) {
        if (errorNumber) *errorNumber = no;
        if (errorText) *errorText = text;
        return qint16(-1);
    };
    const QHash<QString, QString> kv = parseConnStr(connectionString);
    QString driver = kv.value(QStringLiteral("driver")).toUpper();
    if (driver.startsWith(u'{') && driver.endsWith(u'}')) driver = driver.mid(1, driver.size() - 2).trimmed();
    const QString name = kv.value(QStringLiteral("database"));
    if (name.isEmpty()) return fail(DbConnection::GeneralErrorNumber, QStringLiteral("데이터베이스 이름이 없습니다."));
    if (driver == QLatin1String("QSQLITE")) {
        const QString path = QDir::isAbsolutePath(name) ? name : ProgramFolder::file(name);
        if (QFileInfo::exists(path)) return 1;
        QFile f(path);
        // An empty file is an empty SQLite database.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(DbConnection::GeneralErrorNumber, f.errorString());
        f.close();
        return 0;
    }
    if (driver != QLatin1String("QPSQL")) return fail(DbConnection::GeneralErrorNumber, gsDriverRefusal(connectionString, kv));
    // The name goes into the statement itself, so only a plain name is taken; it is quoted to keep its case.
    if (!SqlDialect::isPlainIdentifier(name) || name.size() > 63)
        return fail(DbConnection::GeneralErrorNumber, QStringLiteral("데이터베이스 이름이 올바르지 않습니다: %1").arg(name));
    QString maintenance = connectionString;
    maintenance.replace(QRegularExpression(QStringLiteral("database=[^;]*$"), QRegularExpression::CaseInsensitiveOption),
                        QStringLiteral("database=postgres"));
    int no = 0;
    QString text;
    DbConn server = DbConnection::openPrivate(maintenance, 30, &no, &text);
    if (!server) return fail(no, text);
    RsPtr rs;
    try {
        if (glOpenRs(server, rs, SqlStatement(QStringLiteral("Select datname From pg_database Where datname=?"), {name})) > 0) {
            CloseRs(rs);
            return 1;
        }
    } catch (const DbError &e) {
        CloseRs(rs);
        return fail(e.number, e.text);
    }
    CloseRs(rs);
    if (!server->execute(SqlStatement(QStringLiteral("CREATE DATABASE \"%1\"").arg(name))))
        return fail(server->lastErrorNumber(), server->lastErrorText());
    return 0;
}

DbConnection::~DbConnection()
{
    if (m_name.isEmpty()) return;
    m_failedQueries.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen() && m_transDepth > 0 && !m_transFailed) db.rollback();
        clearKept(true);
        m_native.reset();
        m_guard.reset();
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    auto &map = openConnections();
    auto it = map.find(m_identity);
    if (it != map.end() && it->expired()) map.erase(it);
}

bool DbConnection::reconnect()
{
    m_failedQueries.clear();
    // Prepared statements belong to the old session: a reopened connection prepares again.
    clearKept(true);
    m_native.reset();
    m_guard.reset();
    m_held.clear();
    m_transDepth = 0;
    m_transFailed = false;
    closeTransactionCount();
    // A door of the old session is gone with it.
    m_doors.clear();
    m_sessionDoorOwed = false;
    {
        QSqlDatabase db = database();
        db.close();
        if (!db.open()) return failWith(db.lastError());
        m_linkStalled = false;
        m_native = NativeStatements::attach(m_backend, db);
        attachGuard();
    }
    return setupSession();
}

bool DbConnection::answersAgain()
{
    if (inTransaction()) return false;
    if (isOpen() && execute(SqlStatement(QStringLiteral("SELECT 1")))) return true;
    return reconnect();
}

bool DbConnection::setupSession()
{
    for (const QString &sql : SqlDialect::sessionSetup(m_backend))
        if (!execute(SqlStatement(sql))) return false;
    // A server that takes no temporary objects (a read-only one) is still read; the books' door cannot open
    // there, and a write of the books is refused as outside it.
    for (const QString &sql : SqlDialect::booksDoorSetup(m_backend))
        if (!execute(SqlStatement(sql))) qWarning("books' door: %s", qPrintable(m_lastErrorText));
    setLastError(0, QString());
    const SqlStatement tz = SqlDialect::sessionTimeZone(m_backend);
    if (!tz.sql.isEmpty()) {
        QSqlQuery q;
        if (!run(q, tz)) return false;
        q.finish();
    }
    return true;
}

QSqlDatabase DbConnection::database() const { return QSqlDatabase::database(m_name, false); }

bool DbConnection::isOpen() const { return !m_name.isEmpty() && database().isOpen(); }

int DbConnection::errorNumberOf(const QSqlError &e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok && n != 0 ? n : GeneralErrorNumber;
}

void DbConnection::releaseFailedQueries()
{
    const StallWatch watch = watchAnswer();
    m_failedQueries.clear();
}

StallWatch DbConnection::watchAnswer(bool watch) const { return StallWatch(m_native && watch ? m_native->socket() : -1, m_linkStalled); }

bool DbConnection::failWith(const QSqlError &e)
{
    QString text = e.text();
    // SQLite's refusal names neither the table nor why.
    if (m_guard)
        if (const QString refused = m_guard->takeRefusal(); !refused.isEmpty())
            text += QStringLiteral(" (books guard: %1 outside the books' door)").arg(refused);
    setLastError(errorNumberOf(e), text);
    return false;
}

void DbConnection::attachGuard()
{
    // Null on a server: it keeps its guard in its tables' triggers.
    m_guard = BooksGuard::SqliteGuard::attach(database());
}

quint32 DbConnection::doorRights(bool local) const
{
    quint32 rights = 0;
    for (const OpenDoor &d : m_doors)
        if (d.local == local) rights |= d.rights;
    return rights;
}

bool DbConnection::sendSessionDoor()
{
    if (m_guard) return true;
    // A failed transaction takes no statement: the session's rights go once it has ended.
    if (m_transDepth > 0 && m_transFailed) {
        m_sessionDoorOwed = true;
        return true;
    }
    const int number = m_lastErrorNumber;
    const QString text = m_lastErrorText;
    if (!execute(SqlStatement(BooksGuard::pgSessionDoorStatement(doorRights(false))))) {
        m_sessionDoorOwed = true;
        return false;
    }
    m_sessionDoorOwed = false;
    setLastError(number, text);
    return true;
}

void DbConnection::sendLocalDoor()
{
    if (m_guard || m_transDepth == 0 || m_transFailed || !isOpen()) return;
    static quint64 serial = 0;
    const quint32 rights = doorRights(true);
    const SqlStatement st(BooksGuard::pgLocalDoorStatement(rights ? ++serial : 0, rights));
    if (!m_native || !SqlDialect::statementsTravel(m_backend)) {
        execute(st);
        return;
    }
    // What the transaction's next statement finds is the state last set: an earlier one not sent yet gives way.
    if (!m_held.isEmpty() && m_held.last().door) m_held.removeLast();
    m_held << HeldStatement{st, 0, true};
}

quint64 DbConnection::openBooksDoor(BooksGuard::Door door)
{
    if (!isOpen()) {
        setLastError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        return 0;
    }
    static quint64 serial = 0;
    const OpenDoor opened{++serial, BooksGuard::rightsOf(door), m_transDepth > 0};
    if (opened.local && m_transFailed) {
        setLastError(GeneralErrorNumber, QStringLiteral("The transaction was rolled back."));
        return 0;
    }
    m_doors << opened;
    if (m_guard) {
        m_guard->setRights(doorRights(false) | doorRights(true));
    } else if (opened.local) {
        sendLocalDoor();
    } else if (!sendSessionDoor()) {
        m_doors.removeLast();
        m_sessionDoorOwed = false;
        return 0;
    }
    return opened.id;
}

void DbConnection::closeBooksDoor(quint64 door)
{
    const auto it = std::find_if(m_doors.begin(), m_doors.end(), [&](const OpenDoor &d) { return d.id == door; });
    if (door == 0 || it == m_doors.end()) return;
    const bool local = it->local;
    m_doors.erase(it);
    if (m_guard) {
        m_guard->setRights(doorRights(false) | doorRights(true));
        return;
    }
    if (!isOpen()) return;
    // Closed now, whatever is rolled back after: the session's sequence at once, the transaction's with its next
    // statement (its setting ends with it in any case).
    if (local) sendLocalDoor();
    else sendSessionDoor();
}

void DbConnection::transactionEnded()
{
    const qsizetype before = m_doors.size();
    m_doors.removeIf([](const OpenDoor &d) { return d.local; });
    if (m_guard && m_doors.size() != before) m_guard->setRights(doorRights(false));
    if (m_sessionDoorOwed && !m_guard) {
        // The transaction's own outcome stays the one told.
        const int number = m_lastErrorNumber;
        const QString text = m_lastErrorText;
        sendSessionDoor();
        setLastError(number, text);
    }
}

DbConnection::Traffic DbConnection::traffic() { return g_traffic; }

void DbConnection::countTrips(int n)
{
    if (!SqlDialect::statementsTravel(m_backend)) return;
    g_traffic.roundTrips += n;
    if (m_transCounted) g_traffic.transactionTrips += n;
}

void DbConnection::openTransactionCount()
{
    m_transCounted = true;
    m_transBegan = std::chrono::steady_clock::now();
}

void DbConnection::closeTransactionCount()
{
    if (!std::exchange(m_transCounted, false)) return;
    ++g_traffic.transactions;
    g_traffic.transactionNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_transBegan).count();
}

QSqlQuery DbConnection::newQuery() const
{
    QSqlQuery q(database());
    // On a server the whole result comes in one piece, as every reader here reads it to its end anyway:
    // read row by row, the driver would leave the connection unfinished until the next statement of its own,
    // and a statement run on the connection's handle meanwhile would have to wait for it.
    q.setForwardOnly(!SqlDialect::statementsTravel(m_backend));
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

void DbConnection::retire(QSqlQuery &&q)
{
    if (q.lastQuery().isEmpty()) return;
    if (m_transDepth > 0) {
        m_failedQueries.push_back(std::move(q));
    } else {
        countTrips(1);
        q = QSqlQuery();
    }
}

void DbConnection::clearKept(bool sessionEnds)
{
    m_tablesSeen.clear();
    const StallWatch watch = watchAnswer();
    if (database().isOpen()) countTrips(int(m_kept.size()));
    m_kept.clear();
    if (m_native) countTrips(m_native->clear(sessionEnds || !database().isOpen()));
}

void DbConnection::forgetKept(const QString &sql)
{
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) return;
    const StallWatch watch = watchAnswer();
    QSqlQuery q = std::move(it->query);
    m_kept.erase(it);
    retire(std::move(q));
}

bool DbConnection::run(QSqlQuery &q, const SqlStatement &st)
{
    if (!isOpen()) {
        setLastError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        return false;
    }
    m_laterFailure = 0;
    // A change of tables (a new index on a big one) may rightly take longer than any answer.
    static const QRegularExpression tableChange(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\s"), QRegularExpression::CaseInsensitiveOption);
    const StallWatch watch = watchAnswer(!(st.values.isEmpty() && tableChange.match(st.sql).hasMatch()));
    if (!m_held.isEmpty() && !sendHeld()) return false;
    ++g_traffic.statements;
    auto failed = [&](QSqlQuery &&bad) {
        failWith(bad.lastError());
        if (m_transDepth > 0) m_failedQueries.push_back(std::move(bad));
        q = QSqlQuery();
        return false;
    };
    if (st.values.isEmpty()) {
        q = newQuery();
        countTrips(1);
        if (!q.exec(st.sql)) return failed(std::move(q));
        // A table altered or dropped may change what a kept statement returns: they are prepared anew.
        const QString head = st.sql.trimmed().left(6).toUpper();
        if (head.startsWith(QLatin1String("ALTER ")) || head.startsWith(QLatin1String("DROP "))) clearKept();
        setLastError(0, QString());
        return true;
    }
    const QVariantList values = boundValues(m_backend, st);
    auto bindAll = [&](QSqlQuery &target) {
        for (int i = 0; i < values.size(); ++i) target.bindValue(i, values[i]);
    };

    auto it = m_kept.find(st.sql);
    if (it != m_kept.end() && !it->query.isActive()) {
        it->lastUse = ++m_useClock;
        bindAll(it->query);
        countTrips(1);
        if (it->query.exec()) {
            q = it->query;
            setLastError(0, QString());
            return true;
        }
        QSqlQuery bad = std::move(it->query);
        m_kept.erase(it);
        // A kept plan whose result columns changed (a table made anew) is refused once; outside a
        // transaction the statement simply runs again, freshly prepared.
        if (m_transDepth > 0 || bad.lastError().nativeErrorCode() != QLatin1String("0A000")) return failed(std::move(bad));
        retire(std::move(bad));
        it = m_kept.end();
    }

    QSqlQuery fresh = newQuery();
    // Kept only when no one is reading the kept one of the same text.
    const bool keep = it == m_kept.end();
    countTrips(keep ? 2 : 3);
    if (!fresh.prepare(st.sql)) return failed(std::move(fresh));
    bindAll(fresh);
    if (!fresh.exec()) return failed(std::move(fresh));
    if (keep) {
        if (m_kept.size() >= KeptLimit) {
            auto oldest = m_kept.begin();
            for (auto i = m_kept.begin(); i != m_kept.end(); ++i)
                if (i->lastUse < oldest->lastUse) oldest = i;
            QSqlQuery old = std::move(oldest->query);
            m_kept.erase(oldest);
            retire(std::move(old));
        }
        m_kept.insert(st.sql, KeptQuery{fresh, ++m_useClock});
    }
    q = std::move(fresh);
    setLastError(0, QString());
    return true;
}

std::optional<bool> DbConnection::runDirect(const SqlStatement &st, int *rowsAffected, NativeStatements::Rows *rows)
{
    if (!m_native || st.values.isEmpty() || !isOpen()) return std::nullopt;
    m_laterFailure = 0;
    QList<NativeStatements::Held> held;
    held.reserve(m_held.size());
    for (const HeldStatement &h : std::as_const(m_held)) held << NativeStatements::Held{h.st.sql, boundValues(m_backend, h.st)};
    const StallWatch watch = watchAnswer();
    const NativeStatements::Run r = m_native->execute(st.sql, boundValues(m_backend, st), m_transDepth > 0, held, rows);
    if (r.outcome == NativeStatements::Outcome::NotHere) return std::nullopt;
    // A BEGIN counts as a round trip of its own would have, not as a statement.
    g_traffic.statements += r.sent - (beginHeld() ? 1 : 0);
    if (r.failedAt >= 0 && r.failedAt < m_held.size()) m_laterFailure = m_held[r.failedAt].tag;
    m_held.clear();
    countTrips(r.trips);
    if (r.outcome == NativeStatements::Outcome::Failed) return failWith(r.error);
    if (rowsAffected) *rowsAffected = r.rowsAffected;
    setLastError(0, QString());
    return true;
}

bool DbConnection::readDirect(const SqlStatement &st, NativeStatements::Rows &rows, bool *ok)
{
    const std::optional<bool> done = runDirect(st, nullptr, &rows);
    if (!done) return false;
    *ok = *done;
    return true;
}

bool DbConnection::execute(const SqlStatement &st, int *rowsAffected)
{
    if (const std::optional<bool> done = runDirect(st, rowsAffected, nullptr)) return *done;
    QSqlQuery q;
    if (!run(q, st)) return false;
    if (rowsAffected) *rowsAffected = q.numRowsAffected();
    q.finish();
    return true;
}

bool DbConnection::executeRows(const QList<SqlStatement> &rows, qsizetype *failedAt)
{
    const auto oneByOne = [&](qsizetype from) {
        for (qsizetype i = from; i < rows.size(); ++i) {
            if (!execute(rows[i])) {
                if (failedAt) *failedAt = m_laterFailure ? -1 : i;
                return false;
            }
        }
        return true;
    };
    if (rows.size() < 2) return oneByOne(0);
    const QString &sql = rows.front().sql;
    const qsizetype width = rows.front().values.size();
    QString group = QStringLiteral("(");
    for (qsizetype i = 0; i < width; ++i) group += i ? QStringLiteral(",?") : QStringLiteral("?");
    group += u')';
    bool alike = width > 0 && sql.startsWith(QLatin1String("Insert into "), Qt::CaseInsensitive)
                 && sql.endsWith(QStringLiteral(" Values ") + group, Qt::CaseInsensitive);
    for (const SqlStatement &r : rows) alike = alike && r.sql == sql && r.values.size() == width;
    if (!alike) return oneByOne(0);

    // Where a refused row spoils the transaction, the rows go in under a savepoint so they can be replayed.
    const bool guarded = inTransaction() && SqlDialect::failedStatementEndsTransaction(m_backend);
    const QString sp = QStringLiteral("vk_rows");
    if (guarded && !savepoint(sp)) return oneByOne(0);
    const qsizetype perStatement = std::max<qsizetype>(1, std::min<qsizetype>(100, 30000 / width));
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype n = std::min(perStatement, rows.size() - from);
        SqlStatement st(sql);
        st.values.reserve(n * width);
        for (qsizetype i = 0; i < n; ++i) {
            if (i) st.sql += u',' + group;
            st.values += rows[from + i].values;
        }
        if (execute(st)) continue;
        if (m_laterFailure) {
            if (failedAt) *failedAt = -1;
            return false;
        }
        if (!guarded) return oneByOne(from);
        if (!rollbackToSavepoint(sp) || !releaseSavepoint(sp)) {
            if (failedAt) *failedAt = from;
            return false;
        }
        return oneByOne(0);
    }
    if (guarded && !releaseSavepointLater(sp)) {
        if (failedAt) *failedAt = rows.size() - 1;
        return false;
    }
    return true;
}

bool DbConnection::beginTrans()
{
    if (!isOpen()) {
        setLastError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        return false;
    }
    if (m_transDepth > 0) {
        // A failed transaction takes no nested begin; the depth stays, so the caller's failed begin owes no end.
        if (m_transFailed) {
            setLastError(GeneralErrorNumber, QStringLiteral("The transaction was rolled back."));
            return false;
        }
        ++m_transDepth;
        return true;
    }
    m_transDepth = 1;
    openTransactionCount();
    // On a server the BEGIN goes with the transaction's first statement, in its round trip.
    if (m_native && SqlDialect::statementsTravel(m_backend)) {
        m_held = {HeldStatement{SqlStatement(QStringLiteral("BEGIN"))}};
        m_transFailed = false;
        return true;
    }
    QSqlDatabase db = database();
    countTrips(1);
    const StallWatch watch = watchAnswer();
    const QString begin = SqlDialect::beginStatement(m_backend);
    bool began = false;
    QSqlError error;
    if (begin.isEmpty()) {
        began = db.transaction();
        error = db.lastError();
    } else {
        QSqlQuery q(db);
        began = q.exec(begin);
        error = q.lastError();
    }
    if (!began) {
        m_transDepth = 0;
        closeTransactionCount();
        return failWith(error);
    }
    m_transFailed = false;
    return true;
}

bool DbConnection::commitTrans()
{
    if (m_transDepth == 0) {
        setLastError(GeneralErrorNumber, QStringLiteral("No transaction is active."));
        return false;
    }
    const StallWatch watch = watchAnswer();
    if (m_transDepth == 1 && !m_transFailed && holdsLater() && !sendLater()) {
        // What was held is refused: the transaction ends rolled back, reporting that refusal.
        const int number = m_lastErrorNumber;
        const QString text = m_lastErrorText;
        m_transDepth = 0;
        if (!beginHeld()) {
            QSqlDatabase db = database();
            countTrips(1);
            db.rollback();
        }
        m_held.clear();
        releaseFailedQueries();
        closeTransactionCount();
        transactionEnded();
        setLastError(number, text);
        return false;
    }
    if (--m_transDepth > 0) return !m_transFailed;
    const bool ok = commitOutermost();
    closeTransactionCount();
    const int number = m_lastErrorNumber;
    const QString text = m_lastErrorText;
    transactionEnded();
    setLastError(number, text);
    return ok;
}

bool DbConnection::commitOutermost()
{
    // A savepoint nothing ran after changes nothing; a transaction that never reached the server has
    // nothing to commit.
    const bool begun = !beginHeld();
    m_held.clear();
    if (m_transFailed) {
        m_transFailed = false;
        setLastError(GeneralErrorNumber, QStringLiteral("The transaction was rolled back."));
        return false;
    }
    if (!begun) {
        releaseFailedQueries();
        return true;
    }
    QSqlDatabase db = database();
    countTrips(1);
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        // A commit that failed may leave the transaction open (SQLite); end it so the connection stays usable.
        db.rollback();
        releaseFailedQueries();
        return failWith(e);
    }
    releaseFailedQueries();
    return true;
}

bool DbConnection::rollbackTrans()
{
    if (m_transDepth == 0) {
        setLastError(GeneralErrorNumber, QStringLiteral("No transaction is active."));
        return false;
    }
    const StallWatch watch = watchAnswer();
    bool ok = true;
    const bool begun = !beginHeld();
    m_held.clear();
    if (!m_transFailed && !begun) {
        m_transFailed = true;
    } else if (!m_transFailed) {
        QSqlDatabase db = database();
        countTrips(1);
        ok = db.rollback();
        if (!ok) failWith(db.lastError());
        m_transFailed = true;
        releaseFailedQueries();
    }
    if (--m_transDepth == 0) {
        m_transFailed = false;
        closeTransactionCount();
        transactionEnded();
    }
    return ok;
}

bool DbConnection::savepoint(const QString &name)
{
    if (!SqlDialect::isPlainIdentifier(name)) return false;
    const QString sql = QStringLiteral("SAVEPOINT ") + name;
    if (m_native && m_transDepth > 0 && !m_transFailed && SqlDialect::statementsTravel(m_backend) && isOpen()) {
        m_held << HeldStatement{SqlStatement(sql)};
        return true;
    }
    return execute(SqlStatement(sql));
}

bool DbConnection::setTransactionLockWait(int ms)
{
    const QString sql = SqlDialect::transactionLockWait(m_backend, ms);
    if (sql.isEmpty() || m_transDepth == 0) return true;
    if (m_native && !m_transFailed && SqlDialect::statementsTravel(m_backend) && isOpen()) {
        m_held << HeldStatement{SqlStatement(sql)};
        return true;
    }
    return execute(SqlStatement(sql));
}

bool DbConnection::beginHeld() const { return !m_held.isEmpty() && m_held.first().st.sql == QLatin1String("BEGIN"); }

bool DbConnection::sendHeld()
{
    QList<HeldStatement> held = std::exchange(m_held, {});
    if (!held.isEmpty() && held.first().st.sql == QLatin1String("BEGIN")) {
        held.removeFirst();
        QSqlDatabase db = database();
        countTrips(1);
        const StallWatch watch = watchAnswer();
        if (!db.transaction()) return failWith(db.lastError());
    }
    for (const HeldStatement &h : std::as_const(held)) {
        if (!execute(h.st)) {
            m_laterFailure = h.tag;
            return false;
        }
    }
    return true;
}

bool DbConnection::executeLater(const SqlStatement &st, int tag)
{
    if (tag != 0 && m_native && m_transDepth > 0 && !m_transFailed && SqlDialect::statementsTravel(m_backend) && isOpen()
        && !st.values.isEmpty()) {
        m_held << HeldStatement{st, tag};
        return true;
    }
    return execute(st);
}

bool DbConnection::holdsLater() const
{
    return std::any_of(m_held.cbegin(), m_held.cend(), [](const HeldStatement &h) { return h.tag != 0; });
}

bool DbConnection::sendLater()
{
    if (!holdsLater()) return true;
    // The last one held goes as the statement the others travel with, when it is one of executeLater's.
    if (m_held.last().tag != 0) {
        const HeldStatement last = m_held.takeLast();
        if (const std::optional<bool> done = runDirect(last.st, nullptr, nullptr)) {
            if (!*done && !m_laterFailure) m_laterFailure = last.tag;
            return *done;
        }
        m_held << last;
    }
    m_laterFailure = 0;
    return sendHeld();
}

bool DbConnection::releaseSavepoint(const QString &name)
{
    if (!SqlDialect::isPlainIdentifier(name)) return false;
    return execute(SqlStatement(QStringLiteral("RELEASE SAVEPOINT ") + name));
}

bool DbConnection::releaseSavepointLater(const QString &name)
{
    if (!SqlDialect::isPlainIdentifier(name)) return false;
    if (m_transDepth > 0 && !m_transFailed && SqlDialect::statementsTravel(m_backend)) return true;
    return releaseSavepoint(name);
}

bool DbConnection::rollbackToSavepoint(const QString &name)
{
    if (!SqlDialect::isPlainIdentifier(name)) return false;
    if (!execute(SqlStatement(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name))) return false;
    releaseFailedQueries();
    // The transaction's setting went back to what it was at the savepoint: a door opened after it is set again
    // (one closed after it stays closed, its serial gone from the sequence).
    if (doorRights(true) != 0) sendLocalDoor();
    return true;
}

// ---- opening from the stored settings

namespace {
bool openStored(DbConn &conn, qint16 which, const QString &mainDB, const QString &posDB, DbFailure &failure)
{
    const QString cs = which == 0 ? gsResolveConnStr(mainDB) : posDB;
    int no = 0;
    QString text;
    conn = DbConnection::open(cs, &no, &text);
    if (conn) return true;
    failure = DbFailure{QStringLiteral("giOpenConnection"), no, text, QString()};
    return false;
}
} // namespace

bool gbOpenConnectionQuiet(DbConn &conn, qint16 which, DbFailure *failure)
{
    DbFailure f;
    if (openStored(conn, which, gsSetMainDB, gsSetPosDB, f)) return true;
    if (failure) *failure = f;
    return false;
}

qint16 giOpenConnectionWith(DbConn &conn, qint16 which, const QString &mainDB, const QString &posDB)
{
    DbFailure f;
    if (openStored(conn, which, mainDB, posDB, f)) return 0;
    const QString what = QStringLiteral("%1 데이터베이스에 연결하지 못했습니다.").arg(which == 0 ? QStringLiteral("매장") : QStringLiteral("단말기(POS)"));
    LogFailure(what, f);
    MsgBox(QStringLiteral("오류번호 : ") + gsFailureKindName(f) + QStringLiteral("\r\n") + QStringLiteral("오류내용 : ") + gsFailureContent(what, QString(), f),
           vbCritical, QStringLiteral("DB연결실패"));
    return 1;
}

qint16 giOpenConnection(DbConn &conn, qint16 which) { return giOpenConnectionWith(conn, which, gsSetMainDB, gsSetPosDB); }

QString gsResolveConnStr(const QString &connStr)
{
    const int p = int(connStr.indexOf(u';'));
    if (p < 0) return connStr;
    const QString head = connStr.left(p);
    return head.left(7) + gsResolveServer(head.mid(7), 0) + connStr.mid(p);
}

QString gsResolveServer(const QString &server, qint16 webClient)
{
    const QString s = gsTrim(server);
    const QString head = gsTrim(s.left(8));
    const QString rest = gsTrim(s.mid(8));
    if (head.isEmpty() || gsDigitsOnly(head, 0) != head) return s;
    const QString addr = gsLookupSiteAddr(head, webClient);
    return addr.isEmpty() ? s : addr + rest;
}

QString gsLookupSiteAddr(const QString &siteCode, qint16 webClient)
{
    // The maker's name-lookup page lies under the terminal setting gsSetSiteLookupUrl; without one, site codes
    // are not looked up and stay as they are.
    QString base = GetPosSetting(QStringLiteral("gsSetSiteLookupUrl")).trimmed();
    if (base.isEmpty()) return QString();
    if (!base.endsWith(u'/')) base += u'/';
    const QString url = base + QStringLiteral("vokmyipdn.php?Tna=") + QString::fromLatin1(QUrl::toPercentEncoding(siteCode));
    QString reply;
    if (!lookupClient(webClient).fetchText(url, &reply)) return QString();
    reply.remove(u'\r');
    reply.replace(u'\n', QStringLiteral("\r\n"));
    reply.replace(QStringLiteral("<P>"), QStringLiteral("\r\n"));
    if (gsTrim(reply).isEmpty() || !reply.contains(QStringLiteral("\r\n"))) return QString();
    for (const QString &line : reply.split(QStringLiteral("\r\n"))) {
        const QString t = gsTrim(line);
        if (t.startsWith(QStringLiteral("~>"))) return gsTrim(t.mid(2));
    }
    return QString();
}

void setSiteLookupClient(qint16 webClient, WebFetch *fetch) { g_lookupClients[webClient == 0 ? 0 : 1] = fetch; }
