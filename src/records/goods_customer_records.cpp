/*
 * Copies goods and customer rows into two global images and sends changes in a customer's running
 * totals back as SQL increments. Reading a customer also snapshots the totals; RunCstCodeUpt
 * writes the difference between image and snapshot, then renews the snapshot. gtMoveCustomerHeld
 * bypasses the images: it reads the held sums from the database, limits a reduction to them and
 * updates the row directly. A closed connection or a failed statement is thrown as DbError.
 */
#include "records/goods_customer_records.h"
#include "records/rows/customer_rows.h"

#include "foundation/kv_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"

using rowimage::bind;

void GdsCodeRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_GDS_CODE_FIELDS(VK_FIELD_READ)
}

void CstCodeRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    // The snapshot below must follow this read. Taken earlier, it would hold the previous totals,
    // and the next update would add the difference between two unrelated states.
    VK_CST_CODE_FIELDS(VK_FIELD_READ)
    stored = totals();
}

void ClearGdsCode() { gtGdsCode.clear(); }

void MoveGdsCode(const Recordset &rs)
{
    gtGdsCode.fromRow(rs);
    // Has to come after the read, which would otherwise put the column's value back.
    if (glRegInt(QStringLiteral("PosGdsBnsPoint")) != 1) gtGdsCode.GcdSss5 = 0;
}

void ClearCstCode() { gtCstCode.clear(); }
void MoveCstCode(const Recordset &rs) { gtCstCode.fromRow(rs); }

// Example: CcdKemra was read as 50000 and is now 62000, so 12000 is bound; if another terminal has
// meanwhile raised the row to 53000, it ends at 65000. A lowered total gives a negative increment.
// The date is overwritten, not merged. The values must stay in the order of the question marks.
SqlStatement gsCstCodeUptSql()
{
    const CstCodeRow &c = gtCstCode;
    // The counts are int columns: their increments go in as whole numbers.
    return SqlStatement(QStringLiteral("Update CstCode Set CcdLpdate=?,"
                                       " CcdTcnt=COALESCE(CcdTcnt,0)+?, CcdTkemra=COALESCE(CcdTkemra,0)+?,"
                                       " CcdTjumsu=COALESCE(CcdTjumsu,0)+?, CcdCnt=COALESCE(CcdCnt,0)+?,"
                                       " CcdKemra=COALESCE(CcdKemra,0)+?, CcdJumsu=COALESCE(CcdJumsu,0)+?"
                                       " Where CcdKey=?"),
                        {c.CcdLpdate, bind((c.CcdTcnt - c.stored.CcdTcnt).toLong()), bind(c.CcdTkemra - c.stored.CcdTkemra),
                         bind(c.CcdTjumsu - c.stored.CcdTjumsu), bind((c.CcdCnt - c.stored.CcdCnt).toLong()),
                         bind(c.CcdKemra - c.stored.CcdKemra), bind(c.CcdJumsu - c.stored.CcdJumsu), bind(c.CcdKey)});
}

// The snapshot is renewed only after the update succeeded: a second call then adds nothing twice,
// and after a throw the difference is still there to be written.
void RunCstCodeUpt(const DbConn &conn)
{
    if (!conn) throw DbError(-1, QStringLiteral("The database connection is not open."));
    if (!conn->execute(gsCstCodeUptSql())) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
    gtCstCode.stored = gtCstCode.totals();
}

// Additions pass unchanged; a reduction stops at what is held. A move of -500 against 300 held
// gives -300, and against a negative balance it gives 0.
Currency gcMoveHeld(const Currency &move, const Currency &held)
{
    if (move >= Currency()) return move;
    return -qMin(-move, qMax(held, Currency()));
}

// Returns the move really applied, which can be smaller than m. When the customer has no row,
// nothing is written and m comes back as given.
CustomerMove gtMoveCustomerHeld(const DbConn &conn, const Currency &cst, const CustomerMove &m, bool visit)
{
    if (!conn) throw DbError(-1, QStringLiteral("The database connection is not open."));
    const auto run = [&conn](const SqlStatement &st) {
        if (!conn->execute(st)) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
    };
    // The lock travels with the read that follows it, which fails with its error should it fail.
    if (!conn->executeLater(SqlStatement(QStringLiteral("Update CstCode Set CcdKey=CcdKey Where CcdKey=?"), {bind(cst)}), 1))
        throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
    // The self-assignment above changes no data and is there for its lock, so that the sums read
    // here still hold when the update runs.
    RsPtr rs;
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select CcdKemra, CcdJumsu From CstCode Where CcdKey=?"), {bind(cst)})) == 0) {
        CloseRs(rs);
        return m;
    }
    // Fields are taken by position, so the Select must keep purchases first and points second.
    const CustomerMove moved{gcMoveHeld(m.purchases, gcVal(rs->field(0))), gcMoveHeld(m.points, gcVal(rs->field(1)))};
    CloseRs(rs);
    const qint32 visits = visit ? 1 : 0;
    if (moved.purchases.isZero() && moved.points.isZero() && visits == 0) return moved;
    // Both sets of totals move by the same limited amounts, although the limit comes from CcdKemra
    // and CcdJumsu alone.
    run(SqlStatement(QStringLiteral("Update CstCode Set CcdTcnt=COALESCE(CcdTcnt,0)+?, CcdCnt=COALESCE(CcdCnt,0)+?,"
                                    " CcdTkemra=COALESCE(CcdTkemra,0)+?, CcdKemra=COALESCE(CcdKemra,0)+?,"
                                    " CcdTjumsu=COALESCE(CcdTjumsu,0)+?, CcdJumsu=COALESCE(CcdJumsu,0)+? Where CcdKey=?"),
                     {visits, visits, bind(moved.purchases), bind(moved.purchases), bind(moved.points), bind(moved.points), bind(cst)}));
    return moved;
}

QString gsCstBarcode(Currency cstKey)
{
    DbConn conn;
    // A placeholder cannot stand for a table name, so it goes into the SQL text; it is one of two
    // fixed names.
    QString table = QStringLiteral("CstCode");
    switch (giTsState) {
    case 0: conn = gAdoMain; break;
    case 1: conn = gAdoPos; table = QStringLiteral("CstCodeTs"); break;
    case 2: conn = gAdoTs; break;
    // An unknown state gives an empty barcode, whereas a known state with a closed connection
    // throws.
    default: return QString();
    }
    if (!conn) throw DbError(-1, QStringLiteral("The database connection is not open."));
    RsPtr rs;
    QString barcode;
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select CcdBarcode From %1 Where CcdKey=?").arg(table),
                                        {bind(cstKey)}))
        > 0)
        barcode = gsVal(rs->field(QStringLiteral("CcdBarcode")));
    CloseRs(rs);
    return barcode;
}
