#pragma once
// The books' rules: what the stored rows of chits, of the chits that paid them back, of a partner and of a
// customer may hold. Pure functions over figures read back from a database: the door runs them on what a change
// touched before it commits (books_readback.h), and the books audit of the tests over a whole month. Each break
// names its rule and tells the cashier, in Korean, the chit and the figures.
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

#include "foundation/currency.h"

enum class BooksRule {
    ApprovalWithoutRow,      // an approval or cash receipt stands at the host, no row or kept entry holds it
    CancelWithoutRefund,     // the host cancelled an approval whose sale the books still hold
    RefundWithoutCancel,     // a refund row takes back card money the host still holds
    CardAmountDiffers,       // the books hold another card amount under an approval than the host
    CardNotFromHost,         // a chit holds card money under no approval the host gave
    ReceiptsDiffer,          // the stored cash receipts do not add up to what the host holds
    RefundOverGoods,         // a chit's refunds take back more of a goods than it sold
    RefundOverMoney,         // a chit's refunds pay back more than it sold
    RefundOverPart,          // a chit's refunds pay back more by one way of paying than it took that way
    CardBackInCash,          // a refund of a card sale pays back without cancelling its card
    RefundOtherApproval,     // a refund cancels an approval its sale does not carry
    RefundLost,              // a return record names a chit the books do not hold
    ChangeOverCash,          // change above the cash part
    ChangeOnPayBack,         // change on a pay-back
    PartWrongSign,           // a part of a sale below zero, of a pay-back above zero
    RefundOtherCustomer,     // a refund moves another customer than its sale's
    CustomerTotals,          // a customer's points or purchases moved by other than his own chits
    PartnerReceivable,       // a partner's receivable is not opening + credit - collections, or is past its limit
    ChangeBelowZero,         // change below zero: money the customer hands back on a pay-back not its sale's mirror
    ReceivedBeyondHanding,   // a received amount no customer hands over (change of a million won or more)
    CustomerBelowZero,       // a customer's points or purchases below zero
    RefundOverShare,         // a goods paid back above its share of what its sale was paid (its discount as money)
    TakeOverPaysOut,         // a credit chit taken over is stored as money paid out
    CollectionCashOut,       // a partner's collections pay out more cash than it paid in cash
    ApprovalHeldTwice,       // one approval on two chits
};

// Sums of stored amounts in ten-thousandths of a won, wide enough for any number of rows a column can hold.
struct BooksSum {
    __int128 raw = 0;
    BooksSum() = default;
    BooksSum(Currency c) : raw(c.raw()) {}
    BooksSum &operator+=(BooksSum o)
    {
        raw += o.raw;
        return *this;
    }
    friend BooksSum operator+(BooksSum a, BooksSum b) { return a += b; }
    friend BooksSum operator-(BooksSum a, BooksSum b)
    {
        a.raw -= b.raw;
        return a;
    }
    BooksSum operator-() const
    {
        BooksSum s;
        s.raw = -raw;
        return s;
    }
    friend bool operator==(BooksSum a, BooksSum b) { return a.raw == b.raw; }
    friend bool operator<(BooksSum a, BooksSum b) { return a.raw < b.raw; }
    friend bool operator>(BooksSum a, BooksSum b) { return a.raw > b.raw; }
    friend bool operator<=(BooksSum a, BooksSum b) { return a.raw <= b.raw; }
    friend bool operator>=(BooksSum a, BooksSum b) { return a.raw >= b.raw; }
    bool isZero() const { return raw == 0; }
    // "1,234" (decimals only where there are any), "-" when negative.
    QString text() const;
    // "1,234원", for the cashier.
    QString won() const { return text() + QStringLiteral("원"); }
};

struct BooksLine {
    Currency key;  // the goods key
    BooksSum su, gum;
    QString name;  // for the cashier's words; the key names it when empty
};

// One stored chit. `cash` is the cash part as stored, vouchers included (the writer adds them to it).
struct BooksChit {
    QString date8;
    qint32 no = 0;
    qint16 pos = 0;
    bool collection = false;  // a partner's credit collection, no sale: the partner's rules hold it
    BooksSum hab, cash, change, card, credit, internal, discount, vouchers, points, earned, earnedPoints;
    QString cmitNo, cmitDate;
    QString merchant;  // the host's merchant of its approval; none on a card typed by hand from a slip
    Currency cst, trs;
    QList<BooksLine> lines;

