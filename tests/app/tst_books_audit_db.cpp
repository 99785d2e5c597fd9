// The audit of the books (books_audit.h) on hand-made rows: a small shop whose books hold (card sales, one
// returned whole with its card cancelled, a cash sale with its cash receipt, a cash sale returned in part, an
// approval kept on disk, an offline card sale not sent yet), then the same shop with one rule broken per case.
// Each case must be found as the rule it breaks, and nothing else.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <functional>

#include "books_audit.h"
#include "foundation/database.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/cash_receipt.h"
#include "records/chit_returns.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"
#include "settlement/standing_receipts.h"
#include "test_support.h"

namespace {

// The month of kDate. It picks the month tables that are created, written and audited, and write()
// repeats the same day as 2026, 3, 14 and 260314, so a change here has to be carried through all
// of those.
constexpr qint16 kYymm = 2603;
const QString kDate = QStringLiteral("20260314");

// One chit as the case writes it; amounts in won. `cash` holds the vouchers too, as the writer stores it.
struct ChitRow {
    // The cases fill this struct by position, so the order of the fields is part of every row
    // below; a field put in the middle would shift amounts silently into their neighbours.
    qint32 no = 0;
    // For an ordinary chit the parts add up to the total plus the change: cash, card, credit,
    // internal, discount and points. Vouchers stay out of that sum because cash already holds
    // them. Chit 10: 6000 cash (2000 of it vouchers) + 500 discount - 500 change = 6000.
    qint64 hab = 0, cash = 0, change = 0, card = 0, credit = 0, internal = 0, discount = 0, vouchers = 0, points = 0;
    QString cmit;
    // What the chit moves on its customer: purchases and points. Both are signed, so a refund
    // carries them negative.
    qint64 cst = 0, earned = 0, earnedPoints = 0;
    QList<std::tuple<qint64, qint64, qint64>> lines;  // goods key, quantity, amount
    // terminal sends the row to the offline database instead of the shop's; unsent has an effect
    // only together with it.
    bool terminal = false, unsent = false;
    qint64 trs = 0;           // the partner
    bool collection = false;  // a credit collection of that partner (cash and card only)
    bool byHand = false;      // its card typed from a slip: no merchant of the host's
};

// One line of the ledger file that write() lays down as the host's side. A cash receipt and a card
// approval take the same form here.
struct Host {
    QString no;
    qint64 amount;
    bool cancelled;
    qint64 takenBack = 0;  // a cash receipt cancelled in part
};

// The books of a case: chits, returns recorded, the host's ledger, what the counter keeps, the customers now.
struct Shop {
    QList<ChitRow> chits;
    // Written to PanRetGods of the shop database. The pair holds numbers only; the refund itself
    // has to be among the chits, or the record points at nothing.
    QList<std::pair<qint32, qint32>> ties;  // chit returned, its refund (shop numbers)
    QList<std::pair<qint32, qint32>> terminalTies;
    QList<std::pair<QString, qint64>> receipts;  // cash-receipt rows: approval, amount
    QList<Host> host;
    QList<std::pair<QString, qint64>> keptCards;  // approval, amount (negative: a pay-back's cancellation)
    // The figures as they stand after the chits. A case that adds or alters a chit with a customer
    // must move these too, or the totals no longer agree with the chits.
    QHash<qint64, std::pair<qint64, qint64>> customers;  // key: purchases, points

