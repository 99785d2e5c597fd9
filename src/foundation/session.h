#pragma once
// Who is logged in: set by the login, read by every screen and writer that records the cashier.
#include <QString>

#include "foundation/currency.h"

inline QString gsLogID;       // the logged-in cashier's login ID
inline Currency gcLogPsnKey;  // the cashier's staff key
