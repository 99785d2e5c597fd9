#pragma once
// A partner's credit: the flag and limit of its code row and its receivable of the work month.
#include "foundation/currency.h"

// Reads a partner's credit flag and limit (giTrsMisuSel, gcTrsMisuLimit) and its receivable of the work month.
inline qint16 giTrsMisuSel = 0;
inline Currency gcTrsMisuLimit;
void ReadTrsMisuLimit(Currency trsKey);
Currency gcTrsMisuNow(Currency trsKey);
