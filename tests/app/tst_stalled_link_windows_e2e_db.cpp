// The link to a PostgreSQL shop stalls (nothing passes either way, the link never breaks) just before the key that
// stores in each window that stores: the counter waits on the stalled link once, the time the shop is given to
// answer, then goes offline with its box, and the cashier is back where Esc ends what is on screen. The waits are
// counted by the relay in front of the server: each link the program sent on and never heard back from is one.
#include <QtTest>

#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/session.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "cash_receipt_ledger.h"
#include "credit_script.h"
#include "killed_counter.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "shop_relay_script.h"
#include "test_support.h"

using namespace relayed;

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const QString kRice = QStringLiteral("2000000000251");

// One window that stores: the steps that bring the cashier to its storing key, whether the key is in hand, and the
// key, pressed with the link stalled.
struct StoringWindow {
    QString name;
    std::function<void(Cashier &)> reach;
    std::function<bool()> keyReady;
    std::function<void()> press;
};

bool onSave()
{
    auto *save = Cashier::child<QPushButton>("cmdSave");
    return save && Cashier::focus() == save;
}
void pressEnter() { Cashier::post(Qt::Key_Return); }

// A cash sale of ramen and snack stored; its chit number kept in `chit`.
void addCashSale(Cashier &c, qint32 &chit)
{
    c.addTwoGoodsToSettlement(QStringLiteral("cash sale rung up"));
    c.addCashEnter();
    c.addSave();
    c.add(QStringLiteral("cash sale stored"), [&chit] {
        if (!Cashier::salesScreenReady() || goSetBFChtNo == 0) return false;
        chit = goSetBFChtNo;
        return true;
    });
}

// 박서준 and his partner 보크식당 on the sale (F2, the end of his mobile number).
void addPartnerCustomer(Cashier &c)
{
    // A customer left on the sale goes first: F2 lets him go.
    c.add(QStringLiteral("no customer on the sale"), [] {
        if (!Cashier::salesScreenReady()) return false;
        if (gtCstCode.CcdKey.isZero()) return true;
        QTest::keyClick(Cashier::focus(), Qt::Key_F2);
        return false;
    });
    credit::addPartnerBuyer(c);
}

