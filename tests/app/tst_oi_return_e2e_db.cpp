// A partner's receivable collected through the running program, started as main() starts it: code 2800
// picks the partner, code 5000 opens the collection window, a cash amount and Enter store the collection
// chit and the sales screen is back on the default partner.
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
#include "foundation/session.h"
#include "foundation/pos_settings.h"
#include "schema/table_creation.h"
#include <QComboBox>
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "foundation/program_folder.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {


SpreadGrid *grid() { return frmMain::instance()->vaSpread1; }
QString cell(int row, int col) { return gsSprText(grid(), row, col); }

// The name is built from the work year and month at each call, so it follows the globals as they
// stand when a step runs, not when the script is put together.
QString chitTable() { return gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(giWorkYear, giWorkMon)); }
// A failed statement only leaves a warning in the log and the script plays on. A lost partner row
// therefore shows up later, in the checks on the partner box and name.
void exec(const SqlStatement &st)
{
    if (!gAdoMain->execute(st)) qWarning() << gAdoMain->lastErrorText();
}
} // namespace

// The steps of the one test depend on each other: the partner inserted in the first is picked,
// charged and looked up by the later ones. A step that returns false is tried again, so each tests
// its screen before it types or stores.
class TstOiReturnE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void cashCollectedFromPartner()
    {
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("code 2800"), [&] {
            if (!salesScreenReady()) return false;
            // This stands after the readiness test so that retries don't insert the row twice. The
            // partner has two numbers: 501 is the key its chits carry, 700 the number shown in the
            // partner box.
            exec(SqlStatement(QStringLiteral("Insert Into TrsCode (TcdKey, TcdNo, TcdName, TcdIO, TcdSel2) Values (?,?,?,?,?)"),
                              {QVariant::fromValue(Currency(501)), QVariant::fromValue(Currency(700)), QStringLiteral("가나상회"), 1, 2}));
            Cashier::type(QStringLiteral("2800"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("partner picker"), [&] {
            if (!Cashier::activeModalIs("frmTrsHelp") || !Cashier::focus()) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            if (g) g->setCurrentCell(1, 0);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        // The sales screen must be back and the box must read 700, not 501, before the collection
        // code is typed; otherwise the money would be collected from another partner.
        c.add(QStringLiteral("code 5000"), [&] {
            if (!salesScreenReady()) return false;
            c.check(frmMain::instance()->txtTrsNo->text() == QStringLiteral("700"), QStringLiteral("partner box"));
            Cashier::type(QStringLiteral("5000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("collection window"), [&] {
            if (!Cashier::activeModalIs("frmOiReturn") || !Cashier::focus()) return false;
            auto *cash = Cashier::modal()->findChild<QLineEdit *>(QStringLiteral("txtOiIpgum"));
            // The digits are sent to the cash box by name, but Enter is posted without naming a
            // widget, so the focus has to be there already.
            c.check(Cashier::focus() == cash, QStringLiteral("focus on the cash box"));
            auto *name = Cashier::modal()->findChild<QLabel *>(QStringLiteral("lblTsName"));
            c.check(name && name->text() == QStringLiteral("가나상회"), QStringLiteral("partner name"));
            QTest::keyClicks(cash, QStringLiteral("10000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("collection stored"), [&] {
            if (!salesScreenReady()) return false;
            // The chit is looked up by the partner's key. Typing 10000 must give one row with both
            // sums at 10000; a chit stored twice would give a count of 2 and sums of 20000.
            const auto st = SqlStatement(QStringLiteral("Select Count(*), Sum(PctRGum), Sum(PctMoney) From %1 Where PctSss2=9 And PctTrsKey=501")
                                             .arg(chitTable()));
            RsPtr rs;
            glOpenRs(gAdoMain, rs, st);
            rs->moveFirst();
            const int n = gsVal(rs->field(0)).toInt();
            const Currency rgum = gcVal(rs->field(1)), money = gcVal(rs->field(2));
            CloseRs(rs);
            c.check(n == 1 && rgum == Currency(10000) && money == Currency(10000),
                    QStringLiteral("chits %1, collected %2").arg(n).arg(rgum.toString()));
            // Storing must also reset the screen: 700 gives way to the default partner 88000, and
            // the typed code is gone from the first row, so the next sale starts clean.
            c.check(frmMain::instance()->txtTrsNo->text() == QStringLiteral("88000"), QStringLiteral("partner box back"));
            c.check(cell(1, 1).isEmpty(), QStringLiteral("code cell cleared"));
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        // The connections are globals and would otherwise outlive the temporary folder, which goes
        // with the test object.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstOiReturnE2e)
#include "tst_oi_return_e2e_db.moc"
