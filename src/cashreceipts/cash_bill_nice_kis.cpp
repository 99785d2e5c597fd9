/*
 * Writes the Nice and KIS request texts for cash receipts and cheque inquiries, and reads their
 * replies by byte position. A Nice receipt passes through three steps: gsCashBillNice chooses the
 * values, gsNiceCashText sets them in order, and the closing from gsNiceCashClosing ends the text.
 * KIS texts are built in one piece between STX and CR ETX. The approval readers do not look at the
 * result code, so the matching check has to come first.
 */
#include "cashreceipts/cash_bill_nice_kis.h"

#include <QDateTime>

#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

const QChar STX(2), ETX(3), CR(13);

QString left(const QString &text, int n) { return (text + QString(n, u' ')).left(n); }
// Aligns to the right and keeps the last n characters, so a text that is too long loses its start.
QString rightSpaces(const QString &t, int n) { return (QString(n, u' ') + t).right(n); }
QString rightZeros(const QString &t, int n) { return (QString(n, u'0') + t).right(n); }
// At least n digits, leading zeros added.
QString zeros(Currency c, int n) { return QString::number(c.wholeTrunc()).rightJustified(n, u'0'); }
QString titleOf(qint16 saup) { return saup == 1 ? QStringLiteral("[사업자용현금영수증]") : QStringLiteral("[소비자용현금영수증]"); }
// The last four digits of the counter.
QString counterText(Currency c) { return gsCyText(c, 0).right(4); }
QString niceTrailer(const QString &danId, Currency counter, const QString &tail16, const QString &signData)
{
    return gsNiceCashClosing(danId, counterText(counter), tail16, signData);
}

} // namespace

QString gsNiceCashClosing(const QString &danId, const QString &counter, const QString &cardNo, const QString &signData)
{
    // The 34 are the characters after the length field: 1 + 10 + 4 + 16 + 3. The first four
    // characters of signData give the size of the signature, so "0100" makes the length "0134".
    // The signature itself is counted but not appended here.
    const qint64 length = 34 + gcVal(signData.left(4)).wholeTrunc();
    return QStringLiteral("N") + QString::number(length).rightJustified(4, u'0') + QStringLiteral("1") + rightSpaces(danId, 10)
         + rightZeros(counter, 4) + left(cardNo, 16) + QString(3, u' ');
}

QString gsNiceCashAmount(Currency amount)
{
    const qint64 whole = amount.roundHalfAway().wholeTrunc();
    // The sign is set apart so that the zeros follow it: -5000 becomes "-000005000", where padding
    // the signed number would give "0000-5000". A negative amount is therefore ten characters
    // long, a positive one nine.
    const QString digits = QString::number(whole < 0 ? -whole : whole).rightJustified(9, u'0');
    return whole < 0 ? u'-' + digits : digits;
}

QString gsNiceCashText(const NiceCashText &t)
{
    // Below 16 characters counts as typed, a higher limit than the 13 of the KICC texts.
    const bool typed = t.cardNo.size() < 16;
    // kind, code, amount and closing go in as given, so the caller must bring them at full width
    // or everything after them shifts. A business receipt is "02" and any other "01" here, while
    // KIS takes "01" and "00".
    return QStringLiteral("0257TAX") + rightSpaces(t.danId, 10) + rightZeros(t.counter, 10) + t.kind + t.code
         + QStringLiteral("H1") + QString(10, u' ') + rightSpaces(t.danId, 10) + (typed ? QStringLiteral("@") : QStringLiteral("A"))
         + QStringLiteral("37") + left(t.cardNo, 37) + (t.saup == 1 ? QStringLiteral("02") : QStringLiteral("01"))
         + QStringLiteral("000000000000000000") + t.amount + rightSpaces(t.cancelNo, 8) + rightSpaces(t.cancelDate, 6)
         + left(t.reference, 12) + QStringLiteral("0000000000") + left(t.ident.isEmpty() ? QStringLiteral("1234567") : t.ident, 13)
         + QString(16 + 30 + 20 + 1, u' ') + t.closing;
}

