// The serial scanner (polled or on the port's receive events) and the hand-scanner box.
#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

#include "foundation/alarm_sound.h"
#include "foundation/database.h"
#include "foundation/hand_off_flags.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/goods_customer_records.h"
#include "records/sale_screen_records.h"
#include "records/sale_writer.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "sales/sale_grid.h"
#include "settlement/cash_settlement.h"

void frmMain::setupScanner()
{
    static SerialScanPort *serial = nullptr;
    miScanMode = 0;
    miGridFocus = 0;
    if (giSetHandScaner != 0) tmrScan->stop();
    else if (giSetScanSets == 0) miScanMode = 2;
    else miScanMode = 1;
    m_scanPieces = miScanMode == 1 ? ScanAssembler(ScanAssembler::Reading::OnArrival, QStringLiteral("."))
                                   : ScanAssembler(ScanAssembler::Reading::Polled, QStringLiteral("\r"));
    m_scanPort = scanPortOverride();
    if (!m_scanPort) {
        if (!serial) serial = new SerialScanPort(qApp);
        m_scanPort = serial;
    }
    connect(m_scanPort, &ScanPort::received, this, &frmMain::MSComm2_OnComm, Qt::UniqueConnection);
    miScanPortErr = 0;
    if (!gsScanSettings.isEmpty() && giScanPortNo != 0) {
        QString error;
        int number = 0;
        if (!m_scanPort->open(giScanPortNo, gsScanSettings, GetPosSetting(QStringLiteral("gsSetPortMap")), giSetScanXonOff == 1,
                              miScanMode == 1, &number, &error)) {
            miScanPortErr = 1;
            if (number == ScanPort::kInvalidPort)
                MsgBox(QStringLiteral("현재 포트:Com%1가 잘못되었습니다.\r\n스캐너가 제대로 작동될수 없습니다.").arg(giScanPortNo), vbInformation,
                       QStringLiteral("포트열기실패"));
            else
                MsgBox(error, vbInformation + vbYesNo, QStringLiteral("포트열기실패"));
        }
    }
    if (miScanMode == 2) tmrScan->start();
}

void frmMain::OpenScanPort()
{
    if ((miScanMode != 1 && miScanMode != 2) || miScanPortErr != 0) return;
    int number = 0;
    QString error;
    m_scanPort->open(giScanPortNo, gsScanSettings, GetPosSetting(QStringLiteral("gsSetPortMap")), giSetScanXonOff == 1, miScanMode == 1,
                     &number, &error);
}

void frmMain::CloseScanPort()
{
    if ((miScanMode == 1 || miScanMode == 2) && miScanPortErr == 0 && !gsScanSettings.isEmpty() && giScanPortNo != 0)
        m_scanPort->close();
}

void frmMain::StartScanTimer()
{
    if (miScanMode == 2) tmrScan->start();
}

void frmMain::StopScanTimer()
{
    if (miScanMode == 2) tmrScan->stop();
}

namespace {
// Completes a normalised serial code against the stored barcodes; a code not found keeps its zeros.
QString completeFromBarCode(const QString &digits)
{
    const ScanCompletion c = scanCompletionFor(digits);
    if (c.lookup == ScanCompletion::None) return c.code;
    try {
        const QString found = ReadCompletedBarcode(c.code, c.lookup == ScanCompletion::Prefix8);
        if (!found.isEmpty()) return found;
    } catch (const DbError &) {
    }
    return c.code;
}
} // namespace

void frmMain::tmrScan_Timer()
{
    if (giSetHandScaner == 1 || m_recalling) return;
    if (m_cells->activeCol() != 1) return;
    StopScanTimer();
    const QString read = m_scanPort && m_scanPort->isOpen() ? QString::fromLatin1(m_scanPort->readAll()) : QString();
    // Every whole code is entered on its own, also when two arrive in one read; a code in pieces waits for its CR.
    QStringList codes = m_scanPieces.take(read);
    // A work date other than today is confirmed before any code is taken; the codes read meanwhile are dropped.
    if (!m_scanPieces.waiting() && WorkDateCheck()) {
        codes.clear();
        m_scanPieces.clear();
    }
    for (const QString &raw : codes) {
        const QString code = gsNormaliseScanCode(raw);
        if (code.isEmpty()) continue;
        m_scanQueue << code;
        m_scanArrived << false;
    }
    RingUpScans();
    if (!codes.isEmpty() && !gtCstCode.CcdKey.isZero()) SaveHandOffFlags({{QStringLiteral("giSetWavCard"), QStringLiteral("0")}});
    StartScanTimer();
}

