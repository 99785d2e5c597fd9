#pragma once
// A test whose counters are this test program run again, each in a process of its own on one shop database.
#include <QProcess>

#include "cashier_script.h"
#include "schema/table_creation.h"
#include "test_support.h"

// In initTestCase: in a counter's process (`started`: what it plays, from its environment) only its program folder
// (`home`) and the scanner `port`; in the test's own process the sample shop prepared with counter 1 in `home1` and
// counter 2 in `home2` (VK_PREPARE_TWO_COUNTERS), and no database held while the counters run.
#define VK_COUNTER_OR_TWO_COUNTERS(started, home, port, shopConn, dir, home1, home2) \
    do {                                                                             \
        if (started) {                                                               \
            ProgramFolder::set(home);                                                \
            frmMain::setScanPort(&(port));                                           \
            return;                                                                  \
        }                                                                            \
        VK_PREPARE_TWO_COUNTERS(shopConn, dir, home1, home2);                        \
        gAdoMain.reset();                                                            \
        gAdoPos.reset();                                                             \
    } while (0)

namespace vktest {
// The shop's tables a counter's first online login of a month makes.
inline QStringList firstLoginTables()
{
    QStringList out;
    for (const char *base : {"PanChit", "PanList", "PanGods", "PanCard", "PanMoney", "DlvChit", "PosLogs", "TrsMast"})
        out << gsMonTableName(QString(), QLatin1String(base), thisMonth());
    return out << QStringLiteral("SendLog") << QStringLiteral("PanReturn") << QStringLiteral("PanRetGods");
}
// In the test's process: true once the counter has announced `line` (vktest::announce), waiting up to 200
// seconds; false when it ended or said something else first.
inline bool counterAnnounced(QProcess &counter, const QByteArray &line)
{
    QByteArray got;
    for (int i = 0; i < 200 && got != line && !childEnded(counter, 0); ++i) got = awaitLine(counter, 1000);
    return got == line;
}
} // namespace vktest
