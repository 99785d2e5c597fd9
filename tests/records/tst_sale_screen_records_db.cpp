#include <QtTest>

#include "records/sale_screen_records.h"
#include "sale_fixture.h"

using namespace salefx;

class TestSaleScreenRecords : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        for (const char *t : {"GdsCode", "TrsPris", "BsnCode", "BssCode", "ComCode"}) ensureTable(shop, QString::fromLatin1(t));
    }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init()
    {
        resetAll();
        giTsState = 0;
        for (const char *t : {"GdsCode", "TrsPris", "BsnCode", "BssCode", "ComCode"})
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
        QCOMPARE(gbWriteTypedGdsMech(Currency(12), Currency(1500)), false);
    }

    // The partner's price is inserted once, then replaced; a refusal throws and leaves no transaction open.
    void partnerPriceMemory()
    {
        const QDateTime now(QDate(2021, 1, 15), QTime(14, 35, 10));
        WriteTrsPrisRow(Currency(5), Currency(11), Currency(900), now);
        WriteTrsPrisRow(Currency(5), Currency(11), Currency(950), now);
        WriteTrsPrisRow(Currency(6), Currency(11), Currency(700), now);
        QCOMPARE(ints(shop, QStringLiteral("Select TpsMech1 From TrsPris Order By TpsTrsKey")), (QList<int>{950, 700}));
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From TrsPris Where TpsWrtdate='20210115' And TpsWrttime='143510'")), 2);

        exec(shop, QStringLiteral("Drop Table TrsPris"));
        const auto back = qScopeGuard([&] { ensureTable(shop, QStringLiteral("TrsPris")); });
        QVERIFY_THROWS_EXCEPTION(DbError, WriteTrsPrisRow(Currency(5), Currency(11), Currency(1), now));
        QVERIFY(!shop->inTransaction());
    }

    void bundlePromotionAndMembers()
    {
        QVERIFY(!ReadBundlePromotion(Currency(3)).has_value());
        exec(shop, QStringLiteral("Insert into BsnCode (bsnNo, bsnSu, bsnMech, bsnSaleSel, bsnStDate, bsnEdDate, bsnYoil, "
                                  "bsnStTime2, bsnSaleGbn32) Values (?,?,?,?,?,?,?,?,?)"),
             {3, 2, 5000, 1, QStringLiteral("20210101"), QStringLiteral("20211231"), 5, QStringLiteral("090000"), 1});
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
        QCOMPARE(ReadBundleMembers(Currency(3)), (QSet<qint64>{Currency(11).raw()}));
    }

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

QTEST_GUILESS_MAIN(TestSaleScreenRecords)
#include "tst_sale_screen_records_db.moc"
