#pragma once
// Stored chits whose return is stored. Every pay-back of a stored chit (a correction's, a card sale's recalled
// by its approval number, or the goods of a cash sale recalled by its chit number in return mode) is recorded
// in the database of connection 1, written in the pay-back's own transaction, so that what a chit sold is paid
// back at most once on every terminal that shares that database:
// - PanReturn holds one row per chit returned as a whole (its key refuses a second one);
// - PanRetGods holds every return goods by goods (line 0 the money paid back, lines 1.. the goods), numbered
//   per chit: two counters returning the same chit at once collide on that number.
// Offline that database is the terminal's own: its rows go to the shop with the chits they name when the offline
// sales are sent, and a terminal keeps a copy of the shop's rows for the chits it sent, so that offline it
// refuses what was returned online.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/currency.h"
#include "foundation/database.h"

struct PanChitRow;
struct PanGodsRows;

struct ReturnedChit {
    QString date8;  // yyyymmdd
    qint32 chtNo = 0;
};

// The card sale on the sales screen, recalled by its approval number: the sale stored from it returns it.
inline std::optional<ReturnedChit> gtApprovalRecalledChit;
// The cash sale on the sales screen, recalled by its chit number in return mode: the goods the sale stored from
// it pays back are that chit's.
inline std::optional<ReturnedChit> gtReturnRecalledChit;

// Goods of a chit by goods key: quantity and amount (both positive for goods paid back). The name is only
// for the cashier's words.
struct ReturnedGoods {
    Currency gdsKey;
    Currency su;
    Currency gum;
    QString name;
};

// What a chit sold and what its stored returns paid back.
struct ChitReturns {
    struct Refund {
        QString date8;
        qint32 chtNo = 0;
        qint16 posNo = 0;
        Currency money;
    };
    // A stored chit's money as its rows hold it: the cash part holds the vouchers the writer added; vouchers and
    // points come from its list row (0 without one).
    struct Figures {
        Currency hab, money, change, card, credit, internal, discount, cstKey, vouchers, points;
    };
    bool found = false;            // the chit is stored
    Currency soldMoney;            // its total
    QList<ReturnedGoods> sold;     // by goods key
    std::optional<Refund> whole;   // its return as a whole
    QList<Refund> refunds;         // every return recorded goods by goods, in order
    QList<ReturnedGoods> returned; // by goods key, over all those returns
    Currency returnedMoney;
    std::optional<Figures> figures;                   // the chit's own, when it is stored
    QList<std::pair<ReturnedChit, Figures>> refundFigures;  // its refunds' stored in the chit's month
    QList<ReturnedGoods> takenBack;                   // its own lines of goods taken back, positive, by goods key
    qint32 lastSeq = 0;                               // the last number of its returns recorded goods by goods

    bool any() const { return whole.has_value() || !refunds.isEmpty(); }
    // Returned as a whole, or every goods it sold paid back.
    bool nothingLeft() const;
    // What is still returnable of the goods (quantity and amount each at least 0).
    ReturnedGoods left(Currency gdsKey) const;
    // What the chit sold of the goods (zero when none).
    ReturnedGoods soldOf(Currency gdsKey) const;
};
// The month table suffix of a yyyymmdd date; empty when it names no month.
QString gsChitMonthSuffix(const QString &date8);
// Adds the goods to the list, to its line of the same goods key when there is one.
void AddReturnedGoods(QList<ReturnedGoods> &list, const ReturnedGoods &g);
// Reads the chit of that date (yyyymmdd) and number, its figures and its returns on the connection, in one
// statement. A database without the tables holds no return. Throws DbError when it cannot read.
ChitReturns ReadChitReturns(const DbConn &conn, const QString &date8, qint32 chtNo);
// While one lives, inside a change of the books that holds the chit locked in its transaction: what the change read
// of its returns, given to every ReadChitReturns of that chit on that connection, until a return of any chit is
// written or it goes.
class HeldChitReturns {
public:
    HeldChitReturns(const DbConn &conn, const ReturnedChit &chit, const ChitReturns &read);
    ~HeldChitReturns();
    HeldChitReturns(const HeldChitReturns &) = delete;
    HeldChitReturns &operator=(const HeldChitReturns &) = delete;
};

// What the cashier reads of a chit whose return is stored.
QString gsChitReturnedText(const QString &date8, qint32 chtNo);
// The cashier's words refusing a return of the whole chit (6000, Del): empty when no return of it is stored;
// when part of it was returned, that part; when the database cannot tell, that it could not be checked (the
// driver's text goes to the log).
QString gsChitReturnRefusal(const QString &date8, qint32 chtNo, ChitReturns *read = nullptr);
// The same for goods of the chit returned in return mode: refused only when nothing of it is left to return.
// *read, when given, takes what was read of the chit's returns (for a chit not refused).
QString gsGoodsReturnRefusal(const QString &date8, qint32 chtNo, ChitReturns *read = nullptr);
// A stored sale recalled in return mode whose payment cannot be paid back in cash (its card part goes back only
// through its card cancellation, its credit part only through its credit): the cashier's words sending it
// to the way that does; empty when it is paid in cash. multiMerchant: the correction frame is not there.
QString gsReturnModePaymentRefusal(const PanChitRow &chit, bool multiMerchant);
inline const QString ksChitReturnTitle = QStringLiteral("반품불가");
// Whoever returned the chit (its first return as a whole, else its first return goods by goods), as the
// cashier reads it after a pay-back that was refused for it; empty when no return is stored or it cannot be
// read.
QString gsChitReturnedByText(const QString &date8, qint32 chtNo);

// Creates the tables on the connection when they are missing (outside a transaction).
void EnsureChitReturns(const DbConn &conn = gAdoMain);
// The goods' name for the cashier; its key when it is not on file.
QString gsGoodsNameOf(Currency key);

// The goods a sale pays back (its lines of negative quantity), as its return records them.
QList<ReturnedGoods> GoodsPaidBackOf(const PanGodsRows &gods);

// Chits the sending found paid back more than they sold: a return made offline of a chit another counter had
// returned meanwhile. The return stands (its money left the drawer) and the shop holds both; the sending
// empties the list when it starts and adds the cashier's words for each.
inline QStringList gsReturnsPaidTwice;
// The cashier's message for them.
QString gsReturnsPaidTwiceText(const QStringList &chits);

// Online, outside a transaction: the shop's returns of the chits terminal posNo sent from offline are
// copied into the terminal's record under the terminal's own numbers (only the chit of orgDate8 and shop
// number orgShopNo when given). Nothing to do when both connections name one database. Throws DbError.
void CopyShopReturns(qint16 posNo, const QString &orgDate8 = QString(), qint32 orgShopNo = 0);
// Online, once a return of the chit is stored: CopyShopReturns for that chit alone. A failure is only logged
// (the return is stored, and the next online login copies it).
void CopyShopReturnsOf(qint16 posNo, const ReturnedChit &chit);
