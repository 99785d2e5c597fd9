// Sending the offline sales cut off after every single step, or in a child process killed at random moments:
// run again, the send leaves every unit in the shop exactly once.
#include <QProcess>
#include <QRandomGenerator>

#include "central_fixture.h"

using namespace cfx;

namespace {

struct StepCut {
    QString step;
};

// The several-days fixture of the cut-off runs: customers, cards, cash receipts, queue rows, delivery rows,
// action logs and closing summaries over two months and an older one; 17 and 18 of the 14th taken.
void fullFixture()
{
    emptyAll();
    setRegInt(QStringLiteral("PosMultiCardDanSelt"), 1);
    addCustomer(9);
    addCustomer(11);
    addChit({2026, 12, 14, 17, 2, 9, true, 2, true, true});
    addChit({2026, 12, 14, 18, 3, 0, false, 0, false, false});
    addChit({2026, 12, 13, 17, 1, 11, true, 1, true, false});
    addChit({2026, 11, 30, 5, 2, 9, false, 1, true, true});
    addChit({2026, 9, 2, 4, 1, 11, false, 0, false, false});
    addMoneyWithoutChit(2026, 12, 14, 70);
    addMoneyWithoutChit(2026, 11, 3, 71);
    addLog(2026, 12, 14, 17, 1);
    addLog(2026, 12, 14, 17, 2);
    addLog(2026, 11, 30, 5, 1);
    addTemData(dbs().term, 2026, 12, 14, 1);
    addTemData(dbs().term, 2026, 11, 30, 2);
    const QDate day(2026, 12, 14);
    PanChitRow taken;
    taken.PctYear = 2026; taken.PctMon = 12; taken.PctDay = 14; taken.PctDate = QStringLiteral("20261214"); taken.PctPosNo = 1;
    for (qint32 no : {17, 18}) {
        taken.PctChtNo = no;
        exec(dbs().shop, taken.insertSql(QStringLiteral("PanChit2612")));
    }
    exec(dbs().shop, QStringLiteral("Insert Into PanMoney2612 (PmoYear, PmoMon, PmoDay, PmoDate, PmoNo, PmoChtNo, PmoPosNo, PmoPsnKey)"
                                    " Values (2026,12,14,'20261214',1,17,1,1)"));
    addTemData(dbs().shop, 2026, 12, 14, 1, 1);
    Q_UNUSED(day);
}

} // namespace

class tst_OfflineSendCuts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { open(); }
    void cleanupTestCase() { close(); }
    void init()
    {
        useBoth();
        gfSendStep = nullptr;
        giOnLine = 1;
    }

    // Cut off after every single step of a full run, then run to the end: the shop holds what one clean run
    // gives, every unit once.
    void cutAtEveryStep()
    {
        fullFixture();
        QStringList steps;
        gfSendStep = [&](const QString &s) { steps << s; };
        SendOffLineData();
        gfSendStep = nullptr;
        const auto expected = snapshot();
        QVERIFY(steps.size() > 50);
        QCOMPARE(expected["SendLog"].section(u',', 0, 0), QStringLiteral("12"));
        QCOMPARE(expected["PanChitOn"].section(u',', 0, 0), QStringLiteral("3"));
        for (const auto &[k, v] : expected.asKeyValueRange())
            if (k.startsWith("unsent")) QCOMPARE(v, QStringLiteral("0,0,0,0,0"));

        for (int k = 1; k <= steps.size(); ++k) {
            fullFixture();
            int n = 0;
            gfSendStep = [&](const QString &s) {
                if (++n == k) throw StepCut{s};
            };
            bool cut = false;
            try {
                SendOffLineData();
            } catch (const StepCut &) {
                cut = true;
            }
            gfSendStep = nullptr;
            QVERIFY2(cut, qPrintable(QString::number(k)));
            SendOffLineData();
            const auto got = snapshot();
            if (got != expected) {
                for (const auto &[key, val] : expected.asKeyValueRange())
                    if (got.value(key) != val) qWarning("%s: %s != %s", qPrintable(key), qPrintable(got.value(key)), qPrintable(val));
                QFAIL(qPrintable(QStringLiteral("cut at step %1 (%2)").arg(k).arg(steps[k - 1])));
            }
        }
    }

    // A child process sending, killed at random moments; each time the next run completes it.
    void killedSender()
    {
        QRandomGenerator rng(20261214);
        fullFixture();
        SendOffLineData();
        const auto expected = snapshot();
        close();
        int partial = 0;
        for (int trial = 0; trial < 12; ++trial) {
            open();
            fullFixture();
            close();
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VK_SEND_CHILD", "1");
            env.insert("VK_SEND_SHOP", dbs().shopCs);
            env.insert("VK_SEND_TERM", dbs().termCs);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            // The child waits after each step it announces: the kill falls a few steps after the chosen unit's
            // shop commit, inside a statement or between two.
            const int units = int(rng.bounded(1, 11));
            int extra = int(rng.bounded(0, 5));
            for (int committed = 0; committed < units || extra-- > 0;) {
                const QByteArray line = vktest::awaitLine(child, 30000);
                QVERIFY2(!line.isEmpty(), "the child announces no step");
                if (line.startsWith("CommitMain")) ++committed;
                child.write("go\n");
            }
            QThread::usleep(rng.bounded(0, 3000));
            child.kill();
            child.waitForFinished();
            open();
            waitForKilledSessions();
            // Killed part way: some units in, some not.
            const int inShop = count(dbs().shop, "Select Count(*) From SendLog");
            if (inShop > 0 && inShop < 12) ++partial;
            SendOffLineData();
            QCOMPARE(snapshot(), expected);
            close();
        }
        open();
        QVERIFY2(partial == 12, qPrintable(QStringLiteral("killed part way %1 times of 12").arg(partial)));
    }
};

// The child of killedSender: opens both databases and sends, slowly, until it is killed.
static int runChild()
{
    QCoreApplication app(*new int(1), new char *[1]{const_cast<char *>("child")});
    gsSetMainDB = qEnvironmentVariable("VK_SEND_SHOP");
    gsSetPosDB = qEnvironmentVariable("VK_SEND_TERM");
    gAdoMain = openConnStr(gsSetMainDB);
    gAdoPos = openConnStr(gsSetPosDB);
    if (!gAdoMain || !gAdoPos) return 2;
    gfPosClock = [] { return kNow; };
    gfSendStep = [](const QString &name) {
        if (!vktest::announce(name)) throw std::runtime_error("parent gone");
    };
    try {
        SendOffLineData();
    } catch (...) {
        return 3;
    }
    gAdoMain.reset();
    gAdoPos.reset();
    return 0;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("VK_SEND_CHILD")) return runChild();
    QApplication app(argc, argv);
    tst_OfflineSendCuts t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_offline_send_cuts_db.moc"
