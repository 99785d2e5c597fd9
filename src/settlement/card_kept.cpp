#include "settlement/card_kept.h"

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/sale_writer.h"
#include "settlement/settlement_state.h"

void KeepCardResult()
{
    gtCardKept.held = true;
    gtCardKept.cmit = gtCardCmit;
    gtCardKept.sss2 = gtPanList.PclSss2;
    gtCardKept.cards = gtPanCard;
    gtCardKept.sale = SaleSnapshot::take();
}

bool RestoreKeptCard()
{
    if (!gtCardKept.held) return false;
    if (!gtCardKept.sale.isCurrentSale()) {
        DropKeptCard();
        return false;
    }
    gtCardCmit = gtCardKept.cmit;
    gtPanList.PclSss2 = gtCardKept.sss2;
    gtPanCard = gtCardKept.cards;
    return true;
}

QString gsCardKeptText(const CardCmitRec &c, const QString &next)
{
    const bool cancellation = c.gcCmitGum < Currency();
    const QString what = QStringLiteral("(승인번호 %1, %2원)").arg(c.gsCmitNo.trimmed(), gsGumText(c.gcCmitGum.abs(), 0));
    QString text = cancellation ? QStringLiteral("카드 승인취소") + what + QStringLiteral("는 카드사에 이미 처리되었습니다.")
                                : QStringLiteral("카드 승인") + what + QStringLiteral("은 취소되지 않고 그대로 유지됩니다.");
    if (!next.isEmpty()) text += QStringLiteral("\r\n") + next;
    return text;
}

void TellStoreFailedCardKept(const QString &what, const CardCmitRec &c, const QString &next, const DbFailure &failure)
{
    const QString kept = gsCardKeptText(c, next);
    LogFailure(what + u' ' + kept.simplified(), failure);
    // No database step failed (a chit that is gone): no driver's code to give.
    const QString text = failure.number == 0 && failure.text.isEmpty() ? what + QStringLiteral("\r\n") + kept
                                                                        : gsFailureNotice(what, kept, failure);
    MsgBox(text, vbCritical, QStringLiteral("저장오류"));
}

void DropKeptCard()
{
    if (!gtCardKept.held) return;
    const CardCmitRec c = gtCardKept.cmit;
    gtCardKept.clearCard();
    // Nor does the record of the last card exchange carry it into the sale now on the screen.
    if (gbCardApproved(gtCardCmit) && gtCardCmit.gsCmitNo == c.gsCmitNo) ClearCardCmit();
    WriteTextLog(0, QStringLiteral("카드결과 보관 해제, 다른 판매 ") + c.gsCmitNo.trimmed() + u' ' + gsCyText(c.gcCmitGum, 0));
    MsgBox(QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다.\r\n")
               + gsCardKeptText(c, QStringLiteral("이 카드 결과는 판매 없이 카드사에 남아 있으니 카드사에 확인하십시오.")),
           vbExclamation, QStringLiteral("카드확인요망"));
}

// ---------------------------------------------------------------- the sale's cash receipt

void KeepCashReceipt(bool multi)
{
    gtCardKept.moneyHeld = true;
    gtCardKept.moneyMulti = multi;
    gtCardKept.money = gtPanMoney;
    gtCardKept.moneyIdNo = gsMoneyIdNo;
    gtCardKept.moneyCmitNo = gsMoneyCmitNo;
    gtCardKept.cards = gtPanCard;
    gtCardKept.sale = SaleSnapshot::take();
}

namespace {

QString receiptNamed(const PanMoneyRow &m)
{
    return QStringLiteral("현금영수증(승인번호 %1, %2원)").arg(m.PmoCmitNo.trimmed(), gsGumText(m.PmoHab, 0));
}

// Nothing of the receipt goes with the sale any more.
void forgetCashReceipt()
{
    gtCardKept.clearMoney();
    ClearPanMoney();
    gtPanChit.PctSss5 = 0;
    gsMoneyIdNo.clear();
    gsMoneyCmitNo.clear();
}

// An issue taken back at the host by the cash-receipt screen's own cancellation; a cancellation (a returned
// sale's) or a network without one stays as it is.
bool cancelledAtHost(const PanMoneyRow &m, bool multi)
{
    if (multi || m.PmoHab <= Currency() || !gtSettleSvc.CancelMoneyChk) return false;
    const bool done = gtSettleSvc.CancelMoneyChk(m);
    WriteTextLog(0, QStringLiteral("현금영수증 거래취소 ") + (done ? QStringLiteral("완료 ") : QStringLiteral("못함 ")) + m.PmoCmitDate.trimmed()
                        + u' ' + m.PmoCmitNo.trimmed() + u' ' + gsCyText(m.PmoHab, 0));
    return done;
}

// The rows a receipt whose sale is gone leaves for the shop: one per merchant slot the window issued, else the
// window's one receipt; on no chit.
QList<PanMoneyRow> rowsOfItsOwn(const CardKept &k)
{
    QList<PanMoneyRow> rows;
    if (k.moneyMulti)
        for (int s = 0; s <= PanCardRows::LastDataSlot; ++s) {
            const PanCardSlot &c = k.cards[s];
            if (c.PcdMoney.isZero() || c.PcdCmitNo.trimmed().isEmpty()) continue;
            PanMoneyRow r = k.money;
            r.PmoHab = c.PcdMoney;
            r.PmoCmitNo = c.PcdCmitNo;
            r.PmoCmitDate = c.PcdCmitDate;
            rows << r;
        }
    if (rows.isEmpty()) rows << k.money;
    for (PanMoneyRow &r : rows) r.PmoChtNo = 0;
    return rows;
}

} // namespace

