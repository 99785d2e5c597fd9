// A scanned barcode to its priced sale line on the sales window (look-up, price choice, line, action-log
// row, totals), over a goods master of 100,000 items, per backend. SQLite: a database file in a temporary
// folder. PostgreSQL: a fresh database on the server named by VK_PG_HOST / VK_PG_PORT / VK_PG_USER
// (skipped when VK_PG_PORT is unset), reached directly and through a relay adding 0.5 ms each way.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "platform/web_fetch.h"
#include "schema/table_creation.h"
#include "sales/frm_main.h"

#include "bench_support.h"

namespace {

constexpr int kGoods = 100000;

QString barcodeOf(int i) { return QStringLiteral("89%1").arg(i, 11, 10, QLatin1Char('0')); }

void execOrDie(const SqlStatement &st)
{
    if (!gAdoMain->execute(st)) qFatal("%s", qPrintable(gAdoMain->lastErrorText()));
}

// 100,000 goods, a tenth of them in one of 50 bundle promotions and a few in set discounts.
void fillGoods()
{
    gAdoMain->beginTrans();
    constexpr int perStatement = 500;
    for (int from = 0; from < kGoods; from += perStatement) {
        SqlStatement st(QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech, GcdTax, GcdSel1) Values "));
        for (int i = from; i < from + perStatement; ++i) {
            st.sql += i == from ? QStringLiteral("(?,?,?,?,?,0,0)") : QStringLiteral(",(?,?,?,?,?,0,0)");
            st << QVariant::fromValue(Currency(i + 1)) << QVariant::fromValue(Currency(100000 + i)) << barcodeOf(i)
               << QStringLiteral("상품%1").arg(i) << QVariant::fromValue(Currency(1000 + (i % 50) * 10));
        }
        execOrDie(st);
    }
    for (int i = 0; i < kGoods; i += 10)
        execOrDie(SqlStatement(QStringLiteral("Insert Into BssCode (bssNo, bssNo2) Values (?,?)"), {1 + (i / 10) % 50, QVariant::fromValue(Currency(i + 1))}));
    for (int b = 1; b <= 50; ++b)
        execOrDie(SqlStatement(QStringLiteral("Insert Into BsnCode (bsnNo, bsnSu, bsnMech, bsnSaleSel, bsnStDate, bsnEdDate, bsnYoil, bsnSaleGbn1, bsnSaleGbn2)"
                                              " Values (?,3,?,0,'','',0,0,0)"),
                               {b, QVariant::fromValue(Currency(2500))}));
    for (int i = 5; i < kGoods; i += 1000)
        execOrDie(SqlStatement(QStringLiteral("Insert Into CmsCode (CmsNo, CmsNo2) Values (?,?)"), {QVariant::fromValue(Currency(1)), QVariant::fromValue(Currency(i + 1))}));
    gAdoMain->commitTrans();
}

bool setUp(int backend, QTemporaryDir &dir)
{
    const bool pg = backend != benchfx::SqliteFiles;
    gAdoMain.reset();
    gAdoPos.reset();
    gAdoMain = gAdoPos = benchfx::freshDb(pg, dir, QStringLiteral("scan"));
    if (!gAdoMain) return false;
    const QDate today = QDate::currentDate();
    giWorkYear = qint16(today.year());
    giWorkMon = qint16(today.month());
    giWorkDay = qint16(today.day());
    giOnLine = 1;
    CreateBaseTables();
    CreateMonTables(giYyMm(giWorkYear, giWorkMon));
    fillGoods();
    // A shop server's autovacuum gathers statistics soon after a bulk load; measured straight after one, the
    // planner would still guess and join the bundle table by a full scan on every look-up.
    if (pg) execOrDie(SqlStatement(QStringLiteral("ANALYZE")));
    if (backend == benchfx::PostgresOverLan) gAdoMain = gAdoPos = benchfx::throughRelay(gAdoMain);
    return true;
}

void BM_ScanToLine(benchmark::State &state)
{
    const int backend = int(state.range(0));
    QTemporaryDir dir;
    if (!setUp(backend, dir)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    FakeWebFetch web;
    SimulatedScanPort port;
    frmMain::setWebClient(&web);
    frmMain::setScanPort(&port);
    {
        frmMain w;
        int line = 0;
        int next = 7;
        benchfx::TrafficCounter traffic(state);
        for (auto _ : state) {
            if (line == 140) {
                state.PauseTiming();
                ClearSpr(w.vaSpread1);
                line = 0;
                state.ResumeTiming();
            }
            next = (next * 7919 + 13) % kGoods;
            w.EnterScanCode(barcodeOf(next));
            ++line;
        }
        if (gsSprText(w.vaSpread1, 1, 8).isEmpty() && line > 0) state.SkipWithError("no line was entered");
    }
    frmMain::setScanPort(nullptr);
    frmMain::setWebClient(nullptr);
    state.SetLabel(benchfx::backendLabel(backend, "SQLite file"));
    gAdoMain.reset();
    gAdoPos.reset();
}

} // namespace

BENCHMARK(BM_ScanToLine)->Arg(benchfx::SqliteFiles)->Arg(benchfx::Postgres)->Arg(benchfx::PostgresOverLan)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    ProgramFolder::set(home.path());
    setMsgBoxHook([](const QString &, int, const QString &) { return vbOK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
