/*
 * Turns JSON text into a tree of JsonValue with a recursive descent parser. JsonParse starts a
 * Reader, whose functions share one position and one failure flag and move the position past what
 * they consume. Once the flag is set, the open objects and arrays return with the members gathered
 * so far, so a bad spot deep in the text yields a partial tree and no error report. The lookups
 * answer a miss with one shared empty value, which lets callers chain them without testing each
 * step.
 */
#include "customers/json_reader.h"

#include <QRegularExpression>

namespace {

// Static, because the lookups return references: the object has to outlive the call. Its kind is
// Empty, so a further Item or Count on it gives empty or 0 again.
const JsonValue &emptyValue()
{
    static const JsonValue e;
    return e;
}

// Deeper nesting than this stops like a value that cannot be read.
constexpr int kMaxDepth = 64;

// Holds the text by reference, so the text must live as long as the reader; JsonParse uses it
// within a single expression.
class Reader {
public:
    explicit Reader(const QString &t) : s(t) {}

    // Starts the depth count at 1 and stops after the first complete value, leaving whatever
    // follows unread.
    std::optional<JsonValue> top()
    {
        skipBlanks();
        if (at(u'{')) return parseObject(1);
        if (at(u'[')) return parseArray(1);
        return std::nullopt;
    }

private:
    const QString &s;
    qsizetype pos = 0;
    bool failed = false;

    bool inText() const { return pos < s.size(); }
    // False at the end of the text as well, so callers can test for a character without a bounds
    // check of their own.
    bool at(QChar c) const { return inText() && s.at(pos) == c; }

    void skipBlanks()
    {
        bool mark = false, block = false, comment = false;
        while (inText()) {
            const QChar c = s.at(pos);
            if (c == u'\r' || c == u'\n') {
                if (!block) { mark = false; comment = false; }
            } else if (c == u'\t' || c == u' ' || c == u'(' || c == u')') {
            } else if (c == u'/') {
                if (block) {
                    if (mark) { block = mark = comment = false; }
                } else if (mark) {
                    mark = false;
                    comment = true;
                } else {
                    mark = true;
                    comment = false;
                }
            } else if (c == u'*') {
                if (mark) { mark = false; block = true; comment = true; }
                else mark = true;
            } else if (!comment) {
                return;
            }
            ++pos;
        }
    }

    // The first character decides the kind, and whatever is not recognised goes to parseNumber,
    // which fails on it. The top value has depth 1, so 64 nested levels are read and the 65th sets
    // the failure flag.
    JsonValue parseValue(int depth)
    {
        skipBlanks();
        if (at(u'{') || at(u'[')) {
            if (depth > kMaxDepth) {
                failed = true;
                return {};
            }
            return at(u'{') ? parseObject(depth) : parseArray(depth);
        }
        if (at(u'"') || at(u'\'')) return parseString();
        if (at(u't') || at(u'f')) return parseBoolean(nullptr);
        if (at(u'n')) return parseNull(nullptr);
        return parseNumber();
    }

    // Commas are optional between members, and the end of the text closes the object without a
    // failure.
    JsonValue parseObject(int depth)
    {
        JsonValue obj;
        obj.kind = JsonValue::Kind::Object;
        ++pos;
        for (;;) {
            skipBlanks();
            if (at(u'}')) {
                ++pos;
                return obj;
            }
            if (at(u',')) {
                ++pos;
                skipBlanks();
            } else if (!inText()) {
                return obj;
            }
            QString key = parseKey();
            JsonValue v = parseValue(depth + 1);
            // Tested before the member is stored, so a value that failed is dropped with its key.
            // From {"a":1,"b":{"c":x}} the result holds a alone.
            if (failed) return obj;
            for (const QString &k : obj.keys)
                if (k == key) {
                    failed = true; // a key already held: the first value stays
                    return obj;
                }
            // keys and values are parallel lists: entry i of one belongs to entry i of the other,
            // so both must grow together.
            obj.keys.push_back(std::move(key));
            obj.values.push_back(std::move(v));
        }
    }

