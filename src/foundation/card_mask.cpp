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
    qsizetype i = 0;
    while (i < n) {
        if (!isDigit(s[i])) {
            ++i;
            continue;
        }
        // A run of digits, possibly grouped by single dashes ("4518-4411-2233-1234").
        const qsizetype start = i;
        int digits = 0;
        while (i < n) {
            if (isDigit(s[i])) {
                ++digits;
                ++i;
            } else if (s[i] == u'-' && i + 1 < n && isDigit(s[i + 1])) {
                ++i;
            } else {
                break;
            }
        }
        if (digits < 13 || digits > 19) continue;
        maskDigits(s, start, i, 6, 4);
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
