// A cashier pressing keys at random on the running program, started as main() starts it on the sample shop:
// scans of real and unknown codes by keyboard and by the serial scanner, digits, huge numbers, number codes,
// function and arrow keys, Esc and Enter, card numbers on the card screens, M and 7777 with numbers, amounts and
// Esc on the cash-receipt screens. A few fixed seeds, a few hundred actions each, bounded in time (more seeds by
// VK_RANDOM_SEEDS, e.g. "1-200" or "5,9"). Nothing may end the program or reach the application's last guard;
// afterwards every stored sale holds in both databases and every approval or cash receipt standing at the host
// is named by a stored row.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <random>

#include "app/pos_application.h"
#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "sale_consistency.h"
#include "test_support.h"

namespace {

const char *const kGoods[] = {"8801043014809", "8801019306402", "8801117750408", "8801094017200", "8801045520056",
                              "8809012345673", "2000000000206", "8801007148212", "8801043016049", "2000000000305"};
const char *const kNumberCodes[] = {"2701", "2702", "2800", "2900", "3000", "4000", "4444", "5000", "6000", "7000", "7777",
                                    "8000", "8888", "0500", "2700", "1001", "9999", "7777", "7777"};
const char *const kCards[] = {"9410123412341234", "4111111111111111", "94101234"};
// What a customer hands over for a cash receipt: mobile numbers, a business number, a number too short.
const char *const kReceiptNumbers[] = {"01012345678", "01098765432", "2148612345", "0101234"};

// Plays random actions from the event loop, one at a time; every key is posted, so a key that opens a
// window returns at once and the window's own loop goes on delivering the next keys to it.
class RandomCashier : public QObject {
public:
    RandomCashier(quint32 seed, int actions, qint64 budgetMs, SimulatedScanPort &scan)
        : m_rng(seed), m_left(actions), m_budgetMs(budgetMs), m_scan(scan), m_caughtSeen(PosApplication::caughtCount())
    {
        connect(&m_tick, &QTimer::timeout, this, &RandomCashier::tick);
    }
    void start()
    {
        m_clock.start();
        m_tick.start(5);
    }
    bool done() const { return m_left <= 0 || m_clock.elapsed() > m_budgetMs; }
    int played = 0;
    QStringList recent;    // the last actions, for a failure's report
    QStringList all;       // every action, with what the host was asked to do between them
    // The actions before and after the host gave an approval, for a report of one that stands without its row.
    QString around(const QString &approvalNo) const
    {
        const qsizetype at = all.indexOf(QStringLiteral("host: approval ") + approvalNo);
        if (at < 0) return QString();
        return all.mid(qMax<qsizetype>(0, at - 40), qMin<qsizetype>(at, 40) + 20).join(u'\n');
    }
    QStringList atCaught;  // the last actions when a failure first reached the last guard

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar(u'0' + pick(10));
        return s;
    }
    static QWidget *target()
    {
        QWidget *m = QApplication::activeModalWidget();
        QWidget *f = QApplication::focusWidget();
        if (m && (!f || f->window() != m)) return m;
        return f ? f : m;
    }
    // The next action waits until the keys before it have been delivered; a key counts as delivered when its
    // handling starts, since a window it opens keeps its handling open.
    void post(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ++m_pending;
        QTimer::singleShot(0, this, [this, key, mods] {
            --m_pending;
            if (QWidget *w = target()) QTest::keyClick(w, key, mods);
        });
    }
    void postText(const QString &text)
    {
        for (QChar c : text) {
            ++m_pending;
            QTimer::singleShot(0, this, [this, c] {
                --m_pending;
                if (QWidget *w = target()) QTest::keyClick(w, c.toLatin1());
            });
        }
    }
    void note(const QString &what)
    {
        all << what;
        recent << what;
        if (recent.size() > 60) recent.removeFirst();
    }

