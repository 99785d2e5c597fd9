// frmMultiMon's run by network: the one-request networks here, the per-slot networks in their own files;
// the records every accepted exchange leaves, and the slip.
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cards/kftc_exchange.h"
#include "cashreceipts/cash_bill_links.h"
#include "cashreceipts/cash_bill_van.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/message_box.h"
#include "foundation/multi_comp.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "multimerchant/cashreceipt/multi_mon_slip.h"
#include "platform/card_libs.h"
#include "printing/receipt_sender.h"
#include "records/card_cmit.h"
#include "records/card_log.h"
#include "records/cash_receipt.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/payment_handoff.h"

namespace {

// The busy pointer while the network works; messages are shown with the ordinary one.
struct Busy {
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
};

qint16 saupOf(const QCheckBox *c) { return c->isChecked() ? 1 : 0; }

} // namespace

QString frmMultiMon::MakeMonMsg(qint16 mode, qint16 numberKind)
{
    MultiMonMsgInput in;
    in.van = giSetVan;
    in.signPad = giSetSignPad;
    in.cardText = txtiCard->text();
    in.gumText = txtiGum->text();
    in.saup = saupOf(chkSaup);
    // The approval box holds the last slot's issue as well: only a cancellation names a receipt.
    if (gcMultiMonGum(txtiGum->text()) < Currency(0)) {
        in.cancelNo = txtiNo->text();
        in.cancelDate = txtiDate->text();
    }
    in.danId = gsSetDanId;
    in.counter = gcSetCdCount;
    in.sendYmd = msSendYmd;
    in.now = QDateTime::currentDateTime();
    in.kiccIdent = gsKiccIdentText();
    in.kiccCancelIdent = gsKiccCancelIdentText();
    return gsMultiMonMsg(mode, numberKind, in);
}

qint16 frmMultiMon::ChkMonReply(const QString &reply)
{
    CashBillJudged j;
    try {
        j = gtMultiMonReplyCheck(giSetVan, giSetSignPad, reply, gcSetCdCount);
    } catch (const CashBillUnreadable &e) {
        MsgBox(gsExceptionCause(e), vbOKOnly, windowTitle());
        return 999;
    }
    if (giSetVan == 1 && giSetSignPad != 1 && j.counterMoved) CardCounterResync(j.counter);
    if (j.result != 0) {
        MsgBox(j.failText, vbOKOnly, windowTitle());
        return j.result;
    }
    gtPanChit.PctSss5 = 1;
    SetPanMoney();
    return 0;
}

qint32 frmMultiMon::dispatch(Currency gum)
{
    qint32 result = 9999;
    const bool perSlot = (giSetVan == 1 && giSetSignPad == 1) || giSetVan == 10;
    if (perSlot && !m_beforeTaken) {
        m_before = gtPanCard;
        m_beforeTaken = true;
    }
    // A share of the other sign has no receipt in this run.
    if (perSlot || giSetVan == 9)
        for (qint16 k = 0; k < 5; ++k)
            if (!gtMultiGum[k].MoneyGum.isZero() && !slotTakesPart(k)) {
                const bool ownSign = (gum < Currency()) == (gtMultiGum[k].MoneyGum < Currency());
                lblCmitNo[k]->setText(ownSign                                   ? QStringLiteral("영수증 없음")
                                      : gtMultiGum[k].MoneyGum < Currency() ? QStringLiteral("환불분 제외")
                                                                            : QStringLiteral("판매분 제외"));
                lblGabu[k]->clear();
            }
    {
        Busy busy;
        switch (giSetVan) {
        case 1:
            if (giSetSignPad == 1) {
                KiccDscxControl &pad = kiccDscx();
                pad.setProperty(45, gsSetServerIp);
                pad.setProperty(46, qint32(gcVal(gsSetServerPort).wholeTrunc()));
                pad.setProperty(55, 0);
                if (gum < Currency(0)) {
                    // No cancellation is laid out for the pad per merchant: nothing is sent.
                    QString text = QStringLiteral("KICC 복수가맹점 현금영수증은 취소할 수 없습니다.");
                    QStringList byHand;
                    for (qint16 k = 0; k < 5; ++k)
                        if (!mtOriginal[size_t(k)].cmitNo.isEmpty()) byHand << originalNamed(k);
                    if (!byHand.isEmpty())
                        text += QStringLiteral("\r\n아래 현금영수증은 카드사에 직접 취소를 요청하십시오.\r\n") + byHand.join(QStringLiteral("\r\n"));
                    MsgBox(text, vbCritical, windowTitle());
                    return 9999;
                }
                result = KiccMonCmit();
            } else {
                result = oneRequest(gum);
            }
            break;
        case 9: result = NiceMoneyCmit(*this, gum); break;
        case 10: result = KisMonCmit(); break;
        default: result = oneRequest(gum); break;
        }
    }
    if (result != 0) {
        gtPanChit.PctSss5 = 0;
        return result;
    }
    gtPanChit.PctSss5 = 1;
    m_issued = true;
    // Each slot's standing receipt is in its slot row, which settlement stores with the sale.
    for (MultiMonExchange &e : mtAccepted) {
        const Standing &s = mtStanding[e.slot];
        e.handed = s.standing && s.cmitNo == e.approvalNo && s.money == e.amount;
    }
    // The host issued them: kept before the slip prints, so a crash from here on never loses them.
    if (gfnReceiptsIssued) gfnReceiptsIssued(true);
    PrintMonSlip();
    return 0;
}

