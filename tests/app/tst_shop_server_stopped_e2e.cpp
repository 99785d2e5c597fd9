// The shop's PostgreSQL server stopped while the counter is logged in online, with goods on the sale: the next key
// that needs the shop, a hot key or a scanned code, is answered at once by the switch to offline working, told on
// a box read from the screen, and rings its goods up from the terminal's copy beside those already on the sale; the
// sale is then stored on the terminal. A link that stalls is waited on once. A server restarted at once after one
// dropped link is used again online.
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "platform/scan_port.h"
#include "goods/frm_gds_code.h"
#include "sales/frm_main.h"
#include "sales/sale_cells.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "pg_cluster.h"
#include "shop_relay_script.h"
#include "test_support.h"

namespace {

const QString kRamen = QStringLiteral("8801043014809");
const QString kSnack = QStringLiteral("8801019306402");

QString chitTable(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

// The names on the sale's lines, from the first down to the first free one.
QStringList lineNames()
{
    QStringList out;
    SpreadGrid *g = frmMain::instance()->vaSpread1;
    for (int r = 1; r <= kSaleRows && !gsSprText(g, r, salecol::Code).isEmpty(); ++r) out << gsSprText(g, r, salecol::Name);
    return out;
}

} // namespace

class TstShopServerStoppedE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    std::unique_ptr<vktest::PgCluster> server;
    QString terminalCs;

    // The cashier logs in online with ramen on the sale.
    void addOnlineWithRamen(Cashier &c)
    {
        giOnLine = 1;
        giMainActOnce = 0;
        c.addLogin();
        c.add(QStringLiteral("ramen rung up online"), [&c] {
            if (!salesScreenReady()) return false;
            c.check(giOnLine == 1, QStringLiteral("offline at the login"));
            Cashier::ringUp({"8801043014809"});
            return true;
        });
    }

