#pragma once
// What the benchmarks share: opening a connection or stopping, and a fresh database on either backend.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "foundation/database.h"

namespace benchfx {

inline DbConn openOrDie(const QString &cs)
{
    int no = 0;
    QString text;
    DbConn c = DbConnection::open(cs, &no, &text);
    if (!c) qFatal("open %s: %d %s", qPrintable(cs.section(u';', -1)), no, qPrintable(text));
    return c;
}

inline QString pgConnStr(const QString &db)
{
    return QStringLiteral("server=%1,%2;driver=QPSQL;uid=%3;pwd=;database=%4")
        .arg(qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1")), qEnvironmentVariable("VK_PG_PORT"),
             qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres")), db);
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
