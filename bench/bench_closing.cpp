// The day closing over a month of 100,000 sale lines of one cashier (20,000 chits of 5 lines), per backend:
// the closing screen's totals, the full report with every section, and the shift close.
// SQLite: a database file in a temporary folder. PostgreSQL: a fresh database on the server named by
// VK_PG_HOST / VK_PG_PORT / VK_PG_USER (skipped when VK_PG_PORT is unset). Needs QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "closing/frm_terminate.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "foundation/session.h"
#include "records/chit_numbering.h"
#include "schema/table_creation.h"

#include "bench_support.h"

namespace {

// Times three steps of the closing form against SQLite and PostgreSQL, on rows generated by SQL.
// Each benchmark first calls setUp, which on a backend's first use opens a database, creates and
// fills the tables, and keeps the connection for later calls. The form then works with the global
// connections and session values setUp leaves behind, so setUp has to come before the form is
// made. Benchmark argument 0 picks SQLite and 1 PostgreSQL. Because the rows are shared, the shift
// close resets its flag columns before each timed click.
constexpr int kChits = 20000;
constexpr int kLinesPerChit = 5;

// A failed statement ends the program through qFatal, so no benchmark runs on a half-filled
// database. The message quotes only the first 60 characters of the SQL.
void run(const QString &sql)
{
    if (!gAdoPos->execute(SqlStatement(sql))) qFatal("%s: %s", qPrintable(sql.left(60)), qPrintable(gAdoPos->lastErrorText()));
}

// Rows made by the database itself from a counting series, so filling takes seconds on both backends.
void fill()
{
    // The limit goes in with arg() before the SELECT is appended, so the modulo signs in that text
    // are not searched for placeholders. A limit of 200 yields 1 to 200.
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // The keys wrap onto the ranges inserted below: 500 + i % 20 gives partners 500 to 519, and
    // 600, 700 and 800 plus i % 10 give the ten sections of each level.
    run(series.arg(200) + QStringLiteral("INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarCode, GcdName, GcdKyg, GcdSel1, GcdMeipKey, GcdBmn1Key,"
                                         " GcdBmn2Key, GcdBmn3Key) SELECT i, 1000000000 + i, '', 'goods ' || i, '', CASE WHEN i % 50 = 0"
                                         " THEN 9 ELSE 0 END, 500 + i % 20, 600 + i % 10, 700 + i % 10, 800 + i % 10 FROM n"));
    run(series.arg(20) + QStringLiteral("INSERT INTO TrsCode (TcdKey, TcdNo, TcdName) SELECT 500 + i - 1, 5000 + i, 'partner ' || i FROM n"));
    // Level 2, for example, writes EcdIO 102 with keys 700 to 709, the range GcdBmn2Key draws
    // from.
    for (int level = 1; level <= 3; ++level)
        run(series.arg(10) + QStringLiteral("INSERT INTO ExtCode (EcdIO, EcdKey, EcdNo, EcdName) SELECT %1, %2 + i - 1, i,"
                                            " 'section ' || i FROM n")
                                 .arg(100 + level)
                                 .arg(500 + 100 * level));
    // The CASE supplies the leading zero of the eight-digit date: i = 8 gives 20240109, i = 9
    // gives 20240110. Every third chit carries its 5000.5 in PctCard, the others in PctMoney;
    // 4545.9 + 454.6 comes to the same amount.
    run(series.arg(kChits) + QStringLiteral("INSERT INTO PanChitT2401 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey,"
                                            " PctTrsKey, PctHab, PctMoney, PctRGum, PctCard, PctOisang, PctCSobi, PctGum, PctBuga,"
                                            " PctNtx, PctCDComNo, PctCDComName, PctSss2, PctSss3, PctSss4) SELECT 2024, 1,"
                                            " 1 + i % 28, '202401' || CASE WHEN i % 28 < 9 THEN '0' ELSE '' END || (1 + i % 28), i, 3, 1005, 500 + i % 20,"
                                            " 5000.5, CASE WHEN i % 3 = 0 THEN 0 ELSE 5000.5 END, 5000.5, CASE WHEN i % 3 = 0 THEN"
                                            " 5000.5 ELSE 0 END, 0, 0, 4545.9, 454.6, 0, CASE WHEN i % 3 = 0 THEN '0026' ELSE '' END,"
                                            " 'card', CASE WHEN i % 97 = 0 THEN 9 ELSE 0 END, 0, 10 FROM n"));
    run(series.arg(kChits * kLinesPerChit) + QStringLiteral(
                                                 "INSERT INTO PanGodsT2401 (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey,"
                                                 " PcgSu, PcgGum) SELECT 2024, 1, 1 + ((i - 1) / 5 + 1) % 28, '202401' || CASE WHEN ((i - 1) / 5 + 1) % 28 < 9"
                                                 " THEN '0' ELSE '' END || (1 + ((i - 1) / 5 + 1) % 28), (i - 1) / 5 + 1, 1 + (i - 1) % 5, 1 + i % 200,"
                                                 " 1.0001, CASE WHEN i % 40 = 0 THEN -1000.1 ELSE 1000.1 END FROM n"));
    run(series.arg(kChits) + QStringLiteral("INSERT INTO PanListT2401 (PclYear, PclMon, PclDay, PclDate, PclChtNo, PclPosNo, PclPsnKey,"
                                            " PclSel, PclJaSangPum, PclTaSangPum, PclGum05, PclGum06, PclSss1) SELECT 2024, 1,"
                                            " 1 + i % 28, '202401' || CASE WHEN i % 28 < 9 THEN '0' ELSE '' END || (1 + i % 28), i, 3, 1005, 0, 0, 0, 1, 0.5, 0"
                                            " FROM n"));
}

// One filled database per backend for every benchmark and repetition.
bool setUp(bool pg)
{
    static QTemporaryDir dir;
    // Indexed by the flag, SQLite at 0 and PostgreSQL at 1. Being static, the connections outlast
    // a benchmark call, so later repetitions skip the filling.
    static DbConn made[2];
    gAdoMain.reset();
    gAdoPos.reset();
    if (made[pg]) {
        gAdoMain = gAdoPos = made[pg];
        return true;
    }
    // One connection serves as both the main and the counter database. A null result leaves both
    // globals empty and makes the caller skip.
    gAdoPos = benchfx::freshDb(pg, dir, QStringLiteral("closing"));
    if (!gAdoPos) return false;
    made[pg] = gAdoPos;
    gAdoMain = gAdoPos;
    // These values have to agree with the filled rows, which carry January 2024, counter 3 and
    // cashier 1005.
    giWorkYear = 2024;
    giWorkMon = 1;
    giWorkDay = 15;
    giSetPosNo = 3;
    gcLogPsnKey = Currency(1005);
    gsLogPwd = QStringLiteral("1234");
    CreateBaseTables();
    CreateMonTables(2401);
    fill();
    QList<SettingPair> on;
    // Turns on PosSalePrn1 to PosSalePrn9 except number 8.
    for (int i = 1; i <= 9; ++i) on << SettingPair(QStringLiteral("PosSalePrn%1").arg(i), i == 8 ? QStringLiteral("0") : QStringLiteral("1"));
    SaveSettings(gsRegApp, gsRegSection, on);
    return true;
}

void BM_ClosingTotals(benchmark::State &state)
{
    if (!setUp(state.range(0) == 1)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    frmTerminate f;
    for (auto _ : state) f.ReadOpenClosing();
    if (f.totalsFailed()) state.SkipWithError("a total failed");
    state.SetLabel(state.range(0) == 1 ? "PostgreSQL" : "SQLite");
}

void BM_ClosingReport(benchmark::State &state)
{
    if (!setUp(state.range(0) == 1)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    frmTerminate f;
    // Read once ahead of the loop, so only the building of the report is timed.
    f.ReadOpenClosing();
    for (auto _ : state) benchmark::DoNotOptimize(f.ReportBytes(false, false));
    state.SetLabel(state.range(0) == 1 ? "PostgreSQL" : "SQLite");
}

void BM_ShiftClose(benchmark::State &state)
{
    if (!setUp(state.range(0) == 1)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    // Nobody is there to answer, so the hooks do: yes to each message box, and for each input box
    // the text setUp stored in gsLogPwd.
    setMsgBoxHook([](const QString &, int, const QString &) { return vbYes; });
    setInputBoxHook([](const QString &, const QString &, bool) { return QStringLiteral("1234"); });
    frmTerminate f;
    for (auto _ : state) {
        // Clearing the flags back to the 0 that fill() wrote and reading the totals again stay
        // outside the measured time.
        state.PauseTiming();
        run(QStringLiteral("Update PanChitT2401 Set PctSss3=0"));
        run(QStringLiteral("Update PanListT2401 Set PclSss1=0"));
        f.ReadOpenClosing();
        state.ResumeTiming();
        f.cmdDelete_Click();
    }
    if (f.totalsFailed()) state.SkipWithError("a total failed");
    setInputBoxHook(nullptr);
    // Puts back the answer main() installed, so later message boxes still get vbOK.
    setMsgBoxHook([](const QString &, int, const QString &) { return vbOK; });
    state.SetLabel(state.range(0) == 1 ? "PostgreSQL" : "SQLite");
}

} // namespace

// With one iteration per repetition the function is entered three times, and only the aggregates
// of those runs are printed.
BENCHMARK(BM_ClosingTotals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClosingReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShiftClose)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    ProgramFolder::set(home.path());
    // Holds the clock on the work date that setUp sets.
    gfPosClock = [] { return QDateTime(QDate(2024, 1, 15), QTime(18, 0, 0)); };
    setMsgBoxHook([](const QString &, int, const QString &) { return vbOK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
