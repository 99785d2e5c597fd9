// The merchants' cash receipts when their sale comes back, through the running program: a sale whose receipts
// were issued per merchant, recalled by 8888 in return mode and paid back in cash, whole or in part, has each
// receipt cancelled at the host by its own approval for the merchant's share of the pay-back (NICE, KIS), or
// named to the cashier to cancel by hand before the pay-back is stored (KICC sign pad). A return with no chit
// cancels a typed receipt only as the host answers it. An exchange's refund share gets no receipt of its own. The
// second cash-receipt window refuses a receipt answered without an approval number. The host's ledger is read after
// each.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

using mm::firstNumber, mm::firstValue, mm::monTable;

const char *const kShopGoods = "8801043014809";      // 950, the shop's
const char *const kMerchantGoods = "8801019306402";  // 1,400, merchant 1's

CardLibSimulator &sim() { return *gpCardLibSimulator(); }

// A slot row of a chit: its approval and amount.
struct SlotRow {
    QString no;
    qint64 money = 0;
};
SlotRow slotRow(const QString &chit, int slot)
{
    return {firstValue(QStringLiteral("Select PcdCmitNo From %1 Where PcdChtNo=%2 And PcdSeqNo=%3").arg(monTable("PanCard"), chit).arg(slot)),
            firstNumber(QStringLiteral("Select PcdMoney From %1 Where PcdChtNo=%2 And PcdSeqNo=%3").arg(monTable("PanCard"), chit).arg(slot))};
}
QString lastChit() { return firstValue(QStringLiteral("Select Max(PctChtNo) From ") + monTable("PanChit")); }

// What the cashier does to the recalled return before settlement.
enum class Edit { None, LastLineOff, ShopGoodsSold };

