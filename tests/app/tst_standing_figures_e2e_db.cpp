// What the screens show is what stands, played by the cashier's keys on the running program: a refused read in a
// number cell leaves the totals as the cells stand, a failed card request shows nothing of an earlier reply, and
// a sale no payment box can take is refused before anything is paid or stored. (A refused correction's total:
// tst_card_money_e2e_db.)
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/spread_grid.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

const QString kOutOfRange = QStringLiteral("입력된 숫자가 범위를 넘었습니다.");

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

// The sales screen's totals panel and the first line's DC cell.
QStringList panel()
{
    frmMain *m = frmMain::instance();
    return {m->lblSuSum->text(), m->lblSuHab->text(), m->lblDCSum->text(), m->lblHabGum->text(), gsSprText(m->vaSpread1, 1, 6)};
}

} // namespace

class TstStandingFiguresE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // A read refused in a number cell: while the cashier is told, and after, the panel and the line's DC show
    // the cells as they stand again, not the read the key before had counted.
    void refusedReadLeavesTheTotals_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("read");
        // Cola at 1,800; Up and a scan's Enter put the cursor into its quantity cell.
        const QStringList toQuantity{"8801094017200", "Enter", "Up", "8809012345673", "Enter"};
        QTest::newRow("five nines typed as the quantity") << toQuantity << "99999";
        QTest::newRow("a barcode read into the quantity cell") << toQuantity << "8801045520056";
        // Ramen at 950; F6 puts the cursor into its price cell.
        QTest::newRow("a barcode typed as the price") << QStringList{"8801043014809", "Enter", "F6"} << "8801117750408";
    }
    void refusedReadLeavesTheTotals()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, read);
        QList<QStringList> atRefusal;
        setMsgBoxHook([&](const QString &text, int, const QString &) {
            if (text == kOutOfRange) atRefusal << panel();
            return vbOK;
        });
        const auto unhook = qScopeGuard([] { setMsgBoxHook(nullptr); });
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the read refused"), [&] {
            if (!salesScreenReady()) return false;
            for (const QString &s : before) Cashier::play(s);
            const QStringList standing = panel();
            Cashier::type(read);
            c.check(atRefusal.size() == 1, QStringLiteral("refusals told: %1").arg(atRefusal.size()));
            c.check(atRefusal.value(0) == standing, QStringLiteral("while told: ") + atRefusal.value(0).join(u'|') + QStringLiteral(" against ")
                                                         + standing.join(u'|'));
            c.check(panel() == standing, QStringLiteral("after: ") + panel().join(u'|') + QStringLiteral(" against ") + standing.join(u'|'));
            c.check(standing.value(2) == QStringLiteral("0") && standing.value(4).isEmpty(),
                    QStringLiteral("a discount before the read: ") + standing.join(u'|'));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A card request that fails after one whose reply said "정상승인" without an approval number: the card screen
    // shows nothing of that reply any more; nothing is approved or stored.
    void failedCardRequestShowsNoEarlierReply()
    {
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        using A = CardLibSimulator::Answer;
        sim->scriptHost({A::NoApprovalNo, {}, {}, {}});
        sim->scriptHost({A::TimeOut, {}, {}, {}});
        const auto unscript = qScopeGuard([sim] { sim->scriptHost({A::Rule, {}, {}, {}}); });
        const int approvalsBefore = int(sim->openApprovals().size());
        const qint64 storedBefore = vktest::scalarOf(DbConnection::openPrivate(gsSetPosDB, 10, nullptr, nullptr), QStringLiteral("Select Count(*) From ") + table("PanChitT"));
        vktest::MsgBoxCapture boxes;
        // Every text the card screen shows.
        auto shown = [] {
            QStringList out;
            for (QLabel *l : Cashier::modal()->findChildren<QLabel *>()) out << l->text();
            for (QLineEdit *e : Cashier::modal()->findChildren<QLineEdit *>()) out << e->text();
            return out.join(u'|');
        };
        auto onCardScreen = [] { return Cashier::activeModalIs("frmCardChk") && Cashier::focus() == Cashier::child<QLineEdit>("txtiCard"); };
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        c.add(QStringLiteral("card typed: the reply without an approval number"), [&] {
            if (!onCardScreen()) return false;
            Cashier::type(QStringLiteral("9410123412341234"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("again: no answer"), [&] {
            if (!onCardScreen()) return false;
            c.check(shown().contains(QStringLiteral("정상승인")), QStringLiteral("the first reply not shown: ") + shown());
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("failed: nothing of the first reply"), [&] {
            if (!onCardScreen()) return false;
            c.check(!shown().contains(QStringLiteral("정상승인")), QStringLiteral("still shown: ") + shown());
            c.check(Cashier::box("txtiNo").isEmpty() && Cashier::box("txtiDate").isEmpty(), QStringLiteral("an approval shown"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        // The card screen left without an approval closes the settlement too.
        c.addCloseOnSalesScreen(QStringLiteral("nothing paid"));
        VK_PLAY_CASHIER(c);
        QVERIFY(sim->requestsSeen >= 2);
        QCOMPARE(int(sim->openApprovals().size()), approvalsBefore);
        QCOMPARE(vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From ") + table("PanChitT")), storedBefore);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A line of 999 at 99,999,999 makes a total no payment box can hold: the settlement refuses it as it opens,
    // before any key pays it, and the sale stays on the sales screen; nothing is stored or asked of the card host.
    void totalNoBoxTakesRefused()
    {
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        const qint32 requestsBefore = sim->requestsSeen;
        const qint64 storedBefore = vktest::scalarOf(DbConnection::openPrivate(gsSetPosDB, 10, nullptr, nullptr), QStringLiteral("Select Count(*) From ") + table("PanChitT"));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("999 ramen at 99,999,999; Enter"), [&] {
            if (!salesScreenReady()) return false;
            for (const QString &s : {"8801043014809", "Enter", "999", "Enter", "F6", "99999999", "Enter"}) Cashier::play(s);
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("99,899,999,000"), frmMain::instance()->lblHabGum->text());
            c.check(boxes.boxes.isEmpty(), QStringLiteral("the line was refused"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("refused: back on the sales screen"), [&] {
            if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
            c.check(boxes.boxes.size() == 1 && boxes.boxes[0].text == kOutOfRange && boxes.boxes[0].title == QStringLiteral("입력오류"),
                    boxes.boxes[0].title + u':' + boxes.boxes[0].text);
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("99,899,999,000"), QStringLiteral("the sale left the screen"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QCOMPARE(sim->requestsSeen, requestsBefore);
        QCOMPARE(vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From ") + table("PanChitT")), storedBefore);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstStandingFiguresE2e)
#include "tst_standing_figures_e2e_db.moc"
