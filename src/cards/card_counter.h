#pragma once
// The card transaction counter gcSetCdCount: stepped and saved before a card-network request is built.
#include <QtGlobal>

#include "foundation/currency.h"

// Adds 1, wraps to 1 above the limit and saves the new value to the terminal settings at once.
// False when the settings could not be written (the counter in memory has still moved).
bool CardCounterStep(qint32 limit);
// Brings the counter to the number a network echoed (already plus 1) and saves it at once.
bool CardCounterResync(Currency value);