// The chit recalled by 8888 in return mode and taken to settlement: as recalled, its last line taken off (F9),
// or three of the shop's 950 sold beside it (F12 back to sales), 500 then to pay.
void addRecalledToSettlement(Cashier &c, const QString &chit, const QString &total, Edit edit = Edit::None)
{
    c.add(QStringLiteral("F12, 8888"), [] {
        if (!salesScreenReady()) return false;
        if (frmMain::instance()->returnMode() != 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        Cashier::type(QStringLiteral("8888"));
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("its chit number"), [chit] {
        frmMain *m = frmMain::instance();
        if (Cashier::focus() != m->txtChtNo) return false;
        Cashier::type(chit);
        QTest::keyClick(m->txtChtNo, Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("edited; to settlement"), [&c, total, edit] {
        frmMain *m = frmMain::instance();
        if (!salesScreenReady() || m->lblHabGum->text() != total) return false;
        if (edit == Edit::LastLineOff) {
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
            QTest::keyClick(Cashier::focus(), Qt::Key_Down);
            c.check(m->lblHabGum->text() == QStringLiteral("-2,350"), QStringLiteral("total ") + m->lblHabGum->text());
        } else if (edit == Edit::ShopGoodsSold) {
            QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({kShopGoods, kShopGoods, kShopGoods});
            c.check(m->lblHabGum->text() == QStringLiteral("500"), QStringLiteral("total ") + m->lblHabGum->text());
        }
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// The NICE or KIS cancellation requests sent since `from`, each as its terminal id and the approval it names.
QStringList cancellationsNamed(qsizetype from)
{
    QStringList out;
    for (qsizetype i = from; i < sim().calls.size(); ++i) {
        const auto &call = sim().calls[i];
        const QByteArray t = call.texts.value(call.name == QStringLiteral("Pos_Send") ? 1 : 0);
        if (call.name == QStringLiteral("Pos_Send") && t.size() == 279 && t.mid(27, 4) == "0420")
            out << QString::fromLatin1(t.mid(7, 10)).trimmed() + u' ' + QString::fromLatin1(t.mid(124, 8)).trimmed() + u' '
                       + QString::fromLatin1(t.mid(132, 6)).trimmed();
        if (call.name == QStringLiteral("VB_Nacf_approval") && t.mid(1, 2) == "H2") out << QString::fromLatin1(t);
    }
    return out;
}

// What is left of a receipt at the host: 0 once it is cancelled.
qint64 leftAtTheHost(const QString &no)
{
    for (const auto &e : sim().ledger)
        if (e.approvalNo == no) return e.cancelled ? 0 : e.amount - e.takenBack;
    return -1;
}

} // namespace

class TstMultiMerchantPayBackReceiptsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
    }

    // Issued per merchant (950 the shop's; merchant 1's 1,400, or 2,800 for two 새우깡), then recalled by 8888 and
    // paid back in cash: whole, or in part with the second 새우깡 taken off the return, so that 1,400 of merchant
    // 1's 2,800 comes back beside the shop's whole 950. With more of the shop's goods sold beside the return than
    // it pays back, the run would issue, not cancel: the receipts are named to cancel by hand.
    void payBackTakesTheReceiptsBack_data()
    {
        QTest::addColumn<QString>("van");
        QTest::addColumn<bool>("cancels");
        QTest::addColumn<bool>("inPart");
        QTest::addColumn<bool>("soldBeside");
        QTest::newRow("NICE: cancelled by their approvals") << "9" << true << false << false;
        QTest::newRow("KIS: cancelled by their approvals") << "10" << true << false << false;
        QTest::newRow("KICC pad: named to cancel by hand") << "1" << false << false << false;
        QTest::newRow("NICE, in part: each share cancelled under its receipt") << "9" << true << true << false;
        QTest::newRow("KIS, in part: each share cancelled under its receipt") << "10" << true << true << false;
        QTest::newRow("KICC pad, in part: named with the share to cancel by hand") << "1" << false << true << false;
        QTest::newRow("NICE, more sold beside: named to cancel by hand") << "9" << false << false << true;
    }
    void payBackTakesTheReceiptsBack()
    {
        QFETCH(QString, van);
        QFETCH(bool, cancels);
        QFETCH(bool, inPart);
        QFETCH(bool, soldBeside);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        const qint64 merchantIssued = inPart ? 2800 : 1400;
        // How the question and the by-hand notice name merchant 1's receipt.
        const auto merchantNamed = [&](const QString &no) {
            return inPart ? QStringLiteral("승인번호 %1, 2,800원 중 1,400원").arg(no) : QStringLiteral("승인번호 %1, 1,400원").arg(no);
        };
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.addLogin();
        if (inPart)
            c.addGoodsToSettlement(QStringLiteral("신라면, 새우깡, 새우깡"), {QString::fromLatin1(kShopGoods), QString::fromLatin1(kMerchantGoods),
                                                                         QString::fromLatin1(kMerchantGoods)});
        else
            c.addTwoGoodsToSettlement();
        mm::addReceiptByM(c);
        c.addCloseOnSalesScreen(QStringLiteral("issued, sold"));
        VK_PLAY_CASHIER(c);
        const QString sale = lastChit();
        const SlotRow shop = slotRow(sale, 0), merchant = slotRow(sale, 1);
        QVERIFY2(!shop.no.isEmpty() && shop.money == 950 && !merchant.no.isEmpty() && merchant.money == merchantIssued, qPrintable(sale));
        const QString shopDate = firstValue(QStringLiteral("Select PcdCmitDate From %1 Where PcdChtNo=%2 And PcdSeqNo=0").arg(monTable("PanCard"), sale));
        const qsizetype callsBefore = sim().calls.size();
        const qsizetype standingBefore = sim().standingCash().size();
        boxes.boxes.clear();

        Cashier r;
        r.addLogin();
        addRecalledToSettlement(r, sale, inPart ? QStringLiteral("-3,750") : QStringLiteral("-2,350"),
                                inPart ? Edit::LastLineOff : soldBeside ? Edit::ShopGoodsSold : Edit::None);
        mm::addPaidInCash(r);
        if (cancels) {
            r.add(QStringLiteral("asked, 예: the window names no number to type; F1"), [&] {
                if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
                const QStringList told = mm::texts(boxes);
                r.check(told.size() == 1 && told[0].contains(QStringLiteral("거래취소하시겠습니까?"))
                            && told[0].contains(QStringLiteral("매장 승인번호 %1, 950원").arg(shop.no))
                            && told[0].contains(merchantNamed(merchant.no))
                            && boxes.boxes[0].title == QStringLiteral("계산결과(카드다중승인 사용시)"),
                        QStringLiteral("asked ") + boxes.shown().join(u'|'));
                r.check(mm::box("txtiCard")->text() == QStringLiteral("01012345678") && mm::box("txtiGum")->text() == QStringLiteral("-2,350"),
                        QStringLiteral("window ") + mm::box("txtiCard")->text() + u' ' + mm::box("txtiGum")->text());
                Cashier::post(Qt::Key_F1);
                return true;
            });
        }
        r.addCloseOnSalesScreen(QStringLiteral("paid back"));
        VK_PLAY_CASHIER(r);

        const QString back = lastChit();
        QVERIFY(back != sale);
        if (cancels) {
            // Each cancellation names its own merchant's receipt.
            const QStringList named = cancellationsNamed(callsBefore);
            QCOMPARE(named.size(), 2);
            if (van == QStringLiteral("9")) {
                QCOMPARE(named[0], QStringLiteral("TIDSHOP %1 %2").arg(shop.no, shopDate.left(6)));
                QVERIFY2(named[1].startsWith(QStringLiteral("TIDM1 %1 ").arg(merchant.no)), qPrintable(named[1]));
                QCOMPARE(sim().niceCashCancels.last().cancels, merchant.no);
                QCOMPARE(sim().niceCashCancels.last().amount, qint64(1400));
            } else {
                QVERIFY2(named[0].contains(shop.no) && !named[0].contains(merchant.no), qPrintable(named[0]));
                QVERIFY2(named[1].contains(merchant.no) && !named[1].contains(shop.no), qPrintable(named[1]));
                const QList<CardLibSimulator::CashEntry> standing = sim().standingCash();
                QCOMPARE(standing.size(), standingBefore + 2);
                QCOMPARE(standing[standing.size() - 2].amount, qint64(-950));
                QCOMPARE(standing.last().amount, qint64(-1400));
            }
            // What stands at the host is what the customer kept.
            QCOMPARE(leftAtTheHost(shop.no), qint64(0));
            QCOMPARE(leftAtTheHost(merchant.no), merchantIssued - 1400);
            // The books mark them cancelled under the host's cancellations.
            const SlotRow shopBack = slotRow(back, 0), merchantBack = slotRow(back, 1);
            QCOMPARE(shopBack.money, qint64(-950));
            QCOMPARE(merchantBack.money, qint64(-1400));
            QVERIFY(!shopBack.no.isEmpty() && shopBack.no != shop.no && !merchantBack.no.isEmpty() && merchantBack.no != merchant.no);
            QCOMPARE(firstNumber(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=%2").arg(monTable("PanChit"), back)), 1);
            QCOMPARE(firstNumber(QStringLiteral("Select Sum(PmoHab) From %1 Where PmoChtNo=%2").arg(monTable("PanMoney"), back)), -2350);
        } else {
            const QStringList told = mm::texts(boxes);
            QVERIFY2(told.size() == 1 && told[0].contains(QStringLiteral("카드사에 직접 취소를 요청하십시오."))
                         && told[0].contains(QStringLiteral("매장 승인번호 %1, 950원").arg(shop.no)) != soldBeside
                         && told[0].contains(merchantNamed(merchant.no))
                         && boxes.boxes[0].title == QStringLiteral("계산결과(카드다중승인 사용시)"),
                     qPrintable(boxes.shown().join(u'|')));
            // Nothing asked of the host: both receipts stand there, and the books say so.
            QCOMPARE(cancellationsNamed(callsBefore), QStringList());
            QCOMPARE(sim().standingCash().size(), standingBefore);
            QCOMPARE(leftAtTheHost(shop.no), qint64(950));
            QCOMPARE(leftAtTheHost(merchant.no), merchantIssued);
            QCOMPARE(firstNumber(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=%2").arg(monTable("PanChit"), back)), 0);
            QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PcdChtNo=%2").arg(monTable("PanCard"), back)), 0);
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The shop's 950 returned with no chit, M and the original receipt typed by hand. The host takes back only a
    // receipt it gave: a number it never gave is refused as no such receipt. A cancellation answered without a
    // number of its own is told and booked under no other number, the typed one least of all. Either way the
    // cashier pays back in cash with no receipt.
    void freeReturnCancelsOnlyWhatTheHostGave_data()
    {
        QTest::addColumn<QString>("van");
        QTest::addColumn<bool>("given");
        QTest::newRow("NICE, a number the host never gave") << "9" << false;
        QTest::newRow("KIS, a number the host never gave") << "10" << false;
        QTest::newRow("NICE, the receipt's number, answered without one") << "9" << true;
        QTest::newRow("KIS, the receipt's number, answered without one") << "10" << true;
    }
    void freeReturnCancelsOnlyWhatTheHostGave()
    {
        QFETCH(QString, van);
        QFETCH(bool, given);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        {
            vktest::MsgBoxCapture boxes(vbYes);
            Cashier c;
            c.addLogin();
            c.addTwoGoodsToSettlement();
            mm::addReceiptByM(c);
            c.addCloseOnSalesScreen(QStringLiteral("issued, sold"));
            VK_PLAY_CASHIER(c);
        }
        const QString sale = lastChit();
        const SlotRow shop = slotRow(sale, 0);
        QVERIFY2(!shop.no.isEmpty() && shop.money == 950, qPrintable(sale));
        const QString shopDate = firstValue(QStringLiteral("Select PcdCmitDate From %1 Where PcdChtNo=%2 And PcdSeqNo=0").arg(monTable("PanCard"), sale));
        QString typed = shop.no;
        if (!given) {
            typed = QStringLiteral("12345678");
            while (leftAtTheHost(typed) >= 0) typed = QString::number(typed.toLongLong() + 1);
        }
        const qsizetype callsBefore = sim().calls.size();
        const qsizetype requestsBefore = vktest::hostRequests().size();

        vktest::MsgBoxCapture boxes;
        QString told;
        Cashier r;
        r.addLogin();
        r.add(QStringLiteral("the shop's goods returned with no chit"), [] {
            if (!salesScreenReady()) return false;
            if (frmMain::instance()->returnMode() != 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({kShopGoods});
            return true;
        });
        r.add(QStringLiteral("-950 to settlement"), [] {
            if (!salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-950")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        mm::addMultiCashKey(r, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        r.add(QStringLiteral("the number, the receipt and its day typed; Enter"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            r.check(Cashier::focus() == mm::box("txtiNo"), QStringLiteral("not in the approval box"));
            Cashier::type(typed);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(shopDate.left(6));
            sim().unscriptHost();
            CardLibSimulator::HostAnswer a;
            a.kind = given ? CardLibSimulator::Answer::NoApprovalNo : CardLibSimulator::Answer::Approve;
            sim().scriptHost(a);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        r.add(QStringLiteral("told; Esc"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon") || boxes.boxes.isEmpty()) return false;
            sim().unscriptHost();
            told = mm::texts(boxes).join(u'|');
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        r.add(QStringLiteral("back to settlement"), [] {
            if (Cashier::activeModalIs("frmMultiMon")) return false;
            if (salesScreenReady()) Cashier::post(Qt::Key_Return);
            return mm::typingIn("frmMultiCash", "txtPayGum");
        });
        mm::addPaidInCash(r);
        r.addCloseOnSalesScreen(QStringLiteral("paid back in cash"));
        VK_PLAY_CASHIER(r);

        QVERIFY2(told.contains(given ? gsCashReceiptCancelWithoutNumberText() : QStringLiteral("원거래없음")), qPrintable(told));
        // One cancellation asked, naming the typed receipt; the host took back only the receipt it gave.
        const QStringList named = cancellationsNamed(callsBefore);
        QCOMPARE(named.size(), 1);
        QVERIFY2(named[0].contains(typed), qPrintable(named[0]));
        QCOMPARE(vktest::hostRequests().size(), requestsBefore + 1);
        QCOMPARE(leftAtTheHost(shop.no), given ? qint64(0) : qint64(950));
        // The return is stored with no receipt, and no row stands for a cancellation under the typed number.
        const QString back = lastChit();
        QVERIFY(back != sale);
        QCOMPARE(firstNumber(QStringLiteral("Select PctHab From %1 Where PctChtNo=%2").arg(monTable("PanChit"), back)), -950);
        QCOMPARE(firstNumber(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=%2").arg(monTable("PanChit"), back)), 0);
        QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PmoChtNo=%2").arg(monTable("PanMoney"), back)), 0);
        QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PcdChtNo=%2 And PcdMoney<>0").arg(monTable("PanCard"), back)), 0);
        QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PcdCmitNo='%2'").arg(monTable("PanCard"), typed)), given ? 1 : 0);
        QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PmoCmitNo='%2' And PmoHab<0").arg(monTable("PanMoney"), typed)), 0);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Merchant 1's 1,400 returned beside four of the shop's 950: 2,400 to pay. Only the shop's 3,800 is issued; the
    // refund share asks the host for nothing and the books hold no receipt under it.
    void exchangeRefundShareHasNoReceipt_data()
    {
        QTest::addColumn<QString>("van");
        QTest::newRow("KICC pad") << "1";
        QTest::newRow("NICE") << "9";
        QTest::newRow("KIS") << "10";
    }
    void exchangeRefundShareHasNoReceipt()
    {
        QFETCH(QString, van);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        vktest::MsgBoxCapture boxes;
        const qsizetype ledgerBefore = sim().ledger.size();
        const qsizetype cashBefore = sim().cashLedger.size();
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("merchant 1's goods returned, the shop's sold four times"), [] {
            if (!salesScreenReady()) return false;
            if (frmMain::instance()->returnMode() != 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({kMerchantGoods});
            if (frmMain::instance()->returnMode() == 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({kShopGoods, kShopGoods, kShopGoods, kShopGoods});
            return true;
        });
        c.add(QStringLiteral("2,400 to settlement"), [] {
            if (!salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("2,400")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        mm::addMultiCashKey(c, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        c.add(QStringLiteral("the number typed, F1"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            c.check(mm::label("lblMultiGum00") == QStringLiteral("3,800") && mm::label("lblMultiGum01") == QStringLiteral("-1,400"),
                    QStringLiteral("shares ") + mm::label("lblMultiGum00") + u'/' + mm::label("lblMultiGum01"));
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("issued, stored"));
        VK_PLAY_CASHIER(c);

        // The host issued the shop's 3,800 alone.
        QSet<qint64> issued;
        for (qsizetype i = ledgerBefore; i < sim().ledger.size(); ++i) issued << sim().ledger[i].amount;
        for (qsizetype i = cashBefore; i < sim().cashLedger.size(); ++i) issued << sim().cashLedger[i].amount;
        QCOMPARE(issued, QSet<qint64>{3800});
        const QString chit = lastChit();
        QCOMPARE(firstNumber(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=%2").arg(monTable("PanChit"), chit)), 1);
        QCOMPARE(slotRow(chit, 0).money, qint64(3800));
        QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PcdChtNo=%2 And PcdMoney<0").arg(monTable("PanCard"), chit)), 0);
        // The sale's one receipt row is what was issued.
        QCOMPARE(firstNumber(QStringLiteral("Select Count(*) From %1 Where PmoChtNo=%2").arg(monTable("PanMoney"), chit)), 1);
        QCOMPARE(firstNumber(QStringLiteral("Select PmoHab From %1 Where PmoChtNo=%2").arg(monTable("PanMoney"), chit)), 3800);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 7777 on the second window: the host answers the shop's 7,000 with success and no approval number. Refused and
    // told under the window's title, nothing stored, nothing standing at the host.
    void secondWindowRefusesAReceiptWithoutNumber_data()
    {
        QTest::addColumn<QString>("van");
        QTest::newRow("KICC pad") << "1";
        QTest::newRow("KIS") << "10";
        QTest::newRow("NICE") << "9";
        QTest::newRow("KFTC") << "2";
    }
    void secondWindowRefusesAReceiptWithoutNumber()
    {
        QFETCH(QString, van);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        vktest::MsgBoxCapture boxes;
        const QString rows = QStringLiteral("Select Count(*) From ") + monTable("PanMoney");
        qint64 rowsBefore = -1;
        qsizetype standingBefore = 0;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("7777"), [] {
            if (!salesScreenReady()) return false;
            Cashier::type(QStringLiteral("7777"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("number, 7,000, F1"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            rowsBefore = firstNumber(rows);
            standingBefore = sim().standingCash().size();
            sim().unscriptHost();
            CardLibSimulator::HostAnswer none;
            none.kind = CardLibSimulator::Answer::NoApprovalNo;
            sim().scriptHost(none);
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("7000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("told; Esc"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon2") || boxes.boxes.isEmpty()) return false;
            sim().unscriptHost();
            c.check(boxes.boxes.last().text == gsCashReceiptWithoutNumberText() && boxes.boxes.last().title == QStringLiteral("복수가맹점 현금영수증"),
                    QStringLiteral("told ") + boxes.shown().join(u'|'));
            c.check(mm::label("lblGabu0") != QStringLiteral("OK"), QStringLiteral("slot 0 shown done"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("closed"), [] {
            if (!salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QCOMPARE(firstNumber(rows), rowsBefore);
        QCOMPARE(sim().standingCash().size(), standingBefore);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstMultiMerchantPayBackReceiptsE2e)
#include "tst_multi_merchant_pay_back_receipts_e2e_db.moc"
