// The merchants' cash receipts on NICE through the running program: M on the multi-merchant settlement screen,
// the number typed, F1 issues one receipt per merchant and the sale is stored with them; a refusal whose undo
// the network refuses, then Esc, leaves the standing receipt stored on its own; a return cancels the merchant's
// receipt typed.
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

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
#include "startup/sample_shop.h"
#include "../multimerchant/cashreceipt/nice_ledger.h"
#include "card_test_db.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

using mm::monTable;

struct Row {
    QList<QVariant> f;
};
QList<Row> rows(const QString &sql)
{
    QList<Row> out;
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(sql));
    for (; rs && !rs->eof(); rs->moveNext()) {
        Row r;
        for (int i = 0; i < rs->columns().size(); ++i) r.f << rs->field(i);
        out << r;
    }
    CloseRs(rs);
    return out;
}

// The slot rows of stored sales and the receipts stored on their own.
QList<nicefx::Record> recorded()
{
    QList<nicefx::Record> out;
    for (const Row &r : rows(QStringLiteral("Select PcdCmitNo, PcdMoney, PcdDanNo From %1").arg(monTable("PanCard"))))
        out << nicefx::Record{gsVal(r.f[0]), gcVal(r.f[1]), gsVal(r.f[2])};
    for (const Row &r : rows(QStringLiteral("Select PmoCmitNo, PmoHab From %1 Where PmoChtNo = 0").arg(monTable("PanMoney"))))
        out << nicefx::Record{gsVal(r.f[0]), gcVal(r.f[1]), QString()};
    return out;
}

} // namespace

