/*
 * Moves data both ways between the central database (gAdoTs) and the terminal database (gAdoPos).
 * The receive loads both central tables into memory as ready insert statements and then replaces
 * the terminal copies in one transaction. The send loads the queued headers into memory and
 * handles them one by one, each with its own central and terminal transaction. SendCstTsChit takes
 * its rows from gtPanChitOn and gtPanListOn, so both must be filled before it is called. Failures
 * travel as DbError, which the callers here use to roll back.
 */
#include "records/cst_exchange.h"

#include <vector>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "records/cst_queue.h"
#include "records/customer_search.h"
#include "schema/column_value.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"

namespace {

// Returns the same connection, so the check can sit inside the call that uses it. A null or closed
// connection becomes a DbError instead of a null access.
const DbConn &need(const DbConn &c)
{
    if (!c || !c->isOpen()) throw DbError(-1, QStringLiteral("The database connection is not open."));
    return c;
}

// Turns a false result into an exception, so a failed statement cannot be passed over and the
// surrounding transaction is rolled back.
void exec(const DbConn &c, const SqlStatement &st)
{
    if (!need(c)->execute(st)) throw DbError(c->lastErrorNumber(), c->lastErrorText());
}

// One table's rows as finished inserts. Holding them in memory ends the central read before the
// terminal transaction begins.
struct Copy {
    QString table;
    QStringList names;
    std::vector<SqlStatement> rows;
};

// Reads the central rows of `from` (columns of the copy's layout, `where` bound) into inserts into `to`.
Copy readCentral(const QString &from, const QString &to, const QString &where, const QVariantList &values, const QStringList &zeroed)
{
    // The layout is that of the receiving table, so the central table must have each of its
    // columns under the same name.
    const TableDef *def = findTableDef(to);
    if (!def) throw DbError(-1, QStringLiteral("Unknown table: ") + to);
    Copy copy{to, {}, {}};
    for (const ColumnDef &c : def->columns) copy.names << c.name;
    // One mark per column: three columns give "?,?,?", that is "?," twice and a last "?".
    const QString ins = QStringLiteral("Insert Into %1 (%2) Values (%3)")
                            .arg(to, copy.names.join(u','), QStringLiteral("?,").repeated(int(copy.names.size()) - 1) + u'?');
    RsPtr rs;
    // The condition is pasted directly after the table name, so it must be empty or start with a
    // space.
    const qint32 n = glOpenRs(need(gAdoTs), rs,
                              SqlStatement(QStringLiteral("Select %1 From %2%3").arg(copy.names.join(u','), from, where), values));
    for (qint32 r = 0; r < n; ++r, rs->moveNext()) {
        SqlStatement st(ins);
        for (int i = 0; i < int(def->columns.size()); ++i) {
            const ColumnDef &c = def->columns[i];
            // A zeroed column is still part of the select, which keeps field(i) in step with the
            // definition.
            st << (zeroed.contains(c.name, Qt::CaseInsensitive) ? valueForColumn(c, QVariant(0)) : valueForColumn(c, rs->field(i)));
        }
        copy.rows.push_back(st);
    }
    CloseRs(rs);
    return copy;
}

// Needs an open transaction of the caller: the delete comes first, and a failed insert gets the
// old rows back only through the rollback. An empty copy leaves the table empty.
void replace(const DbConn &c, const Copy &copy)
{
    exec(c, SqlStatement(QStringLiteral("Delete From ") + copy.table));
    QList<SqlStatement> rows(copy.rows.begin(), copy.rows.end());
    qsizetype failedAt = -1;
    if (!rows.isEmpty() && !c->executeRows(rows, &failedAt)) throw DbError(c->lastErrorNumber(), c->lastErrorText());
}

} // namespace

