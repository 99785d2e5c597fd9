#include "foundation/card_mask.h"

#include <QList>
#include <QVarLengthArray>

#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

// 0-9 for an ASCII or full-width digit, -1 for anything else.
int digitOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= 0xFF10 && u <= 0xFF19) return u - 0xFF10;
    return -1;
}
bool isDigit(QChar c) { return digitOf(c) >= 0; }

// What may stand between the groups of one written number.
bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u'\t': case u'-': case u'.': case u'/': case 0x00A0: case 0x2212: case 0x3000: case 0xFF0D:
    case 0xFF0E: case 0xFF0F:
        return true;
    default:
        return c.unicode() >= 0x2010 && c.unicode() <= 0x2015;
    }
}

bool isHyphen(QChar c) { return c == u'-' || c.unicode() == 0xFF0D || c.unicode() == 0x2212 || (c.unicode() >= 0x2010 && c.unicode() <= 0x2015); }

using Digits = QVarLengthArray<int, 24>;

bool luhn(const Digits &d)
{
    int sum = 0;
    for (qsizetype i = 0; i < d.size(); ++i) {
        int v = d[d.size() - 1 - i];
        if (i % 2 == 1) {
            v *= 2;
            if (v > 9) v -= 9;
        }
        sum += v;
    }
    return sum % 10 == 0;
}

// Thirteen digits that start with a birth date and the digit of sex and century.
bool residentShaped(const Digits &d)
{
    if (d.size() != 13) return false;
    const int month = d[2] * 10 + d[3];
    const int day = d[4] * 10 + d[5];
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && d[6] >= 1 && d[6] <= 8;
}

bool residentCheckDigit(const Digits &d)
{
    static const int weights[] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += d[i] * weights[i];
    return (11 - sum % 11) % 10 == d[12];
}

// Stars the digits at positions [keepHead, count - keepTail) of the list.
void starDigits(QString &s, const QList<qsizetype> &at, int keepHead, int keepTail)
{
    for (qsizetype k = keepHead; k < at.size() - keepTail; ++k) s[at[k]] = u'*';
}

// Stars every digit from position i on until the first character that is no digit; returns that position.
qsizetype starRun(QString &s, qsizetype i)
{
    while (i < s.size() && isDigit(s[i])) s[i++] = u'*';
    return i;
}

// Track data: a card number is followed by "=" or "D" and a digit.
bool trackAt(const QString &s, qsizetype i)
{
    return i + 1 < s.size() && (s[i] == u'=' || s[i] == u'D') && isDigit(s[i + 1]);
}

struct Group {
    qsizetype start = 0, end = 0;
    QList<qsizetype> at; // positions of its digits
    Digits digits;
};

QList<Group> groupsOf(const QString &s)
{
    QList<Group> groups;
    qsizetype i = 0;
    while (i < s.size()) {
        if (!isDigit(s[i])) {
            ++i;
            continue;
        }
        Group g;
        g.start = i;
        while (i < s.size() && isDigit(s[i])) {
            g.at.append(i);
            g.digits.append(digitOf(s[i]));
            ++i;
        }
        g.end = i;
        groups.append(g);
    }
    return groups;
}

// One to three separators between two groups make them parts of one written number.
bool joined(const QString &s, const Group &a, const Group &b)
{
    const qsizetype gap = b.start - a.end;
    if (gap < 1 || gap > 3) return false;
    for (qsizetype i = a.end; i < b.start; ++i)
        if (!isSeparator(s[i])) return false;
    return true;
}

// Groups of digits in the shapes card numbers are written in: fours with a last group of 3 or 4, 4-6-4 and
// 4-6-5, or 6-13. A date before an approval number (6-8) or an amount after one is none of them.
bool cardShaped(const QList<Group> &groups, qsizetype first, qsizetype last)
{
    if (first == last) return true;
    auto size = [&](qsizetype g) { return groups[g].digits.size(); };
    if (last == first + 1 && size(first) == 6 && size(last) == 13) return true;
    if (size(first) != 4) return false;
    if (last == first + 2 && size(first + 1) == 6) return size(last) == 4 || size(last) == 5;
    for (qsizetype g = first + 1; g < last; ++g)
        if (size(g) != 4) return false;
    return size(last) == 3 || size(last) == 4;
}

} // namespace

QString gsMaskCardNo(const QString &cardNo)
{
    QList<qsizetype> at;
    for (qsizetype i = 0; i < cardNo.size(); ++i)
        if (isDigit(cardNo[i])) at.append(i);
    if (at.size() < 11) return cardNo;
    QString s = cardNo;
    starDigits(s, at, 6, 4);
    return s;
}

QString gsMaskCardNoFit(const QString &cardText, int width)
{
    const QString number = cardText.section(u'=', 0, 0).trimmed();
    // Digits, and the stars of a number that came masked already.
    QString d;
    for (QChar c : number)
        if (isDigit(c) || c == u'*') d += isDigit(c) ? QChar(u'0' + digitOf(c)) : c;
    if (d.size() < 11) return number.left(width);
    // Longer than any card number: the number is at the front, the rest is what the reader appended.
    if (d.size() > 19) d = d.left(width);
    const qsizetype middle = qMax<qsizetype>(0, qMin<qsizetype>(d.size(), width) - 10);
    return d.left(6) + QString(middle, u'*') + d.right(4);
}

