// The road of a sale to settlement: the total check, the sale images filled from the screen, the hand-off.
#include <QPushButton>
#include <utility>
#include <QDateTime>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/books.h"
#include "records/sale_screen_records.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/held_chits.h"
#include "records/chit_numbering.h"
#include "records/chit_returns.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_reader.h"
#include "records/row_image.h"
#include "records/sale_clear.h"
#include "sales/frm_main.h"
#include "devices/pole_display.h"
#include "sales/goods_lookup.h"
#include "sales/sale_grid.h"
#include "sales/sale_totals.h"
#include "sales/sales_state.h"
#include "settlement/card_kept.h"
#include "settlement/payment_handoff.h"
#include "settlement/cash_settlement.h"

void frmMain::StartSettlement()
{
    if (!fiChkHabGum()) {
        if (m_settleByEsc && cmdTerMinate) cmdTerMinate->setFocus();
        return;
    }
    // A card sale recalled by its approval number may have been returned since, at another counter; so may the
    // rest of a sale recalled in return mode.
    QString returned;
    if (gtApprovalRecalledChit) returned = gsChitReturnRefusal(gtApprovalRecalledChit->date8, gtApprovalRecalledChit->chtNo);
    else if (gtReturnRecalledChit) returned = gsGoodsReturnRefusal(gtReturnRecalledChit->date8, gtReturnRecalledChit->chtNo);
    if (!returned.isEmpty()) {
        MsgBox(returned, vbInformation, ksChitReturnTitle);
        CancelSale();
        CalcHabGum(0);
        return;
    }
    // A correction pays the earlier chit back whole after the corrected sale: goods paid back in the corrected
    // sale as well would be paid back twice.
    if (giPanEditMode == 1 && gbReturnLineExists(*m_cells)) {
        MsgBox(QStringLiteral("수정기록 중에는 반품(마이너스) 상품을 계산할 수 없습니다.\r\n"
                              "이전 전표는 수정한 판매를 계산한 뒤 전체가 반품됩니다. 마이너스 수량의 상품을 지우고 다시 계산하십시오."),
               vbInformation, ksChitReturnTitle);
        return;
    }
    SetPanChit();
    SetPanGods();
    SetPanList();
    // Told here; the books refuse it all the same.
    if (giPanEditMode == 1) {
        if (const QString refusal = gsBooksCorrectionRefusal(); !refusal.isEmpty()) {
            MsgBox(refusal, vbInformation, QStringLiteral("수정기록"));
            return;
        }
    }
    if (MSComm1) DisplayHabGum(*MSComm1, gsGumText(gtPanChit.PctHab, 1));
    if (giSetKeyCheck != 1) {
        StopScanTimer();
        CloseScanPort();
    }
    gcSuSum = gcTextToGum(lblSuSum->text().remove(u','));
    // Settlement shows the quantity total of the sale it takes over.
    gcTotSu = gcTextToGum(lblSuHab->text());
    if (gtPanChit.PctHab > Currency()) ClearCardCmit();
    OpenPayment();
    if (giSetKeyCheck != 1) {
        OpenScanPort();
        StartScanTimer();
    }
}

bool frmMain::fiChkHabGum()
{
    const Currency total = gcTextToGum(lblHabGum->text());
    if (fiGdsLineExists(*m_cells) == 0) return false;
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanListT();
    if (gbTotalMatchesLines(*m_cells, total, giSetJulsa)) return true;
    MsgBox(kTotalErrorMsg, vbInformation, kTotalErrorTitle);
    return false;
}

