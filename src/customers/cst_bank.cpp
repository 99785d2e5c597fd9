/*
 * Writes a text into CcdBank of the customer row with the given key, using one statement for both
 * the main and the central connection.
 */
#include "customers/cst_bank.h"

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"

namespace {

void updateOn(const DbConn &conn, Currency cstKey, const QString &text)
{
    // A null connection becomes a DbError too, so callers have one error type to handle.
    if (!conn) throw DbError(-1, QStringLiteral("데이터베이스에 연결되어 있지 않습니다."));
    if (!conn->execute(SqlStatement(QStringLiteral("Update CstCode Set CcdBank=? Where CcdKey=?"),
                                    {text, QVariant::fromValue(cstKey)})))
        throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
}

} // namespace

void UpdateCstBank(Currency cstKey, const QString &text) { updateOn(gAdoMain, cstKey, text); }
void UpdateCstBankTs(Currency cstKey, const QString &text) { updateOn(gAdoTs, cstKey, text); }
