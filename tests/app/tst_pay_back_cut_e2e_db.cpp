// A cash sale paid back whole by Del (거래취소) on a PostgreSQL counter whose link to the shop breaks as the pay-back
// commits and is opened again at once, so the counter stays online: reset before the server got the COMMIT, or
// dropped on the counter's side while the server holds the session idle in its transaction with the chit locked
// until it ends it. Played by the cashier's keys from the login, the link led through a relay the test cuts. The
// cashier is told the pay-back was not stored and finds it on screen again: saving it again stores it once, on the
// shop and on the terminal, and no box says the chit was not paid back.
#include <QtTest>

#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "return_script.h"
#include "shop_relay_script.h"
#include "test_support.h"

using namespace relayed;

namespace {

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

} // namespace

class TstPayBackCutE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QString shopCs, terminalCs;

    // The pay-backs of the chit on one database: refund chits of -2,350 and the records of its return.
    int refunds(const QString &cs, const char *chits) { return count(cs, QStringLiteral("Select Count(*) From %1 Where PctHab=-2350").arg(table(chits))); }

private slots:
    void initTestCase()
    {
        // The server ends a session idle in its transaction soon, and a lock is waited a second at a time: the dead
        // session's locks go within the test's time.
        gtDbWaits.idleTransactionMs = 4000;
        gtDbWaits.lockMs = 1000;
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        shopCs = gsSetMainDB;
        terminalCs = gsSetPosDB;
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void payBackSavedAgainAfterTheLinkBroke_data()
    {
        QTest::addColumn<int>("at");
        QTest::newRow("reset before the commit") << int(CutRelay::At::BeforeCommit);
        QTest::newRow("half-open: the server holds the session") << int(CutRelay::At::VanishCommit);
    }
    void payBackSavedAgainAfterTheLinkBroke()
    {
        if (!vktest::isPg()) QSKIP("a database file has no link to break: only a server's does");
        QFETCH(int, at);
        ShopThroughRelay link(shopCs);
        QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
        CutRelay &relay = *link.relay;
        const int shopBefore = refunds(shopCs, "PanChit"), terminalBefore = refunds(terminalCs, "PanChitT");
        vktest::MsgBoxCapture boxes;
        qint32 saleNo = 0;
        Cashier c;
        addOnlineLogin(c, 150000);
        c.addTwoGoodsToSettlement();
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("the cash sale stored"), [&] {
            if (!Cashier::salesScreenReady() || goSetBFChtNo == 0) return false;
            saleNo = goSetBFChtNo;
            return true;
        });
        ret::addCorrectionFrame(c, [&] { return saleNo; }, [] {});
        ret::addConfirmCancellation(c);
        addSaveBreakingTheLink(c, QStringLiteral("the pay-back saved, the link broken"), relay, CutRelay::At(at), false);
        c.add(QStringLiteral("told not stored; the pay-back on screen again"), [&] {
            const QString shown = boxes.shown().join(u'|');
            c.seen = shown;
            auto *save = Cashier::child<QPushButton>("cmdSave");
            if (!relay.struck() || boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmCash") || !save || Cashier::focus() != save) return false;
            c.check(shown.contains(QStringLiteral("저장하지 못했습니다")) && !shown.contains(QStringLiteral("취소되지 않았습니다")), shown);
            c.check(giOnLine == 1, QStringLiteral("offline"));
            c.check(frmMain::instance()->isVisible() && Cashier::child<QLabel>("lblHabGum")
                        && Cashier::child<QLabel>("lblHabGum")->text() == QStringLiteral("-2,350"),
                    QStringLiteral("not the pay-back on screen"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("stored"), [&] {
            c.seen = boxes.shown().join(u'|');
            if (!Cashier::salesScreenReady() || refunds(shopCs, "PanChit") != shopBefore + 1) return false;
            for (const QString &b : boxes.shown()) c.check(vktest::inKoreanOnly(b.section(u':', 1)), b);
            c.check(!c.seen.contains(QStringLiteral("취소되지 않았습니다")), c.seen);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY(relay.struck());
        // Once on each database, and the return recorded once.
        QCOMPARE(refunds(shopCs, "PanChit"), shopBefore + 1);
        QCOMPARE(refunds(terminalCs, "PanChitT"), terminalBefore + 1);
        QCOMPARE(count(shopCs, QStringLiteral("Select Count(*) From PanReturn Where PrtOrgChtNo=%1").arg(saleNo)), 1);
    }
};

VK_PROGRAM_TEST_MAIN(TstPayBackCutE2e)
#include "tst_pay_back_cut_e2e_db.moc"