QString gsCashReceiptKeptText(const PanMoneyRow &m, const QString &next)
{
    QString text = m.PmoHab < Currency() ? receiptNamed(m) + QStringLiteral("의 취소는 이미 처리되었습니다.")
                                         : receiptNamed(m) + QStringLiteral("은 취소되지 않고 이 판매에 그대로 있습니다.");
    if (!next.isEmpty()) text += QStringLiteral("\r\n") + next;
    return text;
}

bool RestoreKeptCashReceipt()
{
    if (gtCardKept.moneyHeld && !gtCardKept.sale.isCurrentSale())
        GiveUpCashReceipt(QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다."));
    if (!gtCardKept.moneyHeld) {
        // A receipt of no sale on the screen never goes with this one.
        ClearPanMoney();
        return false;
    }
    gtPanMoney = gtCardKept.money;
    gtPanChit.PctSss5 = 1;
    gsMoneyIdNo = gtCardKept.moneyIdNo;
    gsMoneyCmitNo = gtCardKept.moneyCmitNo;
    gtPanCard = gtCardKept.cards;
    return true;
}

void LeaveCashReceipt()
{
    if (!gtCardKept.moneyHeld) return;
    const PanMoneyRow m = gtCardKept.money;
    const QString what = QStringLiteral("판매를 저장하지 않고 계산을 닫았습니다.");
    // A store whose answer was lost may have put the sale in the shop with this receipt: then it is the stored
    // sale's, and the next save of the sale finishes it.
    // While that store's outcome is still unknown the receipt stays with the sale either way.
    bool inShop = gbFailedStoreUnknown;
    try {
        if (!inShop) inShop = gbFailedStoreInShop();
    } catch (const DbError &) {
        inShop = true;  // not known while the shop does not answer
    }
    if (!inShop && cancelledAtHost(m, gtCardKept.moneyMulti)) {
        forgetCashReceipt();
        MsgBox(what + QStringLiteral("\r\n") + receiptNamed(m) + QStringLiteral("을 거래취소했습니다."), vbInformation,
               QStringLiteral("현금영수증 취소"));
        return;
    }
    MsgBox(what + QStringLiteral("\r\n") + gsCashReceiptKeptText(m, QStringLiteral("이 판매를 다시 계산하면 이 현금영수증과 함께 저장됩니다.")),
           vbExclamation, QStringLiteral("확인요망"));
}

void GiveUpCashReceipt(const QString &why)
{
    if (!gtCardKept.moneyHeld) return;
    const CardKept kept = gtCardKept;
    const PanMoneyRow &m = kept.money;
    forgetCashReceipt();
    if (cancelledAtHost(m, kept.moneyMulti)) {
        MsgBox(why + QStringLiteral("\r\n") + receiptNamed(m) + QStringLiteral("을 거래취소했습니다."), vbInformation,
               QStringLiteral("현금영수증 취소"));
        return;
    }
    // It stands at the host without its sale: a row of its own lets the shop find and cancel it.
    const QString failure = gsInsertPanMoneyRows(rowsOfItsOwn(kept), giYyMm(m.PmoYear, m.PmoMon), false);
    WriteTextLog(0, QStringLiteral("현금영수증 판매없이 남음 ") + m.PmoCmitDate.trimmed() + u' ' + m.PmoCmitNo.trimmed() + u' '
                        + gsCyText(m.PmoHab, 0) + (failure.isEmpty() ? QString() : u' ' + failure));
    const QString next = failure.isEmpty()
                             ? QStringLiteral("판매 없이 승인내역만 기록했으니 현금영수증 화면(7777)에서 취소하십시오.")
                             : QStringLiteral("승인내역도 기록하지 못했으니 승인번호를 적어 두고 현금영수증 화면(7777)에서 취소하십시오.");
    MsgBox(why + QStringLiteral("\r\n") + receiptNamed(m) + QStringLiteral("은 판매 없이 승인된 채로 남아 있습니다.\r\n") + next,
           vbExclamation, QStringLiteral("확인요망"));
}
