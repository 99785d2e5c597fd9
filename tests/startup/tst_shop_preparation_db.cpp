// The preparations of a program folder: the sample shop, its multi-merchant kind, a shop of one's own without
// sample rows, and a second counter on a shop set up before; the shop database on the test backend.
#include <QtTest>

#include <QDirIterator>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "startup/sample_shop.h"
#include "pg_cluster.h"
#include "test_support.h"

namespace {

// Every file and folder under a folder, by path relative to it.
QStringList entriesOf(const QString &dir)
{
    // Sorted because QDirIterator promises no order, and two lists taken at different times must
    // be comparable. Hidden entries are included, so a leftover dot file would be noticed too.
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

// m_shop is the test's own connection to the shop database and is shared by the tests, so a test
// that counts rows there first drops the tables.
class TstShopPreparation : public QObject {
    Q_OBJECT
    DbConn m_shop;
    // A private PostgreSQL server for the refusal rows. The first row that needs it creates it,
    // later rows reuse it, and cleanupTestCase takes it down.
    std::unique_ptr<vktest::PgCluster> m_server;

private slots:
    void initTestCase() { VK_OPEN_TEST_DB(m_shop); }
    void cleanupTestCase()
    {
        m_server.reset();
        m_shop.reset();
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The rows describe one preparation each by its two flags and by what must be found afterwards
    // in the shop database and in the counter's settings.
    void preparations_data()
    {
        QTest::addColumn<bool>("sampleRows");
        QTest::addColumn<bool>("multiMerchant");
        QTest::addColumn<QStringList>("shopCounts");  // "query=count" on the shop database
        QTest::addColumn<QStringList>("settings");    // "key=value" of the counter, "key=" for a missing one
        // These two registry rows are expected from every kind of preparation, even one without
        // sample rows: the multi-table mark 1 and the version 200.
        const QStringList common{"Select Count(*) From VokRegistry Where RegKey='VokMultiTable' And RegInt=1=1",
                                 "Select Count(*) From VokRegistry Where RegKey='VokMainVersion' And RegInt=200=1"};
        // The sample brings one user, 32 goods and three customers, and works with the card
        // simulator. Several counts pick out special rows, such as the one customer with points,
        // so a change to the sample data has to be followed here.
        QTest::newRow("the sample") << true << false
                                    << common + QStringList{"Select Count(*) From LogOn=1", "Select Count(*) From GdsCode=32",
                                                            "Select Count(*) From GdsCode Where GcdSel1=9 And GcdCmsSu=2 And GcdMech=200=1",
                                                            "Select Count(*) From GdsCode Where GcdBarcode Like '28%' And GcdMech>0=2",
                                                            "Select Count(*) From CstCode=3",
                                                            "Select Count(*) From CstCode Where CcdJumsu>0=1",
                                                            "Select Count(*) From CstCode A Join TrsCode B On A.CcdTrsKey=B.TcdKey "
                                                            "Where B.TcdSss5=1 And B.TcdKemra>0=1",
                                                            "Select Count(*) From KeyCode Where KeySel=3=4",
                                                            "Select Count(*) From KeyCode Where GcdSss2=1=1",
                                                            "Select Count(*) From KeyCode2 Where Key2No=4=2",
                                                            "Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCard%'=0"}
                                    << QStringList{"giSetPosNo=1", "giSetVan=1", "giSetSignPad=0", "gsSetCardLib=simulator",
                                                   "gsSetServiceID=QUILTFOX", "gsSetServiceCode=28802206118", "gsSetScan=",
                                                   "gsSaupNo=1012345672"};
        // Goods are counted by GcdSss1, with 4, 5 and 3 for the values 1 to 3. Counter 01 gets
        // four terminal entries, and the sign pad is switched on, unlike in the plain sample.
        QTest::newRow("the multi-merchant sample")
            << true << true
            << common + QStringList{"Select Count(*) From VokRegistry Where RegKey='PosMultiCardDanSelt' And RegInt=1=1",
                                    "Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardDanNo01%'=4",
                                    "Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardCompName%'=3",
                                    "Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardCompSaup%'=3",
                                    "Select Count(*) From GdsCode Where GcdSss1=1=4", "Select Count(*) From GdsCode Where GcdSss1=2=5",
                                    "Select Count(*) From GdsCode Where GcdSss1=3=3", "Select Count(*) From KeyCode=4"}
            << QStringList{"giSetVan=1", "giSetSignPad=1", "gsSetCardLib=simulator"};
        // Tables and registry are made, but no user, goods, keys or customers, and VokKorea holds
        // its version row alone. The service code is set here too, while the card library stays
        // unset, so the simulator is not used.
        QTest::newRow("a shop of one's own")
            << false << false
            << common + QStringList{"Select Count(*) From LogOn=0", "Select Count(*) From GdsCode=0", "Select Count(*) From KeyCode=0",
                                    "Select Count(*) From CstCode=0",
                                    "Select Count(*) From VokKorea Where regKey='1gsSetPosVersion'=1", "Select Count(*) From VokKorea=1"}
            << QStringList{"giSetPosNo=1", "giSetVan=3", "gsSetCardLib=", "gsSetServiceCode=28802206118", "gsSetScan=", "gsSaupNo="};
    }
    void preparations()
    {
        QFETCH(bool, sampleRows);
        QFETCH(bool, multiMerchant);
        QFETCH(QStringList, shopCounts);
        QFETCH(QStringList, settings);
        // The shop database outlives a data row, so without this the counts would include what the
        // row before prepared.
        vktest::dropAllTables(m_shop);
        QTemporaryDir home;
        // The preparation writes into the current program folder, so the folder must be set before
        // the call.
        ProgramFolder::set(home.path());
        ShopPreparation p;
        p.shopConn = vktest::testDbConnStr();
        p.sampleRows = sampleRows;
        p.multiMerchant = multiMerchant;
        // The result is the reason for a failure as text; an empty one means the shop is prepared.
        QCOMPARE(gsPrepareShop(p), QString());
        for (const QString &c : shopCounts) {
            // The query may contain equals signs itself, so the last one separates the count: "...
            // Where GcdSss1=2=5" gives the query up to GcdSss1=2 and the count 5.
            const qsizetype eq = c.lastIndexOf(u'=');
            // The whole entry is the failure text, so the query that missed its count can be seen
            // at once.
            QVERIFY2(vktest::scalarOf(m_shop, c.left(eq)) == c.mid(eq + 1).toLongLong(), qPrintable(c));
        }
        // Here the first equals sign separates, and everything after it is the value. An entry
        // like "gsSetScan=" therefore expects an empty result.
        for (const QString &s : settings) QCOMPARE(GetPosSetting(s.section(u'=', 0, 0)), s.section(u'=', 1));
        // The counter's own database holds the same sample as the shop, or nothing of it.
        const DbConn pos = vktest::openDb(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home.filePath(QStringLiteral("VokPos.db")));
        QVERIFY(pos);
        // Compares the two databases with each other and not with a number, so it holds for 32
        // goods as well as for none.
        QCOMPARE(vktest::scalarOf(pos, QStringLiteral("Select Count(*) From GdsCode")), vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From GdsCode")));
        QCOMPARE(vktest::scalarOf(pos, QStringLiteral("Select Count(*) From VokRegistry Where RegKey='VokMultiTable'")), 1);
    }

    // A second counter on a multi-merchant shop set up before: the shop's rows stay as they are, the counter
    // adds its own terminal IDs, and gets its number and card terminal.
    void secondCounterOnASharedShop()
    {
        vktest::dropAllTables(m_shop);
        // Two folders play two counters, while both preparations go to the same shop database.
        QTemporaryDir first, second;
        ShopPreparation p;
        p.shopConn = vktest::testDbConnStr();
        p.multiMerchant = true;
        ProgramFolder::set(first.path());
        QCOMPARE(gsPrepareShop(p), QString());
        // The same request is used again with just the counter number changed, so the shop
        // connection and the kind of shop are certain to match.
        p.terminal = 2;
        ProgramFolder::set(second.path());
        QCOMPARE(gsPrepareShop(p), QString());
        // One user and five goods are the numbers a single preparation gives; had the second one
        // added its sample again, they would be higher.
        QCOMPARE(vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From LogOn")), 1);
        QCOMPARE(vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From GdsCode Where GcdSss1=2")), 5);
        // Four terminal entries for each of two counters make 8.
        QCOMPARE(vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardDanNo%'")), 8);
        RsPtr rs;
        QCOMPARE(glOpenRs(m_shop, rs, SqlStatement(QStringLiteral("Select RegChar From VokRegistry Where RegKey=?"), {QStringLiteral("PosMultiCardDanNo0203")})), 1);
        // The key ends in 02 for the counter and 03 for the entry, and the value repeats both,
        // which shows that the new entries were made for counter 2.
        QCOMPARE(gsVal(rs->field(0)), QStringLiteral("SIMM0203"));
        CloseRs(rs);
        // The program folder is still the second one, so these are the second counter's settings.
        QCOMPARE(GetPosSetting(QStringLiteral("giSetPosNo")), QStringLiteral("2"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsSetDanId")), QStringLiteral("SIM00002"));
        // Prepared again: a folder with settings is left as it is.
        QCOMPARE(gsPrepareShop(p), QString());
        // Still 8: the repeated call has added no further terminal entries.
        QCOMPARE(vktest::scalarOf(m_shop, QStringLiteral("Select Count(*) From VokRegistry Where RegKey Like 'PosMultiCardDanNo%'")), 8);
    }

    // A shop server that turns the preparation away: the reason in Korean, one of its own for each refusal,
    // nothing made in the folder (what was there stays) or in the shop database.
    void shopServerRefusals_data()
    {
        QTest::addColumn<QString>("conn");
        QTest::addColumn<bool>("serverStopped");
        QTest::addColumn<QString>("why");
        // The port stays open as %1, because it is known only once the private server exists; the
        // test fills it in.
        const QString server = QStringLiteral("server=127.0.0.1,%1;driver=QPSQL;");
        // The four refusals differ in one point each: the password, a database name with one
        // letter too many, a user without the right to create tables, and a server that is down.
        // The expected text names the matching reason, so mixing up two causes fails the test.
        QTest::newRow("wrong password") << server + "uid=pos;pwd=wrong;database=vokshop" << false
                                        << "매장 데이터베이스에 연결하지 못했습니다. 데이터베이스 서버가 사용자 이름이나 비밀번호를 받아들이지 않았습니다.";
        QTest::newRow("no such database") << server + "uid=pos;pwd=secret;database=vokshopp" << false
                                          << "매장 데이터베이스에 연결하지 못했습니다. 데이터베이스 서버에 그 이름의 데이터베이스가 없습니다.";
        QTest::newRow("no right to make tables") << server + "uid=clerk;pwd=secret;database=vokshop" << false
                                                 << "데이터베이스에 테이블과 자료를 만들지 못했습니다. 데이터베이스 사용자에게 그 일을 할 권한이 없습니다.";
        QTest::newRow("server stopped") << server + "uid=pos;pwd=secret;database=vokshop" << true
                                        << "매장 데이터베이스에 연결하지 못했습니다. 데이터베이스 서버나 파일에 연결할 수 없습니다.";
    }
    void shopServerRefusals()
    {
        QFETCH(QString, conn);
        QFETCH(bool, serverStopped);
        QFETCH(QString, why);
        // The test brings its own server and does not use the chosen backend, so the runs on other
        // backends would just repeat it.
        if (!vktest::isPg()) QSKIP("a shop server of its own: one run is enough");
        // Created here and not in initTestCase, so that a run that skips this test never starts a
        // server.
        if (!m_server) {
            m_server = std::make_unique<vktest::PgCluster>();
            vktest::PgCluster *cluster = m_server.get();
            QVERIFY2(cluster->error().isEmpty(), qPrintable(cluster->error()));
            QVERIFY(cluster->execute(QStringLiteral("CREATE ROLE pos LOGIN PASSWORD 'secret'; CREATE ROLE clerk LOGIN PASSWORD 'secret'")));
            QVERIFY(cluster->execute(QStringLiteral("CREATE DATABASE vokshop OWNER pos")));
            // Takes the right to create tables from ordinary users, so clerk can connect to
            // vokshop but not prepare it.
            QVERIFY(cluster->execute(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"), QStringLiteral("vokshop")));
            // From here on the server asks for passwords; if it let users in without one, the
            // wrong-password row could not be refused.
            QVERIFY(cluster->requirePasswords());
        }
        vktest::PgCluster *cluster = m_server.get();
        QTemporaryDir home;
        ProgramFolder::set(home.path());
        // A file that was there before: the comparison below then shows both that nothing was
        // added and that nothing was removed.
        QFile note(home.filePath(QStringLiteral("memo.txt")));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        const QStringList before = entriesOf(home.path());
        if (serverStopped) QVERIFY(cluster->stop());
        ShopPreparation p;
        p.shopConn = conn.arg(cluster->port());
        const QString said = gsPrepareShop(p);
        // Started again before the result is checked, because a failing check leaves the function
        // and the later query needs a running server.
        if (serverStopped) QVERIFY(cluster->start());
        // Only the beginning is compared, so further detail may follow the Korean reason.
        QVERIFY2(said.startsWith(why), qPrintable(said));
        QCOMPARE(entriesOf(home.path()), before);
        const DbConn shop = vktest::openDb(cluster->connStr(QStringLiteral("vokshop")));
        QVERIFY(shop);
        // Counts the tables in the public schema of the private server; a refusal halfway through
        // the preparation must leave none.
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From information_schema.tables Where table_schema='public'")), 0);
    }
};

QTEST_MAIN(TstShopPreparation)
#include "tst_shop_preparation_db.moc"
