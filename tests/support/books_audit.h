#pragma once
// One audit of the books for every money test: the simulated card host's ledger set beside the stored rows,
// every return set beside the chit it pays back, and each customer's points and purchases beside his chits.
//
// The books are the shop database's month rows and, on the terminal, the rows of sales made offline that are
// not sent yet (those are the shop's to be, under the terminal's numbers). What the counter keeps on disk for the
// host (an approval or cash receipt no row holds yet, a pay-back's cancellation whose refund is not written) counts
// as booked: it is settled at the next login at the latest.
//
// Each fault is one plain line naming the chit or approval and the figures; none when the books hold.
#include <QFile>
#include <tuple>
#include <algorithm>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include "cash_receipt_ledger.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "settlement/standing_receipts.h"

namespace vktest {

// What kind of rule a fault breaks; the random cashier counts its finds by these.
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
    CustomerTotals,          // a customer's points or purchases differ from what his chits moved
    PartnerReceivable,       // a partner's receivable is not opening + credit - collections, or is past its limit
    ChangeBelowZero,         // change below zero: money the customer hands back on a pay-back not its sale's mirror
    ReceivedBeyondHanding,   // a received amount no customer hands over (change of a million won or more)
    CustomerBelowZero,       // a customer's points or purchases below zero
    RefundOverShare,         // a goods paid back above its share of what its sale was paid (its discount as money)
};

inline QString booksRuleName(BooksRule r)
{
    switch (r) {
    case BooksRule::ApprovalWithoutRow: return QStringLiteral("approval standing without its row");
    case BooksRule::CancelWithoutRefund: return QStringLiteral("cancellation without its refund");
    case BooksRule::RefundWithoutCancel: return QStringLiteral("refund without the host's cancellation");
    case BooksRule::CardAmountDiffers: return QStringLiteral("card amount differs from the host");
    case BooksRule::CardNotFromHost: return QStringLiteral("card money the host never approved");
    case BooksRule::ReceiptsDiffer: return QStringLiteral("cash receipts differ from the host");
    case BooksRule::RefundOverGoods: return QStringLiteral("refunds above the goods sold");
    case BooksRule::RefundOverMoney: return QStringLiteral("refunds above the money sold");
    case BooksRule::RefundOverPart: return QStringLiteral("refund above what the sale took that way");
    case BooksRule::CardBackInCash: return QStringLiteral("card part paid back without its cancellation");
    case BooksRule::RefundOtherApproval: return QStringLiteral("refund cancels another approval");
    case BooksRule::RefundLost: return QStringLiteral("return record without its chit");
    case BooksRule::ChangeOverCash: return QStringLiteral("change above the cash part");
    case BooksRule::ChangeOnPayBack: return QStringLiteral("change on a pay-back");
    case BooksRule::PartWrongSign: return QStringLiteral("part on the wrong side of zero");
    case BooksRule::RefundOtherCustomer: return QStringLiteral("refund moves another customer");
    case BooksRule::CustomerTotals: return QStringLiteral("customer totals differ from his chits");
    case BooksRule::PartnerReceivable: return QStringLiteral("partner's receivable off its chits or past its limit");
    case BooksRule::ChangeBelowZero: return QStringLiteral("change below zero");
    case BooksRule::ReceivedBeyondHanding: return QStringLiteral("received amount no customer hands over");
    case BooksRule::CustomerBelowZero: return QStringLiteral("customer below zero");
    case BooksRule::RefundOverShare: return QStringLiteral("goods paid back above their share of what was paid");
    }
    return QString();
}

struct BooksFault {
    BooksRule rule;
    QString line;
};

namespace books {

// Sums of stored amounts in ten-thousandths of a won, wide enough for any number of rows a column can hold.
struct Sum {
    __int128 raw = 0;
    Sum() = default;
    Sum(Currency c) : raw(c.raw()) {}
    Sum &operator+=(Sum o) { raw += o.raw; return *this; }
    friend Sum operator+(Sum a, Sum b) { return a += b; }
    friend Sum operator-(Sum a, Sum b) { a.raw -= b.raw; return a; }
    Sum operator-() const { Sum s; s.raw = -raw; return s; }
    friend bool operator==(Sum a, Sum b) { return a.raw == b.raw; }
    friend bool operator<(Sum a, Sum b) { return a.raw < b.raw; }
    friend bool operator>(Sum a, Sum b) { return a.raw > b.raw; }
    friend bool operator<=(Sum a, Sum b) { return a.raw <= b.raw; }
    friend bool operator>=(Sum a, Sum b) { return a.raw >= b.raw; }
    bool isZero() const { return raw == 0; }
    QString text() const
    {
        const bool minus = raw < 0;
        unsigned __int128 v = minus ? static_cast<unsigned __int128>(-raw) : static_cast<unsigned __int128>(raw);
        const unsigned __int128 scale = Currency::Scale;
        unsigned __int128 whole = v / scale;
        const qint64 frac = qint64(v % scale);
        QString digits;
        do {
            digits.prepend(QChar(u'0' + int(whole % 10)));
            whole /= 10;
        } while (whole != 0);
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u',');
        QString out = (minus ? QStringLiteral("-") : QString()) + digits;
        if (frac != 0) {
            QString f = QString::number(frac).rightJustified(4, u'0');
            while (f.endsWith(u'0')) f.chop(1);
            out += u'.' + f;
        }
        return out;
    }
};

