#pragma once
// One audit of the books for every money test: the simulated card host's ledger set beside the stored rows,
// every return set beside the chit it pays back, and each customer's points and purchases beside his chits.
//
// The books are the shop database's month rows and, on the terminal, the rows of sales made offline that are
// not sent yet (those are the shop's to be, under the terminal's numbers). What the counter keeps on disk for the
// host (an approval or cash receipt no row holds yet, a pay-back's cancellation whose refund is not written) counts
// as booked: it is settled at the next login at the latest.
//
// Each fault is one line naming the chit or approval and the figures; none when the books hold. The rules of the
// stored rows themselves are the door's own (records/books_rules.h), and speak the cashier's words.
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
#include "records/books_rules.h"
#include "schema/table_creation.h"
#include "settlement/multi_cancel_asking.h"
#include "settlement/standing_receipts.h"

namespace vktest {

// What kind of rule a fault breaks; the random cashier counts its finds by these.
using BooksRule = ::BooksRule;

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
    case BooksRule::TakeOverPaysOut: return QStringLiteral("credit chit taken over pays out");
    case BooksRule::CollectionCashOut: return QStringLiteral("collections pay out more cash than came in");
    case BooksRule::ApprovalHeldTwice: return QStringLiteral("one approval on two chits");
    }
    return QString();
}

struct BooksFault {
    BooksRule rule;
    QString line;
};

namespace books {

using Sum = BooksSum;

struct CardRow {
    QString chit;  // BooksChit::key()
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
    BooksBook book;         // chits and the returns recorded
    QSet<QString> unsent;   // offline sales the terminal has not sent to the shop yet
    QSet<QString> byHand;   // card typed by hand from a slip: no host's approval
    QHash<QString, QString> cmitDates, merchants;  // a chit's header approval: its date and merchant
    QList<CardRow> cards;
    QList<BooksApproval> approvals;  // every card row of money taken under an approval
    QList<BooksApproval> takenBack;  // every card row giving money back under one (collections' included)
    QList<ReceiptRow> receipts;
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
    QMap<QString, BooksChit> &chits = b.book.chits;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo, PctPosNo, PctHab, PctMoney, PctCGum, PctCard, PctOiSang, "
                                                "PctCSobi, PctSss4, PctCmitNo, PctCstKey, PctJunsong, PctSss2, PctTrsKey, PctCmitDate, PctGamyNo From %1")
                                     .arg(monthTable("PanChit", yymm))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        BooksChit h;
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
        if (terminal && gcVal(rs->field(12)).isZero()) b.unsent << h.key();
        h.collection = gcVal(rs->field(13)) == Currency(9);
        h.trs = gcVal(rs->field(14));
        h.cmitDate = gsVal(rs->field(15)).trimmed();
        h.merchant = gsVal(rs->field(16)).trimmed();
        b.cmitDates.insert(h.key(), h.cmitDate);
        b.merchants.insert(h.key(), h.merchant);
        // Its card typed by hand from a slip: an approval number under no merchant, never the host's.
        if (!h.card.isZero() && !h.cmitNo.isEmpty() && b.merchants.value(h.key()).isEmpty()) b.byHand << h.key();
        chits.insert(h.key(), h);
    }
    CloseRs(rs);
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcgDate, PcgChtNo, PcgGdsKey, PcgSu, PcgGum From %1").arg(monthTable("PanGods", yymm))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        auto it = chits.find(chitKey(rs->field(0), rs->field(1)));
        if (it != chits.end()) it->lines << BooksLine{gcVal(rs->field(2)), gcVal(rs->field(3)), gcVal(rs->field(4)), QString()};
    }
    CloseRs(rs);
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PclDate, PclChtNo, PclJaSangPum, PclTaSangPum, PclGum05, PclGum01, PclGum02 From %1")
                                     .arg(monthTable("PanList", yymm))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        auto it = chits.find(chitKey(rs->field(0), rs->field(1)));
        if (it == chits.end()) continue;
        it->vouchers += Sum(gcVal(rs->field(2))) + Sum(gcVal(rs->field(3)));
        it->points += gcVal(rs->field(4));
        it->earned += gcVal(rs->field(5));
        it->earnedPoints += gcVal(rs->field(6));
    }
    CloseRs(rs);
    // A multi-merchant chit keeps each merchant's cash receipt in its slot row (no card money, a cash share and
    // the receipt's approval); its one cash-receipt row then sums them under the last slot's approval.
    QSet<QString> slotReceiptChits;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcdDate, PcdChtNo, PcdCmitNo, PcdCardGum, PcdMoney, PcdCmitDate, PcdGaMyNo, PcdDanNo From %1")
                                     .arg(monthTable("PanCard", yymm))));
    QSet<QString> withCardRows;
    for (; rs && !rs->eof(); rs->moveNext()) {
        const QString key = chitKey(rs->field(0), rs->field(1));
        if (terminal && !b.unsent.contains(key)) continue;
        const QString cmitNo = gsVal(rs->field(2)).trimmed();
        const Currency card = gcVal(rs->field(3));
        if (!card.isZero()) {
            b.cards << CardRow{key, cmitNo, card};
            const QString terminalId = gsVal(rs->field(7)).trimmed();
            if (!cmitNo.isEmpty())
                (card > Currency() ? b.approvals : b.takenBack)
                    << BooksApproval{key, terminalId.isEmpty() ? gsVal(rs->field(6)).trimmed() : terminalId, cmitNo, gsVal(rs->field(5)).trimmed(), card};
            withCardRows << key;
        } else if (!gcVal(rs->field(4)).isZero() && !cmitNo.isEmpty()) {
            b.receipts << ReceiptRow{cmitNo, gcVal(rs->field(4))};
            slotReceiptChits << key;
        }
    }
    CloseRs(rs);
    for (const BooksChit &h : chits)
        if (!h.card.isZero() && !h.cmitNo.isEmpty() && !withCardRows.contains(h.key()) && (!terminal || b.unsent.contains(h.key())))
            (h.card > Sum() ? b.approvals : b.takenBack) << BooksApproval{h.key(), h.merchant, h.cmitNo, h.cmitDate, h.card, h.collection};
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
            if (org.mid(2, 4) == month && refund.mid(2, 4) == month) b.book.ties << std::pair{org, refund};
        }
        CloseRs(rs);
    }
    return b;
}

