#include "records/row_image.h"

#include <QHash>
#include <limits>

#include "foundation/session.h"
#include "foundation/values.h"

namespace rowimage {

namespace {
// A statement gives the same columns every time it runs, and a row image is filled from many of its rows:
// the names are lowered and indexed once per list of columns.
std::shared_ptr<const QHash<QString, int>> columnIndex(const QStringList &columns)
{
    thread_local QHash<QStringList, std::shared_ptr<const QHash<QString, int>>> known;
    if (const auto it = known.constFind(columns); it != known.cend()) return *it;
    auto index = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = columns[i].toLower();
        if (!index->contains(name)) index->insert(name, i);
    }
    if (known.size() >= 256) known.clear();
    known.insert(columns, index);
    return index;
}
} // namespace

RowReader::RowReader(const Recordset &rs) : m_rs(rs), m_index(columnIndex(rs.columns())) {}

QVariant RowReader::value(const char *column) const
{
    const int i = m_index->value(QString::fromLatin1(column).toLower(), -1);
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

SqlStatement insertStatement(const QString &table, const QStringList &columns, QVariantList values)
{
    // The text of a table's INSERT is worked out once per list of columns (a row image's list is one shared
    // list, so finding it again is cheap). Texts are cut to their columns' widths where they are bound.
    struct Made {
        QStringList columns;
        QString sql;
    };
    static QHash<QString, QList<Made>> made;
    QList<Made> &forTable = made[table];
    for (const Made &k : std::as_const(forTable))
        if (k.columns == columns) return SqlStatement(k.sql, std::move(values));
    QString marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    forTable.append(Made{columns, QStringLiteral("Insert into %1 (%2) Values (%3)").arg(table, columns.join(QStringLiteral(", ")), marks)});
    return SqlStatement(forTable.last().sql, std::move(values));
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
