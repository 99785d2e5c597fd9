#pragma once
// 64-bit fixed-point money with four decimals: the value counts ten-thousandths of a won.
// Used for every amount, quantity and key read from a decimal column. Never goes through a double
// except where a rule itself divides in floating point (see fromDouble).
#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <stdexcept>

class CurrencyOverflow : public std::overflow_error {
public:
    CurrencyOverflow() : std::overflow_error("금액이 계산할 수 있는 범위를 넘었습니다.") {}
};

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int whole) : m_raw(qint64(whole) * Scale) {}
    // Throws on a whole number beyond the range instead of wrapping.
    constexpr Currency(qint64 whole) : m_raw(scaled(whole)) {}

    static constexpr Currency fromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    // Rounds to four decimals, halves to even (like the original's conversion). Throws on overflow or NaN.
    static Currency fromDouble(double v);
    // Exact decimal text ("-1234.5", "0.0001", "12"): more than four decimals round half to even.
    // Returns false (and leaves out untouched) on anything that is not a plain decimal number or overflows.
    static bool parse(QStringView text, Currency &out);
    // parse() or 0.
    static Currency fromText(const QString &text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    // Shortest decimal text: no grouping, no trailing zeros, "-" when negative (1234.5, -3, 0.0001).
    QString toString() const;
    // Whole part, cut towards zero.
    constexpr qint64 wholeTrunc() const { return m_raw / Scale; }
    bool isZero() const { return m_raw == 0; }
    bool isWhole() const { return m_raw % Scale == 0; }

    // Rounding to whole units.
    Currency floorWhole() const;          // towards minus infinity
    Currency truncWhole() const;          // towards zero
    Currency roundHalfEven() const;       // banker's
    Currency roundHalfAway() const;       // halves away from zero
    // Cut towards zero to n decimals (0..4).
    Currency truncDecimals(int n) const;
    // Round half away from zero to n decimals (0..4).
    Currency roundDecimals(int n) const;
    // Whole value as a 64-bit integer after banker's rounding (the original's integer conversion).
    qint64 toInt64() const { return roundHalfEven().m_raw / Scale; }
    // Same, for the 32-bit Long of the original; throws on overflow.
    qint32 toLong() const;
    // Throws on overflow: the most negative amount has no positive twin.
    Currency abs() const { return m_raw < 0 ? -*this : *this; }

    Currency operator-() const;
    Currency &operator+=(Currency o);
    Currency &operator-=(Currency o);
    Currency &operator*=(Currency o);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // Product rounded to four decimals, halves to even; throws on overflow.
    friend Currency operator*(Currency a, Currency b) { return a *= b; }
    // Quotient in floating point, as the original divides; throws on divide by zero or overflow.
    friend Currency operator/(Currency a, Currency b);

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) { return a.m_raw <=> b.m_raw; }

private:
    static constexpr qint64 scaled(qint64 whole)
    {
        if (whole > std::numeric_limits<qint64>::max() / Scale || whole < std::numeric_limits<qint64>::min() / Scale)
            throw CurrencyOverflow();
        return whole * Scale;
    }
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
