/*
 * Converts loosely typed values and free-form text to numbers and amounts, and formats amounts,
 * codes and dates for display. Reading takes the number at the start of a text and ignores what
 * follows; plain decimals go to Currency without passing through a double, while exponents, hex
 * and octal need one. Values of other types are mostly turned into text by gsValueText and then
 * read by the same rules. Some readers throw CurrencyOverflow, while the arithmetic helpers and
 * gcValOrZero return zero instead, so the choice of function decides how a failure shows.
 */
#include "foundation/values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "foundation/text_bytes.h"

namespace {

// Lets QVariant::toString() and friends show a Currency the way the helpers do.
const bool kCurrencyConverters = [] {
    // Registered while static objects are initialised; the constant exists only to make that
    // happen.
    QMetaType::registerConverter<Currency, QString>(&Currency::toString);
    QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
    return true;
}();

// Narrower than QChar::isDigit on purpose: accepted characters are later narrowed to char, which
// digits of other scripts would not survive.
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// What the leading-number reading found: either a decimal text ready for an exact reading, or a value
// that has to go through a double (exponent, hex, octal).
struct Leading {
    std::string decimal;  // sign, digits, point, digits; empty when nothing was read
    // When set, value holds the result and decimal stays empty.
    bool viaDouble = false;
    double value = 0;
};

// Locale-free reading ("." is the point whatever the machine says). Out of range: inf or 0 as strtod would.
double readDouble(const std::string &t)
{
    std::string s = t;
    // std::from_chars does not accept a leading plus sign.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // On this error from_chars leaves v unchanged, so the result is chosen from the exponent's
    // sign: "1e-999" gives 0 and "1e999" infinity, with the text's minus sign carried over.
    if (res.ec == std::errc::result_out_of_range) {
        const bool neg = !s.empty() && s[0] == '-';
        const auto e = s.find_first_of("eE");
        const bool tiny = e != std::string::npos && e + 1 < s.size() && s[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (neg) v = -v;
    }
    return v;
}

Leading scanLeading(const QString &text)
{
    QString s;
    s.reserve(text.size());
    // Blanks vanish everywhere, also between digits, so "1 234" reads as 1234.
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n') s += c;

    Leading out;
    const qsizetype n = s.size();
    if (n >= 2 && s[0] == u'&') {
        const QChar p = s[1].toUpper();
        // "&H1F" gives 1 * 16 + 15 = 31 and "&O17" gives 15. With no valid digit after the prefix
        // the value is 0.
        const int base = p == u'H' ? 16 : p == u'O' ? 8 : 0;
        if (base) {
            double v = 0;
            // Accumulated in a double, so a long run of digits loses precision instead of wrapping
            // round.
            for (qsizetype i = 2; i < n; ++i) {
                const char16_t c = s[i].toUpper().unicode();
                const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (d < 0 || d >= base) break;
                v = v * base + d;
            }
            out.viaDouble = true;
            out.value = v;
            return out;
        }
    }

    qsizetype i = 0;
    std::string num;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) num += char(s[i++].unicode());
    // One digit on either side of the point is enough: ".5" and "5." are numbers, while "-" and
    // "." count as nothing read.
    bool digits = false;
    while (i < n && isAsciiDigit(s[i])) { num += char(s[i++].unicode()); digits = true; }
    if (i < n && s[i] == u'.') {
        num += '.';
        ++i;
        while (i < n && isAsciiDigit(s[i])) { num += char(s[i++].unicode()); digits = true; }
    }
    if (!digits) return out;
    // A "D" marks an exponent just like "E" and is rewritten as "e" for the parser, so "1.5D2"
    // reads as 150.
    if (i < n && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (j < n && (s[j] == u'+' || s[j] == u'-')) exp += char(s[j++].unicode());
        bool expDigits = false;
        while (j < n && isAsciiDigit(s[j])) { exp += char(s[j++].unicode()); expDigits = true; }
        // An exponent letter without digits is ordinary trailing text: "12E" falls through and
        // reads as 12.
        if (expDigits) {
            std::string full = num + exp;
            if (full[0] == '+') full.erase(0, 1);
            out.viaDouble = true;
            out.value = readDouble(full);
            return out;
        }
    }
    out.decimal = num;
    return out;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

Currency readCurrency(QStringView text)
{
    // Most texts are a plain number with perhaps blanks around it and anything after it: those are read
    // where they stand. One that goes on after an inner blank, may have an exponent or starts with "&"
    // takes the long way, so both ways give one reading.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i])) ++i;
    const qsizetype from = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    bool digits = false;
    while (i < n && isAsciiDigit(text[i])) { ++i; digits = true; }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) { ++i; digits = true; }
    }
    qsizetype rest = i;
    while (rest < n && isBlank(text[rest])) ++rest;
    // With no digits, the result is zero unless the scan stopped at a blank or at "&". "abc" is
    // settled here, but "- 5" needs the long way, which closes the gap and reads -5.
    if (!digits) {
        if (rest == i && (from == n || text[from] != u'&')) return Currency();
    } else if (rest == n || (rest == i && text[i] != u'E' && text[i] != u'e' && text[i] != u'D' && text[i] != u'd')) {
        Currency c;
        // A text that Currency cannot parse is reported as overflow; callers wanting zero instead
        // use gcValOrZero.
        if (!Currency::parse(text.sliced(from, i - from), c)) throw CurrencyOverflow();
        return c;
    }
    const Leading l = scanLeading(text.toString());
    if (l.viaDouble) return Currency::fromDouble(l.value);
    if (l.decimal.empty()) return Currency();
    Currency c;
    if (!Currency::parse(QString::fromLatin1(l.decimal.data(), qsizetype(l.decimal.size())), c))
        throw CurrencyOverflow();
    return c;
}

