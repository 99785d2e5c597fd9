/*
 * Calculations that keep no state between calls: each result depends on the arguments alone. Text
 * that does not read as a number, and results a Currency cannot hold, become 0 in the helpers
 * instead of throwing. A caller therefore cannot tell a failed value from a real 0.
 */
#include "goods/goods_rules.h"

#include <cmath>

#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Infinity and not-a-number are refused before the conversion, and a conversion that throws gives
// 0 as well.
Currency safeDouble(double v)
{
    if (!std::isfinite(v)) return Currency();
    try {
        return Currency::fromDouble(v);
    } catch (...) {
        return Currency();
    }
}

qint64 numberOf(const QString &text)
{
    try {
        return gcVal(text).wholeTrunc();
    } catch (...) {
        return 0;
    }
}

} // namespace

// Whether the text is mixed is decided before the digits and apostrophes at both ends are
// stripped, so "12cola34" becomes kind 1 with "cola". Digits and blanks alone give a barcode from
// five characters up; "1234" stays kind 0 with an empty text.
HelpKind helpKindOf(const QString &typed)
{
    const QString trimmed = gsTrim(typed);
    QString s = trimmed;
    bool mixed = false;
    for (QChar c : s)
        if ((c < u'0' || c > u'9') && c != u' ') mixed = true;
    while (!s.isEmpty() && (isDigit(s.front()) || s.front() == u'\'')) s.remove(0, 1);
    while (!s.isEmpty() && (isDigit(s.back()) || s.back() == u'\'')) s.chop(1);
    s = gsTrim(s);
    HelpKind k;
    if (mixed) {
        k = {1, s};
        // A lone sign stays a name search. The later tests overwrite the earlier ones, so "+a-"
        // ends as kind 4 with the text "+a".
        if (s.size() > 1) {
            if (s.startsWith(u'+')) k = {3, s.mid(1)};
            if (s.endsWith(u'+')) k = {3, s.chopped(1)};
            if (s.startsWith(u'-')) k = {4, s.mid(1)};
            if (s.endsWith(u'-')) k = {4, s.chopped(1)};
        }
    } else if (trimmed.size() >= 5) {
        k = {2, trimmed};
    }
    return k;
}

Currency gcDangaWithVat(Currency purchase, Currency taxKind)
{
    if (taxKind == Currency(1)) return purchase;
    // nearbyint follows the current rounding mode, by default halves to even: 1000 gives 1100.5
    // and so 1100, while 1001 gives 1101.6 and so 1102.
    const double v = std::nearbyint(purchase.toDouble() * 1.1 + 0.5);
    return safeDouble(v);
}

// For price 1500 and cost 1000 the rate is 33.3 on the price and 50 on the cost; a price below
// cost gives a negative rate.
Currency gcMarginRate(Currency price, Currency cost, bool onPrice)
{
    const Currency diff = price - cost;
    const Currency div = onPrice ? price : cost;
    if (div.isZero()) return Currency();
    return safeDouble(diff.toDouble() / div.toDouble() * 100.0);
}

Currency gcXgsRate(Currency sale, Currency purchase, bool onSale)
{
    const Currency div = onSale ? sale : purchase;
    if (div.isZero()) return Currency();
    return safeDouble(100.0 * (sale - purchase).toDouble() / div.toDouble());
}

Currency gcNewGdsKey(const QDate &date, int serial)
{
    // 2024-03-15 with serial 7 gives 2403150007, which is beyond 32 bits, hence the qint64. Serial
    // 10001 gives the same key as serial 1.
    return Currency(qint64(date.year() % 100) * 100000000 + qint64(date.month()) * 1000000 + qint64(date.day()) * 10000
                    + serial % 10000);
}

// Used serials 1, 2, 4 from start 1 give 3; an empty list gives the start itself. The list must
// hold no duplicates, because a repeated serial looks like a gap and ends the walk.
int nextFreeSerial(const QList<int> &usedAscending, int start)
{
    int n = start;
    for (int used : usedAscending) {
        if (used < start) continue;
        if (used != n) break;
        ++n;
    }
    return n;
}

Currency gcNewGdsNo(int serial) { return Currency(qint64(990990000) + serial % 10000); }

