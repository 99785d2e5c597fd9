#pragma once
// A PostgreSQL server of the test's own, for tests that stop it or end its sessions: made with initdb in a
// temporary folder and started with pg_ctl on 127.0.0.1 (as the postgres user when the tests run as root),
// on a port in 20000-29999 probed free; stopped and removed when the object goes.
#include <QString>
#include <QTemporaryDir>

namespace vktest {

class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // Empty when the server runs; else why it does not (no PostgreSQL programs, initdb failed, ...).
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // The program's stored connection string for a database of this server, at port (the server's own by default).
    QString connStr(const QString &database, int port = 0) const;
    // Creates a database; false when it cannot be created.
    bool createDatabase(const QString &name);
    // Runs statements as the server's superuser in a database; false when one fails.
    bool execute(const QString &sql, const QString &database = QStringLiteral("postgres"));
    // From now on every user but the superuser gives its password over TCP, as a shop's server asks.
    bool requirePasswords();
    // pg_ctl stop with the mode given ("immediate": the server dies at once, as when its machine loses power).
    bool stop(const QString &mode = QStringLiteral("immediate"));
    bool start();
    // Ends every client session of a database but the caller's, as the server's administrator would.
    bool terminateSessions(const QString &database);

private:
    bool run(const QString &program, const QStringList &args, QString *output = nullptr);
    // When the server last read its settings files, as a new session sees it; empty when none can start.
    QString loadedAt();
    QTemporaryDir m_dir;
    QString m_bin;
    QString m_error;
    int m_port = 0;
};

} // namespace vktest
