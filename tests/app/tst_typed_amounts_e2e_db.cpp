// Barcodes read into the sale grid's number cells, through the running program on the sample shop: into the
// unit-price cell after F6, and into the quantity cell after Up and Enter on a goods line. Each is refused
// with the cashier told, the line keeps its value, the program goes on and the sale is paid and stored whole.
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/spread_grid.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "sale_consistency.h"
#include "test_support.h"

namespace {
SpreadGrid *grid() { return frmMain::instance()->vaSpread1; }
QString cell(int row, int col) { return gsSprText(grid(), row, col); }
QString total() { return frmMain::instance()->lblHabGum->text(); }
} // namespace

class TstTypedAmountsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void barcodeIntoNumberCell_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("su");
        QTest::addColumn<QString>("danga");
        QTest::addColumn<QString>("shownTotal");
        // Ramen at 950; the next code cell's 200 is the line's quantity.
        QTest::newRow("barcode as a unit price, then 200")
            << QStringList{"8801043014809", "Enter", "F6", "8801117750408", "Enter", "200", "Enter"} << 1 << "200" << "950"
            << "190,000";
        QTest::newRow("quantity 999, then fourteen nines as its price")
            << QStringList{"8801043014809", "Enter", "999", "Enter", "F6", "99999999999999", "Enter"} << 1 << "999" << "950"
            << "949,050";
        QTest::newRow("a price of eight digits is a price")
            << QStringList{"8801043014809", "Enter", "F6", "12345678", "Enter"} << 0 << "1" << "12345678" << "12,345,670";
        // Cola; Up and a scan's Enter put the cursor into its quantity cell, where the next scan lands.
        QTest::newRow("barcode read into the quantity cell")
            << QStringList{"8801094017200", "Enter", "Up", "8809012345673", "Enter", "8801045520056", "Enter"} << 1 << "1"
            << "1800" << "1,800";
    }
    void barcodeIntoNumberCell()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, refusals);
        QFETCH(QString, su);
        QFETCH(QString, danga);
        QFETCH(QString, shownTotal);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("keys played on the grid"), [&] {
            if (!salesScreenReady()) return false;
            for (const QString &s : steps) Cashier::play(s);
            int refused = 0;
            for (const vktest::MsgBoxRecord &b : boxes.boxes)
                if (b.text == QStringLiteral("입력된 숫자가 범위를 넘었습니다.") && b.title == QStringLiteral("입력오류")) ++refused;
            c.check(refused == refusals, QStringLiteral("refusals told: %1").arg(refused));
            c.check(cell(1, 3) == su && cell(1, 4) == danga, QStringLiteral("line 1: %1 x %2").arg(cell(1, 3), cell(1, 4)));
            c.check(total() == shownTotal, QStringLiteral("total ") + total());
            c.check(cell(2, 8).isEmpty(), QStringLiteral("a second line: ") + cell(2, 1));
            // The program goes on: the next scan is rung up as goods and the sale is settled.
            c.check(salesScreenReady() && grid()->currentColumn() == 0, QStringLiteral("cursor not back in a code cell"));
            Cashier::ringUp({"8801045520056"});
            c.check(cell(2, 1) == QStringLiteral("8801045520056"), QStringLiteral("next scan: ") + cell(2, 1));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("sale stored"));

        VK_PLAY_CASHIER(c);

        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstTypedAmountsE2e)
#include "tst_typed_amounts_e2e_db.moc"
