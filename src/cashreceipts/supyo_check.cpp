/*
 * Turns one SupyoInput into the request text each network expects, and a network's reply into a
 * SupyoAnswer of up to two message lines. The functions send nothing and keep no state, so a reply
 * must go to the parser that matches the layout it came in. Layouts are either fixed-width, where
 * padding holds the offsets, or split at FS, where the field count is checked before any index is
 * read. The writesMsg flags tell which of the two messages an answer supplies.
 */
#include "cashreceipts/supyo_check.h"

#include <QStringList>

#include "cashreceipts/cash_bill.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {
const QChar STX(2), ETX(3), FS(28), CR(13);
// Pads before cutting, so the result is exactly n characters: short values gain trailing spaces,
// long ones lose their end.
QString left(const QString &text, int n) { return (text + QString(n, u' ')).left(n); }
QString amountOf(const SupyoInput &in) { return in.faceAmount; }  // KICC sends the face value for both kinds
// Keeps the rightmost n characters, so an overlong number loses its leading digits: with n = 6,
// "37" gives "000037" and "1234567" gives "234567".
QString digitsIn(const QString &t, int n) { return (QString(n, u'0') + t).right(n); }
QString rightIn(const QString &t, int n) { return (QString(n, u' ') + t).right(n); }
QStringList fieldsOf(const QString &reply, int least)
{
    // Empty fields are kept by the split, so they count towards the minimum and later indexes
    // don't shift.
    const QStringList f = reply.split(FS);
    if (f.size() < least) throw CashBillUnreadable("응답전문의 항목이 부족합니다.");
    return f;
}
} // namespace

QString gsSupyoKiccPad(const SupyoInput &in)
{
    // Each variable part goes through left(), because one unpadded value would move everything
    // after it; the widths add up to 324.
    return QStringLiteral("C1= 49") + left(in.danId, 8) + QString(3, u' ') + QStringLiteral("O")
         + left(in.suNo + in.bnkCode + in.jiCode + in.gNo, 37) + QString(4, u' ') + left(in.kindCode, 2)
         + left(amountOf(in), 9) + QString(32, u' ') + left(in.balDate, 6) + QString(34, u' ') + QStringLiteral("N")
         + QString(164, u' ') + u' ' + left(in.kiccIdent, 15) + u' ';
}

QString gsSupyoKiccLib(const SupyoInput &in, const QTime &now)
{
    // Only the last four digits of the counter are sent: 12345 goes out as "2345".
    return STX + QStringLiteral("EFYY") + now.toString(QStringLiteral("HHmmss")) + QStringLiteral("C1= ")
         + (QStringLiteral("0000") + gsCyText(in.counter, 0)).right(4) + QStringLiteral("40") + FS + in.danId + FS
         + QStringLiteral("O") + in.suNo + in.bnkCode + in.jiCode + in.gNo.left(6) + FS + in.balDate + FS + in.kindCode
         + FS + amountOf(in) + QString(7, FS) + ETX + CR;
}

SupyoAnswer gtSupyoKiccPadAnswer(const QString &reply)
{
    SupyoAnswer a;
    a.msg2 = gsNoSpace(gsMidB(reply, 136, 64));
    return a;
}

SupyoAnswer gtSupyoKiccLibAnswer(const QString &reply)
{
    const QStringList f = reply.split(FS);
    // Field 15 is the highest one read, hence at least 16.
    if (f.size() < 16) throw CashBillUnreadable("응답전문의 항목이 부족합니다.");
    SupyoAnswer a;
    a.writesMsg1 = true;
    a.msg1 = f[13].trimmed();
    a.msg2 = f[15].trimmed();
    return a;
}

QString gsSupyoTypedOrFace(const SupyoInput &in)
{
    if (!in.personal) return in.faceAmount;
    return gsDigitsOnly(in.typedAmount, 0);
}

