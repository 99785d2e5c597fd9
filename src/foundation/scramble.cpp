#include "foundation/scramble.h"

#include <QByteArray>

#include "foundation/text_bytes.h"

// Obfuscation, not protection: the constants below are the whole secret and they are in the program.
// Changing any of them makes every stored scrambled setting unreadable.
namespace {
constexpr char kSignPlus = '7';            // group marks a code of 0 or more
constexpr char kSignMinus = '3';           // group marks a negative code
constexpr int kPerm[6] = {3, 0, 5, 1, 4, 2};  // new position i takes the digit of old position kPerm[i]
constexpr int kGroupShift[6] = {4, 9, 1, 7, 2, 6};
constexpr int kRotate = 5;                 // places rotated left per plain character

int stringShift(qsizetype pos) { return int((pos * 7 + 3) % 10); }

int digit(QChar c) { return c.unicode() - '0'; }
QChar toDigit(int d) { return QChar(char16_t('0' + ((d % 10) + 10) % 10)); }

// Signed 16-bit CP949 code of each character; "?" for what CP949 cannot hold.
QList<qint16> codes(const QString &plain)
{
    QList<qint16> out;
    const QByteArray b = gbToCp949(plain);
    for (qsizetype i = 0; i < b.size(); ++i) {
        const uchar u = uchar(b[i]);
        if (u < 0x80) {
            out << qint16(u);
        } else {
            out << qint16(quint16((u << 8) | uchar(b[i + 1])));
            ++i;
        }
    }
    return out;
}
} // namespace

QString gsEncodeText(const QString &plain)
{
    const QList<qint16> cs = codes(plain);
    QString s;
    s.reserve(cs.size() * 6);
    for (qint16 code : cs) {
        const int mag = code < 0 ? -int(code) : int(code);
        const QString group = QChar(code < 0 ? kSignMinus : kSignPlus) + QString::number(mag).rightJustified(5, u'0');
        for (int i = 0; i < 6; ++i) s += toDigit(digit(group[kPerm[i]]) + kGroupShift[i]);
    }
    for (qsizetype i = 0; i < s.size(); ++i) s[i] = toDigit(digit(s[i]) + stringShift(i));
    if (s.isEmpty()) return s;
    const qsizetype r = (qsizetype(kRotate) * cs.size()) % s.size();
    return s.mid(r) + s.left(r);
}

QString gsDecodeText(const QString &scrambled)
{
    const qsizetype len = scrambled.size();
    if (len == 0 || len % 6 != 0) return QString();
    for (QChar c : scrambled)
        if (c.unicode() < '0' || c.unicode() > '9') return QString();
    const qsizetype n = len / 6;
    const qsizetype r = (qsizetype(kRotate) * n) % len;
    QString s = scrambled.right(r) + scrambled.left(len - r);
    for (qsizetype i = 0; i < len; ++i) s[i] = toDigit(digit(s[i]) - stringShift(i));

    QByteArray bytes;
    for (qsizetype g = 0; g < n; ++g) {
        QChar group[6];
        for (int i = 0; i < 6; ++i) group[kPerm[i]] = toDigit(digit(s[g * 6 + i]) - kGroupShift[i]);
        int mag = 0;
        for (int i = 1; i < 6; ++i) mag = mag * 10 + digit(group[i]);
        const int code = group[0] == QChar(kSignPlus) ? mag : -mag;
        if (code >= 0 && code < 0x80) {
            bytes += char(code);
        } else if (code < 0 && code >= -32768) {
            const quint16 u = quint16(qint16(code));
            QByteArray two;
            two += char(u >> 8);
            two += char(u & 0xFF);
            const QString ch = gsFromCp949(two);
            if (ch.size() != 1 || ch == QStringLiteral("?")) return QString();  // names no character
            bytes += two;
        } else {
            return QString();
        }
    }
    return gsFromCp949(bytes);
}