    // Finds a shop chit by number and skips the terminal's. The reference serves to alter a row in
    // place and is good only until chits grows. A number the shop lacks gives a shared blank row,
    // so a change to it does not reach the books.
    ChitRow &chit(qint32 no)
    {
        for (ChitRow &s : chits)
            if (s.no == no && !s.terminal) return s;
        static ChitRow none;
        return none;
    }
    // Same contract as chit(): the first entry with that approval number, or a shared blank one
    // outside the shop when there is none.
    Host &approval(const QString &no)
    {
        for (Host &h : host)
            if (h.no == no) return h;
        static Host none;
        return none;
    }
};

// The books hold: the cashier's day as the counter should leave it.
Shop holdingShop()
{
    // Built afresh on each call, so a case may alter its copy freely. Many cases lean on the chits
    // by number: 2 (cash with a receipt), 4 and 5 (part return), 6 (card), 7 (offline card) and 10
    // (discount and voucher).
    Shop s;
    // A card sale to customer 1, returned whole: the card cancelled at the host, the points taken back.
    s.chits << ChitRow{1, 29800, 0, 0, 29800, 0, 0, 0, 0, 0, QStringLiteral("10000001"), 1, 29800, 30, {{11, 1, 29800}}};
    // The refund repeats the sale's approval number and turns the sign of every amount, so
    // customer 1 ends where it began: 29800 - 29800 and 30 - 30.
    s.chits << ChitRow{3, -29800, 0, 0, -29800, 0, 0, 0, 0, 0, QStringLiteral("10000001"), 1, -29800, -30, {{11, -1, -29800}}};
    s.ties << std::pair{1, 3};
    s.host << Host{QStringLiteral("10000001"), 29800, true};
    // A cash sale with change and its cash receipt.
    s.chits << ChitRow{2, 2350, 10000, 7650, 0, 0, 0, 0, 0, 0, {}, 0, 2350, 2, {{12, 2, 2350}}};
    s.receipts << std::pair{QStringLiteral("10000002"), qint64(2350)};
    s.host << Host{QStringLiteral("10000002"), 2350, false};
    // A cash sale of three paid back one by return mode, and one paid with a voucher and cash beside a discount.
    s.chits << ChitRow{4, 3000, 3000, 0, 0, 0, 0, 0, 0, 0, {}, 0, 3000, 3, {{13, 3, 3000}}};
    // One of the three goods at 1000 goes back, which leaves 2 goods and 2000 won that further
    // refunds of chit 4 may still take.
    s.chits << ChitRow{5, -1000, -1000, 0, 0, 0, 0, 0, 0, 0, {}, 0, -1000, -1, {{13, -1, -1000}}};
    s.ties << std::pair{4, 5};
    s.chits << ChitRow{6, 5000, 0, 0, 5000, 0, 0, 0, 0, 0, QStringLiteral("10000003"), 0, 5000, 5, {{14, 1, 5000}}};
    s.host << Host{QStringLiteral("10000003"), 5000, false};
    // Paid in: 4000 cash and 2000 in vouchers, less 500 change, so 5500 net, with a discount of
    // 500 making up the 6000. The discount refund cases below are measured against these figures.
    s.chits << ChitRow{10, 6000, 6000, 500, 0, 0, 0, 500, 2000, 0, {}, 0, 6000, 6, {{15, 2, 6000}}};
    // An approval kept for a sale the counter could not store.
    s.host << Host{QStringLiteral("10000004"), 1200, false};
    s.keptCards << std::pair{QStringLiteral("10000004"), qint64(1200)};
    // Offline: a card sale not sent yet, and a sale sent (the shop holds it under its own number).
    s.chits << ChitRow{7, 800, 0, 0, 800, 0, 0, 0, 0, 0, QStringLiteral("10000005"), 0, 800, 0, {{16, 1, 800}}, true, true};
    s.chits << ChitRow{8, 900, 900, 0, 0, 0, 0, 0, 0, 0, {}, 0, 900, 0, {{17, 1, 900}}, true, false};
    s.host << Host{QStringLiteral("10000005"), 800, false};
    // Customer 2 has no chit in the holding shop, so its 50000 and 40 are also its figures at the
    // start of the day.
    s.customers = {{1, {100000, 320}}, {2, {50000, 40}}};
    return s;
}

// QFAIL leaves only this function. The test is marked as failed with the rendered statement and
// the database's message, while the caller goes on to its next statement.
void exec(const DbConn &c, const SqlStatement &st)
{
    if (!vktest::restoreRows(c, st)) QFAIL(qPrintable(st.render() + QStringLiteral(": ") + c->lastErrorText()));
}

// Replaces everything the two databases, the ledger and the kept results hold with the given shop.
// It runs twice per case, so each run first empties the tables it fills; rows left from the run
// before would show up as faults of the wrong case.
void write(const DbConn &shop, const DbConn &terminal, const Shop &s)
{
    const auto table = [](const char *base) { return gsMonTableName(QString(), QLatin1String(base), kYymm); };
    for (const DbConn &c : {shop, terminal}) {
        for (const char *base : {"PanChit", "PanGods", "PanList", "PanCard", "PanMoney"}) exec(c, SqlStatement(QStringLiteral("Delete From ") + table(base)));
        // The return tables carry no month in their names, so they are emptied whole in both
        // databases.
        exec(c, SqlStatement(QStringLiteral("Delete From PanRetGods")));
        exec(c, SqlStatement(QStringLiteral("Delete From PanReturn")));
    }
    exec(shop, SqlStatement(QStringLiteral("Delete From CstCode")));
    for (const ChitRow &x : s.chits) {
        const DbConn &c = x.terminal ? terminal : shop;
        PanChitRow h;
        h.PctYear = 2026;
        h.PctMon = 3;
        h.PctDay = 14;
        h.PctDate = kDate;
        h.PctChtNo = x.no;
        h.PctPosNo = 1;
        h.PctHab = Currency(x.hab);
        h.PctMoney = Currency(x.cash);
        // Everything received, change not yet taken off. Chit 2: 10000 received, 7650 change,
        // total 2350. Vouchers are not added, since they would then count twice.
        h.PctRGum = Currency(x.cash + x.card + x.credit + x.internal + x.discount + x.points);
        h.PctCGum = Currency(x.change);
        h.PctCard = Currency(x.card);
        h.PctOiSang = Currency(x.credit);
        h.PctCSobi = Currency(x.internal);
        h.PctSss4 = Currency(x.discount);
        h.PctCmitNo = x.cmit;
        // A card the host approved names its merchant; a slip typed by hand none.
        if (x.card != 0 && !x.byHand) h.PctGamyNo = QStringLiteral("987654321");
        h.PctCstKey = Currency(x.cst);
        h.PctTrsKey = Currency(x.trs);
        // 9 marks the chit as a partner's collection; such rows in the cases have a total of 0 and
        // no goods lines.
        h.PctSss2 = x.collection ? 9 : 0;
        // Only a terminal row can be unsent (0); a shop row is written as 1 whatever its unsent
        // flag says.
        h.PctJunsong = x.terminal && x.unsent ? 0 : 1;
        exec(c, h.insertSql(table("PanChit")));
        PanListRow l;
        l.PclYear = 2026;
        l.PclMon = 3;
        l.PclDay = 14;
        l.PclDate = kDate;
        l.PclChtNo = x.no;
        l.PclPosNo = 1;
        // The voucher part is stored a second time here, beside the cash that includes it, so the
        // two can be told apart again.
        l.PclJaSangPum = Currency(x.vouchers);
        l.PclGum05 = Currency(x.points);
        l.PclGum01 = Currency(x.earned);
        l.PclGum02 = Currency(x.earnedPoints);
        exec(c, l.insertSql(table("PanList")));
        qint32 seq = 0;
        for (const auto &[key, su, gum] : x.lines) {
            PanGodsLine g;
            g.PcgYear = 2026;
            g.PcgMon = 3;
            g.PcgDay = 14;
            g.PcgDate = kDate;
            g.PcgSeqNo = ++seq;
            g.PcgGdsKey = Currency(key);
            g.PcgSu = Currency(su);
            // The unit price comes out positive on refunds too, as both signs cancel: -1000 / -1 =
            // 1000. A line with quantity 0 gets an empty price instead of a division by zero.
            g.PcgDanga = su == 0 ? Currency() : Currency(gum / su);
            g.PcgGum = Currency(gum);
            g.PcgJunsong = h.PctJunsong;
            exec(c, g.insertSql(table("PanGods"), x.no));
        }
    }
    qint32 no = 0;
    for (const auto &[cmit, amount] : s.receipts) {
        PanMoneyRow m;
        m.PmoYear = 2026;
        m.PmoMon = 3;
        m.PmoDay = 14;
        m.PmoDate = kDate;
        m.PmoNo = ++no;
        // Every receipt row hangs on chit 2, the sale with the cash receipt, including the
        // negative row a case adds for a partial cancellation.
        m.PmoChtNo = 2;
        m.PmoPosNo = 1;
        m.PmoHab = Currency(amount);
        m.PmoCmitNo = cmit;
        m.PmoCmitDate = QStringLiteral("260314");
        exec(shop, m.insertSql(kYymm));
    }
    const auto tie = [](const DbConn &c, qint32 org, qint32 refund, qint64 money) {
        // Numbers the returns of one sale from 1 by counting those already recorded. With the ties
        // 4 to 5 and 4 to 12 the second gets number 2, so two refunds of one sale stay separate
        // records.
        const qint64 seq = vktest::scalarOf(c, QStringLiteral("Select Count(*) From PanRetGods Where PrgOrgChtNo=%1 And PrgLine=0").arg(org)) + 1;
        // Goods, quantity and money are written as 0: the record only links sale and refund, and
        // the amounts have to come from the chits' own rows.
        exec(c, SqlStatement(QStringLiteral("Insert Into PanRetGods (PrgOrgDate, PrgOrgChtNo, PrgSeq, PrgLine, PrgDate, PrgChtNo, PrgPosNo, "
                                            "PrgKind, PrgShop, PrgGdsKey, PrgSu, PrgGum) Values (?,?,?,0,?,?,1,1,0,0,0,?)"),
                             {kDate, org, seq, kDate, refund, QVariant::fromValue(Currency(money))}));
    };
    for (const auto &[org, refund] : s.ties) tie(shop, org, refund, 0);
    for (const auto &[org, refund] : s.terminalTies) tie(terminal, org, refund, 0);
    for (auto it = s.customers.cbegin(); it != s.customers.cend(); ++it)
        exec(shop, SqlStatement(QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdKemra, CcdJumsu) Values (?,?,?,?,?)"),
                                {QVariant::fromValue(Currency(it.key())), QVariant::fromValue(Currency(it.key())), QStringLiteral("c"),
                                 QVariant::fromValue(Currency(it.value().first)), QVariant::fromValue(Currency(it.value().second))}));
    QDir().mkpath(ProgramFolder::file(QStringLiteral("CardHost")));
    QFile ledger(ProgramFolder::file(QStringLiteral("CardHost/ledger.txt")));
    // Truncate drops the ledger of the run before, so approvals added by one case do not stand in
    // the next.
    QVERIFY(ledger.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Fields are parted by tabs. The last one brings its own tab and appears only for a partial
    // cancellation, so an ordinary line ends with the cancelled flag.
    for (const Host &h : s.host)
        ledger.write(QStringLiteral("%1\t260314\t%2\t941012******1234\tSIM00001\t0\t%3\t%4\n")
                         .arg(h.no)
                         .arg(h.amount)
                         .arg(h.cancelled ? 1 : 0)
                         .arg(h.takenBack ? QStringLiteral("\t%1").arg(h.takenBack) : QString())
                         .toUtf8());
    ledger.close();
    QList<StandingResult> kept;
    for (const auto &[cmit, amount] : s.keptCards) {
        StandingResult r;
        r.kind = StandingResult::WithSale;
        StandingCard c;
        c.cmit.gsCmitNo = cmit;
        c.cmit.gcCmitGum = Currency(amount);
        c.cmit.gsCmitDate = QStringLiteral("260314");
        c.yymm = kYymm;
        // A negative amount is a cancellation kept for a refund not yet written, so it must name
        // the chit being returned. That is fixed as chit 6, and a case keeping a cancellation for
        // another sale would need its own number here.
        if (amount < 0) c.returns = ReturnedChit{kDate, 6};
        r.card = c;
        kept << r;
    }
    QVERIFY(SaveStandingResults(kept));
}

// The customers as the day started: each one's figures less what the chits of the holding shop moved.
Shop startOf(const Shop &s)
{
    // Only the chits are dropped. The customers' figures are not touched here: the caller must
    // already have taken the chits' movements off them. Ties, receipts and ledger are still
    // written, and the second write() replaces them.
    Shop start = s;
    start.chits.clear();
    return start;
}

struct Case {
    const char *name;
    // Compared as an exact set. An empty list means that the change is allowed and the audit must
    // stay silent.
    QList<vktest::BooksRule> found;  // the rules the audit must name, and no other
    std::function<void(Shop &)> change;
};

} // namespace

