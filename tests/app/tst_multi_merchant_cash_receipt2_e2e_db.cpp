// The multi-merchant cash receipt without a sale through the running program: login, code 7777 opens the
// window on the multi-merchant shop, the shop and merchant 1 are issued through the simulated KICC pad, a
// second 7777 cancels both by their approval numbers, a third is closed with Esc, a fourth fails half-way
// and is closed with Esc; each exchange the host accepted is one row of the month's cash receipts. With a sale rung up 7777 opens nothing; with the mode off it opens
// the one-merchant window.
#include <QtTest>

#include <QApplication>
#include <QDate>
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
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

QString table() { return gsMonTableName(QString(), QStringLiteral("PanMoney"), thisMonth()); }

QStringList storedRows()
{
    QStringList out;
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoHab, PmoGum, PmoBuga, PmoCmitNo From %1 Order By PmoNo").arg(table())));
    for (; rs && !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1/%2/%3 %4").arg(gcVal(rs->field(0)).toString(), gcVal(rs->field(1)).toString(),
                                                 gcVal(rs->field(2)).toString(), gsVal(rs->field(3)));
    CloseRs(rs);
    return out;
}

void setMultiMode(int on)
{
    QVERIFY(gAdoMain->execute(SqlStatement(QStringLiteral("Update VokRegistry Set RegInt=? Where RegKey=?"),
                                           {on, QStringLiteral("PosMultiCardDanSelt")})));
}

} // namespace

class TstMultiMerchantCashReceipt2E2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetPrnPort"), home.filePath(QStringLiteral("slip.prn"))));
    }

    void issueCancelAndEsc()
    {
        vktest::MsgBoxCapture boxes;
        auto texts = [&boxes] { return mm::texts(boxes); };
        Cashier c;
        using mm::box, mm::label;
        // 7777 stays in the code cell after its window: the cashier rubs it out before typing it again.
        auto again7777 = [] {
            for (int i = 0; i < 4; ++i) QTest::keyClick(Cashier::focus(), Qt::Key_Backspace);
            Cashier::type(QStringLiteral("7777"));
            Cashier::post(Qt::Key_Return);
        };
        auto open7777 = [&c](const QString &name) {
            c.add(name, [] {
                if (!salesScreenReady()) return false;
                Cashier::type(QStringLiteral("7777"));
                Cashier::post(Qt::Key_Return);
                return true;
            });
        };
        QStringList approvals;
        int waited = 0;
        c.addLogin();
        open7777(QStringLiteral("7777 on the empty sale"));
        c.add(QStringLiteral("window: F3 for the pad's number"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            c.check(label("lblPosMultiCardCompBigo01") == QStringLiteral("과자나라"), QStringLiteral("caption 1"));
            c.check(label("lblGum") == QStringLiteral("0"), QStringLiteral("total ") + label("lblGum"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("the shop's and merchant 1's amounts, F1"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon2") || box("txtiCard")->text() != QStringLiteral("01012345678")) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("10000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("5000"));
            c.check(label("lblGum") == QStringLiteral("15000"), QStringLiteral("total ") + label("lblGum"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("issued: two rows; 7777 again"), [&] {
            if (!salesScreenReady()) return false;
            c.check(storedRows().size() == 2, QStringLiteral("rows ") + storedRows().join(u','));
            CardLibSimulator *sim = gpCardLibSimulator();
            for (const auto &e : sim->openApprovals()) approvals << e.approvalNo;
            c.check(approvals.size() == 2, QStringLiteral("approvals"));
            again7777();
            return true;
        });
        c.add(QStringLiteral("cancellation of both by their numbers and date"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard") || approvals.size() != 2) return false;
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_F10);  // not the short keyboard: nothing
            Cashier::type(QStringLiteral("-10000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::focus() == box("txtCmitNo0"), QStringLiteral("approval box 0"));
            Cashier::type(approvals[0]);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("-5000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(approvals[1]);
            for (int k = 0; k < 4; ++k) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::focus() == box("txtiDate"), QStringLiteral("date box"));
            Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("cancelled: four rows; 7777 and Esc"), [&] {
            if (!salesScreenReady()) return false;
            c.check(storedRows().size() == 4, QStringLiteral("rows ") + storedRows().join(u','));
            again7777();
            return true;
        });
        c.add(QStringLiteral("Esc"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon2")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("nothing stored; 7777 again"), [&] {
            if (!salesScreenReady()) return false;
            c.check(storedRows().size() == 4, QStringLiteral("rows ") + storedRows().join(u','));
            // Merchant 1 refused, and the host refuses to take the shop's receipt back.
            CardLibSimulator *sim = gpCardLibSimulator();
            for (auto kind : {CardLibSimulator::Answer::Approve, CardLibSimulator::Answer::Decline, CardLibSimulator::Answer::Decline}) {
                CardLibSimulator::HostAnswer a;
                a.kind = kind;
                a.text = QStringLiteral("거래거절");
                sim->scriptHost(a);
            }
            again7777();
            return true;
        });
        c.add(QStringLiteral("a run that fails half-way, then Esc"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("7000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("3000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("ERR"),
                    QStringLiteral("status ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("mode off: the one-merchant window"), [&] {
            if (!salesScreenReady()) return false;
            setMultiMode(0);
            again7777();
            return true;
        });
        c.add(QStringLiteral("frmMoneyChk, Esc"), [&] {
            if (!Cashier::activeModalIs("frmMoneyChk")) return false;
            setMultiMode(1);
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("a sale rung up, then 7777"), [&] {
            if (!salesScreenReady()) return false;
            for (int i = 0; i < 4; ++i) QTest::keyClick(Cashier::focus(), Qt::Key_Backspace);
            Cashier::ringUp({"8801043014809"});
            Cashier::type(QStringLiteral("7777"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("nothing opens"), [&] {
            if (Cashier::modal()) {
                c.check(false, QStringLiteral("opened ") + Cashier::modal()->objectName());
                return true;
            }
            return ++waited > 15;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));

        VK_PLAY_CASHIER(c);

        QCOMPARE(texts().size(), 2);
        QCOMPARE(texts()[0].trimmed(), QStringLiteral("거래거절"));
        QCOMPARE(texts()[1], QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!"));
        // Every exchange the host accepted is one row; the receipt it would not take back stays open and stored.
        CardLibSimulator *sim = gpCardLibSimulator();
        QCOMPARE(sim->ledger.size(), 3);
        QCOMPARE(sim->openApprovals().size(), 1);
        const QString kept = sim->openApprovals()[0].approvalNo;
        QCOMPARE(storedRows(), (QStringList{QStringLiteral("10000/9091/909 ") + approvals[0], QStringLiteral("5000/4545/455 ") + approvals[1],
                                            QStringLiteral("-10000/-9091/-909 ") + approvals[0],
                                            QStringLiteral("-5000/-4545/-455 ") + approvals[1], QStringLiteral("7000/6364/636 ") + kept}));
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoCardNo From %1").arg(table()))), 5);
        QCOMPARE(gsVal(rs->field(0)), QStringLiteral("01012345678"));
        CloseRs(rs);
        QFile slip(home.filePath(QStringLiteral("slip.prn")));
        QVERIFY(slip.open(QIODevice::ReadOnly));
        QVERIFY(slip.readAll().contains("TIDM1"));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstMultiMerchantCashReceipt2E2e)
#include "tst_multi_merchant_cash_receipt2_e2e_db.moc"
