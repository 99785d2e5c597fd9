// The cash settlement window's card dispatch: the payment kind chosen, the card kinds and the merchant check.
#include "settlement/frm_cash.h"
#include "settlement/kftc_merchant.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <cmath>
#include <optional>

#include "foundation/failure_notice.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "records/sale_reader.h"
#include "settlement/card_refund.h"
#include "settlement/frm_card_ok.h"
#include "settlement/host_asking.h"
#include "settlement/settlement_state.h"
#include "settlement/frm_cash_local.h"

void frmCash::GbnSeltRtn(qint16 kind)
{
    if (giOnLine != 1 && kind == 5) kind = 2;
    if (!CstGumCheck()) { closeScreen(); return; }
    if (QLabel *s = selector(kind)) {
        for (qint16 k = 2; k <= 8; ++k) selector(k)->setStyleSheet(QString::fromLatin1(kUnmarked));
        s->setStyleSheet(QString::fromLatin1(kMarked));
        eng.chosenKind = kind == 100 ? 3 : kind;
        if (QLineEdit *b = boxOfKind(kind); b && b->isEnabled()) b->setFocus();
    }
    GumCalcRtn();
    eng.PanDataMove();
    eng.SangPumMove();
    if (giSetVan == 3 || (kind != 3 && kind != 100)) {
        CardMsgLbl->hide();
        return;
    }
    if (m_multi) multiCardKind(kind);
    else cardKind(kind);
}