qint32 frmMultiMon::oneRequest(Currency gum)
{
    const bool cancel = gum < Currency(0);
    const qint16 mode = cancel ? 1 : 0;
    const qint16 kind = txtiCard->text().size() <= 13 ? 1 : 2;
    const qint16 saup = saupOf(chkSaup);
    CashBillApproval a;
    qint16 r = 999;
    // The approval's number and date as the reply gives them; a reply too short for them leaves them empty.
    auto take = [&a](const std::function<CashBillApproval()> &f) {
        try {
            a = f();
        } catch (const CashBillUnreadable &) {
            a = CashBillApproval();
        }
    };
    switch (giSetVan) {
    case 1: {
        if (cancel) {
            MsgBox(QStringLiteral("사인패드 없이는 현금영수증을 취소할 수 없습니다."), vbCritical, QStringLiteral("취소불가"));
            return 9999;
        }
        const std::optional<QString> sent = gsKiccLibSend(MakeMonMsg(0, kind), 1042, kClgCashReceiptRequest, gum, kClgCashReceiptReply, KiccLibNumber());
        if (!sent) return 999;
        const QString &reply = *sent;
        r = ChkMonReply(reply);
        if (r == 0) take([&] { return gtCashBillKiccLibApproval(reply); });
        kiccLib().Main_Confirm("KICC");
        break;
    }
    case 2: {
        QString text = MakeMonMsg(0, 1);
        LogCardRequest(text.left(text.size() - 1), kClgCashReceiptRequest, gum, KftcNumber());
        // The last character goes as the byte 255; the library finds the end at a zero byte.
        const QByteArray request = gbToCp949(text.left(text.size() - 1)) + char(0xFF) + char(0);
        const std::optional<QString> replied = gsKftcCashTrans(cancel, request);
        if (!replied) return 999;
        const QString &reply = *replied;
        r = ChkMonReply(reply);
        if (r == 0) take([&] { return gtCashBillKftcApproval(reply, saup); });
        break;
    }
    case 5: {
        // Today from the clock, not from the short-date text.
        const QDate today = QDate::currentDate();
        msSendDate = today.toString(QStringLiteral("yyyyMMdd"));
        msSendYmd = msSendDate.mid(2, 6);
        CardCounterStep(999999);
        auto judge = [&](const QByteArray &area, qint32 count) {
            const QString reply = gsBytesToText(area, qint16(count));
            r = ChkMonReply(reply);
            if (r == 0) take([&] { return gtCashBillSmartroApproval(reply); });
            LogCardReply(reply, kClgCashReceiptReply);
        };
        QByteArray area;
        const qint32 n =
            giSmartroSend([&]() -> std::optional<QString> { return MakeMonMsg(mode, kind); }, kClgCashReceiptRequest, gum, true, area,
                          SmartroNumber());
        if (n < 1) return 999;
        judge(area, n);
        break;
    }
    case 7: {
        CardCounterStep(9999);
        const std::optional<QString> replied = gsStarTran(MakeMonMsg(mode, 1), kClgCashReceiptRequest, gum, StarNumber(gsSetDanId));
        if (!replied) return 999;
        const QString &reply = *replied;
        r = ChkMonReply(reply);
        if (r == 0) take([&] { return gtCashBillStarApproval(reply, saup); });
        LogCardReply(reply, kClgCashReceiptReply);
        break;
    }
    case 8: {
        KocesCashRequest k;
        k.cancel = cancel;
        k.terminalId = gsSetDanId;
        k.idNo = gsVal(txtiCard->text());
        k.amount = gum;
        k.saup = saup;
        const std::optional<CashBillApproval> approval = gtKocesCashApproval(k);
        if (!approval) return 9999;
        gtPanChit.PctSss5 = 1;
        SetPanMoney();
        a = *approval;
        r = 0;
        break;
    }
    default: return 9999;
    }
    if (r != 0) return r;
    if (!cancel && !gbCashReceiptNumbered(a.pmoCmitNo, windowTitle())) return 9999;
    gtPanMoney.PmoHab = gum;
    gtPanMoney.PmoCmitNo = a.pmoCmitNo;
    gtPanMoney.PmoCmitDate = a.pmoCmitDate;
    return 0;
}

