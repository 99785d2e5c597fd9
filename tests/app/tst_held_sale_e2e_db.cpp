// Parking a sale and bringing it back through the running program, started as main() starts it, on a copy
// of the sample shop, driven by key events: PgDn parks, PgDn on the empty screen opens the held-sales list,
// Enter there puts the sale back; the sales inquiry lists the day's stored sales.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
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
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "foundation/program_folder.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {


SpreadGrid *grid() { return frmMain::instance()->vaSpread1; }
QString cell(int row, int col) { return gsSprText(grid(), row, col); }

// The count is what glOpenRs returns, so no row is read; the recordset is closed before the number
// goes back. The test expects 1 after one parking, which holds only if the copied shop starts with
// no held sale.
int heldChits()
{
    RsPtr rs;
    const int n = glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select WctChtNo From WatChitT")));
    CloseRs(rs);
    return n;
}

// The price level the held chit was stored with.
QString heldLevel()
{
    RsPtr rs;
    // Stands when the table has no row, so a failed check tells a missing chit from one stored
    // with another level.
    QString level = QStringLiteral("(none)");
    if (glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select WctGaSel From WatChitT"))) > 0) level = gcVal(rs->field(0)).toString();
    CloseRs(rs);
    return level;
}

} // namespace

class TstHeldSaleE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Declared after home, so it is destroyed before the temporary folder is removed.
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // A step that returns false because its screen is not up yet is tried again, so each one tests
    // for its window before it sends a key. The lambdas capture c by reference, which holds
    // because they are played before this function returns.
    void parkRecallAndLookUp()
    {
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("sale rung up and parked"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            Cashier::ringUp({"8801043014809", "8801019306402"});
            c.check(m->lblHabGum->text() == QStringLiteral("2,350"), QStringLiteral("total ") + m->lblHabGum->text());
            // keyClick delivers the key at once, so the checks below already see the cleared grid
            // and the stored chit.
            QTest::keyClick(Cashier::focus(), Qt::Key_PageDown);
            c.check(cell(1, 1).isEmpty() && cell(2, 1).isEmpty(), QStringLiteral("grid not cleared"));
            c.check(heldChits() == 1, QStringLiteral("held chits %1").arg(heldChits()));
            // The first hold of a fresh screen: the walk-in partner's level, no price level.
            c.check(heldLevel() == QStringLiteral("0"), QStringLiteral("price level ") + heldLevel());
            // Posted, not clicked: this key opens a modal list, and the step has to return before
            // the next one can work in it.
            Cashier::post(Qt::Key_PageDown);
            return true;
        });
        c.add(QStringLiteral("held-sales list"), [&] {
            if (!Cashier::activeModalIs("frmWait") || !Cashier::focus()) return false;
            // Looked up from the modal window, because the sales screen's grid goes by the same
            // name.
            auto *list = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            c.check(list && list->rowCount() == 1, QStringLiteral("list rows"));
            // The list's cell holds the plain number, 2350, where the sales screen's label shows
            // 2,350.
            c.check(list && gsSprText(list, 1, 2) == QStringLiteral("2350"), QStringLiteral("list total"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("sale back on the screen"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(cell(1, 1) == QStringLiteral("8801043014809") && cell(2, 1) == QStringLiteral("8801019306402"),
                    QStringLiteral("lines ") + cell(1, 1) + u' ' + cell(2, 1));
            c.check(m->lblHabGum->text() == QStringLiteral("2,350"), QStringLiteral("total ") + m->lblHabGum->text());
            // The cursor rests on the last line brought back, row 2 of two.
            c.check(grid()->currentRow() == 2 && grid()->currentColumn() == 0, QStringLiteral("cursor"));
            // The click waits for the event loop, so this step ends before the inquiry opens as a
            // modal window; m is captured by value because the local is gone by then.
            QTimer::singleShot(0, [m] { QTest::mouseClick(m->Command1, Qt::LeftButton); });
            return true;
        });
        c.add(QStringLiteral("sales inquiry"), [&] {
            if (!Cashier::activeModalIs("frmPanSerch") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back at the sale"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(1, 1) == QStringLiteral("8801043014809"), QStringLiteral("sale kept"));
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        // Both shared connections are dropped after the run, while the copied folder still exists.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstHeldSaleE2e)
#include "tst_held_sale_e2e_db.moc"
