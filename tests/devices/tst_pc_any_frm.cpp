// The remote-support window: each button starts the program of its own setting with its arguments, an
// empty setting starts nothing, and the notice page comes from the set address.
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include "devices/pc_any_frm.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "platform/process_start.h"
#include "platform/web_fetch.h"
#include "test_support.h"

class TestPcAnyFrm : public QObject {
    Q_OBJECT
    RecordingProcessStarter m_starter;
    FakeWebFetch m_web;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        setProcessStarter(&m_starter);
        PcAnyFrm::setWebClient(&m_web);
    }
    void cleanupTestCase()
    {
        // The members go away with the test object, so the global pointers to them are withdrawn
        // first.
        setProcessStarter(nullptr);
        PcAnyFrm::setWebClient(nullptr);
    }
    void init()
    {
        // Assigning a fresh value keeps the object's address, so the registered pointer stays
        // good. It also undoes the refused result that buttonsStartTheirPrograms leaves behind.
        m_starter = RecordingProcessStarter();
        m_web.clear();
        // Cleared so that a program or address saved by one test does not carry over to the next.
        for (const char *k : {"gsRemoteTeamViewer", "gsRemoteTeamViewer13", "gsRemoteRezoAgent", "gsRemoteNoticeUrl"})
            QVERIFY(SavePosSetting(QString::fromLatin1(k), QString()));
    }

    void buttonsStartTheirPrograms_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("setting");
        QTest::newRow("TeamViewer") << "TeamViewCmd" << "gsRemoteTeamViewer";
        QTest::newRow("TV13") << "TeamView13Cmd" << "gsRemoteTeamViewer13";
        QTest::newRow("REZO") << "RezoAgentCmd" << "gsRemoteRezoAgent";
    }
    void buttonsStartTheirPrograms()
    {
        QFETCH(QString, button);
        QFETCH(QString, setting);
        vktest::MsgBoxCapture boxes;
        PcAnyFrm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("원격 작업 선택"));
        auto *b = f.findChild<QPushButton *>(button);
        QVERIFY(b);
        // Nothing set: nothing started, nothing said.
        b->click();
        QVERIFY(m_starter.started.isEmpty());
        // Saved after the window was built, which shows that the setting is read at the click. The
        // value is split at spaces outside quotes: "shop 1" stays one argument, and ;rm is passed
        // on as plain text because no shell is involved.
        QVERIFY(SavePosSetting(setting, "/opt/remote/run --id \"shop 1\" ;rm"));
        b->click();
        b->click();
        // Two clicks give two starts; a program already started does not block the next one.
        QCOMPARE(m_starter.started, (QStringList{"/opt/remote/run", "/opt/remote/run"}));
        QCOMPARE(m_starter.lastArguments, (QStringList{"--id", "shop 1", ";rm"}));
        // A refused start changes nothing either.
        m_starter.result = false;
        b->click();
        QVERIFY(boxes.boxes.isEmpty());
    }

    void noticePage()
    {
        PcAnyFrm blank;
        // With no address set, building the window must not send a request at all.
        QVERIFY(m_web.requests.isEmpty());
        QVERIFY(blank.Web->toPlainText().isEmpty());

        QVERIFY(SavePosSetting("gsRemoteNoticeUrl", "http://127.0.0.1:9/jdatas13.php?tb=2&id=229&pagenum=1"));
        m_web.setReply("http://127.0.0.1:9/jdatas13.php?tb=2&id=229&pagenum=1", "<p>원격 지원 안내</p>");
        PcAnyFrm shown;
        QCOMPARE(shown.Web->toPlainText(), QStringLiteral("원격 지원 안내"));
        // Drops the reply as well as the recorded requests, so the next window asks once, gets no
        // answer and stays blank.
        m_web.clear();
        PcAnyFrm unanswered;
        QCOMPARE(m_web.requests.size(), 1);
        QVERIFY(unanswered.Web->toPlainText().isEmpty());
    }

    void exitCloses()
    {
        PcAnyFrm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.PrgExitCmd->click();
        QVERIFY(!f.isVisible());
    }
};

QTEST_MAIN(TestPcAnyFrm)
#include "tst_pc_any_frm.moc"
