#include "startup/main_start.h"

#include <QApplication>
#include <QFile>

#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/pos_settings_file.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "platform/host_lookup.h"
#include "platform/process_start.h"
#include "sales/frm_main.h"
#include "startup/frm_log.h"

QString gsUpdaterPath()
{
    const QString set = GetPosSetting(QStringLiteral("gsSetUpdaterPath")).trimmed();
    return set.isEmpty() ? ProgramFolder::file(QStringLiteral("AutoUpdate.exe")) : set;
}

bool RunUpdateStep()
{
    // A settings file read only in part is told at the login window before any of it is acted on.
    if (!PosSetFileNotWhole().isEmpty()) return true;
    if (gcGetPosSetting(QStringLiteral("giSetAutoUpdate")) != Currency(1)) return true;
    // The network probe: a payment-network host chosen per installation; none set means no network.
    if (GetIPFromHostName(GetPosSetting(QStringLiteral("gsSetProbeHost")).trimmed()) == QLatin1String("No DNS Entry"))
        return true;
    const QString updater = gsUpdaterPath();
    if (!QFile::exists(updater)) {
        MsgBox(QStringLiteral("AutoUpdate.exe 파일을 찾을수없습니다."), vbCritical, QStringLiteral("확인요망!!"));
        return false;
    }
    if (gcGetPosSetting(QStringLiteral("giSetUpdater")).isZero()) {
        SavePosSetting(QStringLiteral("giSetUpdater"), QStringLiteral("1"));
        processStarter().startDetached(updater, {});
        return false;
    }
    SavePosSetting(QStringLiteral("giSetUpdater"), QStringLiteral("0"));
    return true;
}

int Main()
{
    if (!RunUpdateStep()) return 0;
    frmLog login;
    if (!login.Form_Load()) return 0;
    login.exec();
    if (login.endProgram() || !login.salesWindow()) return 0;
    // Closed before the login's own loop ended (its last events run there): no window is left to close, so the
    // program's loop would never end.
    if (!login.salesWindow()->isVisible()) return 0;
    return QApplication::exec();
}
