// Storing a finished 10-line sale (shop and terminal database, one transaction each), per backend.
// SQLite: two database files in a temporary folder. PostgreSQL: two fresh databases on the server named by
// VK_PG_HOST / VK_PG_PORT / VK_PG_USER (skipped when VK_PG_PORT is unset).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/session.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"

namespace {

DbConn openOrDie(const QString &cs)
{
    int no = 0;
    QString text;
    DbConn c = DbConnection::open(cs, &no, &text);
    if (!c) qFatal("open %s: %d %s", qPrintable(cs.section(u';', -1)), no, qPrintable(text));
    return c;
}

QString pgConnStr(const QString &db)
{
    return QStringLiteral("server=%1,%2;driver=QPSQL;uid=%3;pwd=;database=%4")
        .arg(qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1")), qEnvironmentVariable("VK_PG_PORT"),
             qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres")), db);
}

bool setUp(bool pg, QTemporaryDir &dir)
{
    gAdoMain.reset();
    gAdoPos.reset();
    if (pg) {
        if (qEnvironmentVariable("VK_PG_PORT").isEmpty()) return false;
        DbConn admin = openOrDie(pgConnStr(QStringLiteral("postgres")));
        const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
        for (const QString &db : {QStringLiteral("vk_bench_shop_") + stamp, QStringLiteral("vk_bench_pos_") + stamp})
            admin->execute(SqlStatement(QStringLiteral("CREATE DATABASE ") + db));
        gAdoMain = openOrDie(pgConnStr(QStringLiteral("vk_bench_shop_") + stamp));
        gAdoPos = openOrDie(pgConnStr(QStringLiteral("vk_bench_pos_") + stamp));
    } else {
        gAdoMain = openOrDie(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + dir.filePath(QStringLiteral("shop.db")));
        gAdoPos = openOrDie(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + dir.filePath(QStringLiteral("pos.db")));
    }
    giWorkYear = 2021;
    giWorkMon = 1;
    giWorkDay = 15;
    giSetPosNo = 3;
    giOnLine = 1;
    CreateBaseTables();
    CreateMonTables(2101);
    if (giTableExists(gAdoMain, QStringLiteral("VokRegistry")) == 0)
        EnsureTable(gAdoMain, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokRegistry"));
    gAdoMain->execute(SqlStatement(QStringLiteral("Insert into VokRegistry (RegKey, RegInt) Values (?,?)"),
                                   {QStringLiteral("PosChitNoSeq"), 1}));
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

void BM_StoreSale(benchmark::State &state)
{
    const bool pg = state.range(0) == 1;
    QTemporaryDir dir;
    if (!setUp(pg, dir)) {
        state.SkipWithError("VK_PG_PORT is not set");
        return;
    }
    for (auto _ : state) {
        fillSale();
        const QString err = gsPanChitStore(0);
        if (!err.isEmpty()) {
            state.SkipWithError(qPrintable(err));
            break;
        }
    }
    state.SetLabel(pg ? "PostgreSQL" : "SQLite files");
    gAdoMain.reset();
    gAdoPos.reset();
}

} // namespace

BENCHMARK(BM_StoreSale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
