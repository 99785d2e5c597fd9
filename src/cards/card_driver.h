#pragma once
// The card driver behind both card screens: checks the screen's input, locks it, runs the exchange of the
// terminal's network and hands the result back through gtCardCmit and giCmitOk, or leaves the screen open.
#include <QMap>
#include <QString>
#include <functional>
#include <stdexcept>

#include "cards/card_log_fields.h"
#include "foundation/currency.h"
#include "records/cash_receipt.h"
#include "records/sale_payments.h"

class CardScreen;

// Result codes an exchange leaves.
enum : qint16 {
    kCardNoExchange = -1,
    kCardDone = 0,
    kCardLocalFailure = 999,   // told by the exchange
    kCardToldFailure = 9999,   // told by the exchange
};

// A run-time failure inside an exchange: the driver's error step shows it. The number goes to the log; the
// box names the kind in Korean (from the number when none is given).
struct CardRunError : std::runtime_error {
    CardRunError(int number, const QString &text, const QString &kind = QString())
        : std::runtime_error(text.toStdString()), number(number), text(text), kind(kind) {}
    int number;
    QString text;
    QString kind;
};

// The box of a card run that failed: "오류번호:" and the kind in Korean, "오류내용:" and what failed and why.
// A database's failure is told by its cause; the number and the driver's words go to the day's text log.
QString gsCardRunFailureText(const std::exception &e);

// An exchange that has told the cashier and ends the run at once: the screen is only unlocked, nothing cleared.
struct CardRunEnded {};

// One exchange per network (giSetVan): (screen, mode 0 approval / 1 cancellation) -> result code.
using CardExchange = std::function<qint16(CardScreen &screen, qint16 mode)>;
QMap<qint16, CardExchange> &gCardExchanges();

// CmitCard on frmCardChk, CancelCard on frmDisCard.
void RunCardDriver(CardScreen &screen);
void CmitCard(CardScreen &screen);
void CancelCard(CardScreen &screen);

// What a request names beyond its amount, for the journal to tell it by: the merchant it goes under (its
// terminal, and the words the cashier knows it by) and, for a cancellation, the receipt or approval it takes
// back (number and date).
struct HostRequestNamed {
    QString terminal, merchant, cancels, cancelsDate;
    bool isEmpty() const { return terminal.isEmpty() && merchant.isEmpty() && cancels.isEmpty(); }
};

// Before a cancellation goes out: the card approvals (or cash receipts, `receipt`) it names, each by number and
// approval date and as the cashier reads it, looked up in the shop's rows. True when each was given at this
// counter's terminal or no row names it; else the cashier is told at which counter to do it (`payBack`: the
// pay-back, else the cancellation) and nothing is asked of the host.
struct CancelNamed {
    QString named, cmitNo, cmitDate;
};
bool gbCancelGivenHere(bool receipt, const QList<CancelNamed> &named, const QString &title, bool payBack);

// The journal of host requests: every request to a card or cash-receipt host (an approval, a cancellation, a
// cash receipt's issue or cancellation) is written down durably by gfnJournalHostRequest before it goes out,
// with `asked`, the amount the request carries (below zero for a cancellation), and what it names; an empty
// answer lets it go, else the Korean reason it may not. gfnHostRequestAnswered: the host's answer is in the
// screen's hands, or the run ended without one.
inline std::function<QString(qint16 step, Currency asked, const HostRequestNamed &named)> gfnJournalHostRequest;
inline std::function<void()> gfnHostRequestAnswered;
// Asks the journal for a request of card-log step `step` for `asked`; throws CardRunError (number 0, the
// reason) when the request may not go: a request of no amount never goes. LogCardRequest asks it for every
// request step; a network that logs no request asks it itself.
void JournalHostRequest(qint16 step, Currency asked, const HostRequestNamed &named = {});
// The answer is in hand: what the journal noted of this request alone is done with.
void HostRequestAnswered();

// Writes one card-log row of an exchange. Before the network was asked a failing row stops the run;
// after the network answered it is only noted in the text log, so an approval the customer was charged
// for still reaches settlement. `asked`: the amount a request to a card or cash-receipt host carries, below
// zero for a cancellation (nothing for a cheque inquiry or a download). `numbers` says where the text carries
// the card or customer number (cards/card_log_fields.h); a reply carries none, a request logged after the fact
// passes its own.
void LogCardRequest(const QString &text, qint16 kind, Currency asked, const NumberFields &numbers, const HostRequestNamed &named = {});
// The card-log row of a request built and never sent (the NICE multi-merchant run's shop slot without a
// share): no host is asked, so no journal either.
void LogUnsentRequest(const QString &text, qint16 kind, const NumberFields &numbers);

// The host's answers to the requests a settlement window makes for the sale on the screen, handed over the
// moment they come so they outlive a crash before the sale is stored: a merchant slot's approval of the
// multi-merchant run and one of them taken back by the run's roll-back, and the cash receipts just issued
// (gtPanMoney; per merchant slot of gtPanCard when `multi`).
inline std::function<void(const PanCardSlot &slot)> gfnSlotApproved;
inline std::function<void(const PanCardSlot &slot)> gfnSlotTakenBack;
inline std::function<void(bool multi)> gfnReceiptsIssued;
// One merchant slot's cash receipt the host just issued or cancelled (chit 0, its slot's signed share), written
// down before the window asks for the next slot; `stands` false once a row of the books records it. Outside a
// settlement window it is kept as a receipt whose row is still to be written.
inline std::function<void(const PanMoneyRow &receipt, bool stands)> gfnSlotReceipt;
// Set while a window that keeps its receipts slot by slot (gfnSlotReceipt) is open with no settlement window
// under it: a receipt request's entry stays written past its reply until that slot's receipt replaces it.
inline bool gbReceiptsKeptBySlot = false;
void LogCardReply(const QString &text, qint16 kind, const NumberFields &numbers = {});
