// A port failure as the cashier reads it: Korean, with the port named.
#include <QtTest>

#include <cerrno>

#include "platform/port_faults.h"
#include "platform/scan_port.h"
#include "platform/serial_link.h"
#include "test_support.h"

class TestPortFaults : public QObject {
    Q_OBJECT

private slots:
    void serialErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<QString>("text");
        using E = QSerialPort;
        const QString at = QStringLiteral(" (COM3: /dev/ttyS2)");
        QTest::newRow("no device") << int(E::DeviceNotFoundError) << true << "포트를 찾을 수 없습니다" + at;
        // Qt's "Permission error while locking the device": the device is open to us, another program holds it
        QTest::newRow("locked by another program") << int(E::PermissionError) << true << "포트가 다른 프로그램에서 사용 중입니다" + at;
        QTest::newRow("no permission") << int(E::PermissionError) << false << "포트 사용 권한이 없습니다" + at;
        QTest::newRow("already open") << int(E::OpenError) << true << "포트가 다른 프로그램에서 사용 중입니다" + at;
        QTest::newRow("not open") << int(E::NotOpenError) << true << "포트가 열려 있지 않습니다" + at;
        QTest::newRow("write") << int(E::WriteError) << true << "포트로 보내지 못했습니다" + at;
        QTest::newRow("read") << int(E::ReadError) << true << "포트에서 읽지 못했습니다" + at;
        QTest::newRow("unplugged in use") << int(E::ResourceError) << true << "포트 연결이 끊어졌습니다" + at;
        QTest::newRow("settings refused") << int(E::UnsupportedOperationError) << true << "포트 설정을 적용할 수 없습니다" + at;
        QTest::newRow("timeout") << int(E::TimeoutError) << true << "포트가 응답하지 않습니다" + at;
        // Qt knows no more: the failing step's own text
        QTest::newRow("unknown") << int(E::UnknownError) << true << "포트를 열 수 없습니다" + at;
    }
    void serialErrors()
    {
        QFETCH(int, error);
        QFETCH(bool, accessible);
        QFETCH(QString, text);
        const PortFault f = portFaultOfSerial(QSerialPort::SerialPortError(error), accessible, PortFault::OpenFailed);
        QCOMPARE(gsPortFaultText(f, QStringLiteral("COM3"), QStringLiteral("/dev/ttyS2")), text);
    }

    void systemErrors_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("fault");
        QTest::newRow("no such file") << ENOENT << int(PortFault::NotFound);
        QTest::newRow("no such device") << ENODEV << int(PortFault::NotFound);
        QTest::newRow("device not attached") << ENXIO << int(PortFault::NotFound);
        QTest::newRow("access") << EACCES << int(PortFault::NoPermission);
        QTest::newRow("read-only") << EROFS << int(PortFault::NoPermission);
        QTest::newRow("busy") << EBUSY << int(PortFault::InUse);
        QTest::newRow("i/o error") << EIO << int(PortFault::Disconnected);
        QTest::newRow("would block") << EAGAIN << int(PortFault::TimedOut);
        QTest::newRow("disk full: the step's fault") << ENOSPC << int(PortFault::WriteFailed);
        QTest::newRow("no errno: the step's fault") << 0 << int(PortFault::WriteFailed);
    }
    void systemErrors()
    {
        QFETCH(int, err);
        QFETCH(int, fault);
        QCOMPARE(int(portFaultOfErrno(err, PortFault::WriteFailed)), fault);
    }

    void portNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("name and device") << "COM1" << "/dev/ttyUSB0" << "포트를 찾을 수 없습니다 (COM1: /dev/ttyUSB0)";
        QTest::newRow("a path as the name") << "/dev/usb/lp0" << "/dev/usb/lp0" << "포트를 찾을 수 없습니다 (/dev/usb/lp0)";
        QTest::newRow("device only") << "" << "/dev/ttyS0" << "포트를 찾을 수 없습니다 (/dev/ttyS0)";
        QTest::newRow("name only") << "PRN" << "" << "포트를 찾을 수 없습니다 (PRN)";
        QTest::newRow("nothing") << " " << "" << "포트를 찾을 수 없습니다";
    }
    void portNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, text);
        QCOMPARE(gsPortFaultText(PortFault::NotFound, name, path), text);
    }

    // The scanner's port: a number without its device.
    void scanPortMissing()
    {
        if (QFileInfo::exists(QStringLiteral("/dev/ttyS59"))) QSKIP("this machine has a /dev/ttyS59");
        SerialScanPort port;
        int number = 0;
        QString why;
        QVERIFY(!port.open(60, QStringLiteral("9600,N,8,1"), QString(), false, false, &number, &why));
        QCOMPARE(number, ScanPort::kInvalidPort);
        QCOMPARE(why, QStringLiteral("포트를 찾을 수 없습니다 (COM60: /dev/ttyS59)"));
        QVERIFY(!port.open(0, QStringLiteral("9600,N,8,1"), QString(), false, false, &number, &why));
        QCOMPARE(why, QStringLiteral("알 수 없는 포트입니다 (COM0)"));
    }

    // The printer's wake-up write on a real serial link: a missing device and a port another program holds.
    void serialLinkFailures()
    {
        QString why;
        QVERIFY(!serialLink().sendOnce(QStringLiteral("/dev/vk-no-such-tty"), QStringLiteral("9600,N,8,1"), false, "x", &why));
        QCOMPARE(why, QStringLiteral("포트를 찾을 수 없습니다 (/dev/vk-no-such-tty)"));

        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));
        QSerialPort holder;
        holder.setPortName(pty.a);
        QVERIFY(holder.open(QIODevice::WriteOnly));
        QVERIFY(!serialLink().sendOnce(pty.a, QStringLiteral("9600,N,8,1"), false, "x", &why));
        QCOMPARE(why, QStringLiteral("포트가 다른 프로그램에서 사용 중입니다 (%1)").arg(pty.a));
        holder.close();
        QVERIFY2(serialLink().sendOnce(pty.a, QStringLiteral("9600,N,8,1"), false, "x", &why), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestPortFaults)
#include "tst_port_faults.moc"
