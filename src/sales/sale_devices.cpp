// The customer-facing devices of the sales screen: the pole display port (MSComm1) and the customer display
// window on the second monitor.
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "devices/display_mirror.h"
#include "devices/frm_display.h"
#include "devices/help_state.h"
#include "devices/monitors.h"
#include "devices/pole_display.h"
#include "foundation/form_helpers.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "platform/handoff_program.h"
#include "platform/pole_port.h"
#include "sales/frm_main.h"
#include "sales/sale_cells.h"
#include "sales/sale_grid.h"

namespace {
PolePort *g_polePort = nullptr;
} // namespace

void frmMain::setPolePort(PolePort *port) { g_polePort = port; }

void frmMain::OpenPolePort()
{
    // The serial port object is made at most once and reused on later calls; a port given through
    // setPolePort comes first, and then none is made.
    static SerialPolePort *serial = nullptr;
    MSComm1 = g_polePort;
    if (!MSComm1) {
        if (!serial) serial = new SerialPolePort;
        MSComm1 = serial;
    }
    // MSComm1 is already set here, so PoleGdsLine has an object to write to even when no pole
    // display is configured and the port stays unopened.
    if (giSetDisp == 5 || gsCdpSettings.isEmpty() || giCdpPortNo == 0) return;
    int number = 0;
    QString error;
    if (MSComm1->open(giCdpPortNo, gsCdpSettings, GetPosSetting(QStringLiteral("gsSetPortMap")), &number, &error))
        return;
    // Selling goes on without the display: its writes fail quietly on the closed port.
    if (number == PolePort::kInvalidPort)
        MsgBox(QStringLiteral("현재 포트:Com%1가 잘못되었습니다.\r\nCDP가 제대로 작동될수 없습니다.").arg(giCdpPortNo),
               vbInformation, QStringLiteral("포트열기실패"));
    else
        MsgBox(error, vbInformation, QStringLiteral("포트열기실패"));
}

// Shows the active row when it holds goods with an amount other than 0, otherwise the row above.
// With the cursor on free row 4 the display gets row 3; on a free row 1 it gets nothing.
void frmMain::PoleGdsLine()
{
    if (!MSComm1) return;
    const int row = m_cells->activeRow();
    int shown = 0;
    if (!gcCellVal(*m_cells, row, salecol::GdsKey).isZero() && !gcCellVal(*m_cells, row, salecol::Gum).isZero()
        && row < 150)
        shown = row;
    else if (row >= 2)
        shown = row - 1;
    // A display that cannot be written drops the rest of this line; selling goes on.
    if (shown > 0) DisplayGdsLine(*MSComm1, vaSpread1, shown);
}

void frmMain::OpenCustomerDisplay()
{
    giDispSignPlease = 0;
    giEnterSilent = 1;
    giCstDisplayNot = qint16(glRegInt(QStringLiteral("PosCstDisplayNot")));
    gsOneMoaClientCode = gsRegChar(QStringLiteral("OneMoaClientCode"));
    // The flags above are set on each call, but the window is made only for display type 5 and
    // only once.
    if (giSetDisp != 5 || CustomerDisplay) return;
    try {
        const clsMonitors monitors;
        if (monitors.Monitors.size() < 2) return;
        const clsMonitor &m = monitors.Monitors.at(1);
        CustomerDisplay = new frmDisplay(SalesScreenView{lblNow, lblTime, vaSpread1}, this);
        CustomerDisplay->Monitor_Handle = m.Handle;
        const QList<QScreen *> screens = QGuiApplication::screens();
        // Handle counts screens from 1, the list from 0. Without a native window yet there is
        // nothing to assign to a screen, and the geometry below places the window alone.
        if (m.Handle >= 1 && m.Handle <= screens.size() && CustomerDisplay->windowHandle())
            CustomerDisplay->windowHandle()->setScreen(screens.at(m.Handle - 1));
        CustomerDisplay->setGeometry(m.Left, m.Top, m.Width, m.Height);
    } catch (const std::exception &) {
        // Selling goes on without the customer display.
    }
}

void frmMain::cmdCoin_Click()
{
    giCoinOn = giCoinOn == 1 ? 0 : 1;
    SetButtonColor(cmdCoin, giCoinOn);
    vaSpread1->setFocus();
}

void frmMain::ResetWavFlags()
{
    // The program is ended before its four flags go back to 0, and the zeros are handed over in
    // one SaveSettings call.
    handOffProgram().end();
    QList<SettingPair> zeros;
    for (const char *key : {"giSetWavStart", "giSetWavEnd", "giSetWavCard", "giSetWavAmt"}) zeros.append({QString::fromLatin1(key), QStringLiteral("0")});
    SaveSettings(gsRegApp, gsRegSection, zeros);
}

void frmMain::StartHandOff()
{
    // The reset ends an earlier run first, so a new one starts with the flags at 0. Without an
    // executable file of that name nothing is started.
    ResetWavFlags();
    const QString program = ProgramFolder::file(QStringLiteral("tts"));
    if (QFileInfo(program).isExecutable()) handOffProgram().start(program);
}
