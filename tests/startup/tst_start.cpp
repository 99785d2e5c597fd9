/*
 * Drives the start-up steps one at a time and compares what they leave behind: the update step,
 * the bytes the log window sends to the printer, the serial port names and the lock file. The
 * process starter and message hook are installed once for the whole run and only collect, so
 * updateStep empties both lists before its call. The serial link is installed per row in
 * printerWakeUp. Inputs reach the code through saved settings, so a row must save them before it
 * calls the step or loads the form.
 */
#include <QtTest>

#include <QLockFile>

#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/process_start.h"
#include "platform/serial_link.h"
#include "platform/serial_port_map.h"
#include "platform/single_instance.h"
#include "startup/frm_log.h"
#include "startup/main_start.h"
#include "test_support.h"

class TstStart : public QObject {
    Q_OBJECT
    QStringList messages;
    RecordingProcessStarter starter;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        // A counter set up already: its settings file whole.
        SetPosSetDefaults();
        QVERIFY(SavePosSet());
        // The hook answers vbOK itself and keeps the text, which updateStep then compares with the
        // expected list.
        setMsgBoxHook([this](const QString &p, int, const QString &) {
            messages << p;
            return vbOK;
        });
        setProcessStarter(&starter);
    }
    void cleanupTestCase() { setProcessStarter(nullptr); }

    // showLogin is the expected return value of RunUpdateStep, and updaterAfter is what
    // giSetUpdater must hold once it has returned.
    void updateStep_data()
    {
        QTest::addColumn<QString>("autoUpdate");
        QTest::addColumn<QString>("probeHost");
        QTest::addColumn<bool>("updaterThere");
        QTest::addColumn<QString>("updaterBefore");
        QTest::addColumn<bool>("showLogin");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("updaterAfter");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("off") << "0" << "127.0.0.1" << true << "0" << true << false << "0" << QStringList();
        QTest::newRow("missing setting") << "" << "127.0.0.1" << true << "0" << true << false << "0" << QStringList();
        QTest::newRow("no network") << "1" << "" << true << "0" << true << false << "0" << QStringList();
        // This row and the next form one cycle. With the flag at 0 the updater is started, the
        // flag becomes 1 and no login is shown; the following start finds 1, sets it back to 0 and
        // shows the login without starting the updater again.
        QTest::newRow("updater runs") << "1" << "127.0.0.1" << true << "0" << false << true << "1" << QStringList();
        QTest::newRow("start after the update") << "1" << "127.0.0.1" << true << "1" << true << false << "0" << QStringList();
        QTest::newRow("updater missing") << "1" << "127.0.0.1" << false << "0" << false << false << "0"
                                         << QStringList{QStringLiteral("AutoUpdate.exe 파일을 찾을수없습니다.")};
    }
    void updateStep()
    {
        QFETCH(QString, autoUpdate);
        QFETCH(QString, probeHost);
        QFETCH(bool, updaterThere);
        QFETCH(QString, updaterBefore);
        QFETCH(bool, showLogin);
        QFETCH(bool, started);
        QFETCH(QString, updaterAfter);
        QFETCH(QStringList, shown);

        QTemporaryDir dir;
        // The blank in the name matters: the path must arrive at the starter as one program, not
        // split into a program and an argument.
        const QString updater = dir.filePath(QStringLiteral("Auto Update.sh"));
        if (updaterThere) {
            QFile f(updater);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SavePosSetting(QStringLiteral("gsSetUpdaterPath"), updater);
        SavePosSetting(QStringLiteral("giSetAutoUpdate"), autoUpdate);
        SavePosSetting(QStringLiteral("gsSetProbeHost"), probeHost);
        SavePosSetting(QStringLiteral("giSetUpdater"), updaterBefore);
        starter.started.clear();
        messages.clear();

        QCOMPARE(RunUpdateStep(), showLogin);
        QCOMPARE(starter.started, started ? QStringList{updater} : QStringList());
        // Looked at only when a start is expected, because the arguments are not reset between
        // rows.
        if (started) QVERIFY(starter.lastArguments.isEmpty());
        QCOMPARE(GetPosSetting(QStringLiteral("giSetUpdater")), updaterAfter);
        QCOMPARE(messages, shown);
    }

    // An empty device means that nothing may be sent at all; the row's other expectations are then
    // not looked at.
    void printerWakeUp_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("printer");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("xonXoff");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("type 4") << "COM2" << 4 << "/dev/ttyS1" << true << QByteArray("\xc5\xd7\xbd\xba\xc6\xae");
        // The hex escape stops at the i, which is no hex digit, so two bytes are expected. The
        // device comes from the port map; by number alone COM3 would be /dev/ttyS2, as COM2 is
        // /dev/ttyS1 above.
        QTest::newRow("type 5, mapped") << "COM3" << 5 << "/dev/ttyUSB7" << false << QByteArray("\x1bi");
        QTest::newRow("other type") << "COM2" << 2 << "" << false << QByteArray();
        QTest::newRow("parallel port") << "LPT1" << 4 << "" << false << QByteArray();
    }
    void printerWakeUp()
    {
        QFETCH(QString, port);
        QFETCH(int, printer);
        QFETCH(QString, device);
        QFETCH(bool, xonXoff);
        QFETCH(QByteArray, bytes);
        RecordingSerialLink link;
        setSerialLink(&link);
        SetPosSetDefaults();
        gsSetPrnPort = port;
        giSetPrint = qint16(printer);
        QVERIFY(SavePosSet());
        SavePosSetting(QStringLiteral("gsSetPortMap"), QStringLiteral("COM3=/dev/ttyUSB7"));
        frmLog f;
        QVERIFY(f.Form_Load());
        // Taken back before the comparisons, since a failing one returns from the function and
        // link is a local.
        setSerialLink(nullptr);
        if (device.isEmpty()) {
            QVERIFY(link.sent.isEmpty());
            return;
        }
        QCOMPARE(link.sent.size(), 1);
        QCOMPARE(link.sent[0].devicePath, device);
        QCOMPARE(link.sent[0].settings, QStringLiteral("9600,N,8,1"));
        QCOMPARE(link.sent[0].xonXoff, xonXoff);
        QCOMPARE(link.sent[0].bytes, bytes);
    }

    void serialPortNumbers()
    {
        QCOMPARE(gsSerialDevicePath(1, QString()), QStringLiteral("/dev/ttyS0"));
        // An entry in the map wins over the number, which alone would give /dev/ttyS3. Number 0
        // names no port and gives an empty path.
        QCOMPARE(gsSerialDevicePath(4, QStringLiteral("COM4=/dev/ttyACM0;LPT1=/dev/usb/lp0")), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(gsSerialDevicePath(0, QString()), QString());
        SerialLineSettings s;
        QVERIFY(s.parse(QStringLiteral("9600,n,8,1")));
        QCOMPARE(s.parity, 'N');
        QVERIFY(s.parse(QStringLiteral("38400,E,7,2")));
        QCOMPARE(s.baud, 38400);
        QVERIFY(!s.parse(QStringLiteral("9600,X,8,1")));
        QVERIFY(!s.parse(QStringLiteral("9600")));
    }

    void lockIsTakenOverFromADeadCopy()
    {
        const QString path = ProgramFolder::file(QStringLiteral("test.lock"));
        // A lock file whose process is gone.
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // QLockFile stores process id, application name and host name, one per line. The host must
        // be this machine's, because a process id can only be checked for life on its own host.
        stale.write("999999\nVokKemra\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        SingleInstance a(path);
        QVERIFY(a.tryAcquire());
        QLockFile b(path);
        // A second lock on the same path shows that the first is really held: tryLock(0) gives up
        // at once instead of waiting, and succeeds only after the release.
        QVERIFY(!b.tryLock(0));
        a.release();
        QVERIFY(b.tryLock(0));
    }
};

QTEST_MAIN(TstStart)
#include "tst_start.moc"
