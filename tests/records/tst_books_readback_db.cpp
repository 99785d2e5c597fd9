// What the door reads back of a change before it commits, and what that costs: a sale in one statement (one
// round trip on PostgreSQL), a pay-back in two (its chit's returns, then the chits), whatever the sale holds.
#include <QtTest>

#include "records/books.h"
#include "records/books_readback.h"
#include "sale_fixture.h"

using namespace salefx;

namespace {

// The cost of reading back, the second time (the first prepares the statements the connection keeps).
DbConnection::Traffic readBackCost(const BooksTouched &t, BooksReadBack &read)
{
    read = gtReadBackBooks(gAdoMain, t);
    const DbConnection::Traffic before = DbConnection::traffic();
    read = gtReadBackBooks(gAdoMain, t);
    const DbConnection::Traffic after = DbConnection::traffic();
    return {after.statements - before.statements, after.roundTrips - before.roundTrips};
}

ReturnedChit storedChit() { return ReturnedChit{QStringLiteral("20210115"), gtPanChit.PctChtNo}; }

} // namespace

class TstBooksReadBack : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init()
    {
        resetAll();
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        EnsureChitReturns();
    }

    // The sale of the fixture (15,000: vouchers 5,000 and cash 10,000, three lines) through the door, then its
    // whole pay-back in cash.
    void aSaleAndItsPayBackReadBack()
    {
        fillSale();
        BooksChange sale;
        sale.ask = gtMoneyGateAskOfImages(std::nullopt, Currency(15000), Currency(), false);
        QVERIFY(gtBooksWrite(sale).stored());
        const ReturnedChit sold = storedChit();

        BooksTouched t;
        t.chit = sold;
        BooksReadBack read;
        const DbConnection::Traffic cost = readBackCost(t, read);
        QCOMPARE(cost.statements, qint64(1));
        if (vktest::isPg()) QCOMPARE(cost.roundTrips, qint64(1));
        QCOMPARE(read.book.chits.size(), 1);
        const BooksChit h = read.book.chits.first();
        QCOMPARE(h.key(), sold.date8 + QStringLiteral("/") + QString::number(sold.chtNo));
        QVERIFY(h.hab == BooksSum(Currency(15000)) && h.cash == BooksSum(Currency(15000)) && h.vouchers == BooksSum(Currency(5000)));
        QCOMPARE(h.lines.size(), 3);
        QVERIFY(gtBooksTouchedBreaks(t, read).isEmpty());

        // Paid back whole in cash: the refund, the chit it pays back and the record tying them.
        ClearPanChit();
        ClearPanGods();
        ClearPanList();
        fillSale();
        gtPanChit.PctHab = gtPanChit.PctTax = gtPanChit.PctRGum = Currency(-15000);
        gtPanChit.PctGum = Currency(-13636);
        gtPanChit.PctBuga = Currency(-1364);
        gtPanChit.PctMoney = Currency(-10000);
        gtPanList.PclJaSangPum = Currency(-3000);
        gtPanList.PclTaSangPum = Currency(-2000);
        for (int i = 1; i <= PanGodsRows::MaxLine; ++i)
            if (gtPanGods[i].inUse()) {
                gtPanGods[i].PcgSu = -gtPanGods[i].PcgSu;
                gtPanGods[i].PcgGum = gtPanGods[i].PcgMoneygum = -gtPanGods[i].PcgGum;
            }
        BooksChange back;
        back.ask = gtMoneyGateAskOfImages(sold, Currency(-15000), Currency(), false);
        back.returns = sold;
        const BooksOutcome out = gtBooksWrite(back);
        QVERIFY2(out.stored(), qPrintable(out.refusal.text));
        t.chit = storedChit();
        t.paidBack = sold;
        const DbConnection::Traffic backCost = readBackCost(t, read);
        QCOMPARE(backCost.statements, qint64(2));
        if (vktest::isPg()) QCOMPARE(backCost.roundTrips, qint64(2));
        QCOMPARE(read.book.chits.size(), 2);
        QCOMPARE(read.book.ties.size(), 1);
        QVERIFY(gtBooksTouchedBreaks(t, read).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstBooksReadBack)
#include "tst_books_readback_db.moc"