void frmMain::MSComm2_OnComm()
{
    if (miScanPortErr == 1 || miScanMode != 1 || !m_scanPort) return;
    if (m_scanPort->bytesAvailable() > 0) {
        // CR ends a code as a point does; only digits and points are kept.
        QString read = QString::fromLatin1(m_scanPort->readAll());
        read.replace(u'\r', u'.');
        for (const QString &c : m_scanPieces.take(gsDigitsOnly(read, 1))) {
            m_scanQueue << c;
            m_scanArrived << true;
        }
    }
    RingUpScans();
}

void frmMain::TakeScansArrived()
{
    if (m_ringingScans || m_recalling || miScanPortErr == 1 || !m_scanPort || !m_scanPort->isOpen()) return;
    m_scanPort->takeArrived();
    // Polled: the timer's read, now.
    if (miScanMode == 2 && m_scanPort->bytesAvailable() > 0) tmrScan_Timer();
}

namespace {
const QString kScanNotTakenMsg = QStringLiteral("* 스캔한 상품을 판매에 넣지 못했습니다 *\n판매 화면에서 다시 스캔하세요");
} // namespace

void frmMain::RingUpScans()
{
    // Ringing up a code runs pending events (a shop server's answer awaited): codes read then join the queue and
    // are rung up here in turn, never between the lines of a stored sale being entered.
    if (m_ringingScans || m_recalling) return;
    m_ringingScans = true;
    const auto done = qScopeGuard([this] { m_ringingScans = false; });
    while (!m_scanQueue.isEmpty() && !m_recalling) {
        const QString code = m_scanQueue.takeFirst();
        const bool arrived = m_scanArrived.takeFirst();
        // A window over the sales screen has the keys: the code cannot go into the sale now, and is not kept
        // for a later sale either.
        if (QApplication::activeModalWidget() || !isVisible()) {
            QTimer::singleShot(0, this, [] {
                if (!PlayAlarm()) QApplication::beep();
            });
            gsErrDispMsg = kScanNotTakenMsg;
            gsErrDispData = code;
            if (gfnShowErrDisp) gfnShowErrDisp();
            continue;
        }
        if (arrived) EnterScanCode(code);
        else handToGrid(completeFromBarCode(code));
    }
}

void frmMain::EnterScanCode(const QString &code)
{
    // A line added to a sale the shop may hold already would be sold twice.
    if (gbFailedStoreUnknown && geLeaveFailedStore() != LeaveVerdict::Leave) return;
    // A receipt's identification number, kept for the receipt points window.
    if (code.trimmed().size() == 14) gsChitIdText = code.trimmed();
    if (WorkDateCheck()) {
    } else if (!code.isEmpty()) {
        const QString digits = gsNormaliseScanCode(code);
        if (!digits.isEmpty()) handToGrid(completeFromBarCode(digits));
    }
    if (!gtCstCode.CcdKey.isZero()) SaveHandOffFlags({{QStringLiteral("giSetWavCard"), QStringLiteral("0")}});
}

void frmMain::handToGrid(const QString &code)
{
    // Every scan path comes here: a sale whose lines must stay as they are takes no goods.
    if (CardRefundHolds(0, true) || WholeReturnHolds(0, true)) return;
    vaSpread1->setFocus();
    const int row = flEmptyRow(*m_cells);
    if (row == 0) {
        RefuseFullSale(code);
        return;
    }
    m_cells->setActiveCell(row, salecol::Code);
    m_cells->setText(row, salecol::Code, code);
    int key = 13, shift = 0;
    vaSpread1_KeyDown(key, shift);
}

void frmMain::RefuseFullSale(const QString &code)
{
    // Every row holds goods: the item would leave unpaid if the code went nowhere. The alarm sounds once the
    // pop-up shows (the system's beep when the shop has no alarm sound), and only Esc closes it, so the next scan
    // cannot pass it unseen.
    QTimer::singleShot(0, this, [] {
        if (!PlayAlarm()) QApplication::beep();
    });
    gsErrDispMsg = kSaleFullMsg;
    gsErrDispData = code;
    if (gfnShowErrDisp) gfnShowErrDisp();
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::EnterHandScanCode(const QString &code)
{
    if (CardRefundHolds(0, true) || WholeReturnHolds(0, true)) return;
    // The box writes past the cell's lock: on a full sale the code would stand over a line's own code (the code
    // the sale hands on for that line) or vanish with Enter on a line above the last.
    if (flEmptyRow(*m_cells) == 0) {
        RefuseFullSale(code);
        return;
    }
    const int row = m_cells->activeRow();
    m_cells->setText(row, salecol::Code, code);
    int key = 13, shift = 0;
    vaSpread1_KeyDown(key, shift);
}
