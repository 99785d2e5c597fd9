// The customer display on the second monitor (terminal setting giSetDisp 5) through the running program: while
// the cashier types a card on the approval screen the customer sees the card panel with the number masked from
// its 13th digit; a KIS card sale over 50,000 won raises "please sign" while the pad waits; its cancellation
// (code 6000) shows the cancellation panel and asks to sign again; the multi-merchant approval screen shows its panel too,
// a signed multi-merchant sale asks to sign and its F11 cancellation shows the cancellation panel. Each panel goes
// when its screen closes.
#include <QtTest>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "devices/display_mirror.h"
#include "devices/frm_display.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/movie_backend.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

frmDisplay *display()
{
    frmMain *m = frmMain::instance();
    return m ? m->CustomerDisplay : nullptr;
}
// The card panel's card number and amount as the customer sees them, once the panel is up.
bool cardPanelShows(QFrame *frmDisplay::*panel, QLabel *(frmDisplay::*labels)[14], const QString &card, const QString &amount)
{
    frmDisplay *d = display();
    return d && (d->*panel)->isVisible() && (d->*labels)[0]->text() == card && (d->*labels)[2]->text() == amount;
}
bool cardPanelGone(QFrame *frmDisplay::*panel)
{
    frmDisplay *d = display();
    return d && !(d->*panel)->isVisible();
}

} // namespace

