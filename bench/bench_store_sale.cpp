// Storing a finished 10-line sale (shop and terminal database, one transaction each) in the middle of a month,
// per backend; and the same on a busy day, with 5,000 chits of eight counters stored that day before, under
// running numbers and under clock numbers.
// SQLite: two database files in a temporary folder. PostgreSQL: two fresh databases on the server named by
// VK_PG_HOST / VK_PG_PORT / VK_PG_USER (skipped when VK_PG_PORT is unset), reached directly and through a
// relay adding 0.5 ms each way; and the shop database through the relay with the terminal's own SQLite file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <QTemporaryDir>

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/session.h"
#include "records/chit_numbering.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"

#include "bench_support.h"

namespace {

constexpr int kChitsPerDay = 300;
constexpr int kCounters = 8;
constexpr qint16 kOwnCounter = 3;
// Eight counters each storing fifteen sales a minute from 09:00: more than the hundred clock numbers a minute
// has, so each minute's sales run on into the next minutes' numbers.
constexpr int kSalesPerCounterMinute = 15;

// Where the busy day has come to: the clock of the benchmark's own sales.
QTime g_busyClock;

struct TodayChit {
    qint32 no;
    qint16 posNo;
};

// The chits of the day before the benchmark's own: numbered from the clock, each the first free number at or
// above its counter's clock number, or running from 1 across all counters.
QList<TodayChit> todaysChits(int count, bool clock)
{
    QList<TodayChit> out;
    QSet<qint32> taken;
    QTime at(9, 0);
    while (out.size() < count) {
        for (int round = 0; round < kSalesPerCounterMinute && out.size() < count; ++round)
            for (qint16 pos = 1; pos <= kCounters && out.size() < count; ++pos) {
                qint32 no = qint32(out.size()) + 1;
                if (clock) {
                    no = glClockChtNo(at, pos);
                    while (taken.contains(no)) ++no;
                }
                taken.insert(no);
                out << TodayChit{no, pos};
            }
        at = at.addSecs(60);
    }
    g_busyClock = at;
    return out;
}

bool setUp(int backend, QTemporaryDir &dir, int chitsToday = 0, bool clock = false)
{
    const bool pg = backend != benchfx::SqliteFiles;
    gAdoMain.reset();
    gAdoPos.reset();
    gAdoMain = benchfx::freshDb(pg, dir, QStringLiteral("shop"));
    gAdoPos = benchfx::freshDb(pg && backend != benchfx::ShopOverLanTerminalFile, dir, QStringLiteral("pos"));
    if (!gAdoMain || !gAdoPos) return false;
    giWorkYear = 2021;
    giWorkMon = 1;
    giWorkDay = 15;
    giSetPosNo = kOwnCounter;
    giOnLine = 1;
    CreateBaseTables();
    CreateMonTables(2101);
    if (giTableExists(gAdoMain, QStringLiteral("VokRegistry")) == 0)
        EnsureTable(gAdoMain, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokRegistry"));
    gAdoMain->execute(SqlStatement(QStringLiteral("Insert into VokRegistry (RegKey, RegInt) Values (?,?)"),
                                   {QStringLiteral("PosChitNoSeq"), clock ? 0 : 1}));
    // A shop in the middle of the month: the chits of the fourteen days before, and the server's statistics
    // of them, as its own maintenance would have them by then.
    for (const auto &[conn, table] : {std::pair{gAdoMain, QStringLiteral("PanChit2101")}, std::pair{gAdoPos, QStringLiteral("PanChitT2101")}}) {
        QList<SqlStatement> rows;
        for (int day = 1; day <= 14; ++day)
            for (int no = 1; no <= kChitsPerDay; ++no)
                rows << SqlStatement(QStringLiteral("Insert into %1 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) Values (?,?,?,?,?,?,?)").arg(table),
                                     {2021, 1, day, QStringLiteral("202101%1").arg(day, 2, 10, QLatin1Char('0')), no, 3, 7});
        // The day of the benchmark's own sales: the shop holds every counter's chits, the terminal its own.
        for (const TodayChit &c : todaysChits(chitsToday, clock))
            if (conn == gAdoMain || c.posNo == kOwnCounter)
                rows << SqlStatement(QStringLiteral("Insert into %1 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) Values (?,?,?,?,?,?,?)").arg(table),
                                     {2021, 1, 15, QStringLiteral("20210115"), c.no, c.posNo, 7});
        qsizetype failed = 0;
        if (!conn->executeRows(rows, &failed) || !conn->execute(SqlStatement(QStringLiteral("ANALYZE ") + table))) return false;
    }
    const QTime now = chitsToday > 0 ? g_busyClock : QTime(9, 0);
    gfPosClock = [now] { return QDateTime(QDate(2021, 1, 15), now); };
    if (backend == benchfx::PostgresOverLan || backend == benchfx::ShopOverLanTerminalFile) gAdoMain = benchfx::throughRelay(gAdoMain);
    if (backend == benchfx::PostgresOverLan) gAdoPos = benchfx::throughRelay(gAdoPos);
    return true;
}

void fillSale()
{
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
    const QString date = QStringLiteral("20210115");
    PanChitRow &h = gtPanChit;
    h.PctYear = 2021;
    h.PctMon = 1;
    h.PctDay = 15;
    h.PctDate = date;
    h.PctPosNo = 3;
    h.PctPsnKey = Currency(7);
    h.PctHab = Currency(10000);
    h.PctMoney = Currency(10000);
    h.PctRGum = Currency(10000);
    h.PctJunsong = 1;
    gtPanList.PclYear = 2021;
    gtPanList.PclMon = 1;
    gtPanList.PclDay = 15;
    gtPanList.PclDate = date;
    gtPanList.PclPosNo = 3;
    for (int i = 1; i <= 10; ++i) {
        PanGodsLine &l = gtPanGods[i];
        l.PcgYear = 2021;
        l.PcgMon = 1;
        l.PcgDay = 15;
        l.PcgDate = date;
        l.PcgSeqNo = i;
        l.PcgGdsKey = Currency(100 + i);
        l.PcgSu = Currency(1);
        l.PcgDanga = Currency(1000);
        l.PcgGum = Currency(1000);
        l.PcgMoneygum = Currency(1000);
    }
}

// Argument 0 the backend, 1 the numbering (0 running, 1 clock), 2 the chits stored that day before. On a busy
// day the clock stands still, so every store of the loop lands on the run of taken numbers the day left at
// that minute, and lengthens it.
void BM_StoreSale(benchmark::State &state)
{
    const int backend = int(state.range(0));
    const bool clock = state.range(1) != 0;
    const int chits = int(state.range(2));
    QTemporaryDir dir;
    if (!setUp(backend, dir, chits, clock)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    benchfx::TrafficCounter traffic(state);
    for (auto _ : state) {
        fillSale();
        const QString err = gsPanChitStore(0);
        if (!err.isEmpty()) {
            state.SkipWithError(qPrintable(err));
            break;
        }
    }
    state.SetLabel(QStringLiteral("%1, %2 numbers, %3 chits that day")
                       .arg(QLatin1String(benchfx::backendLabel(backend, "SQLite files")), clock ? QStringLiteral("clock") : QStringLiteral("running"))
                       .arg(chits)
                       .toStdString());
    gAdoMain.reset();
    gAdoPos.reset();
}

void eachBackendAndDay(benchmark::internal::Benchmark *b)
{
    b->ArgsProduct({{benchfx::SqliteFiles, benchfx::Postgres, benchfx::PostgresOverLan, benchfx::ShopOverLanTerminalFile}, {0, 1}, {0, 5000}});
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// One bare durable commit of a one-row insert, on each of the sale's two databases: what a store is measured against.
void BM_BareCommit(benchmark::State &state)
{
    const int backend = int(state.range(0));
    QTemporaryDir dir;
    if (!setUp(backend, dir)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    for (const DbConn &c : {gAdoMain, gAdoPos})
        c->execute(SqlStatement(QStringLiteral("Create Table BareCommit (n integer)")));
    int n = 0;
    for (auto _ : state) {
        for (const DbConn &c : {gAdoMain, gAdoPos}) {
            c->beginTrans();
            c->execute(SqlStatement(QStringLiteral("Insert into BareCommit (n) Values (?)"), {++n}));
            if (!c->commitTrans()) {
                state.SkipWithError(qPrintable(c->lastErrorText()));
                break;
            }
        }
    }
    state.SetLabel(benchfx::backendLabel(backend, "SQLite files"));
    gAdoMain.reset();
    gAdoPos.reset();
}

// One round trip of a kept one-row statement: what the relay adds to each.
void BM_RoundTrip(benchmark::State &state)
{
    const int backend = int(state.range(0));
    QTemporaryDir dir;
    if (!setUp(backend, dir)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    benchfx::TrafficCounter traffic(state);
    for (auto _ : state) {
        QSqlQuery q;
        if (!gAdoMain->run(q, SqlStatement(QStringLiteral("Select RegInt From VokRegistry Where RegKey=?"), {QStringLiteral("PosChitNoSeq")}))) {
            state.SkipWithError(qPrintable(gAdoMain->lastErrorText()));
            break;
        }
        while (q.next()) {
        }
        q.finish();
    }
    state.SetLabel(benchfx::backendLabel(backend, "SQLite file"));
    gAdoMain.reset();
    gAdoPos.reset();
}

void eachBackend(benchmark::internal::Benchmark *b)
{
    b->Arg(benchfx::SqliteFiles)->Arg(benchfx::Postgres)->Arg(benchfx::PostgresOverLan)->Arg(benchfx::ShopOverLanTerminalFile);
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_RoundTrip)->Apply(eachBackend);
BENCHMARK(BM_BareCommit)->Apply(eachBackend);
BENCHMARK(BM_StoreSale)->Apply(eachBackendAndDay);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    ProgramFolder::set(home.path());
    setMsgBoxHook([](const QString &, int, const QString &) { return vbOK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
