// A counter prepared by `vokkemra --prepare-shop` (the program run as the preparer runs it) on a shop database of
// its own: it is told that no serial scanner is set, and once the office has put in its cashier, the login opens no
// scanner port, so no port the PC may lack is tried at every login.
#include <QtTest>

#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

class TstPreparedShopE2e : public QObject {
    Q_OBJECT

private slots:
    void preparedCounterOpensNoScannerPort()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QStringList args{QStringLiteral("--home"), home.path(), QStringLiteral("--prepare-shop")};
        if (vktest::isPg()) {
            DbConn shop;
            VK_OPEN_TEST_DB(shop);
            vktest::dropAllTables(shop);
            args << QStringLiteral("--shop-db") << vktest::testDbConnStr();
        }
        QProcess prep;
        prep.start(QStringLiteral(VK_PROGRAM), args);
        QVERIFY(prep.waitForFinished(120000));
        const QString said = QString::fromUtf8(prep.readAllStandardError());
        QCOMPARE(prep.exitCode(), 0);

        // The shop's office puts in its cashier and goods.
        ProgramFolder::set(home.path());
        LoadPosSet();
        {
            int no = 0;
            QString text;
            const DbConn shop = DbConnection::openPrivate(gsSetMainDB, 10, &no, &text);
            QVERIFY2(shop, qPrintable(text));
            QVERIFY(shop->execute(SqlStatement(QStringLiteral("Delete From VokRegistry"))));
            FillSampleShopRows(shop);
        }

        SimulatedScanPort port;
        frmMain::setScanPort(&port);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the sales screen"), [&] {
            if (!salesScreenReady()) return false;
            c.check(port.openedPort == 0, QStringLiteral("scanner port COM%1 opened").arg(port.openedPort));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        frmMain::setScanPort(nullptr);
        for (const vktest::MsgBoxRecord &b : boxes.boxes) QVERIFY2(b.title != QStringLiteral("포트열기실패"), qPrintable(b.text));
        // The preparer was told.
        QVERIFY2(said.contains(QStringLiteral("시리얼 스캐너는 설정하지 않았습니다.")), qPrintable(said));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstPreparedShopE2e)
#include "tst_prepared_shop_e2e_db.moc"