struct Line {
    Currency key;
    Sum su, gum;
};

// One stored chit as the audit reads it. `cash` is the cash part as stored, vouchers included (the writer adds
// them to it).
struct Chit {
    QString date8;
    qint32 no = 0;
    qint16 pos = 0;
    bool unsent = false;  // an offline sale the terminal has not sent to the shop yet
    bool collection = false;  // a partner's credit collection, no sale: its partner's rules hold it
    Sum hab, cash, change, card, credit, internal, discount, vouchers, points, earned, earnedPoints;
    QString cmitNo;
    // Its card typed by hand from a slip: an approval number under no merchant, never the host's.
    bool byHand = false;
    Currency cst;
    QList<Line> lines;

    QString key() const { return date8 + u'/' + QString::number(no); }
    // What the customer paid in cash, net of the change.
    Sum cashNet() const { return cash - change; }
};

struct CardRow {
    QString chit;  // Chit::key()
    QString cmitNo;
    Sum amount;
};

struct ReceiptRow {
    QString cmitNo;
    Sum amount;
};

// The rows of one database: the shop's, or the terminal's own offline sales (`terminal`).
struct Book {
    QString where;
    QMap<QString, Chit> chits;
    QList<CardRow> cards;
    QList<ReceiptRow> receipts;
    // Every return recorded goods by goods, in the order recorded: the chit returned, the refund's chit.
    QList<std::pair<QString, QString>> ties;
};

inline QString chitKey(const QVariant &date, const QVariant &no)
{
    return gsVal(date).trimmed() + u'/' + QString::number(gcVal(no).wholeTrunc());
}

inline QString chitName(const QString &key)
{
    return QStringLiteral("chit ") + QString(key).replace(u'/', u'-');
}

inline QString monthTable(const char *base, qint16 yymm) { return gsMonTableName(QString(), QLatin1String(base), yymm); }

