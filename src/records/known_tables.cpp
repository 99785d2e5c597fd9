/*
 * Takes names the connection has already seen as found, drops repeats regardless of case, and asks
 * about the rest in one Union All, or through giKnownTableExists when just one is left.
 */
#include "records/known_tables.h"

#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "schema/table_creation.h"

QSet<QString> gtKnownTables(const DbConn &conn, const QStringList &names)
{
    QSet<QString> found;
    QStringList asked, selects;
    QVariantList values;
    for (const QString &name : names) {
        const QString lower = name.toLower();
        if (conn->tableSeen(name)) {
            found.insert(lower);
        } else if (!asked.contains(lower)) {
            asked << lower;
            const SqlStatement st = SqlDialect::tableExistsStatement(conn->backend(), name);
            selects << st.sql;
            values << st.values;
        }
    }
    if (selects.isEmpty()) return found;
    if (selects.size() == 1) {
        if (giKnownTableExists(conn, asked.front()) != 0) found.insert(asked.front());
        return found;
    }
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(selects.join(QStringLiteral(" Union All ")), values));
    for (; rs && !rs->eof(); rs->moveNext()) {
        const QString name = rs->field(0).toString().toLower();
        if (!asked.contains(name)) continue;
        found.insert(name);
        // A table created in an open transaction can vanish with its rollback, so a name found
        // there is returned but not noted.
        if (!conn->inTransaction()) conn->noteTableSeen(name);
    }
    CloseRs(rs);
    return found;
}
