// A counter's link to a PostgreSQL shop dies as its sale commits, and the server never hears of it (a router that
// dropped the flow): the server holds the dead session idle in its transaction, with the rows it wrote locked. The
// server ends that session once it has sat idle for the time the program's sessions give it, and its locks go with
// it; meanwhile a save that meets them waits them out, on this counter and on another one, and stores once. A lock
// that never goes holds a save only so long: then the counter goes offline as when the shop stops answering, and
// the sale is stored on the terminal. Counter 1 reaches the shop through a relay of the test's own that drops the
// counter's side of the link and keeps the server's side open and silent; counter 2 reaches it directly. Each
// counter is this test program run again in a process of its own.
#include <QtTest>

#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/scramble.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "shop_relay_script.h"
#include "test_support.h"
#include "two_counters.h"

using namespace relayed;

namespace {

const char *const kHome = "VK_HALF_OPEN_HOME";
const char *const kRole = "VK_HALF_OPEN_ROLE";

// The waits every process of the test gives the shop: short, so that the test does not sit out the program's own,
// yet long enough for counter 1 to be told and both counters to save while the dead session still holds its locks,
// however loaded the machine.
constexpr int kIdleTransactionMs = 15000;
constexpr int kLockMs = 2000;

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

// Sales of `hab` a counter holds in the shop.
int salesInShop(const QString &shopCs, int posNo, int hab)
{
    return count(shopCs, QStringLiteral("Select Count(*) From %1 Where PctPosNo=%2 And PctHab=%3").arg(table("PanChit")).arg(posNo).arg(hab));
}

// Sessions of the shop's database the server holds idle inside a transaction.
int idleInTransaction(const QString &shopCs)
{
    return count(shopCs, QStringLiteral("Select Count(*) From pg_stat_activity Where datname = current_database()"
                                        " And state = 'idle in transaction'"));
}

// The chits this counter's terminal holds.
int terminalChits()
{
    return int(vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(table("PanChitT"))));
}

// Sales of `hab` the terminal holds to send to the shop.
int offlineSales(int hab)
{
    return int(vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1 Where PctHab=%2 And PctJunsong=0").arg(table("PanChit")).arg(hab)));
}

// The sale's goods rung up and Enter, the whole paid in cash, and the save button in hand.
void addToSave(Cashier &c, const QString &name, const QStringList &codes)
{
    c.addGoodsToSettlement(name, codes);
    c.addCashEnter(name + QStringLiteral(": cash"));
}

bool onSave()
{
    auto *save = Cashier::child<QPushButton>("cmdSave");
    return save && Cashier::focus() == save;
}

// The sale on screen saved again, whichever window the cashier was left in: Enter on the sales screen, in the
// cash box and on the save button, one key at a time.
void saveAgain(QElapsedTimer &lastKey)
{
    if (lastKey.isValid() && lastKey.elapsed() < 500) return;
    if (Cashier::cashBox()) QTest::keyClick(Cashier::cashBox(), Qt::Key_Return);
    else if (onSave() || Cashier::salesScreenReady()) Cashier::post(Qt::Key_Return);
    else return;
    lastKey.start();
}

// Another program's session on the shop that takes the write lock of the month's sale table and keeps it until
// released: it keeps its transaction busy, so the server never ends it.
class LockNeverLetGo {
public:
    explicit LockNeverLetGo(const QString &cs)
    {
        m_thread = std::thread([this, cs] {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("vk_never_let_go"));
                const QString server = cs.section(QStringLiteral("server="), 1).section(u';', 0, 0);
                c.setHostName(server.section(u',', 0, 0));
                c.setPort(server.section(u',', 1).toInt());
                c.setUserName(cs.section(QStringLiteral("uid="), 1).section(u';', 0, 0));
                c.setDatabaseName(cs.section(QStringLiteral("database="), 1).section(u';', 0, 0));
                if (c.open()) {
                    QSqlQuery q(c);
                    const bool ok = q.exec(QStringLiteral("Begin"))
                                    && q.exec(QStringLiteral("Lock Table %1 In Exclusive Mode").arg(table("PanChit")));
                    m_state = ok ? 1 : -1;
                    while (ok && !m_release.load()) {
                        q.exec(QStringLiteral("Select 1"));
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    }
                    q.exec(QStringLiteral("Rollback"));
                } else {
                    m_state = -1;
                }
                c.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("vk_never_let_go"));
        });
        while (m_state.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~LockNeverLetGo()
    {
        m_release = true;
        m_thread.join();
    }
    bool locked() const { return m_state.load() == 1; }

private:
    std::atomic<int> m_state{0};
    std::atomic<bool> m_release{false};
    std::thread m_thread;
};

} // namespace

