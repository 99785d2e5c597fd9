// A cash receipt through the running program: login, a sale, M in settlement, the customer's phone number
// typed on the receipt screen and approved by the simulated host the sample shop uses; the sale is stored
// with its receipt.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cashreceipts/frm_money_chk.h"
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
#include "foundation/text_bytes.h"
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


// Follows a cash receipt from the settlement screen to the simulated host, the database and the
// printed receipt file, once with a normal approval and once with an answer that lacks the
// approval number. Both slots script a Cashier, play it and then query gAdoMain, which they reset
// at the end together with gAdoPos. The first slot expects exact totals and so has to run first;
// the second compares with counts taken before its own request.
class TstCashReceiptE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Lives as long as the test object, as home does, because the prepared counter is used by both
    // slots.
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // The checks form a chain: the simulator's approval number must be in the PanMoney row, the
    // PanChit row must carry the receipt mark, and that row's date and number lead to the receipt
    // file.
    void receiptWithTheSale()
    {
        Cashier c;
        auto box = [](const char *name) { return Cashier::modal()->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("M in settlement"), Qt::Key_M);
        c.add(QStringLiteral("receipt screen: the phone number and F1"), [&] {
            // The screen is tested first because box dereferences the current modal; the order of
            // the two conditions matters.
            if (!Cashier::modalIs("frmMoneyChk") || Cashier::focus() != box("txtiCard")) return false;
            c.check(box("txtiGum")->text() == QStringLiteral("2,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            // Typed with hyphens. The database must hold the same text unchanged, while the
            // printed receipt shows it masked.
            Cashier::type(QStringLiteral("010-1234-5678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));

        VK_PLAY_CASHIER(c);

        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QCOMPARE(sim->openApprovals().size(), 1);
        const QString no = sim->openApprovals()[0].approvalNo;
        RsPtr rs;
        // glOpenRs returns the row count here, so comparing it with 1 both rules out a second
        // receipt and makes it valid to read the fields straight away.
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoHab, PmoCardNo From %1")
                                                         .arg(gsMonTableName(QString(), QStringLiteral("PanMoney"), thisMonth())))), 1);
        QCOMPARE(gsVal(rs->field(0)), no);
        QCOMPARE(gcVal(rs->field(1)), Currency(2350));
        QCOMPARE(gsVal(rs->field(2)), QStringLiteral("010-1234-5678"));
        CloseRs(rs);
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctSss5, PctDate, PctChtNo From %1")
                                                         .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))), 1);
        QCOMPARE(gcVal(rs->field(0)), Currency(1));
        // Date and sale number are taken from the stored row, not assumed, since together they
        // locate the receipt file below.
        const QString date = gsVal(rs->field(1));
        const qint32 chtNo = qint32(gcVal(rs->field(2)).toLong());
        CloseRs(rs);
        // The customer's receipt names the cash receipt: its mark, the masked number and the approval.
        QFile file(gsReceiptFilePath(date, chtNo, 1));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // The file is in the Korean code page 949 with CR LF line ends, so it is decoded and split
        // before the search. QStringList::contains then matches whole lines, not parts of them.
        const QStringList lines = gsFromCp949(file.readAll()).split(QStringLiteral("\r\n"));
        QVERIFY2(lines.contains(QStringLiteral("[현금영수증발행분]")), qPrintable(lines.join(u'\n')));
        // Characters four to seven of 010-1234-5678, that is "-123", become stars, and 4-5678
        // follows. The first hyphen is hidden with the digits.
        QVERIFY2(lines.contains(QStringLiteral("현금영수: 010****4-5678")), qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.contains(QStringLiteral("승인번호: ") + no), qPrintable(lines.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The host answers the receipt with success but no approval number (and keeps nothing): the cashier is told,
    // nothing is stored as issued, and the sale paid in cash is stored without a receipt mark.
    void receiptAnsweredWithoutNumber()
    {
        vktest::MsgBoxCapture boxes;
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        const qsizetype ledgerBefore = sim->ledger.size();
        const QString money = gsMonTableName(QString(), QStringLiteral("PanMoney"), thisMonth());
        const QString chits = gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth());
        // Returns the first field of the first row as a whole number, or 0 if the query yields no
        // row.
        auto scalar = [](const QString &sql) {
            RsPtr rs;
            qint64 v = 0;
            if (glOpenRs(gAdoMain, rs, SqlStatement(sql)) > 0) v = gcVal(rs->field(0)).wholeTrunc();
            CloseRs(rs);
            return v;
        };
        Cashier c;
        auto box = [](const char *name) { return Cashier::modal()->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        // Declared outside the steps because the step that fills it and the check after the run
        // both need it.
        qint64 receiptsBefore = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("M in settlement"), Qt::Key_M);
        c.add(QStringLiteral("receipt screen: the phone number and F1"), [&] {
            if (!Cashier::modalIs("frmMoneyChk") || Cashier::focus() != box("txtiCard")) return false;
            // Counted here and not beside ledgerBefore, because gAdoMain was reset by the previous
            // slot and is open again only once the program is running.
            receiptsBefore = scalar(QStringLiteral("Select Count(*) From %1").arg(money));
            // Scripted just before F1, so that this receipt request is the one that gets the
            // answer without a number. The next step takes the script away again.
            sim->scriptHost({CardLibSimulator::Answer::NoApprovalNo});
            Cashier::type(QStringLiteral("010-1234-5678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("told; Esc"), [&] {
            // Waits until a message has been captured and the receipt screen is the active modal
            // again; the empty test also protects the last() calls below.
            if (!Cashier::activeModalIs("frmMoneyChk") || boxes.boxes.isEmpty()) return false;
            sim->unscriptHost();
            c.check(boxes.boxes.last().text == gsCashReceiptWithoutNumberText() && boxes.boxes.last().title == Cashier::modal()->windowTitle(),
                    QStringLiteral("told ") + boxes.shown().join(u'|'));
            // Esc leaves the receipt screen without a receipt, and the sale is still there to be
            // settled in cash.
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale: Enter to settle again"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored in cash"));
        VK_PLAY_CASHIER(c);
        // The ledger keeps its length and, below, the receipt table its row count, so neither side
        // has recorded a receipt.
        QCOMPARE(sim->ledger.size(), ledgerBefore);
        QCOMPARE(scalar(QStringLiteral("Select Count(*) From %1").arg(money)), receiptsBefore);
        // Max(PctChtNo) picks the sale just stored. A single arg call fills both places of %1 with
        // the same table name.
        QCOMPARE(scalar(QStringLiteral("Select PctSss5 From %1 Where PctChtNo=(Select Max(PctChtNo) From %1)").arg(chits)), 0);
        // The full 2350 must be booked as cash. This also shows that the row exists, since scalar
        // would give 0 without one, the same value the mark check above expects.
        QCOMPARE(scalar(QStringLiteral("Select PctMoney From %1 Where PctChtNo=(Select Max(PctChtNo) From %1)").arg(chits)), 2350);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstCashReceiptE2e)
#include "tst_cash_receipt_e2e_db.moc"