inline Book readBook(const DbConn &c, qint16 yymm, bool terminal)
{
    Book b;
    b.where = terminal ? QStringLiteral("terminal") : QStringLiteral("shop");
    if (!c || giTableExists(c, monthTable("PanChit", yymm)) == 0) return b;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo, PctPosNo, PctHab, PctMoney, PctCGum, PctCard, PctOiSang, "
                                                "PctCSobi, PctSss4, PctCmitNo, PctCstKey, PctJunsong, PctSss2, PctGamyNo From %1")
                                     .arg(monthTable("PanChit", yymm))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        Chit h;
        h.date8 = gsVal(rs->field(0)).trimmed();
        h.no = qint32(gcVal(rs->field(1)).wholeTrunc());
        h.pos = qint16(gcVal(rs->field(2)).wholeTrunc());
        h.hab = gcVal(rs->field(3));
        h.cash = gcVal(rs->field(4));
        h.change = gcVal(rs->field(5));
        h.card = gcVal(rs->field(6));
        h.credit = gcVal(rs->field(7));
        h.internal = gcVal(rs->field(8));
        h.discount = gcVal(rs->field(9));
        h.cmitNo = gsVal(rs->field(10)).trimmed();
        h.cst = gcVal(rs->field(11));
        h.unsent = terminal && gcVal(rs->field(12)).isZero();
        h.collection = gcVal(rs->field(13)) == Currency(9);
        h.byHand = !h.card.isZero() && !h.cmitNo.isEmpty() && gsVal(rs->field(14)).trimmed().isEmpty();
        b.chits.insert(h.key(), h);
    }
    CloseRs(rs);
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcgDate, PcgChtNo, PcgGdsKey, PcgSu, PcgGum From %1").arg(monthTable("PanGods", yymm))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        auto it = b.chits.find(chitKey(rs->field(0), rs->field(1)));
        if (it != b.chits.end()) it->lines << Line{gcVal(rs->field(2)), gcVal(rs->field(3)), gcVal(rs->field(4))};
    }
    CloseRs(rs);
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PclDate, PclChtNo, PclJaSangPum, PclTaSangPum, PclGum05, PclGum01, PclGum02 From %1")
                                     .arg(monthTable("PanList", yymm))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        auto it = b.chits.find(chitKey(rs->field(0), rs->field(1)));
        if (it == b.chits.end()) continue;
        it->vouchers += Sum(gcVal(rs->field(2))) + Sum(gcVal(rs->field(3)));
        it->points += gcVal(rs->field(4));
        it->earned += gcVal(rs->field(5));
        it->earnedPoints += gcVal(rs->field(6));
    }
    CloseRs(rs);
    // A multi-merchant chit keeps each merchant's cash receipt in its slot row (no card money, a cash share and
    // the receipt's approval); its one cash-receipt row then sums them under the last slot's approval.
    QSet<QString> slotReceiptChits;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcdDate, PcdChtNo, PcdCmitNo, PcdCardGum, PcdMoney From %1").arg(monthTable("PanCard", yymm))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        const QString key = chitKey(rs->field(0), rs->field(1));
        if (terminal && !b.chits.value(key).unsent) continue;
        const QString cmitNo = gsVal(rs->field(2)).trimmed();
        if (!gcVal(rs->field(3)).isZero()) b.cards << CardRow{key, cmitNo, gcVal(rs->field(3))};
        else if (!gcVal(rs->field(4)).isZero() && !cmitNo.isEmpty()) {
            b.receipts << ReceiptRow{cmitNo, gcVal(rs->field(4))};
            slotReceiptChits << key;
        }
    }
    CloseRs(rs);
    if (giTableExists(c, monthTable("PanMoney", yymm)) != 0) {
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoHab, PmoJunsong, PmoDate, PmoChtNo From %1").arg(monthTable("PanMoney", yymm))));
        for (; rs && !rs->eof(); rs->moveNext()) {
            if (terminal && !gcVal(rs->field(2)).isZero()) continue;
            if (!gcVal(rs->field(4)).isZero() && slotReceiptChits.contains(chitKey(rs->field(3), rs->field(4)))) continue;
            b.receipts << ReceiptRow{gsVal(rs->field(0)).trimmed(), gcVal(rs->field(1))};
        }
        CloseRs(rs);
    }
    // The terminal's own records only: the rows it copied from the shop name chits by the shop's numbers.
    if (giTableExists(c, QStringLiteral("PanRetGods")) != 0) {
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PrgOrgDate, PrgOrgChtNo, PrgDate, PrgChtNo From PanRetGods Where PrgLine=0%1 "
                                                    "Order By PrgOrgDate, PrgOrgChtNo, PrgSeq")
                                         .arg(terminal ? QStringLiteral(" And PrgShop=0") : QString())));
        const QString month = QString::number(yymm).rightJustified(4, u'0');
        for (; rs && !rs->eof(); rs->moveNext()) {
            const QString org = chitKey(rs->field(0), rs->field(1)), refund = chitKey(rs->field(2), rs->field(3));
            // Only returns of this month's chits, paid back this month: the other month's rows are another audit's.
            if (org.mid(2, 4) == month && refund.mid(2, 4) == month) b.ties << std::pair{org, refund};
        }
        CloseRs(rs);
    }
    return b;
}

// What the counter keeps for the host on disk, by approval number: card approvals (a pay-back's cancellation
// negative) and cash receipts; `asking` when a window's request stands with no answer kept.
struct Kept {
    QHash<QString, Sum> cards, receipts;
    bool askingCard = false, askingReceipt = false;
};

inline Kept keptForTheHost()
{
    Kept k;
    for (const StandingResult &s : gtStandingResults()) {
        if (s.ask && !s.answered) {
            (s.ask->receipt ? k.askingReceipt : k.askingCard) = true;
            continue;
        }
        if (s.card) k.cards[s.card->cmit.gsCmitNo.trimmed()] += s.card->cmit.gcCmitGum;
        else k.receipts[s.row.PmoCmitNo.trimmed()] += s.row.PmoHab;
    }
    return k;
}

inline QString partsText(const QList<std::pair<QString, Sum>> &parts)
{
    QStringList out;
    for (const auto &[where, amount] : parts) out << chitName(where) + u' ' + amount.text();
    return out.isEmpty() ? QStringLiteral("none") : out.join(QStringLiteral(", "));
}

// Change of a million won or more: no customer hands over that much beyond what he owes.
inline const Sum kChangeNoCustomerHands = Currency(1000000);

