// The customer's devices through the running program: a line typed into the sales window and the
// settlement's total and change reach the pole display at the far end of a serial line, and the coin part
// of the change is paid out of the dispenser, which records each pay-out. Started as main() starts it, on the
// sample shop, by keys only.
#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "devices/display_mirror.h"
#include "devices/pole_display.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "platform/coin_dispenser.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {



} // namespace

class TstPoleAndCoin : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    SimulatedCoinDispenser coin;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        setCoinDispenser(&coin);
    }
    void cleanupTestCase() { setCoinDispenser(nullptr); }

    void saleShownAndCoinsPaid()
    {
        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));
        // A CD-8240 on COM3 and the new coin dispenser on a POS terminal.
        for (const auto &[key, value] : {std::pair<QString, QString>{"giSetDisp", "2"}, {"giSetDisPortNo", "3"},
                                         {"gsSetPortMap", "COM3=" + pty.a}, {"giSetPos", "1"}, {"giSetCoin", "2"}})
            QVERIFY(SavePosSetting(key, value));

        QString name;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("a line rung up"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::ringUp({"8801043014809"});
            name = gsSprText(frmMain::instance()->vaSpread1, 1, 2);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("1,500 received"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            // The customer display's mirror follows the settlement screen.
            c.check(giDispPay == 1 && gtDispPay.lblHabGum == Currency(950), QStringLiteral("mirror at opening"));
            cash->selectAll();
            Cashier::type(QStringLiteral("1500"));
            c.check(gcDispRGum == Currency(1500) && gcDispReGum == Currency(550) && gtDispPay.txtPayGum == Currency(1500),
                    QStringLiteral("mirror after the cash typed"));
            QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
        c.addSave(QStringLiteral("saved"));
        c.add(QStringLiteral("back at the sales window"), [&] {
            if (!salesScreenReady()) return false;
            c.check(giDispPay == 0, QStringLiteral("settlement still mirrored"));
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);

        // The line, the total before settlement and on the settlement screen, then received and change.
        giSetDisp = 2;
        QByteArray expected;
        for (const QByteArray &w : gPoleGdsLineWrites(2, Currency(1), Currency(950), Currency(950), name))
            expected += w;
        for (int i = 0; i < 2; ++i)
            for (const QByteArray &w : gPoleHabGumWrites(2, QStringLiteral("950"))) expected += w;
        for (const QByteArray &w : gPoleChangeWrites(2, QStringLiteral("1,500"), QStringLiteral("550"), QStringLiteral("950")))
            expected += w;
        const QByteArray got = pty.read(expected.size(), 3000);
        QCOMPARE(got.toHex(' '), expected.toHex(' '));
        QCOMPARE(coin.openedPorts, QList<qint16>{2});
        QCOMPARE(coin.paid, QList<qint16>{550});
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The program's own simulated dispenser: each pay-out lands in its record in the program folder.
    void payOutsRecorded()
    {
        setCoinDispenser(nullptr);
        for (const auto &[key, value] : {std::pair<QString, QString>{"giSetDisp", "0"}, {"giSetPos", "1"}, {"giSetCoin", "2"}})
            QVERIFY(SavePosSetting(key, value));
        QFile::remove(ProgramFolder::file(QStringLiteral("CoinPayouts.txt")));
        Cashier c;
        c.addLogin();
        for (const QString &received : {QStringLiteral("1000"), QStringLiteral("1300")}) {
            c.add(QStringLiteral("a line rung up"), [] {
                if (!salesScreenReady()) return false;
                Cashier::ringUp({"8801043014809"});
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addCashEnter(received + QStringLiteral(" received"), received);
            c.addSave(QStringLiteral("saved"));
        }
        c.addCloseOnSalesScreen(QStringLiteral("back at the sales window"));

        VK_PLAY_CASHIER(c);

        QFile f(ProgramFolder::file(QStringLiteral("CoinPayouts.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList paid;
        for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) paid << l.section(u'\t', 1);
        // Change of 50 and of 350, in coins by value.
        QCOMPARE(paid, (QStringList{QStringLiteral("50\t50x1"), QStringLiteral("350\t100x3 50x1")}));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstPoleAndCoin)
#include "tst_pole_and_coin_e2e_db.moc"
