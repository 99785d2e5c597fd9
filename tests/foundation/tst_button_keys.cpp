// Enter and Space on a focused button, in main windows and dialogs, behind a window's key preview.
#include <QtTest>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

#include "foundation/button_keys.h"

namespace {

// A window's key preview as the screens build it: a filter on the form and its children. `take` is the
// key it handles and consumes; every key it sees is written down first.
class Preview : public QObject {
public:
    QStringList *log = nullptr;
    int take = 0;
    std::function<void()> onTake;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        *log << QStringLiteral("preview %1 %2").arg(watched->objectName()).arg(key);
        if (key != take) return false;
        if (onTake) onTake();
        return true;
    }
};

struct Window {
    std::unique_ptr<QWidget> top;
    QAbstractButton *focused = nullptr;  // the button that holds the focus
    QPushButton *other = nullptr;        // a second button, the dialog's default where there is one
    QLineEdit *box = nullptr;
};

// host: "main" (a main window) or "dialog"; button: "push", "auto-default push", "tool", "check".
Window build(const QString &host, const QString &button)
{
    Window w;
    QWidget *area = nullptr;
    if (host == QLatin1String("main")) {
        auto *m = new QMainWindow;
        area = new QWidget(m);
        m->setCentralWidget(area);
        w.top.reset(m);
    } else {
        area = new QDialog;
        w.top.reset(area);
    }
    auto *layout = new QVBoxLayout(area);
    w.box = new QLineEdit(area);
    w.box->setObjectName(QStringLiteral("box"));
    if (button == QLatin1String("tool")) {
        w.focused = new QToolButton(area);
    } else if (button == QLatin1String("check")) {
        w.focused = new QCheckBox(area);
    } else {
        auto *p = new QPushButton(area);
        p->setAutoDefault(button == QLatin1String("auto-default push"));
        w.focused = p;
    }
    w.focused->setObjectName(QStringLiteral("focused"));
    w.focused->setText(QStringLiteral("확인"));
    w.focused->setFocusPolicy(Qt::StrongFocus);
    w.other = new QPushButton(QStringLiteral("취소"), area);
    w.other->setObjectName(QStringLiteral("other"));
    w.other->setAutoDefault(false);
    // In a dialog the other button is the default one, which Qt presses on an Enter nobody took.
    if (host != QLatin1String("main")) w.other->setDefault(true);
    layout->addWidget(w.box);
    layout->addWidget(w.focused);
    layout->addWidget(w.other);
    return w;
}

bool showAndFocus(Window &w, QWidget *focus)
{
    w.top->show();
    w.top->activateWindow();
    if (!QTest::qWaitForWindowActive(w.top.get())) return false;
    focus->setFocus();
    return QApplication::focusWidget() == focus;
}

} // namespace

class TestButtonKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        installButtonKeys(*app);
        installButtonKeys(*app);  // a second call must not click twice
    }

    void keyOnFocusedButton_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("defaultClicks");
        const int ret = Qt::Key_Return, enter = Qt::Key_Enter, space = Qt::Key_Space;
        QTest::newRow("main window, push, Return") << "main" << "push" << ret << 1 << false << 0;
        QTest::newRow("main window, push, keypad Enter") << "main" << "push" << enter << 1 << false << 0;
        QTest::newRow("main window, push, Space") << "main" << "push" << space << 1 << false << 0;
        QTest::newRow("main window, tool, Return") << "main" << "tool" << ret << 1 << false << 0;
        QTest::newRow("main window, tool, Space") << "main" << "tool" << space << 1 << false << 0;
        QTest::newRow("dialog, push, Return") << "dialog" << "push" << ret << 1 << false << 0;
        QTest::newRow("dialog, push, Space") << "dialog" << "push" << space << 1 << false << 0;
        // Qt presses an auto-default button itself: still one click
        QTest::newRow("dialog, auto-default, Return") << "dialog" << "auto-default push" << ret << 1 << false << 0;
        QTest::newRow("dialog, tool, keypad Enter") << "dialog" << "tool" << enter << 1 << false << 0;
        // a check box is switched by Space only
        // (and leaves Enter to the dialog, which presses its default button as always)
        QTest::newRow("dialog, check, Return") << "dialog" << "check" << ret << 0 << false << 1;
        QTest::newRow("main window, check, Return") << "main" << "check" << ret << 0 << false << 0;
        QTest::newRow("dialog, check, Space") << "dialog" << "check" << space << 1 << true << 0;
    }
    void keyOnFocusedButton()
    {
        QFETCH(QString, host);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, clicks);
        QFETCH(bool, checked);
        QFETCH(int, defaultClicks);
        Window w = build(host, button);
        QVERIFY(showAndFocus(w, w.focused));
        QSignalSpy focused(w.focused, &QAbstractButton::clicked), other(w.other, &QAbstractButton::clicked);
        QTest::keyClick(w.focused, Qt::Key(key));
        QCOMPARE(focused.count(), clicks);
        // a key for the focused button never presses the dialog's default one
        QCOMPARE(other.count(), defaultClicks);
        QCOMPARE(w.focused->isChecked(), checked);
        QVERIFY(w.top->isVisible());
    }

    // A key that comes from the window system, as the keyboard's do, reaches the focused button the same way.
    void keyThroughTheWindow_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("main window") << "main";
        QTest::newRow("dialog") << "dialog";
    }
    void keyThroughTheWindow()
    {
        QFETCH(QString, host);
        Window w = build(host, QStringLiteral("push"));
        QVERIFY(showAndFocus(w, w.focused));
        QSignalSpy focused(w.focused, &QAbstractButton::clicked), other(w.other, &QAbstractButton::clicked);
        QTest::keyClick(w.top->windowHandle(), Qt::Key_Return);
        QCOMPARE(focused.count(), 1);
        QCOMPARE(other.count(), 0);
    }

    // Enter with Ctrl or Alt is not a press of the button.
    void enterWithModifierDoesNotClick()
    {
        Window w = build(QStringLiteral("main"), QStringLiteral("push"));
        QVERIFY(showAndFocus(w, w.focused));
        QSignalSpy focused(w.focused, &QAbstractButton::clicked);
        QTest::keyClick(w.focused, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(w.focused, Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(focused.count(), 0);
    }

    // A held Enter presses the button once, not once per repeat.
    void heldEnterClicksOnce()
    {
        Window w = build(QStringLiteral("dialog"), QStringLiteral("push"));
        QVERIFY(showAndFocus(w, w.focused));
        QSignalSpy focused(w.focused, &QAbstractButton::clicked);
        QTest::keyPress(w.focused, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
            QApplication::sendEvent(w.focused, &repeat);
        }
        QTest::keyRelease(w.focused, Qt::Key_Return);
        QCOMPARE(focused.count(), 1);
    }

    void enterCalledARepeat_data()
    {
        QTest::addColumn<QList<int>>("repeatsAt");
        QTest::addColumn<int>("clicks");
        // After an Enter typed at 1000: the typing times of the presses that come marked as repeats.
        QTest::newRow("held: repeats from 660 ms on") << QList<int>{1660, 1700, 1740} << 1;
        // X11 marks a press whose release before it has the same time as a repeat.
        QTest::newRow("a second Enter 0 ms after the first") << QList<int>{1000} << 2;
        QTest::newRow("three Enters at once") << QList<int>{1000, 1000} << 3;
        QTest::newRow("two at once, the second held") << QList<int>{1000, 1660, 1700} << 2;
    }
    // Enters typed at once are clicks each, though the window system marks them as repeats; a held one is not.
    void enterCalledARepeat()
    {
        QFETCH(QList<int>, repeatsAt);
        QFETCH(int, clicks);
        Window w = build(QStringLiteral("dialog"), QStringLiteral("push"));
        QVERIFY(showAndFocus(w, w.focused));
        QSignalSpy focused(w.focused, &QAbstractButton::clicked);
        const auto enter = [&w](QEvent::Type type, quint64 at, bool repeat) {
            QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
            e.setTimestamp(at);
            QApplication::sendEvent(w.focused, &e);
        };
        enter(QEvent::KeyPress, 1000, false);
        for (int at : repeatsAt) {
            enter(QEvent::KeyRelease, quint64(at), true);
            enter(QEvent::KeyPress, quint64(at), true);
        }
        enter(QEvent::KeyRelease, quint64(repeatsAt.last()) + 1, false);
        QCOMPARE(focused.count(), clicks);
    }

    // The window's preview sees Enter on the button first; the button is pressed after it, once, and only
    // when the preview lets the key pass.
    void previewComesFirst_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("takes");
        QTest::addColumn<bool>("clicksItself");
        QTest::addColumn<QStringList>("log");
        const QString seen = QStringLiteral("preview focused %1").arg(int(Qt::Key_Return));
        QTest::newRow("dialog, preview passes") << "dialog" << false << false << QStringList{seen, "click"};
        QTest::newRow("main window, preview passes") << "main" << false << false << QStringList{seen, "click"};
        QTest::newRow("preview takes the key") << "dialog" << true << false << QStringList{seen};
        // a preview that presses the button itself and takes the key: one click, not two
        QTest::newRow("preview presses the button") << "dialog" << true << true << QStringList{seen, "click"};
        QTest::newRow("main window, preview presses") << "main" << true << true << QStringList{seen, "click"};
    }
    void previewComesFirst()
    {
        QFETCH(QString, host);
        QFETCH(bool, takes);
        QFETCH(bool, clicksItself);
        QFETCH(QStringList, log);
        Window w = build(host, QStringLiteral("push"));
        QStringList seen;
        Preview preview;
        preview.log = &seen;
        preview.take = takes ? Qt::Key_Return : 0;
        if (clicksItself) preview.onTake = [&w] { w.focused->click(); };
        w.top->installEventFilter(&preview);
        for (QWidget *c : w.top->findChildren<QWidget *>()) c->installEventFilter(&preview);
        QObject::connect(w.focused, &QAbstractButton::clicked, [&seen] { seen << QStringLiteral("click"); });
        QVERIFY(showAndFocus(w, w.focused));
        seen.clear();
        QTest::keyClick(w.focused, Qt::Key_Return);
        QCOMPARE(seen, log);
    }

    // Enter in a box whose preview moves the focus to a button (the cash box to the record button) does
    // not press that button: only the next Enter does.
    void focusMovedToButtonByEnter_data()
    {
        QTest::addColumn<bool>("takes");
        QTest::newRow("preview takes the key") << true;
        QTest::newRow("preview passes the key") << false;
    }
    void focusMovedToButtonByEnter()
    {
        QFETCH(bool, takes);
        Window w = build(QStringLiteral("dialog"), QStringLiteral("push"));
        w.other->setDefault(false);
        QStringList seen;
        Preview preview;
        preview.log = &seen;
        preview.take = takes ? Qt::Key_Return : 0;
        w.box->installEventFilter(&preview);
        QObject::connect(w.box, &QLineEdit::returnPressed, w.focused, [&w] { w.focused->setFocus(); });
        if (takes) preview.onTake = [&w] { w.focused->setFocus(); };
        QVERIFY(showAndFocus(w, w.box));
        QSignalSpy focused(w.focused, &QAbstractButton::clicked);
        QTest::keyClick(w.box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.focused));
        QCOMPARE(focused.count(), 0);
        QTest::keyClick(w.focused, Qt::Key_Return);
        QCOMPARE(focused.count(), 1);
    }

    // A button the preview switches off on the key's way (the screen locks its controls while it works) is
    // not pressed.
    void buttonSwitchedOffByThePreview()
    {
        struct SwitchOff : QObject {
            QAbstractButton *button = nullptr;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress) button->setEnabled(false);
                return false;
            }
        } off;
        Window w = build(QStringLiteral("main"), QStringLiteral("push"));
        QVERIFY(showAndFocus(w, w.focused));
        off.button = w.focused;
        w.focused->installEventFilter(&off);
        QSignalSpy focused(w.focused, &QAbstractButton::clicked);
        QTest::keyClick(w.focused, Qt::Key_Return);
        QCOMPARE(focused.count(), 0);
    }
};

QTEST_MAIN(TestButtonKeys)
#include "tst_button_keys.moc"
