// Two counters of one shop log in online at the same moment, released by one barrier: on a shop no counter has
// logged in to yet, then at a month's first login (the month's tables and those a first login makes gone from the
// shop again, as on the 1st). Both reach the sales screen, told nothing, round after round, and the shop holds
// each table once. Each counter is this test program run once more on that counter's folder, in a process of its
// own, started as main() starts it and driven by keys.
#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QTextStream>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"
#include "two_counters.h"

namespace {

constexpr int kRounds = 10;

// A counter's process: at the login window it says "ready" and waits for the test's word, then logs in online at
// once; on the sales screen it closes. What it was told instead goes to stderr.
int logInAsCounter(const QString &home)
{
    SimulatedScanPort port;
    ProgramFolder::set(home);
    frmMain::setScanPort(&port);
    vktest::MsgBoxCapture boxes;
    Cashier c;
    c.deadlineMs = 60000;
    c.add(QStringLiteral("login at the test's word"), [&c] {
        if (!Cashier::activeModalIs("frmLog") || !Cashier::focus()) return false;
        c.check(vktest::announce(QStringLiteral("ready")), QStringLiteral("the test is gone"));
        Cashier::type(QStringLiteral("1001"));
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        Cashier::type(QStringLiteral("1234"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("on the sales screen"), [&] {
        if (!boxes.boxes.isEmpty() && Cashier::activeModalIs("frmLog")) {
            c.check(false, boxes.shown().join(u'\n'));
            Cashier::post(Qt::Key_Escape);
            return true;
        }
        if (!Cashier::salesScreenReady()) return false;
        frmMain::instance()->close();
        return true;
    });
    WireProgram();
    c.start();
    Main();
    QStringList wrong = c.failures + boxes.shown();
    if (wrong.isEmpty() && !c.finished()) wrong << QStringLiteral("the script did not finish");
    QTextStream(stderr) << wrong.join(u'\n');
    return wrong.isEmpty() ? 0 : 1;
}

} // namespace

class TstCountersLogInTogether : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;

private slots:
    void initTestCase() { VK_PREPARE_TWO_COUNTERS(shopConn, dir, home1, home2); }

    void bothLogInRoundAfterRound()
    {
        for (int round = 0; round < kRounds; ++round) {
            const DbConn shop = vktest::openDb(shopConn);
            QVERIFY(shop);
            // The first round on the shop as prepared; every later one at a month's first login.
            if (round > 0)
                for (const QString &t : vktest::firstLoginTables())
                    QVERIFY2(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Drop Table ") + t)), qPrintable(t + u' ' + shop->lastErrorText()));
            QProcess counters[2];
            for (int i = 0; i < 2; ++i) {
                counters[i].setProcessChannelMode(QProcess::SeparateChannels);
                counters[i].start(QCoreApplication::applicationFilePath(), {"--counter", i == 0 ? home1 : home2});
                QVERIFY(counters[i].waitForStarted());
            }
            for (QProcess &p : counters) QVERIFY2(vktest::counterAnnounced(p, "ready"), p.readAllStandardError().constData());
            // The barrier: both go at one word.
            for (QProcess &p : counters) p.write("go\n");
            for (QProcess &p : counters) p.waitForBytesWritten(5000);
            for (QProcess &p : counters) {
                QVERIFY2(vktest::childEnded(p, 90000), "a counter did not end");
                QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                         qPrintable(QStringLiteral("round %1: ").arg(round) + QString::fromUtf8(p.readAllStandardError())));
            }
            for (const QString &t : vktest::firstLoginTables()) QVERIFY2(giTableExists(shop, t), qPrintable(t));
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--counter"));
    if (at >= 0) return logInAsCounter(args.value(at + 1));
    TstCountersLogInTogether t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_counters_log_in_together_e2e_db.moc"
