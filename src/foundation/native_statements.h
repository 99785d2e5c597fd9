#pragma once
// Statements that return no rows, run straight on the driver's own connection handle (sqlite3, libpq)
// instead of through QSqlQuery. Qt's binding names every positional value (a text built and hashed per
// value) and QPSQL writes every value into the EXECUTE text; at the counter a stored sale binds several
// hundred values, and that work cost more than the database did. The statement, its values, its result
// and its error (number and text) are the same as through Qt; only the way there is shorter.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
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
    struct Run {
        Outcome outcome = Outcome::NotHere;
        int rowsAffected = 0;
        QSqlError error;
        bool prepared = false;  // the text was prepared by this run (a round trip of its own on a server)
    };

    // Null when the driver gives no handle this layer knows.
    static std::unique_ptr<NativeStatements> attach(DbBackend backend, const QSqlDatabase &db);
    virtual ~NativeStatements() = default;

    // values as SqlDialect::bindValue gave them; inTransaction tells whether a transaction is open.
    virtual Run execute(const QString &sql, const QVariantList &values, bool inTransaction) = 0;
    // Drops every kept statement (before the handle closes, or after the tables changed).
    // Returns the round trips it cost.
    virtual int clear(bool inTransaction) = 0;
};
