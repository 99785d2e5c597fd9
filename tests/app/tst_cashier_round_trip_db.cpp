// The cashier's round trip through the running program: started as main() starts it, on a copy of the
// sample shop, driven by key events only.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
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
#include "printing/receipt_file.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {


// Both helpers dereference frmMain::instance() on every call, so they belong in steps that have
// already passed salesScreenReady().
SpreadGrid *grid() { return frmMain::instance()->vaSpread1; }
QString cell(int row, int col) { return gsSprText(grid(), row, col); }

// One chit as read back from a database. The line count starts at 0 because it comes from a second
// query on the goods table.
struct StoredSale {
    qint32 chtNo = 0;
    Currency hab;
    int lines = 0;
};

// Works in two passes: the chits of the current month first, then for each chit the number of
// goods rows carrying its number. The caller passes the base names, because the two databases name
// these tables differently.
QList<StoredSale> storedSales(const DbConn &c, const QString &chit, const QString &goods)
{
    QList<StoredSale> out;
    RsPtr rs;
    // Read once, so that the chit table and the goods table belong to the same month.
    const qint16 m = thisMonth();
    // The order by chit number lets the caller compare by position: index 0 is the lowest number.
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctChtNo, PctHab From %1 Order By PctChtNo").arg(gsMonTableName(QString(), chit, m))));
    for (; !rs->eof(); rs->moveNext())
        out << StoredSale{qint32(gcVal(rs->field(0)).toLong()), gcVal(rs->field(1)), 0};
    // The same recordset is opened again for each chit below, so it is closed between uses.
    CloseRs(rs);
    for (StoredSale &s : out) {
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcgSeqNo From %1 Where PcgChtNo=?").arg(gsMonTableName(QString(), goods, m)),
                                     {s.chtNo}));
        s.lines = rs->rowCount();
        CloseRs(rs);
    }
    return out;
}

} // namespace

// The members last from initTestCase() to the end of the run. QTemporaryDir deletes its folder on
// destruction, so a local one would be gone before the script plays.
class TstCashierRoundTrip : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // The add calls only queue steps, and VK_PLAY_CASHIER plays them. A step returns false while
    // the window it needs is not there yet, before it has sent any key, so trying it again does no
    // harm.
    void threeCustomersByKeyboard()
    {
        const Currency ramen(950), snack(1400), cider(1600);
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("first sale rung up"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->width() >= 1000 || m->isMaximized(), QStringLiteral("window too small: %1x%2").arg(m->width()).arg(m->height()));
            Cashier::ringUp({"8801043014809", "8801019306402"});
            // 950 + 1,400 = 2,350.
            c.check(m->lblHabGum->text() == QStringLiteral("2,350"), QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return); // Enter on the empty code cell
            return true;
        });
        // Queues the settlement steps for one sale. The total is captured by value because the
        // parameter is gone by the time the step runs; c outlives the script and is captured by
        // reference.
        auto payByEnter = [&](const QString &total) {
            c.add(QStringLiteral("cash box"), [&c, total] {
                QLineEdit *cash = Cashier::cashBox();
                if (!cash) return false;
                auto *hab = Cashier::modal()->findChild<QLabel *>(QStringLiteral("lblHabGum"));
                // The label is tested for null first, so a missing one fails the check instead of
                // crashing the test.
                c.check(hab && hab->text() == total, QStringLiteral("settlement total ") + (hab ? hab->text() : QString()));
                // No amount is typed: Enter alone on the cash box has to settle the sale.
                QTest::keyClick(cash, Qt::Key_Return);
                return true;
            });
            c.addSave();
        };
        payByEnter(QStringLiteral("2,350"));
        c.add(QStringLiteral("after the first sale"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            // The first sale filled rows 1 and 2, so both code cells must be empty again.
            c.check(cell(1, 1).isEmpty() && cell(2, 1).isEmpty() && cell(1, 8).isEmpty(), QStringLiteral("grid not empty"));
            // Label7 captions lblHabGum, which serves two purposes: change (잔돈) after a sale, the
            // total (합계) once goods are rung up again.
            c.check(m->Label7->text() == QStringLiteral("잔돈"), QStringLiteral("label ") + m->Label7->text());
            c.check(m->lblHabGum->text().isEmpty(), QStringLiteral("change shown ") + m->lblHabGum->text());
            c.check(gcTextToGum(m->lblSuSum->text()).isZero(), QStringLiteral("quantity ") + m->lblSuSum->text());
            Cashier::ringUp({"8801056038014"});
            // A total carried over from the first sale would show 3,950 here.
            c.check(m->lblHabGum->text() == QStringLiteral("1,600"), QStringLiteral("second total ") + m->lblHabGum->text());
            c.check(m->Label7->text() == QStringLiteral("합계"), QStringLiteral("label ") + m->Label7->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        payByEnter(QStringLiteral("1,600"));
        c.add(QStringLiteral("third sale, settlement left with Esc"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(1, 1).isEmpty(), QStringLiteral("second sale left on the grid"));
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        // Leaves the settlement unpaid; the next step expects the line and its total of 950 still
        // on the sales screen.
        c.addSettlementKey(QStringLiteral("Esc in settlement"), Qt::Key_Escape);
        c.add(QStringLiteral("sale kept"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(cell(1, 1) == QStringLiteral("8801043014809"), QStringLiteral("line gone: ") + cell(1, 1));
            c.check(m->lblHabGum->text() == QStringLiteral("950"), QStringLiteral("total ") + m->lblHabGum->text());
            m->close();
            return true;
        });

        VK_PLAY_CASHIER(c);

        // Both databases hold exactly the two paid sales, each with its own lines only.
        const QList<StoredSale> shop = storedSales(gAdoMain, QStringLiteral("PanChit"), QStringLiteral("PanGods"));
        const QList<StoredSale> pos = storedSales(gAdoPos, QStringLiteral("PanChitT"), QStringLiteral("PanGodsT"));
        for (const QList<StoredSale> &db : {shop, pos}) {
            // The third sale was never paid, so it must not add a chit. QCOMPARE returns on
            // failure, which also keeps the indexing below within the list.
            QCOMPARE(db.size(), 2);
            QCOMPARE(db[0].hab, ramen + snack);
            // Two goods in the first sale and one in the second: a line stored under the wrong
            // chit would change these counts.
            QCOMPARE(db[0].lines, 2);
            QCOMPARE(db[1].hab, cider);
            QCOMPARE(db[1].lines, 1);
        }
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        for (const StoredSale &s : shop)
            QVERIFY2(QFile::exists(gsReceiptFilePath(date, s.chtNo, giOnLine)), qPrintable(gsReceiptFilePath(date, s.chtNo, giOnLine)));
        // The connections are released only now, since storedSales() reads through them after the
        // script has ended.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstCashierRoundTrip)
#include "tst_cashier_round_trip_db.moc"
