#pragma once
// What a key of the cash settlement screen does, decided from the screen's facts alone (no widgets).
#include <QtGlobal>

// The facts the screen's keys depend on.
struct CashKeyFacts {
    bool repay = false;        // the pay-back correction of a stored sale
    bool customer = false;     // a customer is on the sale
    bool online = false;       // the shop database is reachable
    bool cardOwed = false;     // the corrected sale still owes a card amount
    bool keptChit = false;     // the sale keeps the number of a kept credit chit
    bool pointUnits = false;   // points can pay (their units are set)
    bool coinKey = false;      // the coin-to-points key is set up
    bool minusKeyboard = false; // the 84-key keyboard, whose minus key is F10
    int closed[9] = {};        // 1 for a payment kind closed to this sale (index = kind)
};

enum class CashKeyAct {
    NotMine,      // the key is not the screen's: the box takes it
    Refused,      // the screen takes the key and does nothing
    Close,
    Discount,
    Kind,         // moves to the payment kind in `kind`
    CardKind,     // the card kind, with the card message shown while it runs
    CoinPoint,
    DisCoinPoint,
    Cheque,
    Money,
};

struct CashKeyVerdict {
    CashKeyAct act = CashKeyAct::NotMine;
    qint16 kind = 0;
    // The act is refused when an amount typed so far is a small amount (under 10).
    bool unlessSmallAmount = false;
    friend bool operator==(const CashKeyVerdict &, const CashKeyVerdict &) = default;
};

// key is a Qt::Key value.
CashKeyVerdict geCashKeyVerdict(int key, const CashKeyFacts &f);
