// A card sale returned by its approval number (6000), played by the cashier's keys on every card network:
// Enter in the cash box and Enter on the save button are refused in words naming F3, F3 then cancels the
// approval at the host through the card screens for the whole return, and the host's ledger, the stored
// rows and the closing agree that the card was paid back once and no cash moved. The multi-merchant return
// (6000 there opens its own window) the same.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "cards/kftc_setup.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "sale_consistency.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
// Each listed alone in the multi-merchant cancellation.
const QString kMultiCard = QStringLiteral("9410123412341236");
const QString kMixedMultiCard = QStringLiteral("9410123412341238");
const QString kRefusal = QStringLiteral("카드 승인을 먼저 취소하십시오 (F3).");
const QString kRefusalTitle = QStringLiteral("카드취소요망");

struct Chit {
    Currency hab, card, money;
    QString cmitNo;
    Currency change;
};

Chit chit(const DbConn &c, const QString &base, qint32 no)
{
    Chit out;
    RsPtr rs;
    if (glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctHab, PctCard, PctMoney, PctCmitNo, PctCGum From %1 Where PctChtNo=?")
                                         .arg(gsMonTableName(QString(), base, thisMonth())),
                                     {no}))
        > 0)
        out = {gcVal(rs->field(0)), gcVal(rs->field(1)), gcVal(rs->field(2)), gsVal(rs->field(3)), gcVal(rs->field(4))};
    CloseRs(rs);
    return out;
}

qint64 number(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    qint64 n = 0;
    if (glOpenRs(c, rs, SqlStatement(sql)) > 0) n = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return n;
}
qint64 monthSum(const DbConn &c, const char *column, const QString &base)
{
    return number(c, QStringLiteral("Select Sum(%1) From %2").arg(QLatin1String(column), gsMonTableName(QString(), base, thisMonth())));
}
qint64 storedChits()
{
    return number(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(gsMonTableName(QString(), QStringLiteral("PanChitT"), thisMonth())));
}

CardLibSimulator &sim() { return *gpCardLibSimulator(); }

// What the host holds: its approvals less its cancellations.
qint64 hostHolds()
{
    qint64 sum = 0;
    for (const CardLibSimulator::LedgerEntry &e : sim().openApprovals()) sum += e.amount;
    return sum;
}

// The refusals shown so far, and every other box.
QStringList refusals(const vktest::MsgBoxCapture &boxes)
{
    QStringList out;
    for (const auto &b : boxes.boxes)
        if (b.text == kRefusal && b.title == kRefusalTitle) out << b.text;
    return out;
}

// Esc, Enter on the empty sale: the closing shows no sale, no cash and no card for the day.
void addClosingShowsNothing(Cashier &c)
{
    c.addOpenClosing();
    c.add(QStringLiteral("the closing: no cash, no card, nothing sold"), [&c] {
        if (!Cashier::modalIs("frmTerminate") || !Cashier::focus()) return false;
        for (const char *box : {"txtPctHab", "txtPctMoney", "txtPctCard"})
            c.check(Cashier::box(box) == QStringLiteral("0"), QString::fromLatin1(box) + u' ' + Cashier::box(box));
        Cashier::post(Qt::Key_Escape);
        return true;
    });
    c.addCloseOnSalesScreen(QStringLiteral("closed"));
}

} // namespace

