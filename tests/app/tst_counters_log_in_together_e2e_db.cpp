// Two counters of one shop log in online at the same moment, released by one barrier: on a shop no counter has
// logged in to yet, then at a month's first login (the month's tables and those a first login makes gone from the
// shop again, as on the 1st), and with both counters' clocks on the first day of a month the shop has not met yet,
// one of them sending the sale of an evening it worked offline. Both reach the sales screen, told nothing, round
// after round, and the shop holds each table once. Each counter is this test program run once more on that
// counter's folder, in a process of its own, started as main() starts it and driven by keys.
#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QTextStream>
#include <functional>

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
#include "moved_clock.h"
#include "test_support.h"
#include "two_counters.h"

namespace {

constexpr int kRounds = 10;

// The shop's tables of a month, made by the month's first online login.
QStringList monthTables(qint16 yymm)
{
    QStringList out;
    for (const char *base : {"PanChit", "PanList", "PanGods", "PanCard", "PanMoney", "DlvChit", "PosLogs", "TrsMast"})
        out << gsMonTableName(QString(), QLatin1String(base), yymm);
    return out;
}

// A counter's process on its folder `home`, playing what `script` adds from main(); what went wrong (the script's
// failures, any box shown) goes to stderr.
int playAsCounter(const QString &home, const std::function<void(Cashier &, vktest::MsgBoxCapture &)> &script)
{
    SimulatedScanPort port;
    ProgramFolder::set(home);
    frmMain::setScanPort(&port);
    vktest::MsgBoxCapture boxes;
    Cashier c;
    c.deadlineMs = 60000;
    script(c, boxes);
    WireProgram();
    c.start();
    Main();
    QStringList wrong = c.failures + boxes.shown();
    if (wrong.isEmpty() && !c.finished()) wrong << QStringLiteral("the script did not finish");
    QTextStream(stderr) << wrong.join(u'\n');
    return wrong.isEmpty() ? 0 : 1;
}

// At the login window it says "ready" and waits for the test's word, then logs in online at once; on the sales
// screen it closes.
void logInAtTheWord(Cashier &c, vktest::MsgBoxCapture &boxes)
{
    c.add(QStringLiteral("login at the test's word"), [&c] {
        if (!Cashier::activeModalIs("frmLog") || !Cashier::focus()) return false;
        c.check(vktest::announce(QStringLiteral("ready")), QStringLiteral("the test is gone"));
        Cashier::type(QStringLiteral("1001"));
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        Cashier::type(QStringLiteral("1234"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("on the sales screen"), [&c, &boxes] {
        if (!boxes.boxes.isEmpty() && Cashier::activeModalIs("frmLog")) {
            c.check(false, boxes.shown().join(u'\n'));
            Cashier::post(Qt::Key_Escape);
            return true;
        }
        if (!Cashier::salesScreenReady()) return false;
        frmMain::instance()->close();
        return true;
    });
}

// Logs in offline, sells ramen and snack for cash and closes.
void sellOffline(Cashier &c, vktest::MsgBoxCapture &)
{
    c.addOfflineLogin();
    c.addTwoGoodsToSettlement();
    c.addCashEnter();
    c.addSave();
    c.addCloseOnSalesScreen(QStringLiteral("stored"));
}

} // namespace

class TstCountersLogInTogether : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;

    // Both counters started, released by one barrier, both on the sales screen without a word; their programs
    // started in `env`.
    void bothLogIn(const QProcessEnvironment &env, const QString &round)
    {
        QProcess counters[2];
        for (int i = 0; i < 2; ++i) {
            counters[i].setProcessEnvironment(env);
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
                     qPrintable(round + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError())));
        }
    }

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
            bothLogIn(QProcessEnvironment::systemEnvironment(), QStringLiteral("round %1").arg(round));
            if (QTest::currentTestFailed()) return;
            for (const QString &t : vktest::firstLoginTables()) QVERIFY2(giTableExists(shop, t), qPrintable(t));
        }
    }

    // The 1st of a month at 9 o'clock on both counters' clocks, two months later each round: the shop meets each
    // month by these two logins at once. Every other round counter 1 worked the evening before offline, so its
    // login also sends that sale into a month the shop never had.
    void bothLogInOnAMonthsFirstDay()
    {
        VK_NEED_MOVED_CLOCK();
        const DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        for (int round = 0; round < kRounds; ++round) {
            const QDate first = QDate(2027, 1, 1).addMonths(2 * round), evening = first.addDays(-1);
            const bool offlineEvening = round % 2 == 1;
            const auto tablesOf = [](const QDate &d) { return monthTables(giYyMm(qint16(d.year()), qint16(d.month()))); };
            for (const QString &t : tablesOf(first) + (offlineEvening ? tablesOf(evening) : QStringList()))
                QVERIFY2(!giTableExists(shop, t), qPrintable(t + QStringLiteral(" made before")));
            if (offlineEvening) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                vktest::moveClock(env, QDateTime(evening, QTime(21, 0)));
                const QByteArray sold = vktest::runAgain(env, {QStringLiteral("--offline-sale"), home1}, 90000);
                QVERIFY2(sold.isEmpty(), sold.constData());
            }
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            vktest::moveClock(env, QDateTime(first, QTime(9, 0)));
            bothLogIn(env, first.toString(Qt::ISODate));
            if (QTest::currentTestFailed()) return;
            for (const QString &t : tablesOf(first)) QVERIFY2(giTableExists(shop, t), qPrintable(t));
            if (offlineEvening)
                QCOMPARE(vktest::chitSales(shop, gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(qint16(evening.year()), qint16(evening.month())))),
                         QStringList{evening.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(":2350")});
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--counter"));
    if (at >= 0) return playAsCounter(args.value(at + 1), logInAtTheWord);
    if (const qsizetype off = args.indexOf(QStringLiteral("--offline-sale")); off >= 0) return playAsCounter(args.value(off + 1), sellOffline);
    TstCountersLogInTogether t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_counters_log_in_together_e2e_db.moc"
