#pragma once
// The customer's last cash-receipt number, kept in CcdBank.
#include <QString>

#include "foundation/currency.h"

// On the main connection; a database error throws DbError.
void UpdateCstBank(Currency cstKey, const QString &text);
// On the central integrated-customer connection; a database error throws DbError.
void UpdateCstBankTs(Currency cstKey, const QString &text);