QString groupThousands(QString digits)
{
    // Works from the right on bare digits, so a sign must be added afterwards: "1234567" becomes
    // "1234,567", then "1,234,567". Stopping above 0 avoids a leading comma.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u',');
    return digits;
}

// The pad sets the width as well as the filler: with "000", "7" becomes "007", but "12345" loses
// its front and becomes "345".
QString lastOf(const QString &pad, const QString &s) { return (pad + s).right(pad.size()); }

bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

QString gsTrim(const QString &s)
{
    // Removes spaces only; tabs and line breaks stay, unlike with QString::trimmed.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

QString gsDoubleText(double d)
{
    if (!std::isfinite(d)) return QString();
    // Also catches negative zero, which would otherwise show a minus sign.
    if (d == 0) return QStringLiteral("0");
    // At most 15 significant digits, so sums like 0.1 + 0.2 show as 0.3.
    char buf[64];
    // Rounded to 15 digits, read back and printed again without an exponent. The output buffer is
    // large because a double near the top of its range has 309 digits before the point.
    const auto g = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    const double r = readDouble(std::string(buf, g.ptr));
    char out[400];
    auto res = std::to_chars(out, out + sizeof out, r, std::chars_format::fixed);
    return QString::fromLatin1(out, res.ptr - out);
}

QString gsValueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QString();
    const int id = v.userType();
    if (id == qMetaTypeId<Currency>()) return v.value<Currency>().toString();
    switch (id) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return gsFromCp949(v.toByteArray());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return gsDoubleText(v.toDouble());
    case QMetaType::Float: return gsDoubleText(double(v.toFloat()));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as a date alone and left out.
        if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        // Unsigned types are handled apart, since the largest values would turn negative as signed
        // 64-bit numbers.
        if (id == QMetaType::ULongLong || id == QMetaType::ULong || id == QMetaType::UInt)
            return QString::number(v.toULongLong());
        if (isNumberType(id)) return QString::number(v.toLongLong());
        return v.toString();
    }
}

double gdReadNumber(const QString &text)
{
    const Leading l = scanLeading(text);
    // Without a leading number the result is 0; an exponent beyond the range gives infinity, not
    // an exception.
    if (l.viaDouble) return l.value;
    if (l.decimal.empty()) return 0;
    return readDouble(l.decimal);
}

