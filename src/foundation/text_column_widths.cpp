/*
 * Finds out which column each "?" of an INSERT or UPDATE is stored in and shortens bound texts to
 * that column's byte width. The SQL is split into tokens, a small forward-only reader matches just
 * the statement shapes it knows, and the installed source supplies the width for a table and
 * column. Anything it does not recognise keeps width 0, which means the value is left alone.
 * Results are remembered by statement text, so the source has to be installed before the first
 * lookup; a result worked out earlier would stay all zeros.
 */
#include "foundation/text_column_widths.h"

#include <QHash>

#include "foundation/text_bytes.h"

namespace TextColumnWidths {

namespace {

// Null until install runs; widthsOf then answers 0 for each placeholder.
constinit Source g_source = nullptr;

struct Token {
    enum Kind { Word, Placeholder, Punct, Literal } kind;
    QString text;     // a word's name (without quotes), a punctuation character
    int placeholder;  // index among the statement's "?", for a placeholder
};

// The "." belongs to a word, so an unquoted qualified name such as dbo.Sale arrives as one token
// for lastPart to shorten. Numbers also come out as words.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.'; }

QList<Token> tokensOf(const QString &sql)
{
    QList<Token> out;
    int marks = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'\'') {
            // A literal; '' inside stands for one apostrophe. A "?" in it is no placeholder.
            for (++i; i < n; ++i) {
                // A doubled apostrophe is skipped as a pair; a single one ends the literal.
                // Without a closing apostrophe the literal runs to the end of the SQL.
                if (sql[i] != u'\'') continue;
                if (i + 1 < n && sql[i + 1] == u'\'') ++i;
                else break;
            }
            ++i;
            out << Token{Token::Literal, QString(), -1};
        } else if (c == u'"' || c == u'[') {
            const QChar close = c == u'"' ? u'"' : u']';
            // The name is taken as it stands between the marks, blanks included; if the closing
            // mark is absent, the rest of the SQL is the name.
            const qsizetype end = sql.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out << Token{Token::Word, sql.mid(i + 1, stop - i - 1), -1};
            i = stop + 1;
        } else if (c == u'?') {
            // Numbered in order of appearance, the same order in which values are bound, so the
            // number indexes both widths and values.
            out << Token{Token::Placeholder, QString(), marks++};
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype from = i;
            while (i < n && isWordChar(sql[i])) ++i;
            out << Token{Token::Word, sql.mid(from, i - from), -1};
        } else {
            out << Token{Token::Punct, QString(c), -1};
            ++i;
        }
    }
    return out;
}

// The name after the last "." of a qualified name.
QString lastPart(const QString &name) { return name.mid(name.lastIndexOf(u'.') + 1); }