    // Works like parseObject without keys. A literal is read here directly and not through
    // parseValue, since the array needs to know whether the position moved.
    JsonValue parseArray(int depth)
    {
        JsonValue arr;
        arr.kind = JsonValue::Kind::Array;
        ++pos;
        for (;;) {
            skipBlanks();
            if (at(u']')) {
                ++pos;
                return arr;
            }
            if (at(u',')) {
                ++pos;
                skipBlanks();
            } else if (!inText()) {
                return arr;
            }
            JsonValue v;
            if (at(u't') || at(u'f') || at(u'n')) {
                // A literal that does not read leaves the position where it was: the array stops there
                // instead of reading it again without end.
                bool moved = false;
                v = at(u'n') ? parseNull(&moved) : parseBoolean(&moved);
                if (!moved) failed = true;
            } else {
                v = parseValue(depth + 1);
            }
            if (failed) return arr;
            arr.values.push_back(std::move(v));
        }
    }

    // Reads a key up to its colon, with or without quotes. The flags tell whether a quote is open:
    // a colon inside quotes belongs to the key, so "a:b":1 gives a:b, and a colon outside ends it.
    QString parseKey()
    {
        skipBlanks();
        QString key;
        bool dq = false, sq = false;
        while (inText()) {
            const QChar c = s.at(pos);
            if (c == u'"' || c == u'\'') {
                ++pos;
                bool &flag = c == u'"' ? dq : sq;
                flag = !flag;
                if (flag) continue;
                skipBlanks();
                // When no colon follows the closing quote the key is complete, and the value is
                // read from this position.
                if (!at(u':')) return key;
            } else if (c == u':') {
                ++pos;
                if (!dq && !sq) return key;
                key += u':';
            } else {
                if (c != u'\r' && c != u'\n' && c != u'\t' && c != u' ') key += c;
                ++pos;
            }
        }
        return key;
    }

    // Ends at the same kind of quote that opened it, so an apostrophe inside double quotes is
    // plain text. The end of the text ends the string too, without a failure.
    JsonValue parseString()
    {
        const QChar quote = s.at(pos);
        ++pos;
        QString out;
        while (inText()) {
            const QChar c = s.at(pos);
            if (c == u'\\') {
                ++pos;
                if (!inText()) break;
                const QChar e = s.at(pos);
                switch (e.unicode()) {
                case u'"': case u'\\': case u'/': case u'\'': out += e; ++pos; break;
                case u'b': out += QChar(8); ++pos; break;
                case u'f': out += QChar(12); ++pos; break;
                case u'n': out += QChar(10); ++pos; break;
                case u'r': out += QChar(13); ++pos; break;
                case u't': out += QChar(9); ++pos; break;
                // Builds one UTF-16 unit from up to four hex digits: 0041 gives 4 * 16 + 1 = 65,
                // the letter A. A character beyond 16 bits comes as two escapes, whose units
                // simply follow each other in the string.
                case u'u': {
                    ++pos;
                    const QString four = s.mid(pos, 4);
                    uint unit = 0;
                    for (QChar h : four) {
                        const int d = h.isDigit() ? h.unicode() - u'0'
                                    : (h.toLower() >= u'a' && h.toLower() <= u'f') ? h.toLower().unicode() - u'a' + 10 : -1;
                        if (d < 0) break;
                        unit = unit * 16 + uint(d);
                    }
                    out += QChar(char16_t(unit));
                    pos += four.size();
                    break;
                }
                default: break; // the backslash is dropped, the character is read next as an ordinary one
                }
            } else if (c == quote) {
                ++pos;
                break;
            } else {
                out += c;
                ++pos;
            }
        }
        JsonValue v;
        v.kind = JsonValue::Kind::Text;
        v.text = out;
        return v;
    }

