#pragma once
// A person at the till as the end-to-end tests play them: steps run one after another from the event loop,
// each waiting (returning false) until the screen it needs is there. Keys that open a modal window are
// posted, so the step returns and the window's own loop goes on running the script.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "foundation/spread_grid.h"
#include "foundation/program_folder.h"
#include "sales/frm_main.h"
#include "startup/sample_shop.h"
#include "test_support.h"

class Cashier : public QObject {
public:
    using Step = std::function<bool()>;
    QList<std::pair<QString, Step>> steps;
    QStringList failures;
    // How long the whole script may take before it gives up, closing every window.
    qint64 deadlineMs = 30000;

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
    static bool modalIs(const char *name) { return modal() && modal()->objectName() == QLatin1String(name); }
    // The same, once the window is the active one (keys typed then reach it, also on a loaded machine).
    static bool activeModalIs(const char *name) { return modalIs(name) && modal()->isActiveWindow(); }
    static QWidget *focus() { return QApplication::focusWidget(); }
    // Posted keys reach the widget that has the focus when they are delivered; a window whose child window
    // has just closed may hold no focus yet, and the key then goes to the window in front.
    static void post(Qt::Key key)
    {
        QTimer::singleShot(0, [key] {
            QWidget *w = focus();
            if (modal() && (!w || w->window() != modal())) w = modal();
            if (w) QTest::keyClick(w, key);
        });
    }
    static void type(const QString &text)
    {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    }
    template <typename T>
    static T *child(const char *name)
    {
        return modal() ? modal()->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    // A text box of the window in front, "(none)" when it has none of that name.
    static QString box(const char *name)
    {
        auto *b = child<QLineEdit>(name);
        return b ? b->text() : QStringLiteral("(none)");
    }
    // The sales window in front with the keyboard in its grid.
    static bool salesScreenReady()
    {
        frmMain *m = frmMain::instance();
        return m && m->isVisible() && !modal() && focus() == static_cast<QWidget *>(m->vaSpread1);
    }
    // The sample shop's cashier logs in by keys: 1001, Enter, 1234, Enter.
    void addLogin()
    {
        add(QStringLiteral("login"), [] {
            if (!activeModalIs("frmLog") || !focus()) return false;
            type(QStringLiteral("1001"));
            QTest::keyClick(focus(), Qt::Key_Return);
            type(QStringLiteral("1234"));
            post(Qt::Key_Return);
            return true;
        });
    }

private:
    void tick()
    {
        if (m_busy || finished()) return;
        if (m_deadline.elapsed() > deadlineMs) {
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
        m_tick.stop();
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

// The service technician plays the same way.
using Technician = Cashier;

inline bool salesScreenReady() { return Cashier::salesScreenReady(); }

// In a test function: a copy of the sample shop in the program folder `home` (a QTemporaryDir), its shop
// database on the test PostgreSQL server when the run is asked for it.
#define VK_PREPARE_SAMPLE_SHOP(home)                                       \
    do {                                                                   \
        QVERIFY((home).isValid());                                         \
        QString shopConn_;                                                 \
        if (vktest::isPg()) {                                              \
            DbConn shop_;                                                  \
            VK_OPEN_TEST_DB(shop_);                                        \
            vktest::dropAllTables(shop_);                                  \
            shopConn_ = vktest::testDbConnStr();                           \
        }                                                                  \
        ProgramFolder::set((home).path());                                 \
        QCOMPARE(gsPrepareSampleShop(shopConn_), QString());               \
    } while (0)
