#pragma once
// A new shop's opening books, as the office program carries them over: what a partner owed when the month began,
// and the points and purchases a customer brought. Written under the shop preparation's door.
#include <QtGlobal>

#include "foundation/currency.h"
#include "foundation/database.h"

// The partner's month ledger row of yymm's first day (day 0) with his debt carried over and nothing else.
// Throws DbError.
void WriteOpeningPartnerDebt(const DbConn &c, qint16 year, qint16 month, qint32 partnerKey, Currency owed);
// The customer's points and purchases, in all and this year alike. Throws DbError.
void WriteOpeningCustomerTotals(const DbConn &c, qint32 customerKey, Currency points, Currency purchases);
