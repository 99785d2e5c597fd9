#include "settlement/card_kept.h"

#include "foundation/card_mask.h"
#include "foundation/message_box.h"
#include "foundation/text_log.h"
#include "foundation/values.h"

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

void TellStoreFailedCardKept(const CardCmitRec &c, const QString &next, const QString &detail)
{
    WriteTextLog(0, gsMaskCardText(QStringLiteral("카드결과 보관, 저장실패 ") + c.gsCmitNo.trimmed() + u' '
                                   + gsCyText(c.gcCmitGum, 0) + u' ' + detail.simplified()));
    MsgBox(QStringLiteral("판매를 저장하지 못했습니다.\r\n") + gsCardKeptText(c, next), vbExclamation, QStringLiteral("저장실패"));
}

void DropKeptCard()
{
    if (!gtCardKept.held) return;
    const CardCmitRec c = gtCardKept.cmit;
    gtCardKept.clear();
    WriteTextLog(0, QStringLiteral("카드결과 보관 해제, 다른 판매 ") + c.gsCmitNo.trimmed() + u' ' + gsCyText(c.gcCmitGum, 0));
    MsgBox(QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다.\r\n")
               + gsCardKeptText(c, QStringLiteral("이 카드 결과는 판매 없이 카드사에 남아 있으니 카드사에 확인하십시오.")),
           vbExclamation, QStringLiteral("카드확인요망"));
}
