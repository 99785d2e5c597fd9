// The books' rules on small hand-made figures, one table per family: each row breaks the rules it names and no
// other, and a break names its chit (or approval, partner, customer) in the cashier's words.
#include <QtTest>

#include "records/books_rules.h"

using Rules = QList<BooksRule>;
// QTest::addColumn and QFETCH carry row values through QMetaType, so each type used as a column
// below is declared to it here, before the first table uses it.
Q_DECLARE_METATYPE(BooksChit)
Q_DECLARE_METATYPE(BooksBook)
Q_DECLARE_METATYPE(BooksPartner)
Q_DECLARE_METATYPE(BooksCustomer)
Q_DECLARE_METATYPE(QList<BooksApproval>)
using Ties = QList<std::pair<QString, QString>>;
// Declared through the alias because the macro takes one argument: the comma inside
// std::pair<QString, QString> would split the spelled-out type into two.
Q_DECLARE_METATYPE(Ties)
Q_DECLARE_METATYPE(Rules)

namespace {

// A chit of 2026-03-14 in won: total, cash (vouchers included), change, card, credit, then the rest by name.
struct Figures {
    // The rows fill this struct by position, so the order of the fields is part of every table
    // below; a field inserted in the middle would shift figures silently into their neighbours.
    // The number, total and cash have no default, and what a row leaves out counts as zero or
    // empty.
    qint32 no;
    qint64 hab, cash, change = 0, card = 0, credit = 0;
    // cst is the customer's key: the refund rows use 7 for the sale's customer and 8 for another
    // one.
    qint64 discount = 0, points = 0, cst = 0;
    QString cmit = {};
    QList<std::tuple<qint64, qint64, qint64>> lines = {};  // goods key, quantity, amount
    // The day is kept as text in whatever form it was written: the tables use six digits, eight
    // with the century, four for month and day, and digits that are no day at all.
    QString cmitDate = {}, merchant = {};  // no merchant: a card typed by hand from a slip
};

// Copies the figures over without checking or balancing them, so a row can describe a chit that no
// till should produce. The day is fixed, which leaves the number alone to tell chits apart.
BooksChit chit(const Figures &f)
{
    BooksChit h;
    h.date8 = QStringLiteral("20260314");
    h.no = f.no;
    h.hab = Currency(f.hab);
    h.cash = Currency(f.cash);
    h.change = Currency(f.change);
    h.card = Currency(f.card);
    h.credit = Currency(f.credit);
    h.discount = Currency(f.discount);
    h.points = Currency(f.points);
    h.cst = Currency(f.cst);
    h.cmitNo = f.cmit;
    h.cmitDate = f.cmitDate;
    h.merchant = f.merchant;
    for (const auto &[key, su, gum] : f.lines) h.lines << BooksLine{Currency(key), Currency(su), Currency(gum), QString()};
    return h;
}

// Has to give the same text as BooksChit::key(), day, slash, number ("20260314/1"), since chits
// are stored under one and looked up by the other.
QString key(qint32 no) { return QStringLiteral("20260314/%1").arg(no); }

// A sale and its refunds, in the order they were recorded.
BooksBook book(const Figures &sale, const QList<Figures> &refunds)
{
    // Each tie is (sale, refund), in that direction. Ties keep the order of the refunds given, and
    // the return test relies on it: it takes the last tie's refund as the one to judge.
    BooksBook b;
    b.chits.insert(key(sale.no), chit(sale));
    for (const Figures &r : refunds) {
        b.chits.insert(key(r.no), chit(r));
        b.ties << std::pair{key(sale.no), key(r.no)};
    }
    return b;
}

// Reduces breaks to the sorted set of their rules, so a test depends neither on how often a rule
// is reported nor on the order of the reports.
Rules rulesOf(const BooksBreaks &breaks)
{
    Rules out;
    for (const BooksBreak &b : breaks)
        if (!out.contains(b.rule)) out << b.rule;
    std::sort(out.begin(), out.end());
    return out;
}

// The rules must match exactly, so an extra break fails as surely as a missing one, and the texts
// are printed to show which. Every text must also contain the given name. A failing QVERIFY2
// returns from this helper only, and the calling test runs on to its next statement.
void compareRules(const BooksBreaks &breaks, Rules expected, const QString &named)
{
    std::sort(expected.begin(), expected.end());
    QStringList texts;
    for (const BooksBreak &b : breaks) texts << b.text;
    QVERIFY2(rulesOf(breaks) == expected, qPrintable(texts.join(u'\n')));
    for (const QString &t : texts) QVERIFY2(t.contains(named), qPrintable(t));
}

// Takes the chit's number and builds its key, so that holders and ties refer to chits by the same
// text.
BooksApproval held(qint32 no, const QString &merchant, const QString &cmit, const QString &date, qint64 amount)
{
    return BooksApproval{key(no), merchant, cmit, date, Currency(amount)};
}

} // namespace

