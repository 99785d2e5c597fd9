#pragma once
// The pay-back of a stored chit whose card payment the card host has cancelled while no pay-back of it was
// stored (its store failed, then its sale ended another way or the program did): the chit's refund is written
// from the chit's own rows, as its pay-back would have stored it, with the host's cancellation as its card part
// and the rest paid back the way the chit was paid.
#include <QString>
#include <optional>

#include "foundation/currency.h"
#include "foundation/failure_notice.h"
#include "records/card_cmit.h"
#include "records/chit_returns.h"
#include "records/sale_header.h"

// The chit the sale in the images pays back: a correction's remembered chit, or the card sale recalled by its
// approval number when the sale is a return.
std::optional<ReturnedChit> gtChitPaidBack(bool multi);
// The chit the sale in the images is tied to, whatever its sign: the one it pays back (above), or the chit whose
// goods it holds recalled in return mode (goodsOnly: then other goods may be sold beside them, an exchange).
std::optional<ReturnedChit> gtTiedChitOf(bool multi, bool *goodsOnly = nullptr);

// How a stored chit was paid, net of its change: its card part, credit, internal use and the rest (cash and
// vouchers); positive for a sale. Empty when the chit is not there. Throws DbError.
struct ChitPayment {
    Currency card, credit, internal, points, discount, rest;
};
std::optional<ChitPayment> gtChitPayment(const ReturnedChit &chit);

// The header's card fields from a card approval or cancellation record.
void SetChitCardFields(PanChitRow &h, const CardCmitRec &c);

struct CardRefund {
    enum Kind {
        Stored,    // the refund is in the books, with its return of the chit
        Returned,  // a return of the chit is stored already, or the books refuse the refund: nothing written
        Failed,    // not written (the chit could not be read, or the store failed): to be tried again
    };
    Kind kind = Failed;
    qint32 chtNo = 0;   // the refund's number when stored
    Currency cash;      // the refund's cash part (negative), to be handed to the customer
    DbFailure failure;  // why it was not written
    QString refusal;    // Returned by the books' rules: why, in the cashier's words
};

// Writes the refund of `chit` whose card part the host cancelled (`cancel`, a negative amount) on the work
// date, on both databases in one transaction with its record of the chit's return. The sale images are as they
// were afterwards.
CardRefund StoreCardRefund(const ReturnedChit &chit, const CardCmitRec &cancel);

// The words for the refund of a chit: "전표(2024.07.05, 12)의 반품 전표".
QString gsRefundNamed(const ReturnedChit &chit);