class Reader {
public:
    // Keeps a reference, so the token list must outlive the reader.
    explicit Reader(const QList<Token> &t) : m_t(t) {}
    bool atEnd() const { return m_at >= m_t.size(); }
    bool isWord(const char *w) const
    {
        return !atEnd() && m_t[m_at].kind == Token::Word && m_t[m_at].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(char16_t p) const { return !atEnd() && m_t[m_at].kind == Token::Punct && m_t[m_at].text[0] == p; }
    // word and punct step forward only on a match, so a failed test leaves the position free for
    // another try.
    bool word(const char *w) { return isWord(w) && (++m_at, true); }
    bool punct(char16_t p) { return isPunct(p) && (++m_at, true); }
    bool name(QString *out)
    {
        // Accepts any word token, keywords too; the callers rely on the punctuation or keyword
        // that follows to reject a wrong shape.
        if (atEnd() || m_t[m_at].kind != Token::Word) return false;
        *out = lastPart(m_t[m_at++].text);
        return true;
    }
    // The tokens of one expression up to a "," or ")" outside brackets (or a top-level keyword that ends
    // an UPDATE's assignments); the reader stops on that token.
    QList<Token> expression()
    {
        QList<Token> e;
        int depth = 0;
        for (; !atEnd(); ++m_at) {
            const Token &t = m_t[m_at];
            // Tested before the depth changes, so the ")" closing a value list stops the reader
            // and the depth never goes below zero. In "coalesce(?, 0), ?" the comma inside the
            // brackets belongs to the first expression.
            if (depth == 0 && t.kind == Token::Punct && (t.text[0] == u',' || t.text[0] == u')')) break;
            if (depth == 0 && (isWord("where") || isWord("from") || isWord("returning"))) break;
            if (t.kind == Token::Punct && t.text[0] == u'(') ++depth;
            if (t.kind == Token::Punct && t.text[0] == u')') --depth;
            e << t;
        }
        return e;
    }

private:
    const QList<Token> &m_t;
    qsizetype m_at = 0;
};

// The placeholder an expression is made of alone, or -1.
int loneMark(const QList<Token> &e) { return e.size() == 1 && e[0].kind == Token::Placeholder ? e[0].placeholder : -1; }

QList<int> widthsOf(const QString &sql)
{
    const QList<Token> tokens = tokensOf(sql);
    int marks = 0;
    for (const Token &t : tokens) marks += t.kind == Token::Placeholder;
    // Starts at 0 throughout, so each early return below hands back the widths found so far and
    // leaves the rest uncut.
    QList<int> widths(marks, 0);
    if (!g_source || marks == 0) return widths;
    Reader r(tokens);
    QString table;
    const auto widthOf = [&](const QString &column) { return g_source(table, column); };
    if (r.word("insert")) {
        r.word("into");
        QStringList columns;
        // An INSERT without a column list stops here, since its values cannot be matched to names.
        if (!r.name(&table) || !r.punct(u'(')) return widths;
        do {
            QString c;
            if (!r.name(&c)) return widths;
            columns << c;
        } while (r.punct(u','));
        if (!r.punct(u')') || !r.word("values")) return widths;
        // One list of values per row; a multi-row INSERT repeats the list.
        do {
            if (!r.punct(u'(')) return widths;
            // Restarts for each row. In "(a, b) values (?, 5), (?, ?)" marks 0 and 1 belong to a,
            // and mark 2 to b.
            qsizetype k = 0;
            do {
                const int mark = loneMark(r.expression());
                // The position counts every expression, not just placeholders, so constants
                // between them do not shift the columns.
                if (mark >= 0 && k < columns.size()) widths[mark] = widthOf(columns[k]);
                ++k;
            } while (r.punct(u','));
            if (!r.punct(u')')) return widths;
        } while (r.punct(u','));
    } else if (r.word("update")) {
        if (!r.name(&table) || !r.word("set")) return widths;
        do {
            QString c;
            if (!r.name(&c) || !r.punct(u'=')) return widths;
            // The expression stops at a top-level "where", so in "set a = ? where b = ?" the loop
            // ends after a and the second mark keeps 0.
            const int mark = loneMark(r.expression());
            if (mark >= 0) widths[mark] = widthOf(c);
        } while (r.punct(u','));
    }
    return widths;
}

bool storesValues(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace()) ++i;
    // Both keywords have six letters, so looking at the first six non-blank-led characters is
    // enough to turn away queries without splitting them into tokens.
    const QStringView head = QStringView(sql).mid(i, 6);
    return head.compare(QLatin1String("insert"), Qt::CaseInsensitive) == 0 || head.compare(QLatin1String("update"), Qt::CaseInsensitive) == 0;
}

} // namespace

void install(Source source) { g_source = source; }

QList<int> placeholderWidths(const QString &sql)
{
    // The empty list makes cutTexts do nothing, and such statements take no room in the table.
    if (!storesValues(sql)) return {};
    // Texts are the program's own statements; the bound keeps a runaway from growing it for ever.
    static QHash<QString, QList<int>> known;
    // The key is the exact text, so a difference in case or spacing counts as another statement.
    // The table has no lock, so calls must not overlap between threads.
    if (const auto it = known.constFind(sql); it != known.constEnd()) return *it;
    if (known.size() >= 4096) known.clear();
    return *known.insert(sql, widthsOf(sql));
}

void cutTexts(const QString &sql, QVariantList &values)
{
    const QList<int> widths = placeholderWidths(sql);
    for (qsizetype i = 0; i < widths.size() && i < values.size(); ++i) {
        const int w = widths[i];
        // Only values held as QString are cut; numbers, amounts, dates and byte arrays pass
        // through whatever the column's width.
        if (w <= 0 || values[i].metaType().id() != QMetaType::QString) continue;
        // A character takes at most two bytes: most texts need no counting.
        const QString *text = static_cast<const QString *>(values[i].constData());
        if (text->size() * 2 <= w) continue;
        // gsCutByte takes a 16-bit width, so a wider column is limited to 32767 first.
        const QString cut = gsCutByte(*text, qint16(qMin(w, 32767)));
        // The cut is always a leading part of the text, so equal length means nothing was lost and
        // the value needs no replacing.
        if (cut.size() != text->size()) values[i] = cut;
    }
}

} // namespace TextColumnWidths