QString gsCashBillNice(const QString &kind, const QString &code, const CashBillInput &in, const QString &signData)
{
    // Only this pair of kind and code is treated as a cancellation; with any other pair the amount
    // keeps its sign and the reference stays blank.
    const bool cancel = kind == QStringLiteral("0420") && code == QStringLiteral("21");
    NiceCashText t;
    t.kind = kind;
    t.code = code;
    t.danId = in.danId;
    t.cardNo = in.cardNo;
    t.saup = in.saup;
    // zeros pads but does not cut, so an amount of more than nine digits would lengthen the text.
    t.amount = zeros(cancel ? in.gum.abs() : in.gum, 9);
    t.cancelNo = in.cancelNo;
    t.cancelDate = in.cancelDate;
    // Reason "1" gives "CASH1", which gsNiceCashText fills up to 12 characters.
    t.reference = cancel ? QStringLiteral("CASH") + in.reason : QString();
    t.counter = counterText(in.counter);
    t.closing = niceTrailer(in.danId, in.counter, in.cardNo, signData);
    return gsNiceCashText(t);
}

QString gsCashBillKis(qint16 mode, const CashBillInput &in, qint16 posNo, const QDateTime &now)
{
    if (mode != 0 && mode != 1) return {};
    const bool cancel = mode == 1;
    const bool typed = in.cardNo.size() < 16;
    auto number = [cancel](Currency c) { return QString::number((cancel ? c.abs() : c).wholeTrunc()); };
    // 9 + 6 + 1 + 56 makes the same 72 characters as the blank block of an issue, provided the
    // reason is exactly one character.
    const QString ref = cancel ? left(in.cancelNo.trimmed(), 9) + left(in.cancelDate.trimmed(), 6) + in.reason + QString(56, u' ')
                               : QString(72, u' ');
    // Amount and VAT keep only their last eight digits, so both must fit in eight. The terminal ID
    // is not padded and has to come at its full width. The text ends with CR and then ETX, the
    // reverse of the KICC library's order.
    return STX + (cancel ? QStringLiteral("H2") : QStringLiteral("H1")) + rightZeros(QString::number(posNo), 3)
         + rightZeros(gsCyText(in.counter, 0), 6) + now.toString(QStringLiteral("yyyyMMdd")) + now.toString(QStringLiteral("HHmmss"))
         + (typed ? QStringLiteral("K") : QStringLiteral("S")) + left(in.cardNo, 39) + (in.saup == 1 ? QStringLiteral("01") : QStringLiteral("00"))
         + rightZeros(number(in.gum), 8) + in.danId + QString(2, u' ') + rightZeros(number(in.buga), 8) + QStringLiteral("00")
         + QString(4, u' ') + QStringLiteral("00000000") + ref + CR + ETX;
}

CashBillJudged gtCashBillNiceCheck(const QString &reply)
{
    CashBillJudged j;
    // Anything but "0000" is a failure, an empty or cut-off reply included.
    j.result = gsCashBillNiceCode(reply) == QStringLiteral("0000") ? 0 : 1;
    if (j.result != 0) {
        const QString crlf = QStringLiteral("\r\n");
        // Four neighbouring fields, 40 bytes at 264 and then 24 each at 304, 328 and 352, shown as
        // four lines.
        j.failText = gsMidB(reply, 264, 40) + crlf + gsMidB(reply, 304, 24) + crlf + gsMidB(reply, 328, 24) + crlf + gsMidB(reply, 352, 24);
    }
    return j;
}

CashBillJudged gtCashBillKisCheck(const QString &reply)
{
    CashBillJudged j;
    j.result = gsVal(gsMidB(reply, 27, 4)) == QStringLiteral("0000") ? 0 : 1;
    if (j.result != 0) j.failText = gsMidB(reply, 99, 60);
    return j;
}

QString gsCashBillNiceCode(const QString &reply) { return gsVal(gsMidB(reply, 56, 4)); }

