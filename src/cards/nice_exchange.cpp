/*
 * Carries out one NICE card approval or cancellation for a card screen, either through the network
 * library or through a card terminal on a serial port, as giSetVanDan decides. The library path
 * collects a signature, steps the card counter, builds and logs a fixed-width request, sends it
 * and has the reply read into the screen's boxes. If the sending of an approval breaks, the same
 * request may go out again as a network cancel. The terminal path sends a short
 * separator-delimited request and copies the answer into gtCardCmit and the screen. Both work on
 * shared globals such as gsSignData, gcSetCdCount and gtPanList, so runs must not overlap.
 */
#include "cards/nice_exchange.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "cards/card_counter.h"
#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/frm_sign_pad.h"
#include "cards/van_messages.h"
#include "devices/display_mirror.h"
#include "foundation/card_mask.h"
#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/card_log.h"
#include "records/sale_payments.h"
#include "settlement/settlement_state.h"

namespace {

constexpr qsizetype kReplyBytes = 501;
// The sum of the field widths in NiceRequest; it has to change whenever a field there does.
constexpr qsizetype kRequestBytes = 279;
constexpr qsizetype kCatReplyBytes = 4096;
const char FS = 28;

// Padded on the left and cut keeping the rightmost bytes.
QByteArray right(const QByteArray &b, int width, char pad)
{
    return b.size() >= width ? b.right(width) : QByteArray(width - b.size(), pad) + b;
}
// Padded on the right and cut keeping the leftmost bytes.
QByteArray left(const QByteArray &b, int width, char pad)
{
    return b.size() >= width ? b.left(width) : b + QByteArray(width - b.size(), pad);
}
// Zero-padded, and a number too long for the field loses its leading digits.
QByteArray number(qint64 n, int width) { return right(QByteArray::number(n), width, '0'); }

// The box may show "50,000"; the request fields need the bare digits.
QString amountOf(const CardScreen &s) { return gsStripChar(s.txtiGum->text(), QStringLiteral(",")); }

// The whole reply area as text; the zero bytes the library left unwritten end nothing but are no text.
QString replyText(const QByteArray &buffer)
{
    QByteArray b = buffer;
    b.replace('\0', ' ');
    return gsFromCp949(b);
}

void tell(const QString &text) { MsgBox(text, vbInformation, QStringLiteral("승인실패")); }

} // namespace

// A broken approval: the same request as "0420" tells the network to drop it.
void NiceNetworkCancel(const QByteArray &approval, const QByteArray &server, qint32 port, const QByteArray &sign,
                   qint16 sss2, QByteArray &reply)
{
    MsgBox(QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다."), vbInformation,
           QStringLiteral("승인실패"));
    // Records in the shared card record whether the broken approval carried a signature.
    gtPanList.PclSss2 = sss2;
    QByteArray request = approval;
    // Offset 27 follows the length (4), the "SIG" or "TAX" mark (3), the terminal ID (10) and the
    // counter (10). Everything else stays as sent, so the cancel carries the same terminal,
    // counter and amount as the approval it drops.
    request.replace(27, 4, "0420");
    // A cancellation that fails to go out must not read the broken approval's bytes as its answer.
    reply.fill('\0', kReplyBytes);
    nicePosLib().Pos_Send(server, port, request, qint32(request.size()), sign, qint32(sign.size()), reply);
    // The answer code sits at offset 55 of the reply. A code outside the ones tested below gets no
    // result box, only the closing request to approve again.
    const QString code = gsVal(gsFromCp949(reply.mid(55, 4)));
    const int buttons = sss2 == 1 ? vbOKOnly : vbOKCancel;
    if (code == QStringLiteral("0000") || code == QStringLiteral("6000") || code == QStringLiteral("6003"))
        MsgBox(QStringLiteral("망상취소가 정상처리되었습니다."), buttons, QStringLiteral("망상취소"));
    else if (code == QStringLiteral("6666"))
        MsgBox(QStringLiteral("원거래가 없었습니다."), buttons, QStringLiteral("망상취소"));
    MsgBox(QStringLiteral("승인을 다시 하세요"), vbInformation, QStringLiteral("카드 재승인요청"));
}

