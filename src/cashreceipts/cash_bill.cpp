/*
 * Builds the KICC cash-receipt requests as text, judges the replies and turns an approval into the
 * printer bytes of a slip. Pad texts go by fixed positions, library texts by fields split at FS.
 * The check functions look at the result code and the approval readers do not, so a reply has to
 * pass its check before its approval is read. The approval then goes to gbCashBillSlip, which lays
 * it out in 40 columns of CP949.
 */
#include "cashreceipts/cash_bill.h"

#include "foundation/card_mask.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "foundation/vat_split.h"

namespace {

const QChar STX(2), ETX(3), FS(28), CR(13);
const QByteArray CRLF("\r\n");

// Padding first and cutting after gives exactly n characters: "AB" at 4 becomes "AB" and two
// spaces, a longer text loses its end. The width counts characters, not CP949 bytes.
QString left(const QString &text, int n) { return (text + QString(n, u' ')).left(n); }
QString numberText(Currency c) { return QString::number(c.wholeTrunc()); }
QString spaces(int n) { return QString(n, u' '); }

QString frame(const QString &part) { return QStringLiteral("응답코드:") + part + QStringLiteral(",응답에 문제가있습니다."); }

// A KICC result code: four digits, else no approval.
qint16 kiccCode(const QString &code, bool *readable)
{
    *readable = code.size() == 4 && giIsDigits(code) == 1;
    // toInt gives 0 for text it cannot read, and 0 means approved; a code such as "00A0" therefore
    // has to become 999 here.
    return *readable ? qint16(code.toInt()) : qint16(999);
}

QStringList fieldsOf(const QString &reply, int least)
{
    // split keeps empty fields, so an index stays tied to its field when earlier ones are blank.
    // `least` must be above the highest index the caller reads: 3 for f[2], 16 for f[15].
    const QStringList f = reply.split(FS);
    if (f.size() < least) throw CashBillUnreadable("응답전문의 항목이 부족합니다.");
    return f;
}

QByteArray line(const QString &text) { return gbToCp949(text) + CRLF; }

QString saupNoText(const QString &no)
{
    const QString d = gsDigitsOnly(no, 0);
    // Ten digits print as 123-45-67890; anything else is printed as entered, without the outer
    // spaces.
    if (d.size() != 10) return no.trimmed();
    return d.left(3) + u'-' + d.mid(3, 2) + u'-' + d.mid(5);
}

} // namespace

CashBillTax gtCashBillTax(Currency gum)
{
    const VatSplit s = gtVatSplit(gum, Currency(), SupplyRounding::CutThenFloor);
    return {s.supply, s.vat};
}

QString gsCashBillKiccPad(qint16 mode, const CashBillInput &in)
{
    if (mode != 0 && mode != 1) return {};
    const bool cancel = mode == 1;
    const bool typed = in.cardNo.trimmed().size() <= 13;
    const QString cancelIdent = in.kiccCancelIdent.isEmpty() ? QStringLiteral("FOMHXH=33127258494592") : in.kiccCancelIdent;
    // Each part keeps its width even when blank, which holds the later ones in place: the amount
    // at characters 62-70, the cancellation text from 248. The amount is left-aligned and cut
    // after nine characters, so it must fit them with its sign.
    QString t = (cancel ? QStringLiteral("B2") : QStringLiteral("B1")) + QStringLiteral("= 49") + left(in.danId, 8) + spaces(3)
              + (typed ? QStringLiteral("@") : QStringLiteral("A")) + left(in.cardNo, 37) + spaces(4)
              + left(cancel ? in.reason.left(1) + u' ' : QString(), 2) + left(numberText(cancel ? in.gum.abs() : in.gum), 9)
              + (in.saup == 1 ? QStringLiteral("01") : QStringLiteral("00")) + spaces(18)
              + (cancel ? left(in.cancelNo.trimmed(), 12) : spaces(12)) + (cancel ? left(in.cancelDate.trimmed(), 6) : spaces(6))
              + spaces(16) + spaces(9) + (cancel ? spaces(9) : left(numberText(in.buga), 9)) + QStringLiteral("N ") + spaces(37)
              + spaces(4) + spaces(12) + spaces(50)
              + (cancel ? left(cancelIdent, 60) : spaces(60)) + u' ' + left(in.kiccIdent, 15) + u' ';
    return t;
}

QString gsKiccCancelIdentText()
{
    const QString v = GetPosSetting(QStringLiteral("gsSetKiccCancelIdent")).trimmed();
    return v.isEmpty() ? QStringLiteral("FOMHXH=33127258494592") : v;
}

QString gsCashBillKiccLib(const CashBillInput &in, const QTime &now)
{
    const bool typed = in.cardNo.trimmed().size() <= 13;
    // The counter's last four digits (12345 gives "2345", 7 gives "0007") land at characters
    // 16-19, the place where the check looks for the echo. A typed number adds one more FS, which
    // makes the amount field 5, counted from 0, instead of field 4.
    QString t = STX + QStringLiteral("EFYY") + now.toString(QStringLiteral("HHmmss")) + QStringLiteral("B1= ")
              + (QStringLiteral("0000") + gsCyText(in.counter, 0)).right(4) + QStringLiteral("40") + FS + in.danId + FS
              + (typed ? QStringLiteral("@") : QStringLiteral("A")) + in.cardNo + FS + FS + (typed ? QString(FS) : QString())
              + numberText(in.gum) + FS + (in.saup == 1 ? QStringLiteral("01") : QStringLiteral("00")) + QString(6, FS) + ETX + CR;
    return t;
}

CashBillJudged gtCashBillKiccPadCheck(const QString &reply)
{
    CashBillJudged j;
    bool readable = false;
    j.result = kiccCode(gsMidB(reply, 9, 4), &readable);
    if (j.result != 0) j.failText = frame(gsMidB(reply, 136, 64));
    return j;
}

