// Ringing up through the running program, started as main() starts it, on a copy of the sample shop, by the
// cashier's keys: a code that several goods, scale goods or customers carry is refused in large type and
// enters nothing; every number code leaves the code cell empty, so the next scan rings up what was scanned;
// a parked delivery chit outlives an unrelated sale, and a park leaves the switches of missing devices off;
// the toolbar's saved switches come back after a restart.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "devices/frm_err_disp.h"
#include "foundation/check_digits.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "printing/receipt_sender.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "killed_counter.h"
#include "test_support.h"

namespace {

// Each test queues steps on a Cashier and VK_PLAY_CASHIER then plays them against the program: a
// step returns false while the window it needs is not up yet, and true once it has sent its keys
// and made its checks. The steps hold references to the test's locals, so the script has to be
// played before the test function returns. The shop is prepared once in initTestCase, so whatever
// one test stores is still there for the next. The checks read the sales grid, the labels and the
// row counts in the databases.
SpreadGrid *grid() { return frmMain::instance()->vaSpread1; }
// Rows and columns count from 1: row 1 is the sale's first line, column 1 its code and column 2
// the goods name.
QString cell(int row, int col) { return gsSprText(grid(), row, col); }

const char *const kRamen = "8801043014809";
// Two goods items under one barcode, two scale items under one scale look-up code ("28" in the 5+5
// layout), two customers under one customer barcode.
const QString kTwinGoods = QStringLiteral("8809000000014");
// Zeros stand where a printed label carries its price and last digit, so this stored code and a
// label share only their first seven digits, 2800123.
const QString kTwinScale = QStringLiteral("2800123000000");
const QString kTwinCustomer = QStringLiteral("9911000000019");
// A label of the twin scale goods: goods part 00123, 1,500 won.
QString scaleLabel()
{
    // 28, then goods 00123, then price 01500 make twelve digits, and the check digit makes
    // thirteen. The label as a whole is not equal to kTwinScale, so it can reach the twin rows
    // only through its goods part.
    const QString twelve = QStringLiteral("280012301500");
    return twelve + gsBarCheckDigit(twelve);
}

// Returns void because QVERIFY leaves the function with a bare return. A failed insert therefore
// ends only this helper, and initTestCase calls it last so that nothing goes on after it.
void twinRows(const DbConn &c)
{
    // The four goods get keys 41 to 44: 41 and 42 share kTwinGoods, 43 and 44 share kTwinScale.
    // The key also serves as number and as part of the name, so twins differ in everything but the
    // barcode.
    int key = 41;
    for (const QString &barcode : {kTwinGoods, kTwinGoods, kTwinScale, kTwinScale}) {
        QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into GdsCode(GcdKey, GcdNo, GcdName, GcdBarcode, GcdMech, GcdTax) "
                                                       "Values(?, ?, ?, ?, ?, ?)"),
                                        {key, key, QStringLiteral("쌍둥이 %1").arg(key), barcode, 1000, 0})));
        ++key;
    }
    // Customers 51 and 52 differ in key, number and name and share one barcode.
    for (int cst : {51, 52})
        QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode) Values(?, ?, ?, ?)"),
                                        {cst, cst, QStringLiteral("고객 %1").arg(cst), kTwinCustomer})));
}

// Opens the query only for the row count that glOpenRs returns, and closes the recordset before
// handing that count back. The SQL goes in as it is, without bound values.
qint32 rowsOf(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    const qint32 n = glOpenRs(c, rs, SqlStatement(sql));
    CloseRs(rs);
    return n;
}

} // namespace

class TstSaleEntryE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // A member rather than a local, because the sales screen is handed its address and goes on
    // using it through every test.
    SimulatedScanPort scanPort;

    // True in the second process that toolbarSwitchesComeBackAfterARestart launches, where the
    // variable holds the copied folder's path.
    static bool restarted() { return qEnvironmentVariableIsSet(vktest::kRestartedHome); }

