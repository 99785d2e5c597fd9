/*
 * Runs one Star approval or cancellation through a single library call with fixed-size buffers.
 * The counter is stepped before the request is built, the request is logged before it is sent, and
 * the reply is read into the screen's boxes and then logged. A negative library result ends the
 * exchange with no reply read or logged.
 */
#include "cards/star_exchange.h"

#include <QDateTime>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/van_messages.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "platform/card_libs.h"
#include "records/card_log.h"

namespace {

constexpr qsizetype kBufferBytes = 1024;

QString logged(const QByteArray &buffer)
{
    // Only the fill at the end is dropped; blanks inside stay, because the fields are found by
    // position.
    QString t = gsFromCp949(buffer);
    while (!t.isEmpty() && (t.back() == u' ' || t.back() == QChar(u'\0'))) t.chop(1);
    return t;
}

} // namespace

qint16 StarExchange(CardScreen &s, qint16 mode)
{
    // The limit matches the four counter digits that star() writes.
    CardCounterStep(9999);
    QByteArray request = fsMakeVanSendData(mode, s.screenValues(), gtVanSettingsNow(), QDateTime::currentDateTime());
    // Cut or filled to exactly 1024 bytes, the same size as the reply buffer.
    request = request.left(kBufferBytes).leftJustified(kBufferBytes, ' ');
    LogCardRequest(logged(request), mode == 1 ? kClgCancelRequest : kClgApprovalRequest, s.asked(), StarNumber(gsSetDanId));
    QByteArray reply(kBufferBytes, ' ');
    const qint16 result = starPosLib().StarTran(request, reply, 0, QByteArrayLiteral("NO  "), QByteArrayLiteral("REAL "));
    if (result < 0) {
        ShowLinkFailure(s.windowTitle(), LinkStep::Module, result, QStringLiteral("스타밴 승인 서버"));
        return kCardLocalFailure;
    }
    VanResultBoxes boxes = s.resultBoxes();
    const qint16 r = fiReadVanRecvData(mode, reply, s.screenValues(), boxes);
    s.setResultBoxes(boxes);
    LogCardReply(logged(reply), mode == 1 ? kClgCancelReply : kClgApprovalReply);
    return r;
}
