// A cash receipt through the running program on a KOCES terminal with a PIN pad: login, a sale, M in
// settlement, F3 on the receipt screen, where the customer keys the number on the pad, then F1; the simulated
// host approves and the sale is stored with its receipt.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/sale_header.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "printing/receipt_file.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {



} // namespace


// Queues a whole cashier session as steps on one Cashier script, plays it, then compares what the
// simulated card host holds with what the shop's month tables hold. A step returns false while its
// window or focus is not there yet, and true once it has acted. The approval number read from the
// simulator ties the host's side to the stored row. The terminal settings have to be saved before
// the script runs, so they are written in initTestCase.
class TstCashReceiptPadE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The first pair is spelled out because it gives the list its element type; the bare
        // braces after it could not be deduced alone.
        for (const auto &[key, value] : {std::pair<QString, QString>{"giSetVan", "8"}, {"giSetSignPad", "1"}, {"giSetSignPortNo", "4"}})
            QVERIFY(SavePosSetting(key, value));
    }

    void numberFromThePad()
    {
        Cashier c;
        // Searches the modal window of the moment, so it may be called only while one is open; the
        // steps test activeModalIs first and rely on || stopping there.
        auto box = [](const char *name) { return Cashier::modal()->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("M in settlement"), Qt::Key_M);
        c.add(QStringLiteral("receipt screen: F3, the customer keys the number"), [&] {
            if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != box("txtiCard")) return false;
            Cashier::post(Qt::Key_F3);
            return true;
        });
        // The script never types a number: focus reaching the amount box is the sign that the
        // pad's entry was taken.
        c.add(QStringLiteral("the number in the box, the amount next: F1"), [&] {
            if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != box("txtiGum")) return false;
            c.check(box("txtiCard")->text() == QStringLiteral("01012345678"), QStringLiteral("number ") + box("txtiCard")->text());
            // The text carries the thousands separator; the stored row is compared below as the
            // plain amount 2350.
            c.check(box("txtiGum")->text() == QStringLiteral("2,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));

        VK_PLAY_CASHIER(c);

        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QVERIFY(sim->callNames().contains(QStringLiteral("keypad_callA")));
        // Exactly one approval may stand at the host, which also makes the index 0 below valid.
        QCOMPARE(sim->openApprovals().size(), 1);
        const QString no = sim->openApprovals()[0].approvalNo;
        RsPtr rs;
        // The row count must be 1, so a receipt stored twice fails here; the fields are then read
        // by their position in the Select.
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoHab, PmoCardNo, PmoPsnKey From %1")
                                                         .arg(gsMonTableName(QString(), QStringLiteral("PanMoney"), thisMonth())))), 1);
        QCOMPARE(gsVal(rs->field(0)), no);
        QCOMPARE(gcVal(rs->field(1)), Currency(2350));
        QCOMPARE(gsVal(rs->field(2)), QStringLiteral("01012345678"));
        QVERIFY(!gcVal(rs->field(3)).isZero());
        CloseRs(rs);
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctSss5 From %1")
                                                         .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))), 1);
        QCOMPARE(gcVal(rs->field(0)), Currency(1));
        CloseRs(rs);
        // Both global connections are dropped while the temporary folder still exists.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstCashReceiptPadE2e)
#include "tst_cash_receipt_pad_e2e_db.moc"