// Does the work of NiceNetworkCancel from a logged request and shows no box itself. Returns 1 when
// the network confirms the cancel, 0 when it answers that there was no such approval, and -1 when
// the text is unusable, the sending fails or another code comes back.
qint16 giNiceNetworkCancelLogged(const QString &loggedRequest)
{
    // Fixed width: the card log keeps it without the blanks that end it.
    QByteArray request = gbToCp949(loggedRequest).leftJustified(kRequestBytes, ' ');
    // Padding lengthens but never cuts, so a text over 279 bytes is refused here, as is one whose
    // kind is not "0200".
    if (request.size() != kRequestBytes || request.mid(27, 4) != "0200") return -1;
    // The request names its approval by terminal, counter and amount; the card text the log masked is not read
    // for it.
    request.replace(27, 4, "0420");
    QByteArray reply(kReplyBytes, '\0');
    // The signature is not part of the logged request, so a single zero byte stands in its place,
    // as in an unsigned approval.
    const qint32 r = nicePosLib().Pos_Send(gbToCp949(gsSetServerIp), qint32(gcVal(gsSetServerPort).wholeTrunc()), request,
                                           qint32(request.size()), QByteArray(1, '\0'), 1, reply);
    if (r < 0) return -1;
    const QString code = gsVal(gsFromCp949(reply.mid(55, 4)));
    if (code == QStringLiteral("0000") || code == QStringLiteral("6000") || code == QStringLiteral("6003")) return 1;
    if (code == QStringLiteral("6666")) return 0;
    return -1;
}

