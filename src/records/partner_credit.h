#pragma once
// A partner's credit: the flag and limit of its code row and what it owes in the work month.
#include <QString>

#include "foundation/currency.h"

// Reads a partner's credit flag and limit (giTrsMisuSel, gcTrsMisuLimit).
inline qint16 giTrsMisuSel = 0;
inline Currency gcTrsMisuLimit;
void ReadTrsMisuLimit(Currency trsKey);

// What a partner owes in a month: the ledger's balance of the month (sales receivable less collections booked
// in the ledger), plus the credit sales, less the credit collections of the month's sent chits. The sales
// screen shows it and the settlement holds the credit limit against it. A failing query throws DbError.
Currency gcTrsMisu(Currency trsKey, qint16 year, qint16 month);
// The same for the work month.
Currency gcTrsMisuNow(Currency trsKey);

// true when a credit part adds to what is owed and receivable + credit is above the limit. Pure.
bool gbTrsMisuOver(Currency receivable, Currency credit, Currency limit);
QString gsTrsMisuOverMsg(Currency receivable, Currency credit, Currency limit);
