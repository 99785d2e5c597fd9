/*
 * Builds, rounds, prints and calculates with amounts held as one qint64 raw count, 10000 to the
 * unit. Text goes through parse straight into that integer, while doubles, including the quotient
 * of a division, enter through fromDouble. The whole-unit and decimal roundings share divRound,
 * which returns a count of units for the caller to multiply back, so callers whose rounding can
 * move away from zero test the range first. Results that do not fit throw CurrencyOverflow, except
 * in parse, which returns false.
 */
#include "foundation/currency.h"

#include <cmath>
#include <limits>

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

qint64 pow10(int n) { qint64 p = 1; while (n-- > 0) p *= 10; return p; }

// Divides raw by unit and rounds by mode: 0 floor, 1 trunc, 2 half-even, 3 half-away. Result in units.
qint64 divRound(qint64 raw, qint64 unit, int mode)
{
    // Division cuts towards zero, so q is already the mode 1 answer and the other modes only
    // decide on one step away from zero. The sign is taken from raw because q can be 0: -5000 by
    // 10000 gives q 0, and floor must return -1.
    qint64 q = raw / unit;
    qint64 r = raw % unit;
    if (r == 0) return q;
    const bool neg = raw < 0;
    switch (mode) {
    case 0: return neg ? q - 1 : q;
    case 1: return q;
    default: {
        // compare 2|r| with unit without overflow
        qint64 ar = r < 0 ? -r : r;
        qint64 half = unit - ar; // ar > half  <=> 2ar > unit
        bool up;
        if (ar > half) up = true;
        else if (ar < half) up = false;
        else up = (mode == 3) ? true : (q % 2 != 0);
        if (up) return neg ? q - 1 : q + 1;
        return q;
    }
    }
}
} // namespace

Currency Currency::fromDouble(double v)
{
    if (!std::isfinite(v)) throw CurrencyOverflow();
    double scaled = v * double(Scale);
    // nearbyint uses the current rounding mode, which is to-nearest-even by default.
    double r = std::nearbyint(scaled);
    // The upper test is >= because kMax has no exact double and 2^63 is the first value out of
    // range; -2^63 is exact and fits.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) throw CurrencyOverflow();
    return fromRaw(qint64(r));
}

bool Currency::parse(QStringView text, Currency &out)
{
    const QStringView t = text.trimmed();
    int i = 0, n = t.size();
    if (n == 0) return false;
    bool neg = false;
    if (t[i] == u'-' || t[i] == u'+') { neg = t[i] == u'-'; ++i; }
    // accumulate as a non-negative magnitude in raw units, with one extra digit for rounding
    unsigned __int128 whole = 0;
    bool any = false;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        whole = whole * 10 + (t[i].unicode() - '0');
        // Tested at each digit, so a long run of digits cannot wrap the 128-bit total.
        if (whole > (unsigned __int128)kMax) return false;
        ++i; any = true;
    }
    qint64 frac = 0; int fracDigits = 0;
    bool roundUp = false, sticky = false; int fifth = -1;
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            int d = t[i].unicode() - '0';
            if (fracDigits < 4) { frac = frac * 10 + d; ++fracDigits; }
            else if (fifth < 0) fifth = d;
            else if (d != 0) sticky = true;
            ++i; any = true;
        }
    }
    if (!any || i != n) return false;
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    unsigned __int128 mag = whole * Scale + frac;
    // A lone fifth digit 5 is a tie and goes to the even neighbour: 0.00005 gives raw 0, 0.00015
    // gives raw 2, but 0.000051 is past the tie and gives raw 1.
    if (fifth > 5 || (fifth == 5 && (sticky || (mag & 1)))) roundUp = true;
    if (roundUp) mag += 1;
    const unsigned __int128 limit = neg ? (unsigned __int128)kMax + 1 : (unsigned __int128)kMax;
    if (mag > limit) return false;
    out.m_raw = neg ? qint64(-(__int128)mag) : qint64(mag);
    return true;
}

Currency Currency::fromText(const QString &text)
{
    Currency c;
    if (!parse(text, c)) return Currency();
    return c;
}

