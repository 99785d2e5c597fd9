// Points of a receipt credited afterwards through the running program, started as main() starts it, on a copy
// of the sample shop: a cash sale without a customer, then F5 on the empty entry row opens the receipt points
// window, the receipt's identification number and the customer's number are typed, Enter on "저장" saves,
// and the stored sale carries the customer, who has the sale's points.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/check_digits.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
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

// Reads the grid of the running program, so it can be called only while the sales screen exists.
QString cell(int row, int col) { return gsSprText(frmMain::instance()->vaSpread1, row, col); }

// The table is chosen by the month at the moment of the call, so the sale and both later readings
// of it must fall in the same month.
QString chitTable()
{
    const QDate d = QDate::currentDate();
    return gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(qint16(d.year()), qint16(d.month())));
}

// A chit number of 0 stands for no chit read; the amounts then stay zero too.
struct StoredChit {
    qint32 no = 0;
    Currency hab, points, cstKey;
};

// Takes the highest chit number of the month, which is the sale just made as long as numbers rise.
// An empty table or a failed read gives the default chit with number 0, which the caller's check
// on the number catches.
StoredChit lastChit()
{
    StoredChit c;
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctChtNo, PctHab, PctChk, PctCstKey From %1 Order By PctChtNo Desc").arg(chitTable()))) > 0) {
        c.no = qint32(gcVal(rs->field(0)).toLong());
        c.hab = gcVal(rs->field(1));
        c.points = gcVal(rs->field(2));
        c.cstKey = gcVal(rs->field(3));
    }
    CloseRs(rs);
    return c;
}

// Read from the database at each call, so it shows what was saved and not what a window displays.
// A missing customer gives zero.
Currency customerPoints()
{
    RsPtr rs;
    Currency p;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=901"))) > 0) p = gcVal(rs->field(0));
    CloseRs(rs);
    return p;
}

} // namespace

class TstReceiptPointsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // The sales screen is handed this object's address, so it is a member and outlasts every
    // program run of the test.
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_SHOP(home);
        frmMain::setScanPort(&scanPort);
    }

    // The steps are only queued here and play once the program runs. A step returning false found
    // its window or focus not there yet and did nothing final, so it can be tried again. The
    // lambdas hold references to the locals, which live until the program has returned.
    void pointsOfAReceiptCredited()
    {
        Cashier c;
        StoredChit sale;
        c.addLogin();
        c.add(QStringLiteral("a customer in the shop, a sale without him"), [&] {
            // The rate is written before any goods are keyed, so that the sale is stored with
            // points. Deleting first leaves one row for the key, whatever the sample shop held.
            if (!salesScreenReady()) return false;
            // One point for every 100 won of the sale.
            c.check(gAdoMain->execute(SqlStatement(QStringLiteral("Delete From VokRegistry Where regKey='PosCstJumsu'"))), QStringLiteral("registry"));
            c.check(gAdoMain->execute(SqlStatement(QStringLiteral(
                        "Insert into VokRegistry(regKey, regInt, regChar, regText) Values('PosCstJumsu', 100, '', '')"))),
                    QStringLiteral("registry insert"));
            // Key 901 is what a chit stores, number 51 is what the cashier types later. The 1500
            // starting points let the last step tell an addition from an overwrite.
            c.check(vktest::restoreRows(gAdoMain, SqlStatement(
                        QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdHp, CcdTel, CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra) "
                                       "Values(901, 51, ?, '2900000000901', '010-2222-3311', '02-111-0001', 1500, 0, 1500, 0)"),
                        {QStringLiteral("홍길동")})),
                    QStringLiteral("customer insert"));
            for (const char *code : {"8801043014809", "8801019306402"}) {
                Cashier::type(QString::fromLatin1(code));
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            }
            // Posted, not clicked: keyClick returns only after the key is handled, and this Enter
            // leads to the modal settlement window, which would hold the step inside it.
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("cash box"), [&] {
            if (!Cashier::activeModalIs("frmCash")) return false;
            auto *cash = Cashier::modal()->findChild<QLineEdit *>(QStringLiteral("txtPayGum"));
            if (Cashier::focus() != cash) return false;
            QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("save button"), [&] {
            auto *save = Cashier::modal() ? Cashier::modal()->findChild<QPushButton *>(QStringLiteral("cmdSave")) : nullptr;
            if (!save || Cashier::focus() != save) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("F5 on the empty entry row"), [&] {
            // An empty first cell shows that the sale has left the grid; F5 is meant for the entry
            // row without goods.
            if (!salesScreenReady() || !cell(1, 1).isEmpty()) return false;
            sale = lastChit();
            // With zero points the final comparison would hold even if nothing were credited.
            c.check(sale.no > 0 && sale.points > Currency(), QStringLiteral("stored sale without points: chit %1, total %2").arg(sale.no).arg(sale.hab.toString()));
            c.check(sale.cstKey.isZero(), QStringLiteral("stored sale already has a customer"));
            Cashier::post(Qt::Key_F5);
            return true;
        });
        c.add(QStringLiteral("receipt number and customer number typed"), [&] {
            if (!Cashier::activeModalIs("CstPaddFrm")) return false;
            auto *id = Cashier::child<QLineEdit>("PanStringTxt");
            if (Cashier::focus() != id) return false;
            // Six digits of date, six of chit number and two check digits worked out from the
            // sale's total: chit 123 with check 7 ends in 00012307. The zero padding keeps the
            // number at 14 digits.
            const QString check = QString::number(giChitBarCheck(sale.hab, glRegInt(QStringLiteral("PosChitBar1M")))).rightJustified(2, u'0');
            Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QString::number(sale.no).rightJustified(6, u'0') + check);
            QTest::keyClick(id, Qt::Key_Return);
            // The amount shown proves that the typed number found this very sale before a customer
            // is given to it.
            auto *hab = Cashier::modal()->findChild<QLabel *>(QStringLiteral("PanHabLbl"));
            c.check(hab && gcTextToGum(hab->text()) == sale.hab, QStringLiteral("chit amount ") + (hab ? hab->text() : QString()));
            auto *no = Cashier::child<QLineEdit>("CstNoTxt");
            no->setFocus();
            Cashier::type(QStringLiteral("51"));
            QTest::keyClick(no, Qt::Key_Return);
            auto *name = Cashier::modal()->findChild<QLabel *>(QStringLiteral("CstNameLbl"));
            c.check(name && name->text() == QStringLiteral("홍길동"), QStringLiteral("customer ") + (name ? name->text() : QString()));
            // No slip: the sample shop's printer is not attached here.
            auto *slip = Cashier::modal()->findChild<QCheckBox *>(QStringLiteral("CstPrintChk"));
            if (slip && slip->isChecked()) QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("Enter on 저장"), [&] {
            if (!Cashier::activeModalIs("CstPaddFrm")) return false;
            // Enter steps from the customer number over the barcode to the save button.
            if (Cashier::focus() == Cashier::child<QLineEdit>("CstBarcodeTxt")) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            // Until the focus reaches the save button the step waits, so the Enter cannot land in
            // an entry box.
            if (Cashier::focus() != Cashier::child<QPushButton>("cmdAction0")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("points credited, back on the sales screen"), [&] {
            if (Cashier::modal() || !salesScreenReady()) return false;
            const StoredChit after = lastChit();
            // The same highest chit number shows that the points went to the existing sale and no
            // new chit was stored. A sale with 25 points must leave the customer at 1525.
            c.check(after.no == sale.no && after.cstKey == Currency(901), QStringLiteral("sale's customer ") + after.cstKey.toString());
            c.check(customerPoints() == Currency(1500) + sale.points, QStringLiteral("customer's points ") + customerPoints().toString());
            // The chosen customer is global state; left set, it could carry over to the next sale.
            c.check(gtCstCode.CcdKey.isZero(), QStringLiteral("a customer left chosen"));
            frmMain::instance()->close();
            return true;
        });

        WireProgram();
        // The play must be started before Main(), which returns only after the last step has
        // closed the sales screen.
        c.start();
        Main();
        // Failed checks are reported first, as they say more than a play that did not reach its
        // end.
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n')));
        QVERIFY(c.finished());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstReceiptPointsE2e)
#include "tst_receipt_points_e2e_db.moc"
