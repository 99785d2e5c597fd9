// Sales typed as one stream, as a hurried cashier and a keyboard scanner type them, on an X server of the
// program's own (Xvfb) through its test extension: the program started as main() starts it on a copy of the
// sample shop (SQLite), each sale a ramen's code at 5 ms a key and its Enter, then Enter, Enter, Enter (payment
// window, cash, store) `gap` ms apart, the next code at once. For each gap: the sales stored of the sales typed
// and the time from the first key to the last sale stored (a run ends 5 s after the last sale stored).
//   build/bench/bench_typed_stream [sales a gap, default 20] [gaps, default 0,30,60,120]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "sample_counter.h"
#include "x_display.h"

namespace {

const QString kRamen = QStringLiteral("8801043014809");

qint64 chitsStored()
{
    return vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())));
}

} // namespace

int main(int argc, char **argv)
{
    const vktest::OwnXServer server;
    PosApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int sales = args.size() > 1 ? args[1].toInt() : 20;
    QList<int> gaps{0, 30, 60, 120};
    if (args.size() > 2) {
        gaps.clear();
        for (const QString &g : args[2].split(u',')) gaps << g.toInt();
    }
    QTextStream out(stdout);
    vktest::XInput x;
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.open()) {
        out << "no X server of its own (Xvfb) with its test extension" << Qt::endl;
        return 1;
    }
    SimulatedScanPort scanner;
    QStringList told;
    const QString why = benchfx::prepareSampleCounter(scanner, told);
    if (!why.isEmpty()) {
        out << why << Qt::endl;
        return 1;
    }

    const auto ready = [] { return Cashier::salesScreenReady() && frmMain::instance()->windowHandle()->isActive(); };
    Cashier c;
    c.deadlineMs = 3600 * 1000;
    c.addLogin();
    for (const int gap : gaps) {
        qint64 before = 0, last = 0, lastAt = 0;
        QElapsedTimer typed;
        c.add(QStringLiteral("gap %1: typed").arg(gap), [&, gap] {
            if (!ready()) return false;
            before = last = chitsStored();
            lastAt = 0;
            QList<vktest::XInput::Typed> keys;
            for (int i = 0; i < sales; ++i) {
                for (QChar d : kRamen) keys.append({d, 5});
                keys.append({u'\r', 5});
                for (int e = 0; e < 3; ++e) keys.append({u'\r', ulong(gap)});
            }
            x.type(keys);
            typed.start();
            return true;
        });
        c.add(QStringLiteral("gap %1: stored").arg(gap), [&, gap] {
            const qint64 now = chitsStored();
            if (now != last) {
                last = now;
                lastAt = typed.elapsed();
            }
            if (now - before < sales && typed.elapsed() - lastAt < 5000) return false;
            out << QStringLiteral("Enter gap %1 ms: %2 of %3 sales stored, last stored after %4 ms")
                       .arg(gap, 3)
                       .arg(now - before)
                       .arg(sales)
                       .arg(lastAt)
                << Qt::endl;
            return true;
        });
        // Whatever a lost key left open is closed before the next gap.
        c.add(QStringLiteral("gap %1: back to the sales screen").arg(gap), [&] {
            if (ready()) return true;
            if (QWidget *m = Cashier::modal()) m->close();
            else if (typed.elapsed() % 1000 < 40) x.type(QStringLiteral("\x1b"));
            return false;
        });
    }
    c.addCloseOnSalesScreen(QStringLiteral("closed"));

    WireProgram();
    c.start();
    Main();
    if (!told.isEmpty()) out << "told on the way: " << told.join(QStringLiteral(" | ")) << Qt::endl;
    if (!c.failures.isEmpty() || !c.finished()) {
        out << "the cashier did not get through: " << c.failures.join(u'\n') << Qt::endl;
        return 1;
    }
    return 0;
}
