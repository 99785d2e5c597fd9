// A customer found with F2 on the sales screen of the running program, chosen in the picker, shown in the
// customer panel and released again by F2.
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
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

class TstCustomerE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void customerByF2()
    {
        Cashier c;
        QString panelName, panelNo, afterRelease = QStringLiteral("?");
        c.addLogin();
        c.add(QStringLiteral("customers in the shop, F2"), [&] {
            if (!salesScreenReady()) return false;
            for (int i = 0; i < 2; ++i)
                c.check(gAdoMain->execute(SqlStatement(
                            QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdHp, CcdTel, CcdJumsu) Values(?, ?, ?, ?, ?, ?, ?)"),
                            {901 + i, 51 + i, i == 0 ? QStringLiteral("홍길동") : QStringLiteral("홍길순"),
                             QStringLiteral("290000000090%1").arg(i + 1), QStringLiteral("010-2222-33%1%1").arg(i), QStringLiteral("02-111-000%1").arg(i + 1), 1500})),
                        QStringLiteral("customer insert"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("search box"), [&] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtCstNo) return false;
            c.check(m->fraCST->isVisible(), QStringLiteral("box hidden"));
            Cashier::type(QStringLiteral("/2222"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("picker, second row"), [&] {
            if (!Cashier::activeModalIs("frmCust")) return false;
            auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
            if (Cashier::focus() != g) return false;
            c.check(g->rowCount() == 2, QStringLiteral("rows %1").arg(g->rowCount()));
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
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            afterRelease = m->lblCcdName->text();
            c.check(m->txtTrsNo->text() == QStringLiteral("88000"), QStringLiteral("partner ") + m->txtTrsNo->text());
            c.check(!m->fraCST->isVisible(), QStringLiteral("release opened the box"));
            m->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        QCOMPARE(panelNo, QStringLiteral("52"));
        QCOMPARE(panelName, QStringLiteral("홍길순"));
        QVERIFY(afterRelease.isEmpty());
        QCOMPARE(gtCstCode.CcdKey, Currency());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstCustomerE2e)
#include "tst_customer_e2e_db.moc"
