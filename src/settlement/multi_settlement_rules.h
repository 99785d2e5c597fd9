#pragma once
// Rules of the multi-merchant settlement without a window.
#include <array>

#include "foundation/currency.h"
#include "settlement/payment_handoff.h"

// Spreads the cash typed over the merchants' shares in slot order 0 to 4: each takes the lesser of the cash
// not yet spread and its share as MoneyGum, the rest of its share is its CardGum. A share below zero (an
// exchange's refund) is all MoneyGum, handed back from that cash, so no card part is ever below zero. Cash
// beyond the shares belongs to nobody (it is change). PanGum is left alone.
void SpreadMultiCash(Currency cash, const std::array<Currency, 5> &shares, MultiGumEntry (&gum)[5]);
