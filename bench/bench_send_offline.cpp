// Sending 10,000 offline sales of five lines each from an SQLite terminal database to the shop database,
// per shop backend: the whole run and the median time per sale. PostgreSQL needs VK_PG_PORT (skipped
// otherwise). Run by hand with -DVK_BENCH=ON.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>

#include "central/central_link.h"
#include "records/offline_send.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "records/chit_numbering.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"

#include "bench_support.h"

namespace {

// Measures SendOffLineData moving generated sales from an SQLite terminal database to a shop
// database on either backend. Each iteration builds both databases anew, publishes them through
// the global connections and settings, creates the tables and writes the sales, all with the timer
// paused. A step hook then notes the time at each terminal commit while the send runs, and those
// gaps become the median reported beside the whole run. The connections are let go before the next
// iteration.
constexpr int kSales = 10000;

// Opens the database into conn and returns the matching connection string. When opening fails,
// conn is null and the string empty, which the caller checks through conn.
QString connStrOf(bool pg, QTemporaryDir &dir, const QString &name, DbConn &conn)
{
    conn = benchfx::freshDb(pg, dir, name);
    if (!conn) return {};
    if (!pg) return QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + dir.filePath(name + QStringLiteral(".db"));
    return QStringLiteral("pg");  // only tested for emptiness
}

// Offline sales of 14 December 2026, five lines and a payment list each, in one terminal transaction.
void offlineSales()
{
    // One transaction around all 70,000 inserts (a header, a payment list and five lines for each
    // sale) spares a commit per statement.
    gAdoPos->beginTrans();
    for (int n = 1; n <= kSales; ++n) {
        const QString date = QStringLiteral("20261214");
        PanChitRow h;
        h.PctYear = 2026; h.PctMon = 12; h.PctDay = 14; h.PctDate = date; h.PctChtNo = n; h.PctPosNo = 3;
        h.PctPsnKey = Currency(7); h.PctHab = Currency(5000);
        // Each sale gets its own second: sale 1 is stamped 100001 and sale 10,000 is stamped
        // 124640.
        h.PctWrtdate = date; h.PctWrttime = QTime(10, 0).addSecs(n).toString(QStringLiteral("HHmmss"));
        gAdoPos->execute(h.insertSql(QStringLiteral("PanChit2612")));
        PanListRow l;
        l.PclYear = 2026; l.PclMon = 12; l.PclDay = 14; l.PclDate = date; l.PclChtNo = n; l.PclPosNo = 3; l.PclGum01 = Currency(5000);
        gAdoPos->execute(l.insertSql(QStringLiteral("PanList2612")));
        for (int k = 1; k <= 5; ++k) {
            PanGodsLine g;
            g.PcgYear = 2026; g.PcgMon = 12; g.PcgDay = 14; g.PcgDate = date; g.PcgSeqNo = k; g.PcgGdsKey = Currency(100 + k);
            g.PcgSu = Currency(1); g.PcgGum = Currency(1000);
            // The chit number is passed separately as n, since the line object is not given one.
            // Five lines of 1000 make up the header's 5000.
            gAdoPos->execute(g.insertSql(QStringLiteral("PanGods2612"), n));
        }
    }
    gAdoPos->commitTrans();
}

void BM_SendOffline(benchmark::State &state)
{
    const bool pg = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        gAdoMain.reset();
        gAdoPos.reset();
        // Declared after dir, so these handles are destroyed before the folder holding the files
        // is removed.
        DbConn shop, term;
        gsSetMainDB = connStrOf(pg, dir, QStringLiteral("shop"), shop);
        gsSetPosDB = connStrOf(false, dir, QStringLiteral("pos"), term);
        if (!shop || !term) {
            state.SkipWithError("VK_PG_PORT is not set");
            return;
        }
        gAdoMain = shop;
        gAdoPos = term;
        // Set to the date of the generated sales, so the run does not depend on the real day.
        gfPosClock = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); };
        CreateBaseTables();
        CreateMonTables(2612);
        CreateMonTables(2611);
        EnsureTable(gAdoMain, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokRegistry"));
        offlineSales();
        QVector<double> perSale;
        // Room for all samples is taken beforehand, so the list need not grow during the timed
        // send.
        perSale.reserve(kSales);
        QElapsedTimer clock;
        qint64 last = 0;
        // Only the CommitPos step closes a sample, the time since the previous one: a gap of
        // 2,500,000 ns is stored as 2.5 ms. The first sample also holds whatever the send does
        // before its first sale.
        gfSendStep = [&](const QString &step) {
            if (step != QLatin1String("CommitPos")) return;
            const qint64 now = clock.nsecsElapsed();
            perSale << double(now - last) / 1e6;
            last = now;
        };
        state.ResumeTiming();
        clock.start();
        SendOffLineData();
        const double whole = double(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        // The hook refers to locals of this iteration, so it must be gone before they are.
        gfSendStep = nullptr;
        std::sort(perSale.begin(), perSale.end());
        state.counters["sales"] = double(perSale.size());
        // After sorting, 10,000 samples give the element at index 5,000, the upper of the two
        // middle ones. The sales counter shows how many commits were seen.
        state.counters["median_ms_per_sale"] = perSale.isEmpty() ? 0.0 : perSale[perSale.size() / 2];
        state.counters["whole_run_s"] = whole;
        gAdoMain.reset();
        gAdoPos.reset();
        state.ResumeTiming();
    }
    state.SetLabel(pg ? "shop PostgreSQL, terminal SQLite" : "shop SQLite, terminal SQLite");
}

} // namespace

// One iteration per backend, because each one has to write and send the full set of sales.
BENCHMARK(BM_SendOffline)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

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
