/*
 * Runs a statement and copies its whole result into memory, where callers walk it with a cursor
 * and read fields by name or column. glOpenRs takes the rows from the connection's direct read or
 * else from a QSqlQuery, and both paths pass values through SqlDialect::readValue.
 */
#include "foundation/recordset.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "foundation/sql_dialect.h"

QVariant Recordset::field(const QString &name) const
{
    // With duplicate column names the first one wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) return field(i);
    return QVariant();
}

QVariant Recordset::field(int column) const
{
    // Past the last row, or in an empty result, a field reads as an invalid QVariant instead of
    // failing.
    if (m_pos < 0 || m_pos >= m_rows.size()) return QVariant();
    const QVariantList &row = m_rows[m_pos];
    return column >= 0 && column < row.size() ? row[column] : QVariant();
}

std::unique_ptr<Recordset> Recordset::subset(const QList<int> &positions) const
{
    auto out = std::make_unique<Recordset>();
    out->m_columns = m_columns;
    out->m_rows.reserve(positions.size());
    // Positions outside the rows are skipped: with 3 rows, {2, 0, 5} gives rows 2 and 0.
    for (int p : positions)
        if (p >= 0 && p < m_rows.size()) out->m_rows << m_rows[p];
    return out;
}

qint32 glOpenRs(const DbConn &conn, RsPtr &rs, const SqlStatement &st)
{
    // Replaced before anything can fail, so the previous rows are gone even when this throws.
    rs = std::make_unique<Recordset>();
    if (!conn) throw DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const DbBackend b = conn->backend();
    NativeStatements::Rows direct;
    bool ok = false;
    // True means the direct read took the statement, and ok then tells whether it succeeded; false
    // falls through to QSqlQuery.
    if (conn->readDirect(st, direct, &ok)) {
        if (!ok) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
        rs->m_columns = direct.columns;
        rs->m_rows.reserve(direct.rows.size());
        for (QVariantList &row : direct.rows) {
            for (qsizetype i = 0; i < row.size(); ++i) row[i] = SqlDialect::readValue(b, row[i], direct.types[i]);
            rs->m_rows << std::move(row);
        }
        return qint32(rs->m_rows.size());
    }
    QSqlQuery q;
    if (!conn->run(q, st)) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
    const QSqlRecord rec = q.record();
    QVector<QMetaType> types;
    for (int i = 0; i < rec.count(); ++i) {
        rs->m_columns << rec.fieldName(i);
        types << rec.field(i).metaType();
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) row << SqlDialect::readValue(b, q.value(i), types[i]);
        rs->m_rows << row;
    }
    // next() returns false at the end and on an error alike; without this check a broken read
    // would pass for a complete, shorter result.
    if (q.lastError().type() != QSqlError::NoError) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        conn->forgetKept(st.sql);
        throw DbError(DbConnection::errorNumberOf(e), e.text());
    }
    // The rows are copied out: the connection may run the same statement again.
    q.finish();
    return qint32(rs->m_rows.size());
}

void CloseRs(RsPtr &rs) { rs.reset(); }
