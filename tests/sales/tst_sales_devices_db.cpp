// The sales window's devices: the pole display port opened at load, each entered line and the total before
// settlement written to it, selling going on when the port is missing or fails; the coin switch; the
// voice-prompt program started beside the window and ended with it.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "devices/pole_display.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "platform/handoff_program.h"
#include "platform/pole_port.h"
#include "platform/scan_port.h"
#include "platform/web_fetch.h"
#include "records/chit_numbering.h"
#include "records/sale_header.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "devices/display_mirror.h"
#include "sales_fixture.h"

// The fakes are members because the window holds its ports through static setters: they have to
// outlive each window opened on them. Windows are replaced per test, as the display settings take
// effect when one is opened.
class TestSalesDevices : public QObject {
    Q_OBJECT
    DbConn m_conn;
    FakeWebFetch m_web;
    SimulatedScanPort m_scan;
    RecordingPolePort m_pole;
    frmMain *w = nullptr;
    QStringList m_messages;
    QString m_habAtSettlement;
    // A copy taken at the moment settlement is called, so that writes made afterwards cannot pass
    // for the total shown before it.
    QList<QByteArray> m_writesAtSettlement;

    void type(const QString &text, Qt::Key end = Qt::Key_Return)
    {
        QTest::keyClicks(w->vaSpread1, text);
        QTest::keyClick(w->vaSpread1, end);
    }
    // The old window is deleted before the new one is built, so two windows do not share the one
    // fake port. The wait for activation matters to the tests that look at the keyboard focus.
    void openWindow()
    {
        delete w;
        w = new frmMain;
        w->show();
        w->activateWindow();
        w->vaSpread1->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // The expected writes come from the display module's own function for type 7, with the amount
    // worked out as quantity times price. The tests therefore check which lines are sent and when,
    // not the bytes of a line.
    static QList<QByteArray> line(qint64 qty, qint64 price, const QString &name)
    {
        return gPoleGdsLineWrites(7, Currency(qty), Currency(price), Currency(qty * price), name);
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        // The clock is fixed on the same day as the work date, so results do not depend on the day
        // the test runs.
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 15), QTime(12, 0, 0)); };
        salesfx::freshTables(m_conn);
        // Messages are recorded as title|prompt and answered with OK at once; a real box would
        // halt the run.
        setMsgBoxHook([this](const QString &prompt, int, const QString &title) {
            m_messages << title + u'|' + prompt;
            return vbOK;
        });
        gfnSettlementScreen = [this](int) { m_writesAtSettlement = m_pole.writes; };
        salesfx::goods(501, 1501, "8801234567893", "우유", 1200);
        salesfx::goods(502, 1502, "0012345678905", "식빵", 2000);
        gsScanSettings.clear();
        giScanPortNo = 0;
        frmMain::setWebClient(&m_web);
        frmMain::setScanPort(&m_scan);
        frmMain::setPolePort(&m_pole);
    }
    void cleanupTestCase()
    {
        // The window goes first, while the ports and hooks it was opened with are still in place.
        delete w;
        frmMain::setPolePort(nullptr);
        frmMain::setScanPort(nullptr);
        frmMain::setWebClient(nullptr);
        setMsgBoxHook(nullptr);
        gfnSettlementScreen = nullptr;
        gAdoMain = gAdoPos = nullptr;
    }
    void init()
    {
        m_messages.clear();
        m_writesAtSettlement.clear();
        // The recorder is overwritten in place, so the pointer given to setPolePort() stays valid.
        // It and the settings below must be ready before openWindow().
        m_pole = RecordingPolePort();
        giSetDisp = 7;
        giCdpPortNo = 3;
        gsCdpSettings = QStringLiteral("9600,n,8,1");
        openWindow();
    }

    void linesAndTotalReachTheDisplay()
    {
        QCOMPARE(m_pole.openedPort, qint16(3));
        QVERIFY(m_messages.isEmpty());
        type("8801234567893");
        QCOMPARE(m_pole.writes, line(1, 1200, "우유"));
        // A changed quantity shows the line again.
        QTest::keyClick(w->vaSpread1, Qt::Key_Up);
        m_pole.writes.clear();
        // The grid's own indexes count from 0: this is row 1, column 3, the quantity.
        w->vaSpread1->setCurrentCell(0, 2);
        QTest::keyClicks(w->vaSpread1, "3");
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        // Just the last two writes are compared, which is one full line; what was written while
        // the key was being typed does not matter.
        QCOMPARE(m_pole.writes.mid(m_pole.writes.size() - 2), line(3, 1200, "우유"));
        m_pole.writes.clear();
        type("0012345678905");
        QCOMPARE(m_pole.writes, line(1, 2000, "식빵"));
        m_pole.writes.clear();
        // Enter on the empty code cell starts settlement. The total by then is 3 x 1,200 + 2,000 =
        // 5,600.
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        QCOMPARE(m_writesAtSettlement, gPoleHabGumWrites(7, "5,600"));
    }

    void secondMonitorOpensNoPort()
    {
        giSetDisp = 5;
        // init() has already opened port 3 on this recorder, so it is emptied to show that display
        // type 5 opens none.
        m_pole = RecordingPolePort();
        openWindow();
        QCOMPARE(m_pole.openedPort, qint16(0));
        type("8801234567893");
        QVERIFY(m_pole.writes.isEmpty());
    }

    void missingPortToldAndSellingGoesOn_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        // The port number in the message comes from giCdpPortNo, set to 3 in init(). Other error
        // numbers get the general text.
        QTest::newRow("invalid port") << 8002 << "포트열기실패|현재 포트:Com3가 잘못되었습니다.\r\nCDP가 제대로 작동될수 없습니다.";
        QTest::newRow("other failure") << 2 << "포트열기실패|포트를 열 수 없습니다.";
    }
    void missingPortToldAndSellingGoesOn()
    {
        QFETCH(int, number);
        QFETCH(QString, message);
        m_pole = RecordingPolePort();
        m_pole.failOpen = true;
        m_pole.failNumber = number;
        m_messages.clear();
        openWindow();
        // Exactly one message is expected, from the opening; the lines entered afterwards must not
        // bring another.
        QCOMPARE(m_messages, QStringList{message});
        type("8801234567893");
        type("0012345678905");
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("3,200"));
        QVERIFY(m_pole.writes.isEmpty());
        QTest::keyClick(w->vaSpread1, Qt::Key_Return);
        QCOMPARE(gtPanChit.PctHab, Currency(3200));
    }

    void coinSwitch_data()
    {
        QTest::addColumn<int>("setCoin");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no dispenser") << 0 << false;
        QTest::newRow("new dispenser") << 2 << true;
        QTest::newRow("old dispenser") << 1 << true;
    }
    void coinSwitch()
    {
        QFETCH(int, setCoin);
        QFETCH(bool, enabled);
        giSetCoin = qint16(setCoin);
        openWindow();
        QCOMPARE(w->cmdCoin->text(), QStringLiteral("동 전"));
        QCOMPARE(w->cmdCoin->isEnabled(), enabled);
        QCOMPARE(giCoinOn, qint16(enabled ? 1 : 0));
        if (enabled) {
            // Each click flips giCoinOn and hands the focus back to the grid, so the next scan or
            // key still reaches the sale.
            w->cmdCoin->click();
            QCOMPARE(giCoinOn, qint16(0));
            QCOMPARE(QApplication::focusWidget(), w->vaSpread1);
            w->cmdCoin->click();
            QCOMPARE(giCoinOn, qint16(1));
        }
        // init() does not set this value, so it is put back for the tests that follow.
        giSetCoin = 0;
    }

    void voicePromptProgram()
    {
        RecordingHandOffProgram tts;
        setHandOffProgram(&tts);
        // With the prompts switched on but no program in the folder, opening the window must turn
        // all four settings back to 0.
        for (const char *k : {"giSetWavStart", "giSetWavEnd", "giSetWavCard", "giSetWavAmt"}) SavePosSetting(k, "1");
        delete w;
        w = new frmMain;
        QVERIFY(tts.started.isEmpty()); // no program in the folder
        for (const char *k : {"giSetWavStart", "giSetWavEnd", "giSetWavCard", "giSetWavAmt"}) QCOMPARE(GetPosSetting(k), QStringLiteral("0"));

        QFile program(ProgramFolder::file("tts"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // The file needs the execute bit to count as a program; the recorder notes the start
        // without running it.
        QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));
        delete w;
        w = new frmMain;
        QCOMPARE(tts.started, QStringList{ProgramFolder::file("tts")});
        // Set to 1 again so that the 0 read after closing can be credited to the close.
        SavePosSetting("giSetWavCard", "1");
        w->close();
        QCOMPARE(tts.ended, 1);
        QCOMPARE(GetPosSetting("giSetWavCard"), QStringLiteral("0"));
        // Left in the folder, the file would be found by the windows of later tests. The recorder
        // is a local object, so it is also unhooked before it goes out of scope.
        QVERIFY(program.remove());
        setHandOffProgram(nullptr);
    }

    void failingWriteDropsTheLineOnly()
    {
        // The first write of the first line fails. Its second write is not sent either, the next
        // line is shown in full, and both lines still count in the total of 3,200.
        m_pole.failAtAttempt = 1;
        type("8801234567893");
        QVERIFY(m_pole.writes.isEmpty());
        type("0012345678905");
        QCOMPARE(m_pole.writes, line(1, 2000, "식빵"));
        QCOMPARE(w->lblHabGum->text(), QStringLiteral("3,200"));
    }
};

QTEST_MAIN(TestSalesDevices)
#include "tst_sales_devices_db.moc"
