// A USB-serial scanner set up through the terminal's port map: its COM name leads to a pseudo-terminal, and a
// barcode sent there rings up a line on the sales screen and is looked up in the price check. Started as
// main() starts it, on the sample shop, by keys only.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

// The scanner's end of a pseudo-terminal; the program opens the other end by its path.
class ScannerPty {
public:
    ScannerPty()
    {
        char name[128] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) return;
        path = QString::fromLocal8Bit(name);
    }
    ~ScannerPty()
    {
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
    }
    bool send(const QByteArray &bytes) { return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
    QString path;

private:
    int m_master = -1;
    int m_slave = -1;
};

QString cell(int row, int col) { return gsSprText(frmMain::instance()->vaSpread1, row, col); }

} // namespace

class TstScannerPort : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_SHOP(home); }

    // Both readings of the sales screen: on the port's receive events and by its timer.
    void scannedCodeSellsAndIsPriced_data()
    {
        QTest::addColumn<QString>("scanSets");
        QTest::newRow("on receive events") << QStringLiteral("1");
        QTest::newRow("polled") << QStringLiteral("0");
    }
    void scannedCodeSellsAndIsPriced()
    {
        QFETCH(QString, scanSets);
        ScannerPty scanner;
        QVERIFY(!scanner.path.isEmpty());
        // COM7 has no /dev/ttyS6 here: only the map leads to the scanner.
        for (const auto &[key, value] : {std::pair<QString, QString>{"giSetScanPort", "7"}, {"gsSetScan", "9600,N,8,1"},
                                         {"gsSetPortMap", GetPosSetting("gsSetPortMap") + ";COM7=" + scanner.path}, {"giSetHandScaner", "0"}, {"giSetScanSets", scanSets}})
            QVERIFY(SavePosSetting(key, value));

        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("a code scanned"), [&] {
            if (!salesScreenReady()) return false;
            c.check(!Cashier::modal(), QStringLiteral("port message"));
            c.check(scanner.send("8801043014809\r"), QStringLiteral("scanner write"));
            return true;
        });
        c.add(QStringLiteral("the line rung up"), [&] {
            if (cell(1, 1) != QStringLiteral("8801043014809")) return false;
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("950"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            Cashier::type(QStringLiteral("2900"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("price check"), [&] {
            if (!Cashier::activeModalIs("frmGdsCode")) return false;
            c.check(scanner.send("8801056038014\r"), QStringLiteral("scanner write"));
            return true;
        });
        c.add(QStringLiteral("price shown"), [&] {
            if (Cashier::box("GdsNameTxt") != QStringLiteral("칠성사이다")) return false;
            c.check(Cashier::box("GdsMechTxt") == QStringLiteral("1,600"), QStringLiteral("price ") + Cashier::box("GdsMechTxt"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale"), [&] {
            if (!salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstScannerPort)
#include "tst_scanner_port_e2e_db.moc"
