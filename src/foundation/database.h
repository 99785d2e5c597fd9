#pragma once
// Connections to the shop and terminal databases over Qt Sql (QSQLITE or QPSQL).
// Only foundation/sql_dialect.* asks which backend a connection talks to (and native_statements.*, which
// reaches the driver underneath).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/native_statements.h"
#include "foundation/sql_statement.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

class StallWatch;
class WebFetch;
namespace BooksGuard {
class SqliteGuard;
enum class Door;
}
class BooksDoor;

enum class DbBackend { SQLite, PostgreSQL };

// How long a connection to a server waits, in milliseconds: for a lock another session holds (read when the
// connection opens), and for any answer to a call (a link that stalls without breaking: the call then fails
// as on a lost connection). Changes to tables (CREATE, ALTER, DROP) may take longer and are not cut short.
// idleTransactionMs: a session whose transaction sits idle that long is ended by the server, and its locks go
// with it: a counter whose link died without the server hearing of it (a router dropping the flow) holds the
// rows it wrote no longer. The program itself leaves a transaction idle only while it works on another link
// inside it (the terminal's database, the central customers' server), each call bounded by answerMs; inside a
// change of the books no box is read and no card host is waited on. Half as long again as answerMs leaves room
// for such a call and the statements around it, and is still well under a minute. 0: the server ends none.
struct DbWaits {
    int lockMs = 5000;
    int answerMs = 20000;
    int idleTransactionMs = 30000;
    // How long a change held up on a lock is tried again: until the server has ended a dead session's idle
    // transaction, and a lock wait on either side of that. 0 when the server ends none: nothing would end the lock.
    int heldUpMs() const { return idleTransactionMs > 0 ? idleTransactionMs + 2 * lockMs : 0; }
};
inline DbWaits gtDbWaits;

// One open connection. When the shop and the terminal connection name the same database they are the
// same DbConnection object (one physical connection, one transaction).
class DbConnection {
public:
    // Opens from the stored "server=...;driver=...;uid=...;pwd=...;database=..." form.
    // On failure returns null and sets *errorNumber / *errorText.
    static std::shared_ptr<DbConnection> open(const QString &connectionString, int *errorNumber, QString *errorText);
    // A connection of the caller's own, never shared with the program's: for trying settings typed on a
    // settings screen. A database file must already exist (opening never creates one); the server gets
    // timeoutSeconds to answer.
    static std::shared_ptr<DbConnection> openPrivate(const QString &connectionString, int timeoutSeconds, int *errorNumber,
                                                     QString *errorText);
    ~DbConnection();

    DbBackend backend() const { return m_backend; }
    bool isOpen() const;
    QSqlDatabase database() const;
    // Identifies the physical database (driver + host + port + database name) to detect sharing.
    QString identity() const { return m_identity; }

    // Runs a statement that returns no rows. False on error (lastError*() tell why).
    bool execute(const SqlStatement &st, int *rowsAffected = nullptr);

    // Runs statements that insert one row each, all of one text "Insert into T (...) Values (?,...)", as
    // multi-row INSERTs (one round trip for many rows). False when a row is refused: *failedAt is then the
    // statement that fails when they run one by one, the rows before it are in as if they had so run, and
    // the last error is that statement's own. Statements of differing texts simply run one by one.
    // When a statement held by executeLater fails in their round trip, *failedAt is -1: none of rows ran.
    bool executeRows(const QList<SqlStatement> &rows, qsizetype *failedAt);

    // A statement whose answer can wait: inside a transaction on a server it is held back and goes with the
    // next statement, in its round trip; elsewhere it runs at once (false: it failed). Should a held one
    // fail, the statement it went with fails with its error and does not run, nor do the ones held after it;
    // takeLaterFailure() then gives its tag (not 0). A commit sends what is still held first.
    bool executeLater(const SqlStatement &st, int tag);
    // Sends what executeLater holds, in one round trip; false (with the failed one's error) when one fails.
    bool sendLater();
    bool holdsLater() const;
    // The tag of the held statement that made the last failure, or 0 when it was not one of them; reading
    // it forgets it.
    int takeLaterFailure() { return std::exchange(m_laterFailure, 0); }

