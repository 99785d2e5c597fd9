// Enter and Space press the focused button of every window the program opens, behind each window's own
// key handling.
#include <QtTest>

#include <QAbstractButton>
#include <QDialog>
#include <functional>
#include <memory>

#include "../settlement/settlement_fixture.h"
#include "devices/pc_any_frm.h"
#include "foundation/button_keys.h"
#include "records/card_cmit.h"
#include "settings/frm_config.h"
#include "settings/frm_db_set.h"
#include "settings/frm_setup.h"
#include "settlement/frm_card_ok.h"
#include "settlement/frm_cash.h"
#include "settlement/settlement_state.h"
#include "startup/frm_log.h"

using namespace salefx;

namespace {

// The names are those in the window column of the test data. An unknown name gives null, which the
// test checks before use, so a new window needs both a branch here and an entry in the table.
std::unique_ptr<QDialog> openWindow(const QString &name)
{
    if (name == QLatin1String("frmLog")) return std::make_unique<frmLog>();
    if (name == QLatin1String("frmCash")) return std::make_unique<frmCash>();
    if (name == QLatin1String("frmCardOK")) return std::make_unique<frmCardOK>();
    if (name == QLatin1String("frmDBSet")) return std::make_unique<frmDBSet>();
    if (name == QLatin1String("frmSetup")) return std::make_unique<frmSetup>();
    if (name == QLatin1String("frmConfig")) return std::make_unique<frmConfig>();
    if (name == QLatin1String("PcAnyFrm")) return std::make_unique<PcAnyFrm>();
    return nullptr;
}

} // namespace

class TestWindowButtons : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        // Installed on the application once, before any window is built, so that the windows need
        // no set-up of their own.
        installButtonKeys(*qApp);
    }
    void cleanupTestCase() { closeShopAndTerminal(); }
    // Qt Test runs this before each data row, so every window opens on the same state: everything
    // reset first, then one sale of 10000 handed over.
    void init()
    {
        resetAll();
        gtSettleSvc = SettlementServices{};
        ClearCardCmit();
        settlefx::handOverSale(Currency(10000), {});
    }

    // Each button gets a Return row; only the first button of a window also gets keypad Enter and
    // Space. For frmLog that makes 6 + 2 = 8 rows, and 27 + 14 = 41 over the seven windows.
    void keyPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // Qt reports the main Return key and the keypad's Enter as two different keys, so handling
        // one does not cover the other.
        const int ret = Qt::Key_Return, enter = Qt::Key_Enter, space = Qt::Key_Space;
        const struct {
            const char *window;
            QStringList buttons;
        } windows[] = {
            {"frmLog", {"cmdOK", "cmdCancel", "SetupCmd", "cmdSet", "cmdSetPrn", "PcAnyCmd"}},
            {"frmCash", {"cmdSave", "cmdCancel", "cmdMoney", "cmdSupyo"}},
            {"frmCardOK", {"cmdiOK", "cmdExit"}},
            {"frmDBSet", {"cmdSave", "cmdCreateData", "cmdConfig", "CMDSET"}},
            {"frmSetup", {"cmdSave", "cmdExit", "VokMainCmd", "IpPortCmd", "CardTableCmd", "PcSaveCmd"}},
            {"frmConfig", {"cmdOK", "cmdExit", "Command1", "Command2"}},
            {"PcAnyFrm", {"PrgExitCmd"}},
        };
        for (const auto &w : windows) {
            for (const QString &b : w.buttons)
                QTest::addRow("%s %s Return", w.window, qPrintable(b)) << QString::fromLatin1(w.window) << b << ret;
            const QString first = w.buttons.first();
            QTest::addRow("%s %s keypad Enter", w.window, qPrintable(first)) << QString::fromLatin1(w.window) << first << enter;
            QTest::addRow("%s %s Space", w.window, qPrintable(first)) << QString::fromLatin1(w.window) << first << space;
        }
    }
    void keyPressesTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(int, key);
        std::unique_ptr<QDialog> w = openWindow(window);
        QVERIFY(w);
        auto *b = w->findChild<QAbstractButton *>(button);
        QVERIFY(b);
        // Only the press is looked at here: what each button then does has its window's own tests.
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        // The spy must come after the disconnect above, which drops every receiver of the signal
        // and would drop the spy too.
        QSignalSpy pressed(b, &QAbstractButton::clicked);
        QList<QAbstractButton *> others = w->findChildren<QAbstractButton *>();
        others.removeAll(b);
        for (QAbstractButton *o : others) QObject::disconnect(o, &QAbstractButton::clicked, nullptr, nullptr);
        int otherPresses = 0;
        // Counts presses that land on the wrong button, such as a dialog's default button
        // answering Enter while another has the focus.
        for (QAbstractButton *o : others) QObject::connect(o, &QAbstractButton::clicked, w.get(), [&otherPresses] { ++otherPresses; });

        w->show();
        w->activateWindow();
        // The application reports a focus widget only while one of its windows is active, so the
        // focus check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        b->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
        QTest::keyClick(b, Qt::Key(key));
        // Exactly one: a count of 2 would mean that the key was handled twice, for example by the
        // shared handling and by the window's own.
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(otherPresses, 0);
        // The buttons' own handlers are disconnected, so a window that has closed here was closed
        // by the key itself and not by the button's work.
        QVERIFY(w->isVisible());
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
    }
};

QTEST_MAIN(TestWindowButtons)
#include "tst_window_buttons_db.moc"