    QString key() const { return date8 + u'/' + QString::number(no); }
    // What the customer paid in cash, net of the change.
    BooksSum cashNet() const { return cash - change; }
};

// The cashier's name of a chit by its key: "전표(2026.03.14, 12)".
QString gsBooksChitName(const QString &key);

// Chits of one database and the returns recorded there (the chit returned, its refund, in the order recorded).
struct BooksBook {
    QMap<QString, BooksChit> chits;
    QList<std::pair<QString, QString>> ties;
};

struct BooksBreak {
    BooksRule rule;
    QString text;  // the cashier's words: the chit, the figures, the rule
};
using BooksBreaks = QList<BooksBreak>;
// Their words, each once, in the order found: one change is often seen breaking the same rule from two sides.
QStringList gsBooksBreakTexts(const BooksBreaks &breaks);

// Which chits a rule judges: all of them (null), or only these keys. The door judges what its change wrote; a
// chit stored before stands as it was.
using BooksJudged = const QSet<QString> *;

// Every chit on its own: the sign of each part, the change. Collections are the partner's.
void gtBooksChitRules(const BooksBook &b, BooksJudged judged, BooksBreaks &out);
// Every chit returned, beside its refunds (judged: those with a judged refund, for what the judged refunds pay).
void gtBooksReturnRules(const BooksBook &b, BooksJudged judged, BooksBreaks &out);

// A credit chit taken over is stored again as the sale paid: it never pays money out.
void gtBooksTakeOverRules(const BooksChit &chit, BooksBreaks &out);

// An approval as a card row holds it: the host's merchant (empty when not known, as on a slip typed by hand),
// number and date; its amount below zero where the row takes it back.
struct BooksApproval {
    QString chit;  // BooksChit::key()
    QString merchant, cmitNo, cmitDate;
    BooksSum amount;
    bool collection = false;  // a partner's collection: what takes it back is the partner's rule
};
// Two card rows hold the same approval: one number, the same day, and one merchant unless either is not known. A
// date that names no day of the calendar tells no day apart: it is the same as any.
bool gbBooksSameApproval(const BooksApproval &a, const BooksApproval &b);
// An approval is held by one chit and taken back only by that chit's refunds: a card row of money taken under an
// approval another chit holds as well breaks, and so does one giving money back under it on a chit that pays back
// no chit (ties: the chit returned and its refund, as the books record them; a refund taking back another chit's
// approval is the return rules' to tell). Judged: only rows of those chits.
void gtBooksApprovalRules(const QList<BooksApproval> &holders, const QList<std::pair<QString, QString>> &ties, BooksJudged judged,
                          BooksBreaks &out);

// A partner's month: the opening of its ledger, its credit sales and its collections.
struct BooksPartner {
    Currency key;
    QString name, code;  // for the cashier's words: its name and number (the key when no number is known)
    BooksSum opening, credit;
    BooksSum booked;      // what its collections book (PctRGum)
    BooksSum cash, card;  // what they moved, by way
    bool limitHeld = false;  // the shop holds its credit limit
    BooksSum limit;
    // Its collections' card rows: chit number, approval, amount (negative: a card collection taken back).
    struct CardRow {
        qint32 no = 0;
        QString cmitNo;
        BooksSum amount;
        QString cmitDate, merchant;  // no merchant: typed by hand from a slip
    };
    QList<CardRow> cards;
    BooksSum owed() const { return opening + credit - cash - card; }
};
// With collectionsJudged, its collections book what they moved and never pay out more than came in, nor more
// cash than came in in cash, and a card collection is taken back only under one of its own (a slip's under its
// number and day, for its amount); with limitJudged,
// what it owes stays within its limit.
void gtBooksPartnerRules(const BooksPartner &p, bool collectionsJudged, bool limitJudged, BooksBreaks &out);

// A customer's figures now; the taken flags: whether what is judged took from them.
struct BooksCustomer {
    Currency key;
    QString name;
    BooksSum purchases, points;
    bool purchasesTaken = true, pointsTaken = true;
    // Points paid spend the purchases they were earned by, as the shop's points setting counts them: a customer
    // who paid by points may stand below zero in purchases, never in points.
    bool paidByPoints = false;
};
void gtBooksCustomerRules(const BooksCustomer &c, BooksBreaks &out);
// The customer a chit moved is its own: `moved` is the customer whose figures the change wrote.
void gtBooksCustomerMovedRules(const BooksChit &chit, Currency moved, BooksBreaks &out);
