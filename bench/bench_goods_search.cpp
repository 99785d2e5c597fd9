// The goods look-up's searches over a goods master of 100,000 items, per backend: a name search and a
// barcode search, each from the opening text to the filled result grid. SQLite: a database file in a
// temporary folder. PostgreSQL: a fresh database on the server named by VK_PG_HOST / VK_PG_PORT / VK_PG_USER
// (skipped when VK_PG_PORT is unset). Medians are printed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "foundation/database.h"
#include "foundation/help_protocol.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "goods/gds_help_frm.h"
#include "schema/table_creation.h"

#include "bench_support.h"

namespace {

constexpr int kGoods = 100000;

QString barcodeOf(int i) { return QStringLiteral("89%1").arg(i, 11, 10, QLatin1Char('0')); }

void execOrDie(const SqlStatement &st)
{
    if (!gAdoMain->execute(st)) qFatal("%s", qPrintable(gAdoMain->lastErrorText()));
}

void fillGoods()
{
    gAdoMain->beginTrans();
    constexpr int perStatement = 500;
    const QStringList words{QStringLiteral("라면"), QStringLiteral("과자"), QStringLiteral("우유"), QStringLiteral("음료"), QStringLiteral("세제")};
    for (int from = 0; from < kGoods; from += perStatement) {
        SqlStatement st(QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdKyg, GcdMech, GcdTax) Values "));
        for (int i = from; i < from + perStatement; ++i) {
            st.sql += i == from ? QStringLiteral("(?,?,?,?,?,?,0)") : QStringLiteral(",(?,?,?,?,?,?,0)");
            st << QVariant::fromValue(Currency(i + 1)) << QVariant::fromValue(Currency(qint64(1001000000) + i)) << barcodeOf(i)
               << QStringLiteral("%1 상품%2").arg(words[i % 5]).arg(i) << QStringLiteral("%1g").arg(i % 500)
               << QVariant::fromValue(Currency(1000 + (i % 50) * 10));
        }
        execOrDie(st);
    }
    gAdoMain->commitTrans();
}

bool setUp(bool pg, QTemporaryDir &dir)
{
    gAdoMain.reset();
    gAdoPos.reset();
    gAdoMain = gAdoPos = benchfx::freshDb(pg, dir, QStringLiteral("goods"));
    if (!gAdoMain) return false;
    const QDate today = QDate::currentDate();
    giWorkYear = qint16(today.year());
    giWorkMon = qint16(today.month());
    giWorkDay = qint16(today.day());
    CreateBaseTables();
    fillGoods();
    return true;
}

void BM_GoodsSearch(benchmark::State &state)
{
    const bool pg = state.range(0) == 1;
    const bool byName = state.range(1) == 0;
    QTemporaryDir dir;
    if (!setUp(pg, dir)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    int rows = 0;
    int next = 7;
    for (auto _ : state) {
        next = (next * 7919 + 13) % kGoods;
        giHelpOpening = 0;
        giHelpIO = 2;
        gcHelpTrsKey = Currency();
        // A name part shared by eleven goods, or a whole barcode between tildes.
        gsHelpText = byName ? QStringLiteral("상품%1").arg(next / 10 + 1000) : u'~' + barcodeOf(next) + u'~';
        GdsHelpFrm f;
        rows = f.vaSpread1->MaxRows();
    }
    if (rows == 0) state.SkipWithError("the search found nothing");
    state.SetLabel(QStringLiteral("%1, %2 search").arg(pg ? "PostgreSQL" : "SQLite file", byName ? "name" : "barcode").toStdString());
    gAdoMain.reset();
    gAdoPos.reset();
}

} // namespace

BENCHMARK(BM_GoodsSearch)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