// Qt pairs each test slot with the slot of the same name ending in _data and runs it once per row.
// A renamed test must have its table renamed with it, or QFETCH finds no columns.
class TstBooksRules : public QObject {
    Q_OBJECT
private slots:
    void eachChitOnItsOwn_data()
    {
        QTest::addColumn<BooksChit>("h");
        QTest::addColumn<Rules>("broken");
        const Rules none;
        // In every row here cash less change plus card makes the total (10,000 - 9,050 = 950), so
        // a row breaks its rule by the sign or size of a part and not by a sum that fails to add
        // up.
        QTest::newRow("cash with change") << chit({1, 950, 10000, 9050}) << none;
        QTest::newRow("negative cash beside a card above the total") << chit({1, 950, -4050, 0, 5000}) << Rules{BooksRule::PartWrongSign};
        QTest::newRow("a pay-back taking card money in") << chit({1, -950, -1950, 0, 1000}) << Rules{BooksRule::PartWrongSign};
        // 0 - 4,050 + 5,000 = 950: the sum holds, but 4,050 of change is given where no cash came
        // in.
        QTest::newRow("change beside a card above the total") << chit({1, 950, 0, 4050, 5000}) << Rules{BooksRule::ChangeOverCash};
        QTest::newRow("change below zero on a sale") << chit({1, 950, 900, -50}) << Rules{BooksRule::PartWrongSign};
        QTest::newRow("change handed out on a pay-back") << chit({1, -950, -450, 500}) << Rules{BooksRule::ChangeOnPayBack};
        // -10,950 + 10,000 = -950: the sum again hides the fault, and only the sign of the change
        // shows it.
        QTest::newRow("a free return the customer hands change back on") << chit({1, -950, -10950, -10000}) << Rules{BooksRule::ChangeBelowZero};
        // 2,000,000 - 1,999,050 = 950, so the chit balances. What breaks is the size of the cash
        // itself, where the 10,000 of the first row passes.
        QTest::newRow("a barcode read as cash") << chit({1, 950, 2000000, 1999050}) << Rules{BooksRule::ReceivedBeyondHanding};
    }
    void eachChitOnItsOwn()
    {
        QFETCH(BooksChit, h);
        QFETCH(Rules, broken);
        BooksBook b;
        b.chits.insert(h.key(), h);
        BooksBreaks out;
        // A null set of judged keys means that every chit in the book is judged.
        gtBooksChitRules(b, nullptr, out);
        compareRules(out, broken, QStringLiteral("전표(2026.03.14, 1)"));
        // A collection is the partner's to judge, whatever its parts.
        b.chits[h.key()].collection = true;
        // Emptied first, or the breaks of the row's first call would still be there and fail the
        // check that a collection gives none.
        out.clear();
        gtBooksChitRules(b, nullptr, out);
        QVERIFY(out.isEmpty());
    }

