/*
 * Runs the start-up exchange with the card network that giSetVan selects. RunCardStartup has the
 * libraries chosen first and then hands over to at most one network's routine, which works from
 * the global settings. The KFTC routine logs its requests and replies through g_log, and the KOCES
 * routine also writes values back into the settings. Failures are shown to the cashier in a box,
 * but only a failed KOCES pad registration makes the result false.
 */
#include "cards/card_startup.h"

#include "cards/card_counter.h"
#include "cards/card_lib_choice.h"
#include "cards/kftc_setup.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_log.h"

namespace {

void defaultLog(const QString &text, qint16 kind)
{
    SetCardLog(text, kind, {});
    WriteCardLog();
}

CardStartupLog g_log = defaultLog;

// The start-up runs from the login or the settings; its boxes carry that window's title, else this one.
const QString kTitle = QStringLiteral("카드 개시거래");

const QChar FS(28);
constexpr int KftcReplyBufferBytes = 2049;
constexpr int SmartroReplyBytes = 1025;

// The limit of 1024 counts characters after the CP949 conversion, not bytes of the buffer.
QString kftcReplyText(const QByteArray &buffer)
{
    // The whole buffer as text, byte 0 (never written) included; the card log drops the NULs.
    return gsFromCp949(buffer).left(1024);
}

void kftcStartup()
{
    const QString failText = QStringLiteral("금융결제원 카드설정이 잘못되었습니다.") + QStringLiteral("\r\n")
        + QStringLiteral("금융결제원 카드인증을 사용하시려면 설정을 다시 하셔야합니다.");
    QByteArray buffer(KftcReplyBufferBytes, '\0');
    // One buffer for both calls, not cleared in between: the library gets bytes 1..2048.
    auto trans = [&buffer](qint32 code, const QString &request) {
        // The library works on a copy of bytes 1..2048. The copy is brought back to 2048 bytes
        // before it is put in place, so the buffer stays 2049 bytes long whatever size the call
        // left.
        QByteArray area = buffer.mid(1);
        const qint32 r = kftcPosLib().KFTC_POS_TRANS(code, gbKftcRequestBytes(request), area);
        area.resize(KftcReplyBufferBytes - 1);
        buffer.replace(1, area.size(), area);
        return r;
    };

    qint32 r = -1;
    if (!gsDeSet.isEmpty()) {
        // The request is logged before the call and the reply after it: kinds 4 and 5 for the
        // settings, 6 and 7 for the merchant download.
        g_log(gsKftcLogText(gsDeSet, 4), 4);
        r = trans(240, gsDeSet);
        g_log(kftcReplyText(buffer), 5);
    }
    // An empty stored request counts as a failure without any call. The merchant download below is
    // tried whatever happened here.
    if (gsDeSet.isEmpty() || r != 0) MsgBox(failText, vbInformation, QStringLiteral("금융결제원 초기설정실패"));

    r = -1;
    if (!gsGMDown.isEmpty()) {
        g_log(gsKftcLogText(gsGMDown, 6), 6);
        r = trans(241, gsGMDown);
        g_log(kftcReplyText(buffer), 7);
    }
    if (gsGMDown.isEmpty() || r != 0)
        MsgBox(failText, vbInformation, QStringLiteral("금융결제원 가맹점다운로드 실패!"));
}

void smartroStartup()
{
    giSmtPadState = 0;
    // With any other pad setting the state stays 0 and nothing is sent or opened.
    if (giSetSignPad != 1) return;

    CardCounterStep(9999);
    const QByteArray request = gbToCp949(gsSmtStartRequest(QDate::currentDate(), gcSetCdCount, gsSetDanId));
    QByteArray reply(SmartroReplyBytes, '\0');
    const qint32 n = smartroSignLib().SMT_S_ConnSndRcv(gbToCp949(gsSetServerIp), quint16(gcVal(gsSetServerPort).toInt64()),
                                                     request, qint32(request.size()), reply);
    // The result is the reply length when positive and is passed on as the error code otherwise. A
    // failed exchange does not end the routine: the pad is still opened below.
    if (n < 1) {
        ShowLinkFailure(gsCurrentWindowTitle(kTitle), LinkStep::Receive, n, QStringLiteral("스마트로 승인 서버"));
    } else {
        // Each reply byte is one character, so positions count bytes and the key keeps its bytes.
        const QString text = QString::fromLatin1(reply.left(qMin(n, SmartroReplyBytes)));
        // Positions count from 0, so index 42 is byte 43 and index 44 begins bytes 45..60. A
        // shorter reply gives shorter or empty texts.
        gsSmtPadCode = text.mid(42, 1);
        gsSmtPadText = text.mid(44, 16);
    }

    QByteArray dongle(51, '\0');
    smartroSignLib().SMT_Dongle_Initial(2, dongle);
    if (smartroSignLib().SMT_Dongle_Start(giSetSignPortNo, 38400) < 0) {
        MsgBox(QStringLiteral("사인패드 통신 연결 실패"), vbCritical, gsCurrentWindowTitle(kTitle));
        giSmtPadState = -1;
    }
}

bool kocesStartup()
{
    // Registration is tried only when a pad is set. A result other than 0 stops here, before the
    // server and merchant calls.
    if (giSetSignPad == 1 && kocesSignPadLib().set_signpadA(gbToCp949(QStringLiteral("KSP-9020"))) != 0) {
        MsgBox(QStringLiteral("사인패드 등록에 실패했습니다."), vbOKOnly, gsCurrentWindowTitle(kTitle));
        return false;
    }
    // The address goes in as a local buffer and is read back after the call, so what the call
    // leaves there becomes the setting. Terminal ID and business number below are treated the same
    // way.
    QByteArray server = gbToCp949(gsSetServerIp);
    kocesAuthCommLib().SetServerA(server, qint32(gcVal(gsSetServerPort).toInt64()));
    gsSetServerIp = gsFromCp949(server);
    kocesAuthCommLib().SetCompCodeA(gbToCp949(QStringLiteral("IGD")));

    QByteArray reply(2048, '\0');
    QByteArray terminalId = gbToCp949(gsSetDanId);
    QByteArray businessNo = gbToCp949(gsSaupNo);
    const qint32 r = kocesAuthCommLib().DownLoadRequestA(
        reply, gbToCp949(QStringLiteral("T1")), terminalId, gbToCp949(QStringLiteral("VokSystem")),
        gbToCp949(gsSetDanId.left(2) + QStringLiteral("201")), gbToCp949(gsKocesRegNo), businessNo);
    gsSetDanId = gsFromCp949(terminalId);
    gsSaupNo = gsFromCp949(businessNo);
    // Both results are only reported: the function still returns true, so the login goes on.
    if (r == -1) MsgBox(QStringLiteral("승인요구 에러..신용카드를 사용할수없습니다."), vbOKOnly, gsCurrentWindowTitle(kTitle));
    else if (r == -2) MsgBox(QStringLiteral("승인요구 시간초과..신용카드를 사용할수없습니다."), vbOKOnly, gsCurrentWindowTitle(kTitle));
    return true;
}

} // namespace

