// Card money across a sale's life, played by the cashier's keys on the running program and the simulated
// card host of the sample shop: a card sale and its correction, a second return of a chit refused, a store
// that fails after the approval and then stores it once, and a day of mixed sales after which the card
// amounts stored are the host's approvals less its cancellations.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/card_kept.h"
#include "settlement/cash_settlement.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kEvenCard = QStringLiteral("9410123412341234");
const QString kOddCard = QStringLiteral("9410123412341235");

struct Chit {
    qint32 no = 0;
    Currency hab, card, money;
    QString cmitNo, cmitDate;
};

// This month's chits of one table, in chit order.
QList<Chit> chits(const DbConn &c, const QString &base)
{
    QList<Chit> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctChtNo, PctHab, PctCard, PctMoney, PctCmitNo, PctCmitDate From %1 Order By PctChtNo")
                                     .arg(gsMonTableName(QString(), base, thisMonth()))));
    for (; rs && !rs->eof(); rs->moveNext())
        out << Chit{qint32(gcVal(rs->field(0)).wholeTrunc()), gcVal(rs->field(1)), gcVal(rs->field(2)), gcVal(rs->field(3)),
                    gsVal(rs->field(4)), gsVal(rs->field(5))};
    CloseRs(rs);
    return out;
}

Currency storedCard(const QList<Chit> &all)
{
    Currency sum;
    for (const Chit &c : all) sum += c.card;
    return sum;
}

// What the host holds: its approvals less its cancellations (a cancelled approval holds nothing).
Currency hostHolds(const CardLibSimulator &sim)
{
    Currency sum;
    for (const CardLibSimulator::LedgerEntry &e : sim.openApprovals()) sum += Currency(e.amount);
    return sum;
}

QStringList texts(const vktest::MsgBoxCapture &boxes) { return mm::texts(boxes); }

using ret::addCardApproval;
using ret::addCardOnScreen;
using ret::addConfirmCancellation;
using ret::addCorrectionFrame;
using ret::addPayBackByCard;
using ret::addPayBackByCash;

// The sale paid in cash in full with Enter in the cash box and Enter on the save button.
void addCashPayment(Cashier &c)
{
    c.addCashEnter();
    c.addSave();
}

} // namespace