namespace {

qint16 libraryPath(CardScreen &s, qint16 mode)
{
    const bool cancel = mode == 1;
    // Cleared first so that a signature left from an earlier run cannot go out with this one. When
    // the pad is skipped, the request is therefore unsigned.
    gsSignData.clear();
    if (s.miSignNot == 0) {
        frmSignPad pad(&s);
        pad.exec();
        if (giSignPadResult != 1) {
            // The cashier gave up on the signature: the card screen closes with nothing done.
            EnableFormControls(&s);
            QApplication::restoreOverrideCursor();
            s.keyPreview = true;
            s.done(QDialog::Rejected);
            // The exception leaves the whole run, so the controls, cursor and key handling have to
            // be restored before it. The counter has not been stepped at this point.
            throw CardRunEnded();
        }
    }
    if (cancel) gcSetCdCount = gcGetPosSetting(QStringLiteral("gcSetCdCount"));
    // Must come before v.counter is filled from gcSetCdCount, so that the request carries the
    // counter as it stands after the step.
    CardCounterStep(999999);

    NiceRequestValues v;
    v.card = s.txtiCard->text();
    v.months = s.txtiHalbu->text();
    v.amount = amountOf(s);
    v.approvalNo = s.txtiNo->text();
    v.approvalDate = s.txtiDate->text();
    v.terminalId = gsSetDanId;
    v.counter = gcSetCdCount.wholeTrunc();
    const bool signature = !gsSignData.isEmpty();
    const qint16 sss2 = signature ? 1 : 0;
    gtPanList.PclSss2 = sss2;
    const QByteArray request = NiceRequest(mode, v, gsSignData, "0200");
    // The first four characters of gsSignData are its length; the rest travels beside the request
    // as a separate argument. Unsigned runs pass one zero byte.
    const QByteArray sign = signature ? gbToCp949(gsSignData.mid(4)) : QByteArray(1, '\0');
    // Logged before sending, so the request is on record even when the exchange then breaks. This
    // is the text giNiceNetworkCancelLogged can work from.
    LogCardRequest(QString::fromLatin1(request), cancel ? kClgCancelRequest : kClgApprovalRequest, s.asked(), NiceNumber());

    const QByteArray server = gbToCp949(gsSetServerIp);
    const qint32 port = qint32(gcVal(gsSetServerPort).wholeTrunc());
    QByteArray reply(kReplyBytes, '\0');
    const qint32 r = nicePosLib().Pos_Send(server, port, request, qint32(request.size()), sign, qint32(sign.size()), reply);
    // Brings the buffer back to its full width, whatever size the library call left it, before it
    // is read.
    reply = left(reply, kReplyBytes, '\0');
    if (r >= 0) {
        // The reader fills a copy of the boxes, which is then put back on the screen; without
        // setResultBoxes the results would not show.
        VanResultBoxes boxes = s.resultBoxes();
        const qint16 result = fiReadVanRecvData(mode, reply, s.screenValues(), boxes);
        s.setResultBoxes(boxes);
        LogCardReply(replyText(reply), cancel ? kClgCancelReply : kClgApprovalReply);
        return result;
    }
    // A failed cancellation, or an approval failing with one of these three codes, is only
    // reported. An approval failing with another negative code goes on to the network cancel,
    // because its outcome at the network is not known here.
    if (cancel || r == -1 || r == -6 || r == -7) {
        tell(QStringLiteral("거래에 문제가 발생했습니다"));
        return kCardLocalFailure;
    }
    NiceNetworkCancel(request, server, port, sign, sss2, reply);
    return kCardLocalFailure;
}

qint16 terminalPath(CardScreen &s, qint16 mode)
{
    const bool cancel = mode == 1;
    s.fraSign->show();
    gtPanList.PclSss2 = 1;
    const QByteArray request = NiceCatRequest(mode, s.txtiHalbu->text(), amountOf(s), s.txtiNo->text(), s.txtiDate->text());
    if (s.miSignBig == 1) giDispSignPlease = 1;
    // Field 5 is the eight-digit amount as NiceCatRequest formatted it, so the log shows what is
    // really sent. Inserting a field before it there would break this.
    const QString amount8 = QString::fromLatin1(request.split(FS).value(5));
    LogCardRequest(QStringLiteral("NICE_Approval") + (cancel ? QStringLiteral(" : (-)") : QStringLiteral(" : ")) + amount8,
                   0, s.asked(), {});
    QByteArray reply(kCatReplyBytes, '\0');
    const QString portText = gsSetPrnPort.trimmed();
    // Only the last character counts: "COM3" gives port 3, and an empty setting gives 0.
    const qint32 port = portText.isEmpty() ? 0 : portText.right(1).toInt();
    // Lets the signature notice be painted before ReqToCat, which returns only with its result.
    QCoreApplication::processEvents();
    const qint32 r = posToCatLib().ReqToCat(port, 9600, request, reply);
    LogCardReply(QStringLiteral("NICE_Approval_OutRet"), 1);
    s.fraSign->hide();
    giDispSignPlease = 2;
    // Only 1 means the terminal delivered an answer; whether the card was approved is decided
    // further down by item 2.
    if (r != 1) {
        LogCardReply(QStringLiteral("NICE_Approval_OutRet_Err"), 2);
        MsgBox(QStringLiteral("* 승인을 다시 하세요 ") + NiceCatFailure(r) + QStringLiteral("!"), vbInformation,
               QStringLiteral("카드 재승인요청"));
        return kCardToldFailure;
    }
    LogCardReply(QStringLiteral("NICE_Approval_OutRet_Ok"), 2);
    // The text ends at the first zero byte; a completely filled buffer has none and is taken
    // whole.
    const qsizetype end = reply.indexOf('\0');
    QStringList items;
    giSplitItems(gsFromCp949(end < 0 ? reply : reply.left(end)), 7, 0, items);
    // Items are numbered from 1 here while the list starts at 0. An item the terminal did not send
    // reads as empty text.
    const auto item = [&items](int n) { return items.value(n - 1); };
    // Anything but "A" is a refusal, and items 3 and 4 are shown to the cashier as its reason.
    // Nothing has been written to gtCardCmit yet, so a refusal leaves it as it was.
    if (item(2) != QStringLiteral("A")) {
        MsgBox(QStringLiteral("* 승인을 다시 하세요 !\r\n") + item(3) + QStringLiteral("\r\n") + item(4), vbInformation,
               QStringLiteral("카드 재승인요청"));
        return kCardToldFailure;
    }
    CardCmitRec &c = gtCardCmit;
    s.lblCardName->clear();
    c.gsCmitDate = item(5).left(6);
    s.txtiDate->setText(c.gsCmitDate);
    c.gcCmitGum = gcVal(item(6));
    c.gsCmitNo = item(8);
    s.txtiNo->setText(c.gsCmitNo);
    // Padded to four digits, so a code of 12 is kept as "0012".
    c.gsCmitMeipCode = (QStringLiteral("0000") + gsDigitsOnly(item(10), 0)).right(4);
    s.lblMeipCode->setText(c.gsCmitMeipCode);
    c.gsCmitBalName = item(11);
    c.gsCmitCardName = item(12);
    s.lblMeipName->setText(c.gsCmitCardName);
    c.gsCmitGaM = item(13);
    s.lblGaM->setText(c.gsCmitGaM);
    // Only the masked number is kept, whatever the terminal sends.
    c.gsCmitCardNo = gsMaskCardNoFit(item(14), 16);
    c.giCmitHalbu = qint16(gcVal((QStringLiteral("00") + item(15)).right(2)).wholeTrunc());
    // Taken from the card box, not from the terminal's answer: after a 16-digit number and its
    // separator, these are the next four characters.
    c.gsCmitValid = s.txtiCard->text().trimmed().mid(17, 4);
    return kCardDone;
}

} // namespace

