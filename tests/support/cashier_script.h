#pragma once
// A person at the till as the end-to-end tests play them: steps run one after another from the event loop,
// each waiting (returning false) until the screen it needs is there. Keys that open a modal window are
// posted, so the step returns and the window's own loop goes on running the script.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <exception>
#include <functional>

#include "app/pos_application.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/text_log.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/values.h"
#include "goods/frm_gds_code.h"
#include "sales/frm_main.h"
#include "startup/sample_shop.h"
#include "test_support.h"

class Cashier : public QObject {
public:
    using Step = std::function<bool()>;
    QList<std::pair<QString, Step>> steps;
    QStringList failures;
    // How long the whole script may take before it gives up, closing every window: as long as a machine
    // running the whole suite at once may need; only a stuck script waits it out.
    qint64 deadlineMs = 90000;
    // What a waiting step saw last, told when it never came true.
    QString seen;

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
    // The window system's clock for typed keys, in milliseconds (never 0: 0 is a key the program made itself).
    static quint64 typingClock()
    {
        static QElapsedTimer clock;
        if (!clock.isValid()) clock.start();
        return quint64(clock.elapsed()) + 1;
    }
    // A key as the keyboard types it: pressed and released with its typing time, delivered where the keyboard
    // is when it comes (the focus, else the window in front).
    static void keyTyped(Qt::Key key, const QString &text, quint64 typedAt)
    {
        QWidget *w = focus();
        if (!w) {
            QWidget *front = modal() ? modal() : QApplication::activeWindow();
            if (front) w = front->focusWidget() ? front->focusWidget() : front;
        }
        if (!w || qt_sendShortcutOverrideEvent(w, typedAt, key, Qt::NoModifier, text)) return;
        const QPointer<QWidget> to = w;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            if (!to) return;
            QKeyEvent e(type, key, Qt::NoModifier, text);
            e.setTimestamp(typedAt);
            QSpontaneKeyEvent::setSpontaneous(&e);
            QApplication::instance()->notify(to, &e);
        }
    }
    static void keyTyped(Qt::Key key, quint64 typedAt)
    {
        keyTyped(key, key == Qt::Key_Return ? QStringLiteral("\r") : QString(), typedAt);
    }
    // A keyboard scanner reading `code`: its digits, then Enter, `msPerKey` apart from now, each typed from the
    // event loop that runs then (a box the first digit raised runs its own).
    static void scanByKeyboard(const QString &code, int msPerKey)
    {
        const quint64 start = typingClock();
        for (int i = 0; i <= code.size(); ++i) {
            const quint64 at = start + quint64(i) * quint64(msPerKey);
            const QChar c = i < code.size() ? code.at(i) : QChar(u'\r');
            QTimer::singleShot(i * msPerKey, Qt::PreciseTimer, qApp, [c, at] {
                if (c == u'\r') keyTyped(Qt::Key_Return, at);
                else keyTyped(Qt::Key(c.unicode()), QString(c), at);
            });
        }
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
    // A cashier logs in by keys: the ID, Enter, the password, Enter; the sample shop's cashier 1001 unless named.
    void addLogin(const QString &id = QStringLiteral("1001"), const QString &password = QStringLiteral("1234"))
    {
        addLoginKeys(QStringLiteral("login"), false, id, password);
    }
    // The same with F2 first on the login window: the counter works offline.
    void addOfflineLogin(const QString &id = QStringLiteral("1001"), const QString &password = QStringLiteral("1234"))
    {
        addLoginKeys(QStringLiteral("login offline"), true, id, password);
    }

    // One action of a scripted row: a key named "Enter", "Up" or "F6", or else a text typed into the focus.
    static void play(const QString &step)
    {
        static const QHash<QString, Qt::Key> keys{{"Enter", Qt::Key_Return}, {"Up", Qt::Key_Up}, {"F6", Qt::Key_F6}};
        if (keys.contains(step)) QTest::keyClick(focus(), keys.value(step));
        else type(step);
    }
    // Each code typed in the sales grid's code cell and entered.
    static void ringUp(std::initializer_list<const char *> codes)
    {
        for (const char *code : codes) {
            type(QString::fromLatin1(code));
            QTest::keyClick(focus(), Qt::Key_Return);
        }
    }
    // The goods rung up on the sales screen, then Enter on the empty code cell.
    void addGoodsToSettlement(const QString &name, const QStringList &codes)
    {
        add(name, [codes] {
            if (!salesScreenReady()) return false;
            for (const QString &code : codes) {
                type(code);
                QTest::keyClick(focus(), Qt::Key_Return);
            }
            post(Qt::Key_Return);
            return true;
        });
    }
    // Code 7777 on the sales screen: the cash receipt window of no sale, the customer's number and the amount
    // typed, Enter.
    void addCodeReceipt(const QString &number, const QString &amount)
    {
        add(QStringLiteral("7777"), [] {
            if (!salesScreenReady()) return false;
            type(QStringLiteral("7777"));
            post(Qt::Key_Return);
            return true;
        });
        add(QStringLiteral("number, amount, Enter"), [number, amount] {
            if (!activeModalIs("frmMoneyChk") || focus() != child<QLineEdit>("txtiCard")) return false;
            type(number);
            QTest::keyClick(focus(), Qt::Key_Return);
            auto *gum = child<QLineEdit>("txtiGum");
            gum->selectAll();
            QTest::keyClicks(gum, amount);
            post(Qt::Key_Return);
            return true;
        });
    }
    // Ramen and snack (2,350 together) rung up on the sales screen, then Enter on the empty code cell.
    void addTwoGoodsToSettlement(const QString &name = QStringLiteral("sale rung up"))
    {
        addGoodsToSettlement(name, {QStringLiteral("8801043014809"), QStringLiteral("8801019306402")});
    }
    // A key pressed in the settlement window once it is in front.
    void addSettlementKey(const QString &name, Qt::Key key)
    {
        add(name, [key] {
            if (!activeModalIs("frmCash") || !focus()) return false;
            post(key);
            return true;
        });
    }
    // The settlement window's cash box, once it is in front with the keyboard in that box.
    static QLineEdit *cashBox()
    {
        if (!activeModalIs("frmCash")) return nullptr;
        auto *cash = child<QLineEdit>("txtPayGum");
        return cash && focus() == cash ? cash : nullptr;
    }
    // Enter in the cash box: the whole total paid in cash, or the amount typed first.
    void addCashEnter(const QString &name = QStringLiteral("cash box"), const QString &typed = QString())
    {
        add(name, [typed] {
            QLineEdit *cash = cashBox();
            if (!cash) return false;
            if (!typed.isEmpty()) QTest::keyClicks(cash, typed);
            QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
    }
    // Enter on the settlement window's save button once it has the keyboard.
    void addSave(const QString &name = QStringLiteral("save button"))
    {
        add(name, [] {
            auto *save = child<QPushButton>("cmdSave");
            if (!save || focus() != save) return false;
            post(Qt::Key_Return);
            return true;
        });
    }
    // A key pressed in a window once it is the one in front (the keyboard may still be on its way back
    // from a window it opened: the key then goes to the window itself).
    void addWindowKey(const QString &name, const char *window, Qt::Key key)
    {
        add(name, [window, key] {
            if (!modalIs(window)) return false;
            post(key);
            return true;
        });
    }
    // Esc on the empty sale puts the keyboard on the closing button; Enter opens the closing screen.
    void addOpenClosing(const QString &name = QStringLiteral("Esc, Enter: the closing screen"))
    {
        add(name, [] {
            if (!salesScreenReady()) return false;
            QTest::keyClick(focus(), Qt::Key_Escape);
            post(Qt::Key_Return);
            return true;
        });
    }
    // The new-goods window an unknown barcode opened: the name typed, Enter through to the selling price, the
    // price typed and Enter to store the goods.
    void addNewGoods(const QString &name, const QString &barcode, const QString &goodsName, const QString &price)
    {
        add(name, [this, barcode, goodsName, price] {
            if (!modalIs("frmGdsNew")) return false;
            auto *box = child<QLineEdit>("txtGcdName");
            if (focus() != box) return false;
            check(child<QLineEdit>("txtGcdBarCode")->text() == barcode, QStringLiteral("barcode not handed over"));
            box->setText(goodsName);
            for (int i = 0; i < 5; ++i) QTest::keyClick(focus(), Qt::Key_Return);
            check(focus() == child<QLineEdit>("txtGcdDanga"), QStringLiteral("not in the selling price"));
            type(price);
            post(Qt::Key_Return);
            return true;
        });
    }
    // Back on the sales screen: the program is closed there.
    void addCloseOnSalesScreen(const QString &name)
    {
        add(name, [] {
            if (!salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });
    }

private:
    void addLoginKeys(const QString &name, bool offline, const QString &id, const QString &password)
    {
        add(name, [offline, id, password] {
            if (!activeModalIs("frmLog") || !focus()) return false;
            if (offline) QTest::keyClick(focus(), Qt::Key_F2);
            type(id);
            QTest::keyClick(focus(), Qt::Key_Return);
            type(password);
            post(Qt::Key_Return);
            return true;
        });
    }
    // The program's own log of the day, its last lines: what a refused or failed step wrote there. A counter
    // that keeps no log (its setting giSetLog off) is named as such, never passed over in silence.
    static QString lastLogLines()
    {
        const QString path = gsTextLogPath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return giSetLog == 1 ? QStringLiteral("; the program log %1 holds nothing").arg(path)
                                 : QStringLiteral("; the counter keeps no program log (giSetLog is off)");
        const QStringList lines = gsFromCp949(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return QStringLiteral("; the log's last lines:\n") + lines.mid(qMax(qsizetype(0), lines.size() - 6)).join(u'\n');
    }
    void tick()
    {
        // Given up: what the program opens on its way out is ended too, until its last loop has ended.
        // A step still running (a window it opened runs its own loop) is watched for the deadline only: giving up
        // closes that window, and the step ends with it.
        if (m_busy) {
            if (!m_gaveUp && !finished() && m_deadline.elapsed() > deadlineMs) stuck(QStringLiteral("stuck inside step"));
            return;
        }
        if (m_gaveUp) {
            endAll();
            return;
        }
        if (finished()) return;
        if (m_deadline.elapsed() > deadlineMs) {
            stuck(QStringLiteral("stuck at step"));
            return;
        }
        m_busy = true;
        bool done = false;
        // A step that throws fails the script under its name; the program's last guard never sees it.
        QString thrown;
        try {
            done = steps[m_at].second();
        } catch (const std::exception &e) {
            thrown = QString::fromUtf8(e.what());
        } catch (...) {
            thrown = QStringLiteral("an exception of no known type");
        }
        m_busy = false;
        if (!thrown.isEmpty() && !m_gaveUp) {
            failures << QStringLiteral("[%1] threw: %2").arg(steps[m_at].first, thrown) + lastLogLines();
            m_at = int(steps.size());
            giveUp();
            return;
        }
        if (done) ++m_at;
        if (finished()) m_tick.stop();
    }
    void stuck(const QString &how)
    {
        failures << QStringLiteral("%1: %2 (window %3, focus %4)%5")
                        .arg(how, steps[m_at].first, modal() ? modal()->objectName() : QStringLiteral("-"),
                             focus() ? focus()->objectName() : QStringLiteral("-"),
                             seen.isEmpty() ? QString() : QStringLiteral("; last seen: ") + seen)
                 + lastLogLines();
        m_at = int(steps.size());
        giveUp();
    }
    void giveUp()
    {
        m_gaveUp = true;
        endAll();
    }
    void endAll()
    {
        m_busy = true;
        while (QWidget *m = modal()) {
            if (auto *d = qobject_cast<QDialog *>(m)) d->done(QDialog::Rejected);
            else m->close();
            QCoreApplication::processEvents();
        }
        if (frmMain *w = frmMain::instance()) w->close();
        m_busy = false;
        QCoreApplication::exit(1);
    }

    QTimer m_tick;
    QElapsedTimer m_deadline;
    int m_at = 0;
    bool m_busy = false;
    bool m_gaveUp = false;
};

// The service technician plays the same way.
using Technician = Cashier;

inline bool salesScreenReady() { return Cashier::salesScreenReady(); }

// The multi-merchant setup of the sample shop: merchant 1 sells the crisps, each merchant has its terminal ID.
inline void makeMultiMerchant(const DbConn &c)
{
    const QList<QPair<QString, QString>> texts{{QStringLiteral("PosMultiCardDanNo0100"), QStringLiteral("TIDSHOP")},
                                               {QStringLiteral("PosMultiCardDanNo0101"), QStringLiteral("TIDM1")},
                                               {QStringLiteral("PosMultiCardCompBigo01"), QStringLiteral("과자나라")}};
    for (const auto &[key, text] : texts)
        QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                        {key, 0, text})));
    QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                    {QStringLiteral("PosMultiCardDanSelt"), 1, QString()})));
    QVERIFY(c->execute(SqlStatement(QStringLiteral("Update GdsCode Set GcdSss1 = ? Where GcdBarcode = ?"),
                                    {1, QStringLiteral("8801019306402")})));
}

