// A panel or window opened over the sales grid, by a key, a button or the mouse, closed in each of the ways the
// cashier closes it: the keyboard is back in the grid's code cell, so the next scan rings the goods up, from a
// scanner that types like a keyboard as from the serial one. Started as main() starts it, on the sample shop,
// by the cashier's keys and clicks.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/spread_grid.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

frmMain *w() { return frmMain::instance(); }

// Lines holding goods (a code still being typed into a free row is none).
int linesRungUp()
{
    int n = 0;
    while (n < 150 && !gcVal(gsSprText(w()->vaSpread1, n + 1, 8)).isZero()) ++n;
    return n;
}

void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

// A code typed into the grid's code cell and entered.
void enterCode(const char *code)
{
    Cashier::type(QString::fromLatin1(code));
    Cashier::post(Qt::Key_Return);
}

struct Way {
    const char *name;
    std::function<void()> open;
    // The panel or window is there with the keyboard in it.
    std::function<bool()> opened;
    std::function<void()> close;
};

QWidget *focused() { return Cashier::focus(); }

} // namespace

class TstKeyboardBackE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void scanAfterEveryWayOfClosing()
    {
        const auto esc = [] { Cashier::post(Qt::Key_Escape); };
        const auto modalOpen = [](const char *name) { return [name] { return Cashier::activeModalIs(name) && focused(); }; };
        const QList<Way> ways = {
            // First, while the sale is still empty: Esc there puts the keyboard on the closing button, Enter on
            // the button opens the closing window.
            {"closing window by Esc and Enter, Esc",
             [] {
                 QTest::keyClick(focused(), Qt::Key_Escape);
                 Cashier::post(Qt::Key_Return);
             },
             modalOpen("frmTerminate"), esc},
            {"help panel, Esc", [] { click(w()->cmdHelp); }, [] { return w()->fraHelp->isVisible() && focused() == w()->fraExitCmd; }, esc},
            {"help panel, Esc in the rate box",
             [] {
                 click(w()->cmdHelp);
                 w()->PanDcTxt->setFocus();
             },
             [] { return w()->fraHelp->isVisible() && focused() == w()->PanDcTxt; }, esc},
            {"help panel, its X", [] { click(w()->cmdHelp); }, [] { return w()->fraHelp->isVisible(); }, [] { click(w()->fraExitCmd); }},
            {"help panel, ? again", [] { click(w()->cmdHelp); }, [] { return w()->fraHelp->isVisible(); }, [] { click(w()->cmdHelp); }},
            {"hand-scanner box, Esc", [] { Cashier::post(Qt::Key_Insert); }, [] { return focused() == w()->BarScanTxt; }, esc},
            {"customer box, Esc", [] { Cashier::post(Qt::Key_F2); }, [] { return focused() == w()->txtCstNo; }, esc},
            {"chit box, Esc", [] { enterCode("8888"); }, [] { return focused() == w()->txtChtNo; }, esc},
            {"correction frame, Esc", [] { Cashier::post(Qt::Key_Delete); }, [] { return focused() == w()->txtChtNoX; }, esc},
            {"partner box, Enter", [] { click(w()->txtTrsNo); }, [] { return focused() == w()->txtTrsNo; },
             [] { Cashier::post(Qt::Key_Return); }},
            {"price check, Esc", [] { enterCode("2900"); }, modalOpen("frmGdsCode"), esc},
            {"goods look-up, Esc", [] { Cashier::post(Qt::Key_F1); }, modalOpen("frmGdsHelp"), esc},
            {"partner look-up, Esc", [] { enterCode("2800"); }, modalOpen("frmTrsHelp"), esc},
            // The closing window's button keeps no keyboard once the window is gone: the next scan's Enter would
            // open the closing again.
            {"closing window by its button, Esc", [] { QTimer::singleShot(0, qApp, [] { click(w()->cmdTerMinate); }); },
             modalOpen("frmTerminate"), esc},
            {"closing window by its button, its 종료 button", [] { QTimer::singleShot(0, qApp, [] { click(w()->cmdTerMinate); }); },
             modalOpen("frmTerminate"), [] { click(Cashier::child<QPushButton>("cmdExit")); }},
        };
        Cashier c;
        c.deadlineMs = 120000;
        c.addLogin();
        int before = 0;
        for (const Way &way : ways) {
            const QString name = QString::fromLatin1(way.name);
            c.add(name + QStringLiteral(": open"), [way, &before] {
                if (!salesScreenReady()) return false;
                before = linesRungUp();
                way.open();
                return true;
            });
            c.add(name + QStringLiteral(": close"), [way] {
                if (!way.opened()) return false;
                way.close();
                return true;
            });
            c.add(name + QStringLiteral(": scanned by the keyboard scanner"), [] {
                if (Cashier::modal() || w()->fraHelp->isVisible() || focused() == nullptr) return false;
                Cashier::scanByKeyboard(QStringLiteral("8801043014809"), 5);
                return true;
            });
            c.add(name + QStringLiteral(": rung up; scanned by the serial scanner"), [this, &before] {
                if (linesRungUp() != before + 1 || !salesScreenReady()) return false;
                scanPort.feed("8801043014809\r");
                return true;
            });
            c.add(name + QStringLiteral(": rung up"), [&before] { return linesRungUp() == before + 2 && salesScreenReady(); });
        }
        c.addCloseOnSalesScreen(QStringLiteral("done"));

        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstKeyboardBackE2e)
#include "tst_keyboard_back_e2e_db.moc"
