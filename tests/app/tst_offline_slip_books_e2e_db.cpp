// A card slip typed by hand while the counter works offline, under the approval of a card sale counter 1 stored
// online (신라면, 950): 콩나물 (1,000) rung up offline, PgUp, the card, 1,000, the approval and its day, card company
// 0026, or the same 콩나물 paid back in return mode (F12) by a slip under it, counter 1 having paid its card sale back
// (Del, its host cancelling the approval) or not. On counter 1 its own database holds the approval: the slip is refused at its store in the books' words,
// nothing stored. On counter 2 nothing it holds names the approval: the slip is stored offline, and the next online
// login keeps it out of the shop's books, telling its chit, the approval and what to do, while the cash sale made
// after it reaches the shop. Each counter is this test program run again on its folder, in a process of its own.
#include <QtTest>

#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "settlement/settlement_state.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "books_audit_hosts.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"
#include "two_counters.h"

namespace {

const char *const kHome = "VK_SLIP_HOME";
const char *const kPlay = "VK_SLIP_PLAY";
const char *const kApproval = "VK_SLIP_APPROVAL";
const char *const kToldFile = "slip-told.txt";

QString env(const char *name) { return qEnvironmentVariable(name); }
QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }
qint64 copies() { return vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(table("PanChitT"))); }

// Enter on whatever window is in front, a key every half second, until the sales screen is back with `count`
// chits stored.
void addStoredByEnter(Cashier &c, const QString &name, const std::shared_ptr<qint64> &count)
{
    auto lastKey = std::make_shared<QElapsedTimer>();
    c.add(name, [count, lastKey] {
        if (Cashier::salesScreenReady() && copies() == *count) return true;
        if (!Cashier::modal() || (lastKey->isValid() && lastKey->elapsed() < 500)) return false;
        lastKey->start();
        Cashier::post(Qt::Key_Return);
        return false;
    });
}

} // namespace

