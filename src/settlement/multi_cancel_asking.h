#pragma once
// What the multi-merchant cancellation window asks the card host, written down before each request goes and
// kept with its answer until the cancelling sale is stored: a program killed while the host holds its answer,
// or closed before the sale is stored, finds at its next login which merchants' approvals were cancelled or
// approved again, and the window takes the cancellations done as its own when the same chit is picked again.
// They are kept in the one journal of host requests (standing_receipts.h) and settled with it at a login.
#include <QList>
#include <QString>
#include <QStringList>

#include "records/chit_returns.h"
#include "records/sale_payments.h"

struct MultiCancelAsk {
    enum Kind { Cancel, Reapprove };
    Kind kind = Cancel;
    bool answered = false;  // the host's answer is in `row` (a cancellation done, a re-approval given)
    ReturnedChit chit;      // the sale whose approvals are cancelled
    qint16 yymm = 0;        // its month tables
    int slot = 0;
    // Asked: the approval as the sale holds it. A cancellation answered: the slot as its cancelling row holds
    // it. A re-approval answered: the new number and date in PcdCmitNo, PcdCmitDate. The card number masked.
    PanCardSlot row;
    QString at;             // when it was asked, yyyyMMddHHmmss

    bool sameRequest(const MultiCancelAsk &o) const
    {
        return kind == o.kind && slot == o.slot && chit.date8 == o.chit.date8 && chit.chtNo == o.chit.chtNo;
    }
};

// What is kept; empty when nothing is (a damaged journal is kept aside and told as standing_receipts.h does).
QList<MultiCancelAsk> gtMultiCancelAsks();
// Kept in place of the same request's entry, synced before the host is asked; false when it could not be.
bool KeepMultiCancelAsk(const MultiCancelAsk &a);
// The request's entry is done with.
bool ForgetMultiCancelAsk(MultiCancelAsk::Kind kind, const ReturnedChit &chit, int slot);
// Every entry of the chit is done with (its cancelling sale is stored, or the cashier was told it never will be).
bool ForgetMultiCancelAsksOf(const ReturnedChit &chit);

// The cashier's words for a slot's cancellation done at the host, the merchant named as the receipts name it:
// "과자나라 승인번호 12345678 1,400원".
QString gsMultiCancelSlotText(const MultiCancelAsk &a);
// The counter's network answers a cancellation of an approval it cancelled before as such ("6003"): a
// cancellation whose answer was lost is asked again by the window, which takes that answer as the cancellation.
bool gbHostTellsCancelledBefore();
// The reply code of a cancellation is that answer of the counter's network.
bool gbCancelledBeforeReply(const QString &code);

// At a login (SettleStandingResults): what a counter kept in its own file before these joined the journal is
// taken in first, and that file removed. Then a re-approval the host gave is written into its sale's card row; what the host may have done
// without an answer kept is told and forgotten (a cancellation kept, for the window to ask again, where
// gbHostTellsCancelledBefore); cancellations done whose cancelling sale is not stored are told with what the
// cashier does next, and kept. Returns what the cashier reads.
QStringList SettleMultiCancelAsks();
