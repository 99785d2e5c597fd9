// A counter sells on the last evening of a month and closes the day, and is started again the next morning, its
// clock moved to each: the morning's login makes the new month's tables, and the evening's sale paid back by its
// receipt's date and number and a new sale are stored there on the morning's day while the evening's sale stays in
// its month; the same across a year's end, with midnight passing on the sales screen or at the login window (the
// sale is of the day the login window opened on, the closing of the clock's), and with the evening worked offline.
// On a walled server shop the shop's login has first tried to make each month the shop has not met itself and was
// refused, and the program's tables of the month are the wall's. Each start is this test program run once more on
// the counter's folder, driven by keys from main().
#include <QtTest>

#include <QProcess>
#include <functional>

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
#include "closing_script.h"
#include "foundation/input_box.h"
#include "moved_clock.h"
#include "return_script.h"
#include "test_support.h"

namespace {

// Set in a start run by the test: the counter's folder, and the day its clock reads at the start.
const char *const kHome = "VK_TURN_HOME";
const char *const kDay = "VK_TURN_DAY";
// The evening's sale as the morning's cashier types it to pay it back (its receipt's date and number, yymmdd-n).
const char *const kPayBack = "VK_TURN_PAY_BACK";

// Where an evening meets midnight: not at all, on the sales screen before the sale, or at the login window.
enum Midnight { NotMet, BeforeTheSale, AtTheLoginWindow };

QString chitTable(const QDate &day) { return gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(qint16(day.year()), qint16(day.month()))); }

} // namespace