    // Both goods on the sale, the status line reading `line`; Enter, the cash box and 기록 store it.
    static void addBothPaidInCash(Cashier &c, const QString &line, QStringList &lines)
    {
        c.add(QStringLiteral("both goods on the sale; Enter to pay"), [&c, line, &lines] {
            if (!salesScreenReady() || lineNames().size() < 2) return false;
            lines = lineNames();
            c.check(frmMain::instance()->lblLine->text() == line, frmMain::instance()->lblLine->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<vktest::PgCluster>();
        if (!server->error().isEmpty()) QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + server->error()));
        QVERIFY(server->createDatabase(QStringLiteral("shop")));
        QVERIFY(home.isValid());
        ProgramFolder::set(home.path());
        QCOMPARE(gsPrepareSampleShop(server->connStr(QStringLiteral("shop"))), QString());
        QVERIFY(SavePosSetting(QStringLiteral("gsSetScan"), QStringLiteral("9600,N,8,1")));
        frmMain::setScanPort(&scanPort);
        frmGdsCode::setScanPort(&scanPort);
        terminalCs = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + ProgramFolder::file(QStringLiteral("VokPos.db"));
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        if (server) server->start();
    }

    // `stall`: the link to the shop stalls instead: the scan waits once, on its own read, the time the shop is given
    // to answer, and the switch follows at once (no probe waiting as long again).
    void keyAfterTheServerStopped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("stall");
        QTest::newRow("hot key") << "b" << false;
        QTest::newRow("scanned code and Enter") << kSnack << false;
        QTest::newRow("scanned code and Enter, the link stalling") << kSnack << true;
    }
    void keyAfterTheServerStopped()
    {
        QFETCH(QString, key);
        QFETCH(bool, stall);
        constexpr int kAnswerMs = 2000;
        std::unique_ptr<relayed::ShopThroughRelay> link;
        const int answerMs = gtDbWaits.answerMs;
        const auto restore = qScopeGuard([answerMs] { gtDbWaits.answerMs = answerMs; });
        if (stall) {
            link = std::make_unique<relayed::ShopThroughRelay>(server->connStr(QStringLiteral("shop")));
            QVERIFY2(link->error.isEmpty(), qPrintable(link->error));
            gtDbWaits.answerMs = kAnswerMs;
        }
        vktest::ShownBoxes boxes;
        QElapsedTimer sinceKey;
        qint64 answeredMs = -1;
        QStringList linesAfter;
        Cashier c;
        addOnlineWithRamen(c);
        c.add(QStringLiteral("the shop goes away"), [&] {
            if (!salesScreenReady()) return false;
            if (stall) {
                // New links are held too: a link opened anew would stall as well.
                link->relay->stallNew(true);
                link->relay->arm(CutRelay::At::StallNow);
            } else {
                c.check(server->stop(QStringLiteral("fast")), QStringLiteral("server not stopped"));
            }
            return true;
        });
        c.add(QStringLiteral("the key"), [&] {
            // The relay stalls its open links in its own thread: a read sent before it has would pass.
            if (stall && !link->relay->struck()) return false;
            // Posted: the key that meets the stopped server raises its box from the event loop, as at the till.
            QTimer::singleShot(0, [key, &sinceKey] {
                sinceKey.start();
                Cashier::type(key);
                if (key.size() > 1) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            });
            return true;
        });
        c.add(QStringLiteral("the switch box: Enter"), [&] {
            if (!Cashier::activeModalIs("msgBox")) return false;
            answeredMs = sinceKey.elapsed();
            auto *box = qobject_cast<QMessageBox *>(Cashier::modal());
            c.check(box->windowTitle() == QStringLiteral("통신오류") && box->text() == QStringLiteral("오프라인으로 전환합니다 !"),
                    box->windowTitle() + u':' + box->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        addBothPaidInCash(c, QStringLiteral("오프라인"), linesAfter);
        VK_PLAY_CASHIER(c);

        if (stall) QVERIFY2(answeredMs >= kAnswerMs && answeredMs < 2 * kAnswerMs, qPrintable(QString::number(answeredMs)));
        else QVERIFY2(answeredMs >= 0 && answeredMs < 1000, qPrintable(QString::number(answeredMs)));
        QCOMPARE(boxes.shown, QStringList{QStringLiteral("통신오류:오프라인으로 전환합니다 !")});
        QCOMPARE(giOnLine, qint16(2));
        QCOMPARE(linesAfter.size(), 2);
        QVERIFY2(linesAfter[0].startsWith(QStringLiteral("신라면")) && linesAfter[1].startsWith(QStringLiteral("새우깡")),
                 qPrintable(linesAfter.join(u'|')));
        // Stored on the terminal as a sale still to send, both lines with it.
        const DbConn terminal = DbConnection::openPrivate(terminalCs, 10, nullptr, nullptr);
        QVERIFY(terminal);
        const qint64 chtNo = vktest::scalarOf(terminal, QStringLiteral("Select Max(PctChtNo) From %1 Where PctJunsong=0").arg(chitTable("PanChit")));
        QVERIFY(chtNo > 0);
        QCOMPARE(vktest::scalarOf(terminal, QStringLiteral("Select Count(*) From %1 Where PcgChtNo=%2").arg(chitTable("PanGods")).arg(chtNo)), 2);
    }

    // Stopped and started again before the next key: the link that dropped is opened anew and the counter stays
    // online, with no box; the sale is stored in the shop.
    void serverRestartedBeforeTheKey()
    {
        vktest::ShownBoxes boxes;
        const QString inShop = QStringLiteral("Select Count(*) From %1").arg(chitTable("PanChit"));
        qint64 before = -1;
        Cashier c;
        addOnlineWithRamen(c);
        c.add(QStringLiteral("the server restarted; the hot key"), [&] {
            if (!salesScreenReady()) return false;
            // After the login, which sent what the counter sold offline before.
            before = vktest::scalarOf(DbConnection::openPrivate(server->connStr(QStringLiteral("shop")), 10, nullptr, nullptr), inShop);
            c.check(server->stop(QStringLiteral("fast")) && server->start(), QStringLiteral("server not restarted"));
            QTimer::singleShot(0, [] { Cashier::type(QStringLiteral("b")); });
            return true;
        });
        QStringList lines;
        addBothPaidInCash(c, QStringLiteral("온 라 인"), lines);
        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.shown.join(u'|')));
        QCOMPARE(giOnLine, qint16(1));
        QCOMPARE(lines.size(), 2);
        const DbConn shopAgain = DbConnection::openPrivate(server->connStr(QStringLiteral("shop")), 10, nullptr, nullptr);
        QCOMPARE(vktest::scalarOf(shopAgain, inShop), before + 1);
    }
};

VK_PROGRAM_TEST_MAIN(TstShopServerStoppedE2e)
#include "tst_shop_server_stopped_e2e.moc"
