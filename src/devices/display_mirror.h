#pragma once
// What the sales and payment screens leave for the customer-facing devices: the display mirror the
// second-monitor window reads at every tick, and the coin pay-out switch of the sales screen.
#include <QtGlobal>

#include "foundation/currency.h"

// The sales screen's coin switch (its "동 전" button): 1 pays coin change, 0 does not.
inline qint16 giCoinOn = 0;

// The sale total, the money received and the change (received less total) to show.
inline Currency gcDispHabGum;
inline Currency gcDispRGum;
inline Currency gcDispReGum; // also spelled gcDispCashGum
// 1 from the first goods line of a new sale until the customer display answers it.
inline qint16 giDispNewSale = 0;
