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
#include "test_support.h"

namespace {

// A cashier's script: steps run one after another from the event loop, each waiting (returning false)
// until the screen it needs is there. Keys that open a modal window are posted, so the step returns and
// the window's own loop goes on running the script.
class Cashier : public QObject {
public:
    using Step = std::function<bool()>;
    QList<std::pair<QString, Step>> steps;
    QStringList failures;

    void add(const QString &name, Step s) { steps.append({name, std::move(s)}); }
    void check(bool ok, const QString &what)
    {
        if (!ok) failures << QStringLiteral("[%1] %2").arg(steps.value(m_at).first, what);
    }
    void start()
    {
        connect(&m_tick, &QTimer::timeout, this, &Cashier::tick);
        m_tick.start(20);
        m_deadline.start();
    }
    bool finished() const { return m_at >= steps.size(); }

    static QWidget *modal() { return QApplication::activeModalWidget(); }
    static bool modalIs(const char *name) { return modal() && modal()->objectName() == QLatin1String(name) && modal()->isActiveWindow(); }
    static QWidget *focus() { return QApplication::focusWidget(); }
    // Posted keys reach the widget that has the focus when they are delivered.
    static void post(Qt::Key key)
    {
        QTimer::singleShot(0, [key] {
            if (QWidget *w = focus()) QTest::keyClick(w, key);
        });
    }
    static void type(const QString &text)
    {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    }

private:
    void tick()
    {
        if (m_busy || finished()) return;
        if (m_deadline.elapsed() > 30000) {
            failures << QStringLiteral("stuck at step: %1 (window %2, focus %3)")
                            .arg(steps[m_at].first, modal() ? modal()->objectName() : QStringLiteral("-"),
                                 focus() ? focus()->objectName() : QStringLiteral("-"));
            m_at = int(steps.size());
            giveUp();
            return;
        }
        m_busy = true;
        const bool done = steps[m_at].second();
        m_busy = false;
        if (done) ++m_at;
        if (finished()) m_tick.stop();
    }
    void giveUp()
    {
        while (QWidget *m = modal()) {
            if (auto *d = qobject_cast<QDialog *>(m)) d->done(QDialog::Rejected);
            else m->close();
            QCoreApplication::processEvents();
        }
        if (frmMain *w = frmMain::instance()) w->close();
        QCoreApplication::exit(1);
    }

    QTimer m_tick;
    QElapsedTimer m_deadline;
    int m_at = 0;
    bool m_busy = false;
};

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
    RecordingProcessStarter starter;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QString shopConn;
        if (vktest::isPg()) {
            DbConn shop;
            VK_OPEN_TEST_DB(shop);
            vktest::dropAllTables(shop);
            shopConn = vktest::testDbConnStr();
        }
        ProgramFolder::set(home.path());
        QCOMPARE(gsPrepareSampleShop(shopConn), QString());
        setProcessStarter(&starter);
    }
    void cleanupTestCase() { setProcessStarter(nullptr); }

    void launcherFromTheLogin()
    {
        QVERIFY(SavePosSetting("gsRemoteRezoAgent", "/opt/rezo/agent --server \"support 2\""));
        Cashier c;
        c.add(QStringLiteral("원격"), [&] {
            if (!Cashier::modalIs("frmLog") || !Cashier::focus()) return false;
            clickLater("PcAnyCmd");
            return true;
        });
        c.add(QStringLiteral("launcher"), [&] {
            if (!Cashier::modalIs("PcAnyFrm")) return false;
            auto *b = Cashier::modal()->findChild<QPushButton *>(QStringLiteral("RezoAgentCmd"));
            b->click();
            Cashier::modal()->findChild<QPushButton *>(QStringLiteral("TeamViewCmd"))->click();
            c.check(starter.started == QStringList{"/opt/rezo/agent"}, QStringLiteral("started: ") + starter.started.join(u','));
            c.check(starter.lastArguments == QStringList({"--server", "support 2"}), QStringLiteral("arguments: ") + starter.lastArguments.join(u'|'));
            clickLater("PrgExitCmd");
            return true;
        });
        c.add(QStringLiteral("back at the login"), [&] {
            if (!Cashier::modalIs("frmLog") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_F4);
            return true;
        });

        WireProgram();
        c.start();
        Main();
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n')));
        QVERIFY(c.finished());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstRemoteSupport)
#include "tst_remote_support_e2e_db.moc"
