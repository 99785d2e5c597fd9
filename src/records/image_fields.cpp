/*
 * Converts recordset columns to typed row fields and builds insert statements with placeholders.
 * The typed reads go through column, which refuses a missing name, and whole numbers pass through
 * Currency before they are narrowed.
 */
#include "records/image_fields.h"

#include <limits>

#include "foundation/values.h"

namespace imagefields {

// 32767 passes and 32768 throws; a bare cast would turn the latter into -32768.
qint16 toInt16(Currency v)
{
    const qint64 n = v.toInt64();
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) throw CurrencyOverflow();
    return qint16(n);
}

qint32 toInt32(Currency v) { return v.toLong(); }

// Reports a missing column by name, ignoring upper and lower case.
QVariant column(const Recordset &rs, const QString &name)
{
    if (!rs.columns().contains(name, Qt::CaseInsensitive))
        throw DbError(-1, QStringLiteral("Column not found: %1").arg(name));
    return rs.field(name);
}

template <> qint16 read<qint16>(const Recordset &rs, const QString &name) { return toInt16(gcVal(column(rs, name))); }
template <> qint32 read<qint32>(const Recordset &rs, const QString &name) { return toInt32(gcVal(column(rs, name))); }
template <> Currency read<Currency>(const Recordset &rs, const QString &name) { return gcVal(column(rs, name)); }
template <> QString read<QString>(const Recordset &rs, const QString &name) { return gsVal(column(rs, name)); }

// Two values give "Values(?, ?)". The marks follow the values, so columns must have the same
// length.
SqlStatement insert(const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList marks;
    marks.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return SqlStatement(QStringLiteral("Insert into %1(%2) Values(%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        values);
}

// Accepts 0 to 150, which makes 151 slots.
void checkLineIndex(int i)
{
    if (i < 0 || i > 150) throw std::out_of_range("subscript out of range");
}

} // namespace imagefields
