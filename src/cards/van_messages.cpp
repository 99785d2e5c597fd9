/*
 * Builds the request messages for the card networks and turns their differing replies into one
 * common set of result boxes. fsMakeVanSendData picks a layout by network and sign pad setting;
 * ReadVanReply takes a reply apart by the same settings and only returns what it found.
 * fiReadVanRecvData puts that to work: it updates the boxes and the counter, tells the cashier
 * about an unreadable reply and fills gtCardCmit on success. gbLoggedCardApproval uses the same
 * reader on a logged reply without those effects. A result of 0 means accepted, 999 unreadable,
 * and other values refused.
 */
#include "cards/van_messages.h"

#include <QStringList>
#include <stdexcept>

#include "cards/card_counter.h"
#include "foundation/card_mask.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/card_cmit.h"

namespace {

const QChar STX(2), ETX(3), FS(28), CR(13);

// Fills with blanks on the right and cuts what is too long, so the field has exactly n characters:
// "AB" to 4 gives "AB" and two blanks.
QString padded(const QString &text, int n) { return (text + QString(n, u' ')).left(n); }
// "3" becomes "03" and an empty text "00"; of a longer text only the last two characters stay.
QString twoDigit(const QString &halbu) { return (QStringLiteral("00") + halbu).right(2); }
QString counterText(Currency c) { return gsCyText(c, 0); }
// Keeps the low digits and fills with zeros: 7 to four places gives "0007", 123456 gives "3456".
QString lastDigits(Currency c, int n) { return (QString(n, u'0') + counterText(c)).right(n); }
QString lastDigitsOf(Currency c, int n) { return lastDigits(c, n); }
QString amountOf(const QString &gum) { return gsStripChar(gum, QStringLiteral(",")); }
// A text formatted as a number with leading zeros to the width.
QString numberPattern(const QString &text, int width)
{
    const qint64 v = gcVal(text).wholeTrunc();
    // The width is a minimum: "5" to 2 gives "05", but "1234" to 2 stays "1234". Use lastDigits
    // where the field must not grow.
    return QStringLiteral("%1").arg(v, width, 10, QChar(u'0'));
}

QByteArray kiccPad(qint16 mode, const VanScreenValues &s, const VanSettings &set)
{
    const bool cancel = mode == 1;
    // The request says "Y" only if the pad is open, miSignNot is 0 and the pad is switched on in
    // the settings.
    const bool sign = s.kiccPadOpen && s.miSignNot == 0 && set.signPad == 1;
    // This layout has no separators, so each part must keep its width even when blank; an approval
    // sends 12 and 6 blanks where a cancellation has its number and date. One character more or
    // less would move all that follows, such as the signature flag at position 143. The amount
    // stands at the left: "12,000" goes out as "12000" and four blanks.
    QString t = (cancel ? QStringLiteral("D2") : QStringLiteral("D1")) + QStringLiteral("= 49") + padded(set.danId, 8)
              + QString(3, u' ') + QStringLiteral("A") + padded(s.txtiCard, 37) + QString(4, u' ')
              + twoDigit(s.txtiHalbu) + padded(amountOf(s.txtiGum), 9) + QString(20, u' ')
              + (cancel ? padded(s.txtiNo, 12) : QString(12, u' ')) + (cancel ? padded(s.txtiDate, 6) : QString(6, u' '))
              + QString(34, u' ') + (sign ? QStringLiteral("Y") : QStringLiteral("N")) + QString(164, u' ')
              + QStringLiteral(" VU1011234567890 ");
    return t.toLatin1();
}

QByteArray kiccLib(qint16 mode, const VanScreenValues &s, const VanSettings &set, const QDateTime &now)
{
    const bool cancel = mode == 1;
    // The host finds these parts by their order, so empty ones must stay: an approval leaves parts
    // 7 and 8 empty, where a cancellation puts the approval number and date. The counter stands at
    // characters 16 to 19 of the first part, after STX, "EFYY", the time and the four-character
    // type.
    const QStringList f{
        STX + QStringLiteral("EFYY") + now.toString(QStringLiteral("HHmmss")) + (cancel ? QStringLiteral("D4= ") : QStringLiteral("D1= "))
            + lastDigits(set.counter, 4) + QStringLiteral("40"),
        set.danId,
        (cancel ? QStringLiteral("Q") : QStringLiteral("A")) + s.txtiCard,
        twoDigit(s.txtiHalbu),
        amountOf(s.txtiGum),
        QString(),
        cancel ? s.txtiNo : QString(),
        cancel ? s.txtiDate : QString(),
        QString(), QString(), QString(),
        QString(ETX) + CR,
    };
    return f.join(FS).toLatin1();
}

QStringList smartroCardFields(qint16 mode, const VanScreenValues &s, const VanSettings &set, const QString &head)
{
    // The amount goes out without commas and filled with zeros: "12,000" becomes "000000012000".
    QStringList f{head, set.danId, QStringLiteral("00"), padded(s.txtiCard, 37), numberPattern(s.txtiHalbu, 2),
                  numberPattern(amountOf(s.txtiGum), 12), QStringLiteral("00000000"), QStringLiteral("00000000")};
    // Only a cancellation has these two fields, so whatever the caller appends comes two fields
    // later than in an approval.
    if (mode == 1) f << padded(s.txtiNo, 12) << s.txtiDate.left(6);
    return f;
}

QByteArray smartroPad(qint16 mode, const VanScreenValues &s, const VanSettings &set, const QDateTime &now)
{
    const bool cancel = mode == 1;
    const QString head = (cancel ? QStringLiteral("POS0420") : QStringLiteral("POS0200")) + now.toString(QStringLiteral("yyMMdd"))
                       + lastDigits(set.counter, 6) + (cancel ? QStringLiteral("11") : QStringLiteral("10"))
                       + (s.miSmtNoSign == 0 ? QStringLiteral("S260") : QStringLiteral("N260"));
    QStringList f = smartroCardFields(mode, s, set, head);
    // An unsigned request ends here with CR; in a signed one the CR comes at the end of the
    // signature block instead.
    f << QString(16, u' ') + (s.miSmtNoSign != 0 ? QString(CR) : QString());
    const QByteArray card = f.join(FS).toLatin1();
    QByteArray sign;
    if (s.miSmtNoSign == 0) {
        QByteArray sign50 = s.msSmtSign50;
        // The zero bytes left over from the library's buffer must not travel inside the message.
        sign50.replace('\0', QByteArray());
        // The signature is added as raw bytes behind its four-digit length, so 812 bytes are
        // announced as "0812".
        sign = QByteArray(1, char(28)) + "YYYNDB" + char(28) + numberPattern(QString::number(s.msSmtSignData.size()), 4).toLatin1()
             + s.msSmtSignData + char(28) + sign50 + char(28) + s.msSmtSign32 + char(28) + QByteArray(20, ' ') + '\r';
    }
    // The leading length counts card part and signature in bytes but not its own four digits: 150
    // and 900 bytes give "1050".
    return numberPattern(QString::number(card.size() + sign.size()), 4).toLatin1() + card + sign;
}

QByteArray smartroNoPad(qint16 mode, const VanScreenValues &s, const VanSettings &set, const QDateTime &now)
{
    const bool cancel = mode == 1;
    // numberPattern does not cut, so a counter above 999999 would lengthen the head; smartroPad
    // takes the last six digits instead.
    const QString head = (cancel ? QStringLiteral("POS0420") : QStringLiteral("POS0200")) + now.toString(QStringLiteral("yyMMdd"))
                       + numberPattern(counterText(set.counter), 6) + (cancel ? QStringLiteral("11") : QStringLiteral("10"))
                       + QStringLiteral("0017");
    QStringList f = smartroCardFields(mode, s, set, head);
    f << QString(20, u' ') + CR;
    const QByteArray body = f.join(FS).toLatin1();
    return numberPattern(QString::number(body.size()), 4).toLatin1() + body;
}

QByteArray star(qint16 mode, const VanScreenValues &s, const VanSettings &set)
{
    const bool cancel = mode == 1;
    // Fields are found by position here too, and the two modes differ in length: a cancellation's
    // date takes up to 8 characters where an approval has 12 zeros, and only an approval ends with
    // saupNo.
    QString t = (cancel ? QStringLiteral("0420") : QStringLiteral("0200")) + QStringLiteral("10") + set.danId
              + lastDigits(set.counter, 4) + QStringLiteral("A") + padded(s.txtiCard, 37)
              + (cancel ? numberPattern(s.txtiHalbu, 2) : twoDigit(s.txtiHalbu))
              + (QString(12, u'0') + amountOf(s.txtiGum)).right(12)
              + (cancel ? padded(s.txtiNo, 12) : QString(12, u'0'))
              + (cancel ? s.txtiDate.left(8) : QString(12, u'0')) + QStringLiteral("00") + QString(16, u' ');
    if (!cancel) t += padded(set.saupNo, 13);
    return t.toLatin1();
}

// Unreadable reply: the reason is shown, the result is 999.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A four-digit reply code; blank, not a number or cut short is unreadable.
qint16 kiccCode(const QString &code)
{
    const QString c = code.trimmed();
    // Throwing matters because toInt would turn a blank code into 0, which means approved. "0000"
    // gives 0 and "0051" gives 51.
    if (c.size() != 4 || giIsDigits(c) != 1) throw Unreadable("카드 응답코드를 읽을 수 없습니다.");
    return qint16(c.toInt());
}

} // namespace