// Both databases of the sample shop made multi-merchant, with a sign pad.
inline void makeMultiMerchantShop()
{
    for (qint16 which : {qint16(0), qint16(1)}) {
        DbConn c;
        QCOMPARE(giOpenConnection(c, which), qint16(0));
        makeMultiMerchant(c);
    }
    QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
}

// This month as the monthly tables are named.
inline qint16 thisMonth()
{
    const QDate d = QDate::currentDate();
    return giYyMm(qint16(d.year()), qint16(d.month()));
}

// In a test function: the program wired and started as main() does, the script `c` playing it to the end.
// No failure may reach the application's last guard on the way.
#define VK_PLAY_CASHIER(c)                                                \
    do {                                                                  \
        const int caught_ = PosApplication::caughtCount();                \
        WireProgram();                                                    \
        (c).start();                                                      \
        Main();                                                           \
        QVERIFY2((c).failures.isEmpty(), qPrintable((c).failures.join(u'\n'))); \
        QVERIFY((c).finished());                                          \
        QCOMPARE(PosApplication::caughtCount(), caught_);                 \
    } while (0)

// The test program's main() with the program's own application object, so a failure no handler catches
// meets the same last guard as in the running program.
#define VK_PROGRAM_TEST_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(PosApplication) QTEST_DISABLE_KEYPAD_NAVIGATION)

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

