// A sale the shop took while the program died before its terminal copy was committed gets that copy back
// at the next start: directly, and after a storing child process killed at random moments many times.
#include <QProcess>
#include <QRandomGenerator>

#include "central/terminal_copy_restore.h"
#include "central_fixture.h"
#include "records/goods_customer_records.h"
#include "records/sale_writer.h"

using namespace cfx;

namespace {

void workDay()
{
    giOnLine = 1;
    giSetPosNo = kPosNo;
    giWorkYear = 2026;
    giWorkMon = 12;
    giWorkDay = 14;
    giReuseChtNo = 0;
    gtShopStoredSale.reset();
}

// A finished two-line cash sale of the work day, total n * 1000.
void fillSale(int n)
{
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
    ClearCstCode();
    PanChitRow &h = gtPanChit;
    h.PctYear = 2026; h.PctMon = 12; h.PctDay = 14; h.PctDate = QStringLiteral("20261214"); h.PctPosNo = kPosNo;
    h.PctPsnKey = Currency(7); h.PctTrsKey = Currency(88000); h.PctHab = Currency(1000 * n); h.PctMoney = h.PctHab;
    h.PctWrtdate = QStringLiteral("20261214"); h.PctWrttime = QStringLiteral("%1").arg(100000 + n); h.PctJunsong = 1;
    PanListRow &l = gtPanList;
    l.PclYear = 2026; l.PclMon = 12; l.PclDay = 14; l.PclDate = h.PctDate; l.PclPosNo = kPosNo; l.PclPsnKey = Currency(7);
    for (int k = 1; k <= 2; ++k) {
        PanGodsLine &g = gtPanGods[k];
        g.PcgYear = 2026; g.PcgMon = 12; g.PcgDay = 14; g.PcgDate = h.PctDate; g.PcgSeqNo = k; g.PcgGdsKey = Currency(100 + k);
        g.PcgSu = Currency(1); g.PcgGum = Currency(500 * n); g.PcgJunsong = 1;
    }
}

void emptySales()
{
    for (const QString &b : {"PanChit", "PanGods", "PanList", "PanCard"}) exec(dbs().shop, "Delete From " + b + "2612");
    for (const QString &b : {"PanChitT", "PanGodsT", "PanListT", "PanCardT"}) exec(dbs().term, "Delete From " + b + "2612");
}

// Every shop sale of the day has its terminal copy, once, with its lines.
void verifyBothHoldEverySale()
{
    const DbConn &s = dbs().shop, &t = dbs().term;
    QCOMPARE(ints(t, "Select PctHab From PanChitT2612 Order By PctHab"), ints(s, "Select PctHab From PanChit2612 Order By PctHab"));
    QCOMPARE(count(t, "Select Count(*) From PanGodsT2612"), count(s, "Select Count(*) From PanGods2612"));
    QCOMPARE(count(t, "Select Count(*) From PanListT2612"), count(s, "Select Count(*) From PanList2612"));
    QCOMPARE(count(t, "Select Sum(PcgGum) From PanGodsT2612"), count(s, "Select Sum(PcgGum) From PanGods2612"));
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
        workDay();
    }

    // One sale stored whole, one whose terminal commit never came: the latter is restored, marked sent,
    // and a second start restores nothing.
    void missingCopyRestored()
    {
        emptySales();
        fillSale(1);
        QCOMPARE(gsPanChitStore(0), QString());
        fillSale(2);
        QVERIFY(gAdoMain->beginTrans());
        QCOMPARE(gsPanChitInsert(1, 0), QString());
        QVERIFY(gAdoMain->commitTrans());
        QCOMPARE(count(dbs().term, "Select Count(*) From PanChitT2612"), 1);

        QCOMPARE(RestoreTerminalCopies(QDate(2026, 12, 14)), 1);
        verifyBothHoldEverySale();
        QCOMPARE(ints(dbs().term, "Select PctJunsong From PanChitT2612 Order By PctHab"), (QList<int>{1, 1}));
        QCOMPARE(RestoreTerminalCopies(QDate(2026, 12, 14)), 0);
        // Another terminal's sales and other days are not this terminal's to copy.
        QCOMPARE(RestoreTerminalCopies(QDate(2026, 12, 13)), 0);
    }

    // A child storing sales one after another, killed at random moments; after each next start both
    // databases hold every sale once.
    void killedWhileStoring()
    {
        QRandomGenerator rng(1214);
        int restoredTrials = 0;
        for (int trial = 0; trial < 15; ++trial) {
            emptySales();
            close();
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VK_STORE_CHILD", "1");
            env.insert("VK_SEND_SHOP", dbs().shopCs);
            env.insert("VK_SEND_TERM", dbs().termCs);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            QTest::qWait(int(rng.bounded(80, 400)));
            child.kill();
            child.waitForFinished();
            open();
            waitForKilledSessions();
            for (const char *t : {"TrsCode", "WatGodsSpeed"}) ensureTable(dbs().shop, QString::fromLatin1(t));
            workDay();
            if (RestoreTerminalCopies(QDate(2026, 12, 14)) > 0) ++restoredTrials;
            verifyBothHoldEverySale();
            QVERIFY(count(dbs().shop, "Select Count(*) From PanChit2612") > 0);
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
    gfPosClock = [] { return kNow; };
    setMsgBoxHook([](const QString &, int, const QString &) { return vbOK; });
    workDay();
    for (int n = 1; n < 100000; ++n) {
        fillSale(n);
        if (!gsPanChitStore(0).isEmpty()) return 3;
        gtShopStoredSale.reset();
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
