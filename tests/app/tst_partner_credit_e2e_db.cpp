// The partner and credit on the sales screen through the running program, started as main() starts it:
// code 2800 opens the partner picker, a credit sale (F5) is stored for that partner, code 3000 takes it back
// onto the screen and the cash settlement stores the payment under the credit chit's own number.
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
#include "records/sale_reader.h"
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

// The month comes from the program's working year and month, not the calendar, so those globals
// must be set before a query names the table.
QString chitTable() { return gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(giWorkYear, giWorkMon)); }
// Gives the first column of the first row. With no row, or a query that does not open, the result
// is an invalid QVariant, which reads as 0 through toInt(); the check on the credit chit's number
// relies on that. The recordset is closed on either path.
QVariant scalar(const SqlStatement &st)
{
    RsPtr rs;
    QVariant v;
    if (glOpenRs(gAdoMain, rs, st) > 0) {
        rs->moveFirst();
        v = rs->field(0);
    }
    CloseRs(rs);
    return v;
}
// A failed statement is only logged and the play goes on. If the partner's insert failed, the
// picker's row check would be the first to show it.
void exec(const SqlStatement &st)
{
    if (!gAdoMain->execute(st)) qWarning() << gAdoMain->lastErrorText();
}
// The sales screen after a stored sale: the walk-in partner (key 1 in the sample shop) looked up again.
void expectWalkIn(Cashier &c, const QString &when)
{
    frmMain *m = frmMain::instance();
    // The number box and the name are what the cashier sees; gcTrsKey is the key behind them.
    // Comparing all three catches a reset that changes only the display.
    c.check(m->txtTrsNo->text() == QStringLiteral("88000") && gcTrsKey == Currency(1) && m->lblTrsName->text() == QStringLiteral("일반고객"),
            when + QStringLiteral(": partner ") + m->txtTrsNo->text() + u' ' + gcTrsKey.toString() + u' ' + m->lblTrsName->text());
}
} // namespace

