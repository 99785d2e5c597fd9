/*
 * Makes one card approval or cancellation with a single library request and cuts the answer out of
 * the reply by byte offsets. It checks the server port first, runs the pad step if a signature is
 * wanted, then sends the request in the form giSetSignPad picks. The pad step leaves its result
 * number on the screen object, and the signed form of the request sends it along. A request error
 * with a message returns kCardNoExchange, while a refusal found in the reply returns something
 * else, so the caller can tell the two apart. gtCardCmit is filled after success and left alone
 * otherwise.
 */
#include "cards/koces_exchange.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/van_messages.h"
#include "foundation/card_mask.h"
#include "foundation/message_box.h"
#include "records/card_log.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"

namespace {

constexpr qsizetype kReplyBytes = 367;

// A field of the reply record: its bytes up to the first NUL, trimmed.
QString field(const QByteArray &reply, int offset, int width)
{
    // Cut while still bytes: in CP949 a Korean character takes two, so offsets would slip after
    // conversion.
    QByteArray b = reply.mid(offset, width);
    const qsizetype nul = b.indexOf('\0');
    if (nul >= 0) b.truncate(nul);
    return gsVal(gsFromCp949(b));
}

bool allDigits(const QString &t)
{
    // The loop alone would accept an empty text, and an empty reply code must not pass as a
    // number.
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

QByteArray twoDigits(const QString &text)
{
    // 3 becomes 03; a longer number is not cut.
    return QByteArray::number(qint64(gcVal(text.trimmed()).wholeTrunc())).rightJustified(2, '0');
}

// The pad step. The library writes its image to the file it is named; ours is private and gone afterwards.
void signOnPad(CardScreen &s, const QString &amount)
{
    const QString dir = ProgramFolder::file(QStringLiteral("signData"));
    if (!QDir().mkpath(dir)) throw CardRunError(75, QStringLiteral("서명 폴더를 만들 수 없습니다."));
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString image = dir + QStringLiteral("/outfile.bmp");
    const qint32 r = kocesSignPadLib().sign_callA(giSetSignPortNo, 38400, gbToCp949(amount), s.msKocesPad, 0, 0,
                                                  QFile::encodeName(image));
    // Gone before the request is made, so the request cannot depend on this file.
    if (QFile::exists(image)) {
        QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(image);
    }
    // A failed pad step does not stop the exchange: the failure is shown and its number kept for
    // the request.
    s.miKocesPadResult = qint16(r);
    const QString message = KocesPadMessage(r);
    if (!message.isEmpty()) MsgBox(message, vbOKOnly, s.windowTitle());
}

} // namespace

QString KocesPadMessage(qint32 code)
{
    switch (code) {
    case -1: return QStringLiteral("포트 연결 실패");
    case -2: return QStringLiteral("초기화 실패");
    case -3: return QStringLiteral("서명 요청 실패");
    case -4: return QStringLiteral("서명 얻기 실패");
    case -5: return QStringLiteral("서명 취소");
    case -6: return QStringLiteral("사인패드 등록 필요");
    default: return QString();
    }
}

QString KocesRequestMessage(qint32 code)
{
    switch (code) {
    case -1: return QStringLiteral("승인요구 에러");
    case -2: return gsCardNoAnswerText();
    case -4: return QStringLiteral("다운로드 후 거래요망");
    case -5: return QStringLiteral("터미널ID 불일치");
    default: return QString();
    }
}

qint16 KocesExchange(CardScreen &s, qint16 mode)
{
    const bool cancel = mode == 1;
    const QString amount = gsStripChar(s.txtiGum->text(), QStringLiteral(","));
    const QString card = s.txtiCard->text().trimmed();
    // Without a server port nothing can be sent: told before the customer is asked to sign.
    bool portOk = false;
    // The conversion fails for an empty text as well as for one with letters; the message below
    // tells the two apart.
    const qint32 port = gsSetServerPort.trimmed().toInt(&portOk);
    if (!portOk)
        throw CardRunError(13, (gsSetServerPort.trimmed().isEmpty() ? QStringLiteral("KOCES 서버 포트가 설정되지 않았습니다.")
                                                                    : QStringLiteral("KOCES 서버 포트가 숫자가 아닙니다."))
                                   + QStringLiteral(" 단말기 설정 gsSetServerPort(서버 포트)를 확인하십시오."));
    // The pad is asked whenever the screen wants a signature, whatever the pad setting says.
    if (s.miSignNot == 0) signOnPad(s, amount);
    QByteArray server = gbToCp949(gsSetServerIp);
    kocesAuthCommLib().SetServerA(server, port);
    // The setting takes over what the buffer holds after the call. The terminal ID is treated the
    // same way after the request.
    gsSetServerIp = gsFromCp949(server);
    kocesAuthCommLib().SetCompCodeA(QByteArrayLiteral("TES"));

    KocesAuthCommLib::AuthArgs a;
    a.kind = cancel ? QByteArrayLiteral("D2") : QByteArrayLiteral("D1");
    a.terminalId = gbToCp949(gsSetDanId);
    a.vendor = QByteArrayLiteral("VokSystem");
    a.card = gbToCp949(card);
    a.s = QByteArrayLiteral("S");
    a.months = twoDigits(s.txtiHalbu->text());
    a.amount = gbToCp949(amount);
    a.zeros1 = a.zeros2 = QByteArrayLiteral("000000000");
    // The original approval is named in a cancellation alone; an approval leaves both fields
    // unset.
    if (cancel) {
        a.approvalNo = gbToCp949(s.txtiNo->text().trimmed());
        a.approvalDate = gbToCp949(s.txtiDate->text().trimmed());
    }
    // KOCES logs no request: the journal is asked here.
    JournalHostRequest(cancel ? kClgCancelRequest : kClgApprovalRequest, s.asked());
    // Fields the library does not write stay NUL and read as empty.
    QByteArray reply(kReplyBytes, '\0');
    qint32 r;
    if (giSetSignPad == 1)
        r = kocesAuthCommLib().AuthDescRequestA(reply, a, s.miSignNot == 0 ? QByteArrayLiteral("1") : QByteArrayLiteral("0"),
                                                s.msKocesPad, QByteArray::number(s.miKocesPadResult), 0, 0);
    else
        r = kocesAuthCommLib().AuthRequestA(reply, a, 0);
    gsSetDanId = gsFromCp949(a.terminalId);
    // A code without a text, such as -3, goes on to the reply. If nothing was written there, the
    // empty code field makes it a refusal.
    const QString message = KocesRequestMessage(r);
    if (!message.isEmpty()) {
        MsgBox(message, vbOKOnly, s.windowTitle());
        return kCardNoExchange;
    }

    // Pads or cuts to exactly 367 bytes, so every offset below exists; the last field ends at 193
    // (177 + 16).
    reply = reply.leftJustified(kReplyBytes, '\0', true);
    const QString code = field(reply, 61, 4);
    // A zeroed or garbled code field is a decline, never an approval.
    qint16 result = allDigits(code) ? qint16(gcVal(code).wholeTrunc()) : qint16(kCardToldFailure);
    // An answer did arrive, so its code must not be mistaken for the value that means no exchange
    // took place.
    if (result == kCardNoExchange) result = kCardToldFailure;
    // Set before the result is tested, so a refusal's text is shown too.
    s.lblMsg2->setText(field(reply, 105, 32));
    if (result != kCardDone) {
        s.setGabu(QStringLiteral("승인실패"));
        return result;
    }
    // Filled to four characters: 31 becomes 0031.
    gtCardCmit.gsCmitMeipCode = (QStringLiteral("0000") + field(reply, 165, 4)).right(4);
    gtCardCmit.gsCmitBalName = field(reply, 153, 12);
    gtCardCmit.gsCmitCardName = field(reply, 169, 8);
    gtCardCmit.gsCmitNo = field(reply, 77, 12);
    // The field is 14 wide; its first 8 characters are kept as the date.
    gtCardCmit.gsCmitDate = field(reply, 89, 14).left(8);
    gtCardCmit.gsCmitGaM = field(reply, 177, 16);
    // Masked from the card box text, so the full number does not enter the record.
    gtCardCmit.gsCmitCardNo = gsMaskCardNoFit(card, 16);
    gtCardCmit.gsCmitValid = card.mid(17, 4);
    // The amount and months recorded are the ones asked for, not values from the reply.
    gtCardCmit.gcCmitGum = gcVal(amount);
    gtCardCmit.giCmitHalbu = qint16(gcVal((QStringLiteral("00") + s.txtiHalbu->text()).right(2)).wholeTrunc());
    return kCardDone;
}