// What the counter keeps for the host on disk, by approval number: card approvals (a pay-back's or a merchant's
// cancellation negative) and cash receipts; `asking` when a window's request stands with no answer kept.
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
    // The multi-merchant cancellation window's answers, kept in the same journal until the cancelling sale is
    // stored: a merchant's cancellation takes its approval back; a re-approval not yet in the sale's row stands
    // under its new number.
    for (const MultiCancelAsk &a : gtMultiCancelAsks()) {
        if (!a.answered) continue;
        const Sum amount = a.row.PcdCardGum.abs();
        k.cards[a.row.PcdCmitNo.trimmed()] += a.kind == MultiCancelAsk::Reapprove ? amount : -amount;
    }
    return k;
}

inline QString partsText(const QList<std::pair<QString, Sum>> &parts)
{
    QStringList out;
    for (const auto &[where, amount] : parts) out << chitName(where) + u' ' + amount.text();
    return out.isEmpty() ? QStringLiteral("none") : out.join(QStringLiteral(", "));
}

// The door's rules over a whole book: every chit, every chit returned, every approval (on the terminal, of the
// sales not sent yet).
inline void storedRowRules(const Book &b, QList<BooksFault> &out)
{
    const bool terminal = b.where == QLatin1String("terminal");
    BooksBreaks breaks;
    gtBooksChitRules(b.book, terminal ? &b.unsent : nullptr, breaks);
    gtBooksReturnRules(b.book, terminal ? &b.unsent : nullptr, breaks);
    gtBooksApprovalRules(b.approvals + b.takenBack, b.book.ties, terminal ? &b.unsent : nullptr, breaks);
    for (const BooksBreak &x : breaks) out << BooksFault{x.rule, terminal ? QStringLiteral("단말기: ") + x.text : x.text};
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
    for (const BooksChit &h : b.book.chits) {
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
// back never above what was paid in, nor cash above the cash paid in, a card collection taken back only under one
// of the partner's own card collections; and, where the shop holds the credit limit, never past it.
inline void partnerRules(const DbConn &shop, qint16 yymm, QList<BooksFault> &out)
{
    using books::Sum;
    const QString chits = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    if (giTableExists(shop, chits) != 1) return;
    QMap<QString, BooksPartner> partners;
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctTrsKey, Sum(PctOiSang) From %1 Where PctJunsong=1 And PctOiSang<>0 Group By PctTrsKey").arg(chits)));
    for (; rs && !rs->eof(); rs->moveNext()) partners[gcVal(rs->field(0)).toString()].credit = gcVal(rs->field(1));
    CloseRs(rs);
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctTrsKey, Sum(PctRGum), Sum(PctMoney), Sum(PctCard) From %1 Where PctJunsong=1 And PctSss2=9 "
                                                   "Group By PctTrsKey").arg(chits)));
    for (; rs && !rs->eof(); rs->moveNext()) {
        BooksPartner &p = partners[gcVal(rs->field(0)).toString()];
        p.booked = gcVal(rs->field(1));
        p.cash = gcVal(rs->field(2));
        p.card = gcVal(rs->field(3));
    }
    CloseRs(rs);
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctTrsKey, PctChtNo, PctCmitNo, PctCard, PctCmitDate, PctGamyNo From %1 "
                                                   "Where PctJunsong=1 And PctSss2=9 And PctCard<>0 Order By PctDate, PctChtNo").arg(chits)));
    for (; rs && !rs->eof(); rs->moveNext())
        partners[gcVal(rs->field(0)).toString()].cards
            << BooksPartner::CardRow{qint32(gcVal(rs->field(1)).wholeTrunc()), gsVal(rs->field(2)).trimmed(), gcVal(rs->field(3)),
                                     gsVal(rs->field(4)).trimmed(), gsVal(rs->field(5)).trimmed()};
    CloseRs(rs);
    const QString ledger = gsMonTableName(QString(), QStringLiteral("TrsMast"), yymm);
    const bool limits = giTableExists(shop, QStringLiteral("TrsCode")) == 1 && glRegIntOn(shop, QStringLiteral("TrsMisuLimit")) == 1;
    const bool ledgerThere = giTableExists(shop, ledger) == 1;
    BooksBreaks breaks;
    for (auto it = partners.begin(); it != partners.end(); ++it) {
        BooksPartner &p = it.value();
        p.key = gcVal(QVariant(it.key()));
        if (ledgerThere) {
            glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select Sum(TmsMcMisu) - Sum(TmsMiMiji) From %1 Where TmsTrsKey=?").arg(ledger),
                                            {QVariant::fromValue(p.key)}));
            if (rs && !rs->eof()) p.opening = gcVal(rs->field(0));
            CloseRs(rs);
        }
        if (limits) {
            glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select TcdSss5, TcdKemra, TcdName From TrsCode Where TcdKey=?"), {QVariant::fromValue(p.key)}));
            if (rs && !rs->eof()) {
                p.limitHeld = gcVal(rs->field(0)) == Currency(1);
                p.limit = gcVal(rs->field(1));
                p.name = gsVal(rs->field(2)).trimmed();
            }
            CloseRs(rs);
        }
        gtBooksPartnerRules(p, true, limits, breaks);
    }
    for (const BooksBreak &x : breaks) out << BooksFault{x.rule, x.text};
}