class TstHalfOpenLinkE2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;

    static QString role() { return qEnvironmentVariable(kRole); }

    void startCounter(QProcess &p, const QString &home, const QString &what)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHome), home);
        env.insert(QLatin1String(kRole), what);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("aDeadLinkLetsGoAndBothCountersStore")});
    }

    // Counter 1: its sale saved as the link dies at the commit; told so, it waits for the test's word, saves the sale
    // again and sells one more. Nothing more is told, and the counter stays online.
    void playVanishing()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        int chits = 0;
        addOnlineLogin(c, c.deadlineMs);
        c.add(QStringLiteral("the sales screen"), [&chits] {
            if (!Cashier::salesScreenReady()) return false;
            chits = terminalChits();
            return true;
        });
        addToSave(c, QStringLiteral("ramen and snack"), {QStringLiteral("8801043014809"), QStringLiteral("8801019306402")});
        c.add(QStringLiteral("save, the link dying at the commit"), [&c] {
            if (!onSave()) return false;
            c.check(vktest::announce(QStringLiteral("saving")), QStringLiteral("the test is gone"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("told; the test's word"), [&] {
            if (boxes.boxes.isEmpty() || Cashier::activeModalIs("msgBox")) return false;
            if (!onSave() && !Cashier::salesScreenReady()) return false;
            c.check(boxes.boxes.size() == 1 && !boxes.shown().first().contains(QStringLiteral("다른 단말기나 작업이")), boxes.shown().join(u'|'));
            c.check(vktest::announce(QStringLiteral("told")), QStringLiteral("the test is gone"));
            return true;
        });
        QElapsedTimer lastKey;
        c.add(QStringLiteral("saved again"), [&] {
            if (Cashier::salesScreenReady() && terminalChits() == chits + 1) return true;
            saveAgain(lastKey);
            return false;
        });
        addToSave(c, QStringLiteral("one more sale: cider"), {QStringLiteral("8801056038014")});
        c.addSave(QStringLiteral("saved"));
        c.add(QStringLiteral("stored, still online"), [&] {
            if (!Cashier::salesScreenReady() || terminalChits() != chits + 2) return false;
            c.check(giOnLine == 1, QStringLiteral("offline"));
            c.check(boxes.boxes.size() == 1, boxes.shown().join(u'|'));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
    }

    // Counter 2: its sale in hand, it waits for the test's word and saves while counter 1's dead session holds the
    // chit number both counters take next: stored, nothing told, still online.
    void playOther()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        int chits = 0;
        c.addLogin();
        c.add(QStringLiteral("the sales screen"), [&chits] {
            if (!Cashier::salesScreenReady()) return false;
            chits = terminalChits();
            return true;
        });
        addToSave(c, QStringLiteral("snack"), {QStringLiteral("8801019306402")});
        c.add(QStringLiteral("ready; the test's word; save"), [&c] {
            if (!onSave()) return false;
            c.check(vktest::announce(QStringLiteral("ready")), QStringLiteral("the test is gone"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("stored, nothing told"), [&] {
            if (!Cashier::salesScreenReady() || terminalChits() != chits + 1) return false;
            c.check(boxes.boxes.isEmpty(), boxes.shown().join(u'|'));
            c.check(giOnLine == 1, QStringLiteral("offline"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
    }

private slots:
    void initTestCase()
    {
        gtDbWaits.idleTransactionMs = kIdleTransactionMs;
        gtDbWaits.lockMs = kLockMs;
        VK_COUNTER_OR_TWO_COUNTERS(!role().isEmpty(), qEnvironmentVariable(kHome), scanPort, shopConn, dir, home1, home2);
        if (!vktest::isPg()) return;
        // Running chit numbers, shared by the counters: both take the one the dead session wrote.
        const DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Delete From VokRegistry Where RegKey=?"), {QStringLiteral("PosChitNoSeq")})));
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                           {QStringLiteral("PosChitNoSeq"), 1, QString()})));
    }

    void aDeadLinkLetsGoAndBothCountersStore()
    {
        if (role() == QLatin1String("vanishing")) return playVanishing();
        if (role() == QLatin1String("other")) return playOther();
        if (!vktest::isPg()) QSKIP("a database file's locks go with the program that held them: only a server keeps a dead link's");
        CutRelay relay(relayTargetPort(shopConn));
        QVERIFY(relay.ok());
        ProgramFolder::set(home1);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(throughRelay(shopConn, relay.port()))));

        QProcess vanishing, other;
        const auto stop = qScopeGuard([&] {
            for (QProcess *p : {&vanishing, &other})
                if (p->state() != QProcess::NotRunning) p->kill(), p->waitForFinished(10000);
        });
        startCounter(other, home2, QStringLiteral("other"));
        QVERIFY2(vktest::counterAnnounced(other, "ready"), "counter 2 never had its sale in hand");
        startCounter(vanishing, home1, QStringLiteral("vanishing"));
        QVERIFY2(vktest::counterAnnounced(vanishing, "saving"), "counter 1 never had its sale in hand");
        relay.arm(CutRelay::At::VanishCommit);
        vanishing.write("go\n");
        QVERIFY2(vktest::counterAnnounced(vanishing, "told"), "counter 1 was never told");
        QElapsedTimer sinceVanished;
        sinceVanished.start();
        QVERIFY(relay.struck());
        QCOMPARE(relay.vanishedEnded(), 0);
        QCOMPARE(idleInTransaction(shopConn), 1);
        // Both counters save while the dead session holds its locks.
        other.write("go\n");
        vanishing.write("go\n");
        qint64 endedMs = -1;
        while (!vktest::childEnded(vanishing, 50) || !vktest::childEnded(other, 50)) {
            if (endedMs < 0 && relay.vanishedEnded() > 0) endedMs = sinceVanished.elapsed();
            QVERIFY2(sinceVanished.elapsed() < 200000, "the counters never ended");
        }
        if (endedMs < 0 && relay.vanishedEnded() > 0) endedMs = sinceVanished.elapsed();
        QVERIFY2(vanishing.exitCode() == 0, "counter 1 failed");
        QVERIFY2(other.exitCode() == 0, "counter 2 failed");
        // The server ended the dead session the time it was given after its last statement, however loaded the
        // machine (the test took some of that time to look, before it began to count).
        QVERIFY2(endedMs >= 0 && endedMs < kIdleTransactionMs + 20000, qPrintable(QString::number(endedMs)));
        qInfo("the dead session ended %lld ms after counter 1 was told", endedMs);
        QCOMPARE(idleInTransaction(shopConn), 0);
        QCOMPARE(salesInShop(shopConn, 1, 2350), 1);
        QCOMPARE(salesInShop(shopConn, 1, 1600), 1);
        QCOMPARE(salesInShop(shopConn, 2, 1400), 1);
    }

    // A lock another program keeps busy never goes: the save waits it out only so long, then the counter goes offline
    // with the box a stopped server gives, and is told the sale was not stored; saving again stores it on the
    // terminal, to be sent at the next online login.
    void aLockNeverLetGoTurnsTheCounterOffline()
    {
        if (!role().isEmpty()) return;
        if (!vktest::isPg()) QSKIP("a database file refuses a second writer at once instead of holding it");
        ProgramFolder::set(home1);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(shopConn)));
        LoadPosSet();
        vktest::MsgBoxCapture boxes;
        std::unique_ptr<LockNeverLetGo> holder;
        QElapsedTimer sinceSave;
        qint64 toldMs = -1;
        Cashier c;
        c.deadlineMs = 120000;
        addOnlineLogin(c, c.deadlineMs);
        addToSave(c, QStringLiteral("ramen"), {QStringLiteral("8801043014809")});
        c.add(QStringLiteral("the sale table locked; save"), [&] {
            if (!onSave()) return false;
            holder = std::make_unique<LockNeverLetGo>(shopConn);
            c.check(holder->locked(), QStringLiteral("no lock taken"));
            sinceSave.start();
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("offline, told"), [&] {
            c.seen = boxes.shown().join(u'|');
            if (boxes.boxes.size() < 2 || (!onSave() && !Cashier::salesScreenReady())) return false;
            toldMs = sinceSave.elapsed();
            c.check(giOnLine == 2, QStringLiteral("still online"));
            return true;
        });
        QElapsedTimer lastKey;
        c.add(QStringLiteral("saved again; stored on the terminal"), [&] {
            if (Cashier::salesScreenReady() && offlineSales(950) == 1) {
                frmMain::instance()->close();
                return true;
            }
            saveAgain(lastKey);
            return false;
        });
        VK_PLAY_CASHIER(c);
        const QStringList told = boxes.shown();
        QVERIFY2(told.size() == 2 && told[0] == kOffline && told[1].contains(QStringLiteral("판매를 저장하지 못했습니다."))
                     && told[1].contains(QStringLiteral("다른 단말기나 작업이 데이터베이스를 쓰고 있어")),
                 qPrintable(told.join(u'|')));
        // Written again for the time the server gives an idle transaction and two lock waits, and not much longer.
        QVERIFY2(toldMs >= gtDbWaits.heldUpMs() && toldMs < gtDbWaits.heldUpMs() + 20000, qPrintable(QString::number(toldMs)));
        holder.reset();
        QCOMPARE(salesInShop(shopConn, 1, 950), 0);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstHalfOpenLinkE2e)
#include "tst_half_open_link_e2e_db.moc"
