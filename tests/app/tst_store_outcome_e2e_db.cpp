// A sale whose store loses its answer with the link to the shop, played by the cashier's keys from the login on a
// PostgreSQL shop behind a relay that breaks the link after the shop took the COMMIT: the cashier is never told
// "not stored" of a sale the shop holds, and is told before leaving it whether it is stored; a stored one is
// finished and printed once, one whose outcome cannot be learned stays on the screen until it is saved again.
// And a save that waits on the shop, a server or a file another counter writes: it is stored once the other lets
// go; on a server the cashier reads so while the counter waits, until the answer or the switch to offline working.
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <functional>
#include <thread>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/scramble.h"
#include "foundation/server_wait.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "shop_relay_script.h"
#include "test_support.h"

namespace {

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

using namespace relayed;

const QString kStoredAfterAll = QStringLiteral("저장확인:매장 서버의 응답이 끊겼지만 판매는 저장되어 있습니다.\r\n영수증을 출력합니다.");

// The two goods on the sales screen, their total shown: the sale is still there.
bool saleOnScreen()
{
    frmMain *m = frmMain::instance();
    return m->lblHabGum->text() == QStringLiteral("2,350") && !gsSprText(m->vaSpread1, 2, 2).isEmpty();
}

// The status line of a wait on the shop server, when one shows anywhere.
bool waitShown()
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("lblShopWait") && w->isVisible()) return true;
    return false;
}

