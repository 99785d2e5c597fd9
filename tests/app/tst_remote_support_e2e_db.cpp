// Remote support from the login window of the running program: "원격" opens the launcher, its button starts
// the program set for this terminal with its arguments, "종료" returns to the login, F4 ends the program.
#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/process_start.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {


// The click is queued instead of made at once, so the step that asks for it returns before the
// button opens or closes a modal window. The name is copied, and the window is looked up when the
// click is due; without such a button nothing happens.
void clickLater(const char *name)
{
    const QString n = QString::fromLatin1(name);
    QTimer::singleShot(0, [n] {
        if (QWidget *m = Cashier::modal())
            if (auto *b = m->findChild<QPushButton *>(n)) b->click();
    });
}

} // namespace

class TstRemoteSupport : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Records what would be started, so no program is run. The pointer to it is set in
    // initTestCase and cleared in cleanupTestCase, before this member goes.
    RecordingProcessStarter starter;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_SHOP(home);
        setProcessStarter(&starter);
    }
    void cleanupTestCase() { setProcessStarter(nullptr); }

    void launcherFromTheLogin()
    {
        // The quotes keep "support 2" together: the launcher must split this setting into the
        // program and two arguments, --server and support 2.
        QVERIFY(SavePosSetting("gsRemoteRezoAgent", "/opt/rezo/agent --server \"support 2\""));
        Cashier c;
        c.add(QStringLiteral("원격"), [&] {
            if (!Cashier::activeModalIs("frmLog") || !Cashier::focus()) return false;
            clickLater("PcAnyCmd");
            return true;
        });
        c.add(QStringLiteral("launcher"), [&] {
            if (!Cashier::activeModalIs("PcAnyFrm")) return false;
            auto *b = Cashier::modal()->findChild<QPushButton *>(QStringLiteral("RezoAgentCmd"));
            b->click();
            // This test sets no program for the second button, so its click must add nothing and
            // the list still holds the one start.
            Cashier::modal()->findChild<QPushButton *>(QStringLiteral("TeamViewCmd"))->click();
            c.check(starter.started == QStringList{"/opt/rezo/agent"}, QStringLiteral("started: ") + starter.started.join(u','));
            c.check(starter.lastArguments == QStringList({"--server", "support 2"}), QStringLiteral("arguments: ") + starter.lastArguments.join(u'|'));
            clickLater("PrgExitCmd");
            return true;
        });
        c.add(QStringLiteral("back at the login"), [&] {
            if (!Cashier::activeModalIs("frmLog") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_F4);
            return true;
        });

        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstRemoteSupport)
#include "tst_remote_support_e2e_db.moc"