// A counter of the shop as the audit reads it: its terminal database (null: none apart from the shop's) and its
// program folder, where its host's ledger and what it keeps for the host are (empty: the program's own).
struct AuditedCounter {
    DbConn terminal;
    QString folder;
};

namespace books {
// `read` run with the program folder of `counter`.
template <typename F>
auto inFolderOf(const AuditedCounter &counter, F read)
{
    const QString was = ProgramFolder::path();
    if (!counter.folder.isEmpty()) ProgramFolder::set(counter.folder);
    auto got = read();
    if (!counter.folder.isEmpty()) ProgramFolder::set(was);
    return got;
}
// The terminal's own book when it is a database apart from the shop's.
inline Book terminalBook(const DbConn &shop, const AuditedCounter &counter, qint16 yymm)
{
    const DbConn &t = counter.terminal;
    const bool apart = t && t.get() != shop.get() && t->identity() != shop->identity();
    return apart ? readBook(t, yymm, true) : Book{};
}
// What the counters keep for the host, together: the approval numbers of two counters' hosts never meet.
inline Kept keptForTheHost(const QList<AuditedCounter> &counters)
{
    Kept all;
    for (const AuditedCounter &c : counters) {
        const Kept k = inFolderOf(c, [] { return keptForTheHost(); });
        for (auto it = k.cards.cbegin(); it != k.cards.cend(); ++it) all.cards[it.key()] += it.value();
        for (auto it = k.receipts.cbegin(); it != k.receipts.cend(); ++it) all.receipts[it.key()] += it.value();
        all.askingCard = all.askingCard || k.askingCard;
        all.askingReceipt = all.askingReceipt || k.askingReceipt;
    }
    return all;
}
} // namespace books