// Builds the 279-byte request from v without touching the screen or globals. Each value is cut or
// padded to its field, which keeps the fixed offsets valid, such as that of kind at 27. Both
// approvals and cancellations pass through here; mode 1 changes the "10" to "30" and fills in the
// original approval number and date.
QByteArray NiceRequest(qint16 mode, const NiceRequestValues &v, const QString &signData, const QByteArray &kind)
{
    const bool cancel = mode == 1;
    const bool signature = !signData.isEmpty();
    const qint64 signLength = signature ? gcVal(signData.left(4)).wholeTrunc() : 0;
    const QByteArray id = right(gbToCp949(v.terminalId), 10, ' ');
    // Only the last four digits of the counter are used, so 12345 goes out as "0000002345" here
    // and as "2345" in the closing block.
    const QByteArray serial = QByteArray::number(v.counter).right(4);
    const QByteArray card = gbToCp949(v.card);
    QByteArray months = gbToCp949(v.months.trimmed());
    months = months.isEmpty() ? QByteArray("00") : right(months, 2, '0');
    QByteArray r;
    // With a signature of length 120 this field reads "0415".
    r += signature ? number(signLength + 295, 4) : QByteArray("0257");
    r += signature ? "SIG" : "TAX";
    r += id;
    r += right(serial, 10, '0');
    r += kind;
    r += cancel ? "30" : "10";
    r += "H1";
    r += QByteArray(10, ' ');
    r += id;
    r += "A";
    r += "37";
    r += left(card, 37, ' ');
    r += months;
    r += "000000000";
    r += "000000000";
    r += right(gbToCp949(v.amount), 9, '0');
    r += cancel ? right(gbToCp949(v.approvalNo), 8, ' ') : QByteArray(8, ' ');
    r += cancel ? right(gbToCp949(v.approvalDate), 6, ' ') : QByteArray(6, ' ');
    r += QByteArray(12, ' ');
    r += "0000000000";
    r += "1234567      ";
    r += QByteArray(16 + 30 + 20 + 1, ' ');
    r += signature ? "Y" : "N";
    // 34 is the width of what follows: the "1", the terminal ID (10), the counter (4) and the card
    // number (19). With a signature of 120 the field reads "0154", without one "0034".
    r += number(signLength + 34, 4);
    r += "1";
    r += id;
    r += right(serial, 4, '0');
    // The closing block takes only the number before the "=", while the 37-character field above
    // holds the swiped text; a text without "=" is used from its start.
    const qsizetype eq = card.indexOf('=');
    r += left(eq < 0 ? card : card.left(eq), 19, ' ');
    return r;
}

QByteArray NiceCatRequest(qint16 mode, const QString &months, const QString &amount, const QString &approvalNo,
                          const QString &approvalDate)
{
    const bool cancel = mode == 1;
    // An amount of 50000 becomes "00050000"; it fills two fields of the request.
    const QByteArray amount8 = ("00000000" + gbToCp949(amount)).right(8);
    // The terminal tells fields apart by position, so unused ones stay in the list as empty
    // entries. The approval number and date are filled only for a cancellation.
    const QList<QByteArray> f{
        cancel ? "D2" : "D1",
        QByteArray(),
        QByteArray(),
        ("00" + gbToCp949(months)).right(2),
        "0",
        amount8,
        amount8,
        cancel ? left(gbToCp949(approvalNo), 8, ' ') : QByteArray(),
        cancel ? left(gbToCp949(approvalDate), 6, ' ') : QByteArray(),
        QByteArray(),
        QByteArray(),
    };
    return f.join(FS) + FS;
}

// An unlisted code yields an empty text, so the message in terminalPath then appears without a
// reason.
QString NiceCatFailure(qint32 code)
{
    switch (code) {
    case 0: return QStringLiteral("[단말기 응답 없음(시간초과)] ");
    case -1: return QStringLiteral("[포트 열기 오류] ");
    case -2: return QStringLiteral("[포트가 이미 열려 있음] ");
    case -3: return QStringLiteral("[단말기 연결 실패] ");
    case -4: return QStringLiteral("[자료 오류 또는 단말기 취소] ");
    default: return QString();
    }
}

// Mode 1 cancels and any other value approves. On the library path CardRunEnded can pass through
// here when the signature is given up, so callers must expect it besides the returned result.
qint16 NiceExchange(CardScreen &screen, qint16 mode)
{
    return giSetVanDan == 0 ? libraryPath(screen, mode) : terminalPath(screen, mode);
}