// Another terminal's session on the shop database, in a thread of its own: it takes the write lock of the month's
// sale table (of the whole file on SQLite) and holds it until the program's session waits for it and the test
// lets go (release()), or for `holdMs` after the program began to wait, well within the program's own wait for a
// lock. A file tells no one who waits on it: there the wait is taken to begin when the test says the save went
// (go()).
class ShopLockHolder {
public:
    ShopLockHolder(const QString &cs, int holdMs)
    {
        const bool file = cs.contains(QStringLiteral("driver=QSQLITE"), Qt::CaseInsensitive);
        QString db = cs.section(QStringLiteral("database="), 1).section(u';', 0, 0);
        if (file && !QDir::isAbsolutePath(db)) db = ProgramFolder::file(db);
        const QString server = cs.section(QStringLiteral("server="), 1).section(u';', 0, 0);
        const QString user = cs.section(QStringLiteral("uid="), 1).section(u';', 0, 0);
        const QString lockSql = QStringLiteral("Lock Table %1 In Access Exclusive Mode").arg(table("PanChit"));
        m_thread = std::thread([=, this] {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(file ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                                           QStringLiteral("vk_lock_holder"));
                if (!file) {
                    c.setHostName(server.section(u',', 0, 0));
                    c.setPort(server.section(u',', 1).toInt());
                    c.setUserName(user);
                }
                c.setDatabaseName(db);
                if (c.open()) {
                    QSqlQuery q(c);
                    const bool ok = file ? q.exec(QStringLiteral("Begin Immediate")) : q.exec(QStringLiteral("Begin")) && q.exec(lockSql);
                    m_locked = ok ? 1 : -1;
                    // Another session waiting for a lock in this database: the program's, held up by this one
                    // (tests running beside this one wait for locks in their own databases).
                    const auto waiting = [&q, file, this] {
                        if (file) return m_go.load();
                        return q.exec(QStringLiteral("Select Count(*) From pg_locks Where Not granted And database = "
                                                     "(Select oid From pg_database Where datname = current_database())"))
                               && q.next() && q.value(0).toInt() > 0;
                    };
                    for (int k = 0; ok && k < 6000 && !m_release.load(); ++k) {
                        if (waiting()) {
                            m_waiting = true;
                            break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    for (int k = 0; m_waiting.load() && k < holdMs / 10 && !m_release.load(); ++k)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    m_locked = 2;
                    q.exec(QStringLiteral("Rollback"));
                } else {
                    m_locked = -1;
                }
                c.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("vk_lock_holder"));
        });
        while (m_locked.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~ShopLockHolder()
    {
        release();
        m_thread.join();
    }
    bool locked() const { return m_locked.load() == 1; }
    // The program's session waits for the lock: its one thread is held there until the lock goes.
    bool programWaiting() const { return m_locked.load() == 1 && m_waiting.load(); }
    void release() { m_release = true; }
    // The program's save went: on a file, its wait for the lock begins.
    void go() { m_go = true; }

private:
    std::atomic<int> m_locked{0};
    std::atomic<bool> m_go{false};
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_release{false};
    std::thread m_thread;
};

// Looks at the settlement window from beside the program while its one thread waits on the shop: once `held`
// tells that the thread is held in the wait (however long the loaded machine took to get there), whether the
// status line of the wait shows and what it says; `then` runs after the look (it may end the wait).
class WaitObserver {
public:
    WaitObserver(QWidget *window, std::function<bool()> held, std::function<void()> then = {})
    {
        m_thread = std::thread([this, window, held, then] {
            bool seenHeld = false;
            for (int k = 0; k < 6000 && !(seenHeld = held()); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The program's thread is held by the wait: its widgets do not change while they are read here.
            if (!seenHeld) m_text = QStringLiteral("(the program never waited)");
            else if (auto *l = window->findChild<QLabel *>(QStringLiteral("lblShopWait")); l && l->isVisible()) m_text = l->text();
            if (then) then();
        });
    }
    // What the line said ("" when none showed).
    QString seen()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_text;
    }
    ~WaitObserver() { seen(); }

private:
    QString m_text;
    std::thread m_thread;
};

} // namespace

class TstStoreOutcomeE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QString shopCs, terminalCs;

    // Sales of 2,350 received with `cash` in the shop, in the terminal's copies, in its offline tables.
    int inShop(int cash) { return count(shopCs, QStringLiteral("Select Count(*) From %1 Where PctHab=2350 And PctRGum=%2").arg(table("PanChit")).arg(cash)); }
    int inTerminal(int cash)
    {
        return count(terminalCs, QStringLiteral("Select Count(*) From %1 Where PctHab=2350 And PctRGum=%2").arg(table("PanChitT")).arg(cash));
    }

    // The receipt printed since `before` names what the shop stored for the sale received with `cash`.
    void receiptAgreesWithShop(const QString &before, int cash)
    {
        const QString receipt = printed().mid(before.size());
        QCOMPARE(receiptsIn(receipt), 1);
        const qint64 change = vktest::scalarOf(DbConnection::openPrivate(shopCs, 10, nullptr, nullptr),
                                               QStringLiteral("Select PctCGum From %1 Where PctHab=2350 And PctRGum=%2").arg(table("PanChit")).arg(cash));
        QVERIFY2(QRegularExpression(QStringLiteral("받은금액:\\s+%1\\b").arg(gsGumText(Currency(cash), 0))).match(receipt).hasMatch(), qPrintable(receipt));
        QVERIFY2(QRegularExpression(QStringLiteral("거 스 름:\\s+%1\\b").arg(gsGumText(Currency(change), 0))).match(receipt).hasMatch(), qPrintable(receipt));
    }

    // Login through the relay, the two goods to settlement, `cash` typed and Enter: the save button has the keyboard.
    void toSave(Cashier &c, const QString &cash)
    {
        addOnlineLogin(c, 90000);
        c.addTwoGoodsToSettlement();
        c.addCashEnter(QStringLiteral("cash typed"), cash);
    }
    // The save, its COMMIT's answer lost on the way back; refuse: the shop cannot be reached again meanwhile.
    void saveLosingTheAnswer(Cashier &c, ShopThroughRelay &link, bool refuse)
    {
        addSaveBreakingTheLink(c, QStringLiteral("save; the answer to its commit lost"), *link.relay, CutRelay::At::AfterCommit, refuse);
    }

    // While the shop is silent: F9 on the sale's first line (and with `close` the program's close) is held back,
    // each time with the cashier told it is not known; the sale stays. The cursor goes back to the empty code cell.
    void leaveWhileSilent(Cashier &c, vktest::MsgBoxCapture &boxes, bool close)
    {
        boxes.boxes.clear();
        frmMain *m = frmMain::instance();
        m->vaSpread1->setCurrentCell(0, 0);
        QTest::keyClick(Cashier::focus(), Qt::Key_F9);
        if (close) m->close();
        c.check(texts(boxes) == QStringList(close ? 2 : 1, kStillNotKnown), texts(boxes).join(u'|'));
        c.check(m->isVisible() && saleOnScreen(), QStringLiteral("the sale left the screen"));
        m->vaSpread1->setCurrentCell(2, 0);
        boxes.boxes.clear();
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        shopCs = gsSetMainDB;
        terminalCs = gsSetPosDB;
    }

    // The shop answers again at once: the program asks it and finishes the sale it holds.
    void lostAnswerFoundInTheShop()
    {
        if (!vktest::isPg()) QSKIP("a database file owes no answer it can lose on the way: only a server's link can");
        ShopThroughRelay link(shopCs);
        QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
        const int shopBefore = inShop(5000), terminalBefore = inTerminal(5000);
        const QString printedBefore = printed();
        vktest::MsgBoxCapture boxes;
        Cashier c;
        toSave(c, QStringLiteral("5000"));
        saveLosingTheAnswer(c, link, false);
        c.add(QStringLiteral("finished: the change shown, the grid empty"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->Label7->text() == QStringLiteral("잔돈") && m->lblHabGum->text() == QStringLiteral("2,650"),
                    m->Label7->text() + u' ' + m->lblHabGum->text() + u' ' + texts(boxes).join(u'|'));
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("the sale is still on the grid"));
            m->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY(link.relay->struck());
        QCOMPARE(texts(boxes), QStringList{kStoredAfterAll});
        QCOMPARE(inShop(5000), shopBefore + 1);
        QCOMPARE(inTerminal(5000), terminalBefore + 1);
        receiptAgreesWithShop(printedBefore, 5000);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The shop does not answer when the store fails: the cashier is told it is not known, and a key that would
    // leave the sale finds out first. While the shop stays silent the sale stays; once it answers, the key ends in
    // the sale finished and printed once.
    void outcomeLearnedBeforeTheSaleIsLeft_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("cash");
        QTest::newRow("F9 on the sale's line") << int(Qt::Key_F9) << 10000;
        QTest::newRow("Esc in the code column") << int(Qt::Key_Escape) << 20000;
    }
    void outcomeLearnedBeforeTheSaleIsLeft()
    {
        QFETCH(int, key);
        QFETCH(int, cash);
        if (!vktest::isPg()) QSKIP("a database file owes no answer it can lose on the way: only a server's link can");
        ShopThroughRelay link(shopCs);
        QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
        const int shopBefore = inShop(cash), terminalBefore = inTerminal(cash);
        const QString printedBefore = printed();
        vktest::MsgBoxCapture boxes;
        Cashier c;
        toSave(c, QString::number(cash));
        saveLosingTheAnswer(c, link, true);
        c.add(QStringLiteral("told it is not known; F9 while the shop is silent"), [&] {
            if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
            const QStringList told = texts(boxes);
            c.check(told.size() == 1 && told[0].startsWith(QStringLiteral("저장오류:")) && told[0].contains(kNotKnown)
                        && told[0].contains(QStringLiteral("판매는 화면에 그대로 있으니 다시 저장하세요.")),
                    told.join(u'|'));
            c.check(saleOnScreen(), QStringLiteral("the sale left the screen"));
            c.check(inShop(cash) == shopBefore + 1, QStringLiteral("the shop does not hold the sale"));
            leaveWhileSilent(c, boxes, false);
            link.relay->refuseNew(false);
            return true;
        });
        c.add(QStringLiteral("the shop answers again: the key"), [&, key] {
            if (!salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key(key));
            c.check(texts(boxes) == QStringList{kStoredAfterAll}, texts(boxes).join(u'|'));
            frmMain *m = frmMain::instance();
            c.check(m->Label7->text() == QStringLiteral("잔돈") && gsSprText(m->vaSpread1, 1, 1).isEmpty(),
                    QStringLiteral("not finished: ") + m->Label7->text());
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(inShop(cash), shopBefore + 1);
        QCOMPARE(inTerminal(cash), terminalBefore + 1);
        receiptAgreesWithShop(printedBefore, cash);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The shop stays silent: nothing the cashier does leaves the sale but saving it again, which goes offline;
    // the next online login finds the sale in the shop already and counts it once.
    void outcomeNeverLearnedSavedAgain()
    {
        if (!vktest::isPg()) QSKIP("a database file owes no answer it can lose on the way: only a server's link can");
        const int cash = 30000;
        const int shopBefore = inShop(cash), terminalBefore = inTerminal(cash);
        const QString printedBefore = printed();
        {
            ShopThroughRelay link(shopCs);
            QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
            vktest::MsgBoxCapture boxes;
            Cashier c;
            toSave(c, QString::number(cash));
            saveLosingTheAnswer(c, link, true);
            c.add(QStringLiteral("not known; F9, then the program's close"), [&] {
                if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
                leaveWhileSilent(c, boxes, true);
                // Saved again: the shop is not reached and the counter goes offline.
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addCashEnter(QStringLiteral("offline settlement: cash"), QString::number(cash));
            c.addSave(QStringLiteral("saved offline"));
            c.add(QStringLiteral("stored and printed"), [&] {
                if (!salesScreenReady() || frmMain::instance()->Label7->text() != QStringLiteral("잔돈")) return false;
                c.check(giOnLine == 2, QStringLiteral("still online"));
                c.check(texts(boxes) == QStringList({kSaveAgain, kOffline}), texts(boxes).join(u'|'));
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            QCOMPARE(receiptsIn(printed().mid(printedBefore.size())), 1);
            gAdoMain.reset();
            gAdoPos.reset();
        }
        // The next online login sends the offline sale: the shop has it already and keeps it once.
        Cashier c2;
        addOnlineLogin(c2, c2.deadlineMs);
        c2.addCloseOnSalesScreen(QStringLiteral("online again"));
        VK_PLAY_CASHIER(c2);
        QCOMPARE(giOnLine, qint16(1));
        QCOMPARE(inShop(cash), shopBefore + 1);
        QCOMPARE(inTerminal(cash), terminalBefore + 1);
        QCOMPARE(count(terminalCs, QStringLiteral("Select Count(*) From %1 Where PctRGum=%2 And PctJunsong=0").arg(table("PanChit")).arg(cash)), 0);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The save waits on the shop: while the counter is held in the wait the settlement window says so (past a
    // second on another terminal's lock, that it waits for that terminal's store), and the line is gone once the
    // shop answers or the counter goes offline.
    void waitOnTheShopShown_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::addColumn<int>("cash");
        QTest::addColumn<int>("lookAfterMs");  // how long the program has waited when the line is read
        QTest::newRow("another terminal holds the sale table") << false << 40000 << 0;
        QTest::newRow("another terminal holds it past a second") << false << 45000 << 1500;
        QTest::newRow("the link to the shop stalls") << true << 50000 << 0;
    }
    void waitOnTheShopShown()
    {
        QFETCH(bool, stall);
        QFETCH(int, cash);
        QFETCH(int, lookAfterMs);
        if (lookAfterMs > 0 && !vktest::isPg()) QSKIP("a database file tells no one who waits on it");
        if (stall && !vktest::isPg()) QSKIP("a database file has no link to stall");
        std::unique_ptr<ShopThroughRelay> link;
        if (stall) {
            link = std::make_unique<ShopThroughRelay>(shopCs);
            QVERIFY2(link->error.isEmpty(), qPrintable(link->error));
        }
        const QString printedBefore = printed();
        QStringList told;
        bool shownWhileTold = false;
        setMsgBoxHook([&](const QString &text, int, const QString &title) {
            told << title + u':' + text;
            shownWhileTold = shownWhileTold || waitShown();
            return vbOK;
        });
        const auto unhook = qScopeGuard([] { setMsgBoxHook(nullptr); });
        std::unique_ptr<ShopLockHolder> holder;
        std::unique_ptr<WaitObserver> observer;
        Cashier c;
        toSave(c, QString::number(cash));
        c.add(QStringLiteral("the shop held up"), [&] {
            auto *save = Cashier::child<QPushButton>("cmdSave");
            if (!save || Cashier::focus() != save) return false;
            if (stall) link->relay->arm(CutRelay::At::StallNow);
            else holder = std::make_unique<ShopLockHolder>(shopCs, 3000);
            c.check(stall || holder->locked(), QStringLiteral("the other terminal took no lock"));
            return true;
        });
        c.add(QStringLiteral("save"), [&] {
            // The relay stalls its open links in its own thread: a save sent before it has would pass.
            if (stall && !link->relay->struck()) return false;
            ShopLockHolder *h = holder.get();
            CutRelay *r = stall ? link->relay.get() : nullptr;
            const int sentBefore = r ? r->heldSends() : 0;
            if (r) observer = std::make_unique<WaitObserver>(Cashier::modal(), [r, sentBefore] { return r->struck() && r->heldSends() > sentBefore; });
            else if (vktest::isPg()) {
                auto since = std::make_shared<QElapsedTimer>();
                observer = std::make_unique<WaitObserver>(
                    Cashier::modal(),
                    [h, since, lookAfterMs] {
                        if (!h->programWaiting()) return false;
                        if (!since->isValid()) since->start();
                        return since->elapsed() >= lookAfterMs;
                    },
                    [h] { h->release(); });
            }
            Cashier::post(Qt::Key_Return);
            if (h) h->go();
            return true;
        });
        c.add(QStringLiteral("stored"), [&] {
            if (!salesScreenReady() || frmMain::instance()->Label7->text() != QStringLiteral("잔돈")) return false;
            c.check(!waitShown(), QStringLiteral("the wait is still shown"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        // Only a server's session shows who waits on it: what the line said is read there.
        // Past a second, what it waits for: another counter's store of the same rows.
        // A loaded machine may read the first row's line only past that second: then either word is right.
        if (observer && lookAfterMs > 0) QCOMPARE(observer->seen(), ShopWaitNotice::lockText());
        else if (observer && !stall)
            QVERIFY2(observer->seen() == ShopWaitNotice::text() || observer->seen() == ShopWaitNotice::lockText(), qPrintable(observer->seen()));
        else if (observer) QCOMPARE(observer->seen(), ShopWaitNotice::text());
        // Gone before the switch box; no box at all after an answer that came.
        QCOMPARE(told, stall ? QStringList{kOffline} : QStringList());
        QVERIFY(!shownWhileTold);
        QCOMPARE(giOnLine, qint16(stall ? 2 : 1));
        QCOMPARE(receiptsIn(printed().mid(printedBefore.size())), 1);
        if (stall) QCOMPARE(count(terminalCs, QStringLiteral("Select Count(*) From %1 Where PctRGum=%2 And PctJunsong=0").arg(table("PanChit")).arg(cash)), 1);
        else QCOMPARE(inShop(cash), 1);
        holder.reset();
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstStoreOutcomeE2e)
#include "tst_store_outcome_e2e_db.moc"
