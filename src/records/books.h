#pragma once
// The one door to the books. Every change of money (a sale, a pay-back, a credit chit taken over, a correction's
// new sale) is written here and only here: the door opens the transaction on the shop and the terminal, asks the
// money gate first inside it (the chit paid back and the partner locked), then writes the rows. The writers
// beneath it are declared in records/rows/, which nothing outside records/ includes.
#include <QString>
#include <functional>
#include <optional>

#include "foundation/currency.h"
#include "foundation/failure_notice.h"
#include "records/chit_returns.h"
#include "records/money_gate.h"
#include "records/partner_collection.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"

// The credit chit a payment takes over (number code 3000): it is read, deleted from both databases and the sale
// is written in its place. Only a credit sale never paid back is taken over.
struct BooksTakeOver {
    QString date;  // as PctDate holds it
    qint32 chtNo = 0;
    Currency psnKey;
    qint16 posNo = 0;
    bool ledger = false;  // its customer's ledger row of the payment (CstWnjg) is written
};

// What the take-over found: the chit as it was stored.
struct BooksTakenOver {
    PanChitRow chit;
    PanGodsRows gods;
    PanListRow list;
    bool listRead = false;
    bool ledgerLost = false;  // the ledger row was refused (the sale goes on without it)
    // What the chit gave its customer and was not taken back, because he no longer held it: the sale standing in
    // its place records it beside its own, so his figures stay the sum of his chits.
    Currency keptPurchases, keptPoints;
};

// A screen's own figures worked out inside the transaction, after the gate and the take-over and before the rows
// (the customer's points, the change): "" or the cashier's words refusing the store. takenOver is null without
// a take-over.
using BooksStep = std::function<QString(const BooksTakenOver *takenOver)>;
using BooksHook = std::function<void()>;

struct BooksOutcome {
    enum Kind { Stored, Refused, Failed };
    Kind kind = Failed;
    // Refused: the gate's words, or those of the chit returned meanwhile, the take-over or the correction.
    MoneyRefusal refusal;
    // The credit chit to be taken over is not there any more.
    bool takeOverMissing = false;
    // Refused by the books' rules on what the change wrote, read back before the commit: the refusal's title is
    // the books' own.
    bool booksRules = false;
    std::optional<DbFailure> failure;  // Failed
    // The shop was sent its commit, under this chit number: a failure from then on may hide a stored sale.
    bool commitSent = false;
    qint32 chtNo = 0;
    // Stored, but the terminal's copy was not committed ("[CommitTrans:n:text]").
    QString terminalError;
    std::optional<BooksTakenOver> takenOver;
    bool stored() const { return kind == Stored; }
};

// The whole change. The sale or pay-back itself is the current sale images (gtPanChit, gtPanList, gtPanGods,
// gtPanCard, gtPanMoney).
struct BooksChange {
    // 0: a sale from the screens (vouchers added to the cash part, its held sale removed); 1: written as it stands.
    qint16 kind = 0;
    // The gate's question: the parts, the chit paid back with the customer it moves, the partner's limit.
    MoneyGateAsk ask;
    // The chit it pays back, recorded as returned: whole (Del, 6000, F12 + 8888) or goods by goods (return mode).
    std::optional<ReturnedChit> returns;
    bool goodsOnly = false;
    // A correction's new sale: the stored chit whose whole pay-back follows it.
    std::optional<ReturnedChit> corrects;
    std::optional<BooksTakeOver> takesOver;
    // A collection from a partner (or its cancellation): the partner's row is locked first, so that a second
    // counter's collection waits for this one and then reads what it wrote. Zero for none.
    Currency collectsFrom;
    // The collection itself (its chit on gtPanChit and gtPanList, written as it stands): its own check is its
    // gate, asked with the partner locked.
    std::optional<PartnerCollection> collection;
    // Its cash receipt row (gtPanMoney) is written when it carries an approval; receiptOwnAmount keeps the
    // amount the receipt screens set (multi-merchant), else it is the sale's total.
    bool receipt = false;
    bool receiptOwnAmount = false;
    // The sale images are put back as they were when the shop never commits.
    bool restoreImages = true;
    // After the shop's commit the images are kept as the shop-stored sale (a repeated save writes only the
    // terminal copy).
    bool holdShopStored = false;
    BooksStep beforeRows;
    // A second change written after this one's rows, in the same transaction (a correction's pay-back of the
    // chit it corrects): it puts its own images in place and calls the door, which joins this transaction and
    // runs the gate for it there. Anything but stored leaves both unwritten.
    std::function<BooksOutcome()> then;
    // Before the change is written again after a server held it up (gtBooksWrite): puts back what `then` changed
    // beside the sale images.
    BooksHook beforeAgain;
};

// Writes the change in one transaction per database, the shop first. Never throws: a database error is a Failed
// outcome, the images put back (restoreImages) and nothing left open. Online, once a return is stored, the shop's
// record of it is copied to the terminal. Called from a change's `then`, it writes inside that change's
// transaction and leaves the commit to it.
// A server's lock that held the change up (another session's, or one a counter's dead link left idle in its
// transaction until the server ends it) is waited out: the change is written again from the images it came
// with, on the connection opened anew where its link was lost, for up to gtDbWaits.heldUpMs; held up past that,
// the counter is offered offline working (gfnBooksHeldUp) and the outcome is the lock's failure. Where the server
// ends no idle transaction (heldUpMs 0) nothing would end the lock, and the first failure is the outcome.
BooksOutcome gtBooksWrite(const BooksChange &change);

// The shop held a change up past the wait allowed; set by the program's wiring to the switch to offline working.
inline std::function<void()> gfnBooksHeldUp;

// What a take-over of that stored chit would be refused for, read on the shop (no lock): "" when it may be taken
// over. Throws DbError.
QString gsBooksTakeOverRefusal(const QString &date, qint32 chtNo);
// What a correction's new sale is refused for, from the current images: "" when it may be stored. Pure.
QString gsBooksCorrectionRefusal();
