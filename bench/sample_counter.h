#pragma once
// What the benchmarks that play a cashier share: a copy of the sample shop (SQLite) in a folder of its own, a
// serial scanner as a shop sets one, played here (never this machine's serial port), and the boxes the program
// would show taken down instead of waiting for an answer.
#include <QStringList>
#include <QTemporaryDir>

#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/sample_shop.h"

namespace benchfx {

// Empty when the counter is ready, else why not.
inline QString prepareSampleCounter(SimulatedScanPort &scanner, QStringList &told)
{
    // Static: gone only after the program's own lock file in it has been let go.
    static QTemporaryDir home;
    ProgramFolder::set(home.path());
    const QString why = gsPrepareSampleShop(QString());
    if (!why.isEmpty()) return QStringLiteral("sample shop: ") + why;
    SavePosSetting(QStringLiteral("gsSetScan"), QStringLiteral("9600,N,8,1"));
    frmMain::setScanPort(&scanner);
    setMsgBoxHook([&told](const QString &text, int, const QString &) {
        told << text;
        return vbOK;
    });
    return QString();
}

} // namespace benchfx
