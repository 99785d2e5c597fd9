/*
 * Converts text to and from CP949 bytes and builds the cutting, measuring, comparing and cleaning
 * of texts around that. One pair of lookup tables, filled on first use, serves both directions, so
 * character widths and encoded bytes agree. The byte cuts encode the text, slice the bytes and
 * decode the slice with spaces for broken characters, while gsCutByte adds up widths on the text
 * itself and keeps whole characters. Trimming comes from the values module, which in turn decodes
 * its byte arrays through gsFromCp949.
 */
#include "foundation/text_bytes.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <iconv.h>
#include <stdexcept>
#include <vector>

#include "foundation/values.h"

namespace {

// Both directions of the double-byte part of CP949, read once from the C library's converter.
// Lead bytes 0x81..0xFE, trail bytes 0x41..0xFE; 0 marks a pair that names no character.
struct Cp949Tables {
    // Indexed by (lead - 0x80) * 256 + trail: the pair B0 A1 sits at 48 * 256 + 161 = 12449.
    std::vector<char16_t> decode = std::vector<char16_t>(128 * 256, 0);
    QHash<char16_t, quint16> encode;
};

const Cp949Tables &tables()
{
    // Built on the first call and kept for the life of the program. If the converter cannot be
    // opened, the exception leaves the static unset and the next call tries again.
    static const Cp949Tables t = [] {
        Cp949Tables r;
        iconv_t cd = iconv_open("UTF-16LE", "CP949");
        if (cd == iconv_t(-1)) throw std::runtime_error("CP949 converter not available");
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                char in[2] = {char(lead), char(trail)};
                char out[8];
                char *ip = in, *op = out;
                size_t il = 2, ol = sizeof out;
                // Resets the converter, so that a pair it rejected cannot influence the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // Accepts a pair only when both bytes are consumed and give exactly one UTF-16
                // unit; other pairs keep the 0 they started with.
                if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || op - out != 2) continue;
                const char16_t u = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
                r.decode[(lead - 0x80) * 256 + trail] = u;
                // Should several pairs decode to the same character, the lowest one is kept, so
                // encoding has one fixed answer.
                if (!r.encode.contains(u)) r.encode.insert(u, quint16((lead << 8) | trail));
            }
        }
        iconv_close(cd);
        return r;
    }();
    return t;
}

char16_t pairChar(uchar lead, uchar trail)
{
    // The range check also keeps the index below inside the table, so callers may pass arbitrary
    // bytes.
    if (lead < 0x81 || lead > 0xFE || trail < 0x41 || trail > 0xFE) return 0;
    return tables().decode[(lead - 0x80) * 256 + trail];
}

// Decodes bytes as they stand; a byte that cannot start a character becomes badByte.
QString decode(const QByteArray &b, QChar badByte)
{
    QString out;
    out.reserve(b.size());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const uchar u = uchar(b[i]);
        if (u < 0x80) {
            out += QChar(u);
            ++i;
            continue;
        }
        // A lead byte at the very end has no partner and counts as bad. On failure only one byte
        // is skipped, so in B0 20 the second byte still comes out as its own space.
        const char16_t c = i + 1 < n ? pairChar(u, uchar(b[i + 1])) : 0;
        if (c) {
            out += QChar(c);
            i += 2;
        } else {
            out += badByte;
            ++i;
        }
    }
    return out;
}

// A byte cut of the CP949 form, NUL characters and split characters shown as spaces.
QString cutText(const QByteArray &bytes)
{
    QString s = decode(bytes, QChar(u' '));
    s.replace(QChar(u'\0'), QChar(u' '));
    return s;
}

// Length argument of the byte cuts: numeric or not, rounded half to even, never negative.
std::optional<qint64> lengthArg(const QVariant &v)
{
    // No value means "not numeric", which each caller interprets itself: gsLeftB and gsRightB
    // return an empty text, gsMidB runs to the end.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    double d;
    if (v.userType() == QMetaType::QString) {
        bool ok = false;
        d = gsTrim(v.toString()).toDouble(&ok);
        if (!ok) return std::nullopt;
    } else if (v.userType() == QMetaType::Bool) {
        return std::nullopt;
    } else {
        bool ok = false;
        d = v.toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    if (std::isnan(d)) return std::nullopt;
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4; -0.4 becomes zero and so
    // passes the sign test.
    d = std::nearbyint(d);
    if (d < 0) throw std::invalid_argument("negative byte length");
    // Capped while still a double, because converting an infinite or huge value to an integer
    // would be undefined.
    return qint64(std::min(d, 2147483647.0));
}

bool isBlank(const QString &s) { return gsTrim(s).isEmpty(); }

qint16 splitInto(const QString &text, qint16 kind, qint16 keepBlanks, QStringList &items, qsizetype limit)
{
    QChar delim;
    switch (kind) {
    case 1: delim = u','; break;
    case 2: delim = u'\t'; break;
    case 3: delim = u' '; break;
    case 4: delim = u'\n'; break;
    case 5: delim = u';'; break;
    case 6: delim = u'\r'; break;
    case 7: delim = QChar(28); break;
    default: delim = u'\''; break;
    }
    const QString t = keepBlanks == 0 ? gsTrim(text) : text;
    if (t.isEmpty()) return 0;
    // Neighbouring delimiters give empty items: "a,,b" makes three, the middle one empty.
    QStringList parts = t.split(delim);
    if (keepBlanks == 0)
        for (QString &p : parts) p = gsTrim(p);
    if (parts.size() > limit) {
        // The caller receives the first items up to the limit even though the call then throws.
        items = parts.mid(0, limit);
        throw std::out_of_range("too many split items");
    }
    items = parts;
    return qint16(parts.size());
}

} // namespace

