// A partner's credit limit holds on every counter and across program starts. Two counters of the sample shop
// share its shop database; each start of a counter is this test program run once more on that counter's
// folder, so nothing of an earlier start is still in memory. The multi-merchant payment window holds the same
// limit without showing it. 박서준 (F2, /9064) buys for 보크식당 (limit
// 300,000, 45,000 owed when the month began) on credit: the payment window shows what the partner owes as the
// sales screen shows it (the opening part, this month's credit sales, less its collections), stores a credit
// sale within the limit, and refuses one that would pass it, storing nothing.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

using namespace credit;

// Set in a counter's start run by the test: its program folder, and what that start plays.
const char *const kHome = "VK_CREDIT_LIMIT_HOME";
const char *const kStart = "VK_CREDIT_LIMIT_START";

QString terminalDb(const QString &home) { return QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db"); }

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

class TstPartnerCreditLimitE2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;

    static QString start() { return qEnvironmentVariable(kStart); }

    // A start of the counter in `home` playing `what`; empty when it passed, else what it said.
    QByteArray runStart(const QString &home, const QString &what)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHome), home);
        env.insert(QLatin1String(kStart), what);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("creditLimitOnEveryCounter")});
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            return QByteArrayLiteral("no end: ") + p.readAll();
        }
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QByteArray() : p.readAll();
    }

    // Counter 1's first start: 쌀 x5 (149,000) on credit is stored against 45,000 owed; the same again would owe
    // 343,000 and is refused; within the limit (106,000 on credit, 43,000 in cash: 300,000 owed) it is stored.
    void playFirstStart()
    {
        vktest::MsgBoxCapture boxes;
        const QStringList fiveRice(5, kRice);
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        addCreditCustomer(c, QStringLiteral("45,000"));
        addToPaymentWindow(c, "frmCash", fiveRice, QStringLiteral("45,000"));
        addAllOnCredit(c, "frmCash");
        addCreditCustomer(c, QStringLiteral("194,000"));
        addToPaymentWindow(c, "frmCash", fiveRice, QStringLiteral("194,000"));
        addAllOnCredit(c, "frmCash");
        addRefused(c, boxes, "frmCash", overLimit(QStringLiteral("343,000")));
        c.add(QStringLiteral("F5: the credit box"), [] {
            if (!Cashier::activeModalIs("frmCash")) return false;
            Cashier::post(Qt::Key_F5);
            return true;
        });
        c.add(QStringLiteral("106,000 on credit, F2"), [] {
            if (!mm::typingIn("frmCash", "txtOisang") || mm::box("txtOisang")->selectedText() != mm::box("txtOisang")->text()) return false;
            Cashier::type(QStringLiteral("106000"));
            Cashier::post(Qt::Key_F2);
            return true;
        });
        c.addCashEnter(QStringLiteral("43,000 in cash"), QStringLiteral("43000"));
        c.addSave(QStringLiteral("save within the limit"));
        addCreditCustomer(c, QStringLiteral("300,000"));
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(boxes.boxes.size(), 1);
    }

    // A later start, of either counter: 300,000 owed; 신라면 on credit would pass the limit and is refused in the
    // payment window `window`. On the single-merchant window 500 on credit and the rest by card (F3) is refused
    // too, before the card is asked. Esc, and the sale is paid in cash.
    void playAtTheLimit(const char *window)
    {
        const bool single = QLatin1String(window) == QLatin1String("frmCash");
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        addCreditCustomer(c, QStringLiteral("300,000"));
        addToPaymentWindow(c, window, {kRamen}, QStringLiteral("300,000"));
        addAllOnCredit(c, window);
        addRefused(c, boxes, window, overLimit(QStringLiteral("300,950")));
        if (single) {
            c.add(QStringLiteral("F5: the credit box"), [] {
                if (!Cashier::activeModalIs("frmCash")) return false;
                Cashier::post(Qt::Key_F5);
                return true;
            });
            c.add(QStringLiteral("500 on credit, F3"), [] {
                if (!mm::typingIn("frmCash", "txtOisang") || mm::box("txtOisang")->selectedText() != mm::box("txtOisang")->text()) return false;
                Cashier::type(QStringLiteral("500"));
                Cashier::post(Qt::Key_F3);
                return true;
            });
            addRefused(c, boxes, window, overLimit(QStringLiteral("300,500")), 1);
        }
        c.addWindowKey(QStringLiteral("Esc"), window, Qt::Key_Escape);
        c.add(QStringLiteral("the sale again"), [] {
            if (!salesScreenReady()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("paid in cash"), [window] {
            if (!mm::typingIn(window, "txtPayGum")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSave(QStringLiteral("save in cash"));
        addCreditCustomer(c, QStringLiteral("300,000"));
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(boxes.boxes.size(), single ? 2 : 1);
    }

private slots:
    void initTestCase()
    {
        if (!start().isEmpty()) {
            // A start of a counter the test prepared: nothing prepared again.
            ProgramFolder::set(qEnvironmentVariable(kHome));
            frmMain::setScanPort(&scanPort);
            return;
        }
        VK_PREPARE_TWO_COUNTERS(shopConn, dir, home1, home2);
        // The test's own process holds no database while the counters run.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Counter 1 started, then started again, then counter 2, then counter 2 on the multi-merchant payment window:
    // each payment window holds the limit against what the partner owes as the sales screen shows it, and refuses
    // what would pass it. The shop holds the partner's credit sales up to the limit and nothing of the refused ones.
    void creditLimitOnEveryCounter()
    {
        if (start() == QLatin1String("first")) return playFirstStart();
        if (start() == QLatin1String("again")) return playAtTheLimit("frmCash");
        if (start() == QLatin1String("multi")) return playAtTheLimit("frmMultiCash");
        const DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        const QString partnerChits = QStringLiteral("Select Count(*) From %1 Where PctTrsKey=2");
        for (const auto &[home, what, chits] : {std::tuple{home1, "first", 2}, std::tuple{home1, "again", 3}, std::tuple{home2, "again", 4},
                                                std::tuple{home2, "multi", 5}}) {
            if (QLatin1String(what) == QLatin1String("multi")) {
                makeMultiMerchant(shop);
                makeMultiMerchant(vktest::openDb(terminalDb(home2)));
            }
            const QByteArray out = runStart(home, QString::fromLatin1(what));
            QVERIFY2(out.isEmpty(), out.constData());
            QCOMPARE(shopScalar(shop, QStringLiteral("Select Sum(PctOiSang) From %1 Where PctTrsKey=2")), qint64(149000 + 106000));
            QCOMPARE(shopScalar(shop, partnerChits), qint64(chits));
        }
        QCOMPARE(shopScalar(shop, QStringLiteral("Select Sum(PctMoney - PctCGum) From %1 Where PctTrsKey=2")), qint64(43000 + 3 * 950));
    }
};

VK_PROGRAM_TEST_MAIN(TstPartnerCreditLimitE2e)
#include "tst_partner_credit_limit_e2e_db.moc"
