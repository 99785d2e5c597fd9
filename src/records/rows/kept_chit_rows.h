#pragma once
// Beneath the door (records/books.h): only records/ includes this. The credit chit a later payment replaces: read
// into the sale images, deleted from both databases, and the customer's ledger entry of the payment. Each throws DbError when the database refuses.
#include <QString>

#include "foundation/currency.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"

struct KeptChitRead {
    bool found = false;    // the shop database holds the chit
    bool listRead = false; // its payment row was read too (only for a chit with a customer)
};

// Reads the chit (date, chit number, cashier, terminal) from the shop database into gtPanChit, its payment
// row into gtPanList when it has a customer, and its lines into gtPanGods; the three images are cleared first.
KeptChitRead ReadKeptChit(const QString &date, qint32 chtNo, Currency psnKey, qint16 posNo);

// Deletes the chit held in gtPanChit from the shop database, then reads its terminal copy into gtPanChitT
// and deletes that. False when the terminal database has no copy (its shop rows are deleted by then).
bool gbDeleteKeptChit(const QString &date, qint32 chtNo, Currency psnKey, qint16 posNo);

// The customer's ledger row (CstWnjg) of a credit paid in: the balances of the chit's payment row, numbered
// after the customer's rows of that day. Inside a savepoint: a refused row leaves the transaction as it was.
void WriteCstWnjgPayIn(const PanChitRow &h, const PanListRow &l);