void frmMultiMon::approvedSlot(qint16 k, const QString &cmitNo, const QString &cmitDate)
{
    lblCmitNo[k]->setText(cmitNo);
    lblGabu[k]->setText(QStringLiteral("OK"));
    txtiNo->setText(lblCmitNo[k]->text());
    txtiDate->setText(cmitDate);
    SetPanMoney();
    gtPanMoney.PmoCmitNo = lblCmitNo[k]->text();
    gtPanMoney.PmoCmitDate = txtiDate->text();
    gtPanMoney.PmoHab = receiptsTotal();
    SetMultiMonSlot(k);
    // The approval box holds ten characters; the record keeps the number whole.
    gtPanCard[k].PcdCmitNo = gsVal(cmitNo);
    gtPanMoney.PmoCmitNo = gsVal(cmitNo);
    mtStanding[k] = {true, gtMultiGum[k].MoneyGum, gsVal(cmitNo), gsVal(txtiDate->text())};
    mtAccepted << MultiMonExchange{k, gtMultiGum[k].MoneyGum, gsVal(cmitNo), gsVal(txtiDate->text())};
    JournalMultiMonExchange(mtAccepted.constLast(), txtiCard->text());
}

void frmMultiMon::undoneSlot(qint16 k, const QString &cmitNo, const QString &cmitDate)
{
    // Answered without a number of its own, the cancellation took back the receipt it named: it goes by that one.
    QString no = gsVal(cmitNo), date = gsVal(cmitDate);
    NameCancellationByApproval(no, date, mtStanding[k].cmitNo, mtStanding[k].cmitDate);
    mtAccepted << MultiMonExchange{k, -mtStanding[k].money, no, date};
    JournalMultiMonExchange(mtAccepted.constLast(), txtiCard->text());
    mtStanding[k] = Standing();
}

void frmMultiMon::PrintMonSlip()
{
    MultiMonSlipInput in;
    in.shop = gtCashReceiptShop();
    in.saup = chkSaup->checkState() == Qt::PartiallyChecked ? 2 : saupOf(chkSaup);
    in.wrtDate = gtPanChit.PctWrtdate;
    in.today = QDate::currentDate();
    in.van = giSetVan;
    in.cardNo = gsVal(txtiCard->text());
    in.totalText = txtiGum->text();
    in.cmitDate0 = gtPanCard[0].PcdCmitDate;
    // The library's one receipt has no merchant blocks.
    const bool perSlot = giSetVan == 9 || giSetVan == 10 || (giSetVan == 1 && giSetSignPad == 1);
    for (int k = 0; k < 5; ++k) {
        in.slotRows[k] = {perSlot && slotTakesPart(qint16(k)), gtPanCard[k].PcdDanNo, gtPanCard[k].PcdCmitNo, gtPanCard[k].PcdMoney};
        if (k > 0) in.merchants[k] = {gtMultiComp.Comp[k].Name, gtMultiComp.Comp[k].Saup, gtMultiComp.Comp[k].PosN};
    }
    const QString why = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), gbMultiMonSlip(in));
    // The receipts are issued whatever the printer does: it is told, and the run still succeeds.
    if (!why.isEmpty()) MsgBox(why, vbInformation, QStringLiteral("프린트실패(현금영수증 전표)"));
    try {
        // The number as typed: the action-log writer masks a card or resident number and keeps a phone number.
        WritePosLog(1, 108,
                    gsVal(txtiCard->text()) + u',' + QString::number(gtPanMoney.PmoHab.wholeTrunc()) + u','
                        + gtPanMoney.PmoCmitDate + gtPanMoney.PmoCmitNo,
                    QString(), QString());
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("프린트실패(현금영수증 전표)"), QStringLiteral("현금영수증 발행 기록을 남기지 못했습니다."),
                    QStringLiteral("현금영수증은 발행되었습니다."), DbFailure::fromError(e, QStringLiteral("WritePosLog")), vbInformation);
    }
    giFormOk = 1;
}
