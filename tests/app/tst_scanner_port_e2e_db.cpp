// A USB-serial scanner set up through the terminal's port map: its COM name leads to a pseudo-terminal, and a
// barcode sent there rings up a line on the sales screen and is looked up in the price check. Started as
// main() starts it, on the sample shop, by keys only.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <memory>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "platform/scan_assembler.h"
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

// The goods lines on the sales grid: codes of the rows that hold goods, in order.
QStringList rungUp()
{
    QStringList codes;
    for (int r = 1; r <= 150 && !cell(r, 1).isEmpty(); ++r) codes << cell(r, 1);
    return codes;
}

// A step that waits `ms` from the moment it is first reached, then runs `then`.
Cashier::Step after(int ms, std::function<void()> then)
{
    auto timer = std::make_shared<QElapsedTimer>();
    return [timer, ms, then] {
        if (!timer->isValid()) timer->start();
        if (timer->elapsed() < ms) return false;
        then();
        return true;
    };
}

// The scanner settings of the sales screen: COM7 mapped to the pseudo-terminal, read as `scanSets` says.
bool useScanner(const ScannerPty &scanner, const QString &scanSets)
{
    for (const auto &[key, value] : {std::pair<QString, QString>{"giSetScanPort", "7"}, {"gsSetScan", "9600,N,8,1"},
                                     {"gsSetPortMap", GetPosSetting("gsSetPortMap").section(QStringLiteral(";COM7="), 0, 0) + ";COM7=" + scanner.path},
                                     {"giSetHandScaner", "0"}, {"giSetScanSets", scanSets}})
        if (!SavePosSetting(key, value)) return false;
    return true;
}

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
        QVERIFY(useScanner(scanner, scanSets));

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

    // A barcode whose bytes reach the port in three writes with pauses between them (longer than either
    // screen's read interval) is rung up and priced whole; a piece followed by silence is no code at all, and
    // the next scan after it is taken as itself.
    void scanInPiecesIsAssembled_data() { scannedCodeSellsAndIsPriced_data(); }
    void scanInPiecesIsAssembled()
    {
        QFETCH(QString, scanSets);
        ScannerPty scanner;
        QVERIFY(!scanner.path.isEmpty());
        QVERIFY(useScanner(scanner, scanSets));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        const int pause = 450; // beyond the price check's 400 ms poll
        auto send = [&](const char *piece) { c.check(scanner.send(piece), QStringLiteral("scanner write")); };
        c.addLogin();
        c.add(QStringLiteral("first piece"), [&] {
            if (!salesScreenReady()) return false;
            send("88010");
            return true;
        });
        c.add(QStringLiteral("second piece"), after(pause, [&] { send("43014"); }));
        c.add(QStringLiteral("last piece"), after(pause, [&] { send("809\r"); }));
        c.add(QStringLiteral("the ramen rung up"), [&] {
            if (rungUp().isEmpty()) return false;
            c.check(rungUp() == QStringList{QStringLiteral("8801043014809")}, QStringLiteral("lines ") + rungUp().join(u','));
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("950"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            return true;
        });
        c.add(QStringLiteral("a lone piece"), after(pause, [&] { send("12824"); }));
        c.add(QStringLiteral("silence, then a whole scan"), after(int(ScanAssembler::kStaleMs) + pause, [&] { send("8801056038014\r"); }));
        c.add(QStringLiteral("only the whole scan rung up"), [&] {
            if (rungUp().size() < 2) return false;
            c.check(rungUp() == QStringList{QStringLiteral("8801043014809"), QStringLiteral("8801056038014")},
                    QStringLiteral("lines ") + rungUp().join(u','));
            c.check(!Cashier::modal(), QStringLiteral("a window opened: ") + (Cashier::modal() ? Cashier::modal()->objectName() : QString()));
            Cashier::type(QStringLiteral("2900"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("price check: the snack scanned whole first"), [&] {
            if (!Cashier::activeModalIs("frmGdsCode")) return false;
            send("8801019306402\r");
            return true;
        });
        c.add(QStringLiteral("price check: first piece of the cider"), [&] {
            if (Cashier::box("GdsBarcdTxt") != QStringLiteral("8801019306402")) return false;
            send("88010");
            return true;
        });
        c.add(QStringLiteral("price check: second piece"), after(pause, [&] { send("56038"); }));
        c.add(QStringLiteral("price check: last piece"), after(pause, [&] { send("014\r"); }));
        c.add(QStringLiteral("price check: the cider shown"), [&] {
            if (Cashier::box("GdsNameTxt") != QStringLiteral("칠성사이다")) return false;
            c.check(Cashier::box("GdsBarcdTxt") == QStringLiteral("8801056038014"), QStringLiteral("barcode ") + Cashier::box("GdsBarcdTxt"));
            c.check(Cashier::box("GdsMechTxt") == QStringLiteral("1,600"), QStringLiteral("price ") + Cashier::box("GdsMechTxt"));
            send("12824");
            return true;
        });
        c.add(QStringLiteral("price check: silence after a lone piece, then the snack"),
              after(int(ScanAssembler::kStaleMs) + pause, [&] { send("8801019306402\r"); }));
        c.add(QStringLiteral("price check: the snack shown"), [&] {
            if (Cashier::box("GdsBarcdTxt") != QStringLiteral("8801019306402")) return false;
            c.check(Cashier::box("GdsNameTxt") != QStringLiteral("칠성사이다"), QStringLiteral("name not changed"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale"), [&] {
            if (!salesScreenReady()) return false;
            c.check(rungUp().size() == 2, QStringLiteral("lines ") + rungUp().join(u','));
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        // No code was made of the lone pieces: nothing unknown was offered as new goods or reported.
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstScannerPort)
#include "tst_scanner_port_e2e_db.moc"