Currency gcVal(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return Currency();
    const int id = v.userType();
    if (id == qMetaTypeId<Currency>()) return v.value<Currency>();
    if (id == QMetaType::Double || id == QMetaType::Float) {
        // Through its text form, like every other value: 15 significant digits, then four decimals.
        const double d = v.toDouble();
        // Must be caught here: gsDoubleText returns an empty text for infinity and NaN, which
        // would then read as zero.
        if (!std::isfinite(d)) throw CurrencyOverflow();
        return readCurrency(gsDoubleText(d));
    }
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = v.toULongLong();
        // Compared while unsigned and before Currency scales the number, so neither the conversion
        // nor the scaling can overflow.
        if (u > qulonglong(std::numeric_limits<qint64>::max() / Currency::Scale)) throw CurrencyOverflow();
        return Currency(qint64(u));
    }
    if (isNumberType(id)) {
        const qint64 x = v.toLongLong();
        constexpr qint64 lim = std::numeric_limits<qint64>::max() / Currency::Scale;
        if (x > lim || x < -lim - 1) throw CurrencyOverflow();
        return Currency(x);
    }
    // A text as it stands: the reading passes over blanks anyway.
    if (id == QMetaType::QString) return readCurrency(*static_cast<const QString *>(v.constData()));
    // The remaining types follow the reading rules for text, so a date such as 2024-05-01 gives
    // its leading number, 2024.
    return readCurrency(gsValueText(v));
}

Currency gcValOrZero(const QString &text)
{
    try {
        return readCurrency(text);
    } catch (const CurrencyOverflow &) {
        return Currency();
    }
}

QString gsVal(const QVariant &v) { return gsTrim(gsValueText(v)); }
QString gsVal2(const QVariant &v) { return gsVal(v); }

qint32 glTextToLng(const QString &text)
{
    QString kept;
    for (QChar c : text)
        if (isAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.') kept += c;
    // Only nine kept characters are read, and exponent letters were dropped, so the result fits 32
    // bits. "1,234,567" gives 1234567, while "-12.5" is floored to -13 and comes back as 13.
    const double d = std::floor(gdReadNumber(kept.left(9)));
    return qint32(std::fabs(d));
}

Currency gcTextToGum(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        // Everything from the first point on is dropped without rounding: "1,234.56" gives 1234.
        if (c == u'.') break;
        if (isAsciiDigit(c) || c == u'+' || c == u'-') kept += c;
    }
    return readCurrency(kept.left(14));
}

Currency gcTextToGumDec(const QString &text)
{
    QString kept;
    bool point = false;
    int after = 0;
    for (QChar c : text) {
        if (c == u'.') {
            if (point) break;
            point = true;
            kept += c;
            continue;
        }
        if (!(isAsciiDigit(c) || c == u'+' || c == u'-')) continue;
        if (point) {
            // Cuts after two decimals instead of rounding: "1,234.567" gives 1234.56. A second
            // point also ends the number.
            if (after >= 2) break;
            ++after;
        }
        kept += c;
    }
    // The limit of fourteen characters includes the sign and the point.
    return readCurrency(kept.left(14));
}

// Going through the text form drops further decimals towards zero, so -1.239 becomes -1.23.
Currency gcCutGum2(Currency amount) { return gcTextToGumDec(amount.toString()); }

QString gsDigitsOnly(const QString &text, qint16 keepPoint)
{
    QString out;
    // Signs are dropped, and with keepPoint 1 every point stays, so the result need not be a valid
    // number.
    for (QChar c : text)
        if (isAsciiDigit(c) || (keepPoint == 1 && c == u'.')) out += c;
    return out;
}

qint32 glWholeToLong(double whole)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too;
    // converting it would be undefined.
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) throw CurrencyOverflow();
    return qint32(whole);
}

qint64 glWholeToInt64(double whole)
{
    // 2^63 is the first double beyond the range; every double below it converts exactly.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) throw CurrencyOverflow();
    return qint64(whole);
}