QString gsCardNoAnswerText() { return QStringLiteral("승인요구 시간초과"); }

QString gsCardFailureTitle(bool cancellation) { return cancellation ? QStringLiteral("승인취소실패") : QStringLiteral("승인실패"); }

// The values are matched by position, so their order must follow the members of VanSettings.
VanSettings gtVanSettingsNow() { return VanSettings{giSetVan, giSetSignPad, gsSetDanId, gsSaupNo, gcSetCdCount}; }

QByteArray fsMakeVanSendData(qint16 mode, const VanScreenValues &screen, const VanSettings &set, const QDateTime &now)
{
    // Another mode, like a network without a layout below, gives an empty request rather than an
    // error.
    if (mode != 0 && mode != 1) return QByteArray();
    switch (set.van) {
    case 1: return set.signPad == 1 ? kiccPad(mode, screen, set) : kiccLib(mode, screen, set, now);
    case 5: return set.signPad == 1 ? smartroPad(mode, screen, set, now) : smartroNoPad(mode, screen, set, now);
    case 7: return star(mode, screen, set);
    default: return QByteArray();
    }
}

VanReplyRead ReadVanReply(qint16 mode, const QByteArray &replyBytes, const VanSettings &set, const VanResultBoxes &before)
{
    VanReplyRead r;
    // Boxes that a reply does not set keep their earlier content, and those read before a failure
    // stay filled.
    r.boxes = before;
    VanResultBoxes &b = r.boxes;
    const QString reply = gsFromCp949(replyBytes);
    const QStringList fields = reply.split(FS);
    auto field = [&fields](int n) -> QString {
        // Fields are counted from 1. A reply with too few of them becomes unreadable instead of
        // indexing past the list.
        if (n > fields.size()) throw Unreadable("카드 응답의 항목이 모자랍니다.");
        return fields[n - 1];
    };
    auto mid = [](const QString &t, int start, int len) { return gsMidB(t, qint16(start), len); };
    auto needBytes = [&replyBytes](int n) {
        if (replyBytes.size() < n) throw Unreadable("카드 응답이 너무 짧습니다.");
    };
    try {
        // A library that got no answer leaves the reply as it was handed over: nothing but zeros, or nothing.
        const bool network = QList<qint16>{1, 2, 5, 7, 9, 10}.contains(set.van);
        if (network && replyBytes.count('\0') == replyBytes.size()) throw Unreadable(gsCardNoAnswerText().toStdString());
        switch (set.van) {
        case 1:
            if (set.signPad == 1) {
                // Positions count from 1, so the code at 9 to 12 needs 12 bytes. An approval cut
                // off later is caught by the approval number check after the switch.
                needBytes(12);
                r.result = kiccCode(mid(reply, 9, 4));
                b.txtiDate = mid(reply, 20, 6);
                b.txtiNo = mid(reply, 45, 12);
                r.cardName = mid(reply, 92, 14);
                b.lblCardName = b.lblBalName = *r.cardName;
                b.lblMsg2 = gsNoSpace(mid(reply, 136, 64).trimmed());
                b.lblMeipCode = mid(reply, 13, 3);
                b.lblMeipName = mid(reply, 121, 14);
                b.lblGaM = mid(reply, 106, 15);
            } else {
                r.result = kiccCode(mid(field(3), 1, 4));
                const QString echo = mid(field(1), 16, 4);
                // The echo stands where kiccLib put the counter. If 0012 was sent and 0057 comes
                // back, the counter is to be set to 58; the caller does that, not this function.
                if (echo != lastDigitsOf(set.counter, 4)) {
                    const Currency n = gcVal(echo);
                    r.counter = n > Currency(9999) ? Currency() : n + Currency(1);
                }
                b.txtiDate = mid(field(6), 1, 6);
                b.txtiNo = mid(field(8), 1, 8);
                r.cardName = mid(field(10), 3, 14);
                b.lblCardName = *r.cardName;
                b.lblMsg2 = gsNoSpace(field(14).trimmed());
                b.lblBalName = mid(field(10), 3, 14);
                b.lblMeipCode = field(4);
                b.lblMeipName = mid(field(12), 1, 14);
                b.lblGaM = mid(field(11), 1, 15);
            }
            break;
        case 2: {
            // Only "000" is success; any other code becomes 1, and the host's message in field 11
            // carries the reason.
            r.result = field(2).trimmed() == QStringLiteral("000") ? 0 : 1;
            const QString echo = field(12);
            // The same counter check as for network 1, but over ten digits.
            if (echo != lastDigitsOf(set.counter, 10)) {
                const Currency n = gcVal(echo);
                r.counter = n > Currency(Q_INT64_C(9999999999)) ? Currency() : n + Currency(1);
            }
            b.txtiDate = field(1).left(6);
            b.txtiNo = field(9);
            r.cardName = field(13);
            b.lblCardName = *r.cardName;
            b.lblMsg2 = field(11);
            b.lblMeipCode = field(14);
            b.lblMeipName = mid(field(15), 1, 14);
            b.lblGaM = field(10);
            break;
        }
        case 5:
            r.result = field(3).trimmed() == QStringLiteral("00") ? 0 : 1;
            // A cancellation's success code stands without an approval number: the host has cancelled.
            if (mode == 0 && gcVal(field(11)).isZero()) r.result = 1;
            // The last six characters fit the six that a cancellation request sends: "20240131"
            // gives "240131".
            b.txtiDate = field(4).right(6);
            b.txtiNo = field(11);
            r.cardName = field(7);
            b.lblCardName = *r.cardName;
            b.lblMsg2 = field(13).trimmed() + QStringLiteral("\r\n") + field(14).trimmed();
            b.lblMeipCode = field(8);
            b.lblMeipName = mid(field(7), 1, 14);
            b.lblGaM = field(9);
            break;
        case 7:
            // The text judged next ends at 116 + 48 - 1 = 163. A shorter reply could look blank
            // there and pass as approved.
            needBytes(163);
            r.result = mid(reply, 116, 48).trimmed().isEmpty() ? 0 : 1;
            b.txtiDate = mid(reply, 35, 8);
            b.txtiNo = mid(reply, 50, 12);
            b.lblCardName.clear();
            r.cardName = mid(reply, 65, 16);
            b.lblMsg2 = mid(reply, 115, 48);
            // Brought to four digits like the other codes: "012" becomes "0012".
            b.lblMeipCode = (QStringLiteral("0000") + mid(reply, 82, 3)).right(4);
            b.lblMeipName = mid(reply, 85, 16);
            b.lblGaM = mid(reply, 100, 15);
            break;
        case 9: {
            const QString code = mid(reply, 56, 4).trimmed();
            // Code 6003 counts as success for a cancellation only; in an approval it is a refusal.
            r.result = (code == QStringLiteral("0000") || (mode == 1 && code == QStringLiteral("6003"))) ? 0 : 1;
            b.txtiDate = mid(reply, 227, 6);
            b.txtiNo = mid(reply, 239, 12).trimmed();
            r.cardName = mid(reply, 170, 20);
            b.lblCardName = *r.cardName;
            // Four adjoining stretches, 264 to 375, become four lines of the message box.
            b.lblMsg2 = mid(reply, 264, 40) + QStringLiteral("\r\n") + mid(reply, 304, 24) + QStringLiteral("\r\n")
                      + mid(reply, 328, 24) + QStringLiteral("\r\n") + mid(reply, 352, 24);
            b.lblMeipCode = mid(reply, 190, 2);
            b.lblMeipName = mid(reply, 170, 20);
            b.lblGaM = mid(reply, 212, 15);
            break;
        }
        case 10:
            r.result = mid(reply, 27, 4).trimmed() == QStringLiteral("0000") ? 0 : 1;
            b.txtiDate = mid(reply, 164, 8);
            b.txtiNo = mid(reply, 71, 8);
            r.cardName = mid(reply, 99, 20);
            b.lblCardName = *r.cardName;
            b.lblMsg2 = mid(reply, 119, 40);
            b.lblMeipCode = (QStringLiteral("0000") + mid(reply, 37, 2)).right(4);
            b.lblMeipName = mid(reply, 99, 20);
            b.lblGaM = mid(reply, 41, 20);
            break;
        default:
            // A network without a layout here returns 0 with the boxes as they came, before the
            // approval number check.
            r.result = 0;
            return r;
        }
        // An approval without its approval number is no approval: nothing could cancel it.
        if (mode == 0 && r.result == 0 && b.txtiNo.trimmed().isEmpty()) throw Unreadable("카드 응답에 승인번호가 없습니다.");
    } catch (const Unreadable &e) {
        r.result = 999;
        r.failure = QString::fromUtf8(e.what());
    } catch (const CurrencyOverflow &) {
        // A number field longer than any amount or counter: the reply is not what the network sends.
        r.result = 999;
        r.failure = QStringLiteral("카드 응답의 숫자 항목이 너무 깁니다. 승인 여부를 카드사에 확인하십시오.");
    }
    return r;
}

