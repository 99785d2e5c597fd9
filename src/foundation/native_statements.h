#pragma once
// Statements with values run straight on the driver's own connection handle (sqlite3, libpq) instead of
// through QSqlQuery, reads among them. Qt's binding names every positional value (a text built and hashed per
// value), QPSQL writes every value into the EXECUTE text and QSQLite describes every column anew on each
// run; at the counter a stored sale binds several hundred values and a scan reads a goods row of over a
// hundred columns, and that work cost more than the database did. The statement, its values, its result
// and its error (number and text) are the same as through Qt; only the way there is shorter.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

enum class DbBackend;

class NativeStatements {
public:
    enum class Outcome {
        Done,     // ran; *rowsAffected set
        Failed,   // refused by the database; *error as Qt would have reported it
        NotHere,  // not run: let Qt run it (no handle, a count of values that does not fit, a busy connection)
    };
    // Rows of a statement that returns them, each value as the Qt driver gives it.
    struct Rows {
        QStringList columns;
        QList<QMetaType> types;
        QList<QVariantList> rows;
    };
    struct Run {
        Outcome outcome = Outcome::NotHere;
        int rowsAffected = 0;
        QSqlError error;
        int trips = 0;         // round trips to a server this run took
        int sent = 0;          // statements sent, the held ones included
        int failedAt = -1;     // the held statement that failed (its index); -1: sql itself, or none
    };
    // A statement held back to go first in the next run's round trip: a BEGIN or savepoint (no values), or a
    // statement whose answer the caller takes later. values as SqlDialect::bindValue gave them.
    struct Held {
        QString sql;
        QVariantList values;
    };

    // Null when the driver gives no handle this layer knows.
    static std::unique_ptr<NativeStatements> attach(DbBackend backend, const QSqlDatabase &db);
    virtual ~NativeStatements() = default;

    // values as SqlDialect::bindValue gave them; inTransaction tells whether a transaction is open.
    // held: statements that go first, in order, in the same round trip where the server allows; when one of
    // them fails, the ones after it and sql do not run, and the failure is that statement's (Run::failedAt).
    // A Run that is NotHere has sent none of them.
    // rows: where the statement's rows go, for a statement read to its end (null: none wanted).
    virtual Run execute(const QString &sql, const QVariantList &values, bool inTransaction, const QList<Held> &held,
                        Rows *rows = nullptr) = 0;
    // Drops every kept statement (before the handle closes, or after the tables changed); sessionEnds: the
    // server frees them itself. Returns the round trips it cost.
    virtual int clear(bool sessionEnds) = 0;
    // The socket that calls to a server wait on; -1 for a database in a file.
    virtual int socket() const { return -1; }
};