CashBillJudged gtCashBillKiccLibCheck(const QString &reply, Currency counter)
{
    const QStringList f = fieldsOf(reply, 3);
    CashBillJudged j;
    bool readable = false;
    j.result = kiccCode(gsLeftB(f[2], 4), &readable);
    const QString echo = gsMidB(f[0], 16, 4);
    // With a counter of 12345 an echo of "2345" changes nothing, while "0100" asks the caller to
    // keep 101. This runs for a refusal too, so the caller has to look at counterMoved whatever
    // the result is.
    if (echo != (QStringLiteral("0000") + gsCyText(counter, 0)).right(4)) {
        j.counterMoved = true;
        j.counter = gcVal(echo) + Currency(1);
    }
    if (j.result != 0) j.failText = frame(f[2]);
    return j;
}

CashBillApproval gtCashBillKiccPadApproval(const QString &reply, qint16 saup)
{
    CashBillApproval a;
    a.title = saup == 1 ? QStringLiteral("[사업자용현금영수증]") : QStringLiteral("[소비자용현금영수증]");
    a.dateTime = gsVal(gsMidB(reply, 20, 6)) + u'-' + gsVal(gsMidB(reply, 26, 6));
    a.cmitNo = gsVal(gsMidB(reply, 45, 12));
    a.pmoCmitNo = a.cmitNo;
    a.pmoCmitDate = gsMidB(reply, 20, 6);
    return a;
}

CashBillApproval gtCashBillKiccLibApproval(const QString &reply)
{
    const QStringList f = fieldsOf(reply, 16);
    CashBillApproval a;
    a.title = gsMidB(f[9], 4);
    const QString d = gsVal(f[5]);
    // The time is the six characters before the last one: "2401021530457" gives "240102-153045".
    // qMax keeps the start from going below 0 when the field is short.
    a.dateTime = d.left(6) + u'-' + d.mid(qMax(0, int(d.size()) - 7), 6);
    a.cmitNo = gsVal(f[7]);
    a.pmoCmitNo = a.cmitNo;
    a.pmoCmitDate = d.left(6);
    const QString extra = gsLeftB(gsNoSpace(f[15]), 38);
    // Added even when empty, in which case the slip prints a blank line for it.
    a.extras << extra;
    return a;
}

QString gsCashBillShownNo(const QString &cardNo)
{
    // Card track data has its number before the "=", so what follows never reaches the slip.
    // Thirteen digits or more are masked as a card number even without the "=".
    const QString digits = gsDigitsOnly(cardNo.section(u'=', 0, 0), 0);
    if (cardNo.contains(u'=') || digits.size() >= 13) return gsMaskCardNo(digits);
    return gsMaskText(cardNo);
}

QString gsCashBillVanName(qint16 van)
{
    switch (van) {
    case 1: return QStringLiteral("KICC");
    case 2: return QStringLiteral("KFTC");
    case 5: return QStringLiteral("(주)스마트로");
    case 7: return QStringLiteral("스타밴");
    case 8: return QStringLiteral("Koces");
    case 9: return QStringLiteral("나이스");
    case 10: return QStringLiteral("KIS");
    default: return {};
    }
}

QByteArray gbCashBillSlip(const CashBillApproval &a, const CashBillShop &shop, const QString &wrtDate,
                          const QString &vanName, const QString &danId, const QString &cardNo, Currency gum)
{
    // ESC ! 0x20 turns on double width, so the 20 bytes allowed for the title and the shop name
    // fill the 40 columns.
    QByteArray out("\x1b\x21\x20");
    out += line(gsLeftB(a.title, 20));
    out += CRLF;
    out += line(gsLeftB(shop.prtName.trimmed(), 20));
    out += "\x1b\x21";
    // The zero that ends ESC ! 0 (back to normal width) is appended as a char, because appending a
    // string literal stops at its NUL.
    out += char(0);
    const QString d = wrtDate.trimmed().isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) : wrtDate.trimmed();
    const QString shown = d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6);
    // Two halves of 20: the date padded on the right, the telephone pushed to the right edge. A
    // number longer than 15 characters would lose the start of its "Tel: " label.
    out += line((QStringLiteral("Date: ") + shown + spaces(20)).left(20) + (spaces(20) + QStringLiteral("Tel: ") + shop.tel.trimmed()).right(20));
    out += line(gsPadByte(shop.addr, 40));
    out += line(left(saupNoText(shop.saupNo), 20) + gsPadByte(shop.psn, 20));
    out += line(gsPadByte(shop.uptae, 20) + gsPadByte(shop.jongmok, 14));
    out += line(QString(40, u'-'));
    // Cut by bytes because the network's name can be Korean, two bytes and two columns a letter.
    // The rows below count characters, which keeps 40 columns only for single-byte values.
    out += line(QStringLiteral("밴사제출  : ") + gsRightB(spaces(28) + vanName, 28));
    auto row = [&](const QString &label, const QString &value) { out += line(label + (spaces(28) + value).right(28)); };
    row(QStringLiteral("단말기번호: "), danId);
    row(QStringLiteral("회원번호  : "), gsCashBillShownNo(cardNo));
    row(QStringLiteral("거래일시  : "), a.dateTime);
    row(QStringLiteral("승인번호  : "), a.cmitNo);
    row(QStringLiteral("승인금액  : "), QString::number(gum.wholeTrunc()));
    out += line(QString(40, u'-'));
    for (const QString &e : a.extras) out += line(e);
    out += CRLF;
    // Feeds three lines before ESC i cuts, so that the last printed lines are past the cutter.
    out += "\x1b\x64\x03" + CRLF;
    out += "\x1b\x69";
    return out;
}
