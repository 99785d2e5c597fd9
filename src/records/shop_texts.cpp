/*
 * Stores one text setting in VokKorea through gAdoMain, in a transaction of its own. It looks for
 * the key, inserts or updates accordingly, and commits; without a connection or a transaction it
 * returns with nothing written.
 */
#include "records/shop_texts.h"

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

void SetKoreaChar(const QString &key, const QString &text)
{
    if (!gAdoMain) return;
    const QString k = gsTrim(key);
    // Trimmed before cutting, so leading blanks don't use up the 50 bytes.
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
    // Reached by a failed statement, a failed commit and a caught DbError alike.
    gAdoMain->rollbackTrans();
}
