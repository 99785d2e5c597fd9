// The keyboard's way through the windows: keys typed while a window opens reach it once it holds the keyboard,
// in the order typed; a message box takes none of the burst that was being typed when it showed, nor a button that
// pays any burst; and when a window closes the keyboard is back on the window below it, or on the main window's
// home.
#include <QtTest>

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "foundation/button_keys.h"
#include "foundation/input_box.h"
#include "foundation/key_keeper.h"
#include "foundation/message_box.h"
#include "cashier_script.h"

namespace {

// A main window: a box the keyboard lives in and a button that opens windows.
struct Main {
    QWidget window;
    QLineEdit *home = new QLineEdit(&window);
    QPushButton *button = new QPushButton(QStringLiteral("열기"), &window);
    Main()
    {
        window.setObjectName(QStringLiteral("main"));
        home->setObjectName(QStringLiteral("home"));
        auto *l = new QVBoxLayout(&window);
        l->addWidget(home);
        l->addWidget(button);
    }
};

// A key as a typist types it at `at` milliseconds after `start`, from the event loop.
void typeLater(Qt::Key key, const QString &text, quint64 start, int at)
{
    QTimer::singleShot(at, Qt::PreciseTimer, qApp, [=] { Cashier::keyTyped(key, text, start + quint64(at)); });
}

} // namespace

class TstKeyKeeper : public QObject {
    Q_OBJECT
    std::unique_ptr<Main> m;

private slots:
    void initTestCase()
    {
        installKeyKeeper(*qApp);
        installKeyKeeper(*qApp); // a second call changes nothing
        setKeyboardHome([this]() -> QWidget * { return m && m->window.isVisible() ? m->home : nullptr; });
    }
    void init()
    {
        m = std::make_unique<Main>();
        m->window.show();
        QVERIFY(QTest::qWaitForWindowActive(&m->window));
        m->home->setFocus();
    }
    void cleanup()
    {
        while (QWidget *w = QApplication::activeModalWidget()) w->close();
        m.reset();
    }
    void cleanupTestCase() { setKeyboardHome(nullptr); }

