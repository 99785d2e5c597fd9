#pragma once
// Manual points change: the rates that turn points into money and back, the entry boxes' filter, and the
// save, which is in the books. No widgets here.
#include <QString>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "records/receipt_points.h"  // gsCstEditLedger, SaveCstEdit

struct CstEditRate {
    qint16 won = 1000;   // VokRegistry PosCstJumsu
    qint16 points = 1;   // VokRegistry PosCstJumsuPoint (0 taken as 1)
    Currency addend;     // from VokSetCstIrt
};

// Rounding addend of the points: 0 gives 0.9, 1 gives 0.5, anything else 0.
Currency gcCstIrtAddend(qint16 irt);
// Rates as the registry holds them now.
CstEditRate gtCstEditRate(qint16 irt);
// Money of some points: the product cut to whole won, divided, cut to two decimals; the sign of the points.
Currency gcCstEditAmountOfPoints(Currency points, const CstEditRate &r);
// Points of some money (double precision like the original), the addend before the cut; the sign of the money.
Currency gcCstEditPointsOfAmount(Currency amount, const CstEditRate &r);
// What an entry box keeps of typed text: digits and "-", grouped; zero shows as an empty box.
QString gsCstEditEntryText(const QString &typed);

