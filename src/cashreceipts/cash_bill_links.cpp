/*
 * Carries a finished cash-receipt or cheque request over a network's library and brings the reply
 * back as text, or nothing when the exchange failed. Texts are turned into CP949 for the library
 * and the reply area is turned back. The KICC, Smartro and Star senders log the request before the
 * call, so one that gets no answer still leaves its trace. Only the Koces call also judges the
 * reply; the others leave that to the caller.
 */
#include "cashreceipts/cash_bill_links.h"

#include "cards/card_driver.h"
#include "cards/kftc_exchange.h"
#include "cards/kicc_exchange.h"
#include "cards/smartro_exchange.h"
#include "cashreceipts/cash_bill_van.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_log.h"

namespace {
// The cash receipt window's title, when the step runs from no window of its own.
const QString kTitle = QStringLiteral("현금영수증 발행!!");
const QString kSmartro = QStringLiteral("스마트로 승인 서버");
} // namespace

std::optional<QString> gsKiccLibSend(const QString &request, qsizetype replyBytes, qint16 requestStep, Currency asked, qint16 replyStep,
                                     const NumberFields &numbers)
{
    LogCardRequest(request, requestStep, asked, numbers);
    // The library fills this area in place, so replyBytes has to cover the longest reply.
    QByteArray area(replyBytes, '\0');
    const bool called = gbKiccLibCall(gbToCp949(request), area, gsCurrentWindowTitle(kTitle));
    const QString reply = gsFromCp949(area);
    // Logged before `called` is looked at, so a failed call also leaves in the log whatever the
    // area holds.
    LogCardReply(reply, replyStep);
    if (!called) return std::nullopt;
    return reply;
}

std::optional<QString> gsKftcCashTrans(bool cancel, const QByteArray &request)
{
    // The library writes from the reply area's second byte; the first stays zero.
    QByteArray area(2048, '\0');
    // 230 cancels and 229 issues. The request is not logged in this function, and the reply only
    // when the return code has no failure message.
    const qint32 code = kftcPosLib().KFTC_POS_TRANS(cancel ? 230 : 229, request, area);
    // What the library left unwritten at the end is no part of the reply.
    while (area.endsWith('\0')) area.chop(1);
    // The added NUL moves every character one place on: what the library wrote at index 1 of the
    // area is at index 2 of the reply. Code that reads the reply by position depends on this
    // shift.
    const QString reply = (QString(QChar(0)) + gsFromCp949(area)).left(1024);
    const QString failure = KftcReturnMessage(code);
    if (!failure.isEmpty()) {
        MsgBox(failure, vbOKOnly, gsCurrentWindowTitle(kTitle));
        return std::nullopt;
    }
    LogCardReply(reply, kClgCashReceiptReply);
    return reply;
}

qint32 giSmartroSend(const std::function<std::optional<QString>()> &request, qint16 requestStep, Currency asked, bool spacedCount,
                     QByteArray &area, const NumberFields &numbers)
{
    // Replaced on every call, so nothing of an earlier reply can be read as part of this one.
    area = QByteArray(1025, '\0');
    if (giSetSignPad == 1) {
        const std::optional<QString> text = request();
        if (!text) return -1;
        LogCardRequest(*text, requestStep, asked, numbers);
        // The length passed is the count of characters, which equals the byte count only for
        // single-byte text; the request has to be kept to that.
        const qint32 count = smartroSignLib().SMT_S_ConnSndRcv(gbToCp949(gsSetServerIp), quint16(gsSetServerPort.toUInt()),
                                                               gbToCp949(*text), qint32(text->size()), area);
        // A count of 0 is a failure like a negative one. Both come back as 0, which leaves -1 to
        // mean only that the caller gave no request.
        if (count > 0) return count;
        ShowLinkFailure(gsCurrentWindowTitle(kTitle), LinkStep::Receive, count, kSmartro);
        return 0;
    }
    // Held as a local so that the link is closed on each return below.
    SmartroConnection link;
    if (!link.connected()) return 0;
    SmartroVanLib &lib = link.lib();
    // Asked only after the connection stands, so whatever the caller does to make the request is
    // not done for a link that never came up.
    const std::optional<QString> text = request();
    if (!text) return -1;
    LogCardRequest(*text, requestStep, asked, numbers);
    const qint32 sent = lib.ServerSendData(gbToCp949(*text), quint16(text->size()));
    if (sent < 1) {
        ShowLinkFailure(gsCurrentWindowTitle(kTitle), LinkStep::Send, sent, kSmartro);
        return 0;
    }
    const qint32 count = lib.ServerReceiveData(area, 15);
    if (count > 0) return count;
    ShowLinkFailure(gsCurrentWindowTitle(kTitle), LinkStep::Receive, count, kSmartro);
    return 0;
}

