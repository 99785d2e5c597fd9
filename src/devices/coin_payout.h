#pragma once
// Paying the coin part of the change out of the coin dispenser.
#include <QString>

// The amount in won to pay for a change text (separators allowed): the part under 1000 won without its
// units digit; with hundredsOnly (a customer chosen and the shop's "PosBnsMoneyPoint" on) whole hundreds
// only. 0 when nothing is to be paid. Throws CurrencyOverflow for a text that is not an amount at all.
qint16 giCoinAmount(const QString &change, bool hundredsOnly);

// Pays out the coin part of the change when the sales screen's switch is on, the POS hardware is not an
// ordinary PC and the dispenser is the new CM-1. Tells the cashier when the dispenser refuses or runs short.
void PayOutCoin(const QString &change);
