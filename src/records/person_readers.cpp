/*
 * Looks up a person by key in one of four tables, through one shared helper that returns the
 * number and leaves the name in gsReadName. Each read replaces that name, so it has to be used
 * before the next one.
 */
#include "records/person_readers.h"

#include "foundation/database.h"
#include "foundation/help_protocol.h"
#include "foundation/recordset.h"
#include "foundation/values.h"

namespace {

Currency readOne(const DbConn &conn, const QString &sql, Currency key, bool customer)
{
    // Emptied before the connection is checked, so a throw leaves no earlier name behind.
    gsReadName.clear();
    if (!conn) throw DbError(-1, QStringLiteral("The database connection is not open."));
    RsPtr rs;
    Currency no;
    if (glOpenRs(conn, rs, SqlStatement(sql, {QVariant::fromValue(key)})) > 0) {
        rs->moveFirst();
        no = gcVal(rs->field(0));
        gsReadName = gsVal(rs->field(1)).trimmed();
        // Only the customer queries select a third column. Without a row, gcHelpTrsKey keeps its
        // earlier value.
        if (customer) gcHelpTrsKey = gcVal(rs->field(2));
    }
    CloseRs(rs);
    return no;
}

} // namespace

Currency gcReadPsnCode(Currency psnKey)
{
    return readOne(gAdoMain, QStringLiteral("Select PcdNo, PcdName From PsnCode Where PcdKey=?"), psnKey, false);
}

Currency gcReadTrsCode(Currency trsKey)
{
    return readOne(gAdoMain, QStringLiteral("Select TcdNo, TcdName From TrsCode Where TcdKey=?"), trsKey, false);
}

Currency gcReadCstCode(Currency cstKey)
{
    return readOne(gAdoTs, QStringLiteral("Select CcdNo, CcdName, CcdTrsKey From CstCode Where CcdKey=?"), cstKey, true);
}

Currency gcReadCstCodeTs(Currency cstKey)
{
    return readOne(gAdoPos, QStringLiteral("Select CcdNo, CcdName, CcdTrsKey From CstCodeTs Where CcdKey=?"), cstKey, true);
}