QString gsMaskCardText(const QString &text)
{
    QString s = text;
    const QList<Group> groups = groupsOf(text);
    // Positions of masked card numbers whose end may carry track data.
    QList<qsizetype> cardEnds;
    auto maskWindow = [&](qsizetype first, qsizetype last, int keepHead, int keepTail) {
        QList<qsizetype> at;
        for (qsizetype g = first; g <= last; ++g) at += groups[g].at;
        starDigits(s, at, keepHead, keepTail);
        cardEnds.append(groups[last].end);
    };
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const Group &g = groups[i];
        if (g.digits.size() > 19) {
            // Too long to tell where a card number ends: only the first 6 digits stay.
            starDigits(s, g.at, 6, 0);
            cardEnds.append(g.end);
            continue;
        }
        // Windows of whole groups starting here, up to 19 digits.
        Digits d;
        for (qsizetype j = i; j < groups.size(); ++j) {
            const Group &h = groups[j];
            if (j > i && (!joined(text, groups[j - 1], h) || h.digits.size() > 19)) break;
            d.append(h.digits.constData(), h.digits.size());
            if (d.size() > 19) break;
            if (d.size() >= 13 && d[0] != 0 && luhn(d) && cardShaped(groups, i, j)) maskWindow(i, j, 6, 4);
            if (d.size() == 13 && residentShaped(d)) {
                const bool dashed = j == i + 1 && g.digits.size() == 6 && h.start - g.end == 1 && isHyphen(text[g.end]);
                if (dashed || (j == i && residentCheckDigit(d))) maskWindow(i, j, 7, 0);
            }
        }
        // Track data after a whole number of card length, whatever its check digit.
        if (g.digits.size() >= 13 && trackAt(text, g.end)) maskWindow(i, i, 6, 4);
    }
    for (qsizetype end : cardEnds)
        if (trackAt(text, end)) starRun(s, end + 1);
    return s;
}

namespace {

QString maskNumberAt(const QString &text, qsizetype from, qsizetype width, bool residentToo)
{
    from = qMax<qsizetype>(0, from);
    const qsizetype end = qMin(text.size(), from + qMax<qsizetype>(0, width));
    if (from >= end) return text;
    QString s = text;
    qsizetype eq = -1;
    QList<qsizetype> at;
    Digits d;
    for (qsizetype i = from; i < end; ++i) {
        if (s[i] == u'=') {
            eq = i;
            break;
        }
        if (isDigit(s[i])) {
            at.append(i);
            d.append(digitOf(s[i]));
        }
    }
    if (eq >= 0) {
        if (at.size() >= 11) starDigits(s, at, 6, 4);
        for (qsizetype i = eq + 1; i < end; ++i)
            if (isDigit(s[i])) s[i] = u'*';
    } else if (residentToo && d.size() == 13 && residentShaped(d)) {
        starDigits(s, at, 7, 0);
    } else if (d.size() >= 13) {
        starDigits(s, at, 6, 4);
    }
    return s;
}

} // namespace

QString gsMaskNumberAt(const QString &text, qsizetype from, qsizetype width) { return maskNumberAt(text, from, width, true); }

QString gsMaskCardEntry(const QString &typed) { return maskNumberAt(typed, 0, typed.size(), false); }

QString gsMaskNumberFields(const QString &text, const NumberFields &fields)
{
    QString s = text;
    for (const NumberField &f : fields) {
        if (f.fsField < 0) {
            const qsizetype from = f.from < 0 ? s.size() + f.from : f.from;
            if (from >= 0) s = gsMaskNumberAt(s, from, f.width);
            continue;
        }
        qsizetype start = 0;
        for (int k = 0; k < f.fsField && start >= 0; ++k) {
            start = s.indexOf(QChar(28), start);
            if (start >= 0) ++start;
        }
        if (start < 0) continue;
        qsizetype end = s.indexOf(QChar(28), start);
        if (end < 0) end = s.size();
        s = gsMaskNumberAt(s, start + f.from, end - start - f.from);
    }
    return s;
}

QString gsCardBoxCut(const QString &text)
{
    constexpr int kCardDigits = 19, kTrackChars = 37;
    QString out;
    int number = 0, track = 0;
    bool afterEquals = false;
    for (QChar c : text) {
        const bool digit = isDigit(c);
        if (digit || c == u'=') {
            if (track == kTrackChars || (digit && !afterEquals && number == kCardDigits)) continue;
            ++track;
            if (digit && !afterEquals) ++number;
            if (c == u'=') afterEquals = true;
        }
        out += c;
    }
    return out;
}

QString gsMaskIdNo(const QString &idNo)
{
    if (idNo.contains(u'=')) return gsMaskCardNo(idNo.section(u'=', 0, 0).trimmed());
    QString digits;
    Digits d;
    for (QChar c : idNo)
        if (isDigit(c)) {
            digits += QChar(u'0' + digitOf(c));
            d.append(digitOf(c));
        }
    if (d.size() == 13 && residentShaped(d)) return digits.left(6) + u'-' + digits[6] + QStringLiteral("******");
    if (d.size() >= 13) return gsMaskCardNo(idNo);
    return idNo;
}

QString gsMaskTrackData(const QString &text)
{
    QString s = text;
    for (const Group &g : groupsOf(text)) {
        if (g.digits.size() < 13 || g.digits.size() > 19 || !trackAt(text, g.end)) continue;
        starDigits(s, g.at, 6, 4);
        starRun(s, g.end + 1);
    }
    return s;
}

bool gbCardTextNamesACard(const QString &cardText)
{
    return !gsVal(cardText).isEmpty() && giByteLen(cardText) >= 16 && !gsMaskCardNoFit(cardText, 16).isEmpty();
}
