#pragma once
// A partner's credit collection (외매회수): what it may hold, and its one store. The window asks the same check
// before the card host is asked; the store runs it again inside its own transaction, the partner's row locked
// first, so a second counter collecting from the same partner waits and then reads this one's chit.
//
// What it holds:
// - each box an amount a person could hand over (no barcode read in as won);
// - a negative card part only as the cancellation of one of this partner's own card collections, for its whole
//   amount, once;
// - a negative collection no larger than what the partner paid in this month, and never past the credit limit.
#include <QString>

#include "foundation/currency.h"
#include "records/money_gate.h"

struct PartnerCollection {
    Currency trsKey;
    Currency cash, card;
    // A negative card part: the approval number of the partner's card collection it cancels.
    QString cancels;

    Currency total() const { return cash + card; }
};

// The largest amount either box takes: what a card request can carry.
Currency gcCollectionAmountLimit();

// What the collection may not hold, read on gAdoMain. inStore: inside the store's transaction, the partner's
// row locked first. Throws DbError when the shop cannot be read.
MoneyRefusal gtCollectionRefusal(const PartnerCollection &c, bool inStore);
// The cancellation of the partner's card collection `approvalNo` for `amount` (positive): refused unless such
// a collection is stored and not cancelled yet. Throws DbError.
MoneyRefusal gtCollectionCancelRefusal(Currency trsKey, const QString &approvalNo, Currency amount);
// The same asked of the card host, with the approval's day as typed: refused too unless the collection of that
// number and day was approved by a card host. One typed from a slip (F3) is no host's to take back: it is
// cancelled at the terminal that approved it and recorded with F3 again, for the minus amount. Throws DbError.
MoneyRefusal gtCollectionHostCancelRefusal(Currency trsKey, const QString &approvalNo, const QString &approvalDate, Currency amount);

// The partner's net collections of the work month (what it paid in, less collections taken back). Throws DbError.
Currency gcPartnerPaidIn(Currency trsKey);

// The collection chit as gtPanChit, gtPanList and gtCstCode hold it, stored through the books' door: the
// partner locked, the check above asked again, then the chit, in one transaction on each database (the shop
// committed first).
struct CollectionStored {
    MoneyRefusal refusal;   // the check refused: nothing written
    QString error;          // the shop did not take it: nothing written ("" when stored)
    QString terminalError;  // the shop holds the chit, the terminal copy failed
    bool stored() const { return !refusal.refused() && error.isEmpty(); }
};
CollectionStored gtStoreCollection(const PartnerCollection &c);
