// The sales screen's keys through the running program, started as main() starts it, on a copy of the
// sample shop: a rate typed under a line and F7 discounts it, the sale is paid, code 8888 and its chit
// number (or the receipt's id) bring the stored sale back; with F12's return mode it comes back as a return.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

// A single script sells two goods with the second one discounted, pays, and calls the stored sale
// back by its number, once per data row. What the recall types is read from the month's sales
// table while the script is running, because the number exists only after the save. Expected
// quantities and totals come from the data rows, which differ in the return mode and in the form
// of the number typed.
SpreadGrid *grid() { return frmMain::instance()->vaSpread1; }
// Columns read here are 1 for the code, 3 for the quantity and 5 for the amount. Cells hold plain
// digits such as 1260, while the total label groups them, as in 2,210.
QString cell(int row, int col) { return gsSprText(grid(), row, col); }

// Highest chit number in this month's sales table, or 0 when the table has no rows or the query
// gives none. Called after the save, it finds the sale just stored, as numbers rise.
qint32 lastChtNo()
{
    const QDate d = QDate::currentDate();
    RsPtr rs;
    qint32 no = 0;
    // The field is read only when a row came back; the recordset is closed either way.
    if (glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select PctChtNo From %1 Order By PctChtNo Desc")
                                  .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(qint16(d.year()), qint16(d.month()))))))
        > 0)
        no = qint32(gcVal(rs->field(0)).toLong());
    CloseRs(rs);
    return no;
}

} // namespace

class TstSaleKeysE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void discountPayAndRecall_data()
    {
        // The expected total is that of the goods at full price, 950 + 1,400 = 2,350, not the
        // 2,210 paid after the discount. In return mode both quantities and the total turn
        // negative.
        QTest::addColumn<bool>("returnMode");
        QTest::addColumn<bool>("receiptId");
        QTest::addColumn<QString>("su");
        QTest::addColumn<QString>("total");
        QTest::newRow("chit number, as a return") << true << false << "-1" << "-2,350";
        QTest::newRow("receipt's 14-digit id") << false << true << "1" << "2,350";
    }
    void discountPayAndRecall()
    {
        QFETCH(bool, returnMode);
        QFETCH(bool, receiptId);
        QFETCH(QString, su);
        QFETCH(QString, total);
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("line discounted with F7, then settled"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            Cashier::ringUp({"8801043014809", "8801019306402"});
            // The rate goes into the entry row, row 3, and F7 applies it to the line above: 10
            // percent of 1,400 is 140, which leaves 1,260.
            Cashier::type(QStringLiteral("10"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F7);
            c.check(cell(2, 5) == QStringLiteral("1260"), QStringLiteral("discounted amount ") + cell(2, 5));
            c.check(cell(3, 1).isEmpty(), QStringLiteral("rate left in the entry row"));
            // 950 for the undiscounted ramen plus 1,260.
            c.check(m->lblHabGum->text() == QStringLiteral("2,210"), QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("chit-number box opened"), [&] {
            // An empty first line shows that the paid sale has left the screen, so 8888 is typed
            // into a fresh entry row.
            if (!salesScreenReady() || !cell(1, 1).isEmpty()) return false;
            frmMain *m = frmMain::instance();
            // The mode is switched on before the recall, since the recalled lines take their sign
            // from it.
            if (returnMode) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::type(QStringLiteral("8888"));
            // Clicked rather than posted, because the box opens within the sales screen and the
            // check on the next line needs it open already.
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(m->fraChtNo->isVisible() && !grid()->isEnabled(), QStringLiteral("box not open"));
            return true;
        });
        c.add(QStringLiteral("stored sale recalled"), [&] {
            frmMain *m = frmMain::instance();
            // Typing goes to whatever has the focus, so the step waits for the box. Chit 7 typed
            // as a receipt id would be today's six digits, then 000007, then 97: fourteen in all.
            if (Cashier::focus() != m->txtChtNo) return false;
            // The receipt's id: yymmdd, the chit number in six digits and two check digits that are not tested.
            Cashier::type(receiptId ? QDate::currentDate().toString(QStringLiteral("yyMMdd"))
                                          + QStringLiteral("%1").arg(lastChtNo(), 6, 10, QLatin1Char('0')) + QStringLiteral("97")
                                    : QString::number(lastChtNo()));
            QTest::keyClick(m->txtChtNo, Qt::Key_Return);
            c.check(!m->fraChtNo->isVisible() && grid()->isEnabled(), QStringLiteral("box still open"));
            c.check(cell(1, 1) == QStringLiteral("8801043014809") && cell(2, 1) == QStringLiteral("8801019306402"),
                    QStringLiteral("lines ") + cell(1, 1) + u' ' + cell(2, 1));
            c.check(cell(1, 3) == su && cell(2, 3) == su, QStringLiteral("quantities ") + cell(1, 3));
            c.check(m->lblHabGum->text() == total, QStringLiteral("total ") + m->lblHabGum->text());
            // The recall must leave the mode as it was: still on after F12, still off without it.
            c.check(m->returnMode() == (returnMode ? 1 : 0), QStringLiteral("return mode changed"));
            m->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        // Reset only after the script has been played, since lastChtNo reads through gAdoMain in
        // its last step.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstSaleKeysE2e)
#include "tst_sale_keys_e2e_db.moc"