class TstCardMoneyE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    CardLibSimulator &sim() { return *gpCardLibSimulator(); }

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // A card sale, then Del, its number, 거래취소, 확인: the pay-back cancels the card with the stored
    // approval, and the refund chit is stored with the cancellation's result. A second return of the same
    // chit is refused before anything is paid back.
    void correctionCancelsTheCard()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        qint32 sold = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        addCardApproval(c, kEvenCard);
        addCorrectionFrame(c, [&] { return sold = goSetBFChtNo; }, [] {});
        addConfirmCancellation(c);
        addPayBackByCard(c, kEvenCard, QStringLiteral("2,350"));
        addCorrectionFrame(c, [&] { return sold; }, [&] {
            frmMain *m = frmMain::instance();
            c.check(texts(boxes).join(u'|').contains(QStringLiteral("이미 반품")), QStringLiteral("messages ") + texts(boxes).join(u'|'));
            c.check(!m->cmdSave->isEnabled(), QStringLiteral("확인 enabled for a returned chit"));
            c.check(m->txtChtNoX->text().isEmpty(), QStringLiteral("number kept"));
            QTest::keyClick(m->txtChtNoX, Qt::Key_Escape);
        });
        // The card cancellation by approval number (F11) refuses it too, before the host is asked.
        c.add(QStringLiteral("F11"), [] {
            if (!Cashier::salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F11);
            return true;
        });
        c.add(QStringLiteral("approval number typed"), [&] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtCommitNo) return false;
            boxes.boxes.clear();
            Cashier::type(sim().ledger.value(0).approvalNo);
            QTest::keyClick(m->txtCommitNo, Qt::Key_Return);
            c.check(texts(boxes).join(u'|').contains(QStringLiteral("이미 반품")), QStringLiteral("messages ") + texts(boxes).join(u'|'));
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("returned sale recalled"));
            // The box waits for another number; Esc leaves it.
            c.check(Cashier::focus() == m->txtCommitNo, QStringLiteral("approval box closed"));
            QTest::keyClick(m->txtCommitNo, Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("returned once"));

        VK_PLAY_CASHIER(c);

        // The host holds nothing: the approval it gave is cancelled, and nothing else was asked of it.
        QCOMPARE(sim().requestsSeen, 2);
        QCOMPARE(sim().ledger.size(), 1);
        QVERIFY(sim().ledger[0].cancelled);
        for (const QList<Chit> &all : {chits(gAdoMain, QStringLiteral("PanChit")), chits(gAdoPos, QStringLiteral("PanChitT"))}) {
            QCOMPARE(all.size(), 2);
            QCOMPARE(all[0].no, sold);
            QCOMPARE(all[0].card, Currency(2350));
            QCOMPARE(all[0].cmitNo, sim().ledger[0].approvalNo);
            // The refund carries the cancellation's result, its card part negated.
            QCOMPARE(all[1].hab, Currency(-2350));
            QCOMPARE(all[1].card, Currency(-2350));
            QCOMPARE(all[1].cmitNo, sim().ledger[0].approvalNo);
            QCOMPARE(all[1].cmitDate, QDate::currentDate().toString(QStringLiteral("yyMMdd")));
            QCOMPARE(storedCard(all), hostHolds(sim()));
        }
        // Every exchange in the card log: approval request and reply, cancellation request and reply.
        RsPtr rs;
        glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")));
        QList<int> kinds;
        for (; !rs->eof(); rs->moveNext()) kinds << int(gcVal(rs->field(0)).wholeTrunc());
        CloseRs(rs);
        QCOMPARE(kinds, (QList<int>{0, 1, 2, 3}));
        QVERIFY(!gtCardKept.held);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A cash sale returned, then the same chit again: the host has no part in it, the stored return refuses it.
    void cashChitReturnedOnce()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        qint32 sold = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        addCashPayment(c);
        addCorrectionFrame(c, [&] { return sold = goSetBFChtNo; }, [] {});
        addConfirmCancellation(c);
        addPayBackByCash(c);
        addCorrectionFrame(c, [&] { return sold; }, [&] {
            frmMain *m = frmMain::instance();
            c.check(!m->cmdSave->isEnabled(), QStringLiteral("확인 enabled for a returned chit"));
            // Nothing of the refused chit stays on the grid, nor its total over it.
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("recalled lines kept"));
            c.check(m->lblHabGum->text() == QStringLiteral("0"), QStringLiteral("total shown ") + m->lblHabGum->text());
            QTest::keyClick(m->txtChtNoX, Qt::Key_Escape);
        });
        c.addCloseOnSalesScreen(QStringLiteral("returned once"));

        VK_PLAY_CASHIER(c);

        QVERIFY2(texts(boxes).join(u'|').contains(QStringLiteral("이미 반품")), qPrintable(texts(boxes).join(u'|')));
        for (const QList<Chit> &all : {chits(gAdoMain, QStringLiteral("PanChit")), chits(gAdoPos, QStringLiteral("PanChitT"))}) {
            QList<Chit> refunds;
            Currency day;
            for (const Chit &ch : all) {
                if (ch.hab < Currency()) refunds << ch;
                day += ch.hab;
            }
            // One refund for each of the two sales returned so far, and the day's total back at zero.
            QCOMPARE(refunds.size(), 2);
            QCOMPARE(refunds[1].money, Currency(-2350));
            QCOMPARE(day, Currency());
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The shop store fails after the approval: the cashier reads in Korean that the card is still approved;
    // the next settlement of the same sale shows the card part, and saving stores the approval once without
    // asking the host again. The signature flag survives the second try.
    void failedStoreKeepsTheApproval()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        DbConn shop;
        const QString gods = gsMonTableName(QString(), QStringLiteral("PanGods"), thisMonth());
        const QString away = gods + QStringLiteral("x");
        const qint32 requests = sim().requestsSeen;
        const qsizetype chitsBefore = [] {
            DbConn s;
            return giOpenConnection(s, 0) == 0 ? chits(s, QStringLiteral("PanChit")).size() : -1;
        }();
        QVERIFY(chitsBefore >= 0);
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("the shop's line table taken away, then F3"), [&] {
            if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
            c.check(giOpenConnection(shop, 0) == 0, QStringLiteral("shop not opened"));
            c.check(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1 Rename To %2").arg(gods, away))), QStringLiteral("rename"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        addCardApproval(c, kEvenCard);
        c.add(QStringLiteral("back on the sales screen, the card still approved"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            const QString all = texts(boxes).join(u'|');
            c.check(all.contains(QStringLiteral("판매를 저장하지 못했습니다")) && all.contains(QStringLiteral("그대로 유지됩니다")),
                    QStringLiteral("messages ") + all);
            c.check(gtCardKept.held, QStringLiteral("approval not kept"));
            c.check(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1 Rename To %2").arg(away, gods))), QStringLiteral("rename back"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("settlement again: the card part shown"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            c.check(Cashier::box("txtCard") == QStringLiteral("2,350"), QStringLiteral("card box ") + Cashier::box("txtCard"));
            QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored once"));

        VK_PLAY_CASHIER(c);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));

        QCOMPARE(sim().requestsSeen, requests + 1);
        const CardLibSimulator::LedgerEntry approval = sim().ledger.last();
        QVERIFY(!approval.cancelled);
        for (const QList<Chit> &all : {chits(gAdoMain, QStringLiteral("PanChit")), chits(gAdoPos, QStringLiteral("PanChitT"))}) {
            QCOMPARE(all.last().cmitNo, approval.approvalNo);
            QCOMPARE(all.last().card, Currency(2350));
            QCOMPARE(all.last().money, Currency());
            QCOMPARE(storedCard(all), hostHolds(sim()));
        }
        QCOMPARE(chits(gAdoMain, QStringLiteral("PanChit")).size(), chitsBefore + 1);
        for (const auto &[conn, table] : {std::pair{gAdoMain, QStringLiteral("PanList")}, std::pair{gAdoPos, QStringLiteral("PanListT")}}) {
            RsPtr rs;
            glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PclSss2 From %1 Order By PclChtNo Desc").arg(gsMonTableName(QString(), table, thisMonth()))));
            QCOMPARE(int(gcVal(rs->field(0)).wholeTrunc()), 1);
            CloseRs(rs);
        }
        QVERIFY(!gtCardKept.held);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The shop store fails after the approval; the cashier then takes the card back: F3 in the settlement
    // opens the cancellation with the kept approval, and F2 alone cancels it there. The sale is then paid in
    // cash, and the host's ledger file shows the approval cancelled: no approval without its sale.
    void keptApprovalCancelledByF2()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        DbConn shop;
        const QString gods = gsMonTableName(QString(), QStringLiteral("PanGods"), thisMonth());
        const QString away = gods + QStringLiteral("x");
        qint32 requests = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("the shop's line table taken away, then F3"), [&] {
            if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
            requests = sim().requestsSeen;
            c.check(giOpenConnection(shop, 0) == 0, QStringLiteral("shop not opened"));
            c.check(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1 Rename To %2").arg(gods, away))), QStringLiteral("rename"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        addCardApproval(c, kEvenCard);
        c.add(QStringLiteral("back on the sales screen with the approval kept"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(gtCardKept.held, QStringLiteral("approval not kept"));
            c.check(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1 Rename To %2").arg(away, gods))), QStringLiteral("rename back"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("settlement again: F3 on the kept card part"), [&] {
            if (!Cashier::cashBox()) return false;
            c.check(Cashier::box("txtCard") == QStringLiteral("2,350"), QStringLiteral("card box ") + Cashier::box("txtCard"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        addCardOnScreen(c, kEvenCard, QStringLiteral("2,350"), true);
        c.add(QStringLiteral("the card part given back"), [&] {
            if (Cashier::modalIs("frmDisCard") || !Cashier::activeModalIs("frmCash")) return false;
            c.check(!gtCardKept.held, QStringLiteral("approval still kept"));
            c.check(CashSettlement::amountOf(Cashier::box("txtCard")).isZero(), QStringLiteral("card box ") + Cashier::box("txtCard"));
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("paid in cash"));

        VK_PLAY_CASHIER(c);

        QCOMPARE(sim().requestsSeen, requests + 2);
        const CardLibSimulator::LedgerEntry approval = sim().ledger.last();
        // The ledger the host keeps on disk, read as the host would read it on its next start.
        CardLibSimulator host;
        host.keepLedgerIn(ProgramFolder::file(QStringLiteral("CardHost/ledger.txt")));
        bool found = false;
        for (const CardLibSimulator::LedgerEntry &e : host.ledger) {
            if (e.approvalNo != approval.approvalNo) continue;
            found = true;
            QVERIFY(e.cancelled);
            QCOMPARE(e.amount, qint64(2350));
        }
        QVERIFY(found);
        for (const QList<Chit> &all : {chits(gAdoMain, QStringLiteral("PanChit")), chits(gAdoPos, QStringLiteral("PanChitT"))}) {
            QCOMPARE(all.last().hab, Currency(2350));
            QCOMPARE(all.last().money, Currency(2350));
            QCOMPARE(all.last().card, Currency());
            QVERIFY(all.last().cmitNo.isEmpty());
            QCOMPARE(storedCard(all), hostHolds(host));
        }
        QVERIFY(!gtCardKept.held);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A day of mixed sales by keys (cash, card, cash and card, a correction of a card sale, a declined card
    // and the next one, then a multi-merchant sale): the card amounts stored for the day are what the
    // host holds, its approvals less its cancellations.
    void dayOfMixedSalesAddsUp()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        // Cash.
        c.addTwoGoodsToSettlement(QStringLiteral("cash sale"));
        addCashPayment(c);
        // Card.
        c.addTwoGoodsToSettlement(QStringLiteral("card sale"));
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        addCardApproval(c, kEvenCard);
        // Cash and card: 1,000 in cash, the rest by card.
        c.addTwoGoodsToSettlement(QStringLiteral("mixed sale"));
        c.add(QStringLiteral("1,000 cash, then F3"), [] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            Cashier::type(QStringLiteral("1000"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        addCardOnScreen(c, kEvenCard, QStringLiteral("1,350"));
        // The mixed sale corrected away.
        addCorrectionFrame(c, [] { return goSetBFChtNo; }, [] {});
        addConfirmCancellation(c);
        addPayBackByCard(c, kEvenCard, QStringLiteral("1,350"));
        // A declined card, then the next one by keys alone.
        c.addTwoGoodsToSettlement(QStringLiteral("declined, then approved"));
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        addCardApproval(c, kOddCard);
        c.add(QStringLiteral("declined: the keys are in the card box"), [&c] {
            if (!Cashier::activeModalIs("frmCardChk") || !Cashier::child<QLabel>("lblMsg2")->text().contains(QStringLiteral("거래거절")))
                return false;
            c.check(Cashier::focus() == mm::box("txtiCard"),
                    QStringLiteral("focus on ") + (Cashier::focus() ? Cashier::focus()->objectName() : QStringLiteral("nothing")));
            Cashier::type(kEvenCard);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("single-merchant part of the day"));
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();

        // The shop goes multi-merchant for the rest of the day.
        makeMultiMerchantShop();
        Cashier m;
        m.addLogin();
        mm::addMultiCardSale(m, QStringLiteral("9410123412341234=26121010000"));
        m.addCloseOnSalesScreen(QStringLiteral("multi-merchant sale"));
        VK_PLAY_CASHIER(m);

        QVERIFY(!sim().openApprovals().isEmpty());
        for (const QList<Chit> &all : {chits(gAdoMain, QStringLiteral("PanChit")), chits(gAdoPos, QStringLiteral("PanChitT"))})
            QCOMPARE(storedCard(all), hostHolds(sim()));
        // No approval stands on the host without a stored chit or merchant card row carrying it.
        QStringList stored;
        for (const Chit &ch : chits(gAdoMain, QStringLiteral("PanChit"))) stored << ch.cmitNo;
        RsPtr rs;
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PcdCmitNo From %1").arg(gsMonTableName(QString(), QStringLiteral("PanCard"), thisMonth()))));
        for (; !rs->eof(); rs->moveNext()) stored << gsVal(rs->field(0));
        CloseRs(rs);
        for (const CardLibSimulator::LedgerEntry &e : sim().openApprovals()) QVERIFY2(stored.contains(e.approvalNo), qPrintable(e.approvalNo));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstCardMoneyE2e)
#include "tst_card_money_e2e_db.moc"