void frmCash::cardKind(qint16 kind)
{
    const PanChitRow &h = gtPanChit;
    const PanListRow &l = gtPanList;
    // A correction's cancellation the host made for this pay-back, whose save did not come through: stored
    // as it stands, never sent a second time.
    if (kind == 3 && gtCardKept.held && h.PctHab < Currency()) {
        eng.cCardGum = gtCardKept.cmit.gcCmitGum;
        txtCard->setText(gsCyText(eng.cCardGum, 0));
        toEngine();
        finishSave(eng.PanSaveRtn(eng.cCardGum));
        return;
    }
    // A hand slip kept from a save that did not come through was approved on a terminal of its own: no host of
    // this counter gave it, so none is asked to cancel it. The slip stays with the sale, as the failed save said.
    if (kind == 3 && gtCardKept.held && gtCardKept.slip && h.PctHab > Currency()) {
        const CardCmitRec &c = gtCardKept.cmit;
        MsgBox(QStringLiteral("이 판매의 카드(승인번호 %1, %2원)는 카드단순저장으로 입력된 승인이라 승인한 카드 단말기에서만 취소할 수 "
                              "있습니다.\r\n카드사에는 아무것도 요청하지 않았습니다. 판매를 고치거나 지우십시오.")
                   .arg(c.gsCmitNo.trimmed(), gsGumText(c.gcCmitGum.abs(), 0)),
               vbInformation, QStringLiteral("카드단순저장"));
        CardMsgLbl->hide();
        return;
    }
    // A card sale recalled by its approval number: its card is cancelled for the card part it paid, the rest
    // goes back the way the sale was paid.
    Currency payBackCard;
    if (kind == 3 && !gtCardKept.held && eng.cardApprovalOwed()) {
        toEngine();
        try {
            payBackCard = eng.splitApprovalPayBack();
        } catch (const DbError &e) {
            ShowFailure(QStringLiteral("카드금액오류"), QStringLiteral("반품할 판매의 카드 금액을 읽지 못했습니다."),
                        QStringLiteral("카드 승인취소는 요청하지 않았습니다."), DbFailure::fromError(e, QStringLiteral("cardKind")), vbOKOnly);
            closeScreen();
            return;
        }
        if (!payBackCard.isZero()) {
            fromEngine();
            eng.PanDataMove();
            eng.SangPumMove();
        }
    }
    // Cash cannot pay back a card approval the host holds (the save refuses it): cash typed for all of it
    // gives way, and the card is cancelled for the whole.
    if (kind == 3 && payBackCard.isZero() && eng.cardApprovalOwed() && !h.PctMoney.isZero()
        && gbCardBelowMinimum(h.PctHab, h.PctCard, gcTextToGumDec(lblReGum->text()), h.PctMoney, h.PctCSobi, h.PctOiSang,
                              l.PclJaSangPum, l.PclTaSangPum)) {
        txtPayGum->clear();
        GumCalcRtn();
        eng.PanDataMove();
        eng.SangPumMove();
    }
    if (gbCardBelowMinimum(h.PctHab, h.PctCard, gcTextToGumDec(lblReGum->text()), h.PctMoney, h.PctCSobi, h.PctOiSang,
                           l.PclJaSangPum, l.PclTaSangPum)) {
        MsgBox(QStringLiteral("카드최소금액 오류입니다."), vbInformation, QStringLiteral("카드금액오류"));
        closeScreen();
        return;
    }
    if (giSetVan == 2 && !kftcMerchantOk()) {
        closeScreen();
        return;
    }
    // An approval the host holds from a save that did not come through is cancelled (the cashier's choice),
    // never approved a second time.
    const bool pendingCancel = gtCardKept.held && kind == 3 && h.PctHab > Currency();
    if (pendingCancel) gtCardCmit.gcCmitGum = -eng.cCardGum;
    else if (!payBackCard.isZero()) gtCardCmit.gcCmitGum = payBackCard;
    else if (giPanEditMode != 2)
        gtCardCmit.gcCmitGum = CashSettlement::amountOf(lblHabGum->text()) - CashSettlement::amountOf(lblRGum->text());
    bool keptApproval = false;
    // A manual slip: PgUp, or the pay-back of a card typed from one.
    bool bySlip = kind != 3;
    // The card record as the slip found it: its chit's approval, or none.
    CardCmitRec underSlip;
    const bool approval = kind == 3 && !pendingCancel && !gbCardApproved(gtCardCmit) && h.PctHab > Currency();
    const auto &show = approval ? gtSettleSvc.ShowCardChk : gtSettleSvc.ShowDisCard;
    if (kind == 3) {
        if (!show) {
            // Card approval through a network is not linked in yet.
            MsgBox(QStringLiteral("카드 승인망이 연결되어 있지 않습니다."), vbInformation, QStringLiteral("카드금액오류"));
            CardMsgLbl->hide();
            return;
        }
        if (approval && !h.PctCard.isZero()) gtCardCmit.gcCmitGum = h.PctCard;
        // The card pays at most what the sale leaves to pay: a negative amount in another box, or a card amount
        // over the total or over what the other non-cash parts leave, would charge the card for money the customer
        // is handed back.
        const Currency card = gtCardCmit.gcCmitGum;
        if (approval
            && (card <= Currency()
                || gbNonCashOverTotal(card, h.PctRGum - h.PctMoney - h.PctCard + card, CashSettlement::amountOf(lblHabGum->text())))) {
            gtCardCmit.gcCmitGum = Currency();
            MsgBox(QStringLiteral("카드승인금액(승인시는＋금액요함) 오류입니다 !"), vbOKOnly, windowTitle());
            closeScreen();
            return;
        }
        // The credit beside the card is held against the partner's limit before the host is asked.
        if (approval) {
            toEngine();
            if (!eng.creditWithinLimit()) {
                CardMsgLbl->hide();
                if (txtOisang->isEnabled()) {
                    txtOisang->setFocus();
                    txtOisang->selectAll();
                }
                return;
            }
        }
        if (!approval && !pendingCancel && (!gbCardApproved(gtCardCmit) || h.PctHab >= Currency())) {
            MsgBox(QStringLiteral("합계금액이 잘못되었거나 승인번호가 잘못되었습니다."), vbOKOnly, windowTitle());
            closeScreen();
            return;
        }
        if (!approval && gtCardCmit.gcCmitGum >= Currency()) {
            gtCardCmit.gcCmitGum = Currency();
            MsgBox(QStringLiteral("카드승인금액(취소시는－금액요함) 오류입니다 !"), vbOKOnly, windowTitle());
            closeScreen();
            return;
        }
        if (!pendingCancel && !cardAskPasses()) return;
        if (!approval && !pendingCancel) {
            const std::optional<bool> byHand = payBackTypedByHand();
            if (!byHand) return;
            bySlip = *byHand;
        }
    }
    if (!bySlip) {
        eng.cCardGum = gtCardCmit.gcCmitGum;
        gtCardCmit.gsCmitCardNo.clear();
        giCmitOk = 0;
        // Recorded before the host can be asked: an approval it gives, or a pay-back's cancellation it makes, is
        // never lost with the program.
        std::optional<HostAsking> asking;
        if (approval) asking.emplace(false, false, gtCardCmit.gcCmitGum);
        else if (!pendingCancel) asking.emplace(false, false, gtCardCmit.gcCmitGum, gtChitPaidBack(false));
        show();
        if (!pendingCancel && giCmitOk == 1 && !gtCardCmit.gsCmitCardNo.isEmpty() && gbCardApproved(gtCardCmit)) {
            // The host holds it from here on: it stays with the sale until a save stores it or the cashier
            // cancels it (a cancellation: until its pay-back is stored).
            KeepCardResult(false, false);
            keptApproval = true;
        }
        if (pendingCancel) {
            if (giCmitOk == 1) {
                // The customer's card payment is given back: the sale is unpaid again.
                ClearCardCmit();
                ForgetKeptCard();
                eng.cCardGum = Currency();
                txtCard->clear();
                GumCalcRtn();
                // The cancellation closed its own window: the keyboard comes back to the cash box, where the
                // sale, unpaid again, is paid next.
                activateWindow();
                if (txtPayGum->isEnabled()) txtPayGum->setFocus();
            }
            CardMsgLbl->hide();
            return;
        }
    } else {
        eng.cCardGum = gtCardCmit.gcCmitGum;
        gtCardCmit.gsCmitCardNo.clear();
        underSlip = gtCardCmit;
        frmCardOK slip(this);
        slip.exec();
    }
    const bool ok = giCmitOk == 1 && !gtCardCmit.gsCmitCardNo.isEmpty() && gbCardApproved(gtCardCmit);
    if (!ok) { closeScreen(); return; }
    // The host holds it from here on: it stays with the sale until a save stores it or the cashier cancels it.
    // A manual slip was approved on a terminal of its own. An approval of the host is kept already.
    if (!keptApproval) KeepCardResult(false, bySlip);
    txtCard->setText(gsCyText(eng.cCardGum, 0));
    toEngine();
    const SaveOutcome saved = eng.PanSaveRtn(eng.cCardGum);
    // A slip the save let go (a pay-back's the books refused) leaves the sale as the slip found it: else its number
    // would stand as an approval to cancel, and F3 would ask this counter's host for it.
    if (bySlip && saved != SaveOutcome::Stored && !gtCardKept.held) gtCardCmit = underSlip;
    finishSave(saved);
}