bool gbOnSaleNow(const SaleWindowFacts &f, qint32 workDate, qint32 time)
{
    if (f.saleSel != 1) return false;
    // Both end dates count as on sale. An empty end date reads as 0 and so rules out every real
    // work date.
    if (numberOf(f.stDate) > workDate || workDate > numberOf(f.edDate)) return false;
    bool allZero = true, inWindow = false;
    for (int i = 0; i < 3; ++i) {
        const qint64 st = numberOf(f.stTime[i]), ed = numberOf(f.edTime[i]);
        // One non-zero bound among the six is enough to end the all-day reading.
        if (st != 0 || ed != 0) allZero = false;
        if (st <= time && time <= ed) inWindow = true;
    }
    return allZero || inWindow;
}

// "20240301" becomes "2024.03.01"; an empty text leaves blanks around the two dots, and characters
// beyond eight stay in front.
QString gsAtPattern(const QString &text)
{
    // The pattern takes eight characters from the right; blanks fill what the text leaves.
    QString t = text.size() < 8 ? QString(8 - text.size(), u' ') + text : text;
    const QString extra = t.left(t.size() - 8);
    t = t.right(8);
    return extra + t.left(4) + u'.' + t.mid(4, 2) + u'.' + t.mid(6, 2);
}

QString gsSalePeriodText(const QString &stDate, const QString &edDate)
{
    return gsAtPattern(stDate) + u'~' + gsAtPattern(edDate);
}

PriceCheckQuery priceCheckQueryOf(const QString &received)
{
    QString d;
    for (QChar c : received)
        if (isDigit(c)) d += c;
    // Only digits are kept, at most 13, so 123456 is looked up as 0123456 while 012345 stays as it
    // is.
    d = d.left(13);
    const bool zero = d.startsWith(u'0');
    switch (d.size()) {
    case 6: return {PriceCheckQuery::Prefix8, zero ? d : QStringLiteral("0") + d};
    // Seven digits without the leading zero are widened like six: the 8-character prefix query.
    case 7: return {PriceCheckQuery::Prefix8, zero ? d : QStringLiteral("0") + d};
    case 11: return {PriceCheckQuery::Exact13, QStringLiteral("00") + d};
    // Twelve digits take a leading "0" whatever they begin with.
    case 12: return {PriceCheckQuery::Exact13, QStringLiteral("0") + d};
    default: return {PriceCheckQuery::Exact, d};
    }
}

XgsReply parseXgsReply(const QString &reply, int items)
{
    XgsReply r;
    QString t = reply;
    // Dropping CR first makes LF and CRLF endings alike before both are written as CRLF.
    t.remove(u'\r');
    t.replace(u'\n', QStringLiteral("\r\n"));
    t.replace(QStringLiteral("<P>"), QStringLiteral("\r\n"));
    if (gsTrim(t).isEmpty() || !t.contains(QStringLiteral("\r\n"))) return r;
    for (const QString &raw : t.split(QStringLiteral("\r\n"))) {
        const QString line = raw.trimmed();
        if (!line.startsWith(QStringLiteral("~>"))) continue;
        QStringList parts = line.split(u'\'');
        for (QString &p : parts) p = p.trimmed();
        // The item holding "~>" counts too, as item 0. Rows read before a bad one stay in the
        // result.
        if (parts.size() != items) {
            r.malformed = true;
            break;
        }
        r.rows << parts;
    }
    return r;
}

// Expects the rows in ascending order and takes the first one not below the typed value. Names are
// cut to the byte length of the typed text, so a row that begins with it counts as equal.
int goTypedRowOf(int mode, const QStringList &columnTexts, const QString &typed, Currency typedNo)
{
    if (mode == 3) return 0;
    for (int i = 0; i < columnTexts.size(); ++i) {
        if (mode == 0) {
            Currency v;
            try {
                v = gcVal(columnTexts[i]);
            } catch (...) {
            }
            if (v >= typedNo) return i + 1;
        } else {
            const QString cut = gsCutByte(gsTrim(columnTexts[i]), qint16(glByteLen(typed)));
            if (giAnsiStrComp(cut, typed) != -1) return i + 1;
        }
    }
    return 0;
}
