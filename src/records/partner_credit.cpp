// A partner's credit flag, limit and receivable of the work month, read for the settlement.
#include "records/partner_credit.h"

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "schema/table_creation.h"

void ReadTrsMisuLimit(Currency trsKey)
{
    giTrsMisuSel = 0;
    gcTrsMisuLimit = Currency();
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TcdKey, TcdNo, TcdName, TcdSss5, TcdKemra From TrsCode Where TcdKey=?"),
                                            {QVariant::fromValue(trsKey)})) > 0) {
        giTrsMisuSel = qint16(gcVal(rs->field(QStringLiteral("TcdSss5"))).wholeTrunc());
        gcTrsMisuLimit = gcVal(rs->field(QStringLiteral("TcdKemra")));
    }
    CloseRs(rs);
}

Currency gcTrsMisuNow(Currency trsKey)
{
    const QString table = gsMonTableName(QString(), QStringLiteral("TrsMast"), giYyMm(giWorkYear, giWorkMon));
    if (table.isEmpty() || giTableExists(gAdoMain, table) == 0) return Currency();
    RsPtr rs;
    Currency result;
    const SqlStatement q(QStringLiteral("Select TmsTrsKey, Sum(TmsMiMiji) As TmsMiMiji, Sum(TmsMcMisu) As TmsMcMisu From %1"
                                        " Where TmsTrsKey=? And TmsDate Like ? Group by TmsTrsKey").arg(table),
                         {QVariant::fromValue(trsKey), gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0).left(6) + QLatin1Char('%')});
    if (glOpenRs(gAdoMain, rs, q) > 0)
        result = gcVal(rs->field(QStringLiteral("TmsMcMisu"))) - gcVal(rs->field(QStringLiteral("TmsMiMiji")));
    CloseRs(rs);
    return result;
}