Currency gcGumRound(Currency value, qint16 mode)
{
    try {
        // Mode 0 goes to whole units by floorWhole, 2 cuts to two decimals, 9 rounds halves to
        // even, and other modes leave the amount unchanged. A failure gives zero.
        switch (mode) {
        case 0: return value.floorWhole();
        case 2: return gcCutGum2(value);
        case 9: return value.roundHalfEven();
        default: return value;
        }
    } catch (const std::exception &) {
        return Currency();
    }
}

namespace {
// Runs the calculation inside the try block, which is why callers pass a lambda and not a finished
// result. An exception becomes zero, so callers of the four operations below cannot tell it from a
// true zero.
template <typename F>
Currency guarded(F f, qint16 mode)
{
    Currency r;
    try {
        r = f();
    } catch (const std::exception &) {
        r = Currency();
    }
    return gcGumRound(r, mode);
}
} // namespace

Currency gcGumAdd(Currency a, Currency b, qint16 mode) { return guarded([&] { return a + b; }, mode); }
Currency gcGumSub(Currency a, Currency b, qint16 mode) { return guarded([&] { return a - b; }, mode); }
Currency gcGumMul(Currency a, Currency b, qint16 mode) { return guarded([&] { return a * b; }, mode); }
Currency gcGumDiv(Currency a, Currency b, qint16 mode) { return guarded([&] { return a / b; }, mode); }

QString gsLngText(qint32 value, qint16 blank)
{
    // With blank set to 1 a zero is shown as an empty text; the amount and code formatters below
    // share this convention.
    if (blank == 1 && value == 0) return QString();
    return QString::number(value);
}

QString gsLngText4(qint32 value, qint16 blank) { return gsLngText(value, blank); }

QString gsWonText(Currency amount) { return gsGumText(amount, 0) + QStringLiteral("원"); }

QString gsGumText(Currency amount, qint16 blank)
{
    // Tested before rounding, so 0.3 with blank 1 still shows as "0", not as an empty text.
    if (blank == 1 && amount.isZero()) return QString();
    Currency r;
    try {
        // Rounding away from zero can pass the limit for an amount close to it; truncating then
        // still gives a result to show.
        r = amount.roundHalfAway();
    } catch (const CurrencyOverflow &) {
        r = amount.truncWhole();
    }
    const qint64 whole = r.raw() / Currency::Scale;
    // Negated as an unsigned number, so the magnitude is right even for the lowest 64-bit value.
    // The sign is added after grouping.
    const QString digits = QString::number(whole < 0 ? -(unsigned long long)whole : (unsigned long long)whole);
    return (whole < 0 ? QStringLiteral("-") : QString()) + groupThousands(digits);
}

QString gsGumText2(Currency amount, qint16 blank)
{
    if (blank == 1 && amount.isZero()) return QString();
    Currency r;
    try {
        r = amount.roundDecimals(2);
    } catch (const CurrencyOverflow &) {
        r = amount.truncDecimals(2);
    }
    // The sign comes from the rounded amount, so a tiny negative one that rounds to zero shows no
    // minus.
    const qint64 raw = r.raw();
    const unsigned long long mag = raw < 0 ? 0ULL - (unsigned long long)raw : (unsigned long long)raw;
    const QString whole = groupThousands(QString::number(mag / Currency::Scale));
    // The division leaves two decimal digits, and the padding keeps the leading zero, as in
    // 1,234.05.
    const QString cents = QString::number((mag % Currency::Scale) / 100).rightJustified(2, u'0');
    return (raw < 0 ? QStringLiteral("-") : QString()) + whole + u'.' + cents;
}

QString gsGumTextDec(Currency amount, qint16 blank)
{
    // Only whole amounts lose their decimals: "1,234.00" becomes "1,234", but "1,234.50" stays.
    return gsGumText2(amount, blank).remove(QStringLiteral(".00"));
}

QString gsCyText(Currency amount, qint16 blank)
{
    if (blank == 1 && amount.isZero()) return QString();
    return amount.toString();
}

QString gsCodeNo10(Currency value, qint16 blank)
{
    if (blank == 1 && value.isZero()) return QString();
    // Keeps the last ten characters, so 10020003 becomes "0010020003". It suits whole,
    // non-negative codes; a sign or point would take up a place.
    return lastOf(QStringLiteral("0000000000"), value.toString());
}

