// A sale the shop took while the program died before its terminal copy was committed gets that copy back
// at the next start: directly, and after a storing child process killed at random moments many times.
#include <QProcess>
#include <QRandomGenerator>

#include "records/terminal_copy_restore.h"
#include "central_fixture.h"
#include "records/goods_customer_records.h"
#include "records/sale_writer.h"
#include "records/rows/sale_rows.h"

using namespace cfx;

namespace {

// The day sales are stored on.
QDate g_day(2026, 12, 14);

void workDay()
{
    giOnLine = 1;
    giSetPosNo = kPosNo;
    giWorkYear = qint16(g_day.year());
    giWorkMon = qint16(g_day.month());
    giWorkDay = qint16(g_day.day());
    giReuseChtNo = 0;
    gtShopStoredSale.reset();
}

// The program's clock reads the day given.
void clockOn(const QDate &day)
{
    gfPosClock = [day] { return QDateTime(day, QTime(9, 0)); };
}

// A finished two-line cash sale of the work day, total n * 1000.
void fillSale(int n)
{
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
    ClearCstCode();
    const QString date = g_day.toString(QStringLiteral("yyyyMMdd"));
    PanChitRow &h = gtPanChit;
    h.PctYear = giWorkYear; h.PctMon = giWorkMon; h.PctDay = giWorkDay; h.PctDate = date; h.PctPosNo = kPosNo;
    h.PctPsnKey = Currency(7); h.PctTrsKey = Currency(88000); h.PctHab = Currency(1000 * n); h.PctMoney = h.PctHab;
    h.PctWrtdate = date; h.PctWrttime = QStringLiteral("%1").arg(100000 + n); h.PctJunsong = 1;
    PanListRow &l = gtPanList;
    l.PclYear = giWorkYear; l.PclMon = giWorkMon; l.PclDay = giWorkDay; l.PclDate = date; l.PclPosNo = kPosNo; l.PclPsnKey = Currency(7);
    for (int k = 1; k <= 2; ++k) {
        PanGodsLine &g = gtPanGods[k];
        g.PcgYear = giWorkYear; g.PcgMon = giWorkMon; g.PcgDay = giWorkDay; g.PcgDate = date; g.PcgSeqNo = k; g.PcgGdsKey = Currency(100 + k);
        g.PcgSu = Currency(1); g.PcgGum = Currency(500 * n); g.PcgJunsong = 1;
    }
}

// A sale stored in the shop only, as when the program died between the two commits.
void storeShopOnly(int n)
{
    fillSale(n);
    QVERIFY(gAdoMain->beginTrans());
    {
        const BooksCopy restore(BooksCopyKind::Restore, {gAdoMain});
        QCOMPARE(gsPanChitInsert(1, 0), QString());
    }
    QVERIFY(gAdoMain->commitTrans());
}

const QStringList kMonthsUsed{QStringLiteral("2612"), QStringLiteral("2611"), QStringLiteral("2609")};

void emptySales()
{
    for (const QString &m : kMonthsUsed) {
        for (const QString &b : {"PanChit", "PanGods", "PanList", "PanCard"}) exec(dbs().shop, "Delete From " + b + m);
        for (const QString &b : {"PanChitT", "PanGodsT", "PanListT", "PanCardT"}) exec(dbs().term, "Delete From " + b + m);
    }
}

// Every shop sale of the months used has its terminal copy, once, with its lines.
void verifyBothHoldEverySale()
{
    const DbConn &s = dbs().shop, &t = dbs().term;
    for (const QString &m : kMonthsUsed) {
        QCOMPARE(ints(t, "Select PctHab From PanChitT" + m + " Order By PctHab"), ints(s, "Select PctHab From PanChit" + m + " Order By PctHab"));
        QCOMPARE(count(t, "Select Count(*) From PanGodsT" + m), count(s, "Select Count(*) From PanGods" + m));
        QCOMPARE(count(t, "Select Count(*) From PanListT" + m), count(s, "Select Count(*) From PanList" + m));
        QCOMPARE(count(t, "Select Sum(PcgGum) From PanGodsT" + m), count(s, "Select Sum(PcgGum) From PanGods" + m));
    }
}

} // namespace