int giCharWidth(QChar c)
{
    if (c.unicode() < 0x80) return 1;
    // A character missing from the table is written as "?", hence width 1.
    return tables().encode.contains(c.unicode()) ? 2 : 1;
}

QByteArray gbToCp949(const QString &text)
{
    const auto &enc = tables().encode;
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;  // one "?" per character
        const auto it = enc.constFind(c.unicode());
        if (it == enc.constEnd() || c.isSurrogate()) {
            out += '?';
        } else {
            out += char(*it >> 8);
            out += char(*it & 0xFF);
        }
    }
    return out;
}

QString gsFromCp949(const QByteArray &bytes) { return decode(bytes, QChar(u'?')); }

QString gsLeftB(const QString &text, const QVariant &length)
{
    if (isBlank(text)) return QString();
    const auto len = lengthArg(length);
    if (!len) return QString();
    // With B0 A1 B3 AA (two Korean characters) and length 3, the cut is B0 A1 B3: the first
    // character and one space for the orphaned lead byte.
    return cutText(gbToCp949(text).left(*len));
}

QString gsRightB(const QString &text, const QVariant &length)
{
    if (isBlank(text)) return QString();
    const auto len = lengthArg(length);
    if (!len) return QString();
    return cutText(gbToCp949(text).right(*len));
}

QString gsMidB(const QString &text, qint16 start, const QVariant &length)
{
    if (isBlank(text)) return QString();
    if (start < 1) throw std::invalid_argument("byte start below 1");
    const auto len = lengthArg(length);
    const QByteArray b = gbToCp949(text);
    return cutText(len ? b.mid(start - 1, *len) : b.mid(start - 1));
}

QString gsLeftB2(const QString &text, qint16 length)
{
    // Tests for empty, not blank, so a text of spaces is cut like any other, unlike in gsLeftB.
    if (text.isEmpty()) return QString();
    if (length < 0) throw std::invalid_argument("negative byte length");
    return cutText(gbToCp949(text).left(length));
}

QString gsMidB2(const QString &text, qint16 start, std::optional<qint32> length)
{
    if (text.isEmpty()) return QString();
    if (start < 1) throw std::invalid_argument("byte start below 1");
    if (length && *length < 0) throw std::invalid_argument("negative byte length");
    const QByteArray b = gbToCp949(text);
    return cutText(length ? b.mid(start - 1, *length) : b.mid(start - 1));
}

qint32 glByteLen(const QString &text)
{
    if (isBlank(text)) return 0;
    return qint32(gbToCp949(text).size());
}

qint16 giByteLen(const QString &text)
{
    // Three spaces measure 3 here but 0 in glByteLen, which treats a blank text as empty.
    if (text.isEmpty()) return 0;
    const qsizetype n = gbToCp949(text).size();
    if (n > 32767) throw std::overflow_error("byte length beyond 16 bits");
    return qint16(n);
}

QString gsCutByte(const QString &text, qint16 maxWidth)
{
    if (text.isEmpty() || maxWidth < 1) return QString();
    int sum = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype step = 1;
        int w;
        // A surrogate pair advances two units but counts one byte, matching the single "?" that
        // gbToCp949 writes for it.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            step = 2;
            w = 1;  // written as "?"
        } else {
            w = giCharWidth(text[i]);
        }
        // Stops before the character that would not fit: "a" plus a Korean character needs 3, so a
        // width of 2 keeps only "a".
        if (sum + w > maxWidth) break;
        sum += w;
        i += step;
    }
    return text.left(i);
}

QString gsPadByte(const QString &text, qint16 width)
{
    const QString cut = gsCutByte(text, width);
    // The cut may fall one byte short of the width when a double-byte character did not fit;
    // counting bytes here lets a space fill that gap.
    const qsizetype have = gbToCp949(cut).size();
    return have < width ? cut + QString(width - have, u' ') : cut;
}

