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
#include "records/sale_reader.h"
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

    // The script ends with the sale on the screen paid in cash and stored; the program is played and both
    // databases agree with the sale.
    void paidStoredAndAgreeing(Cashier &c)
    {
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("sale stored"));

        VK_PLAY_CASHIER(c);

        const QStringList faults = vktest::saleConsistencyFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }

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
        paidStoredAndAgreeing(c);
    }

    // A barcode typed into the partner box, then F1 for the partner look-up: the eleventh digit is refused with
    // the range message, the look-up opens and closes, and the walk-in partner is still the sale's partner.
    void barcodeIntoThePartnerBox()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the partner box clicked"), [&] {
            if (!salesScreenReady()) return false;
            QTest::mouseClick(frmMain::instance()->txtTrsNo, Qt::LeftButton);
            return true;
        });
        c.add(QStringLiteral("the number typed, F1"), [&] {
            QLineEdit *box = frmMain::instance()->txtTrsNo;
            if (Cashier::focus() != box || box->selectedText() != box->text()) return false;
            Cashier::type(QStringLiteral("8801117750408"));
            c.check(box->text() == QStringLiteral("8801117750"), QStringLiteral("box ") + box->text());
            c.check(!boxes.boxes.isEmpty() && boxes.boxes.last().text == QStringLiteral("입력된 숫자가 범위를 넘었습니다."),
                    QStringLiteral("range not told"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addWindowKey(QStringLiteral("the partner look-up left"), "frmTrsHelp", Qt::Key_Escape);
        c.add(QStringLiteral("back on the sale"), [&] {
            if (Cashier::modal()) return false;
            frmMain *m = frmMain::instance();
            if (!salesScreenReady()) return false;
            c.check(gcTrsNo == Currency(88000) && m->lblTrsName->text() == gsTrsName, QStringLiteral("partner ") + gcTrsNo.toString());
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        paidStoredAndAgreeing(c);
    }

    // A number past every amount typed into the chit box (8888) or the correction frame (Del), then Enter:
    // nothing is recalled and nothing is said, the box closes or waits for the next number, and the next sale
    // is rung up, paid and stored.
    void beyondEveryAmountIntoTheChitBoxes_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("typed");
        QTest::newRow("8888, 1e99") << "8888" << "1e99";
        QTest::newRow("8888, a dated chit of 25 digits") << "8888" << "240515-1234567890123456789012345";
        QTest::newRow("Del, an identification number with 9e9999") << "Del" << "2405159e999999";
    }
    void beyondEveryAmountIntoTheChitBoxes()
    {
        QFETCH(QString, open);
        QFETCH(QString, typed);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the chit box opened"), [&] {
            if (!salesScreenReady()) return false;
            if (open == u"Del") QTest::keyClick(grid(), Qt::Key_Delete);
            else Cashier::ringUp({"8888"});
            return true;
        });
        c.add(QStringLiteral("the number typed, Enter"), [&] {
            const char *box = open == u"Del" ? "txtChtNoX" : "txtChtNo";
            if (!Cashier::focus() || Cashier::focus()->objectName() != QLatin1String(box)) return false;
            Cashier::type(typed);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            // Told that no chit has that form; the box waits for another number and Esc leaves it.
            c.check(boxes.boxes.size() == 1 && boxes.boxes.value(0).text.startsWith(QStringLiteral("전표번호를 확인하십시오.")),
                    QStringLiteral("told: ") + boxes.boxes.value(0).text);
            c.check(Cashier::focus() && Cashier::focus()->objectName() == QLatin1String(box), QStringLiteral("the box left"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale"), [&] {
            if (!salesScreenReady()) return false;
            c.check(cell(1, 1).isEmpty() && grid()->currentColumn() == 0, QStringLiteral("recalled: ") + cell(1, 1));
            Cashier::ringUp({"8801043014809"});
            c.check(cell(1, 1) == QStringLiteral("8801043014809") && cell(2, 8).isEmpty(), QStringLiteral("lines: ") + cell(1, 1) + u'/' + cell(2, 1));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        paidStoredAndAgreeing(c);
    }
};

VK_PROGRAM_TEST_MAIN(TstTypedAmountsE2e)
#include "tst_typed_amounts_e2e_db.moc"
