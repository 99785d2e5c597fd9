#include "settlement/multi_settlement_rules.h"

void SpreadMultiCash(Currency cash, const std::array<Currency, 5> &shares, MultiGumEntry (&gum)[5])
{
    // A merchant's refund is no card approval: it is paid back from the cash, and what it hands back joins the
    // cash the other merchants take in slot order.
    Currency rest = cash;
    for (const Currency &s : shares)
        if (s < Currency()) rest -= s;
    bool spread = rest.isZero();
    for (int k = 0; k < 5; ++k) {
        if (shares[k] < Currency()) {
            gum[k].MoneyGum = shares[k];
            gum[k].CardGum = Currency();
        } else if (spread) {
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