class TstBooksAuditDb : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    DbConn shop, terminal;

private slots:
    // Opens both databases and makes the month's tables and the return tables in each. The program
    // folder must point at the temporary one before any write(), because the ledger's path is
    // taken from it.
    void initTestCase()
    {
        VK_OPEN_TEST_DB(terminal);
        shop = vktest::openSecondTestDb();
        QVERIFY2(shop, qPrintable(vktest::testDbError()));
        ProgramFolder::set(home.path());
        for (const DbConn &c : {shop, terminal}) {
            CreateDatabaseTables(c, kYymm);
            EnsureChitReturns(c);
        }
    }

    // For each case: write the start of the day, take its figures, write the altered shop, run the
    // audit and compare the rules found. The cases share one test function, so the first that
    // fails ends the run and the later ones are not tried.
    void eachRuleFoundAlone()
    {
        using R = vktest::BooksRule;
        const QList<Case> cases{
            {"the books hold", {}, [](Shop &) {}},
            {"an approval stands with no row", {R::ApprovalWithoutRow}, [](Shop &s) { s.host << Host{QStringLiteral("10000006"), 4000, false}; }},
            {"a cash receipt stands at another amount than its row", {R::ApprovalWithoutRow, R::ReceiptsDiffer},
             [](Shop &s) { s.approval(QStringLiteral("10000002")).amount = 2500; }},
            {"a kept approval the host took back", {R::CancelWithoutRefund},
             [](Shop &s) { s.approval(QStringLiteral("10000004")).cancelled = true; }},
            {"the host cancelled a sale whose refund is not stored", {R::CancelWithoutRefund},
             [](Shop &s) { s.approval(QStringLiteral("10000003")).cancelled = true; }},
            {"a cancellation kept on disk until its refund is written", {},
             [](Shop &s) {
                 s.approval(QStringLiteral("10000003")).cancelled = true;
                 // The negative amount makes write() keep this as the cancellation of chit 6,
                 // which accounts for the host's cancelled approval although no refund is stored.
                 s.keptCards << std::pair{QStringLiteral("10000003"), qint64(-5000)};
             }},
            {"a refund of card money the host still holds", {R::RefundWithoutCancel},
             [](Shop &s) {
                 // The refund names the approval of chit 6, but the ledger entry is left
                 // uncancelled.
                 s.chits << ChitRow{9, -5000, 0, 0, -5000, 0, 0, 0, 0, 0, QStringLiteral("10000003"), 0, -5000, -5, {{14, -1, -5000}}};
                 s.ties << std::pair{6, 9};
             }},
            {"a cancellation answered without its number books the refund", {},
             [](Shop &s) {
                 // The approval field is empty, so the refund can be matched to the host's
                 // cancellation only through its tie to chit 6.
                 s.chits << ChitRow{9, -5000, 0, 0, -5000, 0, 0, 0, 0, 0, {}, 0, -5000, -5, {{14, -1, -5000}}};
                 s.ties << std::pair{6, 9};
                 s.approval(QStringLiteral("10000003")).cancelled = true;
             }},
            {"card stored above its approval", {R::CardAmountDiffers},
             [](Shop &s) {
                 // Total, card, goods line and earned purchases all rise to 5500 together, so the
                 // chit agrees with itself and differs only from the host's 5000.
                 s.chit(6).hab = 5500;
                 s.chit(6).card = 5500;
                 s.chit(6).lines = {{14, 1, 5500}};
                 s.chit(6).earned = 5500;
             }},
            {"card money without an approval", {R::CardNotFromHost},
             [](Shop &s) { s.chits << ChitRow{11, 700, 0, 0, 700, 0, 0, 0, 0, 0, {}, 0, 700, 0, {{18, 1, 700}}}; }},
            {"a card slip typed by hand and its pay-back by a slip, no host's", {},
             [](Shop &s) {
                 ChitRow sold{11, 700, 0, 0, 700, 0, 0, 0, 0, 0, QStringLiteral("77001234"), 0, 700, 0, {{18, 1, 700}}};
                 // Without a merchant number the card counts as a slip from outside, so its
                 // approval may be absent from the ledger. The pay-back needs the same mark.
                 sold.byHand = true;
                 ChitRow back{12, -700, 0, 0, -700, 0, 0, 0, 0, 0, QStringLiteral("77001234"), 0, -700, 0, {{18, -1, -700}}};
                 back.byHand = true;
                 s.chits << sold << back;
                 s.ties << std::pair{11, 12};
             }},
            {"a cash receipt cancelled at the host while its row stands", {R::ReceiptsDiffer},
             [](Shop &s) { s.approval(QStringLiteral("10000002")).cancelled = true; }},
            {"a cash receipt cancelled in part, its cancellation's row stored", {},
             [](Shop &s) {
                 // The host keeps 2350 - 950 = 1400 and the rows add up to 2350 + (-950) = 1400.
                 // The later case without the second row leaves 2350 against 1400.
                 s.approval(QStringLiteral("10000002")).takenBack = 950;
                 s.receipts << std::pair{QStringLiteral("10000009"), qint64(-950)};
             }},
            {"a cash receipt cancelled in part at the host while its row stands whole", {R::ReceiptsDiffer},
             [](Shop &s) { s.approval(QStringLiteral("10000002")).takenBack = 950; }},
            {"more goods paid back than sold", {R::RefundOverGoods},
             [](Shop &s) { s.chit(5).lines = {{13, -4, -1000}}; }},
            {"goods paid back the chit never sold", {R::RefundOverGoods},
             [](Shop &s) { s.chit(5).lines = {{19, -1, -1000}}; }},
            {"more money paid back than sold", {R::RefundOverMoney, R::RefundOverPart, R::RefundOverShare},
             [](Shop &s) {
                 // With chit 5 the money paid back is 1000 + 2500 = 3500 for a sale of 3000, while
                 // the goods are 1 + 2 = 3, just what was sold. The goods line says 2000 so that
                 // only the money goes over.
                 s.chits << ChitRow{12, -2500, -2500, 0, 0, 0, 0, 0, 0, 0, {}, 0, -2500, -2, {{13, -2, -2000}}};
                 s.ties << std::pair{4, 12};
             }},
            {"a credit sale paid back in cash", {R::RefundOverPart},
             [](Shop &s) {
                 s.chits << ChitRow{13, 4000, 0, 0, 0, 4000, 0, 0, 0, 0, {}, 0, 4000, 0, {{20, 1, 4000}}};
                 // The total of 4000 is not exceeded; the fault is that the sale took no cash at
                 // all, so none of it can go back as cash.
                 s.chits << ChitRow{14, -4000, -4000, 0, 0, 0, 0, 0, 0, 0, {}, 0, -4000, 0, {{20, -1, -4000}}};
                 s.ties << std::pair{13, 14};
             }},
            {"a sale paid with points paid back in cash", {R::RefundOverPart},
             [](Shop &s) {
                 s.chits << ChitRow{13, 2000, 0, 0, 0, 0, 0, 0, 0, 2000, {}, 0, 0, 0, {{20, 1, 2000}}};
                 s.chits << ChitRow{14, -2000, -2000, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0, {{20, -1, -2000}}};
                 s.ties << std::pair{13, 14};
             }},
            {"a sale with a discount paid back, the discount as discount", {},
             [](Shop &s) {
                 // Mirrors chit 10 part by part: 5500 is its cash after change, vouchers included,
                 // and the 500 discount goes back as discount.
                 s.chits << ChitRow{15, -6000, -5500, 0, 0, 0, 0, -500, -2000, 0, {}, 0, -6000, -6, {{15, -2, -6000}}};
                 s.ties << std::pair{10, 15};
             }},
            {"the discount paid out in cash", {R::RefundOverPart, R::RefundOverShare},
             [](Shop &s) {
                 // 6000 in cash against the 5500 that came in after change. The total still
                 // matches the sale, so the rule on the whole money stays quiet.
                 s.chits << ChitRow{15, -6000, -6000, 0, 0, 0, 0, 0, 0, 0, {}, 0, -6000, -6, {{15, -2, -6000}}};
                 s.ties << std::pair{10, 15};
             }},
            {"a card sale paid back in cash", {R::CardBackInCash, R::RefundOverPart},
             [](Shop &s) {
                 s.chits << ChitRow{9, -5000, -5000, 0, 0, 0, 0, 0, 0, 0, {}, 0, -5000, -5, {{14, -1, -5000}}};
                 s.ties << std::pair{6, 9};
             }},
            {"a refund that cancels another sale's approval", {R::RefundOtherApproval},
             [](Shop &s) {
                 // A second sale of the same goods and amount with its own approval. The refund
                 // below is tied to chit 6 but names this one, so amounts and goods agree and only
                 // the approval is wrong.
                 s.chits << ChitRow{16, 5000, 0, 0, 5000, 0, 0, 0, 0, 0, QStringLiteral("10000007"), 0, 5000, 5, {{14, 1, 5000}}};
                 s.host << Host{QStringLiteral("10000007"), 5000, true};
                 s.chits << ChitRow{9, -5000, 0, 0, -5000, 0, 0, 0, 0, 0, QStringLiteral("10000007"), 0, -5000, -5, {{14, -1, -5000}}};
                 s.ties << std::pair{6, 9};
             }},
            {"change beside an in-house part above the total", {R::ChangeOverCash},
             [](Shop &s) { s.chits << ChitRow{17, 950, 0, 4050, 0, 0, 5000, 0, 0, 0, {}, 0, 950, 0, {{21, 1, 950}}}; }},
            {"a negative cash part on a sale", {R::PartWrongSign},
             [](Shop &s) { s.chits << ChitRow{17, 1000, -4000, 0, 0, 0, 5000, 0, 0, 0, {}, 0, 1000, 1, {{21, 1, 1000}}}; }},
            {"a sale with change paid back, its change turned", {},
             [](Shop &s) {
                 // Chit 2 with every sign turned: -10000 + 7650 = -2350. Negative change is right
                 // here because it undoes change that was given.
                 s.chits << ChitRow{18, -2350, -10000, -7650, 0, 0, 0, 0, 0, 0, {}, 0, -2350, -2, {{12, -2, -2350}}};
                 s.ties << std::pair{2, 18};
             }},
            {"a sale with a negative part paid back without that part", {R::PartWrongSign},
             [](Shop &s) {
                 // The parts add up, 6000 - 5000 = 1000, and the refund returns that total in
                 // cash. The fault named is the sale's negative part.
                 s.chits << ChitRow{21, 1000, 6000, 0, 0, 0, -5000, 0, 0, 0, {}, 0, 1000, 1, {{21, 1, 1000}}};
                 s.chits << ChitRow{22, -1000, -1000, 0, 0, 0, 0, 0, 0, 0, {}, 0, -1000, -1, {{21, -1, -1000}}};
                 s.ties << std::pair{21, 22};
             }},
            {"change on a pay-back", {R::ChangeOnPayBack},
             [](Shop &s) { s.chits << ChitRow{18, -1000, -500, 500, 0, 0, 0, 0, 0, 0, {}, 0, -1000, 0, {{21, -1, -1000}}}; }},
            {"one of two goods paid back beyond its share of a discounted sale", {R::RefundOverShare},
             [](Shop &s) {
                 // One of two goods carries half of the net 5500, so 2750, and half of the
                 // discount, 250. Paying 2900 with only 100 as discount is 150 too much, though
                 // sale total and goods are not exceeded.
                 s.chits << ChitRow{15, -3000, -2900, 0, 0, 0, 0, -100, 0, 0, {}, 0, -3000, -3, {{15, -1, -3000}}};
                 s.ties << std::pair{10, 15};
             }},
            {"a free return paying out more cash than owed, the customer handing change back", {R::ChangeBelowZero},
             [](Shop &s) { s.chits << ChitRow{23, -950, -10950, -10000, 0, 0, 0, 0, 0, 0, {}, 0, -950, 0, {{21, -1, -950}}}; }},
            {"change out of a barcode read as cash", {R::ReceivedBeyondHanding},
             [](Shop &s) { s.chits << ChitRow{24, 950, 2000000, 1999050, 0, 0, 0, 0, 0, 0, {}, 0, 950, 0, {{21, 1, 950}}}; }},
            {"a free return taking a customer below zero", {R::CustomerBelowZero},
             [](Shop &s) {
                 s.chits << ChitRow{25, -60000, -60000, 0, 0, 0, 0, 0, 0, 0, {}, 2, -60000, -50, {{21, -2, -60000}}};
                 // The customer is moved along with the chit, to -10000 and -10, so the totals
                 // agree and only the fall below zero is left to find.
                 s.customers[2].first -= 60000;
                 s.customers[2].second -= 50;
             }},
            {"a refund moving the customer on the screen, not the sale's", {R::RefundOtherCustomer},
             [](Shop &s) {
                 // The refund now moves customer 2, so the figures follow: customer 1 gets its
                 // 29800 and 30 back, and customer 2 drops to 20200 and 10, still above zero.
                 // Without these moves other rules would be broken as well.
                 s.chit(3).cst = 2;
                 s.customers[1].first += 29800;
                 s.customers[1].second += 30;
                 s.customers[2].first -= 29800;
                 s.customers[2].second -= 30;
             }},
            {"a customer's points moved by no chit", {R::CustomerTotals}, [](Shop &s) { s.customers[2].second += 100; }},
            {"a return recorded for a chit not stored", {R::RefundLost}, [](Shop &s) { s.ties << std::pair{2, 99}; }},
            {"an offline sale not sent yet gives change above its cash", {R::ChangeOverCash},
             [](Shop &s) {
                 s.chits << ChitRow{19, 950, 0, 4050, 0, 0, 5000, 0, 0, 0, {}, 0, 950, 0, {{21, 1, 950}}, true, true};
             }},
            {"an offline card sale returned offline with its card cancelled", {},
             [](Shop &s) {
                 s.chits << ChitRow{20, -800, 0, 0, -800, 0, 0, 0, 0, 0, QStringLiteral("10000005"), 0, -800, 0, {{16, -1, -800}}, true, true};
                 // Both chits lie in the terminal's database, so the return is recorded there and
                 // not among the shop's ties.
                 s.terminalTies << std::pair{7, 20};
                 s.approval(QStringLiteral("10000005")).cancelled = true;
             }},
            {"an offline card sale paid back offline in cash", {R::CardBackInCash, R::RefundOverPart},
             [](Shop &s) {
                 s.chits << ChitRow{20, -800, -800, 0, 0, 0, 0, 0, 0, 0, {}, 0, -800, 0, {{16, -1, -800}}, true, true};
                 s.terminalTies << std::pair{7, 20};
             }},
            {"a partner's card collection taken back once, for its amount", {},
             [](Shop &s) {
                 s.chits << ChitRow{30, 0, 0, 0, 20000, 0, 0, 0, 0, 0, QStringLiteral("10000008"), 0, 0, 0, {}, false, false, 100, true};
                 // The two collections are not tied; they share the partner and the approval
                 // number, and the amounts cancel out.
                 s.chits << ChitRow{31, 0, 0, 0, -20000, 0, 0, 0, 0, 0, QStringLiteral("10000008"), 0, 0, 0, {}, false, false, 100, true};
                 s.host << Host{QStringLiteral("10000008"), 20000, true};
             }},
            {"a walk-in's card sale cancelled as a partner's collection", {R::PartnerReceivable},
             [](Shop &s) {
                 // Chit 6 was sold without a partner, so cancelling its approval as a collection
                 // of partner 100 would move a debt that never came down by this card.
                 s.chits << ChitRow{30, 0, 0, 0, -5000, 0, 0, 0, 0, 0, QStringLiteral("10000003"), 0, 0, 0, {}, false, false, 100, true};
                 s.approval(QStringLiteral("10000003")).cancelled = true;
             }},
            {"cash taken back above what the partner paid in", {R::PartnerReceivable, R::CollectionCashOut},
             [](Shop &s) {
                 s.chits << ChitRow{30, 0, 10000, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0, {}, false, false, 100, true};
                 s.chits << ChitRow{31, 0, -400000, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0, {}, false, false, 100, true};
             }},
            {"a card collection with cash paid out beside it", {R::CollectionCashOut},
             [](Shop &s) {
                 // The parts net to 10000, yet 30000 in cash leaves the drawer against a card
                 // payment.
                 s.chits << ChitRow{30, 0, -30000, 0, 40000, 0, 0, 0, 0, 0, QStringLiteral("10000008"), 0, 0, 0, {}, false, false, 100, true};
                 s.host << Host{QStringLiteral("10000008"), 40000, false};
             }},
            {"a slip typed by hand with another sale's approval", {R::ApprovalHeldTwice, R::CardAmountDiffers},
             [](Shop &s) { s.chits << ChitRow{11, 5000, 0, 0, 5000, 0, 0, 0, 0, 0, QStringLiteral("10000003"), 0, 5000, 5, {{14, 1, 5000}}}; }},
            {"a card collection typed by hand with a sale's approval", {R::ApprovalHeldTwice, R::CardAmountDiffers},
             [](Shop &s) {
                 // The byHand flag stays off, so the row gets a merchant number and is held
                 // against the host: with chit 6 it makes 10000 on an approval of 5000.
                 s.chits << ChitRow{30, 0, 0, 0, 5000, 0, 0, 0, 0, 0, QStringLiteral("10000003"), 0, 0, 0, {}, false, false, 100, true};
             }},
        };
        for (const Case &c : cases) {
            // The customers' figures at the start are those of the holding shop before any chit.
            Shop before = holdingShop();
            // Works back from the figures after the chits to those before them. Terminal chits are
            // left out, as they do not move the shop's customers.
            for (auto it = before.customers.begin(); it != before.customers.end(); ++it) {
                for (const ChitRow &x : before.chits)
                    if (x.cst == it.key() && !x.terminal) {
                        it.value().first -= x.earned;
                        it.value().second -= x.earnedPoints;
                    }
            }
            write(shop, terminal, startOf(before));
            // Must be read between the two writes: the second one replaces the customers these
            // figures come from.
            const vktest::BooksStart start = vktest::booksStart(shop, kYymm);
            Shop s = holdingShop();
            for (auto it = s.customers.begin(); it != s.customers.end(); ++it) it.value() = before.customers.value(it.key());
            // Brings the customers forward again by the holding shop's chits. This happens before
            // the case's change, so chits a case adds are not counted here and the case must move
            // the customer itself.
            for (const ChitRow &x : s.chits)
                if (x.cst != 0 && !x.terminal) {
                    s.customers[x.cst].first += x.earned;
                    s.customers[x.cst].second += x.earnedPoints;
                }
            c.change(s);
            write(shop, terminal, s);
            const QList<vktest::BooksFault> faults = vktest::booksAudit(shop, terminal, kYymm, start);
            QSet<vktest::BooksRule> rules;
            QStringList lines;
            for (const vktest::BooksFault &f : faults) {
                rules << f.rule;
                lines << f.line;
            }
            // As sets, several faults of one rule count once, while a missing rule and an extra
            // one both fail. The message lists the audit's own lines to show which it was.
            const QSet<vktest::BooksRule> expected(c.found.cbegin(), c.found.cend());
            QVERIFY2(rules == expected, qPrintable(QStringLiteral("%1:\n%2").arg(QLatin1String(c.name), lines.join(u'\n'))));
            // The host's side is the test's own, in its words; the stored rows' are the door's, in the cashier's.
            for (const QString &l : lines)
                QVERIFY2(l.contains(QLatin1String("chit ")) || l.contains(QLatin1String("approval")) || l.contains(QLatin1String("receipt"))
                             || l.contains(QLatin1String("customer")) || l.contains(QStringLiteral("전표(2026.03.14, ")) || l.contains(QStringLiteral("승인번호"))
                             || l.contains(QStringLiteral("거래처(100)")) || l.contains(QStringLiteral("고객(")),
                         qPrintable(l));
        }
    }
};

// Runs the class without a graphical application, so the test needs no display.
QTEST_GUILESS_MAIN(TstBooksAuditDb)
#include "tst_books_audit_db.moc"
