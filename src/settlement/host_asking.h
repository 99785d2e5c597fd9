#pragma once
// A settlement window that asks the card host for the sale on the screen (the card approval, the
// multi-merchant card run, the cash receipt) is recorded on disk before it opens (standing_receipts.h), and
// the answers it gets are kept there the moment they come. A program killed with the window open, or between
// the host's answer and the sale's store, finds at its next login what the host was asked: an answer kept is
// settled as a result whose sale is gone; a request with no answer kept is looked up in the card log, whose
// request rows are written before the host is asked and whose reply rows as it answers.
#include <QStringList>
#include <optional>

#include "cards/card_driver.h"
#include "foundation/currency.h"
#include "records/chit_returns.h"
#include "records/sale_payments.h"
#include "settlement/standing_receipts.h"

class HostAsking {
public:
    // Before the window opens: card approvals (`receipt` false) or cash receipts, for `amount`; a pay-back's card
    // cancellation for a negative amount, `returns` naming the chit it pays back.
    HostAsking(bool receipt, bool multi, Currency amount, const std::optional<ReturnedChit> &returns = std::nullopt);
    // A credit collection's card cancellation of approval `cancels` (number, date) for partner `collection`.
    HostAsking(Currency amount, const QString &collection, const QString &cancels, const QString &cancelsDate);
    // The window has closed and what it got is kept with the sale (KeepCardResult, KeepCashReceipt), or it
    // got nothing: what it asked is done with. An answer kept that the sale did not take stands at the host:
    // its sale is gone for it, and the next login settles it.
    ~HostAsking();
    HostAsking(const HostAsking &) = delete;
    // The entry is on disk; when not, every request the window would send is refused and told.
    bool written() const;
    HostAsking &operator=(const HostAsking &) = delete;

private:
    void open(const StandingAsk &a, bool multi);
    StandingResult m_asking;  // this window's entry
};

// The journal of host requests (the card driver's gfnJournalHostRequest): before a request of card-log step
// `step` goes to the host it is written down. Inside a window that opened a HostAsking that window's entry
// covers it, or, when that entry could not be written, the request is refused; a request that says more than
// the entry (its own amount, the merchant, the receipt a cancellation takes back) is named in it as well. A screen with no such window
// gets an entry for the request alone, for the amount it carries (`asked`, below zero for a cancellation), done
// with by EndHostRequest once the answer is in hand. Empty when the request may go, else the Korean reason it
// may not.
QString gsJournalHostRequest(qint16 step, Currency asked, const HostRequestNamed &named);
void EndHostRequest();
// The open window's answer could not be written (KeepCardResult, KeepCashReceipt and the hooks below):
// its entry stays on disk as asked, for the next login to read in the card log.
void NoteHostAnswerNotKept();
// What that entry asked is booked, taken back, or kept in the file after all: the entry goes.
void ForgetLostAsking();

// The host's answers while such a window is open (the cards' hooks of card_driver.h).
void KeepSlotApproved(const PanCardSlot &slot);
void ForgetSlotTakenBack(const PanCardSlot &slot);
void KeepReceiptsIssued(bool multi);
// A merchant slot's receipt as its answer is read (gfnSlotReceipt): an answer of the open window's entry, or,
// with no such window, a receipt whose row is still to be written; forgotten once a row records it.
void KeepSlotReceipt(const PanMoneyRow &receipt, bool stands);

// At a login, before what the file keeps is settled: the windows an earlier run left asking. An answer kept
// becomes a result whose sale is gone; a request without one is read back from the card log: an approval
// found there becomes such a result too (a pay-back's cancellation found there, one whose refund is to be
// written), one the network can name again is cancelled by its network cancellation (NICE), and one whose
// outcome nothing here can learn is told. Returns what the cashier reads.
QStringList ResolveHostAskings();
