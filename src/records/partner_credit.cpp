// A partner's credit flag and limit, and what it owes in a month: read by the sales screen and the settlement.
#include "records/partner_credit.h"

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "schema/table_creation.h"

// Both globals are cleared before the query, so a partner without a row ends with flag 0 and limit
// 0, not with the values of the partner read before.
void ReadTrsMisuLimit(Currency trsKey)
{
    giTrsMisuSel = 0;
    gcTrsMisuLimit = Currency();
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TcdKey, TcdNo, TcdName, TcdSss5, TcdKemra From TrsCode Where TcdKey=?"),
                                            {QVariant::fromValue(trsKey)})) > 0) {
        // A fraction is dropped before the flag is narrowed to qint16.
        giTrsMisuSel = qint16(gcVal(rs->field(QStringLiteral("TcdSss5"))).wholeTrunc());
        gcTrsMisuLimit = gcVal(rs->field(QStringLiteral("TcdKemra")));
    }
    CloseRs(rs);
}

namespace {
// Runs a query of one sum; the result stays zero when no row comes back.
Currency sumOf(const SqlStatement &st)
{
    RsPtr rs;
    Currency v;
    if (glOpenRs(gAdoMain, rs, st) > 0) v = gcVal(rs->field(0));
    CloseRs(rs);
    return v;
}
} // namespace

// Adds three separate sums. An opening balance of 50,000 with credit sales of 30,000 and
// collections of 20,000 gives 60,000 owed.
Currency gcTrsMisu(Currency trsKey, qint16 year, qint16 month)
{
    const qint16 yymm = giYyMm(year, month);
    const QString ledger = gsMonTableName(QString(), QStringLiteral("TrsMast"), yymm);
    const QString chits = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    // The names go into the SQL as text because a table name cannot be bound, so an empty one has
    // to stop here.
    if (ledger.isEmpty() || chits.isEmpty()) throw DbError(0, QStringLiteral("invalid work month"));
    const QVariant key = QVariant::fromValue(trsKey);
    const QString yyyymm = gsDateText(year, month, 1, 0, 0).left(6);
    // The inner join leaves out ledger rows whose partner has no TrsCode row. The pattern of year,
    // month and % takes every day of the month.
    const Currency opening = sumOf(SqlStatement(
        QStringLiteral("Select Sum(A.TmsMcMisu) - Sum(A.TmsMiMiji) From %1 A Join TrsCode B On A.TmsTrsKey = B.TcdKey"
                       " Where A.TmsTrsKey=? And A.TmsDate Like ?")
            .arg(ledger),
        {key, yyyymm + u'%'}));
    const Currency credit = sumOf(SqlStatement(QStringLiteral("Select Sum(PctOiSang) From %1 Where PctTrsKey=? And PctJunsong=1").arg(chits), {key}));
    const Currency collected =
        sumOf(SqlStatement(QStringLiteral("Select Sum(PctRGum) From %1 Where PctTrsKey=? And PctJunsong=1 And PctSss2=9").arg(chits), {key}));
    return opening + credit - collected;
}

Currency gcTrsMisuNow(Currency trsKey) { return gcTrsMisu(trsKey, giWorkYear, giWorkMon); }

// Reaching the limit exactly is allowed: with 80,000 owed and a limit of 100,000, a credit part of
// 20,000 passes and 20,001 is over. The partner's flag is not looked at here.
bool gbTrsMisuOver(Currency receivable, Currency credit, Currency limit)
{
    // A sale that adds nothing to what is owed (cash, a collection, a return) is never held back by it.
    return credit > Currency() && receivable + credit > limit;
}

QString gsTrsMisuOverMsg(Currency receivable, Currency credit, Currency limit)
{
    return QStringLiteral("미수한도 초과로 저장불가 (") + gsGumText(receivable + credit, 0) + QStringLiteral("/")
         + gsGumText(limit, 0) + QStringLiteral(") ..... !");
}