    void tick()
    {
        if (m_finishing || m_pending > 0) return;
        if (PosApplication::caughtCount() != m_caughtSeen && atCaught.isEmpty()) atCaught = recent;
        if (const CardLibSimulator *host = gpCardLibSimulator()) {
            if (m_hostSeen < 0) m_hostSeen = host->ledger.size();
            for (qsizetype i = m_hostSeen; i < host->ledger.size(); ++i) all << QStringLiteral("host: approval ") + host->ledger[i].approvalNo;
            m_hostSeen = host->ledger.size();
        }
        if (done()) {
            finish();
            return;
        }
        QWidget *m = QApplication::activeModalWidget();
        if (m && m->objectName() == QLatin1String("frmLog")) {
            if (!m->isActiveWindow() || !QApplication::focusWidget() || m == m_loginSeen) return;
            m_loginSeen = m;
            postText(QStringLiteral("1001"));
            post(Qt::Key_Return);
            postText(QStringLiteral("1234"));
            post(Qt::Key_Return);
            note(QStringLiteral("login"));
            return;
        }
        if (!frmMain::instance()) return;
        if (!target()) {
            // No window holds the keyboard (one closed without handing it back): the cashier clicks the sale.
            frmMain::instance()->activateWindow();
            frmMain::instance()->vaSpread1->setFocus();
            note(QStringLiteral("click on the sale"));
            return;
        }
        --m_left;
        ++played;
        const QString on = m ? m->objectName() : QStringLiteral("sales");
        const bool cardScreen = on == QLatin1String("frmCardChk") || on == QLatin1String("frmDisCard")
                             || on == QLatin1String("frmCardMulti");
        if (cardScreen && pick(3) != 0) {
            const QString card = QString::fromLatin1(kCards[pick(3)]);
            postText(card);
            post(Qt::Key_F1);
            note(on + QStringLiteral(": card ") + card.left(6));
            return;
        }
        // On a cash-receipt screen: the customer's number, an amount, the issue key, Enter or Esc at any step.
        const bool receiptScreen = on == QLatin1String("frmMoneyChk") || on == QLatin1String("frmMultiMon2");
        if (receiptScreen && pick(3) != 0) {
            const int roll = pick(6);
            if (roll < 3) {
                const QString number = QString::fromLatin1(kReceiptNumbers[pick(int(std::size(kReceiptNumbers)))]);
                postText(number);
                post(roll == 0 ? Qt::Key_F1 : Qt::Key_Return);
                note(on + QStringLiteral(": number ") + number);
            } else if (roll == 3) {
                const QString amount = QString::number(100 * (1 + pick(50)));
                postText(amount);
                post(Qt::Key_Return);
                note(on + QStringLiteral(": amount ") + amount);
            } else {
                const Qt::Key k = roll == 4 ? Qt::Key_F1 : Qt::Key_Escape;
                post(k);
                note(on + QStringLiteral(": key ") + QKeySequence(k).toString());
            }
            return;
        }
        // A cashier mostly pays in settlement and leaves the windows she opened by mistake.
        if (on == QLatin1String("frmCash") && pick(3) == 0) {
            static const Qt::Key pay[] = {Qt::Key_Return, Qt::Key_F2, Qt::Key_F3, Qt::Key_F3, Qt::Key_Tab, Qt::Key_M, Qt::Key_M};
            const Qt::Key k = pay[pick(int(std::size(pay)))];
            post(k);
            note(on + QStringLiteral(": pay ") + QKeySequence(k).toString());
            return;
        }
        if (m && !cardScreen && on != QLatin1String("frmCash") && pick(4) == 0) {
            post(Qt::Key_Escape);
            note(on + QStringLiteral(": leave"));
            return;
        }
        if (!m && pick(12) == 0) {
            post(Qt::Key_Return);
            note(on + QStringLiteral(": settle"));
            return;
        }
        static const Qt::Key singles[] = {Qt::Key_Return, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down,
                                          Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End,
                                          Qt::Key_Delete, Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5,
                                          Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11,
                                          Qt::Key_F12};
        const int roll = pick(100);
        if (roll < 18) {
            const QString code = QString::fromLatin1(kGoods[pick(int(std::size(kGoods)))]);
            postText(code);
            post(Qt::Key_Return);
            note(on + QStringLiteral(": scan ") + code);
        } else if (roll < 24) {
            const QString code = QString::fromLatin1(kGoods[pick(int(std::size(kGoods)))]);
            m_scan.feed(code.toLatin1() + '\r');
            note(on + QStringLiteral(": serial scan ") + code);
        } else if (roll < 28) {
            const QString code = QStringLiteral("88") + digits(11);
            postText(code);
            post(Qt::Key_Return);
            note(on + QStringLiteral(": unknown ") + code);
        } else if (roll < 43) {
            const QString d = digits(1 + pick(4));
            postText(d);
            if (pick(2) == 0) post(Qt::Key_Return);
            note(on + QStringLiteral(": digits ") + d);
        } else if (roll < 49) {
            const QString d = QString::number(1 + pick(9)) + digits(13 + pick(12));
            postText(d);
            if (pick(2) == 0) post(Qt::Key_Return);
            note(on + QStringLiteral(": huge ") + d);
        } else if (roll < 55) {
            const QString code = QString::fromLatin1(kNumberCodes[pick(int(std::size(kNumberCodes)))]);
            postText(code);
            post(Qt::Key_Return);
            note(on + QStringLiteral(": code ") + code);
        } else if (roll < 59) {
            static const char *const odd[] = {"-", ".", "=", "a", "12.5", "1e5", "-2480", "M", "+"};
            const QString t = QString::fromLatin1(odd[pick(int(std::size(odd)))]);
            postText(t);
            note(on + QStringLiteral(": typed ") + t);
        } else if (roll < 61) {
            const QString t = digits(20) + QStringLiteral("x7");
            QApplication::clipboard()->setText(t);
            post(Qt::Key_V, Qt::ControlModifier);
            note(on + QStringLiteral(": pasted ") + t);
        } else {
            const Qt::Key k = singles[pick(int(std::size(singles)))];
            post(k);
            note(on + QStringLiteral(": key ") + QKeySequence(k).toString());
        }
    }

