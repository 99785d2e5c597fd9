#pragma once
// The staff reader the look-up windows use for the person in charge.
#include <QString>

#include "foundation/currency.h"

// The staff member's name left by gcReadPsnCode (trimmed; empty when none).
inline QString gsReadPsnName;
// The staff member's number (PcdNo) for a person key, read on gAdoMain; 0 and an empty name when there is
// no such row. A failing read throws DbError.
Currency gcReadPsnCode(Currency psnKey);
