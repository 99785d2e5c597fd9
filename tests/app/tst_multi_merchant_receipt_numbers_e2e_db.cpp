// The merchants' cash receipts on NICE are booked under the numbers of their own replies, played by the cashier's
// keys on the running program (M in the multi-merchant settlement): a reply cut short is read as no receipt, never
// with the bytes of the merchant's reply before it; a roll-back's cancellation answered without a number of its
// own goes under the receipt it took back, never under none; and a pay-back cancels only receipts its chit holds.
// The host's ledger and its record of requests are read after each.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
#include "startup/main_start.h"
#include "../multimerchant/cashreceipt/nice_ledger.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

using mm::firstValue, mm::monTable;
using A = CardLibSimulator::Answer;

CardLibSimulator &sim() { return *gpCardLibSimulator(); }

// What the books hold of receipts: the slot rows of stored sales and the receipts stored on their own.
QList<nicefx::Record> recorded()
{
    QList<nicefx::Record> out;
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PcdCmitNo, PcdMoney, PcdDanNo From %1 Where PcdMoney <> 0").arg(monTable("PanCard"))));
    for (; rs && !rs->eof(); rs->moveNext())
        out << nicefx::Record{gsVal(rs->field(0)), gcVal(rs->field(1)), gsVal(rs->field(2))};
    CloseRs(rs);
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoHab From %1 Where PmoChtNo = 0").arg(monTable("PanMoney"))));
    for (; rs && !rs->eof(); rs->moveNext()) out << nicefx::Record{gsVal(rs->field(0)), gcVal(rs->field(1)), QString()};
    CloseRs(rs);
    return out;
}

// Once the run has told what it told, the cash-receipt window left with Esc (which closes the settlement, the sale
// left unpaid on the sales screen), and the counter closed. `told` gets what the cashier read.
void addLeftUnpaid(Cashier &c, vktest::MsgBoxCapture &boxes, QString &told)
{
    c.add(QStringLiteral("told: Esc"), [&boxes, &told] {
        if (boxes.boxes.isEmpty()) return false;
        if (Cashier::activeModalIs("frmMultiMon")) {
            Cashier::post(Qt::Key_Escape);
            return false;
        }
        if (!Cashier::salesScreenReady()) return false;
        told = mm::texts(boxes).join(u'|');
        frmMain::instance()->close();
        return true;
    });
}

qint64 number(const QString &sql) { return gcVal(firstValue(sql)).wholeTrunc(); }

} // namespace