    // A sale of 3 goods 13 (3,000) and a 29,800 card sale, each paid back by refunds recorded in order; the last
    // refund is the one judged, as the door judges the change it wrote.
    void eachChitReturnedBesideItsRefunds_data()
    {
        QTest::addColumn<BooksBook>("b");
        QTest::addColumn<Rules>("broken");
        const Figures cash{1, 3000, 3000, 0, 0, 0, 0, 0, 7, {}, {{13, 3, 3000}}};
        const Figures card{1, 29800, 0, 0, 29800, 0, 0, 0, 7, QStringLiteral("A1"), {{11, 1, 29800}}};
        const Figures credit{1, 4000, 0, 0, 0, 4000, 0, 0, 7, {}, {{20, 1, 4000}}};
        // Builds a cash refund of goods 13 for customer 7, negating quantity and amount, so rows
        // can give the returned figures as positive numbers.
        const auto back = [](qint32 no, qint64 su, qint64 gum) { return Figures{no, -gum, -gum, 0, 0, 0, 0, 0, 7, {}, {{13, -su, -gum}}}; };
        // 1,000 + 2,000 is the whole 3,000, and 1 + 2 all three goods: paying back exactly what
        // was sold is allowed, and only more than that breaks.
        QTest::newRow("one of three, then two more") << book(cash, {back(2, 1, 1000), back(3, 2, 2000)}) << Rules{};
        // Each refund is fine alone; together they return 4 goods of 3 and 4,000 of 3,000. As the
        // sale was all cash, the cash part is exceeded along with the total.
        QTest::newRow("more goods than sold") << book(cash, {back(2, 2, 2000), back(3, 2, 2000)})
                                              << Rules{BooksRule::RefundOverGoods, BooksRule::RefundOverMoney, BooksRule::RefundOverPart};
        // Goods and total match the sale, so only the comparison part by part sees it: 4,000 of
        // cash returned where none was received.
        QTest::newRow("a credit sale paid back in cash")
            << book(credit, {Figures{2, -4000, -4000, 0, 0, 0, 0, 0, 7, {}, {{20, -1, -4000}}}}) << Rules{BooksRule::RefundOverPart};
        // Breaks the same part rule as the credit sale, and a second one besides, because the
        // money came in by card.
        QTest::newRow("a card sale paid back in cash")
            << book(card, {Figures{2, -29800, -29800, 0, 0, 0, 0, 0, 7, {}, {{11, -1, -29800}}}})
            << Rules{BooksRule::RefundOverPart, BooksRule::CardBackInCash};
        QTest::newRow("a card sale paid back by its cancellation")
            << book(card, {Figures{2, -29800, 0, 0, -29800, 0, 0, 0, 7, QStringLiteral("A1"), {{11, -1, -29800}}}}) << Rules{};
        QTest::newRow("a card sale paid back by cancelling another approval")
            << book(card, {Figures{2, -29800, 0, 0, -29800, 0, 0, 0, 7, QStringLiteral("B2"), {{11, -1, -29800}}}})
            << Rules{BooksRule::RefundOtherApproval};
        // A slip's approval is named by its day too; the host's cancellation is dated the day it was made.
        const auto cardOf = [card](const char *date, const char *merchant) {
            Figures f = card;
            f.cmitDate = QString::fromLatin1(date);
            f.merchant = QString::fromLatin1(merchant);
            return f;
        };
        const auto cancelled = [](const char *date, const char *merchant) {
            return Figures{2, -29800, 0, 0, -29800, 0, 0, 0, 7, QStringLiteral("A1"), {{11, -1, -29800}}, QString::fromLatin1(date),
                           QString::fromLatin1(merchant)};
        };
        // 260314 and 20260314 are one day, so the days have to be compared as dates and not as
        // text.
        QTest::newRow("a slip paid back by a slip of its day") << book(cardOf("260314", ""), {cancelled("20260314", "")}) << Rules{};
        QTest::newRow("a slip paid back by a slip of another day") << book(cardOf("260314", ""), {cancelled("260313", "")})
                                                                    << Rules{BooksRule::RefundOtherApproval};
        // 55512345 would be month 23, day 45. A day that cannot be read does not match the sale's,
        // so the refund is refused as another approval.
        QTest::newRow("a slip paid back by a slip of a day no calendar holds") << book(cardOf("260314", ""), {cancelled("55512345", "")})
                                                                                << Rules{BooksRule::RefundOtherApproval};
        // With the merchant given on both sides, the differing day no longer counts and the number
        // decides.
        QTest::newRow("a host's approval cancelled at the host a day later") << book(cardOf("260314", "M1"), {cancelled("260315", "M1")})
                                                                              << Rules{};
        // 1,000 of 3,000 and one good of three are within the sale, which leaves the customer, 8
        // against 7, as the only break.
        QTest::newRow("moving another customer") << book(cash, {Figures{2, -1000, -1000, 0, 0, 0, 0, 0, 8, {}, {{13, -1, -1000}}}})
                                                 << Rules{BooksRule::RefundOtherCustomer};
        // The sale took 5,500 in cash and gave 500 off. Returning 6,000 in cash matches goods and
        // total but exceeds the cash received by 500.
        QTest::newRow("the discount paid out in cash")
            << book(Figures{1, 6000, 5500, 0, 0, 0, 500, 0, 7, {}, {{15, 2, 6000}}}, {Figures{2, -6000, -6000, 0, 0, 0, 0, 0, 7, {}, {{15, -2, -6000}}}})
            << Rules{BooksRule::RefundOverPart, BooksRule::RefundOverShare};
        // The tie names chit 3, which is never put into the book. Being the last tie, it is also
        // the one judged, so the missing chit itself has to be reported.
        QTest::newRow("a return recorded of a refund not stored") << [&] {
            BooksBook b = book(cash, {back(2, 1, 1000)});
            b.ties << std::pair{key(1), key(3)};
            return b;
        }() << Rules{BooksRule::RefundLost};
    }
    void eachChitReturnedBesideItsRefunds()
    {
        QFETCH(BooksBook, b);
        QFETCH(Rules, broken);
        BooksBreaks out;
        // Every row has at least one tie, as last() needs. The rules receive the set by pointer,
        // so it must outlive the call.
        const QSet<QString> judged{b.ties.last().second};
        gtBooksReturnRules(b, &judged, out);
        // The chit number is left off the expected name because the rows judge refunds of
        // different numbers.
        compareRules(out, broken, QStringLiteral("전표(2026.03.14, "));
        // The whole book says the same of it.
        BooksBreaks all;
        // Holds because no row has an earlier refund that breaks a rule by itself; a row with one
        // would report more for the whole book than for its last refund.
        gtBooksReturnRules(b, nullptr, all);
        QCOMPARE(rulesOf(all), rulesOf(out));
    }

