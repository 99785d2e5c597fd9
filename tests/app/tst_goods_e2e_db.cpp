// The goods windows reached from the running program by the cashier's keys: an unknown barcode registered as
// new goods, its price changed with F5, a goods item found with F1, and the price check of code 2900.
#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {


// Looked up at each use, so no step keeps a pointer to the grid across the windows that open and
// close between steps.
SpreadGrid *grid() { return frmMain::instance()->vaSpread1; }
// Rows and columns count from 1 here: cell(1, 1) is the code on the first sale line and cell(1, 4)
// its price.
QString cell(int row, int col) { return gsSprText(grid(), row, col); }
// Null when no modal window is up or it holds no T of that name. The steps therefore test the
// window before they trust a comparison with the focus.
template <typename T> T *child(const char *name) { return Cashier::modal() ? Cashier::modal()->findChild<T *>(QLatin1String(name)) : nullptr; }

} // namespace

// One long scenario rather than separate tests: each step relies on the sale lines, total and
// goods record left by the steps before it, so a step moved or removed changes the totals expected
// further down.
class TstGoodsE2E : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // Kept as a member, like the folder, because what initTestCase sets up with them is still in
    // use while goodsByKeyboard runs.
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void goodsByKeyboard()
    {
        // Must be a barcode the sample shop does not hold, or the new goods window would not open.
        // Declared before the script because the steps capture it by reference.
        const QString fresh = QStringLiteral("8809999000011");
        Cashier c;
        c.addLogin();
        // Steps are only queued here and run at VK_PLAY_CASHIER. Each returns false, having
        // pressed nothing, until its window is ready, so a retry cannot enter a key twice.
        c.add(QStringLiteral("unknown barcode"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::type(fresh);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addNewGoods(QStringLiteral("new goods window"), fresh, QStringLiteral("새상품"), QStringLiteral("1500"));
        c.add(QStringLiteral("the stored goods sells"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(1, 1).isEmpty(), QStringLiteral("code left in the cell"));
            Cashier::type(fresh);
            // Clicked rather than posted: the key is handled before the call returns, so the total
            // can be read on the next line.
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("1,500"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            // The grid's own call counts from 0, so this is the line that cell(1, ...) reads; F5
            // opens the goods of the current line.
            grid()->setCurrentCell(0, 0);
            Cashier::post(Qt::Key_F5);
            return true;
        });
        c.add(QStringLiteral("goods record"), [&] {
            if (!Cashier::modalIs("GdsEditFrm")) return false;
            if (Cashier::focus() != child<QLineEdit>("GdsMech2Txt")) return false;
            // The window opens in GdsMech2Txt; Up leads to the box whose value is stored as
            // GcdMech, which the query at the end reads back as 2000.
            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
            Cashier::type(QStringLiteral("2000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("line entered again"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(1, 4) == QStringLiteral("2,000") || cell(1, 4) == QStringLiteral("2000"), QStringLiteral("price ") + cell(1, 4));
            // The line already on the sale takes the new price, so the total goes from 1,500 to
            // 2,000 without a second scan.
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("2,000"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("picker: five digits"), [&] {
            if (!Cashier::modalIs("frmGdsHelp") || Cashier::focus() != child<QLineEdit>("gdsTxt")) return false;
            // The last five digits of 8801043014809. A single match goes straight onto the sale,
            // with no look-up window between.
            Cashier::type(QStringLiteral("14809"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("one row picked onto the sale"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(2, 1) == QStringLiteral("8801043014809"), QStringLiteral("line 2 ") + cell(2, 1));
            // 2,000 for the new goods and 950 for the picked ones.
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("2,950"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("picker: a name"), [&] {
            if (!Cashier::modalIs("frmGdsHelp") || Cashier::focus() != child<QLineEdit>("gdsTxt")) return false;
            child<QLineEdit>("gdsTxt")->setText(QStringLiteral("새우"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("look-up window"), [&] {
            if (!Cashier::modalIs("GdsHelpFrm")) return false;
            auto *g = child<SpreadGrid>("vaSpread1");
            if (Cashier::focus() != g) return false;
            // A name opens the look-up window even when just one row matches.
            c.check(g->MaxRows() == 1 && gsSprText(g, 1, 3) == QStringLiteral("새우깡"), QStringLiteral("rows %1").arg(g->MaxRows()));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("chosen goods on the sale"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(3, 1) == QStringLiteral("8801019306402"), QStringLiteral("line 3 ") + cell(3, 1));
            // Typed where a barcode goes, yet it opens the price check instead of adding a line.
            Cashier::type(QStringLiteral("2900"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("price check"), [&] {
            if (!Cashier::modalIs("frmGdsCode")) return false;
            auto *bar = child<QLineEdit>("GdsBarcdTxt");
            if (Cashier::focus() != bar) return false;
            Cashier::type(QStringLiteral("8801056038014"));
            QTest::keyClick(bar, Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("price shown"), [&] {
            auto *name = child<QLineEdit>("GdsNameTxt");
            // The name appearing is the sign that the look-up has finished; only then is the price
            // box read.
            if (!name || name->text() != QStringLiteral("칠성사이다")) return false;
            c.check(child<QLineEdit>("GdsMechTxt")->text() == QStringLiteral("1,600"), QStringLiteral("price"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(4, 1).isEmpty(), QStringLiteral("2900 left in the cell"));
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("4,350"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);

        RsPtr rs;
        // Exactly one row: the price change must have updated the record, not added another under
        // the same barcode.
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select GcdMech, GcdNo From GdsCode Where GcdBarcode=?"), {fresh})), 1);
        rs->moveFirst();
        QCOMPARE(gcVal(rs->field(0)), Currency(2000));
        QCOMPARE(gcVal(rs->field(1)), Currency(qint64(990990001)));
        CloseRs(rs);
        // These handles are global and would outlive the application object, so they are dropped
        // here, after the recordset read through one of them is closed.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstGoodsE2E)
#include "tst_goods_e2e_db.moc"