QList<StoringWindow> storingWindows(qint32 &chit, QString &approvalNo)
{
    return {
        {QStringLiteral("sale: save"),
         [](Cashier &c) {
             c.addTwoGoodsToSettlement();
             c.addCashEnter();
         },
         onSave, pressEnter},
        {QStringLiteral("Del: the chit's pay-back saved"),
         [&chit](Cashier &c) {
             addCashSale(c, chit);
             ret::addCorrectionFrame(c, [&chit] { return chit; }, [] {});
             ret::addConfirmCancellation(c);
         },
         [] { return Cashier::activeModalIs("frmCash") && onSave(); }, pressEnter},
        {QStringLiteral("F12, 8888: the returned goods' pay-back saved"),
         [&chit](Cashier &c) {
             addCashSale(c, chit);
             ret::addReturnModeRecall(c, [&chit] { return QString::number(chit); });
             c.add(QStringLiteral("recalled; Enter"), [] {
                 if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,350")) return false;
                 Cashier::post(Qt::Key_Return);
                 return true;
             });
             c.addCashEnter(QStringLiteral("the pay-back's cash box"));
         },
         onSave, pressEnter},
        {QStringLiteral("6000: the card's pay-back stored as the host cancels"),
         [&approvalNo](Cashier &c) {
             c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
             c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
             ret::addCardApproval(c, kCard);
             c.add(QStringLiteral("card sale stored"), [&approvalNo] {
                 if (!Cashier::salesScreenReady()) return false;
                 approvalNo = vktest::hostLedger().value(vktest::hostLedger().size() - 1).approvalNo;
                 return true;
             });
             ret::addApprovalRecall(c, [&approvalNo] { return approvalNo; });
             c.add(QStringLiteral("recalled; Enter"), [] {
                 if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,350")) return false;
                 Cashier::post(Qt::Key_Return);
                 return true;
             });
             c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
         },
         [] { return mm::typingIn("frmDisCard", "txtiCard"); },
         [] {
             Cashier::type(kCard);
             Cashier::post(Qt::Key_F2);
         }},
        {QStringLiteral("3000: the credit chit taken over, saved"),
         [&chit](Cashier &c) {
             addPartnerCustomer(c);
             c.addGoodsToSettlement(QStringLiteral("rice on credit"), {kRice});
             credit::addAllOnCredit(c, "frmCash");
             c.add(QStringLiteral("credit sale stored"), [&chit] {
                 if (!Cashier::salesScreenReady() || gtCstCode.CcdKey == Currency(2)) return false;
                 chit = goSetBFChtNo;
                 return true;
             });
             credit::addTakeOverPick(c, [&chit] { return chit; });
             c.add(QStringLiteral("taken over; Enter"), [] {
                 if (!Cashier::salesScreenReady() || glReuseChtNo == 0) return false;
                 Cashier::post(Qt::Key_Return);
                 return true;
             });
             c.addCashEnter(QStringLiteral("cash for the chit"));
         },
         onSave, pressEnter},
        {QStringLiteral("5000: the partner's collection in cash"),
         [](Cashier &c) {
             addPartnerCustomer(c);
             c.add(QStringLiteral("5000"), [] {
                 if (!Cashier::salesScreenReady()) return false;
                 Cashier::type(QStringLiteral("5000"));
                 Cashier::post(Qt::Key_Return);
                 return true;
             });
             c.add(QStringLiteral("cash typed"), [] {
                 if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
                 auto *box = mm::box("txtOiIpgum");
                 box->selectAll();
                 QTest::keyClicks(box, QStringLiteral("10000"));
                 return true;
             });
         },
         [] { return mm::typingIn("frmOiReturn", "txtOiIpgum"); },
         [] { QTest::keyClick(Cashier::focus(), Qt::Key_Return); }},
        {QStringLiteral("PgDn: the sale held"),
         [](Cashier &c) {
             c.add(QStringLiteral("rung up"), [] {
                 if (!Cashier::salesScreenReady()) return false;
                 Cashier::ringUp({"8801043014809", "8801019306402"});
                 return true;
             });
         },
         [] { return Cashier::salesScreenReady() && frmMain::instance()->lblHabGum->text() == QStringLiteral("2,350"); },
         [] { QTest::keyClick(Cashier::focus(), Qt::Key_PageDown); }},
        {QStringLiteral("7777: a cash receipt of no sale"),
         [](Cashier &c) {
             c.add(QStringLiteral("7777"), [] {
                 if (!Cashier::salesScreenReady()) return false;
                 Cashier::type(QStringLiteral("7777"));
                 Cashier::post(Qt::Key_Return);
                 return true;
             });
             c.add(QStringLiteral("number and amount typed"), [] {
                 if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
                 Cashier::type(QStringLiteral("01012345678"));
                 QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                 auto *gum = Cashier::child<QLineEdit>("txtiGum");
                 gum->selectAll();
                 QTest::keyClicks(gum, QStringLiteral("5000"));
                 return true;
             });
         },
         [] { return Cashier::activeModalIs("frmMoneyChk") && Cashier::focus() == Cashier::child<QLineEdit>("txtiGum"); }, pressEnter},
        {QStringLiteral("closing: the shift closed"),
         [](Cashier &c) {
             c.addOpenClosing();
             c.add(QStringLiteral("closing screen; F7"), [] {
                 if (!Cashier::activeModalIs("frmTerminate") || !Cashier::focus()) return false;
                 Cashier::post(Qt::Key_F7);
                 return true;
             });
             c.add(QStringLiteral("print confirmed"), [] {
                 if (!Cashier::activeModalIs("frmSelPrint") || !Cashier::focus()) return false;
                 Cashier::post(Qt::Key_Return);
                 return true;
             });
         },
         [] { return Cashier::modalIs("frmTerminate"); },
         [] { Cashier::post(Qt::Key_F6); }},
    };
}

} // namespace

class TstStalledLinkWindowsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QString shopCs;

private slots:
    void initTestCase()
    {
        VK_PREPARE_KILLABLE_COUNTER(home, scanPort);
        shopCs = gsSetMainDB;
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void oneWaitInEveryWindow_data()
    {
        QTest::addColumn<int>("window");
        qint32 chit = 0;
        QString approvalNo;
        const QList<StoringWindow> windows = storingWindows(chit, approvalNo);
        for (int i = 0; i < windows.size(); ++i) QTest::newRow(qPrintable(windows[i].name)) << i;
    }
    void oneWaitInEveryWindow()
    {
        if (!vktest::isPg()) QSKIP("a database file has no link to stall: only a server's does");
        QFETCH(int, window);
        const int answerMs = gtDbWaits.answerMs;
        const auto restore = qScopeGuard([answerMs] { gtDbWaits.answerMs = answerMs; });
        // The closing's password, as the cashier types it.
        setInputBoxHook([](const QString &prompt, const QString &, bool) {
            return prompt == QStringLiteral("삭제 비밀번호를 입력하세요") ? QStringLiteral("1234") : QString();
        });
        const auto unhook = qScopeGuard([] { setInputBoxHook(nullptr); });
        qint32 chit = 0;
        QString approvalNo;
        const StoringWindow w = storingWindows(chit, approvalNo)[window];
        ShopThroughRelay link(shopCs);
        QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
        CutRelay &relay = *link.relay;
        vktest::MsgBoxCapture boxes;
        // The closing's questions are answered yes.
        if (w.name.startsWith(QStringLiteral("closing"))) boxes.answer = vbYes;
        int escapes = 0;
        QElapsedTimer lastEsc;
        Cashier c;
        addOnlineLogin(c, 180000);
        w.reach(c);
        c.add(QStringLiteral("the link stalls"), [&] {
            if (!w.keyReady()) return false;
            // Short, so that each window waits out the shop in a few seconds; only from here on, so that a call slowed
            // by a loaded machine on the way to the key is not taken for a stall.
            gtDbWaits.answerMs = 3000;
            relay.stallNew(true);
            relay.arm(CutRelay::At::StallNow);
            return true;
        });
        c.add(QStringLiteral("the storing key"), [&] {
            // The relay stalls its open links in its own thread: a call sent before it has would pass.
            if (!relay.struck()) return false;
            w.press();
            lastEsc.start();
            return true;
        });
        // Whatever window is left open is ended by Esc.
        const auto backOnTheSalesScreen = [&] {
            if (Cashier::salesScreenReady()) return true;
            if (Cashier::modal() && lastEsc.elapsed() > 1000 && escapes < 12) {
                ++escapes;
                lastEsc.start();
                Cashier::post(Qt::Key_Escape);
            }
            return false;
        };
        c.add(QStringLiteral("back on the sales screen"), backOnTheSalesScreen);
        // Enter, which asks the shop first whatever is on the sale: offline at once, whether or not the window
        // went offline already.
        c.add(QStringLiteral("Enter"), [&] {
            Cashier::post(Qt::Key_Return);
            lastEsc.start();
            return true;
        });
        c.add(QStringLiteral("offline, back on the sales screen"), [&] {
            c.seen = QStringLiteral("online %1, told: %2").arg(giOnLine).arg(boxes.shown().join(u'|'));
            return backOnTheSalesScreen() && giOnLine == 2;
        });
        c.add(QStringLiteral("closed"), [&] {
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY2(relay.waitedLinks() == 1, qPrintable(QStringLiteral("%1 waits; told: %2").arg(relay.waitedLinks()).arg(boxes.shown().join(u'|'))));
        QVERIFY2(boxes.shown().count(kOffline) == 1, qPrintable(boxes.shown().join(u'|')));
        qInfo("%s: %d wait, %d links opened", qPrintable(w.name), relay.waitedLinks(), relay.opened());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstStalledLinkWindowsE2e)
#include "tst_stalled_link_windows_e2e_db.moc"