    // Outside a transaction: true when the server answers, the connection opened anew in place when its link
    // was lost (every holder of the object then has the new session). False when it cannot be reached.
    bool answersAgain();
    // A call on this connection waited the whole answer time (gtDbWaits.answerMs) and its link was shut under it:
    // every call on it fails at once from then on, until it is opened anew.
    bool linkStalled() const { return m_linkStalled; }

    // Transactions nest by count: the outermost begin starts, the matching commit commits.
    // A rollback at any depth rolls the whole transaction back; later commits of that transaction fail.
    bool beginTrans();
    bool commitTrans();
    bool rollbackTrans();
    bool inTransaction() const { return m_transDepth > 0; }
    // Savepoints, for a statement that may fail inside a transaction without aborting it. Inside a
    // transaction on a server the savepoint is held back and goes with the next statement, in its round
    // trip; should it fail there, that statement fails with the savepoint's error and does not run.
    bool savepoint(const QString &name);
    bool releaseSavepoint(const QString &name);
    bool rollbackToSavepoint(const QString &name);
    // Ends a savepoint whose work stays, without a round trip where a release would cost one: inside a
    // transaction on a server it is left for the transaction's end (the commit keeps its work, a rollback
    // drops it, as after a release). Each one left stays until then, so paths that may repeat release at once.
    bool releaseSavepointLater(const QString &name);
    // Has the open transaction wait for a lock no longer than ms, in place of gtDbWaits.lockMs. On a server the
    // setting is held back and goes with the next statement, in its round trip; should it fail there, that
    // statement fails with its error and does not run. False on error.
    bool setTransactionLockWait(int ms);

    // Whether a books' door is open on this connection (opened by records/rows/books_door.h alone).
    bool booksDoorOpen() const { return !m_doors.isEmpty(); }

    // Tables this connection found in its database's catalogue (schema/table_creation.h, giKnownTableExists):
    // a table seen once is not looked for again. Forgotten with the kept statements, when a table is dropped or
    // altered through the connection or its link is opened anew.
    bool tableSeen(const QString &name) const { return m_tablesSeen.contains(name.toLower()); }
    void noteTableSeen(const QString &name) { m_tablesSeen.insert(name.toLower()); }
    void forgetTableSeen(const QString &name) { m_tablesSeen.remove(name.toLower()); }

    int lastErrorNumber() const { return m_lastErrorNumber; }
    QString lastErrorText() const { return m_lastErrorText; }
    void setLastError(int number, const QString &text) { m_lastErrorNumber = number; m_lastErrorText = text; }

    // Prepares st on this connection with its values bound (Currency as its exact decimal text).
    // Without values the text runs unprepared, so DDL works on PostgreSQL too. False on error.
    // A text with values is prepared once per connection and kept: running it again only executes it
    // (one round trip on PostgreSQL). The caller reads q to its end and calls q.finish(), which hands the
    // kept query back; while it is still being read, the same text runs on a query of its own.
    bool run(QSqlQuery &q, const SqlStatement &st);
    // Reads st to its end straight on the driver's handle where it can (a statement with values):
    // true when it ran there, *ok then telling whether it succeeded (lastError*() why not). False: run() it.
    bool readDirect(const SqlStatement &st, NativeStatements::Rows &rows, bool *ok);
    // Drops the kept query of a text (after reading its rows failed, so it is prepared anew next time).
    void forgetKept(const QString &sql);