class TstCardReturnByApprovalE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    bool multiMerchant = false;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void onlyTheCardScreensPayTheApprovalBack_data()
    {
        QTest::addColumn<QStringList>("settings"); // key=value
        const QString kicc = QStringLiteral("giSetVan=1"), noPad = QStringLiteral("giSetSignPad=0");
        QTest::newRow("KICC") << QStringList{kicc, noPad};
        QTest::newRow("KICC, sign pad") << QStringList{kicc, QStringLiteral("giSetSignPad=1")};
        QTest::newRow("NICE, signature window") << QStringList{QStringLiteral("giSetVan=9"), noPad, QStringLiteral("giSetVanDan=0")};
        QTest::newRow("KIS") << QStringList{QStringLiteral("giSetVan=10"), noPad, QStringLiteral("giSetVanDan=0")};
        QTest::newRow("KFTC") << QStringList{QStringLiteral("giSetVan=2"), noPad, QStringLiteral("kftc")};
        QTest::newRow("Smartro") << QStringList{QStringLiteral("giSetVan=5"), noPad, QStringLiteral("gsSetServerPort=5801")};
        QTest::newRow("Star") << QStringList{QStringLiteral("giSetVan=7"), noPad};
        QTest::newRow("KOCES") << QStringList{QStringLiteral("giSetVan=8"), noPad, QStringLiteral("gsSetServerPort=9000")};
    }
    // A card sale of 2,350; 6000 and its approval number put it back as a return. Enter, Enter pays nothing
    // back in cash: refused, twice, with nothing stored and nothing asked of the host. F3 then cancels the
    // approval through the cancellation screen for the whole 2,350 (the cash typed gives way), and the
    // return is stored as the card's.
    void onlyTheCardScreensPayTheApprovalBack()
    {
        QFETCH(QStringList, settings);
        for (const QString &s : settings) {
            if (s == QLatin1String("kftc")) {
                // The terminal as the KFTC setup leaves it: base settings and the shop's merchant download.
                DbConn shop;
                QCOMPARE(giOpenConnection(shop, 0), qint16(0));
                RsPtr rs;
                QVERIFY(glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select ComSaupNo From ComCode"))) > 0);
                const QString saupNo = gsVal(rs->field(0)).trimmed();
                CloseRs(rs);
                QVERIFY(!saupNo.isEmpty());
                QVERIFY(SavePosSetting(QStringLiteral("gsDeSet"), gsDeSetText(QStringList(13, QStringLiteral("0")))));
                QVERIFY(SavePosSetting(QStringLiteral("gsGMDown"), gsGMDownText(QStringLiteral("SIM00001"), saupNo, QStringLiteral("7249"))));
                continue;
            }
            QVERIFY(SavePosSetting(s.section(u'=', 0, 0), s.section(u'=', 1)));
        }
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        qint32 saleNo = 0, backNo = 0;
        QString approvalNo;
        qint32 hostRequests = 0;
        qint64 chits = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        c.add(QStringLiteral("approved and stored; 6000"), [&] {
            if (!Cashier::salesScreenReady() || !gpCardLibSimulator() || sim().ledger.isEmpty()) return false;
            saleNo = goSetBFChtNo;
            approvalNo = sim().ledger.last().approvalNo;
            Cashier::ringUp({"6000"});
            return true;
        });
        c.add(QStringLiteral("the approval number"), [&] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtCommitNo) return false;
            Cashier::type(approvalNo);
            QTest::keyClick(m->txtCommitNo, Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the return on the screen, Enter"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->lblHabGum->text() == QStringLiteral("-2,350"), QStringLiteral("total ") + m->lblHabGum->text());
            chits = storedChits();
            hostRequests = sim().requestsSeen;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("Enter in the cash box"));
        c.addSave(QStringLiteral("Enter on the save button"));
        c.add(QStringLiteral("refused"), [&] { return refusals(boxes).size() == 1; });
        c.addCashEnter(QStringLiteral("Enter in the cash box again"));
        c.addSave(QStringLiteral("Enter on the save button again"));
        c.add(QStringLiteral("refused again, nothing stored or asked; F3 as the words say"), [&] {
            if (refusals(boxes).size() != 2 || !Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
            c.check(storedChits() == chits, QStringLiteral("a return stored without its cancellation"));
            c.check(sim().requestsSeen == hostRequests, QStringLiteral("the host asked"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        ret::addPayBackByCard(c, kCard, QStringLiteral("2,350"));
        c.add(QStringLiteral("the card's return stored"), [&] {
            if (!Cashier::salesScreenReady() || storedChits() != chits + 1) return false;
            backNo = goSetBFChtNo;
            return true;
        });
        addClosingShowsNothing(c);
        VK_PLAY_CASHIER(c);

        QCOMPARE(refusals(boxes).size(), 2);
        QVERIFY2(refusals(boxes).size() == boxes.boxes.size(), qPrintable(mm::texts(boxes).join(u'|')));
        // The host took its approval back; nothing stands anywhere.
        bool cancelled = false;
        for (const auto &e : sim().ledger)
            if (e.approvalNo == approvalNo) cancelled = e.cancelled;
        QVERIFY2(cancelled, qPrintable(approvalNo));
        QCOMPARE(hostHolds(), qint64(0));
        QVERIFY(saleNo != 0 && backNo != 0 && saleNo != backNo);
        for (const auto &[conn, base] : {std::pair{gAdoMain, QStringLiteral("PanChit")}, std::pair{gAdoPos, QStringLiteral("PanChitT")}}) {
            const Chit sale = chit(conn, base, saleNo), back = chit(conn, base, backNo);
            QCOMPARE(sale.card, Currency(2350));
            QCOMPARE(sale.cmitNo, approvalNo);
            QCOMPARE(back.hab, Currency(-2350));
            QCOMPARE(back.card, Currency(-2350));
            QCOMPARE(back.money, Currency());
            // The day's stored card is what the host holds, and no cash moved for any of it.
            QCOMPARE(monthSum(conn, "PctCard", base), hostHolds());
            QCOMPARE(monthSum(conn, "PctMoney", base), qint64(0));
        }
        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The multi-merchant shop: 6000 opens the multi-merchant cancellation; Enter in it only lists the card's
    // sales, so nothing is stored until F1 has every merchant's approval cancelled at the host. A sale paid
    // 1,000 in cash and the rest by card gets its card cancelled for what it paid and the 1,000 back in cash.
    void multiMerchantReturnCancelsEveryApproval_data()
    {
        QTest::addColumn<bool>("mixed");
        QTest::newRow("all by card") << false;
        QTest::newRow("1,000 in cash, the rest by card") << true;
    }
    void multiMerchantReturnCancelsEveryApproval()
    {
        QFETCH(bool, mixed);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        if (!std::exchange(multiMerchant, true)) makeMultiMerchantShop();
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        qint64 chits = 0;
        qsizetype ledgerBefore = 0;
        c.addLogin();
        c.add(QStringLiteral("the host's ledger so far"), [&] {
            if (!Cashier::salesScreenReady() || !gpCardLibSimulator()) return false;
            ledgerBefore = sim().ledger.size();
            return true;
        });
        const QString card = mixed ? kMixedMultiCard : kMultiCard;
        if (mixed) {
            c.addTwoGoodsToSettlement();
            c.add(QStringLiteral("1,000 in cash, F3"), [] {
                if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
                Cashier::type(QStringLiteral("1000"));
                Cashier::post(Qt::Key_F3);
                return true;
            });
            c.add(QStringLiteral("the card part swiped"), [card] {
                if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
                Cashier::type(card + QStringLiteral("=26121010000"));
                Cashier::post(Qt::Key_F1);
                return true;
            });
        } else {
            mm::addMultiCardSale(c, kMultiCard + QStringLiteral("=26121010000"));
        }
        const qsizetype approvals = mixed ? 1 : 2;
        c.add(QStringLiteral("stored; 6000"), [&] {
            if (!Cashier::salesScreenReady() || sim().ledger.size() != ledgerBefore + approvals) return false;
            chits = storedChits();
            // The window it opens is modal: the Enter is posted.
            Cashier::type(QStringLiteral("6000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the card's sales listed by Enter, Enter again"), [&] {
            if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
            Cashier::type(card);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::child<SpreadGrid>("vaSpread1")->MaxRows() == 1, QStringLiteral("rows"));
            c.check(storedChits() == chits, QStringLiteral("stored by Enter"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("cancelled and stored"), [&] { return Cashier::salesScreenReady() && storedChits() == chits + 1; });
        addClosingShowsNothing(c);
        VK_PLAY_CASHIER(c);

        const QList<CardLibSimulator::LedgerEntry> ledger = sim().ledger.mid(ledgerBefore);
        QCOMPARE(ledger.size(), approvals);
        for (const CardLibSimulator::LedgerEntry &e : ledger) QVERIFY(e.cancelled);
        if (mixed) QCOMPARE(ledger[0].amount, qint64(1350));
        QCOMPARE(hostHolds(), qint64(0));
        // The cancelling sale pays the cash part back in cash.
        QCOMPARE(mm::firstNumber(QStringLiteral("Select PctMoney - PctCGum From %1 Where PctHab<0 Order By PctChtNo Desc").arg(mm::monTable("PanChit"))),
                 qint64(mixed ? -1000 : 0));
        for (const auto &[conn, base] : {std::pair{gAdoMain, QString()}, std::pair{gAdoPos, QStringLiteral("T")}}) {
            QCOMPARE(monthSum(conn, "PctCard", QStringLiteral("PanChit") + base), qint64(0));
            QCOMPARE(monthSum(conn, "PctMoney", QStringLiteral("PanChit") + base), qint64(0));
            // Each merchant's approval and its cancellation are the card rows, summing to nothing.
            QCOMPARE(monthSum(conn, "PcdCardGum", QStringLiteral("PanCard") + base), qint64(0));
        }
        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // An approval whose sale could not be stored, then that sale changed into a return (a line taken off,
    // goods returned): the cashier is told the approval was left without its sale and cancels it with the
    // customer's card, and the return is paid in cash as any return is; it carries no approval of the sale
    // that is gone, and the host holds none.
    void cashReturnAfterAnApprovalLeftBehind()
    {
        // The shop back to one merchant, the counter without a sign pad.
        for (qint16 which : {qint16(0), qint16(1)}) {
            DbConn db;
            QCOMPARE(giOpenConnection(db, which), qint16(0));
            QVERIFY(db->execute(SqlStatement(QStringLiteral("Update VokRegistry Set RegInt=0 Where RegKey=?"), {QStringLiteral("PosMultiCardDanSelt")})));
        }
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        DbConn shop;
        const QString gods = gsMonTableName(QString(), QStringLiteral("PanGods"), thisMonth());
        const QString away = gods + QStringLiteral("x");
        qint64 chits = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
        c.add(QStringLiteral("the shop's line table taken away, then F3"), [&] {
            if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
            c.check(giOpenConnection(shop, 0) == 0, QStringLiteral("shop not opened"));
            c.check(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1 Rename To %2").arg(gods, away))), QStringLiteral("rename"));
            chits = storedChits();
            Cashier::post(Qt::Key_F3);
            return true;
        });
        ret::addCardApproval(c, kCard);
        c.add(QStringLiteral("not stored; the snack taken off, two snacks returned"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1 Rename To %2").arg(away, gods))), QStringLiteral("rename back"));
            for (Qt::Key k : {Qt::Key_Up, Qt::Key_F9}) QTest::keyClick(Cashier::focus(), k);
            if (frmMain::instance()->returnMode() != 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({"8801019306402", "8801019306402"});
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-1,850"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Return);
            return true;
        });
        ret::addCardOnScreen(c, kCard, QStringLiteral("2,350"), true);
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("the return stored"), [&] {
            if (!Cashier::salesScreenReady() || storedChits() != chits + 1) return false;
            if (frmMain::instance()->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QStringList titles;
        for (const auto &b : boxes.boxes) titles << b.title;
        QCOMPARE(titles, (QStringList{QStringLiteral("카드 승인취소"), QStringLiteral("카드 승인취소")}));
        // The approval of the sale that is gone, cancelled at the host.
        QCOMPARE(sim().ledger.last().amount, qint64(2350));
        QVERIFY(sim().ledger.last().cancelled);
        for (const auto &[conn, base] : {std::pair{gAdoMain, QStringLiteral("PanChit")}, std::pair{gAdoPos, QStringLiteral("PanChitT")}}) {
            const Chit back = chit(conn, base, goSetBFChtNo);
            QCOMPARE(back.hab, Currency(-1850));
            QCOMPARE(back.money, Currency(-1850));
            QCOMPARE(back.card, Currency());
            QVERIFY2(back.cmitNo.isEmpty(), qPrintable(back.cmitNo));
        }
    }

    // A sale of 2,350 paid 1,000 in cash and 1,350 by card, paid back by its approval number (6000) or by the
    // correction frame (Del, 거래취소): the card is cancelled at the host for the 1,350 it paid, without the
    // cashier typing the split (6000 refuses Enter alone in words naming F3), and the 1,000 goes back in cash.
    // A sale with a whole-sale discount is paid back what it took, not its goods' price.
    void mixedSaleIsPaidBackAsItWasPaid_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("rate"); // whole-sale discount typed after F1; empty: none
        QTest::addColumn<QString>("cash"); // typed before F3; empty: the card pays what is left
        QTest::addColumn<qint64>("card");
        QTest::newRow("6000") << "6000" << "" << "1000" << qint64(1350);
        QTest::newRow("Del, 거래취소") << "chit" << "" << "1000" << qint64(1350);
        QTest::newRow("6000, 20 % off, all by card") << "6000" << "20" << "" << qint64(1880);
    }
    void mixedSaleIsPaidBackAsItWasPaid()
    {
        QFETCH(QString, way);
        QFETCH(QString, rate);
        QFETCH(QString, cash);
        QFETCH(qint64, card);
        const QString cardText = gsGumText(Currency(card), 0);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        qint32 saleNo = 0, backNo = 0;
        QString approvalNo;
        qint64 chits = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement(QStringLiteral("sale rung up"));
        if (!rate.isEmpty()) {
            c.addSettlementKey(QStringLiteral("F1"), Qt::Key_F1);
            c.add(QStringLiteral("the rate box"), [rate] {
                auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
                if (!box || !box->isActiveWindow() || !Cashier::focus()) return false;
                Cashier::type(rate);
                Cashier::post(Qt::Key_Return);
                return true;
            });
        }
        c.add(QStringLiteral("cash typed, F3"), [cash] {
            QLineEdit *box = Cashier::cashBox();
            if (!box) return false;
            if (!cash.isEmpty()) QTest::keyClicks(box, cash);
            Cashier::post(Qt::Key_F3);
            return true;
        });
        ret::addCardOnScreen(c, kCard, cardText);
        c.add(QStringLiteral("stored"), [&] {
            if (!Cashier::salesScreenReady() || sim().ledger.isEmpty()) return false;
            saleNo = goSetBFChtNo;
            approvalNo = sim().ledger.last().approvalNo;
            chits = storedChits();
            return true;
        });
        if (way == QLatin1String("6000")) {
            ret::addApprovalRecall(c, [&] { return approvalNo; });
            c.add(QStringLiteral("the return on the screen, Enter"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-2,350"), frmMain::instance()->lblHabGum->text());
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addCashEnter(QStringLiteral("Enter in the cash box"));
            c.addSave(QStringLiteral("Enter on the save button"));
            c.add(QStringLiteral("refused; F3"), [&] {
                if (refusals(boxes).size() != 1 || !Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
                Cashier::post(Qt::Key_F3);
                return true;
            });
        } else {
            ret::addCorrectionFrame(c, [&] { return saleNo; }, [] {});
            ret::addConfirmCancellation(c);
        }
        ret::addPayBackByCard(c, kCard, cardText);
        c.add(QStringLiteral("the return stored"), [&] {
            if (!Cashier::salesScreenReady() || storedChits() != chits + 1) return false;
            backNo = goSetBFChtNo;
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        // Only the refusal of 6000's Enter: the host answered no cancellation with a refusal.
        QVERIFY2(refusals(boxes).size() == boxes.boxes.size(), qPrintable(mm::texts(boxes).join(u'|')));
        bool cancelled = false;
        for (const auto &e : sim().ledger)
            if (e.approvalNo == approvalNo) cancelled = e.cancelled && e.amount == card;
        QVERIFY2(cancelled, qPrintable(approvalNo));
        QVERIFY(saleNo != 0 && backNo != 0 && saleNo != backNo);
        for (const auto &[conn, base] : {std::pair{gAdoMain, QStringLiteral("PanChit")}, std::pair{gAdoPos, QStringLiteral("PanChitT")}}) {
            const Chit sale = chit(conn, base, saleNo), back = chit(conn, base, backNo);
            QCOMPARE(sale.card, Currency(card));
            QCOMPARE(back.hab, Currency(-2350));
            QCOMPARE(back.card, Currency(-card));
            QCOMPARE(back.money - back.change, -Currency(cash.toLongLong()));
            // The day's stored card is what the host holds.
            QCOMPARE(monthSum(conn, "PctCard", base), hostHolds());
        }
        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstCardReturnByApprovalE2e)
#include "tst_card_return_by_approval_e2e_db.moc"