void ReceiveCstData(const CstTransferStep &step)
{
    // Both central tables are read before the terminal's copies are touched.
    if (step) step(QStringLiteral("CstCodeTs"), 100);
    const QStringList counters = {QStringLiteral("CcdTcnt"), QStringLiteral("CcdTkemra"), QStringLiteral("CcdTjumsu"),
                                  QStringLiteral("CcdCnt"), QStringLiteral("CcdKemra"), QStringLiteral("CcdJumsu")};
    // With giSetCstAll other than 1, the store number is bound against CcdSss1, and customers with
    // another value there are left out.
    const Copy customers = giSetCstAll == 1
        ? readCentral(QStringLiteral("CstCode"), QStringLiteral("CstCodeTs"), QString(), {}, counters)
        : readCentral(QStringLiteral("CstCode"), QStringLiteral("CstCodeTs"), QStringLiteral(" Where CcdSss1=?"), {int(giSupTrsNo)}, counters);
    if (step) step(QStringLiteral("VokRegistryTs"), 100);
    const Copy settings = readCentral(QStringLiteral("VokRegistry"), QStringLiteral("VokRegistryTs"), QString(), {}, {});

    const DbConn &pos = need(gAdoPos);
    if (!pos->beginTrans()) throw DbError(pos->lastErrorNumber(), pos->lastErrorText());
    try {
        replace(pos, customers);
        replace(pos, settings);
        if (!pos->commitTrans()) throw DbError(pos->lastErrorNumber(), pos->lastErrorText());
    } catch (...) {
        // A failed commit may have ended the transaction already, hence the question before the
        // rollback.
        if (pos->inTransaction()) pos->rollbackTrans();
        throw;
    }
    // The central settings as held are those the terminal had before.
    ForgetKeptSettings();
}

// Each row read overwrites gtPanListOn. When nothing matches, the row is not touched, so the
// caller clears it beforehand, and the returned 0 makes SendCstTsChit leave out the list and the
// totals.
qint32 ReadCstOnList(qint16 year, qint16 mon, qint16 day, qint32 chtNo)
{
    RsPtr rs;
    const qint32 n = glOpenRs(need(gAdoPos), rs,
                              SqlStatement(QStringLiteral("Select * From PanListOn Where PclYear=? And PclMon=? And PclDay=? And PclChtNo=?"
                                                          " And PclSel=0 Order By PclYear, PclMon, PclDay, PclChtNo"),
                                           {year, mon, day, chtNo}));
    for (qint32 i = 0; i < n; ++i, rs->moveNext()) MovePanListOn(*rs);
    CloseRs(rs);
    return n;
}

// Must run inside a central transaction: header, list row and customer totals belong together, and
// the deletes here come before their inserts.
void SendCstTsChit(const QString &suffix, qint32 listRows)
{
    const PanChitOnRow &h = gtPanChitOn;
    const QString chitT = QStringLiteral("PanChitT") + suffix;
    // Sending a header twice leaves one central row.
    exec(gAdoTs, SqlStatement(QStringLiteral("Delete From %1 Where PctYear=? And PctMon=? And PctDay=? And PctComNo=? And PctChtNo=?").arg(chitT),
                              {h.PctYear, h.PctMon, h.PctDay, h.PctComNo, h.PctChtNo}));
    exec(gAdoTs, h.insertSql(chitT));
    // The amounts for the totals come from the list row, so without one the header goes alone and
    // the customer's totals stay unchanged.
    if (listRows == 0) return;
    const PanListOnRow &l = gtPanListOn;
    const QString listT = QStringLiteral("PanListT") + suffix;
    exec(gAdoTs, SqlStatement(QStringLiteral("Delete From %1 Where PclYear=? And PclMon=? And PclDay=? And PclComNo=? And PclChtNo=?").arg(listT),
                              {l.PclYear, l.PclMon, l.PclDay, l.PclComNo, l.PclChtNo}));
    exec(gAdoTs, l.insertSql(listT));
    // A header without a customer key has no totals to raise. Otherwise a list row with PclGum01
    // 12000 and PclGum02 120 adds 12000 to both amount columns, 120 to both point columns and 1 to
    // both counts.
    if (h.PctCSTKey.isZero()) return;
    // Added to what the central row holds, so the sends of several stores add up.
    exec(gAdoTs, SqlStatement(QStringLiteral("Update CstCode Set CcdTcnt=COALESCE(CcdTcnt,0)+1, CcdTkemra=COALESCE(CcdTkemra,0)+?,"
                                             " CcdTjumsu=COALESCE(CcdTjumsu,0)+?, CcdCnt=COALESCE(CcdCnt,0)+1,"
                                             " CcdKemra=COALESCE(CcdKemra,0)+?, CcdJumsu=COALESCE(CcdJumsu,0)+? Where CcdKey=?"),
                              {QVariant::fromValue(l.PclGum01), QVariant::fromValue(l.PclGum02), QVariant::fromValue(l.PclGum01),
                               QVariant::fromValue(l.PclGum02), QVariant::fromValue(h.PctCSTKey)}));
}