private slots:
    void initTestCase()
    {
        // The second process works in the folder it was given and leaves home unused. This branch
        // skips the macro that takes the scan port in a first run, so the port is handed over by
        // hand.
        if (restarted()) {
            // The program's own folder of the first run: nothing prepared again.
            ProgramFolder::set(qEnvironmentVariable(vktest::kRestartedHome));
            frmMain::setScanPort(&scanPort);
            return;
        }
        // The twins go in through a connection of their own before any test starts the program. If
        // it does not open, QCOMPARE returns here and twinRows never runs on it.
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        DbConn shop;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        twinRows(shop);
    }

    void codeMatchingSeveralRowsIsRefused_data()
    {
        // The message is compared whole, asterisks and spaces included. The [2] is the pair
        // twinRows stored under each code, so a further row under the same code would change the
        // expected text.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("goods barcode") << kTwinGoods << QStringLiteral("* 상품바코드 중복 [2]건 *");
        QTest::newRow("scale barcode") << scaleLabel() << QStringLiteral("* 저울바코드 중복 [2]건 *");
        QTest::newRow("customer barcode") << kTwinCustomer << QStringLiteral("* 고객바코드 중복 [2]건 *");
    }
    void codeMatchingSeveralRowsIsRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("code scanned"), [&] {
            // Not ready yet: the step has done nothing so far, so it can be tried again without
            // typing the code twice.
            if (!salesScreenReady()) return false;
            Cashier::type(code);
            // Posted, not clicked: QTest::keyClick delivers the key before it returns, and the
            // pop-up this Enter brings up is for the next step to handle.
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("pop-up"), [&] {
            if (!Cashier::activeModalIs("frmErrDisp")) return false;
            auto *popup = qobject_cast<frmErrDisp *>(Cashier::modal());
            // A failed cast is reported as a failed check with empty text instead of being
            // dereferenced.
            c.check(popup && popup->ErrDispLbl->text() == message, QStringLiteral("message ") + (popup ? popup->ErrDispLbl->text() : QString()));
            c.check(popup && popup->ErrDataLbl->text() == code, QStringLiteral("code shown ") + (popup ? popup->ErrDataLbl->text() : QString()));
            // A scanner's Enter or a stray key does not close it: only Esc does.
            QTest::keyClick(Cashier::modal(), Qt::Key_Return);
            QTest::keyClick(Cashier::modal(), Qt::Key_A);
            c.check(Cashier::modalIs("frmErrDisp"), QStringLiteral("closed by a key other than Esc"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("nothing entered, the next scan rings up"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(cell(1, 1).isEmpty() && cell(1, 8).isEmpty(), QStringLiteral("row 1 ") + cell(1, 1) + u'/' + cell(1, 8));
            // Matters for the customer barcode: neither 51 nor 52 may have been picked from the
            // two matches.
            c.check(gtCstCode.CcdKey.isZero(), QStringLiteral("a customer was chosen"));
            Cashier::ringUp({kRamen});
            c.check(cell(1, 2).startsWith(QStringLiteral("신라면")) && cell(2, 1).isEmpty(), QStringLiteral("lines ") + cell(1, 2) + u'/' + cell(2, 1));
            c.check(m->lblHabGum->text() == QStringLiteral("950"), QStringLiteral("total ") + m->lblHabGum->text());
            m->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        // The global connections outlast the played run, so the test lets go of them itself before
        // the next one starts the program again.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // What opens (a window's name, a box of the screen, or nothing) and is closed with Esc.
    void numberCodeLeavesTheCellEmpty_data()
    {
        // The second column decides how the code is followed up: a name beginning with frm is a
        // window, another name is an input box on the sales screen, and an empty one means nothing
        // opens.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("opens");
        QTest::newRow("2700 customers") << "2700" << "frmCust";
        QTest::newRow("2701 screen print, empty screen") << "2701" << "";
        QTest::newRow("2702 delivery slip, no printer") << "2702" << "";
        QTest::newRow("2800 partners") << "2800" << "frmTrsHelp";
        QTest::newRow("2900 price check") << "2900" << "frmGdsCode";
        QTest::newRow("3000 credit sales") << "3000" << "frmOisang";
        QTest::newRow("4000 mid-day deposit") << "4000" << "frmMidInput";
        QTest::newRow("4444 delivery chits") << "4444" << "frmBdlChit";
        QTest::newRow("5000 credit collection") << "5000" << "frmTrsHelp";
        QTest::newRow("6000 card cancellation") << "6000" << "txtCommitNo";
        QTest::newRow("7000 last receipt, no printer") << "7000" << "";
        QTest::newRow("7777 cash receipt") << "7777" << "frmMoneyChk";
        QTest::newRow("8000 card log") << "8000" << "frmCardCancel";
        QTest::newRow("8888 chit number") << "8888" << "txtChtNo";
        QTest::newRow("0500 coins, no dispenser") << "0500" << "";
        QTest::newRow("1000 no such code") << "1000" << "";
    }
    void numberCodeLeavesTheCellEmpty()
    {
        QFETCH(QString, code);
        QFETCH(QString, opens);
        // frmCust gives true, txtCommitNo false, and an empty string false as well, which the
        // isEmpty test below then tells apart from a box.
        const bool window = opens.startsWith(QLatin1String("frm"));
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("code typed"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::type(code);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (window) {
            c.add(QStringLiteral("window closed"), [&] {
                // Waits for a focused widget too, since the window can be up before anything in it
                // is able to take the Esc.
                if (!Cashier::activeModalIs(qPrintable(opens)) || !Cashier::focus()) return false;
                Cashier::post(Qt::Key_Escape);
                return true;
            });
        } else if (!opens.isEmpty()) {
            // The box belongs to the sales screen and is no modal window, so it is recognised by
            // the object name of the focused widget.
            c.add(QStringLiteral("box closed"), [&] {
                QWidget *f = Cashier::focus();
                if (Cashier::modal() || !f || f->objectName() != opens) return false;
                QTest::keyClick(f, Qt::Key_Escape);
                return true;
            });
        }
        c.add(QStringLiteral("the next scan rings up"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            // Anything left here would run together with the next scan: 2702 followed by the ramen
            // would read 27028801043014809 and find no goods.
            c.check(cell(1, 1).isEmpty(), QStringLiteral("left in the code cell: ") + cell(1, 1));
            Cashier::ringUp({kRamen});
            c.check(cell(1, 1) == QLatin1String(kRamen) && cell(1, 2).startsWith(QStringLiteral("신라면")),
                    QStringLiteral("line ") + cell(1, 1) + u' ' + cell(1, 2));
            c.check(m->lblHabGum->text() == QStringLiteral("950"), QStringLiteral("total ") + m->lblHabGum->text());
            m->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A delivery chit recalled and held again, then another customer's sale paid: the delivery chit stays
    // parked, the held chit too.
    void deliveryChitOutlivesAnUnrelatedSale()
    {
        // The row counts below expect exactly one of each, which holds because the tests before
        // this one close the screen without paying or parking anything. A new test that stores a
        // sale has to come after it.
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("sale stored as a delivery chit"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::ringUp({kRamen});
            // 4444 depends on the screen: with goods rung up it stores them as a delivery chit, on
            // an empty screen it opens the list of stored ones.
            Cashier::type(QStringLiteral("4444"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("one copy of its slip"), [] {
            auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
            if (!box || !box->isActiveWindow()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("4444 on the empty screen"), [&] {
            // The screen may be ready before the stored sale is cleared from it, and 4444 typed
            // then would meet goods instead of an empty screen. An empty first line shows that the
            // storing is over.
            if (!salesScreenReady() || !cell(1, 1).isEmpty()) return false;
            c.check(rowsOf(gAdoPos, QStringLiteral("Select * From BdlChit")) == 1, QStringLiteral("delivery chit not stored"));
            Cashier::type(QStringLiteral("4444"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("delivery chit picked"), [&] {
            if (!Cashier::activeModalIs("frmBdlChit") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("held with PgDn, another sale rung up"), [&] {
            if (!salesScreenReady() || cell(1, 1) != QLatin1String(kRamen)) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_PageDown);
            c.check(rowsOf(gAdoPos, QStringLiteral("Select * From WatChitT")) == 1, QStringLiteral("not held"));
            // The shop has a receipt printer but no coin dispenser: after the park only the receipt switch is on.
            frmMain *m = frmMain::instance();
            c.check(!m->cmdCoin->isEnabled() && m->cmdPrint->isEnabled(), QStringLiteral("device switches wrong"));
            c.check(cell(1, 1).isEmpty(), QStringLiteral("screen not cleared"));
            // Different goods from the parked ones, so this sale has nothing in common with the
            // chit recalled before it.
            Cashier::ringUp({"8801019306402"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        // addCashEnter answers the payment window the posted Enter opens, and addSave completes
        // the sale after it, so the two must stay in this order.
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("sale stored"), [&] {
            if (!salesScreenReady() || !cell(1, 1).isEmpty()) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        // Counted before the connections are reset below. One sale in the month's table is the
        // paid one; the parked ramen must not have become a sale.
        QCOMPARE(rowsOf(gAdoMain, QStringLiteral("Select * From %1").arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()))), 1);
        QCOMPARE(rowsOf(gAdoPos, QStringLiteral("Select * From BdlChit")), 1);
        // The chit's goods are rows of their own, so they are counted besides the chit: a chit
        // left without its goods could not be recalled.
        QCOMPARE(rowsOf(gAdoPos, QStringLiteral("Select * From BdlGods")), 1);
        QCOMPARE(rowsOf(gAdoPos, QStringLiteral("Select * From WatChitT")), 1);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The toolbar's check boxes and the credit-receipt count as the last run left them, in a program started
    // anew (this test program once more, in the first run's folder).
    void toolbarSwitchesComeBackAfterARestart()
    {
        // Runs in two processes: the first clicks the switches, then copies its folder and
        // launches this same test on the copy, where the other branch reads the switches back.
        Cashier c;
        c.addLogin();
        if (!restarted()) {
            c.add(QStringLiteral("switches clicked"), [&] {
                if (!salesScreenReady()) return false;
                frmMain *m = frmMain::instance();
                // cmdOIPrnSu stands in the list twice on purpose: two clicks bring the copies to
                // the 2 that the second run expects. The casts give the braced list the single
                // element type it needs.
                for (QWidget *w : {static_cast<QWidget *>(m->chkPrintBar), static_cast<QWidget *>(m->chkDanga),
                                   static_cast<QWidget *>(m->chkMisuNotPrn), static_cast<QWidget *>(m->cmdOIPrnSu),
                                   static_cast<QWidget *>(m->cmdOIPrnSu)})
                    QTest::mouseClick(w, Qt::LeftButton);
                m->close();
                return true;
            });
        } else {
            c.add(QStringLiteral("switches as left"), [&] {
                if (!salesScreenReady()) return false;
                frmMain *m = frmMain::instance();
                // Checks the setting behind the box too, since a ticked box alone would not show
                // that the program took the value over.
                c.check(m->chkPrintBar->isChecked() && giSetPrintBarcode == 1, QStringLiteral("receipt barcode off"));
                c.check(m->chkDanga->isChecked(), QStringLiteral("price lock off"));
                c.check(m->chkMisuNotPrn->isChecked(), QStringLiteral("receivable printing not off"));
                c.check(m->lblOIPrnSu->text() == QStringLiteral("2"), QStringLiteral("credit copies ") + m->lblOIPrnSu->text());
                m->close();
                return true;
            });
        }
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
        // The second process stops here; going on, it would copy the folder and launch itself
        // again without end.
        if (restarted()) return;
        // QTemporaryDir removes its folder when it goes out of scope, so it has to live until the
        // second run is over.
        QTemporaryDir next;
        QVERIFY(vktest::copyFolder(home.path(), next.path()));
        // The test is named by a string, which has to be changed along with the function's name.
        vktest::runOnCopy(vktest::kRestartedHome, next.path(), QStringLiteral("toolbarSwitchesComeBackAfterARestart"), false);
    }
};

QTEST_MAIN(TstSaleEntryE2e)
#include "tst_sale_entry_e2e_db.moc"