CashBillApproval gtCashBillNiceApproval(const QString &reply, qint16 saup)
{
    CashBillApproval a;
    a.title = titleOf(saup);
    const QString stamp = gsMidB(reply, 226, 12);
    a.dateTime = gsVal(stamp);
    // Of the 12 bytes the last eight are kept: "000012345678" gives "12345678". That is the width
    // gsNiceCashText has for the number when the receipt is cancelled later.
    a.cmitNo = gsVal(gsMidB(reply, 239, 12).right(8));
    a.pmoCmitNo = a.cmitNo;
    a.pmoCmitDate = gsVal(stamp.left(6));
    return a;
}

CashBillApproval gtCashBillKisApproval(const QString &reply, qint16 saup)
{
    CashBillApproval a;
    a.title = titleOf(saup);
    const QString stamp = gsMidB(reply, 164, 8);
    a.dateTime = gsVal(stamp);
    a.pmoCmitNo = gsVal(gsMidB(reply, 71, 8).right(8));
    // The slip and the customer receipt show the number with "09" in front, the record keeps it
    // without: "12345678" is printed as "0912345678".
    a.cmitNo = QStringLiteral("09") + a.pmoCmitNo;
    a.receiptNo = a.cmitNo;
    a.pmoCmitDate = gsVal(stamp.left(6));
    return a;
}

QString gsSupyoNice(const SupyoInput &in, const QString &signData)
{
    // A personal cheque's amount is taken from what was typed, reduced to its digits ("100,000"
    // gives "100000"); for the others faceAmount is used unchanged.
    const QString amount = in.personal ? gsDigitsOnly(in.typedAmount, 0) : in.faceAmount;
    // The cheque, bank and branch codes are not padded here, so they must arrive at full width.
    // The date keeps its last six characters, "20240102" as "240102". The closing gets no card
    // number, which leaves its 16 characters as spaces.
    return QStringLiteral("0256TAX") + rightSpaces(in.danId, 10) + QString(10, u' ') + QStringLiteral("0200") + QStringLiteral("20")
         + QStringLiteral("H1") + QString(10, u' ') + rightSpaces(in.danId, 10) + QStringLiteral("@")
         + (in.personal ? QStringLiteral("01") : QStringLiteral("00")) + (in.personal ? QStringLiteral("19") : in.kindCode)
         + in.suNo + in.bnkCode + in.jiCode + in.balDate.right(6) + QString(13, u' ') + rightZeros(amount, 9)
         + rightSpaces(in.gNo, 6) + QString(132, u' ') + niceTrailer(in.danId, in.counter, QString(), signData);
}

QString gsSupyoKis(const SupyoInput &in, qint16 posNo, const QDateTime &now)
{
    const QString amount = in.personal ? gsDigitsOnly(in.typedAmount, 0) : in.faceAmount;
    // The cheque's parts and the 19 spaces make 8 + 2 + 4 + 6 + 19 = 39 characters, the width the
    // identification number has in gsCashBillKis. The amount has eight digits here, against nine
    // for Nice.
    return STX + QStringLiteral("C1") + rightZeros(QString::number(posNo), 3) + rightZeros(gsCyText(in.counter, 0), 6)
         + now.toString(QStringLiteral("yyyyMMdd")) + now.toString(QStringLiteral("HHmmss")) + QStringLiteral("K") + left(in.suNo, 8)
         + left(in.bnkCode, 2) + left(in.jiCode, 4) + left(in.balDate, 6) + QString(19, u' ')
         + (in.personal ? QStringLiteral("19") : in.kindCode) + rightZeros(amount, 8) + in.danId + QString(76, u' ') + CR + ETX;
}

SupyoAnswer gtSupyoNiceAnswer(const QString &reply)
{
    SupyoAnswer a;
    a.writesMsg1 = true;
    const QString code = gsMidB(reply, 56, 4);
    // A code other than "0000" is shown as it came, beside the network's own text in msg2.
    a.msg1 = code == QStringLiteral("0000") ? QStringLiteral("정상수표") : code;
    a.msg2 = gsMidB(reply, 68, 40);
    return a;
}

SupyoAnswer gtSupyoKisAnswer(const QString &reply)
{
    SupyoAnswer a;
    // Only the network's text is taken over; no code is judged, and msg1 and writesMsg1 keep their
    // defaults.
    a.msg2 = gsMidB(reply, 119, 40);
    return a;
}