QString gsBytesToText(const QByteArray &bytes, qint16 lastIndex)
{
    QString out;
    for (qsizetype i = 0; i <= lastIndex;) {
        // The last index is inclusive, and a buffer that ends before it without a zero byte is an
        // error, not a short text.
        if (i >= bytes.size()) throw std::out_of_range("byte buffer index");
        const uchar u = uchar(bytes[i]);
        if (u == 0) break;
        if (u < 0x80) {
            out += QChar(u);
            ++i;
            continue;
        }
        // The partner may lie one byte past lastIndex, as long as it is still inside the buffer.
        if (i + 1 >= bytes.size()) throw std::out_of_range("byte buffer index");
        const uchar t = uchar(bytes[i + 1]);
        if (t < 0x41) {
            // No valid partner: the lead byte alone is unreadable, the next byte is read on its own.
            out += u'?';
            ++i;
            continue;
        }
        // Unlike decode, a pair with a plausible second byte that names no character is consumed
        // whole and gives a single "?".
        const char16_t c = pairChar(u, t);
        out += c ? QChar(c) : QChar(u'?');
        i += 2;
    }
    return out;
}

qint16 giAnsiStrComp(const QString &a, const QString &b)
{
    const QByteArray x = gbToCp949(QString(a).remove(u'-'));
    const QByteArray y = gbToCp949(QString(b).remove(u'-'));
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Compared unsigned, so double-byte characters sort after ASCII even where char is signed.
        // When one text is the start of the other, the shorter sorts first.
        const uchar p = uchar(x[i]), q = uchar(y[i]);
        if (p != q) return p < q ? -1 : 1;
    }
    if (x.size() == y.size()) return 0;
    return x.size() < y.size() ? -1 : 1;
}

QString gsStripChar(const QString &text, const QString &ch)
{
    // Trimmed before the removal only: stripping "-" from "- a" leaves " a" with its blank.
    QString t = gsTrim(text);
    if (ch.isEmpty()) return t;
    return t.remove(ch);
}

QString gsNoSpace(const QString &text) { return QString(text).remove(u' '); }

// "1234567890" becomes "123****890". The four stars are added whatever the length, so "12" becomes
// "12****".
QString gsMaskText(const QString &text) { return text.left(3) + QStringLiteral("****") + text.mid(7); }

qint16 giIsDigits(const QString &text)
{
    if (text.isEmpty()) return 0;
    for (QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9') return 0;
    return 1;
}

QString gsSqlQuote(const QString &text)
{
    QString t = text;
    t.replace(u'\'', u'`');
    t.replace(u'"', u'`');
    return t;
}

QString gsSqlText(const QString &text) { return gsTrim(gsSqlQuote(gsTrim(text))); }

QString gsSqlTextCut(const QString &text, qint16 maxWidth)
{
    if (text.isEmpty()) return QString();
    // Trimming first keeps leading blanks from using up the width; trimming again drops a blank
    // the cut ended on, as in "ab cd" cut to 3. Each quote is replaced by one single-byte
    // character, so the width still holds.
    return gsTrim(gsSqlQuote(gsCutByte(gsTrim(text), maxWidth)));
}

QString gsSqlVal(const QVariant &value, qint32 maxWidth)
{
    QString t = gsVal(value);
    if (t.isEmpty()) return t;
    t = gsSqlQuote(t);
    // Width 0 means no cut and a negative one gives an empty text. Clamping comes before the
    // narrowing to 16 bits, where 65546 would otherwise turn into 10.
    if (maxWidth != 0) t = gsTrim(gsCutByte(t, qint16(std::clamp<qint32>(maxWidth, -1, 32767))));
    return t;
}

qint16 giSplitItems(const QString &text, qint16 kind, qint16 keepBlanks, QStringList &items)
{
    return splitInto(text, kind, keepBlanks, items, 10000);
}

qint16 giSplitItems2(const QString &text, qint16 kind, qint16 keepBlanks, QStringList &items)
{
    return splitInto(text, kind, keepBlanks, items, 1000);
}

qint16 giSplitWords(const QString &text, QStringList &words)
{
    QString t = gsTrim(text);
    QStringList out;
    while (!t.isEmpty()) {
        const qsizetype sp = t.indexOf(u' ');
        if (sp < 0) {
            out << t;
            break;
        }
        out << t.left(sp);
        // Trimming the remainder swallows a whole run of spaces, so the next word starts at the
        // first character.
        t = gsTrim(t.mid(sp));
        if (out.size() > 10000) throw std::out_of_range("too many words");
    }
    if (out.isEmpty()) return 0;
    // Assigned only after success: a blank text or an exception leaves the caller's list as it
    // was.
    words = out;
    return qint16(out.size());
}