QString gsJoinCodeNo(qint16 part1, qint16 part2, qint16 part3, qint16 blank)
{
    if (blank == 1 && part1 == 0 && part2 == 0 && part3 == 0) return QString();
    // Parts 1, 2 and 3 give "0010020003"; a part too long for its field keeps only its last
    // digits.
    return lastOf(QStringLiteral("000"), QString::number(part1)) + lastOf(QStringLiteral("000"), QString::number(part2))
           + lastOf(QStringLiteral("0000"), QString::number(part3));
}

Currency gcParseCodeNo(const QString &text, qint16 twoGroup)
{
    if (text.isEmpty()) return Currency();
    QString g[3];
    // States 0 to 2 name the group being filled; 11 to 13 mean a separator was seen and the next
    // digit opens the following group. A run of separators therefore counts once, and a leading
    // one leaves the first group empty.
    int state = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c)) {
            if (state == 0) state = 11;
            else if (state == 1) state = 12;
            else if (state == 2) state = 13;
            continue;
        }
        if (state == 11) state = 1;
        else if (state == 12) state = 2;
        else if (state == 13) state = 3;
        // Digits after a third separator are ignored.
        if (state <= 2) g[state] += c;
    }
    const QString z3 = QStringLiteral("000"), z4 = QStringLiteral("0000");
    QString code;
    const bool has1 = !g[0].isEmpty(), has2 = !g[1].isEmpty(), has3 = !g[2].isEmpty();
    if (has1 && has2 && has3) {
        code = lastOf(z3, g[0]) + lastOf(z3, g[1]) + lastOf(z4, g[2]);
    } else if (twoGroup == 0) {
        // With twoGroup 0, missing groups are filled with zeros: "1-2" gives 0010020000. A lone
        // group fills from the left, so "12" gives 0120000000 and "12345" gives 1234500000.
        if (has1 && has2) code = lastOf(z3, g[0]) + lastOf(z3, g[1]) + z4;
        else if (has1) code = (g[0].size() < 3 ? g[0].rightJustified(3, u'0') : g[0]).append(QStringLiteral("0000000000")).left(10);
    } else if (has1 && has2) {
        // Here two groups are the second and third parts, and the first is fixed at 001: "2-3"
        // gives 0010020003. A lone group yields zero in this mode.
        code = QStringLiteral("001") + lastOf(z3, g[0]) + lastOf(z4, g[1]);
    }
    if (code.isEmpty()) return Currency();
    return readCurrency(code);
}

QString gsDateText(qint16 year, qint16 month, qint16 day, qint16 style, qint16 blank)
{
    if (blank == 1 && (year == 0 || month == 0 || day == 0)) return QString();
    QString sep;
    switch (style) {
    case 0: break;
    case 1: sep = QStringLiteral("."); break;
    case 2: sep = QStringLiteral("-"); break;
    default: return QString();
    }
    // Widened to int before taking the absolute value, so no sign reaches the padded fields. 2024,
    // 5, 1 in style 2 gives "2024-05-01".
    auto a = [](qint16 x) { return QString::number(std::abs(int(x))); };
    return lastOf(QStringLiteral("0000"), a(year)) + sep + lastOf(QStringLiteral("00"), a(month)) + sep
           + lastOf(QStringLiteral("00"), a(day));
}

QString gsYyMm(qint16 year, qint16 month)
{
    // Only the last two digits of the year remain: 2024 and 5 give "2405".
    return lastOf(QStringLiteral("00"), QString::number(year)) + lastOf(QStringLiteral("00"), QString::number(month));
}

// The number loses leading zeros, so May 2005 becomes 505; gsMonSuffix pads it back to "0505".
qint16 giYyMm(qint16 year, qint16 month) { return qint16(gdReadNumber(gsYyMm(year, month))); }

QString gsMonSuffix(qint16 yymm)
{
    // Zero and negative values mean no month and give an empty suffix.
    if (yymm <= 0) return QString();
    return lastOf(QStringLiteral("0000"), QString::number(yymm));
}
