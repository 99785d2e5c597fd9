#pragma once
// The service technician's steps through the setup windows, played by keys as the cashier's are.
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/program_wiring.h"
#include "foundation/pos_settings.h"
#include "startup/main_start.h"
#include "cashier_script.h"

namespace tech {

// A button of the window in front pressed by its keys: the focus on it, then Space. A window whose child
// window has just closed gets the keyboard back first.
inline bool press(const char *window, const char *button)
{
    if (!Technician::modalIs(window)) return false;
    if (!Technician::modal()->isActiveWindow()) {
        Technician::modal()->activateWindow();
        return false;
    }
    Technician::child<QPushButton>(button)->setFocus();
    Technician::post(Qt::Key_Space);
    return true;
}

// A button of the window in front entered: the focus on it, then Enter.
inline void enter(const char *button)
{
    Technician::child<QPushButton>(button)->setFocus();
    Technician::post(Qt::Key_Return);
}

// The login window's setup command: the login's boxes keep Tab to themselves, so the technician clicks "S".
inline void addSetupCommand(Technician &t)
{
    t.add(QStringLiteral("setup command"), [] {
        if (!Technician::activeModalIs("frmLog") || !Technician::focus()) return false;
        auto *setup = Technician::child<QPushButton>("SetupCmd");
        QTimer::singleShot(0, [setup] { QTest::mouseClick(setup, Qt::LeftButton); });
        return true;
    });
}

// The setup window's KFTC network chosen by its keys, then its "S" to the base settings.
inline void addKftcChosen(Technician &t)
{
    t.add(QStringLiteral("KFTC chosen, its S"), [&t] {
        if (!Technician::activeModalIs("frmSetup")) return false;
        auto *kftc = Technician::child<QRadioButton>("SetVanOpt2");
        kftc->setFocus();
        QTest::keyClick(kftc, Qt::Key_Space);
        t.check(giSetVan == 2, QStringLiteral("giSetVan ") + QString::number(giSetVan));
        return press("frmSetup", "CardSetsCmd");
    });
}

// The service login on the login window: the service ID, Enter, the access code, Enter.
inline void addServiceLogin(Technician &t, const QString &id, const QString &code)
{
    t.add(QStringLiteral("service login"), [id, code] {
        if (!Technician::activeModalIs("frmLog") || !Technician::focus()) return false;
        Technician::type(id);
        QTest::keyClick(Technician::focus(), Qt::Key_Return);
        Technician::type(code);
        Technician::post(Qt::Key_Return);
        return true;
    });
}

// Back in the database settings from the older settings window: the focus comes back to "설정" first, and
// Enter goes where the focus is once it has settled there.
inline void addDatabaseSettingsSaved(Technician &t)
{
    t.add(QStringLiteral("back in the database settings: 설정"), [] {
        if (!Technician::modalIs("frmDBSet")) return false;
        auto *save = Technician::child<QPushButton>("cmdSave");
        if (Technician::focus() != save) {
            Technician::modal()->activateWindow();
            save->setFocus();
            return false;
        }
        Technician::post(Qt::Key_Return);
        return true;
    });
}

// The service login to the database settings, their older settings window and back, saved: in each window the
// technician first does what `inDatabaseSettings` and `inOlderSettings` do, then enters its button.
inline void addOlderSettingsRun(Technician &t, const QString &id, const QString &code, const std::function<void()> &inDatabaseSettings,
                                const std::function<void()> &inOlderSettings)
{
    addServiceLogin(t, id, code);
    t.add(QStringLiteral("database settings: older settings button"), [inDatabaseSettings] {
        if (!Technician::activeModalIs("frmDBSet")) return false;
        if (inDatabaseSettings) inDatabaseSettings();
        enter("cmdConfig");
        return true;
    });
    t.add(QStringLiteral("older settings window: 완료"), [inOlderSettings] {
        if (!Technician::activeModalIs("frmConfig")) return false;
        inOlderSettings();
        enter("cmdOK");
        return true;
    });
    addDatabaseSettingsSaved(t);
}

} // namespace tech

// In a test function: the program wired and started as main() does, the technician's script `t` playing it to the
// end, where the program ends as it should.
#define VK_PLAY_TECHNICIAN(t)                                              \
    do {                                                                   \
        WireProgram();                                                     \
        (t).start();                                                       \
        QCOMPARE(Main(), 0);                                               \
        QVERIFY2((t).failures.isEmpty(), qPrintable((t).failures.join(u'\n'))); \
        QVERIFY((t).finished());                                           \
    } while (0)