void frmMain::SetPanChit()
{
    const QDateTime now = gfPosClock();
    PanChitRow &c = gtPanChit;
    c.PctYear = giWorkYear;
    c.PctMon = giWorkMon;
    c.PctDay = giWorkDay;
    c.PctDate = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    c.PctChtNo = 0;
    c.PctPosNo = qint16(gcVal(txtPosNo->text()).wholeTrunc());
    c.PctPsnKey = gcLogPsnKey;
    c.PctTrsKey = gcTrsKey;
    const Currency kong = gcTextToGum(lblKongSum->text());
    const Currency buga = gcTextToGum(lblBugaSum->text());
    c.PctHab = gcTextToGum(lblHabGum->text());
    c.PctTax = kong + buga;
    c.PctGum = kong;
    c.PctBuga = buga;
    c.PctNtx = gcTextToGum(lblNtxSum->text());
    c.PctRGum = c.PctCGum = c.PctMoney = Currency();
    c.PctDc = gcTextToGum(lblDCSum->text());
    c.PctCard = c.PctOiSang = c.PctCSobi = Currency();
    c.PctCDKey = 0;
    c.PctCstKey = gtCstCode.CcdKey;
    c.PctCdComNo.clear();
    c.PctCdComName.clear();
    c.PctGaSel = qint16(glGaSel);
    c.PctHalSel = qint16(glHalSel);
    c.PctCardNo.clear();
    c.PctCardDate.clear();
    c.PctCdGubun.clear();
    c.PctCmitNo.clear();
    c.PctCmitDate.clear();
    c.PctGamyNo.clear();
    c.PctWrtdate = now.toString(QStringLiteral("yyyyMMdd"));
    c.PctWrttime = now.toString(QStringLiteral("HHmmss"));
    c.PctChk = 0;
    c.PctJunsong = giOnLine == 1 ? 1 : 0;
    c.PctSss1 = c.PctSss2 = c.PctSss3 = c.PctSss5 = 0;
    c.PctSss4 = Currency();
}

void frmMain::SetPanGods()
{
    gcPointOutGum = Currency();
    gcPointGdsJumsu = Currency();
    const QString date = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    for (int r = 1; r <= kSaleRows; ++r) {
        if (!gbRowHoldsGoods(*m_cells, r)) continue;
        PanGodsLine &g = gtPanGods[r];
        const Currency su = gcCellVal(*m_cells, r, salecol::Su);
        const Currency danga = gcCellVal(*m_cells, r, salecol::Danga);
        const Currency gum = gcCellVal(*m_cells, r, salecol::Gum);
        g.PcgYear = giWorkYear;
        g.PcgMon = giWorkMon;
        g.PcgDay = giWorkDay;
        g.PcgDate = date;
        g.PcgChtNo = 0;
        g.PcgSeqNo = r;
        g.PcgGdsKey = gcCellVal(*m_cells, r, salecol::GdsKey);
        g.PcgSu = su;
        g.PcgMoneysu = g.PcgCardsu = Currency();
        g.PcgDanga = danga;
        g.PcgGum = gum;
        g.PcgMoneygum = g.PcgCardgum = Currency();
        g.PcgDc = su * danga - gum;
        g.PcgTax = gcCellVal(*m_cells, r, salecol::Tax);
        if (!gcCellVal(*m_cells, r, salecol::PSel3).isZero()) gcPointOutGum += gum;
        qint16 rule = 0;
        g.PcgGdanga = g.PcgGdanga2 = g.PcgGmech = g.PcgGmech2 = Currency();
        try {
            if (const std::optional<GoodsStdPrices> p = ReadGoodsStdPrices(g.PcgGdsKey)) {
                g.PcgGdanga = p->danga;
                g.PcgGmech = p->mech;
                g.PcgGdanga2 = p->danga2;
                g.PcgGmech2 = p->mech2;
                rule = p->pointRule;
            }
        } catch (const std::exception &) {
            // A goods row that cannot be read settles with its prices and points rule at 0.
        }
        g.PcgChk = 0;
        g.PcgJunsong = giOnLine == 1 ? 1 : 0;
        g.PcgSss1 = m_cells->text(r, salecol::Marks).endsWith(u'O') ? 1 : 0;
        g.PcgSss2 = 0;
        g.PcgSss3 = g.PcgSss4 = 0;
        g.PcgSss5 = rule;
        if (rule != 0) {
            gcPointGdsJumsu += rule > 0 ? Currency(rule) * su : Currency(flPointRate(rule, gum));
            if (gcCellVal(*m_cells, r, salecol::PSel3).isZero()) gcPointOutGum += gum;
        }
        gsPanGdsCode[r] = m_cells->text(r, salecol::Code);
        gsPanGdsName[r] = m_cells->text(r, salecol::Name);
    }
}

void frmMain::SetPanList()
{
    PanListRow &l = gtPanList;
    l.PclYear = giWorkYear;
    l.PclMon = giWorkMon;
    l.PclDay = giWorkDay;
    l.PclDate = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    l.PclChtNo = 0;
    l.PclPosNo = qint16(gcVal(txtPosNo->text()).wholeTrunc());
    l.PclPsnKey = gcLogPsnKey;
    l.PclSel = 0;
}

