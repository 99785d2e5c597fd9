#pragma once
// The one place that knows which SQL backend a connection talks to. Everything else writes plain SQL with
// "?" placeholders and asks here for the few pieces that differ between SQLite and PostgreSQL.
#include <QString>
#include <QStringList>
#include <QVector>

#include "foundation/database.h"
#include "schema/table_def.h"

namespace SqlDialect {

// Statement that returns one row per table whose name equals `name`, letter case ignored.
SqlStatement tableExistsStatement(DbBackend b, const QString &name);
// True when the table exists on the connection. A closed connection or failed query gives false.
bool tableExists(const DbConn &conn, const QString &name);
// Every table of the connection's database (its own schema only).
QStringList tableNames(const DbConn &conn);
// The CREATE INDEX statements of def's plain indexes that the table does not have yet (a table made before
// they were added to its layout). A failing catalogue query throws DbError.
QStringList missingIndexStatements(const DbConn &conn, const TableDef &def, const QString &tableName);

// A table as the database's catalogue describes it: columns in order, primary key and unique keys.
// Types are given alike on both backends: "char(13)", "integer", "smallint", "numeric(10,0)", "text"
// ("numeric" alone where the backend keeps no precision).
struct CatalogColumn {
    QString name;
    QString type;
    bool nullable = true;
};
struct CatalogTable {
    QVector<CatalogColumn> columns;
    QStringList primaryKey;
    QVector<QStringList> uniqueKeys;
};
// The description of that table (letter case of the name ignored); no columns when it does not exist.
// A failing catalogue query throws DbError.
CatalogTable describeTable(const DbConn &conn, const QString &name);

// Row limit in place of "Select Top n": appended after the ORDER BY (" LIMIT n").
QString limitClause(DbBackend b, int n);
// Text concatenation of SQL expressions.
QString concat(DbBackend b, const QStringList &parts);
// "column equals ?" comparing as the shop's original collation did: letter case and trailing blanks ignored.
// Used for logins and key look-ups. The expression holds exactly one placeholder.
QString textEquals(DbBackend b, const QString &column);
// "column LIKE ?" with the pattern bound, blind to the case of Latin letters and to a fixed-width column's
// trailing blanks, as the shop's original collation was. The expression holds exactly one placeholder.
QString likeCaseless(DbBackend b, const QString &column);
// The column compared in code-point order (Hangul syllables in syllable order, Latin capitals before
// small letters), whatever the database's collation.
QString codePointOrder(DbBackend b, const QString &column);
// ORDER BY term for a name: Latin letters without case, Hangul in syllable order, on both backends.
QString nameOrder(DbBackend b, const QString &column);
// The current local date and time as an SQL expression.
QString currentDateTime(DbBackend b);

// SQL type of one column, as the backend spells it.
QString columnType(DbBackend b, const ColumnDef &c);
// CREATE TABLE IF NOT EXISTS for the definition under the given table name (base name plus any month
// suffix), keys inside the statement, followed by CREATE INDEX IF NOT EXISTS for each plain index and, on a
// server, the books' guard of a money table (booksGuardStatements).
QStringList createTableStatements(DbBackend b, const TableDef &def, const QString &tableName);
inline QStringList createTableStatements(DbBackend b, const TableDef &def) { return createTableStatements(b, def, def.name); }

// The books' guard of a table kept in the database: on a server its triggers (and the functions they run, when
// missing); on SQLite the customers' row triggers (the rest of a file's guard is on the connection); nothing for
// a table that holds no books.
QStringList booksGuardStatements(DbBackend b, const QString &tableName);
// The guard statements of the tables of the connection's database that lack their guard (older databases), and
// on a server the functions made anew where an older program made them otherwise.
// A failing catalogue query throws DbError.
QStringList missingBooksGuardStatements(const DbConn &conn);

// The driver's options of a new connection. SQLite waits for a busy database. A server is given
// connectTimeoutSeconds to let the connection in, and the link is watched from both ends: TCP keepalives from the
// counter and from the server once it has carried nothing for a while, and a send left unacknowledged, end a link
// that died unheard within half a minute; and the server ends a transaction the session leaves idle for
// gtDbWaits.idleTransactionMs, letting its locks go.
QString connectOptions(DbBackend b, int connectTimeoutSeconds);

// The books' wall on a server (foundation/books_guard.h): the statements a superuser runs to make it, where the
// database belongs to an ordinary login; nothing otherwise, nor on SQLite.
QStringList booksWallStatements(const DbConn &conn);
// Where the wall is (a server's), its function makes every table, whoever asks: a query of the catalogue.
bool wallMakesTables(const DbConn &conn);
// The wall's making of the table of that layout under tableName: made whole, or (there already) checked to be the
// wall's and given the indexes its layout has since gained.
SqlStatement wallMakeStatement(DbBackend b, const TableDef &def, const QString &tableName);
// What follows a table's creation on a server without the wall: a superuser's table made for the shop's ordinary
// login is given to it. Nothing on SQLite.
QList<SqlStatement> madeTableStatements(const DbConn &conn, const QString &tableName);
// What the shop's login lacks of the wall, one Korean line each: nothing on SQLite, for a superuser, or where the
// login owns nothing and makes its tables through the wall. A failing catalogue query throws DbError.
QStringList booksWallLacks(const DbConn &conn);
// The statement that drops a month table (the month purge's): where the wall keeps the books, through its function.
SqlStatement dropMonthTableStatement(const DbConn &conn, const QString &tableName);

// Statements run on every new connection: SQLite journals ahead (WAL), syncs fully and waits for a busy
// database; PostgreSQL keeps its notices off the terminal and waits for a lock no longer than gtDbWaits says.
QStringList sessionSetup(DbBackend b);
// The statement that has the open transaction wait for a lock no longer than ms, in place of the session's wait
// (empty where the backend knows no such wait).
QString transactionLockWait(DbBackend b, int ms);
// Statements run on every new connection for the books' door (foundation/books_guard.h).
QStringList booksDoorSetup(DbBackend b);

// The statement that sets the session's time zone to this machine's (empty SQL when not needed).
SqlStatement sessionTimeZone(DbBackend b);
// The statement that begins a transaction, when the backend needs its own (empty: the driver's plain one).
// SQLite takes the write lock at once: a transaction that read first and then wrote would be refused at once,
// without the busy wait, while another counter writes (SQLite cannot wait there without a deadlock).
QString beginStatement(DbBackend b);
// True when every statement is a round trip to a server (PostgreSQL), not a call into a library.
bool statementsTravel(DbBackend b);
// True when a session's locks may outlive the link of the program that took them: a server keeps them until it
// ends the session; a database file's go with the program.
bool locksOutliveLinks(DbBackend b);
// True when a failed statement inside a transaction leaves the transaction unusable until a rollback
// (PostgreSQL); SQLite undoes the failed statement alone.
bool failedStatementEndsTransaction(DbBackend b);
// A value as the backend's driver binds it: Currency as its exact decimal text, bool as 0/1, dates as text.
QVariant bindValue(DbBackend b, const QVariant &v);
// A value as read from the driver, made alike on both backends: an exact decimal comes back as a whole
// number or as its shortest decimal text.
QVariant readValue(DbBackend b, const QVariant &v, QMetaType columnType);

// How a statement came to fail, read from the driver's error number and words (either backend's).
enum class FailureKind {
    Locked,         // another session holds what the statement needs (busy, lock wait, deadlock)
    Refused,        // the database refused the row (key, constraint, value)
    ConnectionLost, // the server or the database file cannot be reached any more
    TableMissing,   // a table the statement names does not exist
    LoginRefused,   // the server refused the user name or the password
    DatabaseMissing, // the server has no database of the name asked for
    NoRights,       // the user may not do it (connect to that database, make a table, ...)
    DiskFull,       // the disk (or the server's) has no room left for the write
    ReadOnly,       // the database file or the session may only be read
    OutsideBooks,   // a write of a money table that did not come through the books' door (foundation/books_guard.h)
    Other,
};
FailureKind failureKind(int number, const QString &text);
// The driver's own code of that failure: PostgreSQL's five-character state where its words carry one,
// else the number.
QString failureCode(int number, const QString &text);

// A name that may be put into SQL text as it is: a letter or "_" first, then letters, digits and "_".
bool isPlainIdentifier(const QString &name);

} // namespace SqlDialect
