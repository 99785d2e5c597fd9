#include "records/chit_returns.h"

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "schema/table_creation.h"
#include "schema/table_def.h"

namespace {

const QString kTable = QStringLiteral("PanReturn");

TableDef layout()
{
    TableDef def;
    def.name = kTable;
    def.columns = {
        ColumnDef{QStringLiteral("PrtOrgDate"), ColType::Char, 8, 0, false, {}},
        ColumnDef{QStringLiteral("PrtOrgChtNo"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrtDate"), ColType::Char, 8, 0, false, {}},
        ColumnDef{QStringLiteral("PrtChtNo"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrtPosNo"), ColType::Int, 0, 0, false, {}},
    };
    // One return per chit: a second one from another terminal fails on the key.
    def.primaryKey = {QStringLiteral("PrtOrgDate"), QStringLiteral("PrtOrgChtNo")};
    return def;
}

bool returnStored(const QString &date8, qint32 chtNo)
{
    RsPtr rs;
    const qint32 n = glOpenRs(gAdoMain, rs,
                              SqlStatement(QStringLiteral("Select PrtChtNo From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"),
                                           {date8, chtNo}));
    CloseRs(rs);
    return n > 0;
}

} // namespace

bool gbChitReturned(const QString &date8, qint32 chtNo)
{
    if (giTableExists(gAdoMain, kTable) == 0) return false;
    return returnStored(date8, chtNo);
}

void EnsureChitReturns()
{
    if (giTableExists(gAdoMain, kTable) == 0) EnsureTable(gAdoMain, layout(), kTable);
}

bool gbRecordChitReturn(const QString &orgDate8, qint32 orgChtNo, const QString &date8, qint32 chtNo, qint16 posNo)
{
    if (returnStored(orgDate8, orgChtNo)) return false;
    if (!gAdoMain->execute(SqlStatement(QStringLiteral("Insert Into PanReturn (PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo) "
                                                       "Values (?,?,?,?,?)"),
                                        {orgDate8, orgChtNo, date8, chtNo, posNo})))
        throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    return true;
}