// Every chit of a book on its own: the sign of each part, the change.
inline void chitRules(const Book &b, bool onlyUnsent, QList<BooksFault> &out)
{
    QHash<QString, QString> orgOf;
    for (const auto &[org, refund] : b.ties) orgOf.insert(refund, org);
    for (const Chit &h : b.chits) {
        if ((onlyUnsent && !h.unsent) || h.collection) continue;
        const QString name = chitName(h.key()) + (b.where == QLatin1String("terminal") ? QStringLiteral(" (terminal)") : QString());
        const Sum zero;
        const QList<std::pair<const char *, Sum>> parts{{"cash", h.cash},         {"card", h.card},         {"credit", h.credit},
                                                        {"internal use", h.internal}, {"vouchers", h.vouchers}, {"points", h.points},
                                                        {"discount", h.discount}};
        const bool payBack = h.hab < zero;
        for (const auto &[part, amount] : parts)
            if (payBack ? amount > zero : amount < zero)
                out << BooksFault{BooksRule::PartWrongSign, QStringLiteral("%1 of %2: %3 part %4").arg(name, h.hab.text(), QLatin1String(part), amount.text())};
        // A pay-back mirrors its sale: its change is the sale's change turned (at most its cash), never a change
        // of its own handed out.
        if (payBack && h.change > zero)
            out << BooksFault{BooksRule::ChangeOnPayBack, QStringLiteral("%1 of %2: change %3 on a pay-back").arg(name, h.hab.text(), h.change.text())};
        else if (payBack && h.change < h.cash)
            out << BooksFault{BooksRule::ChangeOverCash, QStringLiteral("%1 of %2: change taken back %3 above its cash part %4")
                                                             .arg(name, h.hab.text(), (-h.change).text(), (-h.cash).text())};
        else if (!payBack && h.change > h.cash && h.change > zero)
            out << BooksFault{BooksRule::ChangeOverCash,
                              QStringLiteral("%1 of %2: change %3 above its cash part %4 (card %5, credit %6, internal use %7, vouchers %8)")
                                  .arg(name, h.hab.text(), h.change.text(), h.cash.text(), h.card.text(), h.credit.text(), h.internal.text(),
                                       h.vouchers.text())};
        else if (!payBack && h.change < zero)
            out << BooksFault{BooksRule::PartWrongSign, QStringLiteral("%1 of %2: change %3").arg(name, h.hab.text(), h.change.text())};
        else if (payBack && h.change < zero) {
            // Only its sale turned whole: the cash it took and the change it gave, taken back as they were.
            const auto org = b.chits.constFind(orgOf.value(h.key()));
            const bool mirror = org != b.chits.cend() && org->change == -h.change && org->cash == -h.cash;
            if (!mirror)
                out << BooksFault{BooksRule::ChangeBelowZero, QStringLiteral("%1 of %2: change %3 (cash %4): the customer hands money back on a pay-back")
                                                                  .arg(name, h.hab.text(), h.change.text(), h.cash.text())};
        }
        if (!payBack && h.change >= kChangeNoCustomerHands)
            out << BooksFault{BooksRule::ReceivedBeyondHanding, QStringLiteral("%1 of %2: received %3 in cash and vouchers, change %4")
                                                                    .arg(name, h.hab.text(), h.cash.text(), h.change.text())};
    }
}

