/*
 * Copies one table from the shop connection to the terminal connection. The table definition fixes
 * the column list, and that one order is used for the select, the insert and the bound values. The
 * shop rows stay in an open recordset while one terminal transaction empties the table and refills
 * it in batches. A DbError at any point leads to a rollback, and the exception goes on to the
 * caller.
 */
#include "records/code_table_copy.h"

#include <algorithm>

#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
#include "records/rows/books_door.h"
#include "schema/column_value.h"
#include "schema/table_catalog.h"

namespace {

const QStringList kCounters = {QStringLiteral("CcdTcnt"), QStringLiteral("CcdTkemra"), QStringLiteral("CcdTjumsu"),
                               QStringLiteral("CcdCnt"), QStringLiteral("CcdKemra"), QStringLiteral("CcdJumsu")};

// A month ledger has no definition under its own name, so its last four digits select the TrsMast
// layout: "TrsMast2403" ends in 2403, which is above 0, and resolves to "TrsMast". Plain "TrsMast"
// ends in "Mast", converts to 0 and is looked up unchanged.
const TableDef &definitionOf(const QString &table)
{
    QString base = table;
    if (base.size() > 4 && base.right(4).toInt() > 0 && base.startsWith(QStringLiteral("TrsMast"), Qt::CaseInsensitive))
        base = QStringLiteral("TrsMast");
    const TableDef *def = findTableDef(base);
    if (!def) throw DbError(-1, QStringLiteral("Unknown table: ") + table);
    return *def;
}

// Call it directly after the failed call, since number and text are the connection's last error.
void fail(const DbConn &c) { throw DbError(c->lastErrorNumber(), c->lastErrorText()); }

} // namespace

void CopyCodeTable(const DbConn &shop, const DbConn &terminal, const QString &table, const QStringList &zeroed)
{
    const TableDef &def = definitionOf(table);
    QStringList names;
    for (const ColumnDef &c : def.columns) names << c.name;

    // Read first: a shop table that cannot be read leaves the terminal's rows alone.
    RsPtr rs;
    const qint32 rows = glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select ") + names.join(u',') + QStringLiteral(" From ") + table));

    const int perRow = int(names.size());
    // Limits a statement to 900 bound values: 40 columns give 22 rows, or 880 values. A table
    // wider than 900 columns still gets one row per statement.
    const int batch = std::max(1, 900 / perRow);
    const QString oneRow = QStringLiteral("(") + QStringLiteral("?,").repeated(perRow - 1) + QStringLiteral("?)");
    if (!terminal->beginTrans()) fail(terminal);
    try {
        // A partner's month ledger among them is the shop's, copied.
        const BooksCopy copy(BooksCopyKind::Restore, {terminal});
        if (!terminal->execute(SqlStatement(QStringLiteral("Delete From ") + table))) fail(terminal);
        qint32 done = 0;
        while (done < rows) {
            // The last batch takes what is left: 50 rows at a batch of 22 go as 22, 22 and 6. With
            // no shop rows the loop is skipped and the table ends empty.
            const int n = int(std::min<qint32>(batch, rows - done));
            SqlStatement ins(QStringLiteral("Insert Into %1 (%2) Values ").arg(table, names.join(u',')));
            QStringList marks;
            for (int r = 0; r < n; ++r, ++done, rs->moveNext()) {
                marks << oneRow;
                for (int i = 0; i < perRow; ++i) {
                    const ColumnDef &c = def.columns[i];
                    const bool zero = zeroed.contains(c.name, Qt::CaseInsensitive);
                    // Fields are read by position, which works because the select names the
                    // columns in definition order. Zeroed columns are selected too, so the
                    // positions do not shift.
                    ins << (zero ? valueForColumn(c, QVariant(0)) : valueForColumn(c, rs->field(i)));
                }
            }
            ins.sql += marks.join(u',');
            if (!terminal->execute(ins)) fail(terminal);
        }
        if (!terminal->commitTrans()) fail(terminal);
    } catch (...) {
        // The transaction may already be over when the commit itself failed, so its state is asked
        // first.
        if (terminal->inTransaction()) terminal->rollbackTrans();
        CloseRs(rs);
        throw;
    }
    CloseRs(rs);
    // The terminal's settings as held are those it had before.
    if (table.compare(QLatin1String("VokRegistry"), Qt::CaseInsensitive) == 0) ForgetKeptSettings();
}

void CopyCstCode(const DbConn &shop, const DbConn &terminal) { CopyCodeTable(shop, terminal, QStringLiteral("CstCode"), kCounters); }

