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
    VK_CST_CODE_FIELDS(VK_FIELD_READ)
    stored = totals();
}

void ClearGdsCode() { gtGdsCode.clear(); }

void MoveGdsCode(const Recordset &rs)
{
    gtGdsCode.fromRow(rs);
    if (glRegInt(QStringLiteral("PosGdsBnsPoint")) != 1) gtGdsCode.GcdSss5 = 0;
}

void ClearCstCode() { gtCstCode.clear(); }
void MoveCstCode(const Recordset &rs) { gtCstCode.fromRow(rs); }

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

void RunCstCodeUpt(const DbConn &conn)
{
    if (!conn) throw DbError(-1, QStringLiteral("The database connection is not open."));
    if (!conn->execute(gsCstCodeUptSql())) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
    gtCstCode.stored = gtCstCode.totals();
}

QString gsCstBarcode(Currency cstKey)
{
    DbConn conn;
    QString table = QStringLiteral("CstCode");
    switch (giTsState) {
    case 0: conn = gAdoMain; break;
    case 1: conn = gAdoPos; table = QStringLiteral("CstCodeTs"); break;
    case 2: conn = gAdoTs; break;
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