void SendCstOnData(const CstTransferStep &step)
{
    if (step) step(QString(), 0);
    // The queue is read whole first: its rows are deleted while the send goes on.
    std::vector<PanChitOnRow> queue;
    {
        RsPtr rs;
        const qint32 n = glOpenRs(need(gAdoPos), rs,
                                  SqlStatement(QStringLiteral("Select * From PanChitOn Order By PctYear, PctMon, PctDay, PctChtNo")));
        for (qint32 i = 0; i < n; ++i, rs->moveNext()) {
            ClearCstTsChit();
            MovePanChitOn(*rs);
            // A copy is stored because gtPanChitOn is overwritten by the next row.
            queue.push_back(gtPanChitOn);
        }
        CloseRs(rs);
    }
    const DbConn &pos = need(gAdoPos);
    QString previous;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // Reported before the row is sent, in whole percent: three headers give 33, 66 and 100. An
        // empty queue does not enter the loop, so there is no division by zero.
        if (step) step(QString(), int((i + 1) * 100 / queue.size()));
        const PanChitOnRow &row = queue[i];
        // Worked out for each row, since the queue can hold sales of several months. A date
        // without a valid suffix stops the send before a transaction is open for that row.
        const qint16 yymm = giYyMm(row.PctYear, row.PctMon);
        const QString suffix = gsMonTableSuffix(yymm);
        if (suffix.isEmpty()) throw DbError(-1, QStringLiteral("잘못된 년월: %1 %2").arg(row.PctYear).arg(row.PctMon));
        // Reading the queue left the last header in gtPanChitOn, so the current one is put back
        // for SendCstTsChit.
        gtPanChitOn = row;
        ClearCstTsList();
        const qint32 listRows = ReadCstOnList(row.PctYear, row.PctMon, row.PctDay, row.PctChtNo);
        // The suffix is not empty here, so the first header gets its tables made sure of. Headers
        // of January, January and February lead to two calls, both ahead of the row's transaction.
        if (suffix != previous) {
            CreateTsMonTables(yymm);
            previous = suffix;
        }
        const DbConn &ts = need(gAdoTs);
        if (!ts->beginTrans()) throw DbError(ts->lastErrorNumber(), ts->lastErrorText());
        // Tells the catch block whether this pass opened the terminal transaction. It stays false
        // when a central statement fails first.
        bool posBegun = false;
        try {
            const BooksCopy copy(BooksCopyKind::CentralSend, {ts});
            SendCstTsChit(suffix, listRows);
            if (!pos->beginTrans()) throw DbError(pos->lastErrorNumber(), pos->lastErrorText());
            posBegun = true;
            exec(pos, SqlStatement(QStringLiteral("Delete From PanChitOn Where PctYear=? And PctMon=? And PctDay=? And PctChtNo=?"),
                                   {row.PctYear, row.PctMon, row.PctDay, row.PctChtNo}));
            // The PclSel=0 condition is the same as in ReadCstOnList, so list rows that were not
            // read for sending stay in the table.
            exec(pos, SqlStatement(QStringLiteral("Delete From PanListOn Where PclYear=? And PclMon=? And PclDay=? And PclChtNo=? And PclSel=0"),
                                   {row.PctYear, row.PctMon, row.PctDay, row.PctChtNo}));
            // Central first: the queued rows leave only once the central database holds the copy.
            if (!ts->commitTrans()) throw DbError(ts->lastErrorNumber(), ts->lastErrorText());
        } catch (...) {
            if (ts->inTransaction()) ts->rollbackTrans();
            if (posBegun && pos->inTransaction()) pos->rollbackTrans();
            throw;
        }
        if (!pos->commitTrans()) {
            // The error is saved before the rollback, which could replace the connection's last
            // error.
            const DbError e(pos->lastErrorNumber(), pos->lastErrorText());
            if (pos->inTransaction()) pos->rollbackTrans();
            throw e;
        }
    }
    if (step) step(QString(), 100);
}
