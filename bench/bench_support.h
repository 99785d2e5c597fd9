#pragma once
// What the benchmarks share: opening a connection or stopping, and a fresh database on either backend.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "foundation/database.h"

#include "delay_relay.h"

namespace benchfx {

inline DbConn openOrDie(const QString &cs)
{
    int no = 0;
    QString text;
    DbConn c = DbConnection::open(cs, &no, &text);
    if (!c) qFatal("open %s: %d %s", qPrintable(cs.section(u';', -1)), no, qPrintable(text));
    return c;
}

// port 0: the server's own port (VK_PG_PORT).
inline QString pgConnStr(const QString &db, quint16 port = 0)
{
    return QStringLiteral("server=%1,%2;driver=QPSQL;uid=%3;pwd=;database=%4")
        .arg(qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1")),
             port ? QString::number(port) : qEnvironmentVariable("VK_PG_PORT"),
             qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres")), db);
}

// Backends of a benchmark's argument: 0 SQLite files, 1 PostgreSQL, 2 PostgreSQL behind the LAN relay, 3 a
// counter as a multi-counter shop has it: the shop database on PostgreSQL behind the relay, the terminal
// database an SQLite file of the counter's own.
enum Backend { SqliteFiles = 0, Postgres = 1, PostgresOverLan = 2, ShopOverLanTerminalFile = 3 };

inline const char *backendLabel(int backend, const char *sqlite)
{
    switch (backend) {
    case SqliteFiles: return sqlite;
    case Postgres: return "PostgreSQL";
    case PostgresOverLan: return "PostgreSQL, 0.5 ms each way";
    default: return "shop PostgreSQL 0.5 ms each way, terminal SQLite file";
    }
}

// One relay for the program, in front of the test server (which must run on 127.0.0.1): it adds 0.5 ms to
// each way of every round trip, as a shop LAN would.
inline DelayRelay &lanRelay()
{
    static DelayRelay relay(quint16(qEnvironmentVariableIntValue("VK_PG_PORT")), std::chrono::microseconds(500));
    if (!relay.ok()) qFatal("relay: %s", relay.error().c_str());
    return relay;
}

// The database of a direct PostgreSQL connection, opened again through the relay (a connection of its own).
inline DbConn throughRelay(const DbConn &direct)
{
    return openOrDie(pgConnStr(direct->database().databaseName(), lanRelay().port()));
}

// A new, empty database named after `name`: on PostgreSQL a created database (null when VK_PG_PORT is unset),
// else an SQLite file in `dir`.
inline DbConn freshDb(bool pg, QTemporaryDir &dir, const QString &name)
{
    if (!pg)
        return openOrDie(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + dir.filePath(name + QStringLiteral(".db")));
    if (qEnvironmentVariable("VK_PG_PORT").isEmpty()) return {};
    const QString db = QStringLiteral("vk_bench_") + name + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch());
    openOrDie(pgConnStr(QStringLiteral("postgres")))->execute(SqlStatement(QStringLiteral("CREATE DATABASE ") + db));
    return openOrDie(pgConnStr(db));
}

// Statements and PostgreSQL round trips of the timed loop, per iteration, as counters of the run.
class TrafficCounter {
public:
    explicit TrafficCounter(benchmark::State &state) : m_state(state), m_start(DbConnection::traffic()) {}
    ~TrafficCounter()
    {
        const DbConnection::Traffic end = DbConnection::traffic();
        m_state.counters["statements"] = benchmark::Counter(double(end.statements - m_start.statements), benchmark::Counter::kAvgIterations);
        m_state.counters["roundTrips"] = benchmark::Counter(double(end.roundTrips - m_start.roundTrips), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State &m_state;
    DbConnection::Traffic m_start;
};

} // namespace benchfx
