// Sending the offline sales in a child process killed at random moments: each time the next run completes it,
// every unit in the shop exactly once.
#include <QProcess>
#include <QRandomGenerator>

#include "central_fixture.h"

using namespace cfx;

class tst_OfflineSendKilled : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { open(); }
    void cleanupTestCase() { close(); }
    void init() { sendCaseStart(); }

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
    tst_OfflineSendKilled t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_offline_send_killed_db.moc"
