/*
 * Runs a private PostgreSQL server by calling its command-line programs (initdb, pg_ctl, psql) as
 * child processes and judging each by its exit code. The constructor finds the programs, creates
 * the data folder and tries ports until a start succeeds. A non-zero m_port afterwards means the
 * server came up, and the other methods build their commands from it. stop() and start() reuse the
 * same folder and port, so databases and connection strings stay usable across a restart.
 */
#include "pg_cluster.h"

#include "test_support.h"

#include <QCollator>
#include <QDeadlineTimer>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace vktest {

namespace {

// Folder names are compared as numbers, so 16 ranks above 9, where plain text order would put 9
// last. Walking backwards gives the highest version that has pg_ctl; a folder holding only client
// programs is passed over. Empty when none qualifies.
QString newestPgBin()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFileInfo::exists(bin + QStringLiteral("/pg_ctl"))) return bin;
    }
    return QString();
}

} // namespace

// Each early return leaves m_port at 0, which tells the destructor there is nothing to stop.
PgCluster::PgCluster()
{
    m_bin = newestPgBin();
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("no PostgreSQL server programs");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // The server refuses to run as root.
    if (::geteuid() == 0) {
        const passwd *pg = ::getpwnam("postgres");
        // initdb will run as postgres and must create its data folder inside this one, which root
        // owns until now.
        if (!pg || ::chown(QFile::encodeName(m_dir.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) {
            m_error = QStringLiteral("no postgres user to run the server as");
            return;
        }
    }
    QString out;
    if (!run(m_bin + QStringLiteral("/initdb"),
             {"-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8", "-D", m_dir.filePath(QStringLiteral("data"))}, &out)) {
        m_error = QStringLiteral("initdb: ") + out;
        return;
    }
    // Another test or run may take the probed port before the server binds it: then another is probed.
    for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
        m_port = freeLoopbackPort();
        // start() reads m_port, so the port is set first and put back to 0 on failure, which keeps
        // the loop going.
        if (m_port != 0 && !start()) m_port = 0;
    }
    if (m_port == 0) m_error = QStringLiteral("the server does not start");
}

PgCluster::~PgCluster()
{
    // This runs before m_dir is destroyed, so the server has ended before its folder is deleted.
    if (m_port != 0) stop();
}

QString PgCluster::connStr(const QString &database, int port) const
{
    return QStringLiteral("server=127.0.0.1,%1;driver=QPSQL;uid=postgres;pwd=;database=%2").arg(port ? port : m_port).arg(database);
}

bool PgCluster::createDatabase(const QString &name)
{
    // The name goes in unquoted, so PostgreSQL folds it to lower case: ShopA creates shopa.
    return run(m_bin + QStringLiteral("/psql"), {"-h", "127.0.0.1", "-p", QString::number(m_port), "-U", "postgres", "-d", "postgres",
                                                 "-Atqc", QStringLiteral("CREATE DATABASE %1").arg(name)});
}

bool PgCluster::execute(const QString &sql, const QString &database)
{
    // Several statements in one -c string run as a single transaction unless they hold their own
    // BEGIN or COMMIT, so a failure undoes the earlier ones.
    return run(m_bin + QStringLiteral("/psql"), {"-h", "127.0.0.1", "-p", QString::number(m_port), "-U", "postgres", "-d", database,
                                                 "-v", "ON_ERROR_STOP=1", "-Atqc", sql});
}

QString PgCluster::loadedAt()
{
    QString out;
    if (!run(m_bin + QStringLiteral("/psql"), {"-h", "127.0.0.1", "-p", QString::number(m_port), "-U", "postgres", "-d", "postgres",
                                              "-Atqc", QStringLiteral("SELECT pg_conf_load_time()")},
             &out))
        return QString();
    return out.trimmed();
}

bool PgCluster::requirePasswords()
{
    // Taken before the reload, as the value the loop below must see change.
    const QString before = loadedAt();
    if (before.isEmpty()) return false;
    QFile hba(m_dir.filePath(QStringLiteral("data/pg_hba.conf")));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The first matching line decides, so the postgres lines must precede the catch-all; psql here
    // gives no password.
    hba.write("local all postgres trust\n"
              "host all postgres 127.0.0.1/32 trust\n"
              "host all all 127.0.0.1/32 scram-sha-256\n");
    // Closing flushes the rules to disk before the server is told to read them.
    hba.close();
    if (!run(m_bin + QStringLiteral("/pg_ctl"), {"-D", m_dir.filePath(QStringLiteral("data")), "reload"})) return false;
    // The server reads its files again on the signal pg_ctl sends, whenever it gets to it: a session that
    // starts once it has shows the later load time, and is let in by the new rules.
    QDeadlineTimer deadline(60000);
    for (;;) {
        const QString now = loadedAt();
        if (!now.isEmpty() && now != before) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
}

bool PgCluster::stop(const QString &mode)
{
    return run(m_bin + QStringLiteral("/pg_ctl"), {"-D", m_dir.filePath(QStringLiteral("data")), "-m", mode, "-w", "stop"});
}

bool PgCluster::start()
{
    // Durability against a power loss is not what these tests try; the server's own crash recovery is.
    return run(m_bin + QStringLiteral("/pg_ctl"),
               {"-D", m_dir.filePath(QStringLiteral("data")), "-l", m_dir.filePath(QStringLiteral("server.log")), "-o",
                QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off").arg(m_port).arg(m_dir.path()), "-w", "start"});
}

bool PgCluster::terminateSessions(const QString &database)
{
    // True means the query ran, even if no session matched. The signal is sent without waiting, so
    // sessions may linger briefly.
    return run(m_bin + QStringLiteral("/psql"),
               {"-h", "127.0.0.1", "-p", QString::number(m_port), "-U", "postgres", "-d", "postgres", "-Atqc",
                QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' AND pid <> pg_backend_pid()")
                    .arg(database)});
}

// False on a failed start, a crash, a non-zero exit code or more than 60 seconds.
bool PgCluster::run(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    // Error text joins the output, so the constructor can report why initdb failed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" keeps runuser from taking the program's own options, such as -D.
    if (::geteuid() == 0) p.start(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--", program} + args);
    else p.start(program, args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

} // namespace vktest