class TstMultiMerchantReceiptNumbersE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("9")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
    }

    // The shop's receipt (950) issued, merchant 1's (1,400) not: its reply cut short, or refused with the shop's
    // receipt taken back by a cancellation answered without a number. Each receipt and cancellation the host made
    // is booked once, under a number of its own reply or the receipt it took back; nothing stands for the reply cut
    // short.
    void eachReceiptUnderItsOwnNumber_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::newRow("merchant 1's reply cut short") << QList<int>{int(A::Approve), int(A::Short), int(A::Approve)};
        QTest::newRow("the roll-back answered without a number") << QList<int>{int(A::Approve), int(A::Decline), int(A::NoApprovalNo)};
    }
    void eachReceiptUnderItsOwnNumber()
    {
        QFETCH(QList<int>, answers);
        vktest::MsgBoxCapture boxes;
        // The host's answers, once the program has started it.
        bool scripted = false;
        qsizetype calls = 0, requests = 0, ledger = 0;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("the host's answers set"), [&] {
            if (!mm::typingIn("frmMultiCash", "txtPayGum")) return false;
            calls = nicefx::requests(sim()).size();
            requests = vktest::hostRequests().size();
            ledger = sim().ledger.size();
            for (int a : answers) sim().scriptHost({A(a), QStringLiteral("7001"), QStringLiteral("거래거절")});
            scripted = true;
            return true;
        });
        mm::addReceiptByM(c);
        QString told;
        addLeftUnpaid(c, boxes, told);
        VK_PLAY_CASHIER(c);
        sim().unscriptHost();
        QVERIFY(scripted);
        // The cashier reads why in Korean, a reply cut short too.
        QVERIFY2(vktest::inKoreanOnly(told) && told.contains(QStringLiteral("거래")), qPrintable(told));

        // The shop's receipt, issued and taken back; nothing issued at merchant 1.
        QCOMPARE(nicefx::sent(sim(), calls), QStringLiteral("IP I1 CP"));
        QCOMPARE(vktest::hostRequests().size(), requests + 3);
        const auto issued = sim().ledger.mid(ledger);
        QCOMPARE(issued.size(), 1);
        QCOMPARE(issued[0].terminalId, QStringLiteral("TIDSHOP"));
        QVERIFY(issued[0].cancelled);
        // Booked: the issue and its cancellation, each under a number, none under merchant 1's share.
        const QList<nicefx::Record> books = recorded();
        for (const nicefx::Record &r : books) QVERIFY2(!r.no.trimmed().isEmpty(), qPrintable(gsCyText(r.amount, 0)));
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PmoChtNo = 0 And PmoHab = 1400").arg(monTable("PanMoney"))), qint64(0));
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PmoChtNo = 0 And PmoCmitNo = '%2'").arg(monTable("PanMoney"), issued[0].approvalNo)),
                 qint64(A(answers.last()) == A::NoApprovalNo ? 2 : 1));
        QCOMPARE(nicefx::ledgerAgrees(sim(), books, false), QString());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A cash sale of the shop's and merchant 1's goods, no receipt issued, recalled by 8888 and paid back: M in its
    // settlement is refused before any request, for its chit holds no receipt to cancel; the pay-back is stored in
    // cash with none.
    void payBackCancelsOnlyItsChitsReceipts()
    {
        vktest::MsgBoxCapture boxes;
        Cashier s;
        s.addLogin();
        s.addTwoGoodsToSettlement();
        mm::addPaidInCash(s);
        s.addCloseOnSalesScreen(QStringLiteral("sold in cash"));
        VK_PLAY_CASHIER(s);
        const QString sale = firstValue(QStringLiteral("Select Max(PctChtNo) From ") + monTable("PanChit"));
        QCOMPARE(number(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=%2").arg(monTable("PanChit"), sale)), qint64(0));
        const qsizetype calls = nicefx::requests(sim()).size();
        const qsizetype requests = vktest::hostRequests().size();
        const qsizetype cancels = sim().niceCashCancels.size();
        const qint64 takenBack = number(QStringLiteral("Select Count(*) From %1 Where PmoHab < 0").arg(monTable("PanMoney")));
        boxes.boxes.clear();

        QString told;
        Cashier r;
        r.addLogin();
        ret::addReturnModeRecall(r, [sale] { return sale; });
        r.add(QStringLiteral("recalled; to settlement"), [] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,350")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        mm::addReceiptByM(r);
        r.add(QStringLiteral("refused: Esc"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon") || boxes.boxes.isEmpty()) return false;
            told = mm::texts(boxes).join(u'|');
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        r.add(QStringLiteral("settled again from the sales screen"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        mm::addPaidInCash(r);
        r.addCloseOnSalesScreen(QStringLiteral("paid back"));
        VK_PLAY_CASHIER(r);

        QCOMPARE(told, QStringLiteral("반품하는 전표에는 취소할 현금영수증이 없습니다.\r\n현금영수증 취소는 요청하지 않았습니다."));
        // Nothing asked of the host, nothing booked as cancelled.
        QCOMPARE(nicefx::sent(sim(), calls), QString());
        QCOMPARE(vktest::hostRequests().size(), requests);
        QCOMPARE(sim().niceCashCancels.size(), cancels);
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PmoHab < 0").arg(monTable("PanMoney"))), takenBack);
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PcdMoney < 0").arg(monTable("PanCard"))), qint64(0));
        const QString back = firstValue(QStringLiteral("Select Max(PctChtNo) From ") + monTable("PanChit"));
        QVERIFY(back != sale);
        QCOMPARE(number(QStringLiteral("Select PctHab From %1 Where PctChtNo=%2").arg(monTable("PanChit"), back)), qint64(-2350));
        QCOMPARE(number(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=%2").arg(monTable("PanChit"), back)), qint64(0));
        QCOMPARE(nicefx::ledgerAgrees(sim(), recorded(), false), QString());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstMultiMerchantReceiptNumbersE2e)
#include "tst_multi_merchant_receipt_numbers_e2e_db.moc"