std::optional<QString> gsStarTran(const QString &text, qint16 requestStep, Currency asked, const NumberFields &numbers)
{
    // Cut and padded after the conversion, because the 1024 are bytes and a Korean letter takes
    // two. The log gets this same block, padding included.
    const QByteArray request = gbToCp949(text).left(1024).leftJustified(1024, ' ');
    LogCardRequest(gsFromCp949(request), requestStep, asked, numbers);
    QByteArray area(1024, ' ');
    const qint16 result = starPosLib().StarTran(request, area, 0, QByteArrayLiteral("NO  "), QByteArrayLiteral("REAL "));
    // Only a negative result is a failure; 0 and above return the area. The reply is not logged
    // here.
    if (result < 0) {
        ShowLinkFailure(gsCurrentWindowTitle(kTitle), LinkStep::Module, result, QStringLiteral("스타밴 승인 서버"));
        return std::nullopt;
    }
    return gsFromCp949(area);
}

std::optional<CashBillApproval> gtKocesCashApproval(const KocesCashRequest &r, const std::function<bool()> &ready)
{
    KocesAuthCommLib &lib = kocesAuthCommLib();
    QByteArray ip = gbToCp949(gsSetServerIp);
    lib.SetServerA(ip, qint32(gcVal(gsSetServerPort).wholeTrunc()));
    lib.SetCompCodeA(gbToCp949(gsKocesCompCode()));
    // An empty `ready` counts as yes. This is the last point at which the caller can stop the
    // request.
    if (ready && !ready()) return std::nullopt;
    KocesAuthCommLib::CashBillArgs a;
    a.kind = r.cancel ? QByteArrayLiteral("H2") : QByteArrayLiteral("H1");
    a.terminalId = gbToCp949(r.terminalId);
    a.vendor = gbToCp949(gsKocesProgramName());
    a.idNo = gbToCp949(r.idNo);
    // The amount goes without its sign; H1 or H2 alone tells an issue from a cancellation.
    a.amount = QByteArray::number(r.amount.abs().wholeTrunc());
    a.zeros1 = a.zeros2 = QByteArrayLiteral("000000000");
    a.saup = r.saup == 1 ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    a.entry = r.idNo.size() <= 13 ? QByteArrayLiteral("K") : QByteArrayLiteral("S");
    QByteArray record(192, '\0');
    switch (lib.CashBillRequestA(record, a, 0)) {
    case -1: MsgBox(QStringLiteral("승인요구 에러"), vbOKOnly, gsCurrentWindowTitle(kTitle)); return std::nullopt;
    case -2: MsgBox(QStringLiteral("승인요구 시간초과"), vbOKOnly, gsCurrentWindowTitle(kTitle)); return std::nullopt;
    case -4: MsgBox(QStringLiteral("다운로드 후 거래요망"), vbOKOnly, gsCurrentWindowTitle(kTitle)); return std::nullopt;
    case -5: MsgBox(QStringLiteral("터미널ID 불일치"), vbOKOnly, gsCurrentWindowTitle(kTitle)); return std::nullopt;
    // Any other code is decided by the record. If the library left it all zeros, the field at 61
    // reads as empty, not "0000", and the call still fails.
    default: break;
    }
    // Offsets count from 0, unlike the gsMidB positions used for other networks. A field ends at
    // its first NUL, so unwritten bytes do not get into the text.
    auto field = [&record](int offset, int length) {
        QByteArray b = record.mid(offset, length);
        const qsizetype end = b.indexOf('\0');
        if (end >= 0) b.truncate(end);
        return gsFromCp949(b);
    };
    if (field(61, 4) != QStringLiteral("0000")) {
        MsgBox(field(91, 80), vbOKOnly, gsCurrentWindowTitle(kTitle));
        return std::nullopt;
    }
    return gtCashBillKocesApproval(field(65, 14).trimmed(), field(79, 12).trimmed(), r.saup);
}
