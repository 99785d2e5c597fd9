// The second form's approval run: the dispatcher by card network, the KICC sign-pad exchanges over the merchant
// slots (issue, cancellation and their undo) and the KIS exchange over the slots.
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cashreceipts/cash_bill.h"
#include "cashreceipts/cash_bill_nice_kis.h"
#include "cashreceipts/cash_bill_van.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/form_result.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "multimerchant/cashreceipt/multi_mon_exchanges.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "multimerchant/cashreceipt/nice_multi_mon_second.h"
#include "multimerchant/cashreceipt2/frm_multi_mon2.h"
#include "records/card_log.h"
#include "records/sale_header.h"

namespace {

const QString kUndoFailed = QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!");

struct Cursor {
    Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Cursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---- KICC through the sign pad ----

namespace {

// The pad text of a slot: "B1" issue (amount as given, VAT a tenth), "B2" cancellation (its size, no VAT). A
// cancellation names the receipt it takes back by approval number and date, so the network knows which one.
QString kiccSlotText(bool cancel, const QString &danId, const QString &cardNo, Currency gum, qint16 saup, const QString &cancelNo,
                     const QString &cancelDate)
{
    if (!cancel) return gsMultiMonKiccPad(false, danId, cardNo, gum, saup, gsKiccIdentText(), gsKiccCancelIdentText());
    CashBillInput in;
    in.cardNo = cardNo;
    in.gum = gum;
    in.cancelNo = cancelNo;
    in.cancelDate = cancelDate;
    in.saup = saup;
    in.danId = danId;
    in.kiccIdent = gsKiccIdentText();
    in.kiccCancelIdent = gsKiccCancelIdentText();
    return gsCashBillKiccPad(1, in);
}

} // namespace

void frmMultiMon2::kiccSlotDone(qint16 k, Currency signedGum, const CashBillApproval &a)
{
    showSlotDone(k, a.pmoCmitNo, gsVal(a.pmoCmitDate));
    txtiNo->setText(txtCmitNo[k]->text());
    SetPanMoney();
    gtPanMoney.PmoCmitNo = txtCmitNo[k]->text();
    gtPanMoney.PmoCmitDate = txtiDate->text();
    gtPanMoney.PmoHab = gcVal(gsStripChar(lblGum->text(), QStringLiteral(",")));
    SetMultiMonSlot(k);
    accepted(k, signedGum, a.pmoCmitNo, gsVal(a.pmoCmitDate));
}

qint32 frmMultiMon2::KiccMonCmit()
{
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    for (qint16 k = 0; k < 5; ++k) {
        const Currency gum = slotGum(k);
        if (gum.isZero() || alreadyLeft(k, gum)) continue;
        const QString reply = CashReceiptKiccExchange(kiccSlotText(false, gsMultiMon2DanNo(k), txtiCard->text(), gum, saup, {}, {}), gum);
        const CashBillJudged j = gtCashBillKiccPadCheck(reply);
        const CashBillApproval a = j.result == 0 ? gtCashBillKiccPadApproval(reply, saup) : CashBillApproval();
        if (j.result == 0 && gbCashReceiptNumbered(a.pmoCmitNo, windowTitle())) {
            kiccSlotDone(k, gum, a);
            continue;
        }
        showSlotFailed(k);
        if (j.result != 0) MsgBox(gsMidB(reply, 136, 64), vbOKOnly, windowTitle());
        // The slots this window left issued are taken back, each naming its own approval.
        for (qint16 b = 0; b < k; ++b) {
            const Currency before = slotGum(b);
            if (before.isZero() || !alreadyLeft(b, before)) continue;
            const QString undo = CashReceiptKiccExchange(kiccSlotText(true, gsMultiMon2DanNo(b), txtiCard->text(), before, saup, m_leftNo[b],
                                                           m_leftDate[b]),
                                                         -before.abs());
            const CashBillJudged u = gtCashBillKiccPadCheck(undo);
            if (u.result == 0) {
                const CashBillApproval a = gtCancellationBooked(gtCashBillKiccPadApproval(undo, saup), m_leftNo[b], m_leftDate[b]);
                accepted(b, -before, a.pmoCmitNo, gsVal(a.pmoCmitDate), true);
            } else {
                MsgBox(kUndoFailed, vbOKOnly, windowTitle());
            }
        }
        return 9999;
    }
    return 0;
}

qint32 frmMultiMon2::KiccMonCancel()
{
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    // The receipts cancelled are named by the approval numbers and the date the cashier typed.
    const QString typedDate = m_typedDate;
    for (qint16 k = 0; k < 5; ++k) {
        const Currency gum = slotGum(k);
        if (gum.isZero() || alreadyLeft(k, -gum.abs())) continue;
        const QString reply =
            CashReceiptKiccExchange(kiccSlotText(true, gsMultiMon2DanNo(k), txtiCard->text(), gum.abs(), saup, gsVal(txtCmitNo[k]->text()), typedDate),
                                    -gum.abs());
        const CashBillJudged j = gtCashBillKiccPadCheck(reply);
        if (j.result == 0) {
            kiccSlotDone(k, -gum.abs(), gtCancellationBooked(gtCashBillKiccPadApproval(reply, saup), gsVal(txtCmitNo[k]->text()), typedDate));
            continue;
        }
        showSlotFailed(k);
        MsgBox(gsMidB(reply, 136, 64), vbOKOnly, windowTitle());
        // The slots this window left cancelled are issued again.
        for (qint16 b = 0; b < k; ++b) {
            const Currency before = slotGum(b);
            if (before.isZero() || !alreadyLeft(b, -before.abs())) continue;
            const QString again = CashReceiptKiccExchange(kiccSlotText(false, gsMultiMon2DanNo(b), txtiCard->text(), before.abs(), saup, {}, {}),
                                                          before.abs());
            const CashBillJudged u = gtCashBillKiccPadCheck(again);
            const CashBillApproval a = u.result == 0 ? gtCashBillKiccPadApproval(again, saup) : CashBillApproval();
            if (u.result != 0) MsgBox(kUndoFailed, vbOKOnly, windowTitle());
            else if (gbCashReceiptNumbered(a.pmoCmitNo, windowTitle())) accepted(b, before.abs(), a.pmoCmitNo, gsVal(a.pmoCmitDate), true);
        }
        return 9999;
    }
    return 0;
}

// ---- KIS over the slots ----

qint32 frmMultiMon2::KisMonCmit()
{
    const QString cardNo = gsVal(txtiCard->text());
    const QString typedDate = m_typedDate;
    for (qint16 k = 0; k < 5; ++k) {
        CardCounterStep(9999);
        const Currency gum = slotGum(k);
        if (gum.isZero() || alreadyLeft(k, gum)) continue;
        const qint16 saup = chkSaup->isChecked() ? 1 : 0;
        // A cancellation names the slot's approval box and the date the cashier typed.
        const QString request = gsMultiMonKis(gum, cardNo, saup, gsMultiMon2DanNo(k), giSetPosNo, gcSetCdCount,
                                              gsVal(txtCmitNo[k]->text()), typedDate, QDateTime::currentDateTime());
        LogCardRequest(request, kClgCashReceiptRequest, gum, KisNumber(),
                       {gsMultiMon2DanNo(k), gsMultiSlotNamed(k), gum < Currency() ? gsVal(txtCmitNo[k]->text()) : QString(),
                        gum < Currency() ? gsVal(typedDate) : QString()});
        const QByteArray bytes = gbToCp949(request);
        QByteArray area(253, ' ');
        const qint16 r = kisvan32Lib().VB_Nacf_approval(bytes, qint32(bytes.size()), area);
        const QString reply = gsFromCp949(area);
        LogCardReply(reply, kClgCashReceiptReply);
        if (r != 0) {
            showSlotFailed(k);
            MsgBox(QStringLiteral("거래에 문제가 발생했습니다"), vbInformation, QStringLiteral("승인실패"));
            return 9999;
        }
        const CashBillJudged j = gtCashBillKisCheck(reply);
        if (j.result != 0) {
            // A refused slot is not done: the run stops there, as the one-merchant form's does.
            showSlotFailed(k);
            MsgBox(j.failText, vbOKOnly, windowTitle());
            return 9999;
        }
        CashBillApproval a = gtCashBillKisApproval(reply, saup);
        if (gum > Currency() && !gbCashReceiptNumbered(a.pmoCmitNo, windowTitle())) {
            showSlotFailed(k);
            return 9999;
        }
        a = gtCancellationBooked(a, gsVal(txtCmitNo[k]->text()), typedDate);
        gtPanChit.PctSss5 = 1;
        SetPanMoney();
        showSlotDone(k, gsMidB(reply, 71, 8), gsMidB(reply, 164, 8));
        SetMultiMonSlot(k);
        accepted(k, gum, a.pmoCmitNo, a.pmoCmitDate);
        QCoreApplication::processEvents();
    }
    return 0;
}

// ---- The dispatcher ----

void frmMultiMon2::MoneyCmit()
{
    // A key that arrives while a run lets the window's events through starts no second run.
    if (m_running) return;
    if (gsVal(txtiCard->text()).isEmpty()) {
        MsgBox(QStringLiteral("고객정보가 입력되지않았습니다."), vbCritical, QStringLiteral("고객정보입력오류"));
        return;
    }
    const auto refuseSlot = [](QLineEdit *box, const QString &why) {
        MsgBox(why + QStringLiteral("가맹점 금액을 확인하세요."), vbCritical, QStringLiteral("승인금액오류"));
        box->setFocus();
        box->selectAll();
    };
    // Every amount must read as one number before anything goes out.
    for (QLineEdit *box : txtMultiGum) {
        const QString t = gsStripChar(box->text(), QStringLiteral(","));
        if (t.isEmpty()) continue;
        bool ok = false;
        t.toLongLong(&ok);
        if (!ok) return refuseSlot(box, QString());
    }
    // Under 10 either way the shop's amount is neither an issue nor a cancellation.
    const Currency a = slotGum(0);
    if (a > Currency(-10) && a < Currency(10)) {
        MsgBox(QStringLiteral("승인금액이 적습니다."), vbCritical, QStringLiteral("승인금액오류"));
        return;
    }
    // The shop's amount makes the whole run an issue or a cancellation: a merchant's amount of the other sign
    // would go out as what the cashier did not mean, and be booked as neither. KIS alone reads each slot's sign.
    if (giSetVan != 10)
        for (qint16 k = 1; k < 5; ++k)
            if (!slotGum(k).isZero() && (slotGum(k) < Currency()) != (a < Currency()))
                return refuseSlot(txtMultiGum[k], QStringLiteral("발행과 취소를 함께 승인할 수 없습니다.\r\n"));
    for (qint16 k = 0; k < 5; ++k)
        if (!gbCashReceiptAmountMeant(txtMultiGum[k], lblPosMultiCardCompBigo[k]->text())) return;
    if (giSetVan < 1 || giSetVan > 10 || giSetVan == 3 || giSetVan == 4 || giSetVan == 6) {
        MsgBox(QStringLiteral("카드 승인망이 연결되어 있지 않습니다."), vbOKOnly, windowTitle());
        return;
    }
    const bool cancel = a < Currency(0);
    if (cancel && !receiptsGivenHere()) return;
    qint32 result = 0;
    {
        Cursor busy;
        m_running = true;
        struct Done {
            bool &flag;
            ~Done() { flag = false; }
        } done{m_running};
        ClearMultiMonSlots();
        // What each request's journal entry names, should the program end before its answer.
        gtPanMoney.PmoHab = gcVal(gsStripChar(lblGum->text(), QStringLiteral(",")));
        if (giSetVan == 1 && giSetSignPad == 1) {
            KiccDscxControl &pad = kiccDscx();
            pad.setProperty(45, gsSetServerIp);
            pad.setProperty(46, qint32(gcVal(gsSetServerPort).wholeTrunc()));
            pad.setProperty(55, 0);
            result = cancel ? KiccMonCancel() : KiccMonCmit();
        } else if (giSetVan == 9) {
            result = cancel ? fiCancelNiceMon() : fiCmitNiceMon();
        } else if (giSetVan == 10) {
            result = KisMonCmit();
        } else {
            result = oneRequest(cancel);
        }
    }
    if (result != 0) return;
    PrintMonSlip();
    leave(true);
    accept();
}

bool frmMultiMon2::receiptsGivenHere()
{
    const QString date = m_typedDate.isEmpty() ? gsVal(txtiDate->text()) : m_typedDate;
    QList<CancelNamed> named;
    for (qint16 k = 0; k < 5; ++k) {
        const QString no = gsVal(txtCmitNo[k]->text());
        if (slotGum(k).isZero() || no.isEmpty()) continue;
        named << CancelNamed{QStringLiteral("%1 승인번호 %2").arg(lblPosMultiCardCompBigo[k]->text(), no), no, date};
    }
    return gbCancelGivenHere(true, named, windowTitle(), false);
}

// ---- Taking back what the window left issued ----

bool frmMultiMon2::TakeBackIssued()
{
    if (giSetVan == 9) {
        NiceMon2Boxes b = niceBoxes();
        keepNiceRows();
        return NiceMon2TakeBack(b, m_nice);
    }
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    bool all = true;
    for (qint16 k = 0; k < 5; ++k) {
        const Currency gum = m_left[k];
        if (gum <= Currency()) continue;
        bool back = false;
        QString no, date;
        if (giSetVan == 1 && giSetSignPad == 1) {
            const QString reply = CashReceiptKiccExchange(kiccSlotText(true, gsMultiMon2DanNo(k), txtiCard->text(), gum, saup, m_leftNo[k], m_leftDate[k]),
                                                          -gum);
            back = gtCashBillKiccPadCheck(reply).result == 0;
            if (back) {
                const CashBillApproval a = gtCashBillKiccPadApproval(reply, saup);
                no = a.pmoCmitNo;
                date = gsVal(a.pmoCmitDate);
            }
        } else if (giSetVan == 10) {
            back = KisMonTakeBack(gum, gsVal(txtiCard->text()), saup, gsMultiMon2DanNo(k), m_leftNo[k], m_leftDate[k], no, date);
            no = gsVal(no);
            date = gsVal(date.left(6));
        } else if (k == 0 && gbCashReceiptCancels()) {
            // The one request's own cancellation, naming the receipt as the cashier would.
            txtCmitNo[0]->setText(m_leftNo[0]);
            m_typedDate = m_leftDate[0];
            if (oneRequest(true, true) == 0) continue;
        }
        if (back) accepted(k, -gum, no, date, true);
        else all = false;
    }
    return all;
}
