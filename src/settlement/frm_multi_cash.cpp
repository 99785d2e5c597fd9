// frmMultiCash: the settlement screen of a sale split over the shop and up to four further merchants. It is
// frmCash with the merchant block, its own card and cash-receipt keys, and the save's multi-merchant options.
#include "settlement/frm_cash.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "foundation/failure_notice.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/chit_returns.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/frm_card_ok.h"
#include "settlement/card_refund.h"
#include "settlement/host_asking.h"
#include "settlement/multi_card_kept.h"
#include "settlement/multi_settlement_rules.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"

namespace {

QLabel *cell(QWidget *parent, const QString &name, bool framed)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    if (framed) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return l;
}

} // namespace

void frmCash::buildMultiBlock()
{
    setObjectName(QStringLiteral("frmMultiCash"));
    setWindowTitle(QStringLiteral("계산결과(카드다중승인 사용시)"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    eng.multi = true;
    // No partner frame on this screen.
    TrsMisuFme->hide();
    auto *block = new QGridLayout;
    for (int k = 0; k < 5; ++k) {
        const QString two = QStringLiteral("%1").arg(k, 2, 10, QChar(u'0'));
        lblPosMultiCardCompBigo[k] = cell(this, QStringLiteral("lblPosMultiCardCompBigo") + two, false);
        lblMultiGum[k] = cell(this, QStringLiteral("lblMultiGum") + two, true);
        lblMultiGum[k]->setMinimumWidth(12 * fontMetrics().horizontalAdvance(u'0'));
        block->addWidget(lblPosMultiCardCompBigo[k], k, 0);
        block->addWidget(lblMultiGum[k], k, 1);
        lblPosMultiCardCompBigo[k]->installEventFilter(this);
        lblMultiGum[k]->installEventFilter(this);
    }
    static_cast<QGridLayout *>(layout())->addLayout(block, 0, 3, 5, 1);
    lblPosMultiCardCompBigo[0]->setText(QStringLiteral("매장"));
    for (int k = 1; k < 5; ++k)
        lblPosMultiCardCompBigo[k]->setText(gsRegChar(QStringLiteral("PosMultiCardCompBigo%1").arg(k, 2, 10, QChar(u'0'))));
    for (int k = 0; k < 5; ++k) {
        const Currency share = gtMultiGum[k].PanGum;
        lblMultiGum[k]->setText(share.isZero() ? QString() : gsGumText(share, 0));
        gtMultiGum[k].CardGum = Currency();
        gtMultiGum[k].MoneyGum = Currency();
    }
}

Currency frmCash::multiShare(int k) const { return gcVal(gsStripChar(lblMultiGum[k]->text(), QStringLiteral(","))); }

void frmCash::multiCardKind(qint16 kind)
{
    PanChitRow &h = gtPanChit;
    if (giSetVan == 2 && !kftcMerchantOk()) {
        closeScreen();
        return;
    }
    gtCardCmit.gcCmitGum = h.PctHab - h.PctRGum;
    if (kind == 100) {
        eng.cCardGum = gtCardCmit.gcCmitGum;
        giCmitOk = 0;
        frmCardOK slip(this);
        slip.exec();
        // Only a confirmed slip counts: the record may hold what it held before the slip.
        const bool ok = gcVal(gtCardCmit.gsCmitNo) != Currency() && !gtCardCmit.gsCmitCardNo.isEmpty() && giCmitOk == 1;
        if (!ok) { closeScreen(); return; }
        // Approved on a terminal of its own: kept with the sale until it is stored, as every card result is.
        if (!gtCardKept.held) KeepCardResult(true, true);
    } else if (gtCardKept.held) {
        // Approved before and not stored: stored now, approving nothing again, with the parts approved.
        RestoreKeptCard();
        for (int k = 0; k < 5; ++k) {
            gtMultiGum[k].CardGum = gtPanCard[k].PcdCardGum;
            gtMultiGum[k].MoneyGum = gtPanCard[k].PcdMoney;
        }
    } else {
        if (!gtCardCmit.gsCmitNo.isEmpty() || h.PctHab <= Currency()) {
            if (h.PctHab >= Currency()) MsgBox(QStringLiteral("합계금액이 잘못되었거나 승인번호가 잘못되었습니다."), vbOKOnly, windowTitle());
            closeScreen();
            return;
        }
        for (QLineEdit *b : {txtCSobi, txtOisang, txtJaSangPum, txtTaSangPum, txtCustJum})
            if (!CashSettlement::amountOf(b->text()).isZero()) {
                MsgBox(QStringLiteral("사내소비,외상,상품권,고객점수 사용과 함께 카드승인을 사용할수 없습니다"), vbOKOnly,
                       QStringLiteral("카드승인을 할수없습니다"));
                closeScreen();
                return;
            }
        // The card pays at most the sale: cash below zero would raise the merchants' card parts over their shares,
        // charging the card for money the customer is handed back.
        if (gbNonCashOverTotal(gtCardCmit.gcCmitGum, h.PctRGum - h.PctMoney - h.PctCard + gtCardCmit.gcCmitGum, h.PctHab)) {
            gtCardCmit.gcCmitGum = Currency();
            MsgBox(QStringLiteral("카드승인금액(승인시는＋금액요함) 오류입니다 !"), vbOKOnly, windowTitle());
            closeScreen();
            return;
        }
        std::array<Currency, 5> shares;
        for (int k = 0; k < 5; ++k) shares[size_t(k)] = multiShare(k);
        SpreadMultiCash(CashSettlement::amountOf(txtPayGum->text()), shares, gtMultiGum);
        Currency cards;
        for (const MultiGumEntry &g : gtMultiGum) cards += g.CardGum;
        if (cards.isZero()) {
            MsgBox(QStringLiteral("카드 최소금액 오류 입니다."), vbOKOnly, QStringLiteral("카드최소금액오류!!"));
            closeScreen();
            return;
        }
        // The merchants' card parts must be the sale's card amount: the discount or a line of no merchant
        // would otherwise leave part of the sale unpaid or charge the customer too much.
        if (cards != gtCardCmit.gcCmitGum) {
            MsgBox(QStringLiteral("가맹점별 카드금액(") + gsGumText(cards, 0) + QStringLiteral(")이 카드결제금액(")
                       + gsGumText(gtCardCmit.gcCmitGum, 0) + QStringLiteral(")과 다릅니다. 카드승인을 할수없습니다."),
                   vbOKOnly, QStringLiteral("카드금액오류"));
            closeScreen();
            return;
        }
        if (!gtSettleSvc.ShowCardMulti) {
            ShowNotAvailable(QStringLiteral("복수가맹점 카드승인"));
            return;
        }
        if (!cardAskPasses()) return;
        gtCardCmit.gsCmitCardNo.clear();
        bool ok = false;
        {
            // Recorded before the host can be asked; each merchant's approval is kept as it comes.
            const HostAsking asking(false, true, gtCardCmit.gcCmitGum);
            gtSettleSvc.ShowCardMulti();
            ok = gcVal(gtCardCmit.gsCmitNo) != Currency() && !gtCardCmit.gsCmitCardNo.isEmpty();
            // The customer is charged: kept with the sale until it is stored.
            if (ok) KeepCardResult(true);
        }
        if (!ok) { closeScreen(); return; }
    }
    eng.cCardGum = h.PctHab - h.PctRGum;
    txtCard->setText(gsCyText(eng.cCardGum, 0));
    toEngine();
    finishSave(eng.cmdSave_Click());
}

void frmCash::multiMoneyKind()
{
    auto refuse = [this](const QString &text) {
        MsgBox(text, vbInformation, QStringLiteral("입력오류"));
        closeScreen();
    };
    auto has = [](QLineEdit *b) { return !CashSettlement::amountOf(b->text()).isZero(); };
    if (has(txtOisang) || has(txtCSobi)) return refuse(QStringLiteral("외상 또는 사내소비와 같이 사용할수없습니다."));
    if (has(txtJaSangPum) || has(txtTaSangPum)) return refuse(QStringLiteral("상품권 사용과 같이 사용할수없습니다."));
    if (has(txtCustJum)) return refuse(QStringLiteral("고객점수 사용과 같이 사용할수없습니다."));
    if (!gtSettleSvc.ShowMultiMon) {
        ShowNotAvailable(QStringLiteral("복수가맹점 현금영수증"));
        return;
    }
    // The merchants' receipts issued for this sale before are stored with it, never issued a second time.
    if (gtCardKept.moneyHeld) {
        cmdSave_Click();
        return;
    }
    if (CashSettlement::amountOf(txtPayGum->text()).isZero())
        txtPayGum->setText(gsGumText(gcTextToGum(lblHabGum->text()) - gcTextToGum(lblRGum->text()), 0));
    toEngine();
    eng.GumCalcRtn();
    eng.PanDataMove();
    eng.SangPumMove();
    fromEngine();
    // No receipt is issued for a sale the record button would refuse as it stands.
    if (!eng.wouldStore()) {
        finishSave(SaveOutcome::Refused);
        return;
    }
    // A pay-back's receipts go back only through the terminal that issued them: refused before the window opens.
    if (gtReturnRecalledChit && payBackReceiptsOfElsewhere()) {
        closeScreen();
        return;
    }
    giMoneyChkFromPay = 1;
    for (int k = 0; k < 5; ++k) gtMultiGum[k].MoneyGum = multiShare(k);
    bool issued = false;
    {
        // Recorded before the host can be asked; the receipts are kept as they are issued. A pay-back's names the
        // chit whose receipts it takes back.
        const Currency asked = CashSettlement::amountOf(txtPayGum->text());
        const HostAsking asking(true, true, asked, asked < Currency() ? gtTiedChitOf(true) : std::nullopt);
        gtSettleSvc.ShowMultiMon();
        giMoneyChkFromPay = 0;
        issued = gtPanChit.PctSss5 == 1;
        if (issued) KeepCashReceipt(true);
    }
    if (issued) cmdSave_Click();
    else closeScreen();
}

bool frmCash::multiReceiptsBack()
{
    if (m_receiptsOffered || gtPanChit.PctSss5 == 1 || gtCardKept.moneyHeld || !gtReturnRecalledChit) return false;
    m_receiptsOffered = true;
    std::array<Currency, 5> shares;
    for (int k = 0; k < 5; ++k) shares[size_t(k)] = multiShare(k);
    std::array<ChitSlotReceipt, 5> back;
    try {
        back = gtPaidBackSlotReceipts(shares);
    } catch (const DbError &e) {
        LogFailure(QStringLiteral("반품 전표의 현금영수증 조회"), DbFailure::fromError(e, QStringLiteral("gtPaidBackSlotReceipts")));
        MsgBox(QStringLiteral("반품하는 전표의 현금영수증을 확인하지 못했습니다.\r\n반품을 저장한 뒤 그 전표의 가맹점 현금영수증이 취소되었는지 카드사에 확인하십시오."),
               vbExclamation, windowTitle());
        return false;
    }
    // Issued at another counter's terminal: the pay-back is done at that counter, not stored here.
    if (refuseReceiptsOfElsewhere(back)) {
        closeScreen();
        return true;
    }
    QStringList named;
    for (int k = 0; k < 5; ++k)
        if (!back[size_t(k)].cmitNo.isEmpty()) named << gsPaidBackReceiptNamed(lblPosMultiCardCompBigo[k]->text(), back[size_t(k)]);
    if (named.isEmpty()) return false;
    const QString list = named.join(QStringLiteral("\r\n"));
    // Only NICE and KIS take a merchant's receipt back by its own approval, each for its share of the pay-back,
    // and only in a run that pays back: one whose goods sold beside outweigh it would issue instead.
    Currency total;
    for (const Currency &s : shares) total += s;
    if ((giSetVan != 9 && giSetVan != 10) || !gtSettleSvc.ShowMultiMon || total >= Currency()) {
        MsgBox(QStringLiteral("반품하는 전표의 가맹점 현금영수증은 이 단말기에서 취소할 수 없습니다.\r\n"
                              "반품을 저장하니 아래 현금영수증은 카드사에 직접 취소를 요청하십시오.\r\n")
                   + list,
               vbExclamation, windowTitle());
        return false;
    }
    if (MsgBox(QStringLiteral("반품하는 전표의 가맹점 현금영수증을 거래취소하시겠습니까?\r\n") + list
                   + QStringLiteral("\r\n(아니오: 현금영수증은 그대로 두고 반품을 저장합니다.)"),
               vbYesNo | vbQuestion, windowTitle())
        != vbYes)
        return false;
    multiMoneyKind();
    return true;
}

bool frmCash::refuseReceiptsOfElsewhere(const std::array<ChitSlotReceipt, 5> &back)
{
    std::array<QString, 5> merchants;
    for (int k = 0; k < 5; ++k) merchants[size_t(k)] = lblPosMultiCardCompBigo[k]->text();
    const QString elsewhere = gsPaidBackReceiptsElsewhere(back, merchants);
    if (elsewhere.isEmpty()) return false;
    MsgBox(elsewhere, vbExclamation, windowTitle());
    return true;
}

bool frmCash::payBackReceiptsOfElsewhere()
{
    std::array<Currency, 5> shares;
    for (int k = 0; k < 5; ++k) shares[size_t(k)] = multiShare(k);
    try {
        return refuseReceiptsOfElsewhere(gtPaidBackSlotReceipts(shares));
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("반품하는 전표의 현금영수증을 확인하지 못했습니다."), QStringLiteral("카드사에는 아무것도 요청하지 않았습니다."),
                    DbFailure::fromError(e, QStringLiteral("payBackReceiptsOfElsewhere")), vbOKOnly);
        return true;
    }
}

void ShowMultiCashSettlement(QWidget *parent)
{
    frmCash f(parent, true);
    f.exec();
}
