#pragma once
// Connections to the shop and terminal databases over Qt Sql (QSQLITE or QPSQL).
// Only foundation/sql_dialect.* asks which backend a connection talks to.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

#include "foundation/sql_statement.h"

enum class DbBackend { SQLite, PostgreSQL };

// One open connection. When the shop and the terminal connection name the same database they are the
// same DbConnection object (one physical connection, one transaction).
class DbConnection {
public:
    // Opens from the stored "server=...;driver=...;uid=...;pwd=...;database=..." form.
    // On failure returns null and sets *errorNumber / *errorText.
    static std::shared_ptr<DbConnection> open(const QString &connectionString, int *errorNumber, QString *errorText);
    ~DbConnection();

    DbBackend backend() const { return m_backend; }
    QSqlDatabase database() const;
    // Identifies the physical database (driver + host + port + database name) to detect sharing.
    QString identity() const { return m_identity; }

    // Runs a statement that returns no rows. False on error (lastError*() tell why).
    bool execute(const SqlStatement &st, int *rowsAffected = nullptr);

    // Transactions nest by count: the outermost begin starts, the matching commit commits.
    // A rollback at any depth rolls the whole transaction back; later commits of that transaction fail.
    bool beginTrans();
    bool commitTrans();
    bool rollbackTrans();
    bool inTransaction() const { return m_transDepth > 0; }
    // Savepoints, for a statement that may fail inside a transaction without aborting it.
    bool savepoint(const QString &name);
    bool releaseSavepoint(const QString &name);
    bool rollbackToSavepoint(const QString &name);

    int lastErrorNumber() const { return m_lastErrorNumber; }
    QString lastErrorText() const { return m_lastErrorText; }
    void setLastError(int number, const QString &text) { m_lastErrorNumber = number; m_lastErrorText = text; }

private:
    DbConnection() = default;
    QString m_name;
    QString m_identity;
    DbBackend m_backend = DbBackend::SQLite;
    int m_transDepth = 0;
    bool m_transFailed = false;
    int m_lastErrorNumber = 0;
    QString m_lastErrorText;
};

using DbConn = std::shared_ptr<DbConnection>;

// Connection 1 (shop database, or the terminal database offline), connection 2 (terminal database),
// and the central integrated-customer database.
inline DbConn gAdoMain;
inline DbConn gAdoPos;
inline DbConn gAdoTs;
