// The partner and credit keys of the sales screen: the partner picker, the credit status of the day and the
// receivable collection.
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_reader.h"
#include "sales/frm_main.h"
#include "sales/sale_grid.h"
#include "sales/sales_state.h"

bool frmMain::PartnerKey(int key, int row, int col)
{
    auto tail = [this] {
        int k = 13, s = 0;
        CommonTail(k, s, 1, false);
    };
    if (key == 114) {
        // F3: the walk-in partner opens the look-up through code 2800, any other partner goes back to it.
        SetOffLine();
        if (gsTrim(txtTrsNo->text()) == QStringLiteral("88000")) {
            const int free = flEmptyRow(*m_cells);
            if (free != 0) {
                m_cells->setActiveCell(free, salecol::Code);
                m_cells->setText(free, salecol::Code, QStringLiteral("2800"));
                QCoreApplication::postEvent(vaSpread1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            }
        } else {
            txtTrsNo->setText(QStringLiteral("88000"));
            txtTrsNo_LostFocus();
            frmTrsMast->hide();
        }
        tail();
        return true;
    }
    if (key != 13 || col != 1) return false;
    const QString code = m_cells->text(row, salecol::Code);
    if (gbRowHoldsGoods(*m_cells, row) || code.size() != 4) return false;
    if (code == QStringLiteral("2800")) {
        m_cells->setText(row, salecol::Code, QString());
        TrsHelpCmd_Click();
        tail();
        return true;
    }
    if (code == QStringLiteral("3000")) {
        OisangCode(row);
        return true;
    }
    if (code == QStringLiteral("5000")) {
        OiReturnCode(row);
        return true;
    }
    return false;
}

void frmMain::TrsHelpCmd_Click()
{
    const int activeRow = m_cells->activeRow();
    TrsHelpCmd->setEnabled(false);
    StopScanTimer();
    SetOffLine();
    giHelpOrder = 1;
    giHelpIO = 2;
    gcHelpPsnKey = Currency();
    gsHelpText.clear();
    giFormOk = 0;
    if (gfnShowTrsPicker) gfnShowTrsPicker(glGaSel);
    else ShowNotAvailable(QStringLiteral("거래처코드조회"));
    activateWindow();
    if (giFormOk == 1) {
        txtTrsNo->setText(gsTrim(gcHelpNo.toString()));
        txtTrsNo_LostFocus();
    }
    Combo1->setCurrentIndex(glGaSel == 0 ? -1 : int(glGaSel));
    StartScanTimer();
    const int row = activeRow < 1 ? 1 : activeRow;
    // What was typed there (2800) goes; a goods line keeps its code.
    if (!gbRowHoldsGoods(*m_cells, row)) m_cells->setText(row, salecol::Code, QString());
    m_cells->setActiveCell(row, salecol::Code);
    vaSpread1->setFocus();
    WritePosLog(row, kPlgPartnerChosen, txtTrsNo->text() + u',' + lblTrsName->text());
    TrsHelpCmd->setEnabled(true);
}

void frmMain::OisangCode(int row)
{
    SetOffLine();
    if (giOnLine != 1) {
        m_cells->setText(row, salecol::Code, QString());
        return;
    }
    StopScanTimer();
    CloseScanPort();
    const SaleParties found = saleParties();
    const bool emptySale = fiGdsLineExists(*m_cells) == 0;
    if (gfnShowOisang) gfnShowOisang();
    else ShowNotAvailable(QStringLiteral("외상현황 조회"));
    activateWindow();
    const bool tookOver = giReuseChtNo == 1 && glReuseChtNo != 0;
    // Left with no chit taken over before any goods were rung up: the partner whose credit was looked at, and a
    // customer who came with him, go as the collection window lets them go, so the next sale is not booked to them.
    if (!tookOver && emptySale) BringParties(found.without(found.trsKey));
    // The chit taken over is put on the screen as a recall puts a stored sale there.
    std::optional<RecallScope> recall;
    if (tookOver) recall.emplace(this);
    const PanGodsRows lines = gtPanGods;
    if (tookOver) {
        // The taken-over chit takes the screen's place, and its customer and partner those of the screen, which
        // come back if it leaves the screen unstored.
        ForgetRecalledChits(HeldLabel::Oiip);
        ClearSpr(vaSpread1);
        GiveFoundPartiesBack();
        KeepFoundParties();
    }
    if (!gcOisangTrsNo.isZero()) {
        txtTrsNo->setText(gcOisangTrsNo.toString());
        txtTrsNo_LostFocus();
        gcOisangTrsNo = Currency();
    }
    m_cells->setText(row, salecol::Code, QString());
    if (tookOver) {
        WritePosLog(row, kPlgCreditChitReused, QString::number(glReuseChtNo) + u',' + gtPanChit.PctHab.toString());
        // The grid is rebuilt from the chit; the keep-number switch stays for the settlement.
        m_cells->setActiveCell(1, salecol::Code);
        const QString barcode = gtPanChit.PctCstKey.isZero() ? QString() : gsTrim(gsCstBarcode(gtPanChit.PctCstKey));
        if (!barcode.isEmpty()) handToGrid(barcode);
        gtPanGods = lines;
        ShowPanChit();
    }
    recall.reset();
    OpenScanPort();
    StartScanTimer();
    vaSpread1->setFocus();
    // The taken-over chit keeps its own prices: no promotion is applied on top.
    int k = 13, sh = 0;
    CommonTail(k, sh, 1, tookOver);
}

void frmMain::OiReturnCode(int row)
{
    SetOffLine();
    if (giOnLine != 1) {
        m_cells->setText(row, salecol::Code, QString());
        return;
    }
    int k = 13, sh = 0;
    if (glRegInt(QStringLiteral("Ulgamo9")) != 0) {
        // Nothing to collect here; the code must not run into the next scan.
        m_cells->setText(row, salecol::Code, QString());
        CommonTail(k, sh, 1, false);
        return;
    }
    StopScanTimer();
    CloseScanPort();
    m_cells->setText(row, salecol::Code, QString());
    const SaleParties found = saleParties();
    if (gsTrim(txtTrsNo->text()) == QStringLiteral("88000")) TrsHelpCmd_Click();
    const Currency partner = gcTrsKey;
    if (!gcTrsKey.isZero() && gsTrim(txtTrsNo->text()) != QStringLiteral("88000")) {
        if (gfnShowOiReturn) gfnShowOiReturn();
        else ShowNotAvailable(QStringLiteral("외상 수금"));
        activateWindow();
    }
    // The screen as the window found it, less the partner it collected for and a customer who came with that
    // partner: the next sale is not booked to them.
    BringParties(found.without(partner));
    OpenScanPort();
    StartScanTimer();
    vaSpread1->setFocus();
    CommonTail(k, sh, 1, false);
}
