// A customer found with F2 on the sales screen of the running program, chosen in the picker, shown in the
// customer panel and released again by F2; found by the customer's card number too, which then goes with the card
// sale into the books, or told in Korean when no customer has it.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "books_audit.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "return_script.h"
#include "test_support.h"

// Plays a cashier at the running program twice over, first to find, show and release a customer,
// then to sell by card with a customer's card number typed in the search box. A test queues its
// steps on a Cashier, and VK_PLAY_CASHIER then runs them. A step returns false while its window or
// focus is not there yet and is tried again, so the order of the steps is the order of the keys.
// Both tests use the one counter prepared in initTestCase, so rows and approvals left by an
// earlier run are still there for a later one.
class TstCustomerE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void customerByF2()
    {
        Cashier c;
        // The "?" can only be replaced by the last step reading the label, so an empty text at the
        // end proves the release and not a step left out.
        QString panelName, panelNo, afterRelease = QStringLiteral("?");
        c.addLogin();
        c.add(QStringLiteral("customers in the shop, F2"), [&] {
            if (!salesScreenReady()) return false;
            // Gives customers 51 and 52 with keys 901 and 902. Both %1 of the mobile number take
            // i, so they end in 3300 and 3311; "2222" is in both, which is why the search must
            // bring two rows.
            for (int i = 0; i < 2; ++i)
                c.check(vktest::restoreRows(gAdoMain, SqlStatement(
                            QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdHp, CcdTel, CcdJumsu) Values(?, ?, ?, ?, ?, ?, ?)"),
                            {901 + i, 51 + i, i == 0 ? QStringLiteral("홍길동") : QStringLiteral("홍길순"),
                             QStringLiteral("290000000090%1").arg(i + 1), QStringLiteral("010-2222-33%1%1").arg(i), QStringLiteral("02-111-000%1").arg(i + 1), 1500})),
                        QStringLiteral("customer insert"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("search box"), [&] {
            frmMain *m = frmMain::instance();
            // Typing goes to whatever has the focus, so the step waits until the keyboard is in
            // the search box.
            if (Cashier::focus() != m->txtCstNo) return false;
            c.check(m->fraCST->isVisible(), QStringLiteral("box hidden"));
            Cashier::type(QStringLiteral("/2222"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("picker, second row"), [&] {
            if (!Cashier::activeModalIs("frmCust")) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            // The picker can be in front before its grid has the keyboard; the keys are sent only
            // once both are so.
            if (Cashier::focus() != g) return false;
            c.check(g->rowCount() == 2, QStringLiteral("rows %1").arg(g->rowCount()));
            // The digit picks the row and Return takes it. The second row is customer 52, which
            // the checks after the run expect.
            QTest::keyClick(g, Qt::Key_2);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("customer on the screen, F2 releases"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            panelName = m->lblCcdName->text();
            panelNo = m->lblCcdNo->text();
            c.check(!m->fraCST->isVisible(), QStringLiteral("box still shown"));
            c.check(m->lblCcdJumsu->text() == QStringLiteral("1,500"), QStringLiteral("points ") + m->lblCcdJumsu->text());
            // keyClick returns only after the key has been handled, so the label can be read on
            // the next line without another step.
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            afterRelease = m->lblCcdName->text();
            // Releasing the customer must leave the sale's partner number at 88000.
            c.check(m->txtTrsNo->text() == QStringLiteral("88000"), QStringLiteral("partner ") + m->txtTrsNo->text());
            c.check(!m->fraCST->isVisible(), QStringLiteral("release opened the box"));
            m->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        QCOMPARE(panelNo, QStringLiteral("52"));
        QCOMPARE(panelName, QStringLiteral("홍길순"));
        QVERIFY(afterRelease.isEmpty());
        // The customer record held in memory must be cleared as well, not just the labels on the
        // panel.
        QCOMPARE(gtCstCode.CcdKey, Currency());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // One card that a customer has and one that nobody has. The second column drives the script as
    // well as the checks: when it is empty, a step for the message box is added.
    void cardNumberInTheSearchBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("customer"); // on the panel and the stored sale; empty: none found
        QTest::newRow("김하늘's card") << "2910000000017" << "김하늘";
        QTest::newRow("a card no customer has") << "2910000000093" << "";
    }
    // The card typed into F2's box, then a card sale: the customer found goes with the sale into the books; a
    // card no customer has is told on a box read from the screen, and the sale is stored without a customer.
    void cardNumberInTheSearchBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, customer);
        // The card that pays, not the customer's card in `typed`.
        const QString card = QStringLiteral("9410123412341234");
        // Taken before the program runs, so that the audit at the end can set the books against
        // this starting point.
        const vktest::BooksStart start = vktest::booksStart(vktest::openShop(), thisMonth());
        // The ledger may already hold approvals from an earlier row. With 3 entries before, the
        // sale is done when there are 4, and its approval is the one at index 3.
        const qsizetype approvedBefore = vktest::hostLedger().size();
        vktest::ShownBoxes boxes;
        QString panel = QStringLiteral("?"), approvalNo;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("F2"), [] {
            if (!salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("the card typed into the search box"), [&] {
            if (Cashier::focus() != frmMain::instance()->txtCstNo) return false;
            Cashier::type(typed);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        // Added only for the unknown card; with a customer found no box comes, and the script
        // would wait here in vain.
        if (customer.isEmpty()) {
            c.add(QStringLiteral("told none was found: Enter"), [&] {
                if (!Cashier::activeModalIs("msgBox")) return false;
                auto *box = qobject_cast<QMessageBox *>(Cashier::modal());
                c.check(box->windowTitle() == QStringLiteral("고객검색"), QStringLiteral("title ") + box->windowTitle());
                c.check(box->text().startsWith(QStringLiteral("찾는 고객이 없습니다.")), box->text());
                Cashier::post(Qt::Key_Return);
                return true;
            });
        }
        // Read before any goods are rung up, so it shows what the search alone put on the panel.
        c.add(QStringLiteral("the customer's panel"), [&] {
            if (!salesScreenReady()) return false;
            panel = frmMain::instance()->lblCcdName->text();
            return true;
        });
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, card);
        c.add(QStringLiteral("sold"), [&] {
            // Both are needed: the sales screen back in front and exactly one new approval in the
            // ledger.
            if (!salesScreenReady() || vktest::hostLedger().size() != approvedBefore + 1) return false;
            approvalNo = vktest::hostLedger().value(approvedBefore).approvalNo;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        QCOMPARE(panel, customer);
        // Counts every box recorded, so an unexpected message fails the known card too.
        QCOMPARE(boxes.shown.size(), customer.isEmpty() ? 1 : 0);
        const DbConn shop = vktest::openShop();
        // The key the stored sale must carry, looked up by the typed number, or 0 for a sale
        // without a customer.
        const qint64 key = customer.isEmpty()
            ? 0
            : vktest::scalarOf(shop, QStringLiteral("Select CcdKey From CstCode Where CcdBarcode='%1'").arg(typed));
        // Without this, a lookup giving 0 would match a sale stored without its customer, and the
        // test would pass for the wrong reason.
        QVERIFY(customer.isEmpty() || key > 0);
        const QString chit = gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth());
        // The approval number ties the host's entry to the stored sale: one row, with the whole
        // 2350 on the card.
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard=2350").arg(chit, approvalNo)), 1);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select PctCSTKey From %1 Where PctCmitNo='%2'").arg(chit, approvalNo)), key);
        const vktest::HostEntry last = vktest::hostLedger().value(vktest::hostLedger().size() - 1);
        QVERIFY(last.amount == 2350 && !last.cancelled);
        const QStringList faults = vktest::booksAuditFaults(shop, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Dropped last, because the audit above still reads through gAdoPos.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstCustomerE2e)
#include "tst_customer_e2e_db.moc"
