// The networks that take one request for the shop's amount: the KICC library, KFTC, Smartro, Star and KOCES.
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cashreceipts/cash_bill.h"
#include "cashreceipts/cash_bill_van.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "multimerchant/cashreceipt2/frm_multi_mon2.h"
#include "records/card_log.h"
#include "records/sale_header.h"

namespace {

QString kftcFailure(qint32 n)
{
    switch (n) {
    case 1: return QStringLiteral("Transaction Time Out");
    case 2: return QStringLiteral("전용선 연결안됨.");
    case 3: return QStringLiteral("통신에러(데이터오류)");
    case 4: return QStringLiteral("회선장애(TCP/IP)");
    case 6: return QStringLiteral("부가장비사용여부확인");
    case 7: return QStringLiteral("핀패드입력 및 수표조회기 리딩타임아웃");
    case 8: return QStringLiteral("회선장애(Port Open Error)");
    case 9: return QStringLiteral("장치연결안됨");
    case 10: return QStringLiteral("장치데이터오류");
    case 11: return QStringLiteral("데이타포맷오류");
    default: return {};
    }
}

} // namespace

qint32 frmMultiMon2::oneRequest(bool cancel)
{
    const Currency gum = slotGum(0);
    const qint16 saup = chkSaup->isChecked() ? 1 : 0;
    const qint16 numberKind = txtiCard->text().size() <= 13 ? 1 : 2;
    MultiMonMsgInput in;
    in.van = giSetVan;
    in.signPad = giSetSignPad;
    in.cardText = txtiCard->text();
    in.gumText = txtMultiGum[0]->text();
    in.saup = saup;
    in.cancelNo = gsVal(txtCmitNo[0]->text());
    in.cancelDate = m_typedDate;
    in.danId = gsMultiMon2DanNo(0);
    in.now = QDateTime::currentDateTime();
    in.kiccIdent = gsKiccIdentText();
    in.kiccCancelIdent = gsKiccCancelIdentText();
    // An approval: the row of the exchange and the sale's cash-receipt mark.
    auto approved = [&](const CashBillApproval &a) -> qint32 {
        gtPanChit.PctSss5 = 1;
        SetPanMoney();
        accepted(0, cancel ? -gum.abs() : gum, a.pmoCmitNo, a.pmoCmitDate);
        return 0;
    };
    // The network's check of its reply; on approval the approval as the network's reader gives it.
    auto judged = [&](const QString &reply, const std::function<CashBillApproval()> &approval) -> qint32 {
        try {
            const CashBillJudged j = gtMultiMonReplyCheck(giSetVan, giSetSignPad, reply, gcSetCdCount);
            if (j.counterMoved) CardCounterResync(j.counter);
            if (j.result != 0) {
                MsgBox(j.failText);
                return j.result;
            }
            return approved(approval());
        } catch (const CashBillUnreadable &e) {
            MsgBox(QString::fromStdString(e.what()));
            return 999;
        }
    };
    switch (giSetVan) {
    case 1: {
        if (cancel) {
            // The library has no cancellation message: nothing is sent.
            MsgBox(QStringLiteral("사인패드 없이는 현금영수증을 취소할 수 없습니다."), vbCritical, QStringLiteral("취소불가"));
            return -1;
        }
        in.counter = gcSetCdCount;
        const QString request = gsMultiMonMsg(0, numberKind, in);
        LogCardRequest(request, kClgCashReceiptRequest);
        QByteArray reply(1042, '\0');
        KiccLib &lib = kiccLib();
        lib.Main_Kicc(gbToCp949(request), reply, gbToCp949(gsSetServerIp), gbToCp949(gsSetServerPort), "AA+", "KICC");
        const QString text = gsFromCp949(reply);
        LogCardReply(text, kClgCashReceiptReply);
        const qint32 r = judged(text, [&] { return gtCashBillKiccLibApproval(text); });
        lib.Main_Confirm("KICC");
        return r;
    }
    case 2: {
        in.counter = gcSetCdCount;
        // One text either way; the library's operation tells an issue from a cancellation.
        QString text = gsMultiMonMsg(0, 1, in);
        if (text.endsWith(QChar(0xFF))) text.chop(1);
        LogCardRequest(text, kClgCashReceiptRequest);
        const QByteArray request = gbToCp949(text) + char(0xFF) + char(0);
        // The library writes from the reply area's second byte; the first stays zero.
        QByteArray area(2048, '\0');
        const qint32 n = kftcPosLib().KFTC_POS_TRANS(cancel ? 230 : 229, request, area);
        while (area.endsWith('\0')) area.chop(1);
        const QString reply = (QString(QChar(0)) + gsFromCp949(area)).left(1024);
        if (!kftcFailure(n).isEmpty()) {
            MsgBox(kftcFailure(n));
            return -1;
        }
        LogCardReply(reply, kClgCashReceiptReply);
        return judged(reply, [&] { return gtCashBillKftcApproval(reply, saup); });
    }
    case 5: {
        const bool pad = giSetSignPad == 1;
        msCmitDate = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        in.sendYmd = msCmitDate;
        CardCounterStep(999999);
        in.counter = gcSetCdCount;
        const QString request = gsMultiMonMsg(cancel ? 1 : 0, numberKind, in);
        auto judge = [&](const QByteArray &area, qint32 count) -> qint32 {
            const QString reply = gsBytesToText(area, qint16(count));
            const qint32 r = judged(reply, [&] { return gtCashBillSmartroApproval(reply); });
            LogCardReply(reply, kClgCashReceiptReply);
            return r;
        };
        if (pad) {
            LogCardRequest(request, kClgCashReceiptRequest);
            QByteArray area(1025, '\0');
            const qint32 count = smartroSignLib().SMT_S_ConnSndRcv(gbToCp949(gsSetServerIp), quint16(gsSetServerPort.toUInt()),
                                                                   gbToCp949(request), qint32(request.size()), area);
            if (count > 0) return judge(area, count);
            MsgBox(QStringLiteral("rcv: ") + QString::number(count) + QStringLiteral("\r\n"));
            return 999;
        }
        SmartroVanLib &lib = smartroVanLib();
        // The connection is closed after every outcome, also after a failed connect.
        struct Close {
            SmartroVanLib &lib;
            ~Close() { lib.ServerClose(); }
        } close{lib};
        const qint32 connected = lib.ServerConnect(gbToCp949(gsSetServerIp), quint16(gsSetServerPort.toUInt()));
        if (connected < 1) {
            if (connected == -1) MsgBox(QStringLiteral("Socket Error!!"));
            if (connected == -2) MsgBox(QStringLiteral("SSL Error!!"));
            return 999;
        }
        LogCardRequest(request, kClgCashReceiptRequest);
        const qint32 sent = lib.ServerSendData(gbToCp949(request), quint16(request.size()));
        if (sent < 1) {
            MsgBox(sent == 0 ? QStringLiteral("접속종료!!") : QStringLiteral("Error!!"));
            return 999;
        }
        QByteArray area(1025, '\0');
        const qint32 count = lib.ServerReceiveData(area, 15);
        if (count > 0) return judge(area, count);
        MsgBox(count == 0 ? QStringLiteral("접속종료!!") : QStringLiteral("Error!!"));
        return 999;
    }
    case 7: {
        CardCounterStep(9999);
        in.counter = gcSetCdCount;
        const QByteArray request = gbToCp949(gsMultiMonMsg(cancel ? 1 : 0, 1, in)).left(1024).leftJustified(1024, ' ');
        LogCardRequest(gsFromCp949(request), kClgCashReceiptRequest);
        QByteArray area(1024, ' ');
        const qint16 n = starPosLib().StarTran(request, area, 0, QByteArrayLiteral("NO  "), QByteArrayLiteral("REAL "));
        if (n < 0) {
            MsgBox(QString::number(n));
            return 999;
        }
        const QString reply = gsFromCp949(area);
        const qint32 r = judged(reply, [&] { return gtCashBillStarApproval(reply, saup); });
        LogCardReply(reply, kClgCashReceiptReply);
        return r;
    }
    case 8: {
        KocesAuthCommLib &lib = kocesAuthCommLib();
        QByteArray ip = gbToCp949(gsSetServerIp);
        lib.SetServerA(ip, qint32(gcVal(gsSetServerPort).wholeTrunc()));
        lib.SetCompCodeA(gbToCp949(gsKocesCompCode()));
        const QString cardNo = gsVal(txtiCard->text());
        KocesAuthCommLib::CashBillArgs args;
        args.kind = cancel ? QByteArrayLiteral("H2") : QByteArrayLiteral("H1");
        args.terminalId = gbToCp949(in.danId);
        args.vendor = gbToCp949(gsKocesProgramName());
        args.idNo = gbToCp949(cardNo);
        args.amount = QByteArray::number(gum.abs().wholeTrunc());
        args.zeros1 = args.zeros2 = QByteArrayLiteral("000000000");
        args.saup = saup == 1 ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
        args.entry = cardNo.size() <= 13 ? QByteArrayLiteral("K") : QByteArrayLiteral("S");
        QByteArray record(192, '\0');
        switch (lib.CashBillRequestA(record, args, 0)) {
        case -1: MsgBox(QStringLiteral("승인요구 에러")); return -1;
        case -2: MsgBox(QStringLiteral("승인요구 Timeout")); return -1;
        case -4: MsgBox(QStringLiteral("다운로드 후 거래요망")); return -1;
        case -5: MsgBox(QStringLiteral("터미널ID 불일치")); return -1;
        default: break;
        }
        auto field = [&record](int offset, int length) {
            QByteArray b = record.mid(offset, length);
            const qsizetype end = b.indexOf('\0');
            if (end >= 0) b.truncate(end);
            return gsFromCp949(b);
        };
        if (field(61, 4) != QStringLiteral("0000")) {
            MsgBox(field(91, 80));
            return -1;
        }
        // The approval is kept, so the receipt is stored like any other.
        return approved(gtCashBillKocesApproval(field(65, 14).trimmed(), field(79, 12).trimmed(), saup));
    }
    default: return 0;
    }
}
