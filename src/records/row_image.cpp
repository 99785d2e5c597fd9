#include "records/row_image.h"

#include <QHash>
#include <QRegularExpression>
#include <limits>

#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "schema/table_catalog.h"

namespace rowimage {

RowReader::RowReader(const Recordset &rs) : m_rs(rs)
{
    const QStringList cols = rs.columns();
    m_lower.reserve(cols.size());
    for (const QString &c : cols) m_lower << c.toLower();
}

QVariant RowReader::value(const char *column) const
{
    const int i = int(m_lower.indexOf(QString::fromLatin1(column).toLower()));
    if (i < 0) throw DbError(-1, QStringLiteral("Item cannot be found in the collection: %1").arg(QLatin1String(column)));
    return m_rs.field(i);
}

static qint64 wholeOf(const QVariant &v, const char *column, qint64 lo, qint64 hi)
{
    const qint64 n = gcVal(v).toInt64();
    if (n < lo || n > hi) throw RowImageError(RowImageError::Overflow, QStringLiteral("Overflow: %1").arg(QLatin1String(column)));
    return n;
}

void RowReader::read(const char *column, qint16 &out) const
{
    out = qint16(wholeOf(value(column), column, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

void RowReader::read(const char *column, qint32 &out) const
{
    out = qint32(wholeOf(value(column), column, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

void RowReader::read(const char *column, Currency &out) const { out = gcVal(value(column)); }

void RowReader::read(const char *column, QString &out) const { out = gsVal(value(column)); }

namespace {

// The layout a table name was made from: a month table's base name without its yymm suffix (and, for a
// terminal copy, without its "T"), or the fixed table's own name. Null for a table the catalogue lacks.
const TableDef *layoutOf(const QString &table)
{
    static const QRegularExpression month(QStringLiteral("^(.*?)(T?)([0-9]{4})$"));
    if (const QRegularExpressionMatch m = month.match(table); m.hasMatch()) {
        const QString base = m.captured(1);
        if (!m.captured(2).isEmpty()) {
            if (const TableDef *d = findTableDef(base, TableKind::MonthWithTerminalCopy)) return d;
            if (const TableDef *d = findTableDef(base + m.captured(2), TableKind::Month)) return d;
        }
        if (const TableDef *d = findTableDef(base, TableKind::Month)) return d;
        if (const TableDef *d = findTableDef(base, TableKind::MonthWithTerminalCopy)) return d;
        if (const TableDef *d = findTableDef(base, TableKind::CentralMonth)) return d;
    }
    return findTableDef(table);
}

// Byte widths of the table's char(n) and varchar(n) columns by lower-case name.
QHash<QString, int> textWidths(const QString &table)
{
    QHash<QString, int> widths;
    if (const TableDef *d = layoutOf(table))
        for (const ColumnDef &c : d->columns)
            if ((c.type == ColType::Char || c.type == ColType::VarChar) && c.width > 0) widths.insert(c.name.toLower(), c.width);
    return widths;
}

} // namespace

SqlStatement insertStatement(const QString &table, const QStringList &columns, QVariantList values)
{
    // The text of a table's INSERT and the byte widths of its columns are worked out once per list of
    // columns (a row image's list is one shared list, so finding it again is cheap).
    struct Made {
        QStringList columns;
        QString sql;
        QList<int> widths;  // per column; 0 for a column that is not of fixed width
    };
    static QHash<QString, QList<Made>> made;
    QList<Made> &forTable = made[table];
    const Made *m = nullptr;
    for (const Made &k : std::as_const(forTable))
        if (k.columns == columns) m = &k;
    if (!m) {
        const QHash<QString, int> byName = textWidths(table);
        QList<int> widths;
        QString marks;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            widths << byName.value(columns[i].toLower(), 0);
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        }
        forTable.append(Made{columns, QStringLiteral("Insert into %1 (%2) Values (%3)").arg(table, columns.join(QStringLiteral(", ")), marks), widths});
        m = &forTable.last();
    }
    // A text goes in cut to its column's width in CP949 bytes on whole characters, so that both backends
    // keep the same text (SQLite would keep it whole, PostgreSQL refuse the row).
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        const int w = m->widths[i];
        if (w <= 0 || values[i].metaType().id() != QMetaType::QString) continue;
        // A character takes at most two bytes: most texts need no counting.
        const QString *text = static_cast<const QString *>(values[i].constData());
        if (text->size() * 2 > w && glByteLen(*text) > w) values[i] = gsCutByte(*text, qint16(qMin(w, 32767)));
    }
    return SqlStatement(m->sql, std::move(values));
}

} // namespace rowimage

QString gsMonthSuffixOf(int year, int month)
{
    if (year < 0 || month < 1 || month > 12)
        throw RowImageError(RowImageError::Overflow, QStringLiteral("work date out of range: %1-%2").arg(year).arg(month));
    return QStringLiteral("%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString gsWorkMonSuffix() { return gsMonthSuffixOf(giWorkYear, giWorkMon); }

QString gsDate8(int year, int month, int day)
{
    return QStringLiteral("%1%2%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}
