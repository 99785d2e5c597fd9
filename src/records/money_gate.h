#pragma once
// The one check of the money a sale moves. Every way of storing a sale or paying one back passes it twice:
// before any host is asked (a card, a cancellation, a cash receipt), and again inside the store's transaction,
// where the chit paid back and the partner on credit are locked first, so that a second counter's store waits
// for this one and then reads its rows. A screen may refuse earlier in its own words; this check decides.
//
// What it holds:
// - a sale's parts (cash, vouchers, card, credit, internal use, points, discount) are on its total's side of
//   zero, and only cash gives change (gift vouchers count as cash, as the shop's books do);
// - a refund tied to a stored chit (Del's pay-back, 6000, F12 + 8888) pays back no more than the customer paid
//   for that chit less what was paid back already: goods by goods in quantity, amount and unit price, and part
//   by part, so each part goes back the way it came (a card part only by its card's cancellation, points as
//   points, credit as credit, a discount as discount, never as cash); it holds no line sold and moves the
//   chit's own customer;
// - the partner's credit limit, against the shop's rows;
// - a customer's points added to a chit afterwards only for a sale never returned and holding no return.
#include <QList>
#include <QString>
#include <optional>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "records/chit_returns.h"

struct PanChitRow;
struct PanListRow;
struct CstCodeRow;
struct PanGodsRows;

// A sale's money by the way it came in or went out.
struct SaleParts {
    enum Part { Cash, Card, Internal, Credit, Points, Discount, Count };
    Currency total;     // the lines' sum (PctHab)
    Currency cash;      // cash handed over, without vouchers
    Currency vouchers;  // own and other gift vouchers
    Currency change;
    Currency card, credit, internal, points, discount;

    // Cash kept (or paid out): what was handed over in cash and vouchers, less the change.
    Currency cashNet() const { return cash + vouchers - change; }
    Currency part(Part p) const;
    Currency nonCash() const { return card + credit + internal + points + discount; }
};

// The current sale's images as the writer stores them (before it adds the vouchers to the cash part).
SaleParts gtSalePartsOf(const PanChitRow &h, const PanListRow &l);
// A stored chit's parts, read on the connection (its cash part holds the vouchers the writer added). nullopt
// when the chit is not there. Throws DbError.
std::optional<SaleParts> gtStoredSaleParts(const DbConn &c, const QString &date8, qint32 chtNo);
// What is left to pay back of a stored chit, part by part: what it took in each way less what its stored refunds
// paid back that way (positive for a sale). nullopt when the chit is not there. Throws DbError.
struct PartsLeft {
    Currency part[SaleParts::Count];
    Currency total() const;
};
std::optional<PartsLeft> gtChitPartsLeft(const DbConn &c, const ReturnedChit &org);
// The part of a refund of `amount` (positive) each way takes, in proportion to what is left that way; the whole
// of what is left when the refund takes all of it. Whole won; cash takes what the other ways leave. Pure.
PartsLeft gtRefundSplit(const PartsLeft &left, Currency amount);
// The cashier's name of a part ("현금", "카드", "사내소비", "외상", "고객점수", "할인").
QString gsPartName(SaleParts::Part p);

// A refusal: the cashier's words, the box's title, and the payment box the cashier goes back to (empty for
// none). refused() is false when the sale may be stored.
struct MoneyRefusal {
    QString text;
    QString title;
    QString box;
    bool refused() const { return !text.isEmpty(); }
};

// What any sale may hold, payable being its rounded total. Pure.
MoneyRefusal gtSalePartsRefusal(const SaleParts &p, Currency payable);

// A sale tied to a stored chit it pays back.
struct ChitRefund {
    ReturnedChit org;
    SaleParts parts;
    QList<ReturnedGoods> goods;  // the goods it pays back (positive quantities and amounts)
    bool saleLines = false;      // it comes to a total of 0 or more
    // Its lines of positive quantity: goods sold beside the refund, unless they are the chit's own returned
    // lines coming back with its pay-back.
    QList<ReturnedGoods> added;
    // Goods of the chit returned, not the chit as a whole: other goods may be sold beside them (an exchange),
    // the goods' worth going back as cash does.
    bool goodsOnly = false;
    Currency cstKey;             // the customer it moves
    bool cardByCancellation = false;  // its card part is a cancellation of the chit's card
};
// What the chit still allows, read on the connection (its rows and those of its stored refunds). Throws DbError.
// read: where the chit's returns as read go (null: nowhere).
MoneyRefusal gtChitRefundRefusal(const DbConn &c, const ChitRefund &r, ChitReturns *read = nullptr);

// The one gate: the sale as it will be stored.
struct MoneyGateAsk {
    SaleParts parts;
    Currency payable;
    std::optional<ChitRefund> refund;
    // The partner's credit limit is held against what it owes.
    bool creditLimit = false;
    Currency trsKey;
};
// inStore: inside the store's transaction on gAdoMain; the chit paid back and the partner are locked first.
// read: the returns of the chit paid back as the gate read them (left as they were when it reads none).
// Throws DbError when the shop cannot be read.
MoneyRefusal gtMoneyGateRefusal(const MoneyGateAsk &ask, bool inStore, ChitReturns *read = nullptr);

// The ask for the current sale's images (gtPanChit, gtPanList, gtPanGods), tied to `tied` when it pays a chit
// back: cstKey is the customer it moves, cardByCancellation whether its card part is the chit's card cancelled.
// Reads nothing.
MoneyGateAsk gtMoneyGateAskOfImages(const std::optional<ReturnedChit> &tied, Currency payable, Currency cstKey, bool cardByCancellation,
                                    bool goodsOnly = false);

// Points of a receipt attached afterwards to a stored chit: only a sale, never returned, holding no goods paid
// back. Throws DbError.
MoneyRefusal gtPointsAttachRefusal(const DbConn &c, const ReturnedChit &chit);

// A customer's points and purchases never go below zero by a pay-back of no sale of his (a free return): what
// the sale on the images (c, l) would take from him beyond what he holds is not taken, and its list records what
// it moved. Pure.
void gtKeepCustomerAboveZero(CstCodeRow &c, PanListRow &l);
