/*
 * Checks the way from a printer port's name to the bytes that arrive: resolvePrinterPort turns the
 * name, the path mapping and the queue into a target, and gsSendToPrinterPort sends to it and
 * answers with an empty string or a Korean reason. Files, pseudo-terminals and a fake lp take the
 * job, so its bytes can be compared. The fake lp is this same executable: main looks for
 * VK_FAKE_LP_OUT before anything else and, if it is set, records the job instead of running the
 * tests.
 */
#include <QtTest>

#include <QLockFile>
#include <QSerialPort>
#include <QTemporaryDir>

#include "platform/port_faults.h"
#include "platform/printer_port.h"
#include "test_support.h"

// Started by the port as its CUPS client: records its arguments and the job, then exits with the code asked for.
static int runFakeLp(int argc, char **argv)
{
    QFile in;
    // 9 is neither of the codes the tests ask for, so a fault of the fake itself fails the
    // "accepted" row.
    if (!in.open(stdin, QIODevice::ReadOnly)) return 9;
    QByteArray job = in.readAll();
    QFile out(qEnvironmentVariable("VK_FAKE_LP_OUT"));
    if (!out.open(QIODevice::WriteOnly)) return 9;
    QByteArrayList args;
    for (int i = 1; i < argc; ++i) args << QByteArray(argv[i]);
    // One line of arguments joined by bars, then the job as it came. An argument split in two
    // would show as an extra bar.
    out.write(args.join('|') + '\n' + job);
    return qEnvironmentVariableIntValue("VK_FAKE_LP_EXIT");
}

