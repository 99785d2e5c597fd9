// frmMultiMon on KIS: one cash receipt per merchant slot through the library, issued for a positive share,
// cancelled for a negative one; nothing is taken back when a slot fails, only when the window is left.
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "cashreceipts/frm_money_chk.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/card_log.h"
#include "settlement/payment_handoff.h"

qint32 frmMultiMon::KisMonCmit()
{
    const QString card = gsVal(txtiCard->text());
    bool anyStanding = false;
    for (const Standing &s : mtStanding) anyStanding = anyStanding || s.standing;
    // A cancellation names its slot's receipt of the chit paid back, else the one the cashier typed; the boxes
    // later show each slot's own reply.
    if (!anyStanding) {
        m_typedNo = gsVal(txtiNo->text());
        m_typedDate = gsVal(txtiDate->text());
    }
    for (qint16 k = 0; k < 5; ++k) {
        CardCounterStep(9999);
        const Currency share = gtMultiGum[k].MoneyGum;
        if (!slotTakesPart(k) || mtStanding[k].standing) continue;
        const QString request = gsMultiMonKis(share, card, chkSaup->isChecked() ? 1 : 0, gsMultiSlotDanNo(k), giSetPosNo, gcSetCdCount,
                                              originalNo(k, m_typedNo), originalDate(k, m_typedDate), QDateTime::currentDateTime());
        LogCardRequest(request, kClgCashReceiptRequest, share, KisNumber(),
                       {gsMultiSlotDanNo(k), gsMultiSlotNamed(k), share < Currency() ? gsVal(originalNo(k, m_typedNo)) : QString(),
                        share < Currency() ? gsVal(originalDate(k, m_typedDate)) : QString()});
        QByteArray area(253, ' ');
        const qint16 r = kisvan32Lib().VB_Nacf_approval(gbToCp949(request), qint32(request.size()), area);
        const QString reply = gsFromCp949(area);
        LogCardReply(reply, kClgCashReceiptReply);
        if (r != 0) {
            lblCmitNo[k]->clear();
            lblGabu[k]->setText(QStringLiteral("ERR"));
            MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
            return 9999;
        }
        if (ChkMonReply(reply) != 0) {
            lblCmitNo[k]->clear();
            lblGabu[k]->setText(QStringLiteral("ERR"));
            return 9999;
        }
        QString no = gsVal(gsMidB(reply, 71, 8)), date = gsMidB(reply, 164, 8);
        // A cancellation answered without a number of its own took back the chit's receipt it named, and goes by
        // it; of a receipt the cashier typed, or an issue, it is none.
        if (share < Currency() && mtTied) NameCancellationByApproval(no, date, originalNo(k, m_typedNo), originalDate(k, m_typedDate));
        if (!gbCashReceiptNumbered(no, windowTitle(), share < Currency())) {
            lblCmitNo[k]->clear();
            lblGabu[k]->setText(QStringLiteral("ERR"));
            return 9999;
        }
        approvedSlot(k, no, date);
        QApplication::processEvents();
    }
    return 0;
}

bool KisMonTakeBack(Currency money, const QString &cardNo, qint16 saup, const QString &danId, const QString &cmitNo,
                    const QString &cmitDate, QString &backNo, QString &backDate)
{
    try {
        CardCounterStep(9999);
        const QString request = gsMultiMonKis(-money, cardNo, saup, danId, giSetPosNo, gcSetCdCount, cmitNo, cmitDate, QDateTime::currentDateTime());
        LogCardRequest(request, kClgCashReceiptRequest, -money, KisNumber(), {danId, QString(), gsVal(cmitNo), gsVal(cmitDate)});
        QByteArray area(253, ' ');
        const qint16 r = kisvan32Lib().VB_Nacf_approval(gbToCp949(request), qint32(request.size()), area);
        const QString reply = gsFromCp949(area);
        LogCardReply(reply, kClgCashReceiptReply);
        if (r != 0 || gtMultiMonReplyCheck(giSetVan, giSetSignPad, reply, gcSetCdCount).result != 0) return false;
        backNo = gsMidB(reply, 71, 8);
        backDate = gsMidB(reply, 164, 8);
        return true;
    } catch (const CardRunError &) {
        // The card log could not be written: nothing was sent.
        return false;
    } catch (const CashBillUnreadable &) {
        return false;
    }
}

bool frmMultiMon::KisUndoStanding()
{
    const QString card = gsVal(txtiCard->text());
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    bool undone = true;
    for (qint16 k = 0; k < 5; ++k) {
        const Standing s = mtStanding[k];
        if (!s.standing || s.money <= Currency()) continue;
        QString no, date;
        if (KisMonTakeBack(s.money, card, saup, gsMultiSlotDanNo(k), s.cmitNo, s.cmitDate, no, date)) undoneSlot(k, no, date);
        else undone = false;
    }
    return undone;
}