qint16 fiReadVanRecvData(qint16 mode, const QByteArray &reply, const VanScreenValues &screen, VanResultBoxes &boxes)
{
    // Smartro and KIS replies are read alike in both modes; a cancellation's is judged as a cancellation all the same.
    const VanReplyRead r = ReadVanReply(screen.cancellation ? qint16(1) : mode, reply, gtVanSettingsNow(), boxes);
    // Taken over before the result is judged, so the host's message reaches the boxes on a refusal
    // too.
    boxes = r.boxes;
    // Applies after a refusal or an unreadable reply as well, provided the echo was read before
    // the failure.
    if (r.counter) CardCounterResync(*r.counter);
    if (r.result == 999) {
        MsgBox(r.failure, vbOKOnly, gsCardFailureTitle(screen.cancellation));
        return 999;
    }
    if (r.result != 0) {
        // A refusal must not leave the data of an earlier approval for the save to pick up.
        ClearCardCmit();
        return r.result;
    }
    CardCmitRec &c = gtCardCmit;
    const QString card = screen.txtiCard.trimmed();
    c.gsCmitBalName = boxes.lblBalName.trimmed();
    // Only digits count, filled to four: "12" becomes "0012".
    c.gsCmitMeipCode = (QStringLiteral("0000") + gsDigitsOnly(boxes.lblMeipCode, 0)).right(4);
    if (r.cardName) c.gsCmitCardName = *r.cardName;
    // Only the masked number leaves the screen, its last 4 digits its own also on a 19-digit card.
    c.gsCmitCardNo = gsMaskCardNoFit(card, 16);
    // Characters 18 to 21 of the card text, the four after a 16-digit number and a one-character
    // separator. A text of up to 17 characters, such as a bare number, gives an empty value.
    c.gsCmitValid = card.mid(17, 4);
    c.gcCmitGum = gcVal(gsStripChar(screen.txtiGum, QStringLiteral(",")));
    // An empty field gives 0 and "3" gives 3, by way of the same two digits that most requests
    // send.
    c.giCmitHalbu = qint16(twoDigit(screen.txtiHalbu).toInt());
    c.gsCmitNo = boxes.txtiNo.trimmed();
    c.gsCmitDate = boxes.txtiDate.trimmed();
    c.gsCmitGaM = boxes.lblGaM.trimmed();
    return 0;
}

bool gbLoggedCardApproval(qint16 van, qint16 signPad, const QString &logged, QString &approvalNo, QString &approvalDate, bool cancel)
{
    VanSettings set;
    set.van = van;
    set.signPad = signPad;
    // The log holds text, so it goes back to CP949 bytes first. Network and pad setting must be
    // those the reply was logged under, since they choose the layout.
    const VanReplyRead r = ReadVanReply(cancel ? 1 : 0, gbToCp949(logged), set, VanResultBoxes());
    // ReadVanReply returns 0 without a number for a network it has no layout for, so an approval
    // is checked again here. On false the caller's two texts stay as they were.
    if (r.result != 0 || (!cancel && r.boxes.txtiNo.trimmed().isEmpty())) return false;
    approvalNo = r.boxes.txtiNo.trimmed();
    approvalDate = r.boxes.txtiDate.trimmed();
    return true;
}