    // Judged, a refund answers only for what it pays back itself: an earlier refund that paid the credit back in
    // cash is not the fault of a later one paying back the card by its cancellation.
    void aRefundAnswersForItsOwnWays()
    {
        // The sale took 2,000 by card and 4,000 on credit, and no cash. Refund 2 hands out 4,000
        // in cash; refund 3 cancels 2,000 of approval A1, which is all the card paid.
        BooksBook b = book(Figures{1, 6000, 0, 0, 2000, 4000, 0, 0, 0, QStringLiteral("A1"), {{20, 1, 4000}, {11, 1, 2000}}},
                           {Figures{2, -4000, -4000, 0, 0, 0, 0, 0, 0, {}, {{20, -1, -4000}}},
                            Figures{3, -2000, 0, 0, -2000, 0, 0, 0, 0, QStringLiteral("A1"), {{11, -1, -2000}}}});
        BooksBreaks all, later, earlier;
        gtBooksReturnRules(b, nullptr, all);
        const Rules cashForCredit{BooksRule::RefundOverPart, BooksRule::CardBackInCash};
        QCOMPARE(rulesOf(all), cashForCredit);
        // The same book is judged twice, once for each refund: refund 3 must come out with no
        // break although refund 2 stands before it, and refund 2 must carry all that the whole
        // book reports.
        const QSet<QString> last{key(3)}, first{key(2)};
        gtBooksReturnRules(b, &last, later);
        QVERIFY(later.isEmpty());
        gtBooksReturnRules(b, &first, earlier);
        QCOMPARE(rulesOf(earlier), cashForCredit);
        // first() is safe to call since the comparison above returns from the test if there are no
        // breaks. It also requires the cash break to come first in the list, with both amounts in
        // its text.
        QVERIFY2(earlier.first().text.contains(QStringLiteral("현금으로 받은 금액은 0원인데, 전표(2026.03.14, 2)까지 현금으로 돌려준 금액이 4,000원")),
                 qPrintable(earlier.first().text));
    }

    void aTakeOverNeverPaysOut_data()
    {
        QTest::addColumn<BooksChit>("h");
        QTest::addColumn<bool>("broken");
        QTest::newRow("paid in cash") << chit({5, 950, 1000, 50}) << false;
        // A total of zero is the boundary: nothing is paid out, so it passes, and only totals
        // below zero break.
        QTest::newRow("its goods all returned on it") << chit({5, 0, 0}) << false;
        QTest::newRow("a negative price: cash out") << chit({5, -950, -950}) << true;
        QTest::newRow("more returned than sold") << chit({5, -29800, -29800}) << true;
    }
    void aTakeOverNeverPaysOut()
    {
        QFETCH(BooksChit, h);
        QFETCH(bool, broken);
        BooksBreaks out;
        gtBooksTakeOverRules(h, out);
        // The text must say 외상전표 here and not the plain 전표 that the other tables look for.
        compareRules(out, broken ? Rules{BooksRule::TakeOverPaysOut} : Rules{}, QStringLiteral("외상전표(2026.03.14, 5)"));
    }

