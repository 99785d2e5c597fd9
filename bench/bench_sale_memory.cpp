// Memory a counter keeps for each sale it stores: the program started as main() starts it on a copy of the
// sample shop (SQLite), a cashier by keys ringing up five goods, paying cash and saving, sale after sale.
// After a warm-up (the first sales fill what is made once: windows, prepared statements, caches) the heap in
// use and the resident size are read, and again after the last sale; what grew between is divided by the
// sales in between. A counter selling all day without a restart should keep next to nothing (under 2 kB).
// SQLite's part is told apart: its page caches grow with the database files up to their bound (PRAGMA
// cache_size, 2,000 kB a connection by default) and then stay.
//   build/bench/bench_sale_memory [sales, default 1000] [warm-up sales, default 100]
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "sample_counter.h"

namespace {

// Five goods of the sample shop, one line each.
const QStringList kGoods{QStringLiteral("8801043014809"), QStringLiteral("8801019306402"), QStringLiteral("8801117750408"),
                         QStringLiteral("8801094017200"), QStringLiteral("8801045520056")};

struct Memory {
    qint64 heap = 0;     // bytes handed out by malloc and not yet freed
    qint64 resident = 0; // the process's resident size
    qint64 sqlite = 0;   // of the heap, what SQLite holds (its page caches, bounded per connection)
};

Memory memoryNow()
{
    // Freed blocks go back to the system first, so the resident size shows what is still held.
    malloc_trim(0);
    Memory m;
    m.heap = qint64(mallinfo2().uordblks);
    m.sqlite = qint64(sqlite3_memory_used());
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) m.resident = statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PosApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int sales = args.size() > 1 ? args[1].toInt() : 1000;
    const int warmUp = args.size() > 2 ? args[2].toInt() : 100;
    QTextStream out(stdout);
    if (sales <= warmUp || warmUp < 1) {
        out << "usage: bench_sale_memory [sales] [warm-up sales], sales > warm-up >= 1" << Qt::endl;
        return 2;
    }

    SimulatedScanPort scanner;
    QStringList told;
    const QString why = benchfx::prepareSampleCounter(scanner, told);
    if (!why.isEmpty()) {
        out << why << Qt::endl;
        return 1;
    }

    Memory warm, last;
    Cashier c;
    c.deadlineMs = 3600 * 1000;
    c.addLogin();
    for (int i = 1; i <= sales; ++i) {
        c.addGoodsToSettlement(QStringLiteral("sale %1 rung up").arg(i), kGoods);
        c.addCashEnter(QStringLiteral("sale %1 paid in cash").arg(i));
        c.addSave(QStringLiteral("sale %1 saved").arg(i));
        if (i == warmUp || i == sales || i % 100 == 0)
            c.add(QStringLiteral("after sale %1").arg(i), [&, i] {
                if (!salesScreenReady()) return false;
                const Memory m = memoryNow();
                if (i == warmUp) warm = m;
                if (i == sales) last = m;
                out << QStringLiteral("after sale %1: heap %2 kB (SQLite %3 kB), resident %4 kB")
                           .arg(i)
                           .arg(m.heap / 1024)
                           .arg(m.sqlite / 1024)
                           .arg(m.resident / 1024)
                    << Qt::endl;
                return true;
            });
    }
    c.addCloseOnSalesScreen(QStringLiteral("closed"));

    WireProgram();
    c.start();
    Main();
    if (!c.failures.isEmpty() || !c.finished()) {
        out << "the cashier did not get through: " << c.failures.join(u'\n') << Qt::endl;
        return 1;
    }
    if (!told.isEmpty()) out << "told on the way: " << told.join(QStringLiteral(" | ")) << Qt::endl;
    const int counted = sales - warmUp;
    out << QStringLiteral("%1 sales of %2 lines stored; after the warm-up of %3 sales: heap %4 kB, resident %5 kB")
               .arg(sales)
               .arg(kGoods.size())
               .arg(warmUp)
               .arg(warm.heap / 1024)
               .arg(warm.resident / 1024)
           << Qt::endl;
    out << QStringLiteral("after the last: heap %1 kB, resident %2 kB").arg(last.heap / 1024).arg(last.resident / 1024) << Qt::endl;
    const qint64 heap = (last.heap - warm.heap) / counted, sqlite = (last.sqlite - warm.sqlite) / counted;
    out << QStringLiteral("kept per sale over the last %1: heap %2 bytes (SQLite's page caches %3, the rest %4), resident %5 bytes")
               .arg(counted)
               .arg(heap)
               .arg(sqlite)
               .arg(heap - sqlite)
               .arg((last.resident - warm.resident) / counted)
           << Qt::endl;
    return 0;
}
