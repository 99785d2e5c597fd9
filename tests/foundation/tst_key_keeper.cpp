// The keyboard's way through the windows: keys typed while a window opens or closes, or while a key is being
// handled, wait and go on in the order typed; a message box is answered only by keys typed after it showed, and
// no button by the Enter ending a code; when a window closes the keyboard is back on the window below it, or on
// the main window's home.
#include <QtTest>

#include <QDialog>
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

    // Esc typed while a box opens closes it once the box holds the keyboard. Keys typed at once behind, while
    // the box closes, wait and then reach the main window's box, in order.
    void keysTypedWhileAWindowClosesReachTheWindowBelow()
    {
        QTimer::singleShot(0, qApp, [&] {
            const auto box = MakeInputBox(QStringLiteral("할인율을 입력하세요"), QStringLiteral("전체할인"), false, QString(), &m->window);
            QTimer::singleShot(0, qApp, [] { Cashier::keyTyped(Qt::Key_Escape, Cashier::typingClock()); });
            QTimer::singleShot(3000, box.get(), [b = box.get()] { b->reject(); });
            box->exec();
            QTest::keyClicks(m->home, QStringLiteral("34"));
        });
        QTRY_COMPARE(m->home->text(), QStringLiteral("34"));
        QCOMPARE(QApplication::focusWidget(), m->home);
    }

    // A key whose handling takes a while (it stores, it waits on a server) while the event loop runs: the keys
    // typed meanwhile wait for it and then go on in the order typed, at any speed.
    void keysWaitWhileAKeyIsHandled_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("5 ms apart") << 5;
    }
    void keysWaitWhileAKeyIsHandled()
    {
        QFETCH(int, gapMs);
        QString order;
        struct Store : QObject {
            QString *order = nullptr;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() != QEvent::KeyPress) return false;
                const QString t = static_cast<QKeyEvent *>(e)->text();
                if (t != QLatin1String("S")) {
                    order->append(t);
                    return false;
                }
                QElapsedTimer storing;
                storing.start();
                while (storing.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                order->append(t);
                return true;
            }
        } store;
        store.order = &order;
        m->home->installEventFilter(&store);
        const quint64 start = Cashier::typingClock();
        typeLater(Qt::Key_S, QStringLiteral("S"), start, 0);
        for (int i = 0; i < 4; ++i) typeLater(Qt::Key(Qt::Key_1 + i), QString::number(i + 1), start, 20 + i * gapMs);
        QTRY_COMPARE(order, QStringLiteral("S1234"));
        QCOMPARE(m->home->text(), QStringLiteral("1234"));
    }

    void aMessageBoxIsAnsweredOnlyByKeysTypedAfterIt_data()
    {
        QTest::addColumn<bool>("typedBefore");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("code");
        QTest::addColumn<bool>("stays");
        QTest::newRow("the rest of the code typed before it showed") << true << 5 << true << true;
        QTest::newRow("an Enter typed before it showed") << true << 5 << false << true;
        QTest::newRow("a scanner's code after it showed, 5 ms a key") << false << 5 << true << true;
        QTest::newRow("a scanner's code after it showed, 300 ms a key") << false << 300 << true << true;
        QTest::newRow("an Enter typed after it showed") << false << 300 << false << false;
    }
    // The first digit of a code raises a refusal box; then digits and an Enter, or an Enter alone, come
    // `gapMs` apart, typed before the box showed (they reach the program late) or after it. Only an Enter
    // typed after the box showed, on its own, answers it; a box still there is answered by one more Enter.
    void aMessageBoxIsAnsweredOnlyByKeysTypedAfterIt()
    {
        QFETCH(bool, typedBefore);
        QFETCH(int, gapMs);
        QFETCH(bool, code);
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
        const QString keys = code ? QStringLiteral("801\r") : QStringLiteral("\r");
        const quint64 start = Cashier::typingClock();
        typeLater(Qt::Key_8, QStringLiteral("8"), start, 0);
        for (int i = 0; i < keys.size(); ++i) {
            const Qt::Key key = keys.at(i) == u'\r' ? Qt::Key_Return : Qt::Key(keys.at(i).unicode());
            const int at = 50 + i * gapMs;
            // Typed before the box showed: reaching the program only now, with the typing time it had.
            const quint64 typed = typedBefore ? start : start + quint64(at);
            QTimer::singleShot(at, Qt::PreciseTimer, qApp, [=] { Cashier::keyTyped(key, QString(keys.at(i)), typed); });
        }
        bool looked = false, seen = false;
        QTimer::singleShot(50 + int(keys.size()) * gapMs + 300, qApp, [&] {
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

    void anEnterEndingACodeAtAButtonPressesNothing_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::newRow("keyboard scanner, 5 ms a key") << 5;
        QTest::newRow("slow scanner, 40 ms a key") << 40;
        QTest::newRow("typed by a person, 300 ms") << 300;
    }
    // A window's button that pays has the keyboard; a code and its Enter are typed at it at `gapMs`. The Enter
    // presses nothing, however late; an Enter typed after it, on its own, presses the button.
    void anEnterEndingACodeAtAButtonPressesNothing()
    {
        QFETCH(int, gapMs);
        installButtonKeys(*qApp);
        QDialog window(&m->window);
        auto *pay = new QPushButton(QStringLiteral("확인"), &window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(pay);
        int clicks = 0;
        connect(pay, &QPushButton::clicked, pay, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        pay->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), pay);
        const QString code = QStringLiteral("2000000000268");
        const quint64 start = Cashier::typingClock();
        for (int i = 0; i <= code.size(); ++i) {
            const Qt::Key key = i < code.size() ? Qt::Key(code.at(i).unicode()) : Qt::Key_Return;
            const QString text = i < code.size() ? QString(code.at(i)) : QStringLiteral("\r");
            typeLater(key, text, start, i * gapMs);
        }
        bool done = false;
        QTimer::singleShot(code.size() * gapMs + 300, qApp, [&done] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QCOMPARE(clicks, 0);
        Cashier::keyTyped(Qt::Key_Return, QStringLiteral("\r"), Cashier::typingClock());
        QCOMPARE(clicks, 1);
        window.close();
    }

    // The keyboard rests on a button of the main window: a code typed there goes to the home box, its Enter
    // with it; the button is never pressed.
    void aCodeAtAButtonOfTheMainWindowGoesHome()
    {
        installButtonKeys(*qApp);
        int clicks = 0;
        connect(m->button, &QPushButton::clicked, m->button, [&clicks] { ++clicks; });
        m->button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), m->button);
        const quint64 start = Cashier::typingClock();
        for (const char c : {'8', '8', '0', '1'}) Cashier::keyTyped(Qt::Key(c), QString(QChar(c)), start);
        Cashier::keyTyped(Qt::Key_Return, QStringLiteral("\r"), start + 200);
        QCOMPARE(m->home->text(), QStringLiteral("8801"));
        QCOMPARE(QApplication::focusWidget(), m->home);
        QCOMPARE(clicks, 0);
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
