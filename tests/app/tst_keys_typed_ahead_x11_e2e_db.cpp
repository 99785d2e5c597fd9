// Keys typed ahead on a real X11 display: an X server of the test's own (Xvfb, 1024x768), the program started as
// main() starts it on the sample shop, every key and click made through the X server's test extension as a
// keyboard, a scanner and a mouse make them, so each goes to the window that holds the X keyboard focus when the
// server hands it on:
// - a cash sale paid by two Enters 0 ms apart the moment the payment window is in front, or typed at once behind
//   the Enter that opens it: every sale stored once, paid in cash, no Enter needed beyond the cashier's;
// - the closing window opened by its button and closed: the keyboard scanner's next code is rung up.
#include <QtTest>

#include <QLibrary>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

// The display of the test's own X server ("" when none could be started).
QString g_display;

// The keyboard and mouse of the X server's test extension, reached through the X client libraries Qt itself loads.
class XInput {
public:
    bool open()
    {
        QLibrary x11(QStringLiteral("X11"), 6), xtst(QStringLiteral("Xtst"), 6);
        m_open = reinterpret_cast<OpenDisplay>(x11.resolve("XOpenDisplay"));
        m_code = reinterpret_cast<KeysymToKeycode>(x11.resolve("XKeysymToKeycode"));
        m_flush = reinterpret_cast<Flush>(x11.resolve("XFlush"));
        m_key = reinterpret_cast<FakeKey>(xtst.resolve("XTestFakeKeyEvent"));
        m_motion = reinterpret_cast<FakeMotion>(xtst.resolve("XTestFakeMotionEvent"));
        m_button = reinterpret_cast<FakeButton>(xtst.resolve("XTestFakeButtonEvent"));
        if (!m_open || !m_code || !m_flush || !m_key || !m_motion || !m_button) return false;
        m_display = m_open(qgetenv("DISPLAY").constData());
        return m_display != nullptr;
    }
    // Keys pressed and released one after another, `msApart` between presses as the server takes them (0: all
    // at once), handed to the server now. Digits and '\r' (Enter), '\x1b' (Esc).
    void type(const QString &keys, unsigned long msApart = 0)
    {
        bool first = true;
        for (QChar c : keys) {
            const unsigned long sym = c == u'\r' ? 0xff0d : c == u'\x1b' ? 0xff1b : c.unicode();
            const unsigned int code = m_code(m_display, sym);
            m_key(m_display, code, 1, first ? 0 : msApart);
            m_key(m_display, code, 0, 0);
            first = false;
        }
        m_flush(m_display);
    }
    // A left click at the middle of `w`.
    void click(const QWidget *w)
    {
        const QPoint at = w->mapToGlobal(w->rect().center());
        m_motion(m_display, -1, at.x(), at.y(), 0);
        m_button(m_display, 1, 1, 0);
        m_button(m_display, 1, 0, 0);
        m_flush(m_display);
    }

private:
    using OpenDisplay = void *(*)(const char *);
    using KeysymToKeycode = unsigned char (*)(void *, unsigned long);
    using Flush = int (*)(void *);
    using FakeKey = int (*)(void *, unsigned int, int, unsigned long);
    using FakeMotion = int (*)(void *, int, int, int, unsigned long);
    using FakeButton = int (*)(void *, unsigned int, int, unsigned long);
    OpenDisplay m_open = nullptr;
    KeysymToKeycode m_code = nullptr;
    Flush m_flush = nullptr;
    FakeKey m_key = nullptr;
    FakeMotion m_motion = nullptr;
    FakeButton m_button = nullptr;
    void *m_display = nullptr;
};

frmMain *w() { return frmMain::instance(); }
// Lines holding goods (a code still being typed into a free row is none).
int linesRungUp()
{
    int n = 0;
    while (n < 150 && !gcVal(gsSprText(w()->vaSpread1, n + 1, 8)).isZero()) ++n;
    return n;
}
// The sales screen ready for keys, its window holding the X keyboard.
bool salesWindowHasTheKeyboard() { return Cashier::salesScreenReady() && w()->windowHandle()->isActive(); }

const QString kRamen = QStringLiteral("8801043014809"); // 신라면, 950 won

QString chitTable() { return gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()); }

} // namespace

class TstKeysTypedAheadX11E2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    XInput x;