    // Chit 1 holds approval 30001234 of merchant M1 on 2026-03-14; chit 2 is the one judged, tied to chit 1 as its
    // refund where the row says so.
    void anApprovalIsHeldByOneChit_data()
    {
        QTest::addColumn<QList<BooksApproval>>("holders");
        QTest::addColumn<Ties>("ties");
        QTest::addColumn<bool>("broken");
        // The holder that most rows set a second one against: merchant, number, six-digit day and
        // amount are all filled in, so each row can vary one of them.
        const BooksApproval first = held(1, QStringLiteral("M1"), QStringLiteral("30001234"), QStringLiteral("260314"), 29800);
        const auto with = [first](const BooksApproval &second) { return QList<BooksApproval>{first, second}; };
        const Ties none, refundOfFirst{{key(1), key(2)}};
        // A missing merchant does not make it another approval, nor does the century in the day:
        // number and day agree, so it is held twice.
        QTest::newRow("a slip typed by hand: no merchant, the day with its century")
            << with(held(2, QString(), QStringLiteral("30001234"), QStringLiteral("20260314"), 29800)) << none << true;
        // The amount plays no part in telling approvals apart: 950 against 29,800 is still the
        // same approval.
        QTest::newRow("another amount") << with(held(2, QStringLiteral("M1"), QStringLiteral("30001234"), QStringLiteral("260314"), 950)) << none << true;
        // 0314 lacks a year but agrees with 260314 in what it does say, and that is enough to
        // match.
        QTest::newRow("a day as month and day only") << with(held(2, QString(), QStringLiteral("30001234"), QStringLiteral("0314"), 950)) << none << true;
        // A day that cannot be read is no proof of a different approval, so the number alone makes
        // it held twice. Compare the refund table, where an unreadable day fails to match: in
        // both, the doubt counts against the chit being judged.
        QTest::newRow("a slip's day no calendar holds (29800)")
            << with(held(2, QString(), QStringLiteral("30001234"), QStringLiteral("29800"), 100)) << none << true;
        QTest::newRow("a slip's day of eight digits no calendar holds")
            << with(held(2, QString(), QStringLiteral("30001234"), QStringLiteral("55512345"), 100)) << none << true;
        QTest::newRow("another merchant's number") << with(held(2, QStringLiteral("M2"), QStringLiteral("30001234"), QStringLiteral("260314"), 29800))
                                                   << none << false;
        // This day can be read and differs, so without a merchant the equal number is taken for
        // another approval.
        QTest::newRow("another day") << with(held(2, QString(), QStringLiteral("30001234"), QStringLiteral("260315"), 29800)) << none << false;
        QTest::newRow("another number") << with(held(2, QStringLiteral("M1"), QStringLiteral("30001235"), QStringLiteral("260314"), 29800)) << none
                                        << false;
        QTest::newRow("its cancellation, on its refund")
            << with(held(2, QStringLiteral("M1"), QStringLiteral("30001234"), QStringLiteral("260315"), -29800)) << refundOfFirst << false;
        // A negative amount does not excuse the second holder; only the tie to chit 1, as in the
        // row before, makes it that chit's cancellation.
        QTest::newRow("a cancellation on a chit that pays nothing of it back")
            << with(held(2, QString(), QStringLiteral("30001234"), QStringLiteral("260314"), -100)) << none << true;
        // -100 and 100 cancel out, yet the number still counts as held: the amounts are not netted
        // between chits.
        QTest::newRow("a sale under a number a free return gave back") << QList<BooksApproval>{
            held(1, QString(), QStringLiteral("30001234"), QStringLiteral("260314"), -100),
            held(2, QString(), QStringLiteral("30001234"), QStringLiteral("260314"), 100)} << none << true;
        // Chits 2 and 3 share the approval without being tied to each other. Both are tied to chit
        // 1, and that must be enough; together they return 9,800 + 20,000 = 29,800.
        QTest::newRow("two refunds of one chit") << QList<BooksApproval>{first, held(2, QStringLiteral("M1"), QStringLiteral("30001234"), QStringLiteral("260314"), -9800),
                                                                         held(3, QStringLiteral("M1"), QStringLiteral("30001234"), QStringLiteral("260314"), -20000)}
                                                 << Ties{{key(1), key(2)}, {key(1), key(3)}} << false;
        // Marked as a collection, the second holder is left out of this rule; without the mark it
        // would be an untied cancellation like the one above.
        QTest::newRow("a collection taken back: the partner's rule") << [&] {
            QList<BooksApproval> h = with(held(2, QString(), QStringLiteral("30001234"), QStringLiteral("260314"), -29800));
            h[1].collection = true;
            return h;
        }() << none << false;
        // Both rows belong to chit 1 and none to the judged chit 2, so it is the whole-month call
        // that really tests this one.
        QTest::newRow("the chit's own second row") << with(held(1, QStringLiteral("M1"), QStringLiteral("30001234"), QStringLiteral("260314"), 1000))
                                                   << none << false;
    }
    void anApprovalIsHeldByOneChit()
    {
        QFETCH(QList<BooksApproval>, holders);
        QFETCH(Ties, ties);
        QFETCH(bool, broken);
        BooksBreaks out;
        const QSet<QString> judged{key(2)};
        gtBooksApprovalRules(holders, ties, &judged, out);
        // The break names chit 1, the other holder, and not the judged chit 2, so that the cashier
        // learns where the approval already is.
        compareRules(out, broken ? Rules{BooksRule::ApprovalHeldTwice} : Rules{}, QStringLiteral("전표(2026.03.14, 1)"));
        // The whole month tells it once.
        out.clear();
        gtBooksApprovalRules(holders, ties, nullptr, out);
        // With every chit judged, the pair could be reported once from each side; exactly one
        // break is allowed.
        QCOMPARE(out.size(), broken ? 1 : 0);
    }

