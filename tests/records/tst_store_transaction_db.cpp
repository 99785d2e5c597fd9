/*
 * Takes a filled sale through the two-database commit guard and makes it fail at one chosen step
 * per data row. Each row sets up its failure, lets both writers work inside the open transactions,
 * commits the shop and then the terminal, and afterwards counts stored rows and compares the sale
 * images in memory with an earlier snapshot. The global gAdoPos selects the terminal database, so
 * it is set again before each row. A last test covers a transaction that cannot be started.
 */
#include <QtTest>

#include "records/store_transaction.h"
#include "sale_fixture.h"
#include "records/rows/sale_rows.h"

using namespace salefx;

class TestStoreTransaction : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

    QString tbl(const QString &base) const { return base + sfx(); }
    int rows(const DbConn &c, const QString &base) const { return count(c, QStringLiteral("Select Count(*) From ") + tbl(base)); }

    // Makes the next commit of c refuse: a deferred reference to a missing row is checked at commit.
    void refuseNextCommit(const DbConn &c)
    {
        if (!vktest::isPg()) exec(c, QStringLiteral("PRAGMA foreign_keys = ON"));
        exec(c, QStringLiteral("Drop Table If Exists VkDangling"));
        exec(c, QStringLiteral("Drop Table If Exists VkNoRow"));
        exec(c, QStringLiteral("Create Table VkNoRow (Id integer primary key)"));
        exec(c, QStringLiteral("Create Table VkDangling (Ref integer References VkNoRow (Id) Deferrable Initially Deferred)"));
    }
    void liftRefusals(const DbConn &c)
    {
        exec(c, QStringLiteral("Drop Table If Exists VkDangling"));
        exec(c, QStringLiteral("Drop Table If Exists VkNoRow"));
        if (!vktest::isPg()) exec(c, QStringLiteral("PRAGMA foreign_keys = OFF"));
    }

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init()
    {
        // QtTest calls init() before each data row too, so a one-database row that pointed gAdoPos
        // at the shop does not carry over into the next row.
        gAdoPos = terminal;
        resetAll();
    }

    // The sale written by both writers inside the guard, then a failure at one step. The shop and the
    // terminal each hold the sale or not as the step says; the images are put back only when the shop
    // never committed; no transaction stays open on either database.
    void failureAtEachStep_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<bool>("oneDatabase");
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<int>("shopRows");
        QTest::addColumn<int>("terminalRows");
        QTest::addColumn<bool>("imagesBack");
        QTest::newRow("no failure") << "" << false << "" << 1 << 1 << false;
        QTest::newRow("before the shop commit") << "before shop" << false << "cut" << 0 << 0 << true;
        QTest::newRow("in the shop commit") << "shop commit" << false << "db" << 0 << 0 << true;
        // Once the shop has committed, as in this row and the next, its row stands without a
        // terminal copy and the images keep what the writers put in them.
        QTest::newRow("between the commits") << "between" << false << "cut" << 1 << 0 << false;
        QTest::newRow("in the terminal commit") << "terminal commit" << false << "terminal" << 1 << 0 << false;
        QTest::newRow("one database, no failure") << "" << true << "" << 1 << 1 << false;
        QTest::newRow("one database, before the commit") << "before shop" << true << "cut" << 0 << 0 << true;
        QTest::newRow("one database, in the commit") << "shop commit" << true << "db" << 0 << 0 << true;
    }
    void failureAtEachStep()
    {
        QFETCH(QString, failAt);
        QFETCH(bool, oneDatabase);
        QFETCH(QString, thrown);
        QFETCH(int, shopRows);
        QFETCH(int, terminalRows);
        QFETCH(bool, imagesBack);
        const DbConn term = oneDatabase ? shop : terminal;
        if (oneDatabase) {
            // The terminal's tables beside the shop's, on the one database.
            gAdoPos = shop;
            CreateBaseTables();
            CreateMonTables(kYymm);
            CreateMonTables(kPrevYymm);
            // init() did its reset while gAdoPos was still the terminal, so the reset is repeated
            // for the tables now in use.
            resetAll();
        }
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        fillSale();
        const SaleSnapshot before = SaleSnapshot::take();
        if (failAt == QLatin1String("shop commit")) refuseNextCommit(shop);
        if (failAt == QLatin1String("terminal commit")) failTerminalCommits(1000);
        // A failing QCOMPARE returns from the function early, and this still lifts both refusals.
        // t lives in the inner block, so its transactions are finished before the helper tables
        // are dropped.
        const auto lift = qScopeGuard([&] {
            failTerminalCommits(0);
            liftRefusals(shop);
        });

        QString caught;
        try {
            StoreTransaction t(BooksCopyKind::Money, shop, term);
            QCOMPARE(t.shared(), oneDatabase);
            QVERIFY(shop->inTransaction() && term->inTransaction());
            QCOMPARE(gsPanChitInsert(1, 0), QString());
            QCOMPARE(gsPanChitTInsert(1), QString());
            if (failAt == QLatin1String("before shop")) throw std::runtime_error("cut");
            // The insert itself succeeds, because the reference to the missing row 1 is checked
            // only at commit; commitShop() is then the call that throws.
            if (failAt == QLatin1String("shop commit")) exec(shop, QStringLiteral("Insert Into VkDangling Values (1)"));
            t.commitShop();
            QVERIFY(t.shopCommitted());
            if (failAt == QLatin1String("between")) throw std::runtime_error("cut");
            t.commitTerminal();
        } catch (const TerminalCommitFailed &) {
            // The first handler that fits wins, so std::runtime_error, which takes the test's own
            // "cut", has to stay last.
            caught = QStringLiteral("terminal");
        } catch (const DbError &) {
            caught = QStringLiteral("db");
        } catch (const std::runtime_error &) {
            caught = QStringLiteral("cut");
        }
        QCOMPARE(caught, thrown);
        QVERIFY(!shop->inTransaction());
        QVERIFY(!term->inTransaction());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), shopRows);
        QCOMPARE(rows(term, QStringLiteral("PanChitT")), terminalRows);
        // The sale has three goods lines, so a stored terminal copy means 3 rows here and a
        // missing one means 0.
        QCOMPARE(rows(term, QStringLiteral("PanGodsT")), terminalRows * 3);
        const SaleSnapshot now = SaleSnapshot::take();
        QCOMPARE(now.chit == before.chit && now.gods == before.gods && now.card == before.card, imagesBack);
        if (!imagesBack) QCOMPARE(gtPanChit.PctChtNo, 1);
        // Either database takes the next transaction.
        QVERIFY(shop->beginTrans());
        QVERIFY(shop->rollbackTrans());
        QVERIFY(term->beginTrans());
        QVERIFY(term->rollbackTrans());
    }

    // A begin that fails leaves nothing open: the terminal's refusal rolls the shop's begun transaction back.
    void beginFailsOnTheTerminal()
    {
        DbConn closed = openConnStr(secondDbConnStr(QStringLiteral("gone")));
        QVERIFY(closed);
        // The connection is closed underneath a handle that stays non-null, so the failure comes
        // from beginning on it and not from a missing handle.
        closed->database().close();
        bool threw = false;
        try {
            // When a constructor throws, the destructor of t does not run, so the shop's rollback
            // must already happen during construction.
            StoreTransaction t(BooksCopyKind::Money, shop, closed);
        } catch (const DbError &) {
            threw = true;
        }
        QVERIFY(threw);
        QVERIFY(!shop->inTransaction());
    }
};

QTEST_GUILESS_MAIN(TestStoreTransaction)
#include "tst_store_transaction_db.moc"
