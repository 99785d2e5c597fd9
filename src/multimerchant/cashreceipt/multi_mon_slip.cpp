/*
 * Builds the slip as one CP949 byte array with printer commands between the text lines; printing
 * it is left to the caller. Each line is composed as a QString, padded or cut to its columns, and
 * converted as it is appended. The output depends on the input struct alone, so the caller settles
 * which slots appear and what total is shown. Two mask helpers punctuate dates and business
 * numbers and differ in how they treat short text.
 */
#include "multimerchant/cashreceipt/multi_mon_slip.h"

#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

const QByteArray CRLF("\r\n");
QString spaces(int n) { return QString(n, u' '); }
QByteArray line(const QString &text) { return gbToCp949(text) + CRLF; }
// The value followed by blanks, its first n bytes; nothing for a blank value.
QString firstBytes(const QString &v, int n) { return gsMidB(v + spaces(n), 1, n); }
// n blanks and the value, its last n bytes; nothing for a blank value.
QString lastBytes(const QString &v, int n) { return gsRightB(spaces(n) + v, n); }
// Counts characters, not bytes: the columns line up for ASCII such as numbers and dates, while a
// Hangul letter takes two bytes in CP949. An overlong value loses its front.
QString rightIn(const QString &v, int n) { return (spaces(n) + v).right(n); }
QString leftIn(const QString &v, int n) { return (v + spaces(n)).left(n); }
// Zero becomes empty text, so the amount row prints its label with blanks.
QString amount(Currency c) { return c.isZero() ? QString() : gsGumText(c, 0); }

} // namespace

QString gsMultiMonAtMask(const QString &text, const QString &mask)
{
    QString out;
    qsizetype t = text.size() - 1;
    for (qsizetype m = mask.size() - 1; m >= 0; --m) {
        if (mask[m] == u'@') out.prepend(t >= 0 ? text[t--] : QChar(u' '));
        else out.prepend(mask[m]);
    }
    // With "@@@-@@-@@@@@", eleven digits 12345678901 give "1234-56-78901"; empty text still leaves
    // the hyphens.
    return t >= 0 ? text.left(t + 1) + out : out;
}

QString gsMultiMonNumberMask(const QString &text, const QString &mask)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || giIsDigits(digits) != 1) return text;
    QString d = digits;
    while (d.size() > 1 && d.startsWith(u'0')) d.remove(0, 1);
    QString out;
    qsizetype t = d.size() - 1;
    // Stops once the digits run out, so no separator is left in front: 0123456789 loses its zero
    // and becomes "12-34-56789" under "###-##-#####".
    for (qsizetype m = mask.size() - 1; m >= 0 && t >= 0; --m) {
        if (mask[m] == u'#') out.prepend(d[t--]);
        else out.prepend(mask[m]);
    }
    return t >= 0 ? d.left(t + 1) + out : out;
}

QByteArray gbMultiMonSlip(const MultiMonSlipInput &in)
{
    const QString rule(40, u'-');
    const QString title = in.saup == 0 ? QStringLiteral("[소비자용현금영수증]")
                        : in.saup == 1 ? QStringLiteral("[사업자용현금영수증]")
                                       : QString();
    // ESC ! 20h selects double width, so the 20-byte title and shop name fill the 40 columns of
    // the normal lines.
    QByteArray out("\x1b\x21\x20");
    out += line(firstBytes(title, 20));
    out += CRLF;
    out += line(firstBytes(in.shop.prtName, 20));
    // The length is explicit because the command ends in a zero byte, which would otherwise end
    // the string and be lost.
    out += QByteArray("\x1b\x21\x00", 3);
    const QString d = in.wrtDate.trimmed().isEmpty() ? in.today.toString(QStringLiteral("yyyyMMdd")) : in.wrtDate.trimmed();
    out += line(leftIn(QStringLiteral("Date: ") + gsMultiMonAtMask(d, QStringLiteral("@@@@.@@.@@")), 20)
                + rightIn(QStringLiteral("Tel: ") + in.shop.tel, 20));
    out += line(firstBytes(in.shop.addr, 40));
    out += line(leftIn(gsMultiMonNumberMask(in.shop.saupNo, QStringLiteral("###-##-#####")), 20) + firstBytes(in.shop.psn, 20));
    out += line(firstBytes(in.shop.uptae, 20) + firstBytes(in.shop.jongmok, 14));
    out += line(rule);
    if (in.van == 1 || in.van == 9 || in.van == 10) {
        const QString name = in.van == 1 ? QStringLiteral("KICC") : in.van == 9 ? QStringLiteral("나이스") : QStringLiteral("KIS");
        // The label takes 12 bytes in CP949, which leaves 28 of the 40 columns for the value.
        out += line(QStringLiteral("밴사제출  : ") + lastBytes(name, 28));
        // The slip's own mask: the first seven characters only.
        out += line(QStringLiteral("회원번호  : ") + rightIn(in.cardNo.left(7) + QStringLiteral("****"), 28));
        out += line(QStringLiteral("거래일시  : ") + rightIn(in.cmitDate0, 28));
        out += line(QStringLiteral("합계금액  : ") + rightIn(in.totalText, 28));
        out += line(rule);
        for (int k = 0; k < 5; ++k) {
            const MultiMonSlipSlot &s = in.slotRows[k];
            if (!s.printed) continue;
            // Slot 0 is the shop itself, already named in the header.
            if (k > 0) {
                const MultiMonSlipMerchant &m = in.merchants[k];
                out += line(QStringLiteral("상     호: ") + lastBytes(m.name, 28));
                out += line(QStringLiteral("사업자번호: ") + gsMultiMonAtMask(m.saupNo, QStringLiteral("@@@-@@-@@@@@")) + QStringLiteral("  대표자: ")
                            + m.posN);
            }
            out += line(QStringLiteral("단말기번호: ") + rightIn(s.danNo, 28));
            out += line(QStringLiteral("승인번호  : ") + rightIn(s.cmitNo, 28));
            out += line(QStringLiteral("승인금액  : ") + rightIn(amount(s.money), 28));
            out += line(rule);
        }
    }
    out += CRLF;
    // ESC d 3 feeds three lines so the text clears the cutter before ESC i cuts.
    out += "\x1b\x64\x03" + CRLF;
    out += "\x1b\x69";
    return out;
}