class TstMonthTurnE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    static bool started() { return qEnvironmentVariableIsSet(kHome); }

    static QString clockFile() { return ProgramFolder::file(QStringLiteral("clock.txt")); }

    // This test program started again on the counter's folder with its clock at `at`, for the current row.
    QByteArray startAt(const QDateTime &at, const QString &payBack = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!payBack.isEmpty()) env.insert(QLatin1String(kPayBack), payBack);
        env.insert(QLatin1String(kHome), home.path());
        env.insert(QLatin1String(kDay), at.date().toString(Qt::ISODate));
        if (!vktest::setClockFile(clockFile(), at)) return QByteArrayLiteral("the clock's file cannot be written");
        vktest::clockFromFile(env, clockFile());
        return vktest::runAgain(env, {QStringLiteral("saleOnEachSideOfTheTurn:") + QString::fromLatin1(QTest::currentDataTag())}, 120000);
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
        QVERIFY(SavePosSetting(QStringLiteral("gsSetPrnPort"), home.filePath(QStringLiteral("printer.out"))));
        // The test's own process holds no database while the program's starts run.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void saleOnEachSideOfTheTurn_data()
    {
        QTest::addColumn<QDateTime>("evening");
        QTest::addColumn<QDateTime>("morning");
        // Past midnight the sale is still of the day the login window opened on (the work date it set).
        QTest::addColumn<int>("midnight");
        // The evening worked offline: the morning's login sends it to the shop, which has never had that month.
        QTest::addColumn<bool>("offline");
        const QTime late(22, 0), nine(9, 0);
        QTest::newRow("month") << QDateTime(QDate(2027, 1, 31), late) << QDateTime(QDate(2027, 2, 1), nine) << int(NotMet) << false;
        QTest::newRow("year") << QDateTime(QDate(2027, 12, 31), late) << QDateTime(QDate(2028, 1, 1), nine) << int(NotMet) << false;
        // Years apart, so no row's morning sale (never closed) is within the months another row's closing reads.
        QTest::newRow("leap day, sold past midnight")
            << QDateTime(QDate(2032, 2, 29), late) << QDateTime(QDate(2032, 3, 1), nine) << int(BeforeTheSale) << false;
        QTest::newRow("month, the login window past midnight")
            << QDateTime(QDate(2034, 6, 30), late) << QDateTime(QDate(2034, 7, 1), nine) << int(AtTheLoginWindow) << false;
        QTest::newRow("month, the evening offline")
            << QDateTime(QDate(2036, 4, 30), late) << QDateTime(QDate(2036, 5, 1), nine) << int(NotMet) << true;
    }

    void saleOnEachSideOfTheTurn()
    {
        QFETCH(QDateTime, evening);
        QFETCH(QDateTime, morning);
        QFETCH(int, midnight);
        QFETCH(bool, offline);
        if (started()) {
            // The program's clock is the one moved, or nothing here says anything.
            QCOMPARE(QDate::currentDate().toString(Qt::ISODate), qEnvironmentVariable(kDay));
            const bool isEvening = QDate::currentDate() == evening.date();
            // The closing's question is answered Yes and its password typed; any other box is told.
            vktest::MsgBoxCapture boxes(6 /* vbYes */);
            setInputBoxHook([](const QString &prompt, const QString &, bool) {
                return prompt == QStringLiteral("삭제 비밀번호를 입력하세요") ? QStringLiteral("1234") : QString();
            });
            const auto unhook = qScopeGuard([] { setInputBoxHook(nullptr); });
            Cashier c;
            c.deadlineMs = 60000;
            const auto addMidnight = [&](Midnight where, const std::function<bool()> &there) {
                if (!isEvening || midnight != where) return;
                c.add(QStringLiteral("midnight"), [&c, there, morning] {
                    if (!there()) return false;
                    c.check(vktest::setClockFile(clockFile(), QDateTime(morning.date(), QTime(0, 0, 30))), QStringLiteral("clock not moved"));
                    return true;
                });
                c.add(QStringLiteral("the clock past midnight"), [morning] { return QDate::currentDate() == morning.date(); });
            };
            addMidnight(AtTheLoginWindow, [] { return Cashier::activeModalIs("frmLog") && Cashier::focus(); });
            if (isEvening && offline) c.addOfflineLogin();
            else c.addLogin();
            addMidnight(BeforeTheSale, [] { return salesScreenReady(); });
            if (const QString chit = qEnvironmentVariable(kPayBack); !chit.isEmpty()) {
                c.add(QStringLiteral("Del, last evening's chit"), [chit] {
                    if (!salesScreenReady()) return false;
                    QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
                    Cashier::type(chit);
                    QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                    return true;
                });
                ret::addConfirmCancellation(c);
                ret::addPayBackByCash(c);
            }
            c.addTwoGoodsToSettlement();
            c.addCashEnter();
            c.addSave();
            closing::Figures shown;
            if (isEvening) closing::addClosing(c, &shown);
            c.addCloseOnSalesScreen(QStringLiteral("done"));
            VK_PLAY_CASHIER(c);
            QStringList told;
            for (const vktest::MsgBoxRecord &b : std::as_const(boxes.boxes))
                if (!b.text.contains(QStringLiteral("삭제하시겠습니까"))) told << b.title + u':' + b.text;
            QVERIFY2(told.isEmpty(), qPrintable(told.join(u'\n')));
            if (isEvening) QCOMPARE(closing::describe(shown), closing::describe({2350, 0, 2350, 0, 2350, 0, 0}));
            return;
        }
        VK_NEED_MOVED_CLOCK();
        const QByteArray sold = startAt(evening);
        QVERIFY2(sold.isEmpty(), sold.constData());

        DbConn shop;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        const auto dropped = qScopeGuard([&] { shop.reset(); });
        const QString next = chitTable(morning.date());
        // The months the shop has not met yet: the morning's (unless the evening's login was already on it), and
        // the evening's when it was worked offline.
        QList<QDate> unmet;
        if (midnight != AtTheLoginWindow) unmet << morning.date();
        if (offline) unmet << evening.date();
        for (const QDate &month : std::as_const(unmet)) {
            const QString table = chitTable(month);
            QVERIFY2(!giTableExists(shop, table), qPrintable(table));
            // The shop's login makes the month before the program does: refused, and nothing of it is left.
            if (vktest::walledShop()) QVERIFY(!shop->execute(SqlStatement(QStringLiteral("Create Table %1 (PctYear integer)").arg(table))));
            QVERIFY(!giTableExists(shop, table));
        }

        // Last evening's sale paid back in the morning, by its receipt's date and number.
        QString payBack;
        if (!offline)
            payBack = evening.date().toString(QStringLiteral("yyMMdd-"))
                      + QString::number(vktest::scalarOf(shop, QStringLiteral("Select Max(PctChtNo) From %1").arg(chitTable(evening.date()))));
        const QByteArray turned = startAt(morning, payBack);
        QVERIFY2(turned.isEmpty(), turned.constData());
        const QString ymd = QStringLiteral("yyyyMMdd");
        QCOMPARE(vktest::chitSales(shop, chitTable(evening.date())), QStringList{evening.date().toString(ymd) + QStringLiteral(":2350")});
        // The morning paid last evening's sale back first (but the one sent from offline), then sold.
        QStringList morningSales{morning.date().toString(ymd) + QStringLiteral(":2350")};
        if (!offline) morningSales.prepend(morning.date().toString(ymd) + QStringLiteral(":-2350"));
        QCOMPARE(vktest::chitSales(shop, next), morningSales);
        // The evening's closing is dated by the clock, and so is its row in the action log, in that day's month,
        // which names the day logged in.
        const QDate closedOn = midnight != NotMet ? morning.date() : evening.date();
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From TemData Where TemDate='%1' And TemHab=2350").arg(closedOn.toString(ymd))), qint64(1));
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From %1 Where PlgSel=8 And PlgDate='%2' And PlgSetDate='%3'")
                                            .arg(gsMonTableName(QString(), QStringLiteral("PosLogs"), giYyMm(qint16(closedOn.year()), qint16(closedOn.month()))),
                                                 closedOn.toString(ymd), evening.date().toString(ymd))),
                 qint64(1));
        if (vktest::walledShop())
            for (const QDate &month : std::as_const(unmet))
                for (const char *base : {"PanChit", "PanList", "PanGods", "PosLogs"})
                    QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From pg_class Where relname = lower('%1') And pg_get_userbyid(relowner) = '%2'")
                                                        .arg(gsMonTableName(QString(), QLatin1String(base), giYyMm(qint16(month.year()), qint16(month.month()))),
                                                             QLatin1String(BooksGuard::kWallRole))),
                             qint64(1));
    }
};

VK_PROGRAM_TEST_MAIN(TstMonthTurnE2e)
#include "tst_month_turn_e2e_db.moc"
