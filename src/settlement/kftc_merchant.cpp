#include "settlement/kftc_merchant.h"

#include <QStringList>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "foundation/values.h"

KftcMerchant gKftcMerchantCheck(QString *dbError)
{
    RsPtr rs;
    KftcMerchant result = KftcMerchant::Ok;
    try {
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From ComCode"))) > 0) {
            const QStringList fields = gsGMDown.split(QChar(28));
            if (fields.size() < 2)
                result = KftcMerchant::NoFields;
            else if (gsVal(rs->field(QStringLiteral("ComSaupNo"))).trimmed() != fields[1].trimmed())
                result = KftcMerchant::Mismatch;
        }
    } catch (const DbError &e) {
        if (dbError) *dbError = e.text;
        result = KftcMerchant::DbFailed;
    }
    CloseRs(rs);
    return result;
}