// In initTestCase: the sample shop prepared in `home` (as above), with a serial scanner set as a shop sets
// one, played by `port` on the sales screen and in the goods code window, never this machine's serial port
// (whose lock file every other test and run would meet).
#define VK_PREPARE_SAMPLE_COUNTER(home, port)                              \
    do {                                                                   \
        VK_PREPARE_SAMPLE_SHOP(home);                                      \
        QVERIFY(SavePosSetting(QStringLiteral("gsSetScan"), QStringLiteral("9600,N,8,1"))); \
        frmMain::setScanPort(&(port));                                     \
        frmGdsCode::setScanPort(&(port));                                  \
    } while (0)

// In initTestCase of a test with two counters on one shop database (VK_SHARED_SHOP_DB): the sample shop prepared
// once with counter 1 in `home1` and counter 2 in `home2`, both folders under the QTemporaryDir `dir`.
#define VK_PREPARE_TWO_COUNTERS(shopConn, dir, home1, home2)                                   \
    do {                                                                                      \
        QVERIFY((dir).isValid());                                                             \
        VK_SHARED_SHOP_DB(shopConn, dir);                                                     \
        if (vktest::isPg()) vktest::dropAllTables(vktest::openTestDb());                      \
        home1 = (dir).filePath(QStringLiteral("counter1"));                                   \
        home2 = (dir).filePath(QStringLiteral("counter2"));                                   \
        for (const auto &[home_, no_] : {std::pair{home1, 1}, std::pair{home2, 2}}) {         \
            QVERIFY(QDir().mkpath(home_));                                                    \
            ProgramFolder::set(home_);                                                        \
            ShopPreparation p_;                                                               \
            p_.shopConn = shopConn;                                                           \
            p_.terminal = qint16(no_);                                                        \
            QCOMPARE(gsPrepareShop(p_), QString());                                           \
        }                                                                                     \
    } while (0)

namespace vktest {
// The shop takes its customers' points as payment (F8), a point for a won, and 1,000 won earn a point, as a
// shop sets it in its registry.
inline void setPointsPayment(const DbConn &shop)
{
    const QList<std::pair<const char *, int>> settings{{"PosBnsMnySel", 1}, {"PosCstPanPrt", 1},   {"PosBnsJumsu", 1},
                                                        {"PosBnsGum", 1},     {"PosBnsMoney", 1},    {"PosCstJumsu", 1000},
                                                        {"PosCstJumsu2", 1000}};
    for (const auto &[key, value] : settings) {
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Delete From VokRegistry Where RegKey=?"), {QString::fromLatin1(key)})));
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                           {QString::fromLatin1(key), value, QString()})));
    }
}
} // namespace vktest
