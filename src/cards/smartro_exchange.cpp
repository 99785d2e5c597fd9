/*
 * Carries one Smartro approval or cancellation from the screen to the host and brings the answer
 * back. Both routes step the card counter, build the request from the screen's values, log it and
 * send it, in that order. With a sign pad the signature comes first and one library call does the
 * whole exchange; without one, SmartroConnection spans separate send and receive calls. Either way
 * a reply ends in readReply, while a failed link returns kCardLocalFailure with the result boxes
 * untouched.
 */
#include "cards/smartro_exchange.h"

#include <QDateTime>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/card_startup.h"
#include "cards/smartro_sign.h"
#include "cards/van_messages.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_log.h"
#include "records/sale_payments.h"

namespace {

constexpr qint32 kReplyBytes = 1025;
const QString kHost = QStringLiteral("스마트로 승인 서버");

qint16 requestKind(qint16 mode) { return mode == 1 ? kClgCancelRequest : kClgApprovalRequest; }
qint16 replyKind(qint16 mode) { return mode == 1 ? kClgCancelReply : kClgApprovalReply; }

// The card part of a request: the signature block never goes into the card log.
QString loggedRequest(const QByteArray &request)
{
    // The marker must stay the one smartroPad writes before the signature; if the two differ, the
    // signature would land in the log. Unsigned requests have no marker and are logged whole.
    const qsizetype sign = request.indexOf(QByteArray(1, char(28)) + "YYYNDB");
    return QString::fromLatin1(sign < 0 ? request : request.left(sign));
}

// The reply is read with mode 0 in both modes: Smartro answers a cancellation as it answers an approval.
qint16 readReply(CardScreen &s, const QByteArray &buffer, qint32 count, qint16 mode)
{
    const QByteArray reply = gbToCp949(gsBytesToText(buffer, qint16(count)));
    VanResultBoxes boxes = s.resultBoxes();
    // Mode 0 does not make a cancellation count as an approval: fiReadVanRecvData judges by the
    // screen's own cancellation flag.
    const qint16 r = fiReadVanRecvData(0, reply, s.screenValues(), boxes);
    s.setResultBoxes(boxes);
    LogCardReply(gsFromCp949(reply), replyKind(mode));
    return r;
}

QByteArray request(CardScreen &s, qint16 mode)
{
    // The settings are copied at this moment, so CardCounterStep has to run before this call.
    return fsMakeVanSendData(mode, s.screenValues(), gtVanSettingsNow(), QDateTime::currentDateTime());
}

qint16 padForm(CardScreen &s, qint16 mode)
{
    s.miSmtNoSign = 1;
    if (giSmtPadState != -1) {
        if (mode == 1 || s.miSignNot == 0) {
            ReadSmartroSign(s);
        } else {
            s.msSmtSignData.clear();
            s.msSmtSign32.clear();
            s.msSmtSign50.clear();
            s.miSmtNoSign = 1;
            MsgBox(QStringLiteral("서명을 받으셔야 됩니다."), vbCritical, s.windowTitle());
        }
        if (s.miSmtNoSign == 0) gtPanList.PclSss2 = 1;
    }
    // Stepped only after the signature, so a CardRunError from the pad uses up no number. The
    // limit 999999 matches the six counter digits in the request head.
    CardCounterStep(999999);
    const QByteArray req = request(s, mode);
    LogCardRequest(loggedRequest(req), requestKind(mode), s.asked(), SmartroNumber());
    QByteArray reply(kReplyBytes, '\0');
    const qint32 count = smartroSignLib().SMT_S_ConnSndRcv(gbToCp949(gsSetServerIp), quint16(gsSetServerPort.toUInt()), req,
                                                           qint32(req.size()), reply);
    // One call both sends and receives, so a failure anywhere in it is reported as the receive
    // step.
    if (count < 1) {
        ShowLinkFailure(s.windowTitle(), LinkStep::Receive, count, kHost);
        return kCardLocalFailure;
    }
    return readReply(s, reply, count, mode);
}

qint16 serverForm(CardScreen &s, qint16 mode)
{
    CardCounterStep(999999);
    SmartroConnection link;
    if (!link.connected()) return kCardLocalFailure;
    SmartroVanLib &lib = link.lib();
    const QByteArray req = request(s, mode);
    LogCardRequest(loggedRequest(req), requestKind(mode), s.asked(), SmartroNumber());
    const qint32 sent = lib.ServerSendData(req, quint16(req.size()));
    if (sent < 1) {
        ShowLinkFailure(s.windowTitle(), LinkStep::Send, sent, kHost);
        return kCardLocalFailure;
    }
    QByteArray reply(kReplyBytes, '\0');
    const qint32 count = lib.ServerReceiveData(reply, 15);
    if (count < 1) {
        ShowLinkFailure(s.windowTitle(), LinkStep::Receive, count, kHost);
        return kCardLocalFailure;
    }
    return readReply(s, reply, count, mode);
}

} // namespace

SmartroConnection::SmartroConnection() : m_lib(smartroVanLib())
{
    const qint32 result = m_lib.ServerConnect(gbToCp949(gsSetServerIp), quint16(gsSetServerPort.toUInt()));
    m_connected = result >= 1;
    if (result == -1) ShowLinkFailure(gsCurrentWindowTitle(QStringLiteral("카드승인/취소")), LinkStep::Connect, result, kHost);
    if (result == -2) ShowLinkFailure(gsCurrentWindowTitle(QStringLiteral("카드승인/취소")), LinkStep::Secure, result, kHost);
}

SmartroConnection::~SmartroConnection() { m_lib.ServerClose(); }

qint16 SmartroExchange(CardScreen &screen, qint16 mode)
{
    // fsMakeVanSendData looks at the same setting, which keeps the message layout and the library
    // route in step.
    return giSetSignPad == 1 ? padForm(screen, mode) : serverForm(screen, mode);
}