private slots:
    void initTestCase()
    {
        if (g_display.isEmpty()) QSKIP("no X server of the test's own (Xvfb) could be started");
        QVERIFY2(x.open(), "the X server's test extension cannot be reached");
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void twoEntersAtOnce_data()
    {
        QTest::addColumn<bool>("behind");
        QTest::newRow("the moment the payment window is in front") << false;
        QTest::newRow("at once behind the Enter that opens it") << true;
    }
    // 200 sales of a ramen, its code and Enter typed in the grid, Enter to pay, then Enter in the cash box and
    // Enter on "기 록" 0 ms apart. A sale not stored a second after its last key gets one Enter more, counted as
    // a key lost, so the count says how many were.
    void twoEntersAtOnce()
    {
        QFETCH(bool, behind);
        constexpr int kSales = 200;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 240000;
        qint64 chitsBefore = 0, cashBefore = 0;
        vktest::BooksStart start;
        qint32 before = 0;
        int stored = 0, lost = 0;
        const QString cashSales = QStringLiteral("Select Count(*) From %1 Where PctHab=950 And PctMoney=950 And PctCGum=0").arg(chitTable());
        QElapsedTimer typed;
        c.addLogin();
        c.add(QStringLiteral("the books before"), [&] {
            if (!salesWindowHasTheKeyboard()) return false;
            chitsBefore = vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(chitTable()));
            cashBefore = vktest::scalarOf(gAdoMain, cashSales);
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        for (int i = 0; i < kSales; ++i) {
            c.add(QStringLiteral("sale %1: rung up, Enter").arg(i + 1), [&, behind] {
                if (!salesWindowHasTheKeyboard()) return false;
                before = goSetBFChtNo;
                x.type(kRamen + (behind ? QStringLiteral("\r\r\r\r") : QStringLiteral("\r\r")));
                typed.start();
                return true;
            });
            if (!behind) c.add(QStringLiteral("sale %1: the window in front, Enter Enter").arg(i + 1), [&] {
                if (!Cashier::activeModalIs("frmCash")) return false;
                x.type(QStringLiteral("\r\r"));
                typed.start();
                return true;
            });
            c.add(QStringLiteral("sale %1: stored").arg(i + 1), [&] {
                if (salesWindowHasTheKeyboard() && goSetBFChtNo != before) {
                    ++stored;
                    return true;
                }
                if (typed.elapsed() > 1000 && Cashier::activeModalIs("frmCash")) {
                    ++lost;
                    x.type(QStringLiteral("\r"));
                    typed.start();
                }
                return false;
            });
        }
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        qInfo("stored %d sales, %d Enter(s) lost", stored, lost);
        QCOMPARE(lost, 0);
        QCOMPARE(stored, kSales);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'|')));
        QCOMPARE(vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(chitTable())) - chitsBefore, qint64(kSales));
        QCOMPARE(vktest::scalarOf(gAdoMain, cashSales) - cashBefore, qint64(kSales));
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void scanAfterTheClosingWindow_data()
    {
        QTest::addColumn<QString>("close");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("its 종료 button") << QStringLiteral("button");
    }
    // The closing window opened by a click on its button on the sales screen, closed by Esc or by a click on its
    // own 종료 button: the keyboard scanner's next code (5 ms a key, its Enter last) is rung up.
    void scanAfterTheClosingWindow()
    {
        QFETCH(QString, close);
        Cashier c;
        c.deadlineMs = 60000;
        int before = 0;
        c.addLogin();
        c.add(QStringLiteral("the closing window's button"), [&] {
            if (!salesWindowHasTheKeyboard()) return false;
            before = linesRungUp();
            x.click(w()->cmdTerMinate);
            return true;
        });
        c.add(QStringLiteral("closed"), [&] {
            if (!Cashier::activeModalIs("frmTerminate")) return false;
            if (close == QLatin1String("esc")) x.type(QStringLiteral("\x1b"));
            else x.click(Cashier::child<QPushButton>("cmdExit"));
            return true;
        });
        c.add(QStringLiteral("scanned"), [&] {
            if (Cashier::modal() || !w()->windowHandle()->isActive()) return false;
            x.type(kRamen + u'\r', 5);
            return true;
        });
        c.add(QStringLiteral("rung up"), [&] { return linesRungUp() == before + 1 && Cashier::salesScreenReady(); });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
    }
};

// The test's own X server on a display number it picks itself (-displayfd), so runs side by side never meet; the
// program runs on it as on a counter's screen.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QByteArray told = dir.filePath(QStringLiteral("display")).toLocal8Bit();
    const pid_t server = fork();
    if (server == 0) {
        // The server ends with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int fd = ::open(told.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 3) < 0) _exit(127);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    for (int waited = 0; server > 0 && waited < 10000 && g_display.isEmpty(); waited += 20) {
        QFile f(QString::fromLocal8Bit(told));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray number = f.readAll();
            if (number.endsWith('\n')) g_display = u':' + QString::fromLatin1(number.trimmed());
        }
        if (waitpid(server, nullptr, WNOHANG) == server) break;
        if (g_display.isEmpty()) usleep(20000);
    }
    if (!g_display.isEmpty()) {
        qputenv("DISPLAY", g_display.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int rc = 0;
    {
        PosApplication app(argc, argv);
        TstKeysTypedAheadX11E2e t;
        QTEST_SET_MAIN_SOURCE_PATH
        rc = QTest::qExec(&t, argc, argv);
    }
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    return rc;
}

#include "tst_keys_typed_ahead_x11_e2e_db.moc"
