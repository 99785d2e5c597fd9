#pragma once
// Readers that turn a key into a person's number and name: staff, trade partner, central customer and the
// terminal's copy of the central customers. Each empties gsReadName first and leaves the trimmed name of
// the row it found there; the number is 0 when there is none. A database error throws DbError.
#include <QString>

#include "foundation/currency.h"

// The name found by the last read (the partner picker once kept its own copy as gsReadTrsName).
inline QString gsReadName;

// PsnCode on gAdoMain.
Currency gcReadPsnCode(Currency psnKey);
// TrsCode on gAdoMain.
Currency gcReadTrsCode(Currency trsKey);
// CstCode on gAdoTs (the central customers); a found customer's partner key goes into gcHelpTrsKey.
Currency gcReadCstCode(Currency cstKey);
// CstCodeTs on gAdoPos; a found customer's partner key goes into gcHelpTrsKey.
Currency gcReadCstCodeTs(Currency cstKey);