class TstMultiMerchantNiceReceiptE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    // Login, the shop's item and merchant 1's, M in settlement; the window's number typed and F1.
    void toTheWindow(Cashier &c)
    {
        c.addLogin();
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        c.add(QStringLiteral("cash-receipt window: number typed, F1"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("9")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
    }

    void issuedPerMerchantAndStoredWithTheSale()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        toTheWindow(c);
        c.addCloseOnSalesScreen(QStringLiteral("issued and stored"));
        VK_PLAY_CASHIER(c);

        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        // The shop's terminal TIDSHOP, then merchant 1's TIDM1.
        QCOMPARE(nicefx::sent(*sim), QStringLiteral("IP I1"));
        const auto open = sim->openApprovals();
        QCOMPARE(open.size(), 2);
        QCOMPARE(open[0].terminalId, QStringLiteral("TIDSHOP"));
        QCOMPARE(open[0].amount, qint64(950));
        QCOMPARE(open[1].terminalId, QStringLiteral("TIDM1"));
        QCOMPARE(open[1].amount, qint64(1400));
        const QList<Row> chit = rows(QStringLiteral("Select PctSss5, PctChtNo From %1").arg(monTable("PanChit")));
        QCOMPARE(chit.size(), 1);
        QCOMPARE(gcVal(chit[0].f[0]), Currency(1));
        // The sale's own receipt row carries the whole cash part and the last approval.
        const QList<Row> money = rows(QStringLiteral("Select PmoChtNo, PmoHab, PmoCmitNo From %1").arg(monTable("PanMoney")));
        QCOMPARE(money.size(), 1);
        QCOMPARE(gcVal(money[0].f[0]), gcVal(chit[0].f[1]));
        QCOMPARE(gcVal(money[0].f[1]), Currency(2350));
        QCOMPARE(gsVal(money[0].f[2]), open[1].approvalNo);
        QCOMPARE(nicefx::ledgerAgrees(*sim, recorded()), QString());
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{10, 10}));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A return (F12) of the shop's goods through the same window: the shop's receipt of the sale before typed and
    // cancelled at its merchant, the cancelling sale stored with the cancellation.
    void returnCancelledPerMerchant()
    {
        QString shopNo, shopDate;
        vktest::MsgBoxCapture boxes;
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        const qsizetype before = nicefx::requests(*sim).size();
        const qsizetype cancelsBefore = sim->niceCashCancels.size();
        using mm::box;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("return rung up"), [&] {
            if (!salesScreenReady()) return false;
            const QList<Row> issued = rows(QStringLiteral("Select PcdCmitNo, PcdCmitDate From %1 Where PcdSeqNo = 0 And PcdMoney = 950").arg(monTable("PanCard")));
            c.check(issued.size() == 1, QStringLiteral("the shop's receipt of the sale before"));
            shopNo = gsVal(issued.value(0).f.value(0)).trimmed();
            shopDate = gsVal(issued.value(0).f.value(1)).trimmed().left(6);
            QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        mm::addMultiCashKey(c, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
        c.add(QStringLiteral("cash-receipt window: number, receipt and date typed, F1"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            c.check(box("txtiGum")->text() == QStringLiteral("-950"), QStringLiteral("amount ") + box("txtiGum")->text());
            Cashier::type(QStringLiteral("01012345678"));
            box("txtiNo")->setText(shopNo);
            box("txtiDate")->setText(shopDate);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("cancelled and stored"));
        VK_PLAY_CASHIER(c);

        sim = gpCardLibSimulator();
        QVERIFY(sim);
        QCOMPARE(nicefx::sent(*sim, before), QStringLiteral("CP"));
        QCOMPARE(sim->niceCashCancels.size(), cancelsBefore + 1);
        QCOMPARE(sim->niceCashCancels.last().cancels, shopNo);
        const QList<Row> cards = rows(QStringLiteral("Select PcdCmitNo, PcdMoney From %1 Where PcdMoney < 0 Order By PcdSeqNo").arg(monTable("PanCard")));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(gsVal(cards[0].f[0]), sim->niceCashCancels[cancelsBefore].approvalNo);
        QCOMPARE(gcVal(cards[0].f[1]), Currency(-950));
        const QList<Row> money = rows(QStringLiteral("Select PmoHab From %1 Where PmoHab < 0 And PmoChtNo <> 0").arg(monTable("PanMoney")));
        QCOMPARE(money.size(), 1);
        QCOMPARE(gcVal(money[0].f[0]), Currency(-950));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void refusedUndoRefusedThenEsc()
    {
        vktest::MsgBoxCapture boxes;
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        using A = CardLibSimulator::Answer;
        for (A a : {A::Approve, A::Decline, A::Decline}) sim->scriptHost({a, QStringLiteral("7001"), QStringLiteral("거래거절")});
        const qsizetype before = nicefx::requests(*sim).size();
        Cashier c;
        toTheWindow(c);
        c.add(QStringLiteral("slot 1 refused, slot 0 not taken back: Esc"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon") || boxes.boxes.size() < 2) return false;
            c.check(boxes.boxes[1].text == QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!"), boxes.boxes[1].text);
            auto *gabu = Cashier::child<QLabel>("lblGabu1");
            c.check(gabu && gabu->text() == QStringLiteral("ERR"), QStringLiteral("slot 1 status"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("settlement closed unsaved"), [&] {
            if (!salesScreenReady()) return false;
            c.check(boxes.boxes.last().text.contains(QStringLiteral("발행된 가맹점 현금영수증을 모두 취소하지 못했습니다.")), boxes.boxes.last().text);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        sim = gpCardLibSimulator();
        QVERIFY(sim);
        // Esc asks the host once more to take slot 0's receipt back, and it refuses again.
        QCOMPARE(nicefx::sent(*sim, before), QStringLiteral("IP I1 CP CP"));
        // No sale stored beside the sale and the return before; slot 0's receipt of this run stands and has a
        // row of its own.
        QCOMPARE(rows(QStringLiteral("Select PctChtNo From %1").arg(monTable("PanChit"))).size(), 2);
        const QList<Row> own = rows(QStringLiteral("Select PmoHab, PmoCmitNo, PmoCardNo From %1 Where PmoChtNo = 0").arg(monTable("PanMoney")));
        QCOMPARE(own.size(), 1);
        QCOMPARE(gcVal(own[0].f[0]), Currency(950));
        QCOMPARE(gsVal(own[0].f[2]), QStringLiteral("01012345678"));
        // The first sale's receipts stand beside this one.
        QCOMPARE(nicefx::ledgerAgrees(*sim, recorded(), false), QString());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstMultiMerchantNiceReceiptE2e)
#include "tst_multi_merchant_nice_receipt_e2e_db.moc"
