// Keys typed ahead of the window they are meant for, played from main() on the sample shop by the cashier's
// keys, each key with its typing time as the window system gives it:
// - a cash sale paid by two Enters typed 0 ms apart, at once behind the Enter that opens the payment window
//   (before it holds the keyboard) or the moment it is in front: every sale stored once, none left on screen;
// - a barcode read over a card sale recalled by its approval number (whose lines stay as sold): the refusal
//   box stays on the screen until the cashier answers it, by whichever scanner the code came, and the
//   keyboard is back on the grid after it.
#include <QtTest>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/message_box.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "records/chit_returns.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cashier_script.h"
#include "return_script.h"
#include "test_support.h"

namespace {

frmMain *w() { return frmMain::instance(); }
QString total() { return w()->lblHabGum->text(); }
// Lines holding goods (a code still being typed into a free row is none).
int linesRungUp()
{
    int n = 0;
    while (n < 150 && !gcVal(gsSprText(w()->vaSpread1, n + 1, 8)).isZero()) ++n;
    return n;
}

const QString kRamen = QStringLiteral("8801043014809"); // 신라면, 950 won
const QString kCard = QStringLiteral("9410123412341234");

QString chitTable() { return gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()); }

// Enter, Enter: typed together, the second 0 ms after the first.
void twoEnters()
{
    const quint64 at = Cashier::typingClock();
    Cashier::keyTyped(Qt::Key_Return, at);
    Cashier::keyTyped(Qt::Key_Return, at);
}

} // namespace

class TstKeysTypedAheadE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }
    void cleanup()
    {
        setMsgBoxHook(nullptr);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 200 sales of a ramen, each paid in cash by Enter in the cash box and Enter on "기 록" typed 0 ms apart:
    // every other one typed at once behind the Enter that opens the payment window, the others the moment the
    // window is in front. Each sale is stored once, paid 950 in cash; the books hold.
    void twoEntersAtOnce()
    {
        constexpr int kSales = 200;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 300000;
        qint64 chitsBefore = 0;
        vktest::BooksStart start;
        qint32 before = 0;
        int stored = 0;
        c.addLogin();
        c.add(QStringLiteral("the books before"), [&] {
            if (!salesScreenReady()) return false;
            chitsBefore = vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(chitTable()));
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        for (int i = 0; i < kSales; ++i) {
            const bool behind = i % 2 == 0;
            c.add(QStringLiteral("sale %1: rung up, Enter").arg(i + 1), [&, behind] {
                if (!salesScreenReady()) return false;
                before = goSetBFChtNo;
                Cashier::ringUp({"8801043014809"});
                Cashier::post(Qt::Key_Return);
                // Posted after the Enter: typed while the payment window opens.
                if (behind) QTimer::singleShot(0, qApp, twoEnters);
                return true;
            });
            if (!behind) c.add(QStringLiteral("sale %1: the window in front, Enter Enter").arg(i + 1), [] {
                if (!Cashier::activeModalIs("frmCash")) return false;
                QTimer::singleShot(0, qApp, twoEnters);
                return true;
            });
            c.add(QStringLiteral("sale %1: stored").arg(i + 1), [&] {
                if (!salesScreenReady() || goSetBFChtNo == before) return false;
                ++stored;
                return true;
            });
        }
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(stored, kSales);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'|')));
        QCOMPARE(vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1").arg(chitTable())) - chitsBefore, qint64(kSales));
        QCOMPARE(vktest::scalarOf(gAdoMain, QStringLiteral("Select Count(*) From %1 Where PctHab=950 And PctMoney=950 And PctCGum=0").arg(chitTable())),
                 qint64(kSales));
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void aScanOnALockedRecallIsRefusedOnScreen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("keyboard scanner, 5 ms a key") << QStringLiteral("keyboard");
        QTest::newRow("serial scanner") << QStringLiteral("serial");
        QTest::newRow("a digit typed by hand") << QStringLiteral("hand");
    }
    // A card sale of 2,350, recalled by 6000 and its approval number: its lines stay as sold. A barcode read
    // over it raises the refusal box, shown for real; the box is still there after the whole code has come
    // (the keyboard scanner's own Enter among it), nothing is rung up, and the cashier's Enter typed after it
    // closes it, with the keyboard back on the grid.
    void aScanOnALockedRecallIsRefusedOnScreen()
    {
        QFETCH(QString, how);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        QString approvalNo;
        const qsizetype approvals = gpCardLibSimulator() ? gpCardLibSimulator()->ledger.size() : 0;
        QElapsedTimer scanned;
        constexpr int kMsPerKey = 5;
        c.addLogin();
        c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        c.add(QStringLiteral("approved and stored"), [&] {
            if (!salesScreenReady() || !gpCardLibSimulator() || gpCardLibSimulator()->ledger.size() <= approvals) return false;
            approvalNo = gpCardLibSimulator()->ledger.last().approvalNo;
            return true;
        });
        ret::addApprovalRecall(c, [&] { return approvalNo; });
        c.add(QStringLiteral("the return on the screen; the code read"), [&] {
            if (!salesScreenReady() || total() != QStringLiteral("-2,350")) return false;
            // From here the boxes are shown on the screen and answered there. Each way of reading comes from the
            // event loop, as the keyboard's and the port's do.
            setMsgBoxHook(ShowMsgBox);
            scanned.start();
            if (how == QLatin1String("keyboard")) Cashier::scanByKeyboard(kRamen, kMsPerKey);
            else if (how == QLatin1String("serial")) QTimer::singleShot(0, this, [this] { scanPort.feed(kRamen.toLatin1() + '\r'); });
            else QTimer::singleShot(0, qApp, [] { Cashier::keyTyped(Qt::Key_8, QStringLiteral("8"), Cashier::typingClock()); });
            return true;
        });
        c.add(QStringLiteral("the refusal box stays after the code"), [&] {
            // Well after the scanner's last key.
            if (scanned.elapsed() < (kRamen.size() + 1) * kMsPerKey + 300) return false;
            auto *box = qobject_cast<QMessageBox *>(Cashier::modal());
            c.check(box && box->isVisible(), QStringLiteral("no box on the screen"));
            if (!box) return true;
            c.check(box->windowTitle() == ksChitReturnTitle && box->text().contains(QStringLiteral("판매한 그대로 반품합니다")),
                    QStringLiteral("box ") + box->windowTitle() + u':' + box->text());
            c.check(total() == QStringLiteral("-2,350") && linesRungUp() == 2, QStringLiteral("rung up: total ") + total());
            // The cashier has read it: Enter.
            Cashier::keyTyped(Qt::Key_Return, Cashier::typingClock());
            return true;
        });
        c.add(QStringLiteral("answered: back on the grid, the lines as sold"), [&] {
            if (Cashier::modal() || !salesScreenReady()) return false;
            c.check(total() == QStringLiteral("-2,350") && linesRungUp() == 2, QStringLiteral("rung up: total ") + total());
            setMsgBoxHook(nullptr);
            w()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
    }
};

VK_PROGRAM_TEST_MAIN(TstKeysTypedAheadE2e)
#include "tst_keys_typed_ahead_e2e_db.moc"
