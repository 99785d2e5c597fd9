// The networks that take one request for the shop's amount: the KICC library, KFTC, Smartro, Star and KOCES.
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cashreceipts/cash_bill.h"
#include "cashreceipts/cash_bill_links.h"
#include "cashreceipts/cash_bill_van.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "multimerchant/cashreceipt2/frm_multi_mon2.h"
#include "records/card_log.h"
#include "records/sale_header.h"

// Sends the one request for the amount in slot 0 over the network that giSetVan selects, and books
// the outcome in the window. The message networks build their text from the shared input, send it
// and hand the reply to judged, which passes an approved one on to approved. KOCES goes straight
// to approved, because its call already returns an approval. Nothing reaches accepted before the
// network's yes, so a failed request leaves the slot's standing as it was. Callers read 0 as
// approved and anything else as failed.
qint32 frmMultiMon2::oneRequest(bool cancel, bool undo)
{
    const Currency gum = slotGum(0);
    // What the request carries: a cancellation takes the receipt back.
    const Currency asked = cancel ? -gum.abs() : gum;
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    // Counted on the text as typed: 11 characters give 1, 16 give 2. KFTC and Star pass 1 whatever
    // the length.
    const qint16 numberKind = txtiCard->text().size() <= 13 ? 1 : 2;
    MultiMonMsgInput in;
    in.van = giSetVan;
    in.signPad = giSetSignPad;
    in.cardText = txtiCard->text();
    in.gumText = txtMultiGum[0]->text();
    in.saup = saup;
    if (cancel) {
        // TakeBackIssued puts the issue's own approval into this box and m_typedDate before it
        // calls, so an undo names its receipt the same way as a typed cancellation. For an issue
        // both fields stay empty.
        in.cancelNo = gsVal(txtCmitNo[0]->text());
        in.cancelDate = m_typedDate;
    }
    in.danId = gsMultiMon2DanNo(0);
    in.now = QDateTime::currentDateTime();
    in.kiccIdent = gsKiccIdentText();
    in.kiccCancelIdent = gsKiccCancelIdentText();
    // An approval: the row of the exchange and the sale's cash-receipt mark.
    auto approved = [&](CashBillApproval a) -> qint32 {
        // Only an issue must bring its own number. A cancellation without one passes, since the
        // next step books it under the receipt it names.
        if (!cancel && !gbCashReceiptNumbered(a.pmoCmitNo, windowTitle())) return 9999;
        a = gtCancellationBooked(a, in.cancelNo, in.cancelDate);
        gtPanChit.PctSss5 = 1;
        SetPanMoney();
        // The sign comes from cancel, not from the box: a typed -15,000 and the undo of an issued
        // 15,000 are both booked as -15,000.
        accepted(0, cancel ? -gum.abs() : gum, a.pmoCmitNo, a.pmoCmitDate, undo);
        return 0;
    };
    // The network's check of its reply; on approval the approval as the network's reader gives it.
    auto judged = [&](const QString &reply, const std::function<CashBillApproval()> &approval) -> qint32 {
        // The reader comes in as a function so that it runs only after the check has passed, and
        // inside this try. A reply that either of them cannot read ends as 999 before accepted is
        // reached.
        try {
            const CashBillJudged j = gtMultiMonReplyCheck(giSetVan, giSetSignPad, reply, gcSetCdCount);
            // Done before the result is looked at, so a refused reply resyncs the counter too.
            if (j.counterMoved) CardCounterResync(j.counter);
            if (j.result != 0) {
                MsgBox(j.failText, vbOKOnly, windowTitle());
                return j.result;
            }
            return approved(approval());
        } catch (const CashBillUnreadable &e) {
            MsgBox(gsExceptionCause(e), vbOKOnly, windowTitle());
            return 999;
        }
    };
    switch (giSetVan) {
    case 1: {
        // MoneyCmit sends KICC with a sign pad to the slot runs, so this branch serves the library
        // alone.
        if (cancel) {
            // The library has no cancellation message: nothing is sent.
            MsgBox(QStringLiteral("사인패드 없이는 현금영수증을 취소할 수 없습니다."), vbCritical, QStringLiteral("취소불가"));
            return -1;
        }
        in.counter = gcSetCdCount;
        const std::optional<QString> sent = gsKiccLibSend(gsMultiMonMsg(0, numberKind, in), 1042, kClgCashReceiptRequest, asked,
                                                          kClgCashReceiptReply, KiccLibNumber());
        if (!sent) return -1;
        const QString &text = *sent;
        const qint32 r = judged(text, [&] { return gtCashBillKiccLibApproval(text); });
        kiccLib().Main_Confirm("KICC");
        return r;
    }
    case 2: {
        in.counter = gcSetCdCount;
        // One text either way; the library's operation tells an issue from a cancellation.
        QString text = gsMultiMonMsg(0, 1, in);
        // CP949 has no character U+00FF, so the end mark is cut from the text and added as a raw
        // byte, with a closing zero, after the conversion.
        if (text.endsWith(QChar(0xFF))) text.chop(1);
        LogCardRequest(text, kClgCashReceiptRequest, asked, KftcNumber());
        const std::optional<QString> replied = gsKftcCashTrans(cancel, gbToCp949(text) + char(0xFF) + char(0));
        if (!replied) return -1;
        const QString &reply = *replied;
        return judged(reply, [&] { return gtCashBillKftcApproval(reply, saup); });
    }
    case 5: {
        msCmitDate = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        in.sendYmd = msCmitDate;
        // The step comes before the copy, so the request carries the counter as the step leaves
        // it.
        CardCounterStep(999999);
        in.counter = gcSetCdCount;
        const QString request = gsMultiMonMsg(cancel ? 1 : 0, numberKind, in);
        auto judge = [&](const QByteArray &area, qint32 count) -> qint32 {
            const QString reply = gsBytesToText(area, qint16(count));
            const qint32 r = judged(reply, [&] { return gtCashBillSmartroApproval(reply); });
            LogCardReply(reply, kClgCashReceiptReply);
            return r;
        };
        QByteArray area;
        const qint32 count =
            giSmartroSend([&]() -> std::optional<QString> { return request; }, kClgCashReceiptRequest, asked, false, area,
                          SmartroNumber());
        // Without a positive byte count there is no reply to judge.
        if (count > 0) return judge(area, count);
        return 999;
    }
    case 7: {
        CardCounterStep(9999);
        in.counter = gcSetCdCount;
        const std::optional<QString> replied = gsStarTran(gsMultiMonMsg(cancel ? 1 : 0, 1, in), kClgCashReceiptRequest, asked,
                                                           StarNumber(in.danId));
        if (!replied) return 999;
        const QString &reply = *replied;
        const qint32 r = judged(reply, [&] { return gtCashBillStarApproval(reply, saup); });
        LogCardReply(reply, kClgCashReceiptReply);
        return r;
    }
    case 8: {
        KocesCashRequest k;
        k.cancel = cancel;
        k.terminalId = in.danId;
        k.idNo = gsVal(txtiCard->text());
        k.amount = gum;
        k.saup = saup;
        const std::optional<CashBillApproval> a = gtKocesCashApproval(k);
        if (!a) return -1;
        // The approval is kept, so the receipt is stored like any other.
        return approved(*a);
    }
    // MoneyCmit refuses unconnected networks and sends NICE and KIS elsewhere before it calls
    // this.
    default: return 0;
    }
}
