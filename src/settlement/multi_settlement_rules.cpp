#include "settlement/multi_settlement_rules.h"

void SpreadMultiCash(Currency cash, const std::array<Currency, 5> &shares, MultiGumEntry (&gum)[5])
{
    Currency rest = cash;
    bool spread = cash.isZero();
    for (int k = 0; k < 5; ++k) {
        if (spread) {
            gum[k].MoneyGum = Currency();
            gum[k].CardGum = shares[k];
        } else if (rest > shares[k]) {
            gum[k].MoneyGum = shares[k];
            gum[k].CardGum = Currency();
            rest -= shares[k];
        } else {
            gum[k].MoneyGum = rest;
            gum[k].CardGum = shares[k] - rest;
            spread = true;
        }
    }
}