class TestPrinterPort : public QObject {
    Q_OBJECT
    // Serial devices that are not there live here: the serial library takes a machine-wide lock file named
    // after the device, which no other test or run may meet.
    QTemporaryDir m_dir;

private slots:
    void resolve_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("paths");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        using K = PortTarget::Kind;
        // Without a mapping COM numbers start at 1 and ttyS numbers at 0.
        QTest::newRow("COM1 default") << "COM1" << "" << "" << int(K::Serial) << "/dev/ttyS0";
        QTest::newRow("COM3 mapped") << "COM3" << "COM3=/dev/ttyUSB0" << "q" << int(K::Serial) << "/dev/ttyUSB0";
        QTest::newRow("COM without number") << "COMX" << "" << "" << int(K::None) << "";
        // Only capital COM means serial: com1 is just a name
        QTest::newRow("lower com1 to queue") << "com1" << "" << "receipts" << int(K::CupsQueue) << "receipts";
        QTest::newRow("lower com1 nowhere") << "com1" << "" << "" << int(K::None) << "";
        QTest::newRow("LPT1 default device") << "LPT1" << "" << "" << int(K::Device) << "/dev/usb/lp0";
        // A queue goes before the default device, /dev/usb/lp0, but not before a mapping, as the
        // next row shows.
        QTest::newRow("LPT1 to queue") << "LPT1" << "" << "receipts" << int(K::CupsQueue) << "receipts";
        QTest::newRow("LPT1 mapped beats queue") << "LPT1" << "LPT1=/tmp/vk-prn.bin" << "receipts" << int(K::File)
                                                 << "/tmp/vk-prn.bin";
        QTest::newRow("char device path") << "/dev/null" << "" << "" << int(K::Device) << "/dev/null";
        // A path under /dev stays a device while it is unplugged. Taken as a file, it would be
        // collected into instead of reported.
        QTest::newRow("unplugged device") << "LPT2" << "LPT2=/dev/usb/lp7" << "" << int(K::Device) << "/dev/usb/lp7";
        QTest::newRow("file path") << "/tmp/vk-out.bin" << "" << "q" << int(K::File) << "/tmp/vk-out.bin";
        // An empty name means no port is set and does not fall through to the queue, unlike an
        // unknown name such as com1.
        QTest::newRow("empty") << "" << "" << "q" << int(K::None) << "";
    }
    void resolve()
    {
        QFETCH(QString, name);
        QFETCH(QString, paths);
        QFETCH(QString, queue);
        QFETCH(int, kind);
        QFETCH(QString, path);
        PortMap map{PortMap::parsePaths(paths), queue};
        QString why;
        PortTarget t = resolvePrinterPort(name, map, &why);
        QCOMPARE(int(t.kind), kind);
        QCOMPARE(t.path, path);
        // A reason is given exactly when there is no target.
        QCOMPARE(why.isEmpty(), kind != int(PortTarget::Kind::None));
    }

    void fileCollectsEverySend()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("printer.bin");
        PortMap map{{{"LPT1", path}}, {}};
        // The length is given because the job holds a zero byte, at which a plain literal would
        // end. An empty answer means it was sent.
        QCOMPARE(gsSendToPrinterPort("LPT1", map, QByteArray("\x1b\x21\x00", 3)), QString());
        QCOMPARE(gsSendToPrinterPort("LPT1", map, "AB\r\n"), QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Two sends, 3 + 4 = 7 bytes, the second after the first. The literal is split because A
        // and B are hex digits and would be read into the \x00 escape.
        QCOMPARE(f.readAll(), QByteArray("\x1b\x21\x00" "AB\r\n", 7));
    }

    // The cashier is told in Korean, with the port named, why nothing was printed.
    void failuresNameThePort_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("paths");
        QTest::addColumn<QString>("why");
        // a missing path is taken as a file to collect into; a missing directory cannot be
        QTest::newRow("missing directory") << "LPT1" << "LPT1=/nonexistent-dir/x"
                                           << "포트를 찾을 수 없습니다 (LPT1: /nonexistent-dir/x)";
        QTest::newRow("unknown name") << "PRN" << "" << "알 수 없는 포트입니다 (PRN)";
        QTest::newRow("COM without number") << "COMX" << "" << "알 수 없는 포트입니다 (COMX)";
        QTest::newRow("no port set") << "" << "" << "포트가 설정되지 않았습니다";
        QTest::newRow("unplugged device") << "LPT2" << "LPT2=/dev/vk-unplugged-lp"
                                          << "포트를 찾을 수 없습니다 (LPT2: /dev/vk-unplugged-lp)";
        QTest::newRow("device path as the name") << "/dev/vk-unplugged-lp" << ""
                                                 << "포트를 찾을 수 없습니다 (/dev/vk-unplugged-lp)";
        // The folder belongs to the class, so it is still there when the row runs after this
        // function has returned.
        const QString tty = m_dir.filePath(QStringLiteral("ttyVK"));
        QTest::newRow("missing serial device") << "COM3" << "COM3=" + tty << "포트를 찾을 수 없습니다 (COM3: " + tty + ")";
    }
    void failuresNameThePort()
    {
        QFETCH(QString, name);
        QFETCH(QString, paths);
        QFETCH(QString, why);
        // The rows naming this device are worth something only while it does not exist.
        QVERIFY(!QFileInfo::exists("/dev/vk-unplugged-lp"));
        QCOMPARE(gsSendToPrinterPort(name, PortMap{PortMap::parsePaths(paths), {}}, "x"), why);
    }

    // Qt's "Permission error while locking the device": the port is held by another program, also when its
    // device is not there.
    void serialPortInUse()
    {
        const QString missing = m_dir.filePath(QStringLiteral("ttyHeld"));
        {
            // Held for this block only. The device is missing all the while, yet the answer must
            // be that the port is in use.
            QLockFile other(gsPortLockPath(missing));
            QVERIFY(other.tryLock(0));
            QCOMPARE(gsSendToPrinterPort("COM2", PortMap{{{"COM2", missing}}, {}}, "x"),
                     QStringLiteral("포트가 다른 프로그램에서 사용 중입니다 (COM2: %1)").arg(missing));
        }

        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));
        QSerialPort holder;
        holder.setPortName(pty.a);
        QVERIFY(holder.open(QIODevice::WriteOnly));
        const PortMap map{{{"COM2", pty.a}}, {}};
        QCOMPARE(gsSendToPrinterPort("COM2", map, "x"),
                 QStringLiteral("포트가 다른 프로그램에서 사용 중입니다 (COM2: %1)").arg(pty.a));
        holder.close();
        // After the holder closes, the same map and job go through, so the refusal came from the
        // holder and nothing else.
        QCOMPARE(gsSendToPrinterPort("COM2", map, "x"), QString());
    }

    void serialThroughPtyPair()
    {
        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));

        PortMap map{{{"COM2", pty.a}}, {}};
        // 5 command bytes, one of them zero, and 200 lines of 11 bytes (three Korean letters of 3
        // bytes in UTF-8, CR and LF): 2205 in all, enough to show a long job arriving whole.
        QByteArray payload = QByteArray("\x1b\x70\x00\x40\x50", 5) + QByteArray("영수증\r\n").repeated(200);
        QString why;
        PortTarget t = resolvePrinterPort("COM2", map, &why);
        QCOMPARE(int(t.kind), int(PortTarget::Kind::Serial));
        auto port = PrinterPort::open(t, &why);
        QVERIFY2(port, qPrintable(why));
        QVERIFY(port->write(payload));

        // Taken from the other end of the pair while the port is still open.
        const QByteArray got = pty.read(payload.size());
        QVERIFY(port->close());
        QCOMPARE(got, payload);
    }

    void cupsJob_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::newRow("accepted") << 0;
        QTest::newRow("refused") << 1;
    }
    void cupsJob()
    {
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString out = dir.filePath("job");
        // The child process inherits both variables: where to record the job and which code to
        // exit with.
        qputenv("VK_FAKE_LP_OUT", out.toLocal8Bit());
        qputenv("VK_FAKE_LP_EXIT", QByteArray::number(exitCode));
        // The port starts this test program in place of lp; main then takes the fake's branch.
        PrinterPort::setLpProgram(QCoreApplication::applicationFilePath());
        // The queue name carries characters a shell would act on: they must reach lp as one argument.
        const QString queue = "front desk;rm -rf x";
        QString why = gsSendToPrinterPort("LPT1", PortMap{{}, queue}, QByteArray("A\x00\x1b" "B", 4));
        // Variables and program are put back before the first check, because a failing QCOMPARE
        // leaves the function at once and later tests would inherit them.
        qunsetenv("VK_FAKE_LP_OUT");
        qunsetenv("VK_FAKE_LP_EXIT");
        PrinterPort::setLpProgram("lp");
        QCOMPARE(why, exitCode == 0 ? QString() : QStringLiteral("인쇄 대기열로 보내지 못했습니다 (LPT1: front desk;rm -rf x)"));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // 30 bytes of arguments with their line end and 4 of the job make 34. "raw" asks CUPS to
        // pass the bytes on unfiltered, and the zero byte must survive the pipe.
        QCOMPARE(f.readAll(), QByteArray("-d|front desk;rm -rf x|-o|raw\nA\x00\x1b" "B", 34));
    }

    void cupsMissingProgramFails()
    {
        // A program that cannot be started gives the cashier the same text as one that exits with
        // 1.
        PrinterPort::setLpProgram("/nonexistent/lp");
        QString why = gsSendToPrinterPort("LPT1", PortMap{{}, "q"}, "x");
        PrinterPort::setLpProgram("lp");
        QCOMPARE(why, QStringLiteral("인쇄 대기열로 보내지 못했습니다 (LPT1: q)"));
    }
};

int main(int argc, char **argv)
{
    // Has to come before the test run: a child started as lp would otherwise run all the tests
    // again instead of taking the job.
    if (qEnvironmentVariableIsSet("VK_FAKE_LP_OUT")) return runFakeLp(argc, argv);
    QCoreApplication app(argc, argv);
    TestPrinterPort t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_printer_port.moc"
