// The preparations of a program folder: the sample shop, its multi-merchant kind, a shop of one's own without
// sample rows, and a second counter on a shop set up before; the shop database on the test backend.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "startup/sample_shop.h"
#include "test_support.h"

namespace {

} // namespace

class TstShopPreparation : public QObject {
    Q_OBJECT
    DbConn m_shop;

private slots:
    void initTestCase() { VK_OPEN_TEST_DB(m_shop); }
    void cleanupTestCase()
    {
        m_shop.reset();
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void preparations_data()
    {
        QTest::addColumn<bool>("sampleRows");
        QTest::addColumn<bool>("multiMerchant");
        QTest::addColumn<QStringList>("shopCounts");  // "query=count" on the shop database
        QTest::addColumn<QStringList>("settings");    // "key=value" of the counter, "key=" for a missing one
        const QStringList common{"Select Count(*) From VokRegistry Where RegKey='VokMultiTable' And RegInt=1=1",
                                 "Select Count(*) From VokRegistry Where RegKey='VokMainVersion' And RegInt=200=1"};
        QTest::newRow("the sample") << true << false
                                    << common + QStringList{"Select Count(*) From LogOn=1", "Select Count(*) From GdsCode=30",
                                                            "Select Count(*) From KeyCode Where KeySel=3=4",
                                                            "Select Count(*) From KeyCode Where GcdSss2=1=1",
                                                            "Select Count(*) From KeyCode2 Where Key2No=4=2",
                                                            "Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCard%'=0"}
                                    << QStringList{"giSetPosNo=1", "giSetVan=1", "giSetSignPad=0", "gsSetCardLib=simulator",
                                                   "gsSetServiceID=QUILTFOX", "gsSetServiceCode=28802206118"};
        QTest::newRow("the multi-merchant sample")
            << true << true
            << common + QStringList{"Select Count(*) From VokRegistry Where RegKey='PosMultiCardDanSelt' And RegInt=1=1",
                                    "Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardDanNo01%'=4",
                                    "Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardCompName%'=3",
                                    "Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardCompSaup%'=3",
                                    "Select Count(*) From GdsCode Where GcdSss1=1=4", "Select Count(*) From GdsCode Where GcdSss1=2=5",
                                    "Select Count(*) From GdsCode Where GcdSss1=3=3", "Select Count(*) From KeyCode=4"}
            << QStringList{"giSetVan=1", "giSetSignPad=1", "gsSetCardLib=simulator"};
        QTest::newRow("a shop of one's own")
            << false << false
            << common + QStringList{"Select Count(*) From LogOn=0", "Select Count(*) From GdsCode=0", "Select Count(*) From KeyCode=0",
                                    "Select Count(*) From VokKorea=0"}
            << QStringList{"giSetPosNo=1", "giSetVan=3", "gsSetCardLib=", "gsSetServiceCode=28802206118"};
    }
    void preparations()
    {
        QFETCH(bool, sampleRows);
        QFETCH(bool, multiMerchant);
        QFETCH(QStringList, shopCounts);
        QFETCH(QStringList, settings);
        vktest::dropAllTables(m_shop);
        QTemporaryDir home;
        ProgramFolder::set(home.path());
        ShopPreparation p;
        p.shopConn = vktest::testDbConnStr();
        p.sampleRows = sampleRows;
        p.multiMerchant = multiMerchant;
        QCOMPARE(gsPrepareShop(p), QString());
        for (const QString &c : shopCounts) {
            const qsizetype eq = c.lastIndexOf(u'=');
            QVERIFY2(vktest::scalarOf(m_shop, c.left(eq)) == c.mid(eq + 1).toLongLong(), qPrintable(c));
        }
        for (const QString &s : settings) QCOMPARE(GetPosSetting(s.section(u'=', 0, 0)), s.section(u'=', 1));
        // The counter's own database holds the same sample as the shop, or nothing of it.
        const DbConn pos = vktest::openDb(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home.filePath(QStringLiteral("VokPos.db")));
        QVERIFY(pos);
        QCOMPARE(vktest::scalarOf(pos, QStringLiteral("Select Count(*) From GdsCode")), vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From GdsCode")));
        QCOMPARE(vktest::scalarOf(pos, QStringLiteral("Select Count(*) From VokRegistry Where RegKey='VokMultiTable'")), 1);
    }

    // A second counter on a multi-merchant shop set up before: the shop's rows stay as they are, the counter
    // adds its own terminal IDs, and gets its number and card terminal.
    void secondCounterOnASharedShop()
    {
        vktest::dropAllTables(m_shop);
        QTemporaryDir first, second;
        ShopPreparation p;
        p.shopConn = vktest::testDbConnStr();
        p.multiMerchant = true;
        ProgramFolder::set(first.path());
        QCOMPARE(gsPrepareShop(p), QString());
        p.terminal = 2;
        ProgramFolder::set(second.path());
        QCOMPARE(gsPrepareShop(p), QString());
        QCOMPARE(vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From LogOn")), 1);
        QCOMPARE(vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From GdsCode Where GcdSss1=2")), 5);
        QCOMPARE(vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardDanNo%'")), 8);
        RsPtr rs;
        QCOMPARE(glOpenRs(m_shop, rs, SqlStatement(QStringLiteral("Select RegChar From VokRegistry Where RegKey=?"), {QStringLiteral("PosMultiCardDanNo0203")})), 1);
        QCOMPARE(gsVal(rs->field(0)), QStringLiteral("SIMM0203"));
        CloseRs(rs);
        QCOMPARE(GetPosSetting(QStringLiteral("giSetPosNo")), QStringLiteral("2"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsSetDanId")), QStringLiteral("SIM00002"));
        // Prepared again: a folder with settings is left as it is.
        QCOMPARE(gsPrepareShop(p), QString());
        QCOMPARE(vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardDanNo%'")), 8);
    }
};

QTEST_MAIN(TstShopPreparation)
#include "tst_shop_preparation_db.moc"
