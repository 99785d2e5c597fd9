// The on-line probes run before the held and inquiry steps: nothing happens while the databases answer.
#include <QtTest>

#include "central/central_link.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "../sales/sales_fixture.h"

// Calls the probes directly and gathers message texts in m_messages through a hook. The tests
// share that list and the global connection state, so each one has to leave the list empty and the
// globals restored for the next.
class TestOnlineProbe : public QObject {
    Q_OBJECT
    DbConn m_conn;
    QStringList m_messages;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        salesfx::freshTables(m_conn);
        // Answers OK at once, so no box waits for a user. The hook captures this object and is
        // therefore removed in cleanupTestCase().
        setMsgBoxHook([this](const QString &prompt, int, const QString &) {
            m_messages << prompt;
            return vbOK;
        });
    }
    void cleanupTestCase()
    {
        setMsgBoxHook(nullptr);
        gAdoMain = gAdoPos = nullptr;
    }

    void answeringShopDatabaseStaysOnLine()
    {
        giOnLine = 1;
        ProbeOffLine();
        QCOMPARE(giOnLine, qint16(1));
        QVERIFY(m_messages.isEmpty());
    }

    void offLineIsNotProbed()
    {
        giOnLine = 2;
        const DbConn keep = gAdoMain;
        gAdoMain = nullptr;
        ProbeOffLine();
        // Put back before the checks, because a failing QCOMPARE leaves the function and would
        // strand later tests without a shop connection.
        gAdoMain = keep;
        QCOMPARE(giOnLine, qint16(2));
        QVERIFY(m_messages.isEmpty());
        giOnLine = 1;
    }

    void silentCustomerServerFallsBackToTheTerminalCopy()
    {
        giTsState = 2;
        gAdoTs = nullptr;
        ProbeCstOffLine();
        QCOMPARE(giTsState, qint16(1));
        QCOMPARE(m_messages, QStringList{QStringLiteral("통합고객 오프라인으로 전환합니다 !")});
        m_messages.clear();
        // The state is now 1, so the second probe must stay silent; the list was cleared to make
        // that visible.
        ProbeCstOffLine();
        QVERIFY(m_messages.isEmpty());
        giTsState = 0;
    }
};

QTEST_MAIN(TestOnlineProbe)
#include "tst_online_probe_db.moc"
