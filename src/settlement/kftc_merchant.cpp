/*
 * Judges the downloaded merchant text in gsGMDown against the shop's stored number, turning a
 * database error into a result value.
 */
#include "settlement/kftc_merchant.h"

#include <QStringList>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"
#include "foundation/values.h"
#include "records/sale_screen_records.h"

KftcMerchant gKftcMerchantCheck(DbFailure *failure)
{
    KftcMerchant result = KftcMerchant::Ok;
    try {
        // Without a stored number gsGMDown is never examined; with one, an empty gsGMDown splits
        // into one field and gives NoFields.
        if (const std::optional<QString> saupNo = ReadShopSaupNo()) {
            const QStringList fields = gsGMDown.split(QChar(28));
            if (fields.size() < 2)
                result = KftcMerchant::NoFields;
            else if (saupNo->trimmed() != fields[1].trimmed())
                result = KftcMerchant::Mismatch;
        }
    } catch (const DbError &e) {
        // The default argument is null, so such callers get DbFailed without the reason.
        if (failure) *failure = DbFailure::fromError(e, QStringLiteral("ReadShopSaupNo"));
        result = KftcMerchant::DbFailed;
    }
    return result;
}