// Every chit returned in a book, set beside its refunds.
inline void returnRules(const Book &b, bool onlyUnsent, QList<BooksFault> &out)
{
    QMap<QString, QStringList> refundsOf;
    for (const auto &[org, refund] : b.ties)
        if (!refundsOf[org].contains(refund)) refundsOf[org] << refund;
    const QString at = b.where == QLatin1String("terminal") ? QStringLiteral(" (terminal)") : QString();
    for (auto it = refundsOf.cbegin(); it != refundsOf.cend(); ++it) {
        const QString orgName = chitName(it.key()) + at;
        QList<Chit> refunds;
        for (const QString &r : it.value()) {
            if (!b.chits.contains(r)) {
                out << BooksFault{BooksRule::RefundLost, QStringLiteral("%1 is recorded as returned by %2, which is not stored").arg(orgName, chitName(r))};
                continue;
            }
            refunds << b.chits.value(r);
        }
        if (!b.chits.contains(it.key())) {
            out << BooksFault{BooksRule::RefundLost, QStringLiteral("%1, returned by %2, is not stored").arg(orgName, it.value().join(QStringLiteral(", ")))};
            continue;
        }
        // Once sent, the shop's books hold the same returns under its own numbers.
        if (onlyUnsent && std::none_of(refunds.cbegin(), refunds.cend(), [](const Chit &r) { return r.unsent; })) continue;
        const Chit &o = b.chits.value(it.key());
        QStringList names;
        for (const Chit &r : refunds) names << chitName(r.key());
        const QString by = names.join(QStringLiteral(", "));

        // Goods by goods: what the refunds take back (their lines of negative quantity) against what it sold.
        QMap<qint64, std::pair<Sum, Sum>> sold, back;
        for (const Line &l : o.lines)
            if (l.su > Sum()) {
                sold[l.key.raw()].first += l.su;
                sold[l.key.raw()].second += l.gum;
            }
        for (const Chit &r : refunds)
            for (const Line &l : r.lines)
                if (l.su < Sum()) {
                    back[l.key.raw()].first += -l.su;
                    back[l.key.raw()].second += -l.gum;
                }
        for (auto g = back.cbegin(); g != back.cend(); ++g) {
            const auto s = sold.value(g.key());
            if (g.value().first > s.first || g.value().second > s.second)
                out << BooksFault{BooksRule::RefundOverGoods,
                                  QStringLiteral("%1: goods %2 paid back %3 for %4 by %5; it sold %6 for %7")
                                      .arg(orgName, Currency::fromRaw(g.key()).toString(), Sum(g.value().first).text(), g.value().second.text(), by,
                                           s.first.text(), s.second.text())};
        }
        Sum paidBack;
        for (const Chit &r : refunds) paidBack += -r.hab;
        if (paidBack > o.hab)
            out << BooksFault{BooksRule::RefundOverMoney, QStringLiteral("%1 of %2: paid back %3 by %4").arg(orgName, o.hab.text(), paidBack.text(), by)};

        // Each way of paying back, refund after refund: never more than the sale took that way less what earlier
        // refunds gave back that way. The discount was never paid, so it goes back as discount or not at all.
        const auto partOf = [](const Chit &h, int p) -> Sum {
            switch (p) {
            case 0: return h.cashNet();
            case 1: return h.card;
            case 2: return h.credit;
            case 3: return h.internal;
            case 4: return h.points;
            default: return h.discount;
            }
        };
        static const char *const partNames[] = {"cash (less change, vouchers included)", "card", "credit", "internal use", "points", "discount"};
        for (int p = 0; p < 6; ++p) {
            Sum given;
            for (const Chit &r : refunds) {
                given += -partOf(r, p);
                // A sale's part below zero is a fault of its own (said above); paying nothing back of it is none.
                if (given > partOf(o, p) && given > Sum()) {
                    out << BooksFault{BooksRule::RefundOverPart,
                                      QStringLiteral("%1 of %2: its refunds up to %3 paid back %4 as %5; the sale took %6 that way")
                                          .arg(orgName, o.hab.text(), chitName(r.key()), given.text(), QLatin1String(partNames[p]), partOf(o, p).text())};
                    break;
                }
            }
        }
        // Goods by goods: what a refund paid back (its discount aside) falls on its goods by their worth; over its
        // refunds a goods never takes back more than its share of what the sale was paid (its worth less its
        // share of the discount). A won of rounding per refund.
        if (o.hab > Sum()) {
            const long double paidRate = (long double)(o.hab - o.discount).raw / (long double)o.hab.raw;
            QMap<qint64, long double> taken, returned;
            for (const Chit &r : refunds) {
                Sum worth;
                for (const Line &l : r.lines)
                    if (l.su < Sum()) worth += -l.gum;
                const Sum paidBack = -(r.cashNet() + r.card + r.credit + r.internal + r.points);
                for (const Line &l : r.lines)
                    if (l.su < Sum()) returned[l.key.raw()] += (long double)(-l.gum).raw;
                if (worth <= Sum() || paidBack <= Sum()) continue;
                for (const Line &l : r.lines)
                    if (l.su < Sum()) taken[l.key.raw()] += (long double)paidBack.raw * (long double)(-l.gum).raw / (long double)worth.raw;
            }
            for (auto g = taken.cbegin(); g != taken.cend(); ++g) {
                if (!sold.contains(g.key())) continue;
                // The share of what of it was returned: its worth less its part of the discount.
                const long double share = returned.value(g.key()) * paidRate;
                if (g.value() > share + (long double)Currency::Scale * refunds.size())
                    out << BooksFault{BooksRule::RefundOverShare,
                                      QStringLiteral("%1 of %2 (discount %3): goods %4 paid back %5 by %6; its share of what was paid is %7")
                                          .arg(orgName, o.hab.text(), o.discount.text(), Currency::fromRaw(g.key()).toString(),
                                               Sum(Currency::fromRaw(qint64(g.value()))).text(), by, Sum(Currency::fromRaw(qint64(share))).text())};
            }
        }
        for (const Chit &r : refunds) {
            if (r.hab >= Sum()) continue;
            if (o.card > Sum() && r.card.isZero())
                out << BooksFault{BooksRule::CardBackInCash,
                                  QStringLiteral("%1, a card sale of %2 (card %3, approval %4), paid back %5 by %6 with no card cancellation (cash %7)")
                                      .arg(orgName, o.hab.text(), o.card.text(), o.cmitNo, (-r.hab).text(), chitName(r.key()), (-r.cashNet()).text())};
            if (!r.card.isZero() && !r.cmitNo.isEmpty() && r.cmitNo != o.cmitNo)
                out << BooksFault{BooksRule::RefundOtherApproval, QStringLiteral("%1 pays back %2 by cancelling approval %3; the sale's is '%4'")
                                                                      .arg(chitName(r.key()), orgName, r.cmitNo, o.cmitNo)};
            if (r.cst != o.cst)
                out << BooksFault{BooksRule::RefundOtherCustomer, QStringLiteral("%1 pays back %2 for customer %3; the sale's customer is %4")
                                                                      .arg(chitName(r.key()), orgName, r.cst.toString(), o.cst.toString())};
        }
    }
}

} // namespace books

