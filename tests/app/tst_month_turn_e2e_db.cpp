// A counter sells on the last evening of a month and is started again the next morning, its clock moved to each:
// the morning's login makes the new month's tables, and its sale is stored there on its own day while the
// evening's stays in its month; the same across a year's end. On a walled server shop the shop's login has first
// tried to make that month itself and was refused, and the program's tables of the month are the wall's. Each start
// is this test program run once more on the counter's folder, driven by keys from main().
#include <QtTest>

#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "moved_clock.h"
#include "test_support.h"

namespace {

// Set in a start run by the test: the counter's folder, the day its clock reads at the start, and the day it rings
// its sale up on.
const char *const kHome = "VK_TURN_HOME";
const char *const kDay = "VK_TURN_DAY";
const char *const kSaleDay = "VK_TURN_SALE_DAY";

QString chitTable(const QDate &day) { return gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(qint16(day.year()), qint16(day.month()))); }

// "date:total" of every sale a month's chit table holds.
QStringList salesIn(const DbConn &shop, const QString &table)
{
    QStringList out;
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctDate, PctHab From %1 Order By PctChtNo").arg(table)));
    for (; rs && !rs->eof(); rs->moveNext()) out << gsVal(rs->field(0)).trimmed() + u':' + gcVal(rs->field(1)).toString();
    CloseRs(rs);
    return out;
}

} // namespace

class TstMonthTurnE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    static bool started() { return qEnvironmentVariableIsSet(kHome); }

    // This test program started again on the counter's folder with its clock at `at`, for the current row; its
    // sale rung up once the clock reads `saleDay`.
    QByteArray startAt(const QDateTime &at, const QDate &saleDay)
    {
        QProcess again;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHome), home.path());
        env.insert(QLatin1String(kDay), at.date().toString(Qt::ISODate));
        env.insert(QLatin1String(kSaleDay), saleDay.toString(Qt::ISODate));
        vktest::moveClock(env, at);
        again.setProcessEnvironment(env);
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.start(QCoreApplication::applicationFilePath(), {QStringLiteral("saleOnEachSideOfTheTurn:") + QString::fromLatin1(QTest::currentDataTag())});
        if (!again.waitForFinished(120000)) {
            again.kill();
            again.waitForFinished();
            return QByteArrayLiteral("no end: ") + again.readAll();
        }
        return again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0 ? QByteArray() : again.readAll();
    }

private slots:
    void initTestCase()
    {
        if (started()) {
            ProgramFolder::set(qEnvironmentVariable(kHome));
            frmMain::setScanPort(&scanPort);
            return;
        }
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The test's own process holds no database while the program's starts run.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void saleOnEachSideOfTheTurn_data()
    {
        QTest::addColumn<QDateTime>("evening");
        QTest::addColumn<QDateTime>("morning");
        // Logged in before midnight, the sale rung up after it: the sale is of the day logged in.
        QTest::addColumn<bool>("pastMidnight");
        QTest::newRow("month") << QDateTime(QDate(2027, 1, 31), QTime(21, 30)) << QDateTime(QDate(2027, 2, 1), QTime(9, 0)) << false;
        QTest::newRow("year") << QDateTime(QDate(2027, 12, 31), QTime(21, 30)) << QDateTime(QDate(2028, 1, 1), QTime(9, 0)) << false;
        QTest::newRow("leap day, sold past midnight")
            << QDateTime(QDate(2028, 2, 29), QTime(23, 59, 57)) << QDateTime(QDate(2028, 3, 1), QTime(9, 0)) << true;
    }

    void saleOnEachSideOfTheTurn()
    {
        QFETCH(QDateTime, evening);
        QFETCH(QDateTime, morning);
        QFETCH(bool, pastMidnight);
        if (started()) {
            // The program's clock is the one moved, or nothing here says anything.
            QCOMPARE(QDate::currentDate().toString(Qt::ISODate), qEnvironmentVariable(kDay));
            const QDate saleDay = QDate::fromString(qEnvironmentVariable(kSaleDay), Qt::ISODate);
            vktest::MsgBoxCapture boxes;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            c.add(QStringLiteral("the sale's day on the clock"), [saleDay] { return salesScreenReady() && QDate::currentDate() >= saleDay; });
            c.addTwoGoodsToSettlement();
            c.addCashEnter();
            c.addSave();
            c.addCloseOnSalesScreen(QStringLiteral("stored"));
            VK_PLAY_CASHIER(c);
            QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'\n')));
            return;
        }
        VK_NEED_MOVED_CLOCK();
        const QByteArray sold = startAt(evening, pastMidnight ? morning.date() : evening.date());
        QVERIFY2(sold.isEmpty(), sold.constData());

        DbConn shop;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        const auto dropped = qScopeGuard([&] { shop.reset(); });
        const QString next = chitTable(morning.date());
        QVERIFY(!giTableExists(shop, next));
        if (vktest::walledShop()) {
            // The shop's login makes the month before the program does: refused, and nothing of it is left.
            QVERIFY(!shop->execute(SqlStatement(QStringLiteral("Create Table %1 (PctYear integer)").arg(next))));
            QVERIFY(!giTableExists(shop, next));
        }

        const QByteArray turned = startAt(morning, morning.date());
        QVERIFY2(turned.isEmpty(), turned.constData());
        const QString ymd = QStringLiteral("yyyyMMdd");
        QCOMPARE(salesIn(shop, chitTable(evening.date())), QStringList{evening.date().toString(ymd) + QStringLiteral(":2350")});
        QCOMPARE(salesIn(shop, next), QStringList{morning.date().toString(ymd) + QStringLiteral(":2350")});
        if (vktest::walledShop())
            for (const char *base : {"PanChit", "PanList", "PanGods", "PosLogs"})
                QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From pg_class Where relname = lower('%1') And pg_get_userbyid(relowner) = '%2'")
                                                    .arg(gsMonTableName(QString(), QLatin1String(base), giYyMm(qint16(morning.date().year()), qint16(morning.date().month()))),
                                                         QLatin1String(BooksGuard::kWallRole))),
                         qint64(1));
    }
};

VK_PROGRAM_TEST_MAIN(TstMonthTurnE2e)
#include "tst_month_turn_e2e_db.moc"
