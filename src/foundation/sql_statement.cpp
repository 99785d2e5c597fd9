/*
 * Turns a statement and its bound values into readable SQL text. The renderer walks the SQL one
 * character at a time, swaps each "?" outside a quoted string for the next value written as a
 * literal, and passes the finished text through the card mask. A "?" met after the values have run
 * out stays as it is, and surplus values are ignored.
 */
#include "foundation/sql_statement.h"

#include <QDate>
#include <QDateTime>

#include "foundation/card_mask.h"
#include "foundation/currency.h"
#include "foundation/values.h"

namespace {
QString quoted(QString s) { return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\''; }

QString literal(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return QStringLiteral("Null");
    const int id = v.userType();
    if (id == qMetaTypeId<Currency>()) return v.value<Currency>().toString();
    switch (id) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return quoted(gsValueText(v));
    case QMetaType::QDate:
        return quoted(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
        return quoted(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        return gsValueText(v);
    default:
        return quoted(v.toString());
    }
}
} // namespace

QString SqlStatement::render() const
{
    QString out;
    out.reserve(sql.size() + values.size() * 8);
    bool inQuote = false;
    qsizetype next = 0;
    for (QChar c : sql) {
        // A doubled apostrophe inside a string flips the flag twice, so 'it''s ?' stays quoted to
        // its end.
        if (c == u'\'') inQuote = !inQuote;
        if (c == u'?' && !inQuote && next < values.size()) {
            out += literal(values[next++]);
            continue;
        }
        out += c;
    }
    // Masking comes last so that it covers digits from the values as well as those in the SQL.
    return gsMaskCardText(out);
}
