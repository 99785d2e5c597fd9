/*
 * Runs the shop-side record functions against a real database: prices, promotions, customers,
 * barcodes, the sale period, partners, the credit ledger and the business number. initTestCase()
 * opens the connections and makes the tables, and init() empties them before each test run. Each
 * test then inserts its rows with plain SQL, calls a function and compares the result or the
 * stored rows. The tests share the shop connection and its tables, so one that drops a table has
 * to put it back before it ends.
 */
#include <QtTest>

#include <optional>

#include "records/sale_screen_records.h"
#include "sale_fixture.h"
#include "records/rows/kept_chit_rows.h"

using namespace salefx;

class TestSaleScreenRecords : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        if (!shop) return;  // skipped: no PostgreSQL server
        // These are the tables init() empties by name. Keep the two lists equal: a Delete on a
        // table that does not exist would fail before the test starts.
        for (const char *t : {"GdsCode", "TrsPris", "BsnCode", "BssCode", "ComCode", "SleDate", "BarCode", "TrsCode", "CstWnjg"}) ensureTable(shop, QString::fromLatin1(t));
    }
    void cleanupTestCase() { closeShopAndTerminal(); }
    // Qt Test calls this before each test function and again before each data row, which is why
    // the rows of one table can insert the same key 11 again and again.
    void init()
    {
        resetAll();
        giTsState = 0;
        for (const char *t : {"GdsCode", "TrsPris", "BsnCode", "BssCode", "ComCode", "SleDate", "BarCode", "TrsCode", "CstWnjg"})
            exec(shop, QStringLiteral("Delete From ") + QString::fromLatin1(t));
    }

    // The first price typed for an "88" item without a standard price becomes its standard price; any
    // other item is left alone.
    void typedPriceAsStandardPrice_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("mech");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("stored");
        QTest::newRow("88 item without a price") << "8801234567893" << 0 << true << 1500;
        QTest::newRow("88 item with a price") << "8801234567893" << 1200 << false << 1200;
        // This row and the first both start from price 0 and differ only in the barcode, so the
        // barcode alone decides that nothing is written.
        QTest::newRow("in-store code") << "2001234567893" << 0 << false << 0;
    }
    void typedPriceAsStandardPrice()
    {
        QFETCH(QString, barcode);
        QFETCH(int, mech);
        QFETCH(bool, written);
        QFETCH(int, stored);
        exec(shop, QStringLiteral("Insert into GdsCode (GcdKey, GcdNo, GcdBarCode, GcdMech) Values (?,?,?,?)"), {11, 11, barcode, mech});
        QCOMPARE(gbWriteTypedGdsMech(Currency(11), Currency(1500)), written);
        QCOMPARE(ints(shop, QStringLiteral("Select GcdMech From GdsCode")), QList<int>{stored});
        // No goods row has key 12, and that gives false rather than an exception.
        QCOMPARE(gbWriteTypedGdsMech(Currency(12), Currency(1500)), false);
    }

    // The partner's price is inserted once, then replaced; a refusal throws and leaves no transaction open.
    void partnerPriceMemory()
    {
        // A fixed moment, so the write date and time can be compared as the texts 20210115 and
        // 143510.
        const QDateTime now(QDate(2021, 1, 15), QTime(14, 35, 10));
        WriteTrsPrisRow(Currency(5), Currency(11), Currency(900), now);
        WriteTrsPrisRow(Currency(5), Currency(11), Currency(950), now);
        WriteTrsPrisRow(Currency(6), Currency(11), Currency(700), now);
        // Partner 5 comes first with 950 in place of 900, then partner 6 with 700. The list having
        // just two values also shows that the second write for partner 5 added no row.
        QCOMPARE(ints(shop, QStringLiteral("Select TpsMech1 From TrsPris Order By TpsTrsKey")), (QList<int>{950, 700}));
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From TrsPris Where TpsWrtdate='20210115' And TpsWrttime='143510'")), 2);

        exec(shop, QStringLiteral("Drop Table TrsPris"));
        // The guard makes the table again even when a check below returns early; otherwise the
        // Delete in init() would fail for the tests that follow.
        const auto back = qScopeGuard([&] { ensureTable(shop, QStringLiteral("TrsPris")); });
        QVERIFY_THROWS_EXCEPTION(DbError, WriteTrsPrisRow(Currency(5), Currency(11), Currency(1), now));
        QVERIFY(!shop->inTransaction());
    }

    // A promotion is read as one header plus the set of its goods. An unknown number gives an
    // empty optional, while a known one without goods gives a header with an empty set.
    void bundlePromotionAndMembers()
    {
        QVERIFY(!ReadBundlePromotion(Currency(3)).has_value());
        // The digits in the column names count from 1 and the arrays from 0: bsnStTime2 is read
        // into stTime[1], and bsnSaleGbn32 into winGbn[2][1].
        exec(shop, QStringLiteral("Insert into BsnCode (bsnNo, bsnSu, bsnMech, bsnSaleSel, bsnStDate, bsnEdDate, bsnYoil, "
                                  "bsnStTime2, bsnSaleGbn32) Values (?,?,?,?,?,?,?,?,?)"),
             {3, 2, 5000, 1, QStringLiteral("20210101"), QStringLiteral("20211231"), 5, QStringLiteral("090000"), 1});
        // Both goods exist, so 12 can be absent from the members below only because it belongs to
        // promotion 4.
        for (int g : {11, 12}) exec(shop, QStringLiteral("Insert into GdsCode (GcdKey, GcdNo) Values (?,?)"), {g, g});
        exec(shop, QStringLiteral("Insert into BssCode (bssNo, bssNo2) Values (?,?)"), {3, 11});
        exec(shop, QStringLiteral("Insert into BssCode (bssNo, bssNo2) Values (?,?)"), {4, 12});
        const std::optional<BundlePromotion> b = ReadBundlePromotion(Currency(3));
        QVERIFY(b.has_value());
        QCOMPARE(b->bsnSu, 2);
        QCOMPARE(b->bsnMech, Currency(5000));
        QCOMPARE(b->bsnEdDate.trimmed(), QStringLiteral("20211231"));
        QCOMPARE(b->bsnYoil, 5);
        QCOMPARE(b->stTime[1].trimmed(), QStringLiteral("090000"));
        QCOMPARE(b->winGbn[2][1], qint16(1));
        QCOMPARE(b->members, (QSet<qint64>{Currency(11).raw()}));
        // A promotion without goods has no members.
        exec(shop, QStringLiteral("Insert into BsnCode (bsnNo, bsnSu, bsnMech) Values (?,?,?)"), {5, 2, 3000});
        // value() throws when the promotion itself is not found, so this cannot pass by mistaking
        // a missing header for an empty set.
        QVERIFY(ReadBundlePromotion(Currency(5)).value().members.isEmpty());
    }

    // The count separates the three cases of none, one and several customers under a barcode. The
    // customer's fields are checked only where the match is unique.
    void customerByBarcode()
    {
        QCOMPARE(ReadCstByBarCode(QStringLiteral("7700")).count, 0);
        exec(shop, QStringLiteral("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdBarCode) Values (?,?,?,?)"), {41, 41, QStringLiteral("홍길동"), QStringLiteral("7700")});
        CstByBarCode one = ReadCstByBarCode(QStringLiteral("7700"));
        QCOMPARE(one.count, 1);
        QCOMPARE(one.cst.CcdKey, Currency(41));
        exec(shop, QStringLiteral("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdBarCode) Values (?,?,?,?)"), {42, 42, QStringLiteral("김철수"), QStringLiteral("7700")});
        QCOMPARE(ReadCstByBarCode(QStringLiteral("7700")).count, 2);
    }

    // A serial code completes only to a stored barcode of its own length class.
    void barcodeCompletion_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("prefix8");
        QTest::addColumn<QString>("found");
        // 880123 also begins the stored 8801234567893, so this row shows that the 13-digit code is
        // passed over in favour of the 8-digit one.
        QTest::newRow("8-digit by its prefix") << "880123" << true << "88012345";
        QTest::newRow("prefix of a 13-digit code only") << "880999" << true << "";
        QTest::newRow("13-digit exactly") << "8801234567893" << false << "8801234567893";
        // Differs from the stored code only in its last two digits, so a match on the leading
        // digits would show here.
        QTest::newRow("13-digit not stored") << "8801234567800" << false << "";
    }
    void barcodeCompletion()
    {
        QFETCH(QString, code);
        QFETCH(bool, prefix8);
        QFETCH(QString, found);
        for (const char *b : {"88012345", "8801234567893", "8809990000017"})
            exec(shop, QStringLiteral("Insert into BarCode (BarBarCode, BarGubun, BarGdsKey) Values (?,0,11)"), {QString::fromLatin1(b)});
        QCOMPARE(ReadCompletedBarcode(code, prefix8).trimmed(), found);
    }

    // The sale period: none without a row, the first row by number, a date that is no number as 0.
    void salePeriodRow()
    {
        QVERIFY(!ReadSleDateRow().has_value());
        // Number 2 goes in before number 1, so reading in order of insertion would give saleSel 9
        // instead of 1.
        exec(shop, QStringLiteral("Insert into SleDate (SldNo, SldSaleSel, SldStDate, SldEdDate) Values (?,?,?,?)"),
             {2, 9, QStringLiteral("20210101"), QStringLiteral("20210131")});
        exec(shop, QStringLiteral("Insert into SleDate (SldNo, SldSaleSel, SldStDate, SldEdDate) Values (?,?,?,?)"),
             {1, 1, QStringLiteral("20210301"), QStringLiteral("x")});
        const std::optional<SleDateRow> r = ReadSleDateRow();
        QVERIFY(r.has_value());
        QCOMPARE(r->saleSel, qint16(1));
        QCOMPARE(r->stDate, Currency(20210301));
        QCOMPARE(r->edDate, Currency());
    }

    // Partner by number and number by key; goods prices with the points rule; a refusal throws.
    void partnerAndGoodsPrices()
    {
        QVERIFY(!ReadTrsByNo(Currency(501)).has_value());
        exec(shop, QStringLiteral("Insert into TrsCode (TcdKey, TcdNo, TcdName) Values (?,?,?)"), {77, 501, QStringLiteral(" 대한상사 ")});
        const std::optional<TrsByNo> t = ReadTrsByNo(Currency(501));
        QVERIFY(t.has_value());
        QCOMPARE(t->key, Currency(77));
        QCOMPARE(t->name, QStringLiteral("대한상사"));
        // A missing row would turn into 0 here and fail the comparison with 501, instead of
        // throwing from the optional.
        QCOMPARE(ReadTrsNoOfKey(Currency(77)).value_or(Currency()), Currency(501));
        QVERIFY(!ReadTrsNoOfKey(Currency(78)).has_value());

        QVERIFY(!ReadGoodsStdPrices(Currency(11)).has_value());
        // The rule is negative on purpose: -3 has to come back from GcdSss5 with its sign.
        exec(shop, QStringLiteral("Insert into GdsCode (GcdKey, GcdNo, GcdDanga, GcdMech, GcdDanga2, GcdMech2, GcdSss5) Values (?,?,?,?,?,?,?)"),
             {11, 11, 700, 1000, 650, 950, -3});
        const std::optional<GoodsStdPrices> p = ReadGoodsStdPrices(Currency(11));
        QVERIFY(p.has_value());
        QCOMPARE(p->mech, Currency(1000));
        QCOMPARE(p->mech2, Currency(950));
        QCOMPARE(p->pointRule, qint16(-3));
        exec(shop, QStringLiteral("Drop Table GdsCode"));
        const auto back = qScopeGuard([&] { ensureTable(shop, QStringLiteral("GdsCode")); });
        // A missing row gave an empty optional above, while a failed query throws, so a caller can
        // tell unknown goods from a database error.
        QVERIFY_THROWS_EXCEPTION(DbError, ReadGoodsStdPrices(Currency(11)));
    }

    // The ledger row of a credit paid in takes the first free number of the customer's day; a refused row
    // throws and leaves the sale's transaction open with its earlier work.
    void creditPayInLedger()
    {
        PanChitRow h;
        h.PctCstKey = Currency(41);
        h.PctWrtdate = QStringLiteral("20210115");
        h.PctWrttime = QStringLiteral("101500");
        PanListRow l;
        l.PclGum01 = Currency(3000);
        l.PclGum03 = Currency(10000);
        // Numbers 1, 2 and 4 are taken, so the first pay-in fills the gap at 3 and the second goes
        // to 5. These rows are inserted before beginTrans(), so they outlast the rollback at the
        // end.
        for (int n : {1, 2, 4})
            exec(shop, QStringLiteral("Insert into CstWnjg (CwjKey, CwjYear, CwjMon, CwjDay, CwjDate, CwjChtno, CwjWrtdate, CwjWrttime) "
                                      "Values (41, 2021, 1, 15, '20210115', ?, '20210115', '090000')"), {n});
        QVERIFY(shop->beginTrans());
        const auto undo = qScopeGuard([&] {
            if (shop->inTransaction()) shop->rollbackTrans();
            ensureTable(shop, QStringLiteral("CstWnjg"));
        });
        // Held in an optional so that reset() can end it in the middle of the test. The ledger
        // writes succeed while it exists and are refused once it is gone.
        std::optional<BooksCopy> restore(std::in_place, BooksCopyKind::Restore, QList<DbConn>{shop});
        WriteCstWnjgPayIn(h, l);
        QCOMPARE(ints(shop, QStringLiteral("Select CwjChtno From CstWnjg Where CwjKemra=3000")), QList<int>{3});
        // 7000 is PclGum03 less PclGum01: 10000 - 3000.
        QCOMPARE(ints(shop, QStringLiteral("Select CwjYkemra From CstWnjg Where CwjChtno=3")), QList<int>{7000});
        WriteCstWnjgPayIn(h, l);
        QCOMPARE(ints(shop, QStringLiteral("Select CwjChtno From CstWnjg Where CwjKemra=3000 Order by CwjChtno")), (QList<int>{3, 5}));
        // A refused row (the door closed under it): the transaction stays usable (PostgreSQL would abort it
        // without the savepoint).
        restore.reset();
        QVERIFY_THROWS_EXCEPTION(DbError, WriteCstWnjgPayIn(h, l));
        QVERIFY(shop->inTransaction());
        // The point is that a query still runs after the refusal; the count is 0 simply because
        // init() emptied SleDate.
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From SleDate")), 0);
        QVERIFY(shop->rollbackTrans());
        // Numbers 3 and 5 vanish with the rollback, which shows that the writer commits nothing
        // itself and leaves that to whoever opened the transaction.
        QCOMPARE(ints(shop, QStringLiteral("Select CwjChtno From CstWnjg Order by CwjChtno")), (QList<int>{1, 2, 4}));
    }

    // As with the goods prices, an empty ComCode gives no value, while a missing table throws.
    void shopBusinessNumber()
    {
        QVERIFY(!ReadShopSaupNo().has_value());
        exec(shop, QStringLiteral("Insert into ComCode (ComNo, ComName, ComSaupNo) Values (?,?,?)"), {1, QStringLiteral("가게"), QStringLiteral("1234567890")});
        QCOMPARE(ReadShopSaupNo().value_or(QString()).trimmed(), QStringLiteral("1234567890"));
        exec(shop, QStringLiteral("Drop Table ComCode"));
        const auto back = qScopeGuard([&] { ensureTable(shop, QStringLiteral("ComCode")); });
        QVERIFY_THROWS_EXCEPTION(DbError, ReadShopSaupNo());
    }
};

// Runs the tests without a GUI application, so no display is needed. The .moc include has to
// follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSaleScreenRecords)
#include "tst_sale_screen_records_db.moc"