    // Out of actions or time: every window closed, the sales window last, as the program ends; a box the
    // closing itself shows (what became of a sale's kept receipt) is closed as well.
    void finish()
    {
        m_finishing = true;
        m_tick.stop();
        connect(&m_closer, &QTimer::timeout, this, [this] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                if (auto *d = qobject_cast<QDialog *>(m)) d->done(QDialog::Rejected);
                else m->close();
                return;
            }
            frmMain *w = frmMain::instance();
            if (!w || !w->isVisible()) m_closer.stop();
            else if (!m_closing) {
                m_closing = true;
                w->close();
                m_closing = false;
            }
        });
        m_closer.start(5);
    }

    std::mt19937 m_rng;
    int m_left;
    qint64 m_budgetMs;
    SimulatedScanPort &m_scan;
    QTimer m_tick;
    QTimer m_closer;
    bool m_closing = false;
    QElapsedTimer m_clock;
    bool m_finishing = false;
    int m_pending = 0;
    int m_caughtSeen;
    QPointer<QWidget> m_loginSeen;
    qsizetype m_hostSeen = -1;
};

} // namespace

class TstRandomKeysE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void randomCashier_data()
    {
        QTest::addColumn<quint32>("seed");
        // 29 and 34 once left a cash receipt standing at the host that no stored row recorded (a sale of 0 whose
        // receipt took a typed amount; a receipt of a sale part paid by voucher, stored at the sale's total); 305
        // once had the card approve more than the sale (a negative own voucher typed before F3).
        QList<quint32> seeds{20260101u, 7u, 424242u, 29u, 34u, 305u};
        // More seeds for a search run on a developer's machine: "first-last" or a comma list.
        const QString more = qEnvironmentVariable("VK_RANDOM_SEEDS");
        if (!more.isEmpty()) seeds.clear();
        for (const QString &part : more.split(u',', Qt::SkipEmptyParts)) {
            const QStringList range = part.split(u'-');
            for (quint32 s = range.first().toUInt(); s <= range.last().toUInt(); ++s) seeds << s;
        }
        for (quint32 seed : seeds) QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        const int caught = PosApplication::caughtCount();
        RandomCashier cashier(seed, 300, 40000, scanPort);
        cashier.start();
        // The program may end on the way (a confirmed exit): it is started again, as the cashier would.
        for (int runs = 0; runs < 5 && !cashier.done(); ++runs) {
            WireProgram();
            Main();
        }
        // Whatever keys ended the last run, the windows are closed by now.
        for (int i = 0; i < 200 && QApplication::activeModalWidget(); ++i) QTest::qWait(10);
        QVERIFY2(PosApplication::caughtCount() == caught,
                 qPrintable(PosApplication::lastCaught() + QStringLiteral("\nactions before it:\n") + cashier.atCaught.join(u'\n')));
        QVERIFY2(cashier.played >= 100, qPrintable(QStringLiteral("only %1 actions played").arg(cashier.played)));
        DbConn shop, terminal;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        QCOMPARE(giOpenConnection(terminal, 1), qint16(0));
        QStringList faults = vktest::saleConsistencyFaults(shop, terminal, thisMonth());
        QString made;
        for (const QString &f : vktest::approvalsWithoutTheirRow(shop, thisMonth())) {
            faults << f;
            made += QStringLiteral("\nactions around %1:\n").arg(f.section(u' ', 1, 1)) + cashier.around(f.section(u' ', 1, 1));
        }
        // The actions go to the output whole: a failure's own message is cut short.
        if (!faults.isEmpty()) qWarning().noquote() << made + QStringLiteral("\nlast actions:\n") + cashier.recent.join(u'\n');
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeysE2e)
#include "tst_random_keys_e2e_db.moc"
