/*
 * Reads one staff row by key, returning the number and leaving the name in gsReadPsnName.
 */
#include "customers/psn_reader.h"

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"

Currency gcReadPsnCode(Currency psnKey)
{
    // Emptied before the query, so neither a missing row nor a throwing read leaves the previous
    // person's name.
    gsReadPsnName.clear();
    RsPtr rs;
    Currency no;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PcdNo, PcdName From PsnCode Where PcdKey=?"), {QVariant::fromValue(psnKey)})) > 0) {
        rs->moveFirst();
        no = gcVal(rs->field(0));
        gsReadPsnName = gsTrim(gsVal(rs->field(1)));
    }
    CloseRs(rs);
    return no;
}
