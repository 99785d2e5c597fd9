#pragma once
// The text settings of a terminal kept in the shop database (the program version each terminal runs), and
// what the current trade partner owes this month (gcTrsMisu, shared with the settlement).
#include <QString>

#include "foundation/currency.h"
#include "records/partner_credit.h"  // gcTrsMisu
#include "records/shop_texts.h"     // SetKoreaChar

// The key of this terminal's program version: the terminal number (none for 0) and "gsSetPosVersion".
QString gsPosVersionKey(qint16 posNo);