// The audit of the month's books. `terminal` may be null (a test without offline sales); without `start` the
// customers are not audited.
inline QList<BooksFault> booksAudit(const DbConn &shop, const QList<AuditedCounter> &counters, qint16 yymm, const BooksStart &start = {});
inline QList<BooksFault> booksAudit(const DbConn &shop, const DbConn &terminal, qint16 yymm, const BooksStart &start = {})
{
    return booksAudit(shop, QList<AuditedCounter>{{terminal, QString()}}, yymm, start);
}

// The same over the counters of one shop: each counter's offline sales, host ledger and kept results with the
// shop's books.
inline QList<BooksFault> booksAudit(const DbConn &shop, const QList<AuditedCounter> &counters, qint16 yymm, const BooksStart &start)
{
    using namespace books;
    QList<BooksFault> out;
    const Book main = readBook(shop, yymm, false);
    QList<Book> terminals;
    QList<HostEntry> host;
    for (const AuditedCounter &c : counters) {
        terminals << terminalBook(shop, c, yymm);
        host << hostLedger(c.folder);
    }
    QList<const Book *> all{&main};
    for (const Book &b : terminals) all << &b;
    const Kept kept = keptForTheHost(counters);

    // ---- The host's ledger beside the rows.
    // Card money by approval number: the sale's header, or its merchants' rows where it has them. A refund that
    // names no approval (a cancellation answered without its number) counts against its sale's.
    QHash<QString, QList<std::pair<QString, Sum>>> stored;
    QList<BooksFault> unnamed;
    for (const Book *b : all) {
        QHash<QString, QString> orgOf;
        for (const auto &[org, refund] : b->book.ties) orgOf.insert(refund, org);
        QSet<QString> withRows;
        for (const CardRow &r : b->cards) {
            stored[r.cmitNo] << std::pair{r.chit, r.amount};
            withRows << r.chit;
        }
        for (const BooksChit &h : b->book.chits) {
            if (h.card.isZero() || withRows.contains(h.key()) || (b != &main && !b->unsent.contains(h.key()))) continue;
            // A slip typed by hand, and its pay-back typed the same way, are no host's.
            if (b->byHand.contains(h.key()) && (h.card > Sum() || !orgOf.contains(h.key()) || b->byHand.contains(orgOf.value(h.key())))) continue;
            QString no = h.cmitNo;
            if (no.isEmpty() && orgOf.contains(h.key())) no = b->book.chits.value(orgOf.value(h.key())).cmitNo;
            stored[no] << std::pair{h.key(), h.card};
        }
    }
    QSet<QString> receiptNos;
    Sum rowsHeld, keptHeld, hostHeld;
    for (const Book *b : all)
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
            for (const Book *b : all)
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
    for (const Book *b : all) storedRowRules(*b, out);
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
        for (const BooksChit &h : main.book.chits)
            if (!h.cst.isZero() && !h.points.isZero()) paidByPoints << h.cst.toString();
        const auto below = customersBelowZero(shop);
        BooksBreaks breaks;
        for (auto it = below.cbegin(); it != below.cend(); ++it) {
            if (start.belowZero.contains(it.key())) continue;
            BooksCustomer c;
            c.key = gcVal(QVariant(it.key()));
            c.purchases = it.value().first;
            c.points = it.value().second;
            c.paidByPoints = paidByPoints.contains(it.key());
            gtBooksCustomerRules(c, breaks);
        }
        for (const BooksBreak &x : breaks) out << BooksFault{x.rule, x.text};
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