QString Currency::toString() const
{
    if (m_raw == 0) return QStringLiteral("0");
    const bool neg = m_raw < 0;
    // Negating as unsigned gives the right magnitude even for kMin, where signed negation would
    // overflow.
    unsigned long long mag = neg ? 0ULL - (unsigned long long)m_raw : (unsigned long long)m_raw;
    unsigned long long whole = mag / Scale, frac = mag % Scale;
    QString s = QString::number(whole);
    if (frac) {
        // Padding restores the leading zeros: frac 50 becomes "0050", then "005".
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0')) f.chop(1);
        s += u'.' + f;
    }
    return neg ? u'-' + s : s;
}

Currency Currency::floorWhole() const
{
    const qint64 q = divRound(m_raw, Scale, 0);
    // Flooring can pass only the lower end: kMin lies between two whole units, and the one below
    // it does not fit.
    if (q < kMin / Scale) throw CurrencyOverflow();
    return fromRaw(q * Scale);
}
Currency Currency::truncWhole() const { return fromRaw(divRound(m_raw, Scale, 1) * Scale); }
Currency Currency::roundHalfEven() const
{
    qint64 q = divRound(m_raw, Scale, 2);
    if (q > kMax / Scale || q < kMin / Scale) throw CurrencyOverflow();
    return fromRaw(q * Scale);
}
Currency Currency::roundHalfAway() const
{
    qint64 q = divRound(m_raw, Scale, 3);
    if (q > kMax / Scale || q < kMin / Scale) throw CurrencyOverflow();
    return fromRaw(q * Scale);
}
Currency Currency::truncDecimals(int n) const
{
    n = qBound(0, n, 4);
    const qint64 unit = pow10(4 - n);
    return fromRaw(divRound(m_raw, unit, 1) * unit);
}
Currency Currency::roundDecimals(int n) const
{
    n = qBound(0, n, 4);
    const qint64 unit = pow10(4 - n);
    // With n = 2 the unit is 100, so raw 12350 gives q 124 and raw 12400.
    qint64 q = divRound(m_raw, unit, 3);
    if (q > kMax / unit || q < kMin / unit) throw CurrencyOverflow();
    return fromRaw(q * unit);
}

qint32 Currency::toLong() const
{
    qint64 v = toInt64();
    // Rounding comes first, so 2147483647.5 becomes 2147483648 and throws.
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min()) throw CurrencyOverflow();
    return qint32(v);
}

Currency Currency::operator-() const
{
    if (m_raw == kMin) throw CurrencyOverflow();
    return fromRaw(-m_raw);
}
Currency &Currency::operator+=(Currency o)
{
    qint64 r;
    if (__builtin_add_overflow(m_raw, o.m_raw, &r)) throw CurrencyOverflow();
    m_raw = r;
    return *this;
}
Currency &Currency::operator-=(Currency o)
{
    qint64 r;
    if (__builtin_sub_overflow(m_raw, o.m_raw, &r)) throw CurrencyOverflow();
    m_raw = r;
    return *this;
}
Currency &Currency::operator*=(Currency o)
{
    __int128 p = (__int128)m_raw * o.m_raw;
    __int128 q = p / Scale, r = p % Scale;
    if (r != 0) {
        __int128 ar = r < 0 ? -r : r;
        bool up = 2 * ar > Scale || (2 * ar == Scale && (q % 2 != 0));
        // The sign comes from p, since q is 0 for small products: -0.0001 * 0.6 has p -6000 and
        // becomes raw -1.
        if (up) q += (p < 0) ? -1 : 1;
    }
    if (q > kMax || q < kMin) throw CurrencyOverflow();
    m_raw = qint64(q);
    return *this;
}
Currency operator/(Currency a, Currency b)
{
    if (b.m_raw == 0) throw CurrencyOverflow();
    // The two scales cancel in the ratio and fromDouble applies it once more: 1 / 3 gives raw
    // 3333.
    return Currency::fromDouble(double(a.m_raw) / double(b.m_raw));
}
