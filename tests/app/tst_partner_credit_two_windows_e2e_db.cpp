// Two counters with their payment windows open at once for the same partner on credit: 박서준 buys 쌀 x5
// (149,000) for 보크식당 (limit 300,000, 45,000 owed) at counter 1, whose window shows 45,000 owed; meanwhile
// counter 2 stores the same on credit. Counter 1's save is then refused inside its store, against the shop's
// rows (343,000 of 300,000), and the shop holds one of the two. Each counter is this test program run once more
// on that counter's folder, in a process of its own.
#include <QtTest>

#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "test_support.h"

namespace {

using namespace credit;

const char *const kHome = "VK_CREDIT_WINDOWS_HOME";
const char *const kStart = "VK_CREDIT_WINDOWS_START";

qint64 shopScalar(const DbConn &shop, const QString &sql)
{
    RsPtr rs;
    qint64 v = 0;
    if (glOpenRs(shop, rs, SqlStatement(sql.arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))) > 0)
        v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}

} // namespace

class TstPartnerCreditTwoWindowsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;

    static QString start() { return qEnvironmentVariable(kStart); }

    void startCounter(QProcess &p, const QString &home, const QString &what)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHome), home);
        env.insert(QLatin1String(kStart), what);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("bothWindowsOpenAtOnce")});
    }

    // The counter's run: 쌀 x5 all on credit in the payment window. "waits": the save button has the keyboard
    // and the run says so, waits for the test's word, saves, and is refused; "stores": it saves at once.
    void playCounter(bool waits)
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        addCreditCustomer(c, QStringLiteral("45,000"));
        addToPaymentWindow(c, "frmCash", QStringList(5, kRice), QStringLiteral("45,000"));
        c.add(QStringLiteral("F5, Enter"), [] {
            if (!mm::typingIn("frmCash", "txtPayGum")) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F5);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        if (waits)
            c.add(QStringLiteral("open, told"), [&c] {
                if (Cashier::focus() != Cashier::child<QPushButton>("cmdSave")) return false;
                c.check(vktest::announce(QStringLiteral("open")), QStringLiteral("the test is gone"));
                return true;
            });
        c.addSave(QStringLiteral("save on credit"));
        if (waits) {
            addRefused(c, boxes, "frmCash", overLimit(QStringLiteral("343,000")));
            c.addWindowKey(QStringLiteral("Esc"), "frmCash", Qt::Key_Escape);
        }
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(boxes.boxes.size(), waits ? 1 : 0);
    }

private slots:
    void initTestCase()
    {
        if (!start().isEmpty()) {
            ProgramFolder::set(qEnvironmentVariable(kHome));
            frmMain::setScanPort(&scanPort);
            return;
        }
        VK_PREPARE_TWO_COUNTERS(shopConn, dir, home1, home2);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void bothWindowsOpenAtOnce()
    {
        if (start() == QLatin1String("waits")) return playCounter(true);
        if (start() == QLatin1String("stores")) return playCounter(false);
        QProcess first, second;
        startCounter(first, home1, QStringLiteral("waits"));
        QByteArray line;
        for (int i = 0; i < 200 && line != "open" && !vktest::childEnded(first, 0); ++i) line = vktest::awaitLine(first, 1000);
        QVERIFY2(line == "open", first.readAll().constData());
        startCounter(second, home2, QStringLiteral("stores"));
        QVERIFY(vktest::childEnded(second, 180000));
        QVERIFY2(second.exitCode() == 0, second.readAll().constData());
        first.write("go\n");
        QVERIFY(vktest::childEnded(first, 180000));
        QVERIFY2(first.exitCode() == 0, first.readAll().constData());

        const DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        QCOMPARE(shopScalar(shop, QStringLiteral("Select Sum(PctOiSang) From %1 Where PctTrsKey=2")), qint64(149000));
        QCOMPARE(shopScalar(shop, QStringLiteral("Select Count(*) From %1 Where PctTrsKey=2")), qint64(1));
        QCOMPARE(shopScalar(shop, QStringLiteral("Select Max(PctPosNo) From %1 Where PctTrsKey=2")), qint64(2));
    }
};

VK_PROGRAM_TEST_MAIN(TstPartnerCreditTwoWindowsE2e)
#include "tst_partner_credit_two_windows_e2e_db.moc"
