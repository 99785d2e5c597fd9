/*
 * Stores gtTemData as a TemData row under a number still free on its day, and deletes such a row
 * again by that number, which the caller must keep from SaveTemData's return because gtTemData
 * itself is not renumbered.
 */
#include "central/tem_data.h"

#include <QSet>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/row_image.h"

using rowimage::bind;

qint32 SaveTemData()
{
    if (!gAdoMain) throw DbError(-1, QStringLiteral("The database connection is not open."));
    TemDataRow row = gtTemData;
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TemChtNo From TemData Where TemYear=? And TemMon=? And TemDay=?"),
                                        {bind(row.TemYear), bind(row.TemMon), bind(row.TemDay)}));
    // The row's own number is kept when free, otherwise raised past the taken ones: with 5 and 6
    // in use, 5 becomes 7.
    QSet<qint32> used;
    for (; !rs->eof(); rs->moveNext()) used.insert(gcVal(rs->field(0)).toLong());
    CloseRs(rs);
    while (used.contains(row.TemChtNo)) ++row.TemChtNo;
    if (!gAdoMain->execute(row.insertSql())) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    return row.TemChtNo;
}

void DeleteTemData(qint32 chtNo)
{
    if (!gAdoMain) throw DbError(-1, QStringLiteral("The database connection is not open."));
    const TemDataRow &d = gtTemData;
    // TemDate must match here too, so gtTemData has to hold the saved row's date fields still.
    // Only a failed execute throws.
    const SqlStatement del(QStringLiteral("Delete From TemData Where TemYear=? And TemMon=? And TemDay=? And TemDate=? And TemChtNo=?"),
                           {bind(d.TemYear), bind(d.TemMon), bind(d.TemDay), bind(d.TemDate), bind(chtNo)});
    if (!gAdoMain->execute(del)) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
}