// An empty function brings the default back, so g_log can be called without a check.
void setCardStartupLog(CardStartupLog log) { g_log = log ? std::move(log) : CardStartupLog(defaultLog); }

QString gsSmtStartRequest(const QDate &today, Currency counter, const QString &terminalId)
{
    // Zeros in front and a cut from the right give exactly six digits: 42 becomes 000042, and
    // 1234567 becomes 234567.
    const QString counterText = QStringLiteral("000000") + gsCyText(counter.truncWhole(), 0);
    const QString body = QStringLiteral("POS0240") + today.toString(QStringLiteral("yyMMdd")) + counterText.right(6)
        + QStringLiteral("90") + QStringLiteral("S260") + FS + terminalId + FS + QString(20, u' ') + QChar(13);
    // The length covers the body without its own four digits. A ten-character terminal ID gives
    // 7+6+6+2+4+1+10+1+20+1 = 58, sent as 0058.
    return QStringLiteral("%1").arg(body.size(), 4, 10, QChar(u'0')) + body;
}

// Splitting at U+00FF keeps that mark out of the CP949 conversion, and the byte 255 is put back
// between the converted parts. "A", U+00FF, "B" becomes the bytes 41 FF 42.
QByteArray gbKftcRequestBytes(const QString &text)
{
    QByteArray out;
    const QStringList parts = text.split(QChar(0xFF));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(char(0xFF));
        out.append(gbToCp949(parts[i]));
    }
    return out;
}

bool RunCardStartup()
{
    // The libraries the terminal's setting names, from the first exchange after login on.
    UseCardLibOfSetting();
    switch (giSetVan) {
    case 2: kftcStartup(); return true;
    case 5: smartroStartup(); return true;
    case 8: return kocesStartup();
    default: return true;
    }
}
