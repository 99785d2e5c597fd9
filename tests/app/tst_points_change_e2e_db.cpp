// A customer's points changed by hand from the running program: Esc on the empty sale, F1 on the closing
// button, the customer found and picked, an amount typed and saved with its ledger entry.
#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

// Plays one cashier session on a freshly prepared sample counter, then checks the shop database
// for what it left behind. The slot first queues steps on a Cashier and only then runs them. Each
// step returns false until the screen it needs is up, so the steps follow the program's pace. The
// customer is put in by the first step, while the program runs, and the rows are read after the
// main window has closed.
class TstPointsChangeE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void pointsByF1OnClosingButton()
    {
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("customer in the shop, Esc to the closing button"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(vktest::restoreRows(gAdoMain, SqlStatement(
                        QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdHp, CcdKemra, CcdJumsu) Values(?, ?, ?, ?, ?, ?, ?)"),
                        {901, 51, QStringLiteral("홍길동"), QStringLiteral("2900000000901"), QStringLiteral("010-2222-3300"), 20000, 20})),
                    QStringLiteral("customer insert"));
            // These two settings make 1,000 won worth 1 point, so the -5000 typed later moves 5
            // points. They are set before F1 opens the window that uses them.
            SetRegInt(QStringLiteral("PosCstJumsu"), 1000);
            SetRegInt(QStringLiteral("PosCstJumsuPoint"), 1);
            QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
            c.check(Cashier::focus() == static_cast<QWidget *>(frmMain::instance()->cmdTerMinate), QStringLiteral("focus not on the closing button"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("points window, search"), [&] {
            if (!Cashier::activeModalIs("frmCstEdit")) return false;
            if (Cashier::focus() != Cashier::child<QLineEdit>("GdsBarcdTxt")) return false;
            // 51 is the customer's CcdNo from the insert above, not the key 901 by which the rows
            // are read afterwards.
            Cashier::type(QStringLiteral("51"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("customer loaded, amount"), [&] {
            if (!Cashier::activeModalIs("frmCstEdit")) return false;
            if (Cashier::focus() != Cashier::child<QLineEdit>("CcdKemra1Txt")) return false;
            // The customer comes through the picker; on a loaded machine the name shows a moment later.
            if (Cashier::box("GdsNameTxt").isEmpty()) return false;
            c.check(Cashier::box("GdsNameTxt") == QStringLiteral("홍길동"), QStringLiteral("name ") + Cashier::box("GdsNameTxt"));
            // The amount is in won and signed: 20,000 - 5,000 leaves 15,000, and 20 - 5 leaves 15
            // points.
            Cashier::type(QStringLiteral("-5000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("back on the sales screen"), [&] {
            // No modal window left means the points window has closed after Enter; closing the
            // main window then ends the session.
            if (Cashier::modal()) return false;
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select CcdJumsu, CcdKemra From CstCode Where CcdKey=901"))), 1);
        QCOMPARE(gcVal(rs->field(0)), Currency(15));
        QCOMPARE(gcVal(rs->field(1)), Currency(15000));
        CloseRs(rs);
        // Exactly one ledger row is expected, so an entry written twice fails here as well as a
        // missing one. It holds the change, -5, not the new balance.
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select CwjJumsu, CwjKemra, CwjSss1 From CstWnjg Where CwjKey=901"))), 1);
        QCOMPARE(gcVal(rs->field(0)), Currency(-5));
        QCOMPARE(gcVal(rs->field(2)), Currency(3));
        CloseRs(rs);
        // The shared customer record must be empty again, so that the edited customer does not
        // stay chosen after the window.
        QCOMPARE(gtCstCode.CcdKey, Currency());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstPointsChangeE2e)
#include "tst_points_change_e2e_db.moc"