void frmMain::OpenPayment()
{
    giPanPayOk = 0;
    // A card approval or cash receipt kept for a sale the screen no longer shows is settled before another sale
    // is paid.
    if ((gtCardKept.held || gtCardKept.moneyHeld) && !gtCardKept.sale.isCurrentSale())
        GiveUpKeptResults(QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다."));
    if (glRegInt(QStringLiteral("PosMultiCardDanSelt")) != 0) {
        ShowSettlement(1);
    } else {
        ShowSettlement(0);
        if (giPanPayOk == 1 && giPanEditMode == 1) RepayCorrection(true);
    }
    // Its cancellation was left to the next online login (told): the pay-back can never be saved here.
    if (std::exchange(gbPayBackLeftToLogin, false) && giPanPayOk != 1) {
        CancelSale();
        CalcHabGum(0);
    }
    // A stored sale shows the shop answers: receipts whose rows could not be written are tried again.
    if (giPanPayOk == 1) SettleStandingResults(false);
    // The next scan goes to the grid, whichever window the settlement screen handed the keyboard to.
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::RepayCorrection(bool afterCorrection)
{
    // The customer and partner the screen has while the pay-back is settled: they stay when nothing is paid back.
    const SaleParties before = saleParties();
    m_foundParties.reset();
    giPanPayOk = 0;
    // The chit remembered for the correction stays; only the work on it changes to its pay-back.
    giPanEditMode = 2;
    ShowPanEditMode();
    // Stored with the corrected sale, in its transaction: finished with it already.
    const bool withSale = afterCorrection && std::exchange(gbCorrectionPaidBack, false);
    // Returned since it was recalled (at another counter, or by its approval number): nothing is paid back.
    const bool refused = !withSale && refuseReturnedChit(gsDate8(giOrgYear, giOrgMon, giOrgDay), glOrgChtNo);
    if (!refused && !withSale) {
        try {
            LoadPanChit();
        } catch (const std::exception &) {
            // The pay-back screen shows what could be read; the screen is reset all the same.
        }
        // Paid back from this counter's drawer, whichever counter sold it: the pay-back is this counter's chit.
        SetPayBackOwner();
        gtPanChit.PctJunsong = giOnLine == 1 ? 1 : 0;
        gbSettlementStoreFailed = false;
        ShowSettlement(0);
        for (;;) {
            if (giPanPayOk == 1) break;
            if (gtCardKept.held) {
                // The host has cancelled the card but the pay-back is not stored: the same cancellation is stored
                // when the cashier tries again, or the cashier is told it stands without its chit.
                if (MsgBox(QStringLiteral("반품 전표를 다시 저장하시겠습니까?"), vbYesNo + vbQuestion, QStringLiteral("저장실패")) != vbYes) break;
            } else if (!std::exchange(gbSettlementStoreFailed, false) || giOnLine != 1) {
                break;
            }
            // Its store failed on a link the counter opened again: the pay-back is on screen again, as a sale
            // stays on the sales screen, and the cashier saves it again (Esc leaves it).
            gbSettlementStoreFailed = false;
            ShowSettlement(0);
        }
    }
    if (withSale) giPanPayOk = 1;
    const bool paidBack = withSale || (!refused && giPanPayOk == 1);
    if (refused || withSale) {
        // Paid back with the corrected sale, or told already that nothing was.
    } else if (giPanPayOk != 1 && gtCardKept.held) {
        // The cancellation is written with the chit's refund, or kept on this counter until it can be.
        GiveUpKeptResults(QStringLiteral("반품 전표가 저장되지 않았습니다."));
    } else if (std::exchange(gbPayBackLeftToLogin, false)) {
        // Its cancellation was left to the next online login: told already.
    } else if (giPanPayOk != 1) {
        const QString date8 = gsDate8(giOrgYear, giOrgMon, giOrgDay);
        // Refused because another counter returned the chit meanwhile: that is what happened to it.
        const QString elsewhere = gsChitReturnedByText(date8, glOrgChtNo);
        const QString chit = QStringLiteral("이전 전표(%1, %2)").arg(gsDateText(giOrgYear, giOrgMon, giOrgDay, 1, 0)).arg(glOrgChtNo);
        // The number to type in the correction frame for it: the chit number alone on the work date.
        const QString typed = date8 == gsDate8(giWorkYear, giWorkMon, giWorkDay) ? QString::number(glOrgChtNo)
                                                                                  : date8.mid(2) + u'-' + QString::number(glOrgChtNo);
        if (!elsewhere.isEmpty())
            MsgBox(elsewhere, vbInformation, ksChitReturnTitle);
        else if (afterCorrection)
            MsgBox(QStringLiteral("수정한 판매는 저장되었지만 %1는 반품되지 않았습니다. 손님이 두 판매를 모두 결제한 상태입니다.\r\n"
                                  "Del 키를 누르고 전표번호 %2를 넣은 뒤 거래취소(F2)로 이전 전표를 반품하십시오.")
                       .arg(chit, typed),
                   vbExclamation, QStringLiteral("확인요망"));
        else
            MsgBox(chit + QStringLiteral("가 취소되지 않았습니다."), vbExclamation, QStringLiteral("확인요망"));
    }
    SetPanEditMode(0);
    ClearSaleRecords();
    gcPointOutGum = Currency();
    gcMoneyChkGum = Currency();
    ClearSpr(vaSpread1);
    giReuseChtNo = 0;
    glReuseChtNo = 0;
    txtTrsNo->setText(QStringLiteral("88000"));
    if (gcGetPosSetting(QStringLiteral("giSetDangaStop")).isZero()) {
        glHalSel = 0;
        cmdHalin_Click();
    }
    // Nothing paid back: the totals follow the emptied grid, not the sale left unpaid (a stored pay-back
    // shows its change).
    if (!paidBack) {
        BringParties(before);
        CalcHabGum(0);
    }
    // The next scan goes to the grid, whichever window the pay-back's screens left in front.
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::ReleaseCustomer()
{
    // The customer and the partner go back to none and the walk-in partner.
    gcPointOutGum = Currency();
    gcPointGdsJumsu = Currency();
    txtTrsNo->setText(QStringLiteral("88000"));
    txtTrsNo_LostFocus();
    frmTrsMast->hide();
    ClearCstCode();
    ClearCstPanel();
    // The loyalty member belonged to that customer.
    ClearOneMoa();
}

frmMain::SaleParties frmMain::SaleParties::without(Currency partner) const
{
    SaleParties p = *this;
    if (p.trsKey == partner) p.trsKey = Currency();
    if (!partner.isZero() && p.cstTrsKey == partner) p.cstKey = p.cstTrsKey = Currency();
    return p;
}

frmMain::SaleParties frmMain::saleParties() const
{
    // The partner the next sale is stored under: the walk-in one only when the box shows it too.
    const bool walkIn = gsTrim(txtTrsNo->text()) == QStringLiteral("88000") && gcTrsNo == Currency(88000);
    return SaleParties{gtCstCode.CcdKey, gtCstCode.CcdTrsKey, walkIn ? Currency() : gcTrsKey, glGaSel, gcTrsNo};
}

bool frmMain::partiesShownAsStored() const
{
    const QString shownCustomer = gsTrim(lblCcdNo->text());
    const bool customer = gtCstCode.CcdKey.isZero() ? shownCustomer.isEmpty() : shownCustomer == gtCstCode.CcdNo.toString();
    return customer && gcMoneyEntryValue(txtTrsNo) == gcTrsNo;
}

void frmMain::BringParties(const SaleParties &p)
{
    // A window may have left the screen showing other parties than the sale holds: both are made p's.
    const bool shown = partiesShownAsStored();
    if (saleParties() == p && shown) return;
    if (gtCstCode.CcdKey != p.cstKey || !shown) {
        ReleaseCustomer();
        // The customer is chosen as the cashier chooses him, by his card's code: his own partner comes with him.
        QString barcode;
        try {
            if (!p.cstKey.isZero()) barcode = gsTrim(gsCstBarcode(p.cstKey));
        } catch (const std::exception &) {
            // A customer who can no longer be read stays off the sale.
        }
        const int row = flEmptyRow(*m_cells);
        if (!barcode.isEmpty() && row != 0) EnterCstBarcode(row, barcode);
    }
    if (saleParties().trsKey == p.trsKey && partiesShownAsStored()) return;
    if (!p.trsKey.isZero()) {
        RestorePartner(p.trsNo, p.gaSel);
    } else {
        txtTrsNo->setText(QStringLiteral("88000"));
        txtTrsNo_LostFocus();
        frmTrsMast->hide();
    }
}

void frmMain::KeepFoundParties()
{
    // Another chit on the screen: a correction of the one before is over.
    EndCorrection();
    if (!m_foundParties) m_foundParties = saleParties();
}

void frmMain::GiveFoundPartiesBack()
{
    // The recalled chit left the screen unstored: neither is it corrected.
    EndCorrection();
    if (!m_foundParties) return;
    const SaleParties found = *m_foundParties;
    m_foundParties.reset();
    BringParties(found);
}

void frmMain::CancelSale()
{
    // A recalled delivery chit goes with the rest: left behind, the next sale paid would delete it.
    ForgetRecalledChits();
    ClearGdsCode();
    ClearSpr(vaSpread1);
    m_cells->setActiveCell(1, salecol::Code);
    glHalSel = 0;
    cmdHalin_Click();
    ReleaseCustomer();
    GiveFoundPartiesBack();
}

void frmMain::ClearSaleMarks()
{
    ForgetRecalledChits();
    ReleaseCustomer();
    GiveFoundPartiesBack();
}

void frmMain::ResetAfterSale(Currency changeShown)
{
    // The stored sale took its customer and partner with it.
    m_foundParties.reset();
    ClearSpr(vaSpread1);
    m_cells->setActiveCell(1, salecol::Code);
    CalcHabGum(0);
    // The partner is looked up again, so the next customer's sale is not the last partner's. The shop has just
    // answered the save: that read is its probe.
    txtTrsNo->setText(QStringLiteral("88000"));
    {
        const QScopedValueRollback probing(m_partnerReadProbes, true);
        txtTrsNo_LostFocus();
    }
    if (gcGetPosSetting(QStringLiteral("giSetDangaStop")).isZero()) {
        glHalSel = 0;
        cmdHalin_Click();
    }
    // The stored sale took its recalled chit with it.
    ForgetRecalledChits();
    Label7->setText(QStringLiteral("잔돈"));
    lblHabGum->setText(changeShown.isZero() ? QString() : gsGumText(changeShown, 0));
    ClearCstPanel();
    lblTrsMisu->setText(QStringLiteral("0"));
    frmTrsMast->hide();
    vaSpread1->setFocus();
}

void frmMain::ResetAfterMultiSale(Currency changeShown)
{
    m_foundParties.reset();
    ClearSpr(vaSpread1);
    m_cells->setActiveCell(1, salecol::Code);
    CalcHabGum(0);
    if (gcGetPosSetting(QStringLiteral("giSetDangaStop")).isZero()) {
        txtTrsNo->setText(QStringLiteral("88000"));
        txtTrsNo_LostFocus();
        glHalSel = 0;
        cmdHalin_Click();
    }
    ForgetRecalledChits();
    Label7->setText(QStringLiteral("잔돈"));
    lblHabGum->setText(changeShown.isZero() ? QString() : gsGumText(changeShown, 0));
    for (QLabel *l : {lblCcdNo, lblCcdName, lblCcdComp, lblCcdBarcode, lblCcdTele, lblCcdHp, lblCcdBank, lblCcdJuso, lblCcdLpDate})
        if (l) l->clear();
    for (QLabel *l : {lblCcdKemra, lblCcdJumsu})
        if (l) l->setText(QStringLiteral("0"));
    lblTrsMisu->setText(QStringLiteral("0"));
    frmTrsMast->hide();
    vaSpread1->setFocus();
}

void frmMain::DeleteLine(int row, bool lineAbove)
{
    const int r = lineAbove ? row - 1 : row;
    if (r < 1) return;
    gsPosLogText = gsLineText(*m_cells, r);
    WritePosLog(r, kPlgLineDeleted, gsPosLogText);
    mcBssNo = gcCellVal(*m_cells, r, salecol::BssNo);
    gcBssNo = mcBssNo;
    m_cells->deleteRow(r);
    m_cells->setActiveCell(r, salecol::Code);
    if (fiGdsLineExists(*m_cells) != 0) return;
    if (lineAbove) {
        SetPanEditMode(0);
        ClearSaleMarks();
        return;
    }
    // The sale ends with its last line, and every chit recalled into it with the sale; the customer and partner
    // a recalled chit brought go with it.
    const bool parked = gtWatChitT.WctChtNo != 0 || gtBdlChit.BctChtNo != 0;
    const bool recalled = m_foundParties.has_value();
    ForgetRecalledChits();
    GiveFoundPartiesBack();
    if (!recalled && parked) ReleaseCustomer();
}