    // A box opened by a key; the answer typed at once behind that key, before the box holds the keyboard
    // (the keys come to the main window's box, where the keyboard still is). The box gets every key, in order;
    // the main window's box none.
    void keysTypedWhileAWindowOpensReachIt()
    {
        QString answer = QStringLiteral("(not answered)");
        QWidget *typedAt = nullptr;
        QTimer::singleShot(0, qApp, [&] {
            const auto box = MakeInputBox(QStringLiteral("할인율을 입력하세요"), QStringLiteral("전체할인"), false, QString(), &m->window);
            // Posted behind the opening: typed while the box opens.
            QTimer::singleShot(0, qApp, [&typedAt] {
                const quint64 at = Cashier::typingClock();
                typedAt = QApplication::focusWidget();
                for (const char c : {'1', '2'}) Cashier::keyTyped(Qt::Key(c), QString(QChar(c)), at);
                Cashier::keyTyped(Qt::Key_Return, at);
            });
            // Never left hanging when the keys go astray.
            QTimer::singleShot(3000, box.get(), [b = box.get()] { b->reject(); });
            answer = box->exec() == QDialog::Accepted ? box->textValue() : QStringLiteral("(cancelled)");
        });
        QTRY_COMPARE(answer, QStringLiteral("12"));
        QCOMPARE(typedAt, m->home);
        QCOMPARE(m->home->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), m->home);
    }

    // Esc typed while a box opens closes it once the box holds the keyboard; its release is left behind.
    // Keys typed at the main window right after must be handled at once, not held up behind that release.
    void keysAfterAClosingKeyAreHandledAtOnce()
    {
        QString typedBehind = QStringLiteral("(never typed)");
        QTimer::singleShot(0, qApp, [&] {
            const auto box = MakeInputBox(QStringLiteral("할인율을 입력하세요"), QStringLiteral("전체할인"), false, QString(), &m->window);
            QTimer::singleShot(0, qApp, [] { Cashier::keyTyped(Qt::Key_Escape, Cashier::typingClock()); });
            QTimer::singleShot(3000, box.get(), [b = box.get()] { b->reject(); });
            box->exec();
            // Typed at once, with no turn of the event loop between the keys and the look at the box.
            QTest::keyClicks(m->home, QStringLiteral("34"));
            typedBehind = m->home->text();
        });
        QTRY_COMPARE(typedBehind, QStringLiteral("34"));
    }

    void aMessageBoxTakesNoKeyOfItsBurst_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<bool>("stays");
        QTest::newRow("keyboard scanner, 5 ms a key") << 5 << true << true;
        QTest::newRow("slow scanner, 40 ms a key") << 40 << true << true;
        QTest::newRow("typed after reading it, 300 ms") << 300 << true << false;
        QTest::newRow("keys without a typing time") << 5 << false << false;
    }
    // The first digit of a code raises a refusal box; the rest of the code and its Enter follow at `gapMs`.
    // A box raised by a burst stays through it; keys typed after a pause, or keys the program makes (no
    // typing time), answer it.
    void aMessageBoxTakesNoKeyOfItsBurst()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, timed);
        QFETCH(bool, stays);
        int answered = 0;
        bool raised = false;
        struct Refuse : QObject {
            std::function<void()> raise;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_8) return false;
                raise();
                return true;
            }
        } refuse;
        refuse.raise = [&] {
            raised = true;
            answered = ShowMsgBox(QStringLiteral("판매한 그대로 반품합니다."), vbInformation, QStringLiteral("반품불가"));
        };
        m->home->installEventFilter(&refuse);
        const QString code = QStringLiteral("8801");
        const quint64 start = Cashier::typingClock();
        for (int i = 0; i <= code.size(); ++i) {
            const Qt::Key key = i < code.size() ? Qt::Key(code.at(i).unicode()) : Qt::Key_Return;
            const QString text = i < code.size() ? QString(code.at(i)) : QStringLiteral("\r");
            if (timed) typeLater(key, text, start, i * gapMs);
            else QTimer::singleShot(i * gapMs, Qt::PreciseTimer, qApp, [key, text] { Cashier::keyTyped(key, text, 0); });
        }
        // Well after the last key of the code: the box as the cashier finds it; a box still there is read and
        // answered by Enter.
        bool looked = false, seen = false;
        QTimer::singleShot(code.size() * gapMs + 300, qApp, [&] {
            looked = true;
            seen = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr;
            if (seen) Cashier::keyTyped(Qt::Key_Return, Cashier::typingClock());
        });
        QTRY_VERIFY_WITH_TIMEOUT(looked, 10000);
        QVERIFY(raised);
        QCOMPARE(seen, stays);
        QTRY_COMPARE(answered, vbOK);
        QCOMPARE(m->home->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), m->home);
    }

    void aControlTakesNoKeyOfABurst_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("keyboard scanner, 5 ms a key") << 5 << true << false;
        QTest::newRow("slow scanner, 40 ms a key") << 40 << true << false;
        QTest::newRow("typed by a person, 300 ms") << 300 << true << true;
        QTest::newRow("keys without a typing time") << 5 << false << true;
    }
    // A button that pays (it takes no burst) has the keyboard; a code and its Enter are typed at it at `gapMs`,
    // long after the button took the keyboard. Only an Enter typed on its own presses it.
    void aControlTakesNoKeyOfABurst()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, timed);
        QFETCH(bool, pressed);
        installButtonKeys(*qApp);
        setTakesNoBurst(m->button);
        int clicks = 0;
        connect(m->button, &QPushButton::clicked, m->button, [&clicks] { ++clicks; });
        m->button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m->button);
        const QString code = QStringLiteral("2000000000268");
        const quint64 start = Cashier::typingClock() + 1000;
        for (int i = 0; i <= code.size(); ++i) {
            const Qt::Key key = i < code.size() ? Qt::Key(code.at(i).unicode()) : Qt::Key_Return;
            const QString text = i < code.size() ? QString(code.at(i)) : QStringLiteral("\r");
            if (timed) typeLater(key, text, start, i * gapMs);
            else QTimer::singleShot(i * gapMs, Qt::PreciseTimer, qApp, [key, text] { Cashier::keyTyped(key, text, 0); });
        }
        bool done = false;
        QTimer::singleShot(code.size() * gapMs + 300, qApp, [&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(clicks, pressed ? 1 : 0);
        // An Enter typed after the code, on its own, presses it.
        Cashier::keyTyped(Qt::Key_Return, QStringLiteral("\r"), start + quint64(code.size() * gapMs + 1000));
        QCOMPARE(clicks, pressed ? 2 : 1);
    }

    void keyboardBackWhenAWindowCloses_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("a window opened by a button") << false;
        QTest::newRow("a box over a window") << true;
    }
    // The button that opened the window kept the keyboard (a click or Space on it): once the window closes
    // the keyboard is on the main window's home. A box over a window gives it back to the window's own box.
    void keyboardBackWhenAWindowCloses()
    {
        QFETCH(bool, nested);
        QDialog window(&m->window);
        auto *typed = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(typed);
        window.layout()->addWidget(other);
        QWidget *after = nullptr;
        m->button->setFocus();
        QTimer::singleShot(0, qApp, [&] {
            QTimer::singleShot(50, qApp, [&] {
                if (nested) {
                    typed->setFocus();
                    QTimer::singleShot(50, qApp, [] { QApplication::activeModalWidget()->close(); });
                    ShowMsgBox(QStringLiteral("확인하십시오."), vbInformation, QStringLiteral("알림"));
                    // The next turn of the loop, once the window's own code has run on from the box's closing.
                    QTimer::singleShot(0, qApp, [&] {
                        after = QApplication::focusWidget();
                        window.close();
                    });
                } else {
                    window.close();
                }
            });
            window.exec();
            if (!nested) QTimer::singleShot(0, qApp, [&] { after = QApplication::focusWidget(); });
        });
        QTRY_VERIFY(!QApplication::activeModalWidget() && after);
        QCOMPARE(after, nested ? static_cast<QWidget *>(typed) : static_cast<QWidget *>(m->home));
        QTRY_COMPARE(QApplication::focusWidget(), m->home);
    }
};

VK_PROGRAM_TEST_MAIN(TstKeyKeeper)
#include "tst_key_keeper.moc"
