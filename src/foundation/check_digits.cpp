/*
 * Computes and tests check digits as weighted sums over the characters of a text, and builds an
 * EAN-13 code from a dashed short one. The EAN functions share one sum that reads just the leading
 * characters, so a code may come with or without its check digit. The resident number test and the
 * dashed conversion rewrite the caller's string in place.
 */
#include "foundation/check_digits.h"

#include "foundation/values.h"

namespace {
int digitAt(const QString &s, qsizetype i)
{
    const char16_t c = s[i].unicode();
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// GS1 digit over the first n characters; the weight 3 falls on the positions of the same parity as n.
QString eanDigit(const QString &s, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const int pos = i + 1;
        // The last position summed weighs 3 for both lengths: "880123456789" gives 28 + 3 * 33 =
        // 127, so the digit is 3.
        sum += digitAt(s, i) * ((pos % 2) == (n % 2) ? 3 : 1);
    }
    const int last = sum % 10;
    return QString::number(last == 0 ? 0 : 10 - last);
}
} // namespace

QString gsBarCheckDigit(const QString &code)
{
    const QString t = gsTrim(code);
    if (t.size() == 12 || t.size() == 13) return eanDigit(t, 12);
    if (t.size() == 7 || t.size() == 8) return eanDigit(t, 7);
    return QStringLiteral("X");
}

QString gsBarCheck(const QString &barcode)
{
    const QString t = gsTrim(barcode);
    QString kind;
    if (t.size() == 13) kind = QStringLiteral("A");
    else if (t.size() == 8) kind = QStringLiteral("B");
    else return QStringLiteral("?X");
    return kind + (t.right(1) == gsBarCheckDigit(t) ? u'O' : u'X');
}

bool gbJuminCheck(QString &number)
{
    // The caller's text is changed from here on, even when the test then fails.
    number = gsTrim(number);
    if (number.isEmpty()) return false;
    if (number.size() >= 7 && number[6] == u'-') number = number.left(6) + number.mid(7);
    if (number.size() != 13) return false;
    static const char weights[] = "234567892345";
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digitAt(number, i) * (weights[i] - '0');
    // The outer % 10 folds the two-digit results: remainder 0 gives 11 and so 1, remainder 1 gives
    // 10 and so 0.
    const int expected = (11 - sum % 11) % 10;
    return int(gdReadNumber(number.mid(12, 1))) == expected;
}

qint16 giChitBarCheck(Currency value, qint32 chitBar1M)
{
    const QString text = value.toString();
    qint64 sum = 0;
    int weight = 1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // Weights run 1 to 9 from the right and start over; "12500" gives 5*3 + 2*4 + 1*5 = 28. A
        // character that is no digit adds 0 but still uses up a weight.
        sum += digitAt(text, i) * weight;
        weight = weight == 9 ? 1 : weight + 1;
    }
    if (chitBar1M == 1) {
        sum = 0;
        for (int band = 1; band <= 5; ++band)
            if (value >= Currency(band * 10000)) sum = band * 10;
    }
    return qint16(QString::number(sum).right(2).toInt());
}

void ConvDashBarcode(QString &code, qint16 layout)
{
    if (code.isEmpty() || code.indexOf(u'-') != 2) return;
    const QString head = code.left(2);
    const QString rest = code.mid(3);
    if (rest.isEmpty() || rest.startsWith(u'-')) return;
    const qsizetype dash = rest.indexOf(u'-');
    const QString part2 = dash < 0 ? rest : rest.left(dash);
    const QString part3 = dash < 0 ? QString() : rest.mid(dash + 1);
    const QString t2 = gsDoubleText(gdReadNumber(part2));
    const QString t3 = gsDoubleText(gdReadNumber(part3));
    // Both layouts give 12 characters, the length that selects the EAN-13 digit below. "21-123-45"
    // becomes 210012300045 in layout 0 and 210123000045 otherwise; a longer part keeps just its
    // last digits.
    const QString joined = layout == 0 ? head + (QStringLiteral("00000") + t2).right(5) + (QStringLiteral("00000") + t3).right(5)
                                       : head + (QStringLiteral("0000") + t2).right(4) + (QStringLiteral("000000") + t3).right(6);
    code = joined + gsBarCheckDigit(joined);
}
