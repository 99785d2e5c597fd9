#include "foundation/card_mask.h"

namespace {
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Masks the digits of s[from, to) from digit number keepHead (0-based) up to the last keepTail digits.
void maskDigits(QString &s, qsizetype from, qsizetype to, int keepHead, int keepTail)
{
    int count = 0;
    for (qsizetype i = from; i < to; ++i)
        if (isDigit(s[i])) ++count;
    int n = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (!isDigit(s[i])) continue;
        if (n >= keepHead && n < count - keepTail) s[i] = u'*';
        ++n;
    }
}
} // namespace

QString gsMaskCardNo(const QString &cardNo)
{
    int count = 0;
    for (QChar c : cardNo)
        if (isDigit(c)) ++count;
    if (count < 11) return cardNo;
    QString s = cardNo;
    maskDigits(s, 0, s.size(), 6, 4);
    return s;
}

QString gsMaskCardText(const QString &text)
{
    QString s = text;
    const qsizetype n = s.size();
    auto groupAt = [&](qsizetype k) {
        int g = 0;
        while (k < n && isDigit(s[k])) ++g, ++k;
        return g;
    };
    qsizetype i = 0;
    while (i < n) {
        if (!isDigit(s[i])) {
            ++i;
            continue;
        }
        // A run of digits, possibly grouped by single dashes ("4518-4411-2233-1234") or by single spaces
        // between groups of 4 to 6 digits ("9430 1234 5678 9012"); one run keeps to one kind of separator.
        const qsizetype start = i;
        int digits = 0;
        int group = 0;
        QChar sep;
        while (i < n) {
            if (isDigit(s[i])) {
                ++digits;
                ++group;
                ++i;
                continue;
            }
            const QChar c = s[i];
            if ((c != u'-' && c != u' ') || i + 1 >= n || !isDigit(s[i + 1]) || (!sep.isNull() && sep != c)) break;
            if (c == u' ') {
                const int next = groupAt(i + 1);
                if (group < 4 || group > 6 || next < 4 || next > 6) break;
            }
            sep = c;
            group = 0;
            ++i;
        }
        if (digits < 13) continue;
        // Longer than any card number (a number with its expiry run on, say): it cannot be told where the
        // card number ends, so only the first 6 digits stay.
        maskDigits(s, start, i, 6, digits > 19 ? 0 : 4);
        // Track data: everything in the digit run after the separator (expiry, service code, discretionary data).
        if (i + 1 < n && (s[i] == u'=' || s[i] == u'D') && isDigit(s[i + 1])) {
            ++i;
            while (i < n && isDigit(s[i])) s[i++] = u'*';
        }
    }
    return s;
}

QByteArray gbMaskCardBytes(const QByteArray &bytes)
{
    // Only ASCII digits change, so the Latin-1 round trip keeps every other byte as it was.
    return gsMaskCardText(QString::fromLatin1(bytes)).toLatin1();
}
