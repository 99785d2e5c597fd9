// Reading goods for the sale by barcode, goods number and keys, with their set, bundle and partner price.
#include <QtTest>

#include "foundation/pos_settings.h"
#include "records/goods_customer_records.h"
#include "records/sale_reader.h"
#include "sales/goods_lookup.h"
#include "sales_fixture.h"

using salesfx::cur;

// One connection and one set of tables serve the whole run: initTestCase fills them once, and the
// test slots insert nothing themselves. What a look-up finds goes into globals such as gtGdsCode,
// gcBssNo, gcCmsNo and gcTrsDanga, so a test first puts its starting values there and then
// compares. A changed goods, set or bundle row can therefore shift the expected numbers of several
// data tables at once.
class TestGoodsLookup : public QObject {
    Q_OBJECT
    DbConn m_conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        // The set periods below are laid around this day: 15 May 2024 falls inside 902's 1 to 31
        // May, while 901 ended on 31 December 2023.
        salesfx::setWorkDate(QDate(2024, 5, 15));
        salesfx::freshTables(m_conn);
        // 501 plain; 502 in two sets (only 902 valid today) and bundle 3 and 5; 503 in one set out of its dates.
        salesfx::goods(501, 1501, "8801234567893", "우유", 1200);
        salesfx::goods(502, 1502, "8800000000017", "라면", 700);
        salesfx::goods(503, 1503, "8800000000024", "과자", 1500);
        salesfx::goods(901, 1901, "", "묶음세트1", 500, {{"GcdSel1", 9}, {"GcdStDate", "20230101"}, {"GcdEdDate", "20231231"}});
        salesfx::goods(902, 1902, "", "묶음세트2", 500, {{"GcdSel1", 9}, {"GcdStDate", "20240501"}, {"GcdEdDate", "20240531"}});
        // A goods row is repeated for each pairing of its sets and bundles: 502 has sets 901 and
        // 902 and bundles 3 and 5, so its barcode counts 2 x 2 = 4 rows.
        salesfx::insert("CmsCode", {{"CmsNo", cur(901)}, {"CmsNo2", cur(502)}});
        salesfx::insert("CmsCode", {{"CmsNo", cur(902)}, {"CmsNo2", cur(502)}});
        // 901 is 503's only set, and it is expected back although its dates are over; the choice
        // by date shows only where there are two, as on 502.
        salesfx::insert("CmsCode", {{"CmsNo", cur(901)}, {"CmsNo2", cur(503)}});
        salesfx::insert("BssCode", {{"bssNo", 3}, {"bssNo2", cur(502)}});
        salesfx::insert("BssCode", {{"bssNo", 5}, {"bssNo2", cur(502)}});
        // One barcode on two goods: the one in a bundle comes first, the one without last.
        salesfx::goods(504, 1504, "8809999999994", "두부A", 900);
        salesfx::goods(505, 1505, "8809999999994", "두부B", 950);
        salesfx::insert("BssCode", {{"bssNo", 4}, {"bssNo2", cur(505)}});
        // In two bundles and no set.
        salesfx::goods(508, 1508, "8800000000031", "김치", 5000);
        salesfx::insert("BssCode", {{"bssNo", 2}, {"bssNo2", cur(508)}});
        salesfx::insert("BssCode", {{"bssNo", 6}, {"bssNo2", cur(508)}});
        // Goods known by their 8-digit number only.
        salesfx::goods(506, 12345678, "", "반찬", 3000);
        salesfx::insert("TrsPris", {{"TpsTrsKey", cur(77)}, {"TpsGdsKey", cur(501)}, {"TpsMech1", cur(1100)}});
        // Hot keys: key 5 on page 3 (keyboard 0) and page 0 (keyboard 2); key 6 on two keys of page 3.
        salesfx::insert("KeyCode", {{"KeySel", 3}, {"KeyNo", cur(5)}, {"KeyValue", cur(65)}, {"KeyGcdKey", cur(501)}, {"GcdSss1", 0}, {"GcdSss2", 0}});
        salesfx::insert("KeyCode", {{"KeySel", 0}, {"KeyNo", cur(5)}, {"KeyValue", cur(66)}, {"KeyGcdKey", cur(503)}, {"GcdSss1", 0}, {"GcdSss2", 0}});
        salesfx::insert("KeyCode", {{"KeySel", 3}, {"KeyNo", cur(6)}, {"KeyValue", cur(67)}, {"KeyGcdKey", cur(501)}, {"GcdSss1", 0}, {"GcdSss2", 0}});
        salesfx::insert("KeyCode", {{"KeySel", 3}, {"KeyNo", cur(6)}, {"KeyValue", cur(68)}, {"KeyGcdKey", cur(503)}, {"GcdSss1", 0}, {"GcdSss2", 0}});
        // Pack keys: value 70 offers two variants, value 71 is marked as a pack without variants.
        salesfx::insert("KeyCode", {{"KeySel", 3}, {"KeyNo", cur(7)}, {"KeyValue", cur(70)}, {"KeyGcdKey", cur(501)}, {"GcdSss1", 0}, {"GcdSss2", 1}});
        salesfx::insert("KeyCode2", {{"Key2Sel", 3}, {"Key2No", cur(7)}, {"Key2Pack", 1}, {"Key2GcdKey", cur(503)}});
        salesfx::insert("KeyCode2", {{"Key2Sel", 3}, {"Key2No", cur(7)}, {"Key2Pack", 2}, {"Key2GcdKey", cur(504)}});
        salesfx::insert("KeyCode", {{"KeySel", 3}, {"KeyNo", cur(8)}, {"KeyValue", cur(71)}, {"KeyGcdKey", cur(503)}, {"GcdSss1", 0}, {"GcdSss2", 1}});
    }
    void cleanupTestCase() { gAdoMain = gAdoPos = nullptr; }
    // Runs before every data row. The two hooks must be emptied here because hotKeys and packKeys
    // set lambdas that hold references to their own locals, which are gone once the row has ended.
    void init()
    {
        giSetKey = 0;
        gcTrsKey = Currency();
        gcTrsNo = Currency(88000);
        gfnShowKeylist = nullptr;
        gfnShowGdsSelect = nullptr;
    }

    void byBarcode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("bssNo");
        QTest::addColumn<int>("cmsNo");
        QTest::newRow("no set, no bundle") << "8801234567893" << 1 << 501 << 0 << 0;
        // The set is chosen by date, 902 rather than 901, and the bundle by number, 5 rather than
        // 3.
        QTest::newRow("two sets, two bundles: valid set, highest bundle") << "8800000000017" << 4 << 502 << 5 << 902;
        QTest::newRow("two bundles, no set") << "8800000000031" << 2 << 508 << 6 << 0;
        QTest::newRow("one set takes its key untested") << "8800000000024" << 1 << 503 << 0 << 901;
        // 504 gives one row without a bundle and 505 one row with bundle 4; the bundled 505 is the
        // goods read.
        QTest::newRow("shared barcode: bundled goods first") << "8809999999994" << 2 << 505 << 4 << 0;
        QTest::newRow("8 digits: goods number") << "12345678" << 1 << 506 << 0 << 0;
        QTest::newRow("11 digits never a goods number") << "12345678901" << 0 << 0 << 0 << 0;
        QTest::newRow("unknown") << "8800000000000" << 0 << 0 << 0 << 0;
    }
    void byBarcode()
    {
        QFETCH(QString, code);
        QFETCH(int, rows);
        QFETCH(int, key);
        QFETCH(int, bssNo);
        QFETCH(int, cmsNo);
        // Emptied first, so that a code that finds nothing is seen to leave key 0 and not the
        // goods of the row before.
        ClearGdsCode();
        QCOMPARE(glReadGdsBarcode(code, 0), rows);
        QCOMPARE(gtGdsCode.GcdKey, Currency(key));
        QCOMPARE(gcBssNo, Currency(bssNo));
        QCOMPARE(gcCmsNo, Currency(cmsNo));
    }

    // The goods under a barcode are told apart by their keys, not by the rows their sets and bundles add;
    // with two or more nothing is read, so the sale's records stay as they were.
    void goodsUnderBarcode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("goods");
        QTest::addColumn<int>("key");
        QTest::newRow("one goods in two sets and two bundles") << "8800000000017" << 1 << 502;
        QTest::newRow("one goods in two bundles") << "8800000000031" << 1 << 508;
        QTest::newRow("two goods, one of them bundled") << "8809999999994" << 2 << 0;
        QTest::newRow("goods number: no barcode") << "12345678" << 0 << 506;
        QTest::newRow("unknown") << "8800000000000" << 0 << 0;
    }
    void goodsUnderBarcode()
    {
        QFETCH(QString, code);
        QFETCH(int, goods);
        QFETCH(int, key);
        ClearGdsCode();
        // 99 is no bundle of the tables; finding it again after the look-up shows that gcBssNo was
        // not touched.
        gcBssNo = Currency(99);
        qint32 counted = -1;
        const qint32 rows = glReadGdsBarcode(code, 0, &counted);
        QCOMPARE(counted, goods);
        // A goods count of 0 does not mean that nothing was found: 12345678 is matched as a goods
        // number, so it counts no goods under a barcode yet returns a row and reads 506.
        QCOMPARE(rows > 0, goods > 0 || key != 0);
        QCOMPARE(gtGdsCode.GcdKey, Currency(key));
        if (goods > 1) QCOMPARE(gcBssNo, Currency(99));
    }

    // With 1 as second argument the look-up returns the same number of rows as a full read, 4 for
    // 502 and 1 for the goods number, but leaves the globals as ClearGdsCode left them.
    void countOnlyReadsNothing()
    {
        ClearGdsCode();
        QCOMPARE(glReadGdsBarcode("8800000000017", 1), 4);
        QCOMPARE(gtGdsCode.GcdKey, Currency());
        QCOMPARE(gcBssNo, Currency());
        QCOMPARE(glReadGdsBarcode("12345678", 1), 1);
        QCOMPARE(gtGdsCode.GcdKey, Currency());
    }

    void partnerPrice_data()
    {
        QTest::addColumn<int>("trsKey");
        QTest::addColumn<int>("trsNo");
        QTest::addColumn<int>("price");
        QTest::newRow("partner's own price") << 77 << 1234 << 1100;
        // The partner key is still 77, which has a price of 1100; the number 88000 alone turns it
        // off.
        QTest::newRow("walk-in partner 88000") << 77 << 88000 << 0;
        QTest::newRow("partner without price") << 78 << 1235 << 0;
    }
    void partnerPrice()
    {
        QFETCH(int, trsKey);
        QFETCH(int, trsNo);
        QFETCH(int, price);
        gcTrsKey = trsKey;
        gcTrsNo = trsNo;
        QCOMPARE(glReadGdsNo(1501), 1);
        QCOMPARE(gcTrsDanga, Currency(price));
    }

    // A recall reads its goods ahead in one statement; a barcode look-up answered from that read finds what the
    // shop would give (rows, goods, set, bundle, partner price) and spares the barcode's own read. A partner
    // chosen after the read has its price read from the shop.
    void readAheadAnswersAsTheShop_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("recalled");
        QTest::addColumn<int>("aheadTrsKey"); // partner when reading ahead (0: the walk-in one)
        QTest::addColumn<int>("trsKey");      // partner at the look-up
        QTest::newRow("plain, partner's price") << "8801234567893" << QList<int>{501} << 77 << 77;
        QTest::newRow("partner without price") << "8801234567893" << QList<int>{501} << 78 << 78;
        QTest::newRow("partner chosen after the read") << "8801234567893" << QList<int>{501} << 0 << 77;
        QTest::newRow("two sets, two bundles") << "8800000000017" << QList<int>{501, 502} << 0 << 0;
        QTest::newRow("two bundles") << "8800000000031" << QList<int>{508} << 0 << 0;
        QTest::newRow("one set") << "8800000000024" << QList<int>{503} << 77 << 77;
        // Only 504 is read ahead, but 505 bears the same barcode; the answer must still be 2 rows
        // and 2 goods, as from the shop.
        QTest::newRow("shared barcode, the unbundled goods recalled") << "8809999999994" << QList<int>{504} << 0 << 0;
        QTest::newRow("shared barcode, both recalled") << "8809999999994" << QList<int>{505, 504} << 0 << 0;
    }
    void readAheadAnswersAsTheShop()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, recalled);
        QFETCH(int, aheadTrsKey);
        QFETCH(int, trsKey);
        // Key 0 stands for the walk-in partner with number 88000; another key gets 1000 plus the
        // key, so 77 becomes 1077 and may have its own price.
        auto partner = [](int key) {
            gcTrsKey = key == 0 ? Currency() : Currency(key);
            gcTrsNo = key == 0 ? Currency(88000) : Currency(1000 + key);
        };
        struct Found {
            qint32 rows, goods;
            Currency key, bss, cms, price;
        };
        auto look = [&] {
            ClearGdsCode();
            qint32 goods = -1;
            const qint32 rows = glReadGdsBarcode(code, 0, &goods);
            return Found{rows, goods, gtGdsCode.GcdKey, gcBssNo, gcCmsNo, gcTrsDanga};
        };
        partner(trsKey);
        qint64 before = DbConnection::traffic().statements;
        // The plain look-up has to be measured before the read-ahead object exists, since
        // afterwards the same call is answered from that read.
        const Found shop = look();
        const qint64 shopReads = DbConnection::traffic().statements - before;

        partner(aheadTrsKey);
        QList<Currency> keys;
        for (int k : recalled) keys << Currency(k);
        // look() is never handed this object: constructing it is enough for glReadGdsBarcode to
        // find its goods, so it stays in scope over the second look-up.
        const GoodsReadAhead ahead(keys);
        partner(trsKey);
        before = DbConnection::traffic().statements;
        const Found read = look();
        const qint64 aheadReads = DbConnection::traffic().statements - before;
        QCOMPARE(read.rows, shop.rows);
        QCOMPARE(read.goods, shop.goods);
        QCOMPARE(read.key, shop.key);
        QCOMPARE(read.bss, shop.bss);
        QCOMPARE(read.cms, shop.cms);
        QCOMPARE(read.price, shop.price);
        QVERIFY2(aheadReads < shopReads, qPrintable(QStringLiteral("%1 reads ahead, %2 without").arg(aheadReads).arg(shopReads)));
        // What was not read ahead is read as always.
        QCOMPARE(ahead.moveGoods(Currency(506)), false);
    }

    void hotKeys_data()
    {
        QTest::addColumn<int>("keyboard");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("listShown");
        QTest::newRow("1005 on keyboard 0's page") << 0 << 1005 << 1 << 501 << false;
        QTest::newRow("1005 on keyboard 2's page") << 2 << 1005 << 1 << 503 << false;
        QTest::newRow("no such key") << 0 << 1009 << 0 << 999 << false;
        QTest::newRow("several keys: list, nothing read") << 0 << 1006 << 0 << 999 << true;
    }
    void hotKeys()
    {
        QFETCH(int, keyboard);
        QFETCH(int, number);
        QFETCH(int, rows);
        QFETCH(int, key);
        QFETCH(bool, listShown);
        giSetKey = qint16(keyboard);
        bool shown = false;
        gfnShowKeylist = [&] { shown = true; };
        ClearGdsCode();
        // Set after ClearGdsCode, so 999 coming back means the look-up left the goods key alone,
        // as for the missing key 1009 and the doubled key 1006.
        gtGdsCode.GcdKey = 999; // the goods read before
        QCOMPARE(glReadGdsKeyNo(number, 0), rows);
        QCOMPARE(gtGdsCode.GcdKey, Currency(key));
        QCOMPARE(shown, listShown);
    }

    void packKeys_data()
    {
        QTest::addColumn<int>("keyValue");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("windowShown");
        QTest::newRow("variant chosen") << 70 << 504 << 1 << 504 << true;
        // The row before left 504 in gtGdsCode, so 501 here shows that the key's own goods are
        // still read when the choice is cancelled, although the call returns 0.
        QTest::newRow("choice cancelled") << 70 << 0 << 0 << 501 << true;
        QTest::newRow("pack without variants: own goods") << 71 << 0 << 1 << 503 << false;
        QTest::newRow("plain key") << 65 << 0 << 1 << 501 << false;
    }
    void packKeys()
    {
        QFETCH(int, keyValue);
        QFETCH(int, chosen);
        QFETCH(int, rows);
        QFETCH(int, key);
        QFETCH(bool, windowShown);
        bool shown = false;
        gfnShowGdsSelect = [&] {
            shown = true;
            // Value 70 has two variants, yet the window's statement has to give three rows, one
            // more than KeyCode2 holds for the key.
            QVERIFY(salesfx::count(gsGdsSelSql) == 3);
            // The choice is handed back through this global: a goods key such as 504, or 0 for a
            // cancelled choice.
            gcGdsSelKey = chosen;
        };
        QCOMPARE(glReadGdsKeyValue(keyValue, 0), rows);
        QCOMPARE(gtGdsCode.GcdKey, Currency(key));
        QCOMPARE(shown, windowShown);
    }
};

// The class with Q_OBJECT is defined in this source, so its generated moc code is included below;
// the main made here runs without a GUI.
QTEST_GUILESS_MAIN(TestGoodsLookup)
#include "tst_goods_lookup_db.moc"
