/*
 * Carries out one KFTC card transaction for a card screen. With a sign pad set it first asks for
 * the customer's signature, then builds the request from the screen's boxes, appends the
 * signature, and sends both in one library call. A return code with a known message ends the whole
 * run by throwing CardRunEnded; otherwise the reply is logged, parsed and written back to the
 * screen. Mode 1 is the variant that sends an earlier approval's date and number.
 */
#include "cards/kftc_exchange.h"

#include <QFile>
#include <QLineEdit>

#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/van_messages.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_log.h"
#include "records/sale_payments.h"

namespace {

const char FS = 28;

QByteArray padPrompt(const QString &amountShown)
{
    // Sixteen spaces go in front and only the right 16 are kept, so the amount sits at the right
    // of a fixed-width line whatever its length.
    const QString line = gsRightB(QString(16, u' ') + amountShown + QStringLiteral("원"), 16);
    const QString text = QStringLiteral("8000") + QChar(FS) + QStringLiteral("서명을입력하세요금액:           ") + line
                       + QChar(FS) + QStringLiteral("금액 : ") + amountShown + QStringLiteral("원");
    // The end byte 255 is added after the conversion, as a raw byte and not as text.
    return gbToCp949(text) + char(0xFF);
}

// The bytes before the first control byte of the signature buffer.
QByteArray signatureBytes(const QByteArray &buffer)
{
    // The cast matters: where char is signed, bytes from 128 up would compare as negative and end
    // the signature early. A buffer that starts with a zero byte gives an empty signature.
    qsizetype n = 0;
    while (n < buffer.size() && uchar(buffer[n]) >= 32) ++n;
    return buffer.left(n);
}

QString requestText(CardScreen &s, qint16 mode)
{
    QStringList f;
    // Eleven fields, some left empty to hold their place. The instalment count is padded to two
    // digits: "3" becomes "003", then "03". Outside mode 1 the date and number are sent as zeros.
    f << QStringLiteral("1") + s.txtiCard->text().trimmed() << gsStripChar(s.txtiGum->text(), QStringLiteral(","))
      << QString() << QString() << (QStringLiteral("00") + s.txtiHalbu->text()).right(2)
      << (QStringLiteral("0000000000") + gsCyText(gcSetCdCount, 0)).right(10)
      << (mode == 1 ? s.txtiDate->text().trimmed() : QStringLiteral("0000"))
      << (mode == 1 ? s.txtiNo->text().trimmed() : QStringLiteral("00000000")) << QString() << QString() << QString();
    QString t;
    // The last field also gets a separator, so the signature appended by KftcExchange begins a
    // field of its own.
    for (const QString &x : f) t += x + QChar(FS);
    return t;
}

} // namespace

// An empty result means more than success: KftcExchange goes on to read the reply for 0, 5 and
// other unlisted codes. Adding a message here therefore makes that code end the run.
QString KftcReturnMessage(qint32 code)
{
    switch (code) {
    case 1: return QStringLiteral("거래 시간초과");
    case 2: return QStringLiteral("전용선 연결안됨.");
    case 3: return QStringLiteral("통신에러(데이터오류)");
    case 4: return QStringLiteral("회선장애(TCP/IP)");
    case 6: return QStringLiteral("부가장비사용여부확인");
    case 7: return QStringLiteral("핀패드입력 및 수표조회기 리딩타임아웃");
    case 8: return QStringLiteral("회선장애(포트 열기 오류)");
    case 9: return QStringLiteral("장치연결안됨");
    case 10: return QStringLiteral("장치데이터오류");
    case 11: return QStringLiteral("데이타포맷오류");
    default: return QString();
    }
}

qint16 KftcExchange(CardScreen &s, qint16 mode)
{
    KftcPosLib &lib = kftcPosLib();
    // Reset first, so a sale without a signature does not keep the mark of the sale before.
    gtPanList.PclSss2 = 0;
    QByteArray signature;
    if (giSetSignPad == 1) {
        const QByteArray prompt = padPrompt(s.txtiGum->text());
        lib.CallPosSetKey(13, 27, 8);
        lib.CallPosSetPath(QFile::encodeName(ProgramFolder::file(QStringLiteral("kftclog"))));
        QByteArray promptBuffer(1552, '\0');
        // Replaces as many bytes as it inserts, which keeps the buffer at 1552 bytes; a longer
        // prompt is cut to fit.
        promptBuffer.replace(0, qMin(prompt.size(), promptBuffer.size()), prompt.left(promptBuffer.size()));
        QByteArray signBuffer(2048, '\0');
        lib.KFTC_POS_TRANS(232, promptBuffer, signBuffer);
        signature = signatureBytes(signBuffer);
        // Only a signature that came back marks the receipt as signed.
        if (!signature.isEmpty()) gtPanList.PclSss2 = 1;
    }
    const QString text = requestText(s, mode);
    // The signature is appended as bytes, since passing it through a string conversion could alter
    // it. The end byte 255 and a zero follow it.
    const QByteArray request = text.toLatin1() + signature + char(0xFF) + char(0x00);
    // Logs the text only; the signature bytes are not part of it.
    LogCardRequest(text, kClgApprovalRequest, s.asked(), KftcNumber());
    QByteArray replyBuffer(2048, '\0');
    const qint32 code = lib.KFTC_POS_TRANS(mode == 1 ? 243 : 242, request, replyBuffer);
    const QString message = KftcReturnMessage(code);
    if (!message.isEmpty()) {
        MsgBox(message, vbOKOnly, s.windowTitle());
        // Leaves before the reply is logged or parsed, so the boxes stay untouched. The caller has
        // to catch CardRunEnded.
        throw CardRunEnded();
    }
    const QString reply = gsFromCp949(replyBuffer).left(1024);
    LogCardReply(reply, kClgApprovalReply);
    VanResultBoxes boxes = s.resultBoxes();
    // The reader works on a copy of the boxes, which is written back whatever r is, so the screen
    // also shows what a refusal returned.
    const qint16 r = fiReadVanRecvData(mode, gbToCp949(reply), s.screenValues(), boxes);
    s.setResultBoxes(boxes);
    return r;
}