class TstCustomerDisplayE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    // The advertising video plays on a stand-in player: this machine has no media back end to show it.
    FakeMovieBackend player;
    bool multiMade = false;
    // The shop made multi-merchant once, by whichever test needs it first.
    void multiMerchantShop()
    {
        if (multiMade) return;
        multiMade = true;
        makeMultiMerchantShop();
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        frmDisplay::setMovieBackend(&player);
        QVERIFY(SavePosSetting(QStringLiteral("giSetDisp"), QStringLiteral("5")));
    }
    void cleanupTestCase() { frmDisplay::setMovieBackend(nullptr); }

    void cardPanelAndPleaseSign()
    {
        // KIS through its library with a sign pad: a sale over 50,000 won asks the customer to sign.
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("10")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
        Cashier c;
        c.deadlineMs = 120000;
        bool signSeen = false;
        c.addLogin();
        c.add(QStringLiteral("eleven tins of spam rung up"), [&] {
            if (!salesScreenReady()) return false;
            c.check(display() && display()->isVisible(), QStringLiteral("no customer display on the second monitor"));
            for (int i = 0; i < 11; ++i) Cashier::ringUp({"8801007148212"});
            return true;
        });
        c.add(QStringLiteral("to settlement"), [&] {
            if (!salesScreenReady()) return false;
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("54,780"),
                    QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("approval screen: the panel up, twelve digits typed"), [&] {
            if (!Cashier::activeModalIs("frmCardChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            gpCardLibSimulator()->pad = CardLibSimulator::Pad::NeverAnswers;
            Cashier::type(QStringLiteral("941012519498"));
            return true;
        });
        c.add(QStringLiteral("twelve digits shown as typed"), [&] {
            if (!cardPanelShows(&frmDisplay::fraCard, &frmDisplay::cardLbl, QStringLiteral("941012519498"), QStringLiteral("54,780")))
                return false;
            Cashier::type(QStringLiteral("2"));
            return true;
        });
        c.add(QStringLiteral("the 13th digit masks the number"), [&] {
            if (!cardPanelShows(&frmDisplay::fraCard, &frmDisplay::cardLbl, QStringLiteral("941012***4982"), QStringLiteral("54,780")))
                return false;
            Cashier::type(QStringLiteral("468"));
            return true;
        });
        c.add(QStringLiteral("the whole number masked, F1"), [&] {
            if (!cardPanelShows(&frmDisplay::fraCard, &frmDisplay::cardLbl, QStringLiteral("941012******2468"), QStringLiteral("54,780")))
                return false;
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("the pad waits: please sign"), [&] {
            frmDisplay *d = display();
            if (!d || !d->SignPleaseFme->isVisible()) return false;
            signSeen = true;
            // The customer signs on the pad.
            if (gpCardLibSimulator()->kis().onEvent14) gpCardLibSimulator()->kis().onEvent14();
            return true;
        });
        c.add(QStringLiteral("approved: panel and notice gone; 6000 to cancel a card sale"), [&] {
            if (!salesScreenReady() || !cardPanelGone(&frmDisplay::fraCard) || display()->SignPleaseFme->isVisible()) return false;
            Cashier::ringUp({"6000"});
            return true;
        });
        c.add(QStringLiteral("its approval number"), [&] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtCommitNo) return false;
            Cashier::type(gpCardLibSimulator()->openApprovals().value(0).approvalNo);
            QTest::keyClick(m->txtCommitNo, Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the return to settlement"), [&] {
            frmMain *m = frmMain::instance();
            if (!salesScreenReady() || m->lblHabGum->text() != QStringLiteral("-54,780")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("cancellation screen: the card swiped again"), [&] {
            if (!Cashier::activeModalIs("frmDisCard") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            signSeen = false;
            Cashier::type(QStringLiteral("9410125194982468"));
            return true;
        });
        c.add(QStringLiteral("the cancellation panel shows the masked number, F2"), [&] {
            if (!cardPanelShows(&frmDisplay::fraCard2, &frmDisplay::card2Lbl, QStringLiteral("941012******2468"),
                                QStringLiteral("54,780")))
                return false;
            Cashier::post(Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("the pad waits again: please sign"), [&] {
            frmDisplay *d = display();
            if (!d || !d->SignPleaseFme->isVisible()) return false;
            signSeen = true;
            if (gpCardLibSimulator()->kis().onEvent14) gpCardLibSimulator()->kis().onEvent14();
            return true;
        });
        c.add(QStringLiteral("cancelled: panel and notice gone"), [&] {
            if (!salesScreenReady() || !cardPanelGone(&frmDisplay::fraCard2) || display()->SignPleaseFme->isVisible()) return false;
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        QVERIFY(signSeen);
        CardLibSimulator *sim = gpCardLibSimulator();
        QCOMPARE(sim->ledger.size(), 1);
        QCOMPARE(sim->ledger[0].amount, qint64(54780));
        QVERIFY(sim->ledger[0].cancelled);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void multiMerchantApprovalPanel()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        multiMerchantShop();
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("all by card"), Qt::Key_F3);
        c.add(QStringLiteral("multi-merchant approval screen: card swiped"), [&] {
            if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
            Cashier::type(QStringLiteral("9410125194982468=26121010000"));
            return true;
        });
        c.add(QStringLiteral("the panel shows the masked number, F1"), [&] {
            if (!cardPanelShows(&frmDisplay::fraCard, &frmDisplay::cardLbl, QStringLiteral("941012******2468=***********"),
                                QStringLiteral("2,350")))
                return false;
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("approved: panel gone"), [&] {
            if (!salesScreenReady() || !cardPanelGone(&frmDisplay::fraCard)) return false;
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // KICC with its pad: a multi-merchant sale over 50,000 won asks the customer to sign while the pad waits;
    // F11 puts the cancellation panel up with the number masked and, once F1 has read the sale, its card amount;
    // its signature asks again. Each goes with its window.
    void multiMerchantSignAndCancelPanel()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        multiMerchantShop();
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        Cashier c;
        c.deadlineMs = 120000;
        int signSeen = 0;
        // The customer signs on the pad once the display has asked.
        auto signWhenAsked = [&] {
            frmDisplay *d = display();
            if (!d || !d->SignPleaseFme->isVisible()) return false;
            ++signSeen;
            kiccDscx().setProperty(6, QStringLiteral("1"));
            return true;
        };
        c.addLogin();
        QStringList goods;
        for (int i = 0; i < 22; ++i) goods << QStringLiteral("8801043014809") << QStringLiteral("8801019306402");
        c.addGoodsToSettlement(QStringLiteral("both merchants' goods, 51,700 won"), goods);
        mm::addMultiCashKey(c, QStringLiteral("all by card"), Qt::Key_F3);
        c.add(QStringLiteral("card swiped, F1"), [&] {
            if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
            sim->pad = CardLibSimulator::Pad::AwaitsForever;
            Cashier::type(QStringLiteral("9410123412341236=26121010000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("the pad waits: please sign"), signWhenAsked);
        c.add(QStringLiteral("approved: panel and notice gone"), [&] {
            return salesScreenReady() && cardPanelGone(&frmDisplay::fraCard) && !display()->SignPleaseFme->isVisible();
        });
        mm::addCancelListing(c, QStringLiteral("9410123412341236"));
        c.add(QStringLiteral("the cancellation panel shows the masked number, F1"), [&] {
            frmDisplay *d = display();
            if (!d || !d->fraCard2->isVisible() || d->card2Lbl[0]->text() != QStringLiteral("941012******1236")) return false;
            c.check(!display()->SignPleaseFme->isVisible(), QStringLiteral("please sign before the signature is asked"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("the pad waits again: please sign, the sale's card amount on the panel"), [&] {
            return cardPanelShows(&frmDisplay::fraCard2, &frmDisplay::card2Lbl, QStringLiteral("941012******1236"),
                                  QStringLiteral("51,700"))
                && signWhenAsked();
        });
        c.add(QStringLiteral("cancelled: panel and notice gone"), [&] {
            if (!salesScreenReady() || !cardPanelGone(&frmDisplay::fraCard2) || display()->SignPleaseFme->isVisible()) return false;
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        sim->pad = CardLibSimulator::Pad::Signs;
        QCOMPARE(signSeen, 2);
        // The card's approvals, one per merchant, were all taken back.
        int approvals = 0;
        qint64 total = 0;
        for (const auto &e : sim->ledger) {
            if (e.maskedCard != QStringLiteral("941012******1236")) continue;
            ++approvals;
            QVERIFY(e.cancelled);
            total += e.amount;
        }
        QCOMPARE(approvals, 2);
        QCOMPARE(total, qint64(51700));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

int main(int argc, char **argv)
{
    // Two screens side by side: the cashier's and the customer's.
    QTemporaryDir dir;
    if (!vktest::useTwoScreens(dir, 1024, 768)) return 1;
    PosApplication app(argc, argv);
    TstCustomerDisplayE2e t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_customer_display_e2e_db.moc"