// Each customer's points (CcdJumsu) and purchases (CcdKemra) less what the shop's chits of the month moved for
// him (PclGum02, PclGum01 of the chits that carry his key): a figure every sale and pay-back leaves as it is.
struct BooksStart {
    bool read = false;
    QHash<QString, std::pair<books::Sum, books::Sum>> customers;  // key: purchases, points
    QSet<QString> belowZero;  // customers already below zero before the cashier started: not this run's fault
};

// Customers whose points or purchases are below zero, by key: purchases, points.
inline QHash<QString, std::pair<books::Sum, books::Sum>> customersBelowZero(const DbConn &shop)
{
    QHash<QString, std::pair<books::Sum, books::Sum>> out;
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select CcdKey, CcdKemra, CcdJumsu From CstCode Where CcdKemra<0 Or CcdJumsu<0")));
    for (; rs && !rs->eof(); rs->moveNext()) out.insert(gcVal(rs->field(0)).toString(), {gcVal(rs->field(1)), gcVal(rs->field(2))});
    CloseRs(rs);
    return out;
}

inline QHash<QString, std::pair<books::Sum, books::Sum>> customerBases(const DbConn &shop, const books::Book &b)
{
    QHash<QString, std::pair<books::Sum, books::Sum>> out;
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select CcdKey, CcdKemra, CcdJumsu From CstCode")));
    for (; rs && !rs->eof(); rs->moveNext()) out.insert(gcVal(rs->field(0)).toString(), {gcVal(rs->field(1)), gcVal(rs->field(2))});
    CloseRs(rs);
    for (const books::Chit &h : b.chits) {
        if (h.cst.isZero()) continue;
        auto &c = out[h.cst.toString()];
        c.first = c.first - h.earned;
        c.second = c.second - h.earnedPoints;
    }
    return out;
}

// Taken before the cashier starts: the customers as the sample shop's preparation (or an earlier test) left them.
inline BooksStart booksStart(const DbConn &shop, qint16 yymm)
{
    BooksStart s;
    s.customers = customerBases(shop, books::readBook(shop, yymm, false));
    for (const QString &key : customersBelowZero(shop).keys()) s.belowZero << key;
    s.read = true;
    return s;
}

// Each partner's receivable: the month's opening in its ledger plus its credit sales less its collections, the
// collections counted by the money they moved (cash and card), which must be what they book; collections taken
// back never above what was paid in, a card collection taken back only under one of the partner's own card
// collections; and, where the shop holds the credit limit, never past it.
inline void partnerRules(const DbConn &shop, qint16 yymm, QList<BooksFault> &out)
{
    using books::Sum;
    const QString chits = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    if (giTableExists(shop, chits) != 1) return;
    struct Partner {
        Sum credit, booked, moved;
    };
    QMap<QString, Partner> partners;
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctTrsKey, Sum(PctOiSang) From %1 Where PctJunsong=1 And PctOiSang<>0 Group By PctTrsKey").arg(chits)));
    for (; rs && !rs->eof(); rs->moveNext()) partners[gcVal(rs->field(0)).toString()].credit = gcVal(rs->field(1));
    CloseRs(rs);
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctTrsKey, Sum(PctRGum), Sum(PctMoney), Sum(PctCard) From %1 Where PctJunsong=1 And PctSss2=9 "
                                                   "Group By PctTrsKey").arg(chits)));
    for (; rs && !rs->eof(); rs->moveNext()) {
        Partner &p = partners[gcVal(rs->field(0)).toString()];
        p.booked = gcVal(rs->field(1));
        p.moved = Sum(gcVal(rs->field(2))) + Sum(gcVal(rs->field(3)));
    }
    CloseRs(rs);
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select A.PctTrsKey, A.PctChtNo, A.PctCmitNo From %1 A Where A.PctJunsong=1 And A.PctSss2=9 And A.PctCard<0 "
                                                   "And Not Exists (Select 1 From %1 B Where B.PctJunsong=1 And B.PctSss2=9 And B.PctCard=-A.PctCard "
                                                   "And B.PctCmitNo=A.PctCmitNo And B.PctTrsKey=A.PctTrsKey)").arg(chits)));
    for (; rs && !rs->eof(); rs->moveNext())
        out << BooksFault{BooksRule::PartnerReceivable, QStringLiteral("partner %1: collection chit %2 takes back card approval '%3', none of its own card collections")
                                                            .arg(gcVal(rs->field(0)).toString(), gsVal(rs->field(1)), gsVal(rs->field(2)).trimmed())};
    CloseRs(rs);
    const QString ledger = gsMonTableName(QString(), QStringLiteral("TrsMast"), yymm);
    const bool limits = giTableExists(shop, QStringLiteral("TrsCode")) == 1 && glRegIntOn(shop, QStringLiteral("TrsMisuLimit")) == 1;
    for (auto it = partners.cbegin(); it != partners.cend(); ++it) {
        const Partner &p = it.value();
        if (p.booked != p.moved)
            out << BooksFault{BooksRule::PartnerReceivable, QStringLiteral("partner %1: its collections book %2 and moved %3").arg(it.key(), p.booked.text(), p.moved.text())};
        if (p.moved < Sum())
            out << BooksFault{BooksRule::PartnerReceivable, QStringLiteral("partner %1: collections taken back above what it paid in (%2)").arg(it.key(), p.moved.text())};
        Sum opening;
        if (giTableExists(shop, ledger) == 1) {
            glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select Sum(TmsMcMisu) - Sum(TmsMiMiji) From %1 Where TmsTrsKey=?").arg(ledger),
                                            {QVariant::fromValue(gcVal(QVariant(it.key())))}));
            if (rs && !rs->eof()) opening = gcVal(rs->field(0));
            CloseRs(rs);
        }
        if (!limits) continue;
        const Sum owed = opening + p.credit - p.moved;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select TcdSss5, TcdKemra From TrsCode Where TcdKey=?"), {QVariant::fromValue(gcVal(QVariant(it.key())))}));
        if (rs && !rs->eof() && gcVal(rs->field(0)) == Currency(1) && !gcVal(rs->field(1)).isZero() && owed > Sum(gcVal(rs->field(1))))
            out << BooksFault{BooksRule::PartnerReceivable, QStringLiteral("partner %1 owes %2 (opening %3 + credit %4 - collections %5), past its limit %6")
                                                                .arg(it.key(), owed.text(), opening.text(), p.credit.text(), p.moved.text(),
                                                                     Sum(gcVal(rs->field(1))).text())};
        CloseRs(rs);
    }
}

