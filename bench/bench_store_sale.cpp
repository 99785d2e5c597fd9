// What a sale costs, measured on the path the cashier takes: the program started as main() starts it on the
// sample shop, a cashier ringing up five goods by their barcodes, paying cash and saving, sale after sale
// (tests/support/sale_costs.h). Per scan and per save: round trips to the shop server, statements and time; per
// save and per sale: writes of the settings file (VokKemra.ini); the store's transactions against the same rows
// written bare.
// sqlite: the shop database a file of the sample; pg: the shop database on the PostgreSQL server of VK_PG_HOST /
// VK_PG_PORT / VK_PG_USER (a database made for the run and dropped after it); pg-lan: the same through a relay
// adding 0.5 ms each way. The counter's own database is an SQLite file in each. The first two sales warm up
// (statements prepared, windows made) and are not counted. Prints a line "name<TAB>median<TAB>min<TAB>max" a
// figure; bench/compare_sale_costs.sh sets two builds side by side.
// After the sales, each way of paying a stored sale back or settling it (salecosts::kBackWays: Del, 6000, F12 and
// 8888, a correction, a take-over, a collection) `rounds` times, the first round left out: its recall and its
// save, as "back.<way>.recall.trips" and so on; the first round's, the first after the login, as
// "login.back.<way>.recall.trips" and "login.back.<way>.save.trips".
//   bench_store_sale <sqlite|pg|pg-lan> [sales, default 30] [rounds of pay-backs, default 4]
#include <QDateTime>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "delay_relay.h"
#include "sale_costs.h"

namespace {

constexpr int kWarmUp = 2;

QString pgConnStr(const QString &db, quint16 port)
{
    return QStringLiteral("server=%1,%2;driver=QPSQL;uid=%3;pwd=;database=%4")
        .arg(qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1")))
        .arg(port)
        .arg(qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres")), db);
}

// A statement on the server's maintenance database; false when it failed.
bool onServer(const QString &sql)
{
    int no = 0;
    QString text;
    const DbConn c = DbConnection::openPrivate(pgConnStr(QStringLiteral("postgres"), quint16(qEnvironmentVariableIntValue("VK_PG_PORT"))),
                                               10, &no, &text);
    return c && c->execute(SqlStatement(sql));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PosApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString backend = args.value(1);
    const int sales = args.size() > 2 ? args[2].toInt() : 30;
    const int rounds = args.size() > 3 ? args[3].toInt() : 4;
    if ((backend != QLatin1String("sqlite") && backend != QLatin1String("pg") && backend != QLatin1String("pg-lan")) || sales <= kWarmUp
        || rounds < 0) {
        err << "usage: bench_store_sale <sqlite|pg|pg-lan> [sales > " << kWarmUp << "] [rounds of pay-backs]" << Qt::endl;
        return 2;
    }
    const bool pg = backend != QLatin1String("sqlite");
    if (pg && qEnvironmentVariable("VK_PG_PORT").isEmpty()) {
        err << "VK_PG_PORT is not set" << Qt::endl;
        return 2;
    }

    // Static: gone only after the program's own lock file in it has been let go.
    static QTemporaryDir home;
    ProgramFolder::set(home.path());
    QString database, shopConn;
    std::unique_ptr<DelayRelay> relay;
    if (pg) {
        database = QStringLiteral("vk_bench_store_%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
        if (!onServer(QStringLiteral("CREATE DATABASE ") + database)) {
            err << "cannot make the database " << database << Qt::endl;
            return 1;
        }
        quint16 port = quint16(qEnvironmentVariableIntValue("VK_PG_PORT"));
        if (backend == QLatin1String("pg-lan")) {
            relay = std::make_unique<DelayRelay>(port, std::chrono::microseconds(500));
            if (!relay->ok()) {
                err << "relay: " << QString::fromStdString(relay->error()) << Qt::endl;
                return 1;
            }
            port = relay->port();
        }
        shopConn = pgConnStr(database, port);
    }
    const QString why = gsPrepareSampleShop(shopConn);
    if (!why.isEmpty()) {
        err << "sample shop: " << why << Qt::endl;
        return 1;
    }
    QStringList told;
    setMsgBoxHook([&told](const QString &text, int, const QString &) {
        told << text;
        return vbOK;
    });

    salecosts::FileWrites settingsWrites(home.path(), QStringLiteral("VokKemra.ini"));
    salecosts::Figures warm, figures;
    Cashier c;
    c.deadlineMs = 3600 * 1000;
    c.addLogin();
    salecosts::addMeasuredSales(c, sales, kWarmUp, &warm, &figures, &settingsWrites);
    if (rounds > 0) salecosts::addMeasuredPayBacks(c, rounds + 1, 1, &warm, &figures);
    c.addCloseOnSalesScreen(QStringLiteral("closed"));
    WireProgram();
    c.start();
    Main();
    const bool through = c.failures.isEmpty() && c.finished();
    if (!through) err << "the cashier did not get through: " << c.failures.join(u'\n') << Qt::endl;
    if (!told.isEmpty()) err << "told on the way: " << told.join(QStringLiteral(" | ")) << Qt::endl;

    for (const auto &[name, values] : figures)
        out << name << '\t' << salecosts::median(values) << '\t' << *std::min_element(values.begin(), values.end()) << '\t'
            << salecosts::largest(values) << Qt::endl;
    // The first line and the first save after the login: what is read or prepared once.
    // And each way's first recall and save, the first pay-backs after the login.
    QStringList firsts{QStringLiteral("scan.first.trips"), QStringLiteral("save.trips")};
    for (const salecosts::BackWay &w : salecosts::kBackWays)
        for (const char *part : {".recall.trips", ".save.trips"}) firsts << QStringLiteral("back.") + QLatin1String(w.name) + QLatin1String(part);
    for (const QString &name : std::as_const(firsts))
        if (!warm[name].isEmpty()) out << QStringLiteral("login.") << name << '\t' << warm[name].front() << '\t' << warm[name].front() << '\t' << warm[name].front() << Qt::endl;

    DbConnection::closeAll();
    relay.reset();
    if (pg) onServer(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
    return through ? 0 : 1;
}