    // Statements run and round trips to a PostgreSQL server since the program started, over every
    // connection. A statement prepared for one use costs PREPARE, EXECUTE and DEALLOCATE; a kept one one
    // EXECUTE. Begin, commit and rollback count one each. For the benchmarks.
    // Transactions: those ended (outermost, committed or rolled back), the round trips made on a connection
    // while one was open there (its begin and end among them) and the time each was open, from its begin to the
    // answer of its end.
    struct Traffic {
        qint64 statements = 0;
        qint64 roundTrips = 0;
        qint64 transactions = 0;
        qint64 transactionTrips = 0;
        qint64 transactionNs = 0;
    };
    static Traffic traffic();
    // The error number a driver error shows as: the driver's own number when it has one, else
    // the general failure number.
    static int errorNumberOf(const QSqlError &e);
    static constexpr int GeneralErrorNumber = -2147467259;
    // Closes every open connection (run by itself when the program ends).
    static void closeAll();

private:
    DbConnection() = default;
    static std::shared_ptr<DbConnection> openWith(const QString &connectionString, bool shared, int timeoutSeconds,
                                                  int *errorNumber, QString *errorText);
    bool m_shared = true;
    bool failWith(const QSqlError &e);
    bool setupSession();
    bool reconnect();
    // Watches the call in progress for an answer from the server (gtDbWaits.answerMs); nothing on a file, nor
    // when watch is false. A call that waited it out marks the link stalled.
    StallWatch watchAnswer(bool watch = true) const;
    mutable bool m_linkStalled = false;
    void releaseFailedQueries();
    void countTrips(int n);
    // The outermost transaction's accounting in traffic(): opened at its begin, closed once its end is answered.
    void openTransactionCount();
    void closeTransactionCount();
    bool m_transCounted = false;
    std::chrono::steady_clock::time_point m_transBegan;
    // Lets go of a query that may hold a prepared statement: inside a transaction it is kept until the
    // transaction ends, since PostgreSQL cannot free it while the transaction is aborted.
    void retire(QSqlQuery &&q);
    // sessionEnds: the connection is closing or was lost, so nothing needs freeing on the server.
    void clearKept(bool sessionEnds = false);
    QSqlQuery newQuery() const;
    // Statements with values run here where the driver allows (see native_statements.h).
    std::unique_ptr<NativeStatements> m_native;
    // A transaction's BEGIN, savepoints and executeLater's statements (tag not 0), held back to travel with
    // the next statement.
    struct HeldStatement {
        SqlStatement st;
        int tag = 0;
        bool door = false; // the door's state for the transaction: a later one takes its place
    };
    QList<HeldStatement> m_held;
    int m_laterFailure = 0;
    // Sends the held statements on their own; false (with their error) when one fails.
    bool sendHeld();
    // Runs st on the driver's handle: nullopt when it must go through Qt, else whether it succeeded.
    std::optional<bool> runDirect(const SqlStatement &st, int *rowsAffected, NativeStatements::Rows *rows);
    // The transaction's BEGIN is still held (nothing has reached the server in it).
    bool beginHeld() const;
    struct KeptQuery {
        QSqlQuery query;
        quint64 lastUse = 0;
    };
    static constexpr int KeptLimit = 128;
    QHash<QString, KeptQuery> m_kept;
    QSet<QString> m_tablesSeen;
    quint64 m_useClock = 0;
    // Statements that failed inside a transaction; PostgreSQL frees them only once the transaction or
    // savepoint has been rolled back.
    std::vector<QSqlQuery> m_failedQueries;
    QString m_name;
    QString m_identity;
    DbBackend m_backend = DbBackend::SQLite;
    int m_transDepth = 0;
    bool m_transFailed = false;
    // The books' door (foundation/books_guard.h), opened only by BooksDoor: while a door is open the tables it
    // names take writes. Opened inside a transaction it holds for that transaction alone and closes with it (on
    // a server its setting travels with the transaction's next statement); opened outside one it holds for the
    // session until it is closed. Doors opened together add their rights. Returns what closes it, 0 when it could
    // not open (lastError*() tell why); closing a door that has ended already does nothing.
    friend class BooksDoor;
    quint64 openBooksDoor(BooksGuard::Door door);
    void closeBooksDoor(quint64 door);
    struct OpenDoor {
        quint64 id = 0;
        quint32 rights = 0;
        bool local = false;
    };
    QList<OpenDoor> m_doors;
    std::unique_ptr<BooksGuard::SqliteGuard> m_guard;
    // The rights of the doors open for the session, or for the transaction.
    quint32 doorRights(bool local) const;
    // Tells the guard what is open now. On a server the session's rights go at once (a sequence, which no rollback
    // takes back); the transaction's travel with its next statement, under a new serial.
    bool sendSessionDoor();
    void sendLocalDoor();
    // The session's rights could not be sent (its transaction had failed): sent once it has ended.
    bool m_sessionDoorOwed = false;
    void transactionEnded();
    bool commitOutermost();
    void attachGuard();
    int m_lastErrorNumber = 0;
    QString m_lastErrorText;
};