// The audit of the month's books. `terminal` may be null (a test without offline sales); without `start` the
// customers are not audited.
inline QList<BooksFault> booksAudit(const DbConn &shop, const DbConn &terminal, qint16 yymm, const BooksStart &start = {})
{
    using namespace books;
    QList<BooksFault> out;
    const Book main = readBook(shop, yymm, false);
    const bool apart = terminal && terminal.get() != shop.get() && terminal->identity() != shop->identity();
    const Book pos = apart ? readBook(terminal, yymm, true) : Book{};
    const Kept kept = keptForTheHost();
    const QList<HostEntry> host = hostLedger();

    // ---- The host's ledger beside the rows.
    // Card money by approval number: the sale's header, or its merchants' rows where it has them. A refund that
    // names no approval (a cancellation answered without its number) counts against its sale's.
    QHash<QString, QList<std::pair<QString, Sum>>> stored;
    QList<BooksFault> unnamed;
    for (const Book *b : {&main, &pos}) {
        QHash<QString, QString> orgOf;
        for (const auto &[org, refund] : b->ties) orgOf.insert(refund, org);
        QSet<QString> withRows;
        for (const CardRow &r : b->cards) {
            stored[r.cmitNo] << std::pair{r.chit, r.amount};
            withRows << r.chit;
        }
        for (const Chit &h : b->chits) {
            if (h.card.isZero() || withRows.contains(h.key()) || (b == &pos && !h.unsent)) continue;
            // A slip typed by hand, and its pay-back typed the same way, are no host's.
            if (h.byHand && (h.card > Sum() || !orgOf.contains(h.key()) || b->chits.value(orgOf.value(h.key())).byHand)) continue;
            QString no = h.cmitNo;
            if (no.isEmpty() && orgOf.contains(h.key())) no = b->chits.value(orgOf.value(h.key())).cmitNo;
            stored[no] << std::pair{h.key(), h.card};
        }
    }
    QSet<QString> receiptNos;
    Sum rowsHeld, keptHeld, hostHeld;
    for (const Book *b : {&main, &pos})
        for (const ReceiptRow &r : b->receipts) {
            receiptNos << r.cmitNo;
            rowsHeld += r.amount;
        }
    for (auto it = kept.receipts.cbegin(); it != kept.receipts.cend(); ++it) {
        receiptNos << it.key();
        keptHeld += it.value();
    }
    QSet<QString> given;
    for (const HostEntry &e : host) {
        given << e.approvalNo;
        const Sum amount = Currency(e.amount);
        const Sum holds = e.cancelled ? Sum() : amount - Sum(Currency(e.takenBack));
        if (receiptNos.contains(e.approvalNo)) {
            hostHeld += holds;
            if (e.cancelled) continue;
            bool named = kept.receipts.value(e.approvalNo) == amount;
            for (const Book *b : {&main, &pos})
                for (const ReceiptRow &r : b->receipts) named = named || (r.cmitNo == e.approvalNo && r.amount == amount);
            if (!named)
                out << BooksFault{BooksRule::ApprovalWithoutRow,
                                  QStringLiteral("cash receipt %1 of %2 stands at the host; no row or kept entry holds it at that amount").arg(e.approvalNo, amount.text())};
            continue;
        }
        const QList<std::pair<QString, Sum>> rows = stored.value(e.approvalNo);
        Sum books, refunds;
        for (const auto &[chit, a] : rows) {
            books += a;
            if (a < Sum()) refunds += a;
        }
        const Sum keptHere = kept.cards.value(e.approvalNo);
        if (books + keptHere == holds) continue;
        const QString figures = QStringLiteral("the host holds %1 of %2 (%3); the books hold %4 (%5), kept %6")
                                    .arg(holds.text(), amount.text(), e.cancelled ? QStringLiteral("cancelled") : QStringLiteral("standing"),
                                         books.text(), partsText(rows), keptHere.text());
        if (!e.cancelled && rows.isEmpty() && keptHere.isZero()) {
            // A window's request with no answer kept is read back from the card log at the next login.
            if (kept.askingCard) continue;
            out << BooksFault{BooksRule::ApprovalWithoutRow, QStringLiteral("approval %1: %2").arg(e.approvalNo, figures)};
        } else if (e.cancelled && books + keptHere > Sum()) {
            out << BooksFault{BooksRule::CancelWithoutRefund, QStringLiteral("approval %1: %2").arg(e.approvalNo, figures)};
        } else if (!e.cancelled && !refunds.isZero() && books + keptHere < holds) {
            out << BooksFault{BooksRule::RefundWithoutCancel, QStringLiteral("approval %1: %2").arg(e.approvalNo, figures)};
        } else {
            out << BooksFault{BooksRule::CardAmountDiffers, QStringLiteral("approval %1: %2").arg(e.approvalNo, figures)};
        }
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!given.contains(it.key()))
            out << BooksFault{BooksRule::CardNotFromHost,
                              QStringLiteral("card money under approval '%1' the host never gave: %2").arg(it.key(), partsText(it.value()))};
    for (auto it = kept.cards.cbegin(); it != kept.cards.cend(); ++it)
        if (!given.contains(it.key()))
            out << BooksFault{BooksRule::CardNotFromHost, QStringLiteral("kept card result %1 of %2 the host never gave").arg(it.key(), it.value().text())};
    // A cancellation's row nets the receipt it took back, whatever number the host gave the cancellation.
    if (rowsHeld + keptHeld != hostHeld && !kept.askingReceipt)
        out << BooksFault{BooksRule::ReceiptsDiffer, QStringLiteral("the cash receipts stored add up to %1 and %2 is kept; the host holds %3")
                                                         .arg(rowsHeld.text(), keptHeld.text(), hostHeld.text())};

    // ---- Each chit, and each chit returned, in its own book.
    chitRules(main, false, out);
    returnRules(main, false, out);
    chitRules(pos, true, out);
    returnRules(pos, true, out);
    partnerRules(shop, yymm, out);

    // ---- Customers: what the shop's chits moved, and nothing else. A customer added to a chit afterwards
    // (the receipt's points added later) moves by its total, not by its list: not audited here, the random
    // cashier does not reach it.
    if (start.read) {
        const auto now = customerBases(shop, main);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto was = start.customers.value(it.key());
            if (it.value() == was) continue;
            out << BooksFault{BooksRule::CustomerTotals,
                              QStringLiteral("customer %1: purchases and points less his chits' moves are %2 and %3; they were %4 and %5")
                                  .arg(it.key(), it.value().first.text(), it.value().second.text(), was.first.text(), was.second.text())};
        }
        // Points paid spend the purchases they were earned by, as the shop's points setting counts them: a
        // customer who paid by points may stand below zero in purchases, never in points.
        QSet<QString> paidByPoints;
        for (const Chit &h : main.chits)
            if (!h.cst.isZero() && !h.points.isZero()) paidByPoints << h.cst.toString();
        const auto below = customersBelowZero(shop);
        for (auto it = below.cbegin(); it != below.cend(); ++it)
            if (!start.belowZero.contains(it.key()) && (it.value().second < Sum() || !paidByPoints.contains(it.key())))
                out << BooksFault{BooksRule::CustomerBelowZero, QStringLiteral("customer %1 below zero: purchases %2, points %3")
                                                                    .arg(it.key(), it.value().first.text(), it.value().second.text())};
    }
    return out;
}

inline QStringList booksAuditFaults(const DbConn &shop, const DbConn &terminal, qint16 yymm, const BooksStart &start = {})
{
    QStringList out;
    for (const BooksFault &f : booksAudit(shop, terminal, yymm, start)) out << f.line;
    return out;
}

} // namespace vktest