    // 보크식당 opened the month owing 45,000, limit 300,000.
    void aPartnersCollectionsAndLimit_data()
    {
        QTest::addColumn<BooksPartner>("p");
        QTest::addColumn<bool>("limitJudged");
        QTest::addColumn<Rules>("broken");
        BooksPartner base;
        base.key = Currency(100);
        base.name = QStringLiteral("보크식당");
        base.opening = Currency(45000);
        base.limitHeld = true;
        base.limit = Currency(300000);
        // Sets booked to cash plus card, so the books agree with what moved unless a row overrides
        // it, and other rows are not broken by that rule as well.
        const auto with = [base](qint64 credit, qint64 cash, qint64 card, QList<BooksPartner::CardRow> cards = {}) {
            BooksPartner p = base;
            p.credit = Currency(credit);
            p.cash = Currency(cash);
            p.card = Currency(card);
            p.booked = Currency(cash + card);
            p.cards = cards;
            return p;
        };
        // The defaults describe an approval from the host on the sale's day; passing an empty
        // merchant turns the row into a slip.
        const auto row = [](qint32 no, const char *cmit, qint64 amount, const char *date = "260314", const char *merchant = "M1") {
            return BooksPartner::CardRow{no, QString::fromLatin1(cmit), Currency(amount), QString::fromLatin1(date), QString::fromLatin1(merchant)};
        };
        QTest::newRow("cash and a card collection") << with(0, 10000, 20000, {row(1, "C1", 20000)}) << true << Rules{};
        // The collection nets to +10,000, but cash paid out is judged by itself and not offset by
        // the card.
        QTest::newRow("a card collection with cash paid out beside it") << with(0, -30000, 40000, {row(1, "C1", 40000)}) << true
                                                                         << Rules{BooksRule::CollectionCashOut};
        // 45,000 owing plus 400,000 handed back makes 445,000, above the limit of 300,000, so the
        // receivable breaks along with the cash going out.
        QTest::newRow("cash taken back above what came in") << with(0, -400000, 0) << true
                                                            << Rules{BooksRule::PartnerReceivable, BooksRule::CollectionCashOut};
        QTest::newRow("a card collection taken back") << with(0, 0, 0, {row(1, "C1", 20000), row(2, "C1", -20000)}) << true << Rules{};
        // The card rows do add up to -20,000 and the cash brings the booked sum to 0, so the
        // totals agree. What breaks is C1 being cancelled twice after one collection.
        QTest::newRow("a card collection taken back twice") << with(0, 20000, -20000, {row(1, "C1", 20000), row(2, "C1", -20000), row(3, "C1", -20000)})
                                                            << true << Rules{BooksRule::PartnerReceivable};
        // A slip here follows the same day rule as in the refund table: the two forms of one day
        // match, another day does not, and with a merchant given the day may differ.
        QTest::newRow("a slip's collection taken back by a slip of its day")
            << with(0, 0, 0, {row(1, "C1", 20000, "260314", ""), row(2, "C1", -20000, "20260314", "")}) << true << Rules{};
        QTest::newRow("a slip's collection taken back by a slip of another day")
            << with(0, 0, 0, {row(1, "C1", 20000, "260314", ""), row(2, "C1", -20000, "260313", "")}) << true << Rules{BooksRule::PartnerReceivable};
        QTest::newRow("a host's collection cancelled at the host a day later")
            << with(0, 0, 0, {row(1, "C1", 20000, "260314"), row(2, "C1", -20000, "260315")}) << true << Rules{};
        // S1 has no collection among the partner's rows that its -5,000 could take back, though
        // the booked sum of 0 agrees.
        QTest::newRow("a walk-in's card sale taken back as a collection") << with(0, 5000, -5000, {row(2, "S1", -5000)}) << true
                                                                          << Rules{BooksRule::PartnerReceivable};
        QTest::newRow("booked other than moved") << [&] {
            BooksPartner p = with(0, 10000, 0);
            p.booked = Currency(20000);
            return p;
        }() << true << Rules{BooksRule::PartnerReceivable};
        // 45,000 + 298,000 = 343,000 owing, above 300,000. The next row has the same figures and
        // passes only because the limit is not judged.
        QTest::newRow("credit past the limit") << with(298000, 0, 0) << true << Rules{BooksRule::PartnerReceivable};
        QTest::newRow("past the limit, not raised by what is judged") << with(298000, 0, 0) << false << Rules{};
        // 45,000 + 255,000 is exactly 300,000: reaching the limit is allowed.
        QTest::newRow("up to the limit") << with(255000, 0, 0) << true << Rules{};
    }
    void aPartnersCollectionsAndLimit()
    {
        QFETCH(BooksPartner, p);
        QFETCH(bool, limitJudged);
        QFETCH(Rules, broken);
        BooksBreaks out;
        gtBooksPartnerRules(p, true, limitJudged, out);
        compareRules(out, broken, QStringLiteral("거래처 보크식당(100)"));
    }