using DbConn = std::shared_ptr<DbConnection>;
struct DbFailure;

// Connection 1 (shop database, or the terminal database offline), connection 2 (terminal database),
// and the central integrated-customer database.
inline DbConn gAdoMain;
inline DbConn gAdoPos;
inline DbConn gAdoTs;

// The statement that the settings readers and writers, the column-width store and the table creation
// built and ran last; each of them overwrites it.
inline SqlStatement gsSqlStmt;

// Opens conn on the stored connection string (gsSetMainDB, gsSetPosDB): which 0 the shop string with its server resolved, any other
// the terminal string as stored. Returns 0, or 1 after the "DB연결실패" message (conn is then null).
// When both connections name one database they receive the same object.
qint16 giOpenConnection(DbConn &conn, qint16 which);
// The same on the connection strings given.
qint16 giOpenConnectionWith(DbConn &conn, qint16 which, const QString &mainDB, const QString &posDB);
// The same without a message: false when conn could not be opened, *failure then telling why (for a caller
// that tells it in words of its own).
bool gbOpenConnectionQuiet(DbConn &conn, qint16 which, DbFailure *failure);

// Looks, without writing anything, at the SQLite file a stored-form connection string names before the program
// keeps its data there: why it cannot, in Korean naming the file (what is the matter and why, each on a line),
// or empty when it can, when the file is not there yet, or when the string names no SQLite file. `what` names
// the database ("단말기"); `ownTable` tells a table of this program by its name. A file holding tables of which
// none is the program's is another program's database.
QString gsSqliteFileProblem(const QString &connectionString, const QString &what,
                            const std::function<bool(const QString &)> &ownTable);

// The tables of the SQLite file a stored-form connection string names, read as gsSqliteFileProblem reads them
// (nothing written); nullopt when the string names no SQLite file, or none that is there and can be read.
std::optional<QStringList> gSqliteFileTables(const QString &connectionString);

// Creates an empty database named by a stored-form connection string: on SQLite a new empty file, on
// PostgreSQL CREATE DATABASE on the server's maintenance database "postgres" with the string's user.
// 0 created; 1 refused, the file or database exists already; -1 failed (*errorNumber, *errorText tell why).
qint16 giCreateDatabase(const QString &connectionString, int *errorNumber, QString *errorText);

// The connection string with its server part resolved (see gsResolveServer).
QString gsResolveConnStr(const QString &connStr);
// The server text with a leading site code (up to eight digits) replaced by its looked-up address;
// anything after the code (",port") stays behind the address. Unresolved texts come back trimmed.
QString gsResolveServer(const QString &server, qint16 webClient);
// The address the name-lookup page gives for a site code, or "" on any failure.
QString gsLookupSiteAddr(const QString &siteCode, qint16 webClient);

// The web clients the look-up uses: 0 the login window's, any other the sales screen's.
// Null restores the real HTTP client. The caller keeps the object alive while it is installed.
void setSiteLookupClient(qint16 webClient, WebFetch *fetch);
