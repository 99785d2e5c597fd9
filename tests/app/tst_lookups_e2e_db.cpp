// The look-up windows through the running program, started as main() starts it: the goods search opens
// the partner look-up ("가나+") and the customer look-up ("홍길-"), the goods look-up's department button
// opens the code look-up, and the receivable frame's "원장보기" shows the customer's partner ledger.
#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {
// Runs one insert on the shop's main database and logs the connection's own error text when it
// fails, since the check that uses the result only says "rows". It goes through gAdoMain, so it
// can only be called from a step after the login, once the running program has opened that
// connection.
bool exec(const SqlStatement &st)
{
    if (vktest::restoreRows(gAdoMain, st)) return true;
    qWarning() << gAdoMain->lastErrorText();
    return false;
}
// Looked up again on each call, because the look-up windows and the partner ledger all name their
// grid vaSpread1. A step therefore tests which window is active before it calls this; otherwise it
// could read the grid of another window.
SpreadGrid *modalGrid() { return Cashier::child<SpreadGrid>("vaSpread1"); }
} // namespace

// Both tests log in afresh on one prepared shop, and rows inserted by the first are still there in
// the second. That does no harm: the first adds no goods, and the second takes its expected
// numbers from GdsCode itself.
class TstLookupsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // The steps are only queued here and run in VK_PLAY_CASHIER. A step that returns false is not
    // ready and is tried again; true moves on to the next. So each step tests its window and focus
    // before it changes anything, and the locals it captures by reference must live until the play
    // ends.
    void lookUpsFromTheSalesScreen()
    {
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("partner, customer, codes and ledger rows; F1"), [&] {
            if (!salesScreenReady()) return false;
            // Year and month as six digits, such as 202503 for March 2025. The ledger row below
            // appends "00" to it, giving 20250300 with day 0, which sorts before the first real
            // day of the month.
            const QString yyyymm = gsDateText(giWorkYear, giWorkMon, 1, 0, 0).left(6);
            const QString mast = gsMonTableName(QString(), QStringLiteral("TrsMast"), giYyMm(giWorkYear, giWorkMon));
            // The keys tie the rows together: partner 501 carries number 700, customer 901 points
            // to partner 501 through CcdTrsKey, and the ledger row holds 150,000 for that same
            // partner. The later steps find each of these values on the screen. The inserts are
            // joined by &&, so the first failure stops the rest.
            c.check(exec(SqlStatement(QStringLiteral("Insert Into TrsCode (TcdKey, TcdNo, TcdName, TcdIO, TcdSel2) Values (?,?,?,?,?)"),
                                      {QVariant::fromValue(Currency(501)), QVariant::fromValue(Currency(700)), QStringLiteral("가나상회"), 1, 2}))
                        && exec(SqlStatement(QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdBarcode, CcdTrsKey) Values (?,?,?,?,?)"),
                                             {901, 51, QStringLiteral("홍길동"), QStringLiteral("2900000000901"), QVariant::fromValue(Currency(501))}))
                        && exec(SqlStatement(QStringLiteral("Insert Into ExtCode (EcdIO, EcdKey, EcdNo, EcdName) Values (?,?,?,?)"),
                                             {101, 61, QVariant::fromValue(Currency(qint64(1000000000))), QStringLiteral("식품")}))
                        && exec(SqlStatement(QStringLiteral("Insert Into %1 (TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, TmsMech, TmsMcDc,"
                                                            " TmsMcSugum, TmsMcMisu) Values (?,?,?,?,?,?,?,?,?)")
                                                 .arg(mast),
                                             {int(giWorkYear), int(giWorkMon), QVariant::fromValue(Currency(501)), 0, yyyymm + QStringLiteral("00"),
                                              QVariant::fromValue(Currency()), QVariant::fromValue(Currency()), QVariant::fromValue(Currency()),
                                              QVariant::fromValue(Currency(150000))})),
                    QStringLiteral("rows"));
            // Posted, not sent directly: F1 opens a modal window, and a direct key press would
            // keep this step from returning until that window closed.
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("goods search: a partner"), [&] {
            if (!Cashier::activeModalIs("frmGdsHelp") || Cashier::focus() != Cashier::child<QLineEdit>("gdsTxt")) return false;
            // The last character picks the window: "+" searches partners, "-" customers, and a
            // text without either, as in a later step, goods.
            Cashier::child<QLineEdit>("gdsTxt")->setText(QStringLiteral("가나+"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("partner look-up"), [&] {
            if (!Cashier::activeModalIs("TrsHelpFrm") || Cashier::focus() != modalGrid()) return false;
            // The grid shows partner number 700 padded to six digits, while the box on the sales
            // screen in the next step shows it plain. One row means that no sample partner matches
            // the same text.
            c.check(modalGrid()->MaxRows() == 1 && gsSprText(modalGrid(), 1, 1) == QStringLiteral("000700"),
                    QStringLiteral("rows %1").arg(modalGrid()->MaxRows()));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("partner on the sale; F1"), [&] {
            if (!salesScreenReady()) return false;
            c.check(frmMain::instance()->txtTrsNo->text() == QStringLiteral("700"), QStringLiteral("partner box ") + frmMain::instance()->txtTrsNo->text());
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("goods search: a customer"), [&] {
            if (!Cashier::activeModalIs("frmGdsHelp") || Cashier::focus() != Cashier::child<QLineEdit>("gdsTxt")) return false;
            Cashier::child<QLineEdit>("gdsTxt")->setText(QStringLiteral("홍길-"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("customer look-up"), [&] {
            if (!Cashier::activeModalIs("CstHelpFrm") || Cashier::focus() != modalGrid()) return false;
            c.check(modalGrid()->MaxRows() == 1 && gsSprText(modalGrid(), 1, 3) == QStringLiteral("홍길동"),
                    QStringLiteral("rows %1").arg(modalGrid()->MaxRows()));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("customer on the sale; partner box left"), [&] {
            // The customer key is zero until the choice has reached the sale, so waiting for it
            // keeps the check below from reading too early.
            if (!salesScreenReady() || gtCstCode.CcdKey.isZero()) return false;
            c.check(gtCstCode.CcdKey == Currency(901), QStringLiteral("customer ") + gtCstCode.CcdKey.toString());
            frmMain *m = frmMain::instance();
            // The order matters: the box must hold the focus first, so that moving to the grid
            // counts as leaving it. Setting the text alone would not run what the program does
            // when the cashier leaves the box.
            m->txtTrsNo->setFocus();
            m->txtTrsNo->setText(QStringLiteral("700"));
            m->vaSpread1->setFocus();
            return true;
        });
        c.add(QStringLiteral("receivable frame, 원장보기"), [&] {
            frmMain *m = frmMain::instance();
            if (!salesScreenReady() || !m->frmTrsMast->isVisible()) return false;
            // The ledger opens as a modal window, so the click is left to the event loop and runs
            // after this step has returned.
            QTimer::singleShot(0, m->cmdTrsMast, &QPushButton::click);
            return true;
        });
        c.add(QStringLiteral("partner ledger"), [&] {
            if (!Cashier::activeModalIs("frmTrsIODay")) return false;
            SpreadGrid *g = modalGrid();
            // Two rows are expected: the one for what came before, and one whose fifth column is
            // the 150,000 inserted in the first step. This shows that the ledger belongs to
            // partner 501.
            c.check(g->MaxRows() == 2 && gsSprText(g, 1, 1) == QStringLiteral("이      전") && gsSprText(g, 2, 5) == QStringLiteral("150000"),
                    QStringLiteral("ledger rows %1").arg(g->MaxRows()));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale; F1"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("goods search: a name"), [&] {
            if (!Cashier::activeModalIs("frmGdsHelp") || Cashier::focus() != Cashier::child<QLineEdit>("gdsTxt")) return false;
            Cashier::child<QLineEdit>("gdsTxt")->setText(QStringLiteral("새우"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("goods look-up: department button"), [&] {
            if (!Cashier::activeModalIs("GdsHelpFrm")) return false;
            auto *b = Cashier::child<QPushButton>("GdsSetB1helpCmd");
            auto *panel = Cashier::child<QWidget>("GdsSetFme");
            if (!b || !panel) return false;
            // The button sits on a panel that may still be hidden. Opening it and returning false
            // makes the next try find the panel visible and go on to the button.
            if (!panel->isVisible()) {
                auto *sel = Cashier::child<QPushButton>("GdsSeltCmd");
                if (sel) sel->click();
                return false;
            }
            QTimer::singleShot(0, b, &QPushButton::click);
            return true;
        });
        c.add(QStringLiteral("code look-up"), [&] {
            if (!Cashier::activeModalIs("ExtHelpFrm") || Cashier::focus() != modalGrid()) return false;
            // The title tells which kind of code is being chosen. The same window class serves
            // other codes too, so its name alone would not prove that the department button opened
            // it.
            c.check(Cashier::modal()->windowTitle() == QStringLiteral("기타 코드 조회 (상품:부문1)"), Cashier::modal()->windowTitle());
            c.check(modalGrid()->MaxRows() == 1, QStringLiteral("codes %1").arg(modalGrid()->MaxRows()));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("department taken"), [&] {
            if (!Cashier::modalIs("GdsHelpFrm")) return false;
            auto *name = Cashier::child<QLineEdit>("GdsSetB1nameTxt");
            c.check(name && name->text() == QStringLiteral("식품"), QStringLiteral("department ") + (name ? name->text() : QString()));
            // The name is checked before the window is closed, as its boxes may not outlast it.
            // Closing is queued so that the step finishes first. No goods item is chosen, so the
            // sale stays empty.
            if (auto *d = qobject_cast<QDialog *>(Cashier::modal())) QTimer::singleShot(0, d, &QDialog::reject);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("done"));

        VK_PLAY_CASHIER(c);
        // Both connections are globals. They are dropped so that the next test's login starts
        // without those of this run.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The goods look-up opened from the goods search, then F4 ("전체"): every goods item of the shop is listed
    // under its ten-digit number, the scale goods among them.
    void allGoodsInTheGoodsLookUp()
    {
        // Filled in the F1 step and compared three steps later, so it lives outside the steps.
        // That step tests the screen before it reads, so a repeated try cannot add the numbers
        // twice.
        QStringList numbers;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("F1"), [&] {
            if (!salesScreenReady()) return false;
            RsPtr rs;
            // Sorting by number here matches the text sort of the grid's values below, because
            // zero padding to ten digits makes both orders the same.
            glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select GcdNo From GdsCode Order By GcdNo")));
            for (; rs && !rs->eof(); rs->moveNext()) numbers << gsCodeNo10(gcVal(rs->field(0)), 0);
            CloseRs(rs);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("goods search: a name"), [&] {
            if (!Cashier::activeModalIs("frmGdsHelp") || Cashier::focus() != Cashier::child<QLineEdit>("gdsTxt")) return false;
            Cashier::child<QLineEdit>("gdsTxt")->setText(QStringLiteral("새우"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("goods look-up: F4"), [&] {
            if (!Cashier::activeModalIs("GdsHelpFrm") || Cashier::focus() != modalGrid()) return false;
            // The name finds one item only, which lets the next step take two or more rows as the
            // sign that F4 has filled the list.
            c.check(modalGrid()->MaxRows() == 1, QStringLiteral("found %1").arg(modalGrid()->MaxRows()));
            Cashier::post(Qt::Key_F4);
            return true;
        });
        c.add(QStringLiteral("every goods item listed"), [&] {
            if (!Cashier::activeModalIs("GdsHelpFrm") || modalGrid()->MaxRows() < 2) return false;
            QStringList listed;
            QString scale;
            for (int r = 1; r <= modalGrid()->MaxRows(); ++r) {
                listed << gsSprText(modalGrid(), r, 1);
                // Column 3 is the name and column 1 the number; last() is the number just added
                // for this same row.
                if (gsSprText(modalGrid(), r, 3) == QStringLiteral("국내산 삼겹살")) scale = listed.last();
            }
            listed.sort();
            // The lower bound of 30 keeps the comparison from passing on two empty lists, as would
            // happen if the query had failed. The grid's own order is not tested, hence the sort
            // before it.
            c.check(numbers.size() >= 30 && listed == numbers, QStringLiteral("listed ") + listed.join(u','));
            // The scale goods' number 10010031 has eight digits and is listed with two leading
            // zeros like the rest.
            c.check(scale == QStringLiteral("0010010031"), QStringLiteral("scale goods ") + scale);
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("done"));

        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstLookupsE2e)
#include "tst_lookups_e2e_db.moc"