    void aCustomerNeverBelowZero_data()
    {
        QTest::addColumn<BooksCustomer>("c");
        QTest::addColumn<bool>("broken");
        const auto with = [](qint64 purchases, qint64 points, bool taken, bool paidByPoints) {
            BooksCustomer c;
            c.key = Currency(2);
            c.name = QStringLiteral("박서준");
            c.purchases = Currency(purchases);
            c.points = Currency(points);
            // One flag sets both takings, so the rows cannot tell purchases taken from points
            // taken.
            c.purchasesTaken = c.pointsTaken = taken;
            c.paidByPoints = paidByPoints;
            return c;
        };
        QTest::newRow("at zero") << with(0, 0, true, false) << false;
        QTest::newRow("points below zero") << with(950, -1, true, false) << true;
        QTest::newRow("purchases below zero") << with(-950, 0, true, false) << true;
        // Paying by points excuses purchases below zero, while the next row shows that it does not
        // excuse points below zero.
        QTest::newRow("purchases spent by points paid") << with(-950, 0, true, true) << false;
        QTest::newRow("points below zero, paid by points") << with(0, -1, true, true) << true;
        // Both figures are negative, but a balance that was already below zero is not blamed on a
        // change that took nothing.
        QTest::newRow("below zero before, nothing taken now") << with(-950, -1, false, false) << false;
    }
    void aCustomerNeverBelowZero()
    {
        QFETCH(BooksCustomer, c);
        QFETCH(bool, broken);
        BooksBreaks out;
        gtBooksCustomerRules(c, out);
        compareRules(out, broken ? Rules{BooksRule::CustomerBelowZero} : Rules{}, QStringLiteral("고객 박서준(2)"));
        out.clear();
        // Uses no column, so it gives the same result on every row: a chit whose customer is 2,
        // checked against 3, breaks CustomerTotals and names the chit rather than the customer.
        gtBooksCustomerMovedRules(chit({1, 950, 950, 0, 0, 0, 0, 0, 2}), Currency(3), out);
        compareRules(out, {BooksRule::CustomerTotals}, QStringLiteral("전표(2026.03.14, 1)"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TstBooksRules)
#include "tst_books_rules.moc"