class TstPartnerCreditE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void partnerPickedThenCreditChitPaid()
    {
        Cashier c;
        // 0 until the step "code 3000" reads it from the stored chit. The later steps see it by
        // reference, so it has to outlive the play.
        int creditNo = 0;
        c.addLogin();
        c.add(QStringLiteral("code 2800"), [&] {
            if (!salesScreenReady()) return false;
            // Inserted only once the screen is ready, so a step that is still waiting does not
            // insert twice, and before 2800 is typed, so the picker can list it. Key 501 and
            // number 700 differ, which keeps one from passing for the other in the checks below.
            exec(SqlStatement(QStringLiteral("Insert Into TrsCode (TcdKey, TcdNo, TcdName, TcdIO, TcdSel2) Values (?,?,?,?,?)"),
                              {QVariant::fromValue(Currency(501)), QVariant::fromValue(Currency(700)), QStringLiteral("가나상회"), 1, 2}));
            Cashier::type(QStringLiteral("2800"));
            // Posted rather than clicked: QTest::keyClick returns only after the key has been
            // handled, which would hold this step open while a modal window runs.
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("partner picker"), [&] {
            if (!Cashier::activeModalIs("frmTrsHelp") || !Cashier::focus()) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            // 가나상회 before the sample's own partner 보크식당, by name.
            c.check(g && g->rowCount() == 3 && gsSprText(g, 2, 1) == QStringLiteral("000700") && gsSprText(g, 3, 1) == QStringLiteral("000100"),
                    QStringLiteral("picker rows"));
            // The grid's own index counts from 0 and gsSprText from 1, so row 1 here is the row
            // read as row 2 above, number 000700.
            if (g) g->setCurrentCell(1, 0);
            QTest::keyClick(Cashier::modal(), Qt::Key_F2);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("partner on the sale, credit sale"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->txtTrsNo->text() == QStringLiteral("700"), QStringLiteral("partner box ") + m->txtTrsNo->text());
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("F5 credit"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            QTest::keyClick(cash, Qt::Key_F5);
            // Focus is asked for again because F5 moves it from the cash box to the credit box;
            // Return then goes to the box holding the credit amount.
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.addSave(QStringLiteral("save credit"));
        c.add(QStringLiteral("code 3000"), [&] {
            // An empty first line shows that the sold goods have left the screen. The ready check
            // alone could pass while they are still there.
            if (!salesScreenReady() || !cell(1, 1).isEmpty()) return false;
            expectWalkIn(c, QStringLiteral("after the credit sale"));
            // The one article rung up costs 950, so a sale wholly on credit is found by that
            // amount.
            creditNo = scalar(SqlStatement(QStringLiteral("Select PctChtNo From %1 Where PctOisang=950").arg(chitTable()))).toInt();
            c.check(creditNo != 0, QStringLiteral("credit sale not stored"));
            Cashier::type(QStringLiteral("3000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("credit status"), [&] {
            if (!Cashier::activeModalIs("frmOisang") || !Cashier::focus()) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            // With the credit chit as the only row, Return needs no row chosen first.
            c.check(g && g->rowCount() == 1 && gsSprText(g, 1, 1) == QString::number(creditNo), QStringLiteral("credit rows"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("credit chit on the screen"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(cell(1, 1) == QStringLiteral("8801043014809") && cell(2, 1).isEmpty(), QStringLiteral("lines ") + cell(1, 1));
            c.check(m->txtTrsNo->text() == QStringLiteral("700"), QStringLiteral("partner box ") + m->txtTrsNo->text());
            // Checked before the settlement starts, since these two globals carry the chit's
            // number over to the payment.
            c.check(giReuseChtNo == 1 && glReuseChtNo == creditNo, QStringLiteral("keep-number switch"));
            c.check(m->lblHabGum->text() == QStringLiteral("950"), QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("cash box"), QStringLiteral("950"));
        c.addSave();
        c.add(QStringLiteral("paid under its own number"), [&] {
            if (!salesScreenReady() || !cell(1, 1).isEmpty()) return false;
            // An aggregate without Group By gives one row even from an empty table. A payment
            // stored as a second chit would make the count 2; one chit with credit 0 and cash 950
            // shows that the payment replaced the credit sale.
            const auto st = SqlStatement(QStringLiteral("Select Count(*), Sum(PctOisang), Sum(PctMoney) From %1").arg(chitTable()));
            RsPtr rs;
            glOpenRs(gAdoMain, rs, st);
            rs->moveFirst();
            const int n = gsVal(rs->field(0)).toInt();
            const Currency oisang = gcVal(rs->field(1)), money = gcVal(rs->field(2));
            CloseRs(rs);
            // Needs no condition or order, because the check below also demands that the table
            // hold exactly one chit.
            const int kept = scalar(SqlStatement(QStringLiteral("Select PctChtNo From %1").arg(chitTable()))).toInt();
            c.check(n == 1 && kept == creditNo && oisang.isZero() && money == Currency(950),
                    QStringLiteral("chits %1, number %2, credit %3, cash %4").arg(n).arg(kept).arg(oisang.toString(), money.toString()));
            // Left on, the switch would carry over into the walk-in sale rung up next.
            c.check(giReuseChtNo == 0 && glReuseChtNo == 0, QStringLiteral("switch left on"));
            // The paid chit brought partner 700 back; the next customer is a walk-in again.
            expectWalkIn(c, QStringLiteral("after the payment"));
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("walk-in cash box"), QStringLiteral("950"));
        c.addSave(QStringLiteral("walk-in save"));
        c.add(QStringLiteral("walk-in sale stored for the walk-in partner"), [&] {
            if (!salesScreenReady() || !cell(1, 1).isEmpty()) return false;
            // The paid chit was the only one before this sale, so excluding its number leaves the
            // walk-in's chit.
            const QVariant key = scalar(SqlStatement(QStringLiteral("Select PctTrsKey From %1 Where PctChtNo<>?").arg(chitTable()), {creditNo}));
            c.check(gcVal(key) == Currency(1), QStringLiteral("partner key ") + gsVal(key));
            frmMain::instance()->close();
            return true;
        });

        // The calls above only queue the steps; they run here, while the locals they captured are
        // still alive.
        VK_PLAY_CASHIER(c);
        // The globals let go of their connections once no step needs them, and before the
        // temporary folder goes with the test object.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstPartnerCreditE2e)
#include "tst_partner_credit_e2e_db.moc"
