#include "sales/partner_receivable.h"

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "schema/table_creation.h"

namespace {
Currency sumOf(const SqlStatement &st)
{
    RsPtr rs;
    Currency v;
    if (glOpenRs(gAdoMain, rs, st) > 0) v = gcVal(rs->field(0));
    CloseRs(rs);
    return v;
}
} // namespace

Currency gcTrsMisu(Currency trsKey, qint16 year, qint16 month)
{
    const qint16 yymm = giYyMm(year, month);
    const QString ledger = gsMonTableName(QString(), QStringLiteral("TrsMast"), yymm);
    const QString chits = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    if (ledger.isEmpty() || chits.isEmpty()) throw DbError(0, QStringLiteral("invalid work month"));
    const QVariant key = QVariant::fromValue(trsKey);
    const QString yyyymm = gsDateText(year, month, 1, 0, 0).left(6);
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

void SetKoreaChar(const QString &key, const QString &text)
{
    if (!gAdoMain) return;
    const QString k = gsTrim(key);
    const QString value = gsCutByte(gsTrim(text), 50);
    if (!gAdoMain->beginTrans()) return;
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select regKey From VokKorea Where regKey=?"), {key}));
        CloseRs(rs);
        const bool ok = n == 0
            ? gAdoMain->execute(SqlStatement(QStringLiteral("Insert Into VokKorea (regKey, regInt, regChar, regText, regSss1, regSss2, regSss3,"
                                                            " regSss4, regSss5) Values (?,0,?,'',0,0,0,0,0)"),
                                             {k, value}))
            : gAdoMain->execute(SqlStatement(QStringLiteral("Update VokKorea Set regChar=? Where regKey=?"), {value, k}));
        if (ok && gAdoMain->commitTrans()) return;
    } catch (const DbError &) {
    }
    gAdoMain->rollbackTrans();
}

QString gsPosVersionKey(qint16 posNo) { return gsCyText(Currency(posNo), 1) + QStringLiteral("gsSetPosVersion"); }
