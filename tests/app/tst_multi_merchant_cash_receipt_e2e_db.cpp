// The merchants' cash receipt through the running program: login, a shop item and an item of merchant 1,
// M on the multi-merchant settlement screen opens the cash-receipt window with the cash part and each
// merchant's share; the number comes from the simulated KICC sign pad; Esc leaves settlement unsaved.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "devices/display_mirror.h"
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
#include "cashier_script.h"
#include "test_support.h"

class TstMultiMerchantCashReceiptE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_SHOP(home);
        frmMain::setScanPort(&scanPort);
        makeMultiMerchantShop();
    }

    void windowFromSettlementWithTheNumberFromThePad()
    {
        vktest::MsgBoxCapture boxes;
        auto texts = [&boxes] {
            QStringList t;
            for (const auto &b : boxes.boxes) t << b.text;
            return t;
        };
        Cashier c;
        auto box = [](const char *name) { return Cashier::child<QLineEdit>(name); };
        auto label = [](const char *name) {
            auto *l = Cashier::child<QLabel>(name);
            return l ? l->text() : QStringLiteral("(none)");
        };
        c.addLogin();
        c.add(QStringLiteral("sale rung up"), [&] {
            if (!salesScreenReady()) return false;
            for (const char *code : {"8801043014809", "8801019306402"}) {
                Cashier::type(QString::fromLatin1(code));
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            }
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("multi-merchant settlement: M"), [&] {
            if (!Cashier::activeModalIs("frmMultiCash") || Cashier::focus() != box("txtPayGum")) return false;
            Cashier::post(Qt::Key_M);
            return true;
        });
        c.add(QStringLiteral("cash-receipt window: shares, amount; F3 asks the pad"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon") || Cashier::focus() != box("txtiCard")) return false;
            c.check(box("txtiGum")->text() == QStringLiteral("2,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            c.check(label("lblPosMultiCardCompBigo00") == QStringLiteral("매장"), QStringLiteral("shop caption"));
            c.check(label("lblPosMultiCardCompBigo01") == QStringLiteral("과자나라"), QStringLiteral("caption 1"));
            c.check(label("lblMultiGum00") == QStringLiteral("950") && label("lblMultiGum01") == QStringLiteral("1,400"),
                    QStringLiteral("shares ") + label("lblMultiGum00") + u'/' + label("lblMultiGum01"));
            c.check(giMoneyChkFromPay == 1, QStringLiteral("display flag"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("the customer's number from the pad; Esc"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon") || box("txtiCard")->text().isEmpty()) return false;
            c.check(box("txtiCard")->text() == QStringLiteral("01012345678"), QStringLiteral("number ") + box("txtiCard")->text());
            c.check(gtDispMoney.txtiCard == QStringLiteral("010****5678"), QStringLiteral("display ") + gtDispMoney.txtiCard);
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("settlement closed unsaved"), [&] {
            if (!salesScreenReady()) return false;
            c.check(texts().isEmpty(), QStringLiteral("messages: ") + texts().join(u'/'));
            frmMain::instance()->close();
            return true;
        });

        WireProgram();
        c.start();
        Main();
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n')));
        QVERIFY(c.finished());
        QCOMPARE(giMoneyChkFromPay, qint16(0));
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QVERIFY(sim->openApprovals().isEmpty());
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select Count(*) From %1")
                                                         .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))), 1);
        QCOMPARE(gcVal(rs->field(0)), Currency());
        CloseRs(rs);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstMultiMerchantCashReceiptE2e)
#include "tst_multi_merchant_cash_receipt_e2e_db.moc"
