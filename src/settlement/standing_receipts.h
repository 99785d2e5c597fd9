#pragma once
// Card approvals and cash receipts the host holds that no row of the books carries yet: those kept with the
// sale on the screen while that sale is not stored, those whose sale is gone and that are not cancelled yet,
// and receipts whose own row could not be written. They are kept in a file of the program folder as well as in
// memory, so a program that ends or dies before settling them settles them at its next login: each is
// cancelled at the host or recorded, never forgotten.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "records/card_cmit.h"
#include "records/card_log.h"
#include "records/cash_receipt.h"
#include "records/chit_returns.h"

// A card approval as the books would name it: the number masked (first 6, last 4), no track data. A
// negative amount is the host's cancellation of a stored chit's card payment, made for a pay-back of that
// chit that is not stored yet: `returns` names the chit.
struct StandingCard {
    CardCmitRec cmit;  // approval number and date, amount, masked card number, issuer and merchant
    QString terminal;  // the merchant's terminal ID of a multi-merchant slot; empty for the counter's own
    qint16 yymm = 0;   // the month tables of the sale it was made for
    std::optional<ReturnedChit> returns;
    // A credit collection's card cancellation (negative amount): the partner it was made for, and the approval
    // it takes back, which the collection's cancelling chit carries.
    QString collection, cancels;

    bool isCancellation() const { return cmit.gcCmitGum < Currency() && returns.has_value(); }
    bool ofCollection() const { return cmit.gcCmitGum < Currency() && !collection.isEmpty(); }
};

// Requests to the card host made for the sale on the screen while their window is open: written before the
// window can send one, so a program that dies before the answer is kept finds at its next login, in the card
// log rows written after `mark`, what went out and what came back.
struct StandingAsk {
    bool receipt = false;  // cash receipts asked, else card approvals
    Currency amount;       // what the window was opened for
    CardLogMark mark;      // the card log as it stood when the window opened
    qint16 van = 0, signPad = 0, vanDan = 0;  // the network as it was set then
    QString at;            // when the window opened, yyyyMMddHHmmss
    qint16 yymm = 0;       // the month tables of the sale asked for
    // NICE: the approval request that got no answer, as logged (card masked), once read back for its network
    // cancellation; then the card log is not read again.
    QString request;
    // A pay-back's card cancellation (a negative amount): the chit it returns, and the approval it takes back
    // (number and date), which a reply of the host's without a number of its own cancelled all the same.
    std::optional<ReturnedChit> returns;
    QString cmitNo, cmitDate;
    QString collection;  // a credit collection's card cancellation: the partner it was made for

    // One request of the window as the journal names it where it says more than the entry above: a merchant's
    // part (its own amount, its terminal and name) and, for a cancellation, the receipt or approval it takes
    // back. `answered` once the host's answer to it is kept.
    struct Request {
        Currency amount;
        QString terminal, merchant, cancels, cancelsDate;
        bool answered = false;
        bool operator==(const Request &) const = default;
    };
    // The window's last such request; none while it asked only for what the entry names.
    std::optional<Request> out;

    bool isCancellation() const { return !receipt && amount < Currency(); }
};

struct StandingResult {
    enum Kind {
        WithSale,  // kept with the sale on the screen; read back at a login, that sale is gone
        SaleGone,  // its sale is gone and it stands at the host: still to be cancelled (a card) or written (a receipt)
        OnItsOwn,  // a cash receipt issued with no sale (code 7777): its row is still to be written
        Asking,    // a window open for the sale asks the host (`ask`); an answer it gave is in `card` or `row`
    };
    Kind kind = WithSale;
    bool multi = false;  // of a multi-merchant window, which only that window takes back
    PanMoneyRow row;     // a cash receipt: chit 0; the identification number masked as the books store it
    std::optional<StandingCard> card;  // set for a card approval (then `row` is unused)
    std::optional<StandingAsk> ask;    // set for Asking
    bool answered = false;             // Asking: the host's answer is in `card` or `row`
    // An answer: the request it answers, where the journal named more of it than its amount (the receipt a
    // cancellation took back).
    std::optional<StandingAsk::Request> request;

    bool isCard() const { return card.has_value() || (ask && !ask->receipt); }
};

// The results kept, in the order they were kept; none when the file is missing or unreadable. A damaged file
// (bytes that are not such a list, entries this program does not write) gives what could be read; its bytes
// are copied aside, untouched, to a dated file beside it ("StandingReceipts.json.damaged-yyyyMMdd-HHmmss"),
// and the cashier is told (TakeStandingFileNotice).
QList<StandingResult> gtStandingResults();
// What the cashier has still to read of a damaged or unreadable file (once); empty when nothing.
QString TakeStandingFileNotice();
// False while the file is damaged and its bytes could not be copied aside, or cannot be read: nothing is
// written over it then, and no request goes to the host.
bool gbStandingFileWritable();
// Why the file cannot be written now, in Korean (one sentence).
QString gsStandingWriteCause();
// The end of a sentence for a result the file did not take: not kept, and what the cashier must do.
QString gsStandingNotKeptText();
// Writes the list (the file goes when it is empty); false when it cannot be written.
bool SaveStandingResults(const QList<StandingResult> &all);
// The results kept with the sale on the screen, of the same sort (card approvals or cash receipts), are these
// from now on; what the window open now was still asking the host is done with (what earlier runs left asking
// stays, for the next login).
bool KeepStandingWithSale(const QList<StandingResult> &results, bool cards);
// The entry of the window asking the host now (none while no such window is open).
std::optional<StandingResult> &AskingNow();
// The same asking: its sort, the card log mark and the time it was opened at, answered or not.
bool gbSameAsking(const StandingResult &a, const StandingResult &b);
// Receipts issued with no sale whose rows could not be written, kept until they can.
bool KeepStandingRows(const QList<PanMoneyRow> &rows, bool multi);
// The results settled are no longer kept; those still standing are kept as given (masked).
bool UpdateStandingResults(const QList<StandingResult> &settled, const QList<StandingResult> &still);
// The same cash receipt: approval number, approval date and amount.
bool gbSameReceipt(const PanMoneyRow &a, const PanMoneyRow &b);
// The same kept result: a receipt as above; a card approval by number, date, amount and terminal; an asking by
// its sort and the card log mark it was opened at.
bool gbSameStanding(const StandingResult &a, const StandingResult &b);
// The multi-merchant cancellation window's requests are kept in the same file, in the form that window writes
// them (multi_cancel_asking.h): written back as they were read with every list written above, so one file holds
// every request to a host and one login settles it.
QList<QJsonObject> gtJournalMultiCancels();
// The window's requests are these from now on; false when the file cannot be written (as SaveStandingResults).
bool SaveJournalMultiCancels(const QList<QJsonObject> &entries);
// A cash receipt as a kept result.
StandingResult gtStandingReceipt(StandingResult::Kind kind, bool multi, const PanMoneyRow &row);
