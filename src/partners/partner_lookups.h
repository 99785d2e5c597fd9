#pragma once
// The trade-partner look-up (TrsHelpFrm) and the look-up of the other codes (ExtHelpFrm), each shown
// modally on the shared look-up values. The partner's reader gcReadTrsCode is in records/person_readers.h.
#include <QString>

#include "foundation/currency.h"
#include "records/person_readers.h"

// Partners of the kind giHelpIO (0 all, 1 buying, 2 selling), of the person gcHelpPsnKey when not 0,
// searched by gsHelpText. Taking one sets gcHelpNo, gcHelpKey, gsHelpTrsSel, giHelpNo1..3 and giFormOk 1.
void ShowTrsHelpFrm();
// ExtCode rows of the kind giHelpEcdIO. Taking one sets gcHelpNo, gcHelpKey, giHelpNo1..3 and giFormOk 1.
void ShowExtHelpFrm();
// The price-level text of a partner's TcdSel2 (1 to 6), "" otherwise.
QString gsTrsPriceLevelText(qint32 sel2);
