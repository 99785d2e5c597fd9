#pragma once
// The NICE cash receipts of a split sale, one exchange per merchant slot (0 the shop, 1 to 4 the further
// merchants), for both multi-merchant cash-receipt windows. A window hands in its slots and boxes as
// functions and hears of every outcome through callbacks; it keeps a NiceMonSlots for as long as it is open,
// so a second F1 knows what the first one left standing.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>

#include "cards/card_driver.h"
#include "foundation/currency.h"
#include "multimerchant/cashreceipt/multi_mon_exchanges.h"

// What a window gives the runs.
struct NiceMonForm {
    // The slot takes part in the run (the first form: its cash share; the second: its typed amount).
    std::function<bool(qint16 k)> takesPart;
    // The slot's amount with its sign, as its amount label or box reads.
    std::function<Currency(qint16 k)> amount;
    // The earlier approval number and date of the slot's own request (the first form: the slot's receipt of
    // the chit paid back, else txtiNo and txtiDate; the second: the slot's approval box and txtiDate).
    std::function<QString(qint16 k)> earlierNo;
    std::function<QString(qint16 k)> earlierDate;
    // The earlier receipt is one this system holds (the chit's), not a number the cashier typed: a cancellation
    // answered without a number of its own goes by it. None set: typed.
    std::function<bool(qint16 k)> earlierHeld;
    std::function<QString()> cardNo;   // the number box as it stands, untrimmed
    std::function<bool()> business;    // the business tick
    std::function<QString(qint16 k)> terminalId;

    // An exchange of the slot's own went through: approval number (its last eight characters) and date
    // (yymmdd) of the reply.
    std::function<void(qint16 k, bool cancellation, const QString &no, const QString &date)> approved;
    // The network refused the slot's own exchange (the reply's text is shown by the run).
    std::function<void(qint16 k)> refused;
    // The undo or restore took back what the slot's own exchange did; the slot stands as before the run.
    std::function<void(qint16 k)> undone;

    // Where the two windows differ.
    bool logRestore = true;              // the restore's re-issues leave a card-log row of kind 10
    bool endAfterSlot0Reversal = false;  // a reversed slot 0 ends the issue at once
    bool restoreEndsAtRefusal = true;    // a refused re-issue ends the restore with 1
};

// What a window has done to each slot, kept across its runs.
struct NiceMonSlots {
    enum class State : qint8 { Open, Issued, Cancelled };
    struct Slot {
        State state = State::Open;
        QString no, date;            // the approval that left the slot so
        QString againNo, againDate;  // a receipt the restore issued again: a later cancellation takes it back
    };
    std::array<Slot, 5> slot;
    // Every exchange the network accepted, in order, for the window's records.
    QList<MultiMonExchange> accepted;
    // Told of each accepted exchange as its answer is read, before the next request goes out.
    std::function<void(const MultiMonExchange &e)> onAccepted;
};

// The counter step before a request of its own: 1 after 9999, saved at once; the signature text emptied.
// Returns the counter text (the counter's last four characters).
QString NiceMonCounterStep();

// The identification text at 161 of every request: the terminal setting "gsSetNiceIdent", "1234567" without it.
QString gsNiceIdentText();

enum class NiceMonKind { Issue, Cancel, Reversal };
// One slot's request. signedAmount: an issue and its reversal write the amount with its sign, the others
// its absolute value. counter and closing come from the last counter step.
QString MakeNiceMonMsg(const NiceMonForm &f, NiceMonKind kind, qint16 k, bool signedAmount, const QString &earlierNo,
                       const QString &earlierDate, const QString &counter, const QString &closing);
// The closing block of a request made right after a counter step.
QString NiceMonClosing(const NiceMonForm &f, qint16 k, const QString &counter);
// One exchange through Pos_Send into the run's 501-byte reply area (written over, never cleared). With log the
// request is noted in the journal of host requests for `asked` (below zero for a cancellation) with what it
// names, and written to the card log first (kind 10); a journal that cannot note it throws CardRunError, a
// failing row DbError, and nothing is sent.
qint16 SendNiceMonMsg(const QString &request, bool log, Currency asked, QByteArray &area, const HostRequestNamed &named = {});
// The reply area as text, and its fields.
QString NiceMonReplyText(const QByteArray &area);
QString NiceMonReplyCode(const QString &reply);     // bytes 56-59, trimmed
QString NiceMonReplyNo(const QString &reply);       // bytes 239-250 trimmed, last eight characters
QString NiceMonReplyDate(const QString &reply);     // bytes 226-237 trimmed, first six characters
QString NiceMonReplyMessage(const QString &reply);  // the four message lines, untrimmed, CR LF between
// The network reversal of a broken issue: the same request as "0420" "25", sent without counter step or
// card-log row into the cleared reply area, with its messages.
void NiceMonNetCancel(const QString &broken, QByteArray &area);

// The runs. 0: every slot that takes part stands as the run asks; 999: a slot failed to send or broke; 9999:
// a slot was refused (the earlier slots undone or restored as far as the network let them); 1: a re-issue of
// the restore was refused (where restoreEndsAtRefusal). A card-log row that cannot be written ends the run
// with 999 before its request goes out.
qint32 NiceMonCmitSlots(NiceMonSlots &s, const NiceMonForm &f);
qint32 NiceMonCancelSlots(NiceMonSlots &s, const NiceMonForm &f);
// Every slot a window left issued, cancelled at the network by its own approval, one logged request each (the
// window is left without a completed run); false when one of them still stands.
bool NiceMonTakeBack(NiceMonSlots &s, const NiceMonForm &f);