std::optional<bool> frmCash::payBackTypedByHand()
{
    const std::optional<ReturnedChit> chit = gtChitPaidBack(false);
    if (!chit) return false;
    std::optional<CardCmitRec> paid;
    try {
        paid = gtChitCardApproval(*chit);
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("카드금액오류"), QStringLiteral("반품할 판매의 카드 승인을 읽지 못했습니다."),
                    QStringLiteral("카드 승인취소는 요청하지 않았습니다."), DbFailure::fromError(e, QStringLiteral("payBackTypedByHand")), vbOKOnly);
        closeScreen();
        return std::nullopt;
    }
    if (!paid || !gbApprovalTypedByHand(*paid)) return false;
    MsgBox(QStringLiteral("이 판매의 카드(승인번호 %1, %2원)는 카드단순저장으로 입력된 승인입니다.\r\n"
                          "이 계산대의 카드사에는 취소를 요청하지 않습니다. 승인한 카드 단말기에서 취소한 뒤, "
                          "이어서 열리는 카드단순저장 창에 그 취소를 입력하십시오.")
               .arg(paid->gsCmitNo.trimmed(), gsGumText(paid->gcCmitGum.abs(), 0)),
           vbInformation, QStringLiteral("카드단순저장"));
    return true;
}

bool frmCash::cardAskPasses()
{
    toEngine();
    const Currency asked = gtCardCmit.gcCmitGum;
    const bool passes = eng.wouldStoreWithCard(asked);
    gtCardCmit.gcCmitGum = asked;
    // Told already; the screen closes as for the card's other refusals (the card box keeps its amount, so the
    // keyboard must not leave it for another box).
    if (!passes) closeScreen();
    return passes;
}

bool frmCash::kftcMerchantOk()
{
    DbFailure dbError;
    switch (gKftcMerchantCheck(&dbError)) {
    case KftcMerchant::NoFields:
        MsgBox(QStringLiteral("카드설정파일에 문제가있습니다."), vbCritical, QStringLiteral("가맹점다운로드 확인요망"));
        return false;
    case KftcMerchant::Mismatch:
        MsgBox(QStringLiteral("카드설정파일에 문제가있습니다."), vbCritical, QStringLiteral("사업자번호불일치"));
        return false;
    case KftcMerchant::DbFailed:
        ShowFailure(windowTitle(), QStringLiteral("가맹점 사업자번호를 읽지 못했습니다."), QStringLiteral("카드 승인은 하지 않았습니다."), dbError,
                    vbOKOnly);
        return false;
    case KftcMerchant::Ok:
        break;
    }
    return true;
}
