// frmMultiMon on KICC with its sign pad: one cash receipt per merchant slot under the slot's terminal id; a
// refused slot takes back what stands before it.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "cashreceipts/frm_money_chk.h"
#include "foundation/message_box.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "platform/card_libs.h"
#include "settlement/payment_handoff.h"

namespace {

// Approved only on a code of four digits reading 0: an empty or broken reply is no approval.
bool approved(const QString &reply) { return gtCashBillKiccPadCheck(reply).result == 0; }

} // namespace

qint32 frmMultiMon::KiccMonCmit()
{
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    for (qint16 k = 0; k < 5; ++k) {
        const Currency share = gtMultiGum[k].MoneyGum;
        // A slot already issued by this window stays as it is.
        if (!slotTakesPart(k) || mtStanding[k].standing) continue;
        const QString reply = CashReceiptKiccExchange(gsMultiMonKiccPad(false, gsMultiSlotDanNo(k), txtiCard->text(), share, saup, gsKiccIdentText(),
                                                             gsKiccCancelIdentText()),
                                                      share);
        const bool ok = approved(reply);
        if (ok && gbCashReceiptNumbered(gsVal(gsMidB(reply, 45, 12)), windowTitle())) {
            approvedSlot(k, gsVal(gsMidB(reply, 45, 12)), gsVal(gsMidB(reply, 20, 6)));
            continue;
        }
        lblCmitNo[k]->clear();
        lblGabu[k]->setText(QStringLiteral("ERR"));
        const QString text = gsMidB(reply, 136, 64);
        if (!ok) MsgBox(text.trimmed().isEmpty() ? QStringLiteral("거래에 문제가 발생했습니다") : text, vbOKOnly, windowTitle());
        // Take back, in slot order, every receipt standing before the refused slot.
        if (!KiccUndoStanding(k)) MsgBox(QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!"), vbOKOnly, windowTitle());
        return 9999;
    }
    return 0;
}

bool frmMultiMon::KiccUndoStanding(qint16 before)
{
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    bool undone = true;
    for (qint16 j = 0; j < before; ++j) {
        if (!mtStanding[j].standing) continue;
        const QString back = CashReceiptKiccExchange(gsMultiMonKiccPad(true, gsMultiSlotDanNo(j), txtiCard->text(), mtStanding[j].money, saup,
                                                            gsKiccIdentText(), gsKiccCancelIdentText()),
                                                     -mtStanding[j].money.abs());
        if (approved(back)) undoneSlot(j, gsVal(gsMidB(back, 45, 12)), gsVal(gsMidB(back, 20, 6)));
        else undone = false;
    }
    return undone;
}
