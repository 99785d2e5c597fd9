#pragma once
// The values every look-up window shares with its openers: what is handed in, what comes back, and the
// guard that keeps a second look-up from opening while one is being opened.
#include <QString>
#include <functional>

#include "foundation/currency.h"

// Set to 1 by an opener just before it shows a look-up; every look-up's load clears it.
// Also spelled giHelpLoading.
inline qint16 giHelpOpening = 0;
// Handed in.
inline qint16 giHelpOrder = 0;    // search mode (also spelled giHelpSel)
inline qint16 giHelpIO = 0;       // trade side or partner kind (also spelled giHelpKind)
inline QString gsHelpText;        // search text to run at once (also spelled gsHelpStart)
inline Currency gcHelpTrsKey;     // partner of the goods look-up
// Person whose partners the partner look-up lists (the customer pieces hand it in as gcHelpKey).
inline Currency gcHelpPsnKey;
inline qint16 giHelpEcdIO = 0;    // code kind of the code look-up (also spelled giExtHelpIO)
// Handed back (with giFormOk). gcHelpKey also hands the goods key to the goods record window.
// Also spelled gcHelpRetKey, gcHelpRetNo (see below) and giHelpRetNo1..3.
inline Currency gcHelpKey;
inline Currency gcHelpNo;
inline qint16 giHelpNo1 = 0, giHelpNo2 = 0, giHelpNo3 = 0;
// Goods look-up: barcode of the chosen goods, or its 10-digit number when it has none.
// (Elsewhere also spelled gsGdsHelpCode; here that name is the goods picker's own hand-back.)
inline QString gsHelpGdsCode;
// Customer look-up: the chosen customer's barcode (also spelled gsHelpRetCstBarcode). Partner look-up:
// the partner's price-level text (also spelled gsHelpTrsSel2).
inline QString gsHelpCstBarcode;
inline QString gsHelpTrsSel;
// Set to 1 by the sales screen's load and never cleared: the jump box and the look-up windows' text boxes
// then discard a typed Enter character. Also spelled giSwallowEnter, giHelpNoEnter and giEatEnter.
inline qint16 giEnterSilent = 0;

// The on-screen keypad's results (Enter only).
inline qint16 giKeyPadOk = 0;     // 1 when closed with Enter
inline Currency gcKeyPadGum;      // the entered text as a whole number
inline QString gsKeyPadText;      // the entered text made safe for a query
// The jump box's results. Also spelled giFormOk, gsDirectText, gcDirectNo (gcDirectGoVal) and gcDirectCode.
inline qint16 giDirectGoOk = 0;  // 1 when confirmed, even with an empty entry
inline QString gsDirectGoText;   // the entry made safe for a query
inline Currency gcDirectGoNo;    // the leading number of its first 10 characters
inline Currency gcDirectGoCode;  // its first 10 characters read as a code number
// The picked customer's or partner's number: the one number every look-up hands back.
inline Currency &gcHelpRetNo = gcHelpNo;

// The jump box, shown modally over a look-up window (set by the program's wiring).
inline std::function<void()> gfnShowDirectGoFrm;