QString gsSupyoKftcText(const SupyoInput &in)
{
    const QString data = in.suNo + in.bnkCode + in.jiCode;
    QString t = gsSupyoTypedOrFace(in) + FS + (in.personal ? QStringLiteral("5") : QStringLiteral("4")) + FS + data;
    // The order depends on the kind: a personal cheque sends gNo before kindCode and leaves out
    // balDate.
    t += in.personal ? in.gNo + in.kindCode + FS : in.kindCode + in.balDate + in.gNo + FS;
    return t + digitsIn(gsCyText(in.counter, 0), 10);
}

SupyoKftcAnswer gtSupyoKftcAnswer(const QString &reply, Currency counter)
{
    const QStringList f = fieldsOf(reply, 7);
    SupyoKftcAnswer k;
    const QString code = f[1].trimmed();
    k.answer.writesMsg1 = true;
    k.answer.msg1 = code == QStringLiteral("074") ? QStringLiteral("074-미사고 신고수표") : code;
    k.answer.msg2 = f[5].trimmed();
    const QString echo = f[6].trimmed();
    // The echo is compared in the same ten-digit form that was sent. If 7 went out and
    // "0000000012" returns, the counter becomes 13; when they match, k.counter stays unset, so
    // check counterMoved first.
    if (echo != digitsIn(gsCyText(counter, 0), 10)) {
        k.counterMoved = true;
        const Currency n = gcVal(echo);
        k.counter = n > Currency(Q_INT64_C(9999999999)) ? Currency(0) : n + Currency(1);
    }
    return k;
}

QString gsSupyoSmartro(bool pad, const SupyoInput &in, const QString &today6)
{
    const QString b = QStringLiteral("POS0200") + today6 + digitsIn(gsCyText(in.counter, 0), 6) + QStringLiteral("30")
                    + (pad ? QStringLiteral("0260") : QStringLiteral("0017")) + FS + in.danId + FS + QStringLiteral("02") + FS
                    + (in.personal ? QStringLiteral("01") : QStringLiteral("00")) + FS + in.suNo + in.bnkCode + in.jiCode
                    + rightIn(in.gNo, 6) + FS + digitsIn(in.balDate, 6) + FS + in.kindCode + FS
                    + digitsIn(gsSupyoTypedOrFace(in), 12) + CR;
    // The four-digit prefix counts the body including its CR, but not itself.
    return QString::number(b.size()).rightJustified(4, u'0') + b;
}

SupyoAnswer gtSupyoSmartroAnswer(const QString &reply)
{
    const QStringList f = fieldsOf(reply, 6);
    SupyoAnswer a;
    a.writesMsg1 = true;
    a.msg1 = f[2].trimmed();
    a.msg2 = f[5].trimmed();
    return a;
}

QString gsSupyoStar(const SupyoInput &in)
{
    return QStringLiteral("020015") + in.danId + QStringLiteral("@") + in.suNo + in.bnkCode + in.jiCode + in.kindCode
         + digitsIn(gsSupyoTypedOrFace(in), 12) + in.gNo + in.balDate;
}

SupyoAnswer gtSupyoStarAnswer(const QString &reply)
{
    SupyoAnswer a;
    a.writesMsg1 = true;
    a.msg1 = gsVal(gsMidB(reply, 46, 81));
    a.msg2 = gsVal(gsMidB(reply, 127, 100));
    return a;
}

SupyoAnswer gtSupyoKocesAnswer(const QByteArray &block)
{
    auto text = [&block](int offset, int length) {
        // Cut at the first zero byte before decoding, so leftover bytes behind the text never
        // reach the message.
        QByteArray b = block.mid(offset, length);
        const qsizetype z = b.indexOf('\0');
        if (z >= 0) b.truncate(z);
        return gsFromCp949(b);
    };
    SupyoAnswer a;
    if (text(110, 4) == QStringLiteral("0000")) {
        a.writesMsg1 = true;
        // A good cheque fills only the first message; any other code leaves the default flags,
        // which write only the second.
        a.writesMsg2 = false;
        a.msg1 = QStringLiteral("정상수표");
    } else {
        a.msg2 = text(114, 40).trimmed();
    }
    return a;
}