class TstOfflineSlipBooksE2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;

    // In the test's process: counter `counter` plays `what` to its end.
    void playAt(int counter, const QString &what, const QString &approval = QString())
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QLatin1String(kHome), counter == 1 ? home1 : home2);
        e.insert(QLatin1String(kPlay), what);
        e.insert(QLatin1String(kApproval), approval);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("slipUnderAnotherChitsApproval:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY2(vktest::childEnded(p, 240000), qPrintable(what));
        QStringList said;
        for (const QString &line : QString::fromUtf8(p.readAll()).split(u'\n'))
            if (line.startsWith(QLatin1String("FAIL")) || line.contains(QLatin1String("Loc:"))) said << line;
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(QStringLiteral("counter %1 %2:\n").arg(counter).arg(what) + said.join(u'\n')));
    }

    // ---- In a counter's process

    static void playCounter()
    {
        const QString what = env(kPlay);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 120000;
        auto count = std::make_shared<qint64>(0);
        if (what.startsWith(QLatin1String("card sale"))) {
            const bool cancelled = what.endsWith(QLatin1String("cancelled"));
            c.addLogin();
            c.add(QStringLiteral("chits so far"), [count] {
                if (!Cashier::salesScreenReady()) return false;
                *count = copies() + 1;
                return true;
            });
            c.addGoodsToSettlement(QStringLiteral("신라면"), {QStringLiteral("8801043014809")});
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
            ret::addCardApproval(c, QStringLiteral("9410123412341234"));
            addStoredByEnter(c, QStringLiteral("the card sale stored"), count);
            if (cancelled) {
                // Paid back at once by Del: the host cancels the approval, the books tie the pay-back to the sale.
                ret::addCorrectionFrame(c, [] { return goSetBFChtNo; }, [] {});
                ret::addConfirmCancellation(c);
                c.add(QStringLiteral("one more chit to store"), [count] {
                    ++*count;
                    return true;
                });
                ret::addPayBackByCard(c, QStringLiteral("9410123412341234"), QStringLiteral("950"));
                addStoredByEnter(c, QStringLiteral("the pay-back stored"), count);
            }
        } else if (what.startsWith(QLatin1String("offline slip"))) {
            const bool refused = what.endsWith(QLatin1String("refused"));
            c.addOfflineLogin();
            c.add(QStringLiteral("chits so far"), [count] {
                if (!Cashier::salesScreenReady()) return false;
                *count = copies();
                return true;
            });
            const bool refund = what.contains(QLatin1String("refund"));
            if (refund)
                c.add(QStringLiteral("F12: return mode"), [] {
                    if (!Cashier::salesScreenReady()) return false;
                    QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                    return frmMain::instance()->returnMode() == 1;
                });
            c.addGoodsToSettlement(QStringLiteral("콩나물"), {QStringLiteral("2000000000220")});
            c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
            c.add(QStringLiteral("the card, 1,000, the approval and its day"), [&c, refund] {
                if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
                Cashier::type(QStringLiteral("9410123456789012"));
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                // A refund's slip takes back what the screen pays back.
                if (refund) {
                    c.check(mm::box("txtiGum")->text() == QStringLiteral("-1,000"), QStringLiteral("amount ") + mm::box("txtiGum")->text());
                } else {
                    mm::box("txtiGum")->selectAll();
                    Cashier::type(QStringLiteral("1000"));
                }
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                mm::box("txtiNo")->selectAll();
                Cashier::type(env(kApproval));
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                mm::box("txtiDate")->selectAll();
                Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")));
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.add(QStringLiteral("card company 0026"), [] {
                auto *ask = qobject_cast<QInputDialog *>(Cashier::modal());
                if (!ask || !ask->isActiveWindow()) return false;
                ask->setTextValue(QStringLiteral("0026"));
                Cashier::post(Qt::Key_Return);
                return true;
            });
            if (refused) {
                c.add(QStringLiteral("refused in the books' words, nothing stored"), [&c, &boxes, count] {
                    const QString shown = boxes.shown().join(u'|');
                    c.seen = shown + QStringLiteral(" / chits %1").arg(copies());
                    if (copies() != *count) {
                        c.check(false, QStringLiteral("stored: ") + shown);
                        return true;
                    }
                    if (!shown.contains(QStringLiteral("장부에 맞지 않아 아무것도 저장하지 않았습니다."))) return false;
                    c.check(shown.contains(QStringLiteral("승인번호 %1").arg(env(kApproval))) && shown.contains(QStringLiteral("이미 전표(")), shown);
                    boxes.answer = 6;  // 예: the window closes without storing
                    return true;
                });
                auto lastKey = std::make_shared<QElapsedTimer>();
                c.add(QStringLiteral("Esc back to the sales screen"), [lastKey] {
                    if (Cashier::salesScreenReady()) return true;
                    if (!Cashier::modal() || (lastKey->isValid() && lastKey->elapsed() < 500)) return false;
                    lastKey->start();
                    if (!Cashier::modal()->isActiveWindow()) Cashier::modal()->activateWindow();
                    Cashier::post(Qt::Key_Escape);
                    return false;
                });
            } else {
                c.add(QStringLiteral("one more chit to store"), [count] {
                    ++*count;
                    return true;
                });
                addStoredByEnter(c, QStringLiteral("the slip stored offline"), count);
            }
            // A cash sale after it, which the next online login sends whatever becomes of the slip.
            c.add(QStringLiteral("then a cash sale"), [count, &boxes] {
                if (!Cashier::salesScreenReady()) return false;
                if (frmMain::instance()->returnMode() == 1) {
                    QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                    return false;
                }
                boxes.answer = 1;
                *count = copies() + 1;
                return true;
            });
            c.addGoodsToSettlement(QStringLiteral("신라면 for cash"), {QStringLiteral("8801043014809")});
            c.addCashEnter();
            addStoredByEnter(c, QStringLiteral("the cash sale stored"), count);
        } else {
            c.addLogin();
            c.add(QStringLiteral("logged in"), [&boxes] {
                if (!Cashier::salesScreenReady()) return false;
                QFile f(ProgramFolder::file(QString::fromLatin1(kToldFile)));
                if (f.open(QIODevice::WriteOnly)) f.write(boxes.shown().join(u'|').toUtf8());
                return true;
            });
        }
        c.addCloseOnSalesScreen(what);
        VK_PLAY_CASHIER(c);
    }

    // ---- In the test's process

    qint64 shopNumber(const QString &sql)
    {
        const DbConn shop = vktest::openDb(shopConn);
        return vktest::scalarOf(shop, sql);
    }
    // The chits of one database holding card money under the approval.
    static QString holdersSql(const QString &chits, const QString &approval)
    {
        return QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard<>0").arg(chits, approval);
    }

private slots:
    void initTestCase()
    {
        if (!env(kPlay).isEmpty()) {
            ProgramFolder::set(env(kHome));
            frmMain::setScanPort(&scanPort);
            return;
        }
        VK_PREPARE_TWO_COUNTERS(shopConn, dir, home1, home2);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void slipUnderAnotherChitsApproval_data()
    {
        QTest::addColumn<int>("slipAt");
        QTest::addColumn<bool>("refund");
        QTest::addColumn<bool>("cancelled");  // counter 1 paid its card sale back, its host cancelling the approval
        QTest::newRow("counter 1, whose database holds it") << 1 << false << false;
        QTest::newRow("counter 2") << 2 << false << false;
        QTest::newRow("counter 2, a refund by slip") << 2 << true << false;
        QTest::newRow("counter 2, a refund by slip of an approval cancelled") << 2 << true << true;
    }
    void slipUnderAnotherChitsApproval()
    {
        if (!env(kPlay).isEmpty()) {
            playCounter();
            return;
        }
        QFETCH(int, slipAt);
        QFETCH(bool, refund);
        QFETCH(bool, cancelled);
        const QString home = slipAt == 1 ? home1 : home2;
        playAt(1, QStringLiteral("card sale") + (cancelled ? QStringLiteral(" cancelled") : QString()));
        if (QTest::currentTestFailed()) return;
        const QList<vktest::HostLedgerLine> ledger = vktest::hostLedgerLines(vktest::cardHostFile("ledger.txt", home1));
        QVERIFY(!ledger.isEmpty());
        QCOMPARE(ledger.last().cancelled, cancelled);
        const QString approval = ledger.last().approvalNo;
        const qint64 shopChits = shopNumber(QStringLiteral("Select Count(*) From %1").arg(table("PanChit")));
        const QString cashSales = QStringLiteral("Select Count(*) From %1 Where PctPosNo=%2 And PctMoney>0").arg(table("PanChit")).arg(slipAt);
        const qint64 cashBefore = shopNumber(cashSales);
        playAt(slipAt, QStringLiteral("offline slip") + (refund ? QStringLiteral(" refund") : QString()) + (slipAt == 1 ? QStringLiteral(" refused") : QString()),
               approval);
        if (QTest::currentTestFailed()) return;
        playAt(slipAt, QStringLiteral("online login"));
        if (QTest::currentTestFailed()) return;

        // The shop holds the approval on one chit (and its pay-back), and the cash sale after the slip.
        QCOMPARE(shopNumber(holdersSql(table("PanChit"), approval)), qint64(cancelled ? 2 : 1));
        QCOMPARE(shopNumber(QStringLiteral("Select Count(*) From %1").arg(table("PanChit"))), shopChits + 1);
        QCOMPARE(shopNumber(cashSales), cashBefore + 1);
        QFile toldFile(QDir(home).filePath(QString::fromLatin1(kToldFile)));
        QVERIFY(toldFile.open(QIODevice::ReadOnly));
        const QString told = QString::fromUtf8(toldFile.readAll());
        const DbConn terminal = vktest::openDb(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db"));
        QVERIFY(terminal);
        if (slipAt == 1) {
            // Refused at its store: the terminal holds the approval only on the card sale, and nothing is told.
            QVERIFY2(told.isEmpty(), qPrintable(told));
            QCOMPARE(vktest::scalarOf(terminal, holdersSql(table("PanChitT"), approval)), qint64(1));
        } else {
            // Kept on the counter, unsent, and told by its chit, the approval and what to do.
            QVERIFY2(told.contains(QStringLiteral("승인번호 %1").arg(approval)) && told.contains(QStringLiteral("이 계산대의 오프라인 전표("))
                         && told.contains(QStringLiteral("매장 장부에 넣지 않았습니다")) && told.contains(QStringLiteral("로그인할 때마다 다시 확인하고 알립니다"))
                         && told.contains(QStringLiteral("승인번호와 승인일자 그대로)으로 다시 계산하고")) && vktest::inKoreanOnly(told),
                     qPrintable(told));
            QCOMPARE(vktest::scalarOf(terminal, QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctJunsong=0").arg(table("PanChit"), approval)),
                         qint64(1));
        }
    }
};

VK_PROGRAM_TEST_MAIN(TstOfflineSlipBooksE2e)
#include "tst_offline_slip_books_e2e_db.moc"