class tst_TerminalCopyRestore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        open();
        for (const char *t : {"TrsCode", "WatGodsSpeed"}) ensureTable(dbs().shop, QString::fromLatin1(t));
    }
    void cleanupTestCase() { close(); }
    void init()
    {
        useBoth();
        g_day = QDate(2026, 12, 14);
        workDay();
        clockOn(g_day);
        QVERIFY(SavePosSetting(QStringLiteral("gsCopyRestoreDate"), QString()));
        exec(dbs().shop, "Delete From VokRegistry");
        ForgetKeptSettings();
    }

    // One sale stored whole, one whose terminal commit never came: the latter is restored, marked sent,
    // and a second start restores nothing.
    void missingCopyRestored()
    {
        emptySales();
        fillSale(1);
        QCOMPARE(gsPanChitStore(0), QString());
        storeShopOnly(2);
        QCOMPARE(count(dbs().term, "Select Count(*) From PanChitT2612"), 1);

        QCOMPARE(RestoreTerminalCopies(QDate(2026, 12, 14)), 1);
        verifyBothHoldEverySale();
        QCOMPARE(ints(dbs().term, "Select PctJunsong From PanChitT2612 Order By PctHab"), (QList<int>{1, 1}));
        QCOMPARE(RestoreTerminalCopies(QDate(2026, 12, 14)), 0);
        // Another terminal's sales and other days are not this terminal's to copy.
        QCOMPARE(RestoreTerminalCopies(QDate(2026, 12, 13)), 0);
    }

    // The login restores every day that may hold a shop-only sale: the current and previous month, back to
    // the last completed restore, never a month the purge emptied; an offline start restores nothing and
    // leaves it to the next online login.
    void everyDayThatMayHoldOneIsRestored_data()
    {
        QTest::addColumn<QDate>("sold");
        QTest::addColumn<QDate>("restart");
        QTest::addColumn<QString>("lastRestore");
        QTest::addColumn<int>("purgedMonth");
        QTest::addColumn<int>("restored");
        QTest::newRow("the same day") << QDate(2026, 12, 14) << QDate(2026, 12, 14) << QString() << 0 << 1;
        QTest::newRow("before midnight, restarted after it") << QDate(2026, 12, 14) << QDate(2026, 12, 15) << QString() << 0 << 1;
        QTest::newRow("last day of a month, restarted in the next") << QDate(2026, 11, 30) << QDate(2026, 12, 1) << QString() << 0 << 1;
        QTest::newRow("three months back, nothing restored since") << QDate(2026, 9, 2) << QDate(2026, 12, 1) << "20260901" << 0 << 1;
        QTest::newRow("three months back, restored since") << QDate(2026, 9, 2) << QDate(2026, 12, 1) << "20261120" << 0 << 0;
        QTest::newRow("a month the purge emptied") << QDate(2026, 11, 30) << QDate(2026, 12, 1) << QString() << 11 << 0;
    }
    void everyDayThatMayHoldOneIsRestored()
    {
        QFETCH(QDate, sold);
        QFETCH(QDate, restart);
        QFETCH(QString, lastRestore);
        QFETCH(int, purgedMonth);
        QFETCH(int, restored);
        emptySales();
        g_day = sold;
        workDay();
        storeShopOnly(3);
        QVERIFY(SavePosSetting(QStringLiteral("gsCopyRestoreDate"), lastRestore));
        if (purgedMonth) {
            setRegInt(QStringLiteral("PosKemraDelYear"), 2026);
            setRegInt(QStringLiteral("PosKemraDelMon"), purgedMonth);
        }
        clockOn(restart);
        // An offline start: both connections on the terminal.
        gAdoMain = dbs().term;
        QCOMPARE(RestoreMissingTerminalCopies(), 0);
        useBoth();
        QCOMPARE(RestoreMissingTerminalCopies(), restored);
        if (restored) verifyBothHoldEverySale();
        QCOMPARE(GetPosSetting(QStringLiteral("gsCopyRestoreDate")), restart.toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(RestoreMissingTerminalCopies(), 0);
    }

    // A child storing sales one after another, killed at random moments after a random number of stored
    // sales; the counter starts again the next calendar day, some trials offline first, then logs in online:
    // both databases hold every sale once.
    void killedWhileStoring()
    {
        QRandomGenerator rng(1214);
        int restoredTrials = 0;
        for (int trial = 0; trial < 15; ++trial) {
            // Every other trial sells on the last day of a month.
            g_day = trial % 2 ? QDate(2026, 11, 30) : QDate(2026, 12, 14);
            emptySales();
            close();
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VK_STORE_CHILD", "1");
            env.insert("VK_STORE_DAY", g_day.toString(QStringLiteral("yyyyMMdd")));
            env.insert("VK_SEND_SHOP", dbs().shopCs);
            env.insert("VK_SEND_TERM", dbs().termCs);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            // The child waits after each sale it announces; the kill falls inside the sale after the chosen one.
            const int stored = int(rng.bounded(1, 5));
            for (int n = 1; n <= stored; ++n) {
                QVERIFY2(vktest::awaitLine(child, 30000).startsWith("stored"), "the child announces no stored sale");
                child.write("go\n");
            }
            QThread::usleep(rng.bounded(0, 20000));
            child.kill();
            child.waitForFinished();
            open();
            waitForKilledSessions();
            for (const char *t : {"TrsCode", "WatGodsSpeed"}) ensureTable(dbs().shop, QString::fromLatin1(t));
            workDay();
            clockOn(g_day.addDays(1));
            if (trial % 3 == 0) {
                // Started offline first.
                gAdoMain = dbs().term;
                QCOMPARE(RestoreMissingTerminalCopies(), 0);
                useBoth();
            }
            if (RestoreMissingTerminalCopies() > 0) ++restoredTrials;
            verifyBothHoldEverySale();
            QVERIFY(count(dbs().shop, "Select Count(*) From PanChit" + g_day.toString(QStringLiteral("yyMM"))) >= stored);
        }
        qInfo("killed between the two commits in %d of 15 trials", restoredTrials);
    }
};

// The child of killedWhileStoring: stores sales until it is killed.
static int runStoreChild()
{
    QCoreApplication app(*new int(1), new char *[1]{const_cast<char *>("child")});
    gsSetMainDB = qEnvironmentVariable("VK_SEND_SHOP");
    gsSetPosDB = qEnvironmentVariable("VK_SEND_TERM");
    gAdoMain = openConnStr(gsSetMainDB);
    gAdoPos = openConnStr(gsSetPosDB);
    if (!gAdoMain || !gAdoPos) return 2;
    g_day = QDate::fromString(qEnvironmentVariable("VK_STORE_DAY"), QStringLiteral("yyyyMMdd"));
    clockOn(g_day);
    setMsgBoxHook([](const QString &, int, const QString &) { return vbOK; });
    workDay();
    for (int n = 1; n < 100000; ++n) {
        fillSale(n);
        if (!gsPanChitStore(0).isEmpty()) return 3;
        gtShopStoredSale.reset();
        if (!vktest::announce(QStringLiteral("stored %1").arg(n))) return 4;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("VK_STORE_CHILD")) return runStoreChild();
    QApplication app(argc, argv);
    tst_TerminalCopyRestore t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_terminal_copy_restore_db.moc"