    // Rewrites a number as plain decimal text by moving the point through its digits, with no
    // floating point and so no rounding error. For -12.50e1 the digits are 1250 and the point
    // moves from 2 to 3, giving -125; for 5e-3 two zeros are put in front, giving 0.005.
    static bool decimalText(const QString &raw, QString *out)
    {
        static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?$"));
        const auto m = re.match(raw);
        if (!m.hasMatch()) return false;
        const QString intPart = m.captured(2), fracPart = m.captured(3);
        // The pattern accepts a lone sign or point, and even empty text, so the absence of digits
        // is tested separately.
        if (intPart.isEmpty() && fracPart.isEmpty()) return false;
        bool ok = true;
        const qlonglong exp = m.captured(4).isEmpty() ? 0 : m.captured(4).toLongLong(&ok);
        // The limit on the exponent also bounds how many zeros the loops below can add.
        if (!ok || exp > 100 || exp < -100) return false;
        QString digits = intPart + fracPart;
        qlonglong point = intPart.size() + exp; // digits before the decimal point
        while (point < 0) { digits.prepend(u'0'); ++point; }
        while (digits.size() < point) digits.append(u'0');
        QString whole = digits.left(point), frac = digits.mid(point);
        while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
        if (whole.isEmpty()) whole = QStringLiteral("0");
        // Decimals beyond the 28th are cut off, not rounded.
        if (frac.size() > 28) frac.truncate(28);
        while (frac.endsWith(u'0')) frac.chop(1);
        // The decimal range: magnitude below 2^96.
        static const QString maxWhole = QStringLiteral("79228162514264337593543950335");
        // Leading zeros are gone by now, so a longer text is a larger number, and texts of equal
        // length compare in the same order as their values.
        if (whole.size() > maxWhole.size() || (whole.size() == maxWhole.size() && whole > maxWhole)) return false;
        QString t = frac.isEmpty() ? whole : whole + u'.' + frac;
        // A negative zero loses its sign, so zero has a single spelling.
        if (m.captured(1) == QStringLiteral("-") && t != QStringLiteral("0")) t.prepend(u'-');
        *out = t;
        return true;
    }

    JsonValue parseNumber()
    {
        skipBlanks();
        static const QString set = QStringLiteral("+-0123456789.eE");
        const qsizetype start = pos;
        while (inText() && set.contains(s.at(pos))) ++pos;
        if (!inText()) return {}; // cut off by the end of the text: nothing is converted
        JsonValue v;
        if (!decimalText(s.mid(start, pos - start), &v.text)) {
            // Reached for an empty span, as when a letter stands where a value should, and for
            // spans such as 1-2.
            failed = true;
            return {};
        }
        v.kind = JsonValue::Kind::Decimal;
        return v;
    }

    // moved is set to true once a literal has been consumed; otherwise the position stays put and
    // the result is a Boolean holding false. Callers that pass nullptr do not learn the
    // difference.
    JsonValue parseBoolean(bool *moved)
    {
        skipBlanks();
        JsonValue v;
        v.kind = JsonValue::Kind::Boolean;
        if (s.mid(pos, 4) == QStringLiteral("true")) {
            v.boolean = true;
            pos += 4;
            if (moved) *moved = true;
        } else if (s.mid(pos, 5) == QStringLiteral("false")) {
            pos += 5;
            if (moved) *moved = true;
        }
        return v;
    }

    // A word other than null leaves the position unchanged and gives an Empty value, not a Null
    // one.
    JsonValue parseNull(bool *moved)
    {
        skipBlanks();
        JsonValue v;
        if (s.mid(pos, 4) == QStringLiteral("null")) {
            v.kind = JsonValue::Kind::Null;
            pos += 4;
            if (moved) *moved = true;
        }
        return v;
    }
};

} // namespace

int JsonValue::Count() const
{
    return kind == Kind::Object || kind == Kind::Array ? int(values.size()) : 0;
}

// Index 1 is values[0]; 0, negative numbers and numbers past the end give the shared empty value.
// The reference points into this tree, so the tree must outlive its use.
const JsonValue &JsonValue::Item(int index) const
{
    if (kind != Kind::Array || index < 1 || index > int(values.size())) return emptyValue();
    return values[size_t(index - 1)];
}

// A linear search that respects case. Keys are unique because parseObject stops at a repeated one.
const JsonValue &JsonValue::Item(const QString &key) const
{
    if (kind != Kind::Object) return emptyValue();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return values[i];
    return emptyValue();
}

QString JsonValue::toText() const
{
    switch (kind) {
    case Kind::Text:
    case Kind::Decimal: return text;
    case Kind::Boolean: return boolean ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString();
    }
}

// The absence of a result means the text has no object or array at its start. A reading that
// failed further in still returns the part read before it, so callers have to check for the
// members they need.
std::optional<JsonValue> JsonParse(const QString &text)
{
    return Reader(text).top();
}
