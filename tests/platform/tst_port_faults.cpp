// A port failure as the cashier reads it: Korean, with the port named.
#include <QtTest>

#include <QLockFile>
#include <QTemporaryDir>

#include <cerrno>

#include "platform/port_faults.h"
#include "platform/scan_port.h"
#include "platform/serial_link.h"
#include "test_support.h"

// Lets a test data column hold a PortAccess and QFETCH take it out again; it has to stand at
// global scope, ahead of its use.
Q_DECLARE_METATYPE(PortAccess)

class TestPortFaults : public QObject {
    Q_OBJECT

private slots:
    void serialErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<PortAccess>("access");
        QTest::addColumn<QString>("text");
        using E = QSerialPort;
        // Expected at the end of each text: the port's name, then the device it stands for.
        const QString at = QStringLiteral(" (COM3: /dev/ttyS2)");
        const PortAccess open;
        const PortAccess locked{.lockHeld = true};
        // Fields not named keep the type's defaults. Designated initialisers must follow the order
        // in which the fields are declared, so a new one cannot be put just anywhere in the list.
        const PortAccess lockedMissing{.lockHeld = true, .deviceExists = false, .deviceAccessible = false};
        const PortAccess missing{.deviceExists = false, .deviceAccessible = false};
        const PortAccess forbidden{.deviceAccessible = false};
        const PortAccess noLockFolder{.lockFolder = false};
        QTest::newRow("no device") << int(E::DeviceNotFoundError) << missing << "포트를 찾을 수 없습니다" + at;
        // Qt's "Permission error while locking the device": another program holds the port's lock file
        QTest::newRow("locked by another program") << int(E::PermissionError) << locked << "포트가 다른 프로그램에서 사용 중입니다" + at;
        // A held lock decides before the missing device does; the same access with
        // DeviceNotFoundError would be a port not found.
        QTest::newRow("locked, device missing") << int(E::PermissionError) << lockedMissing << "포트가 다른 프로그램에서 사용 중입니다" + at;
        // the lock was let go between the refusal and the look: a missing device is only reached once it is taken
        QTest::newRow("lock let go since, device missing") << int(E::PermissionError) << missing << "포트가 다른 프로그램에서 사용 중입니다" + at;
        // The look at the port finds no obstacle, neither a lock nor a lack of rights, so the
        // refusal is put down to another program.
        QTest::newRow("opened exclusively by another") << int(E::PermissionError) << open << "포트가 다른 프로그램에서 사용 중입니다" + at;
        // The device is there and no lock is held, but it may not be accessed: here the same Qt
        // error becomes a matter of rights.
        QTest::newRow("no permission") << int(E::PermissionError) << forbidden << "포트 사용 권한이 없습니다" + at;
        // Without a lock folder the lock cannot be taken by anyone, so this too is a matter of
        // rights and not of another program.
        QTest::newRow("no lock folder") << int(E::PermissionError) << noLockFolder << "포트 사용 권한이 없습니다" + at;
        QTest::newRow("already open") << int(E::OpenError) << open << "포트가 다른 프로그램에서 사용 중입니다" + at;
        QTest::newRow("not open") << int(E::NotOpenError) << open << "포트가 열려 있지 않습니다" + at;
        QTest::newRow("write") << int(E::WriteError) << open << "포트로 보내지 못했습니다" + at;
        QTest::newRow("read") << int(E::ReadError) << open << "포트에서 읽지 못했습니다" + at;
        QTest::newRow("unplugged in use") << int(E::ResourceError) << open << "포트 연결이 끊어졌습니다" + at;
        QTest::newRow("settings refused") << int(E::UnsupportedOperationError) << open << "포트 설정을 적용할 수 없습니다" + at;
        QTest::newRow("timeout") << int(E::TimeoutError) << open << "포트가 응답하지 않습니다" + at;
        // Qt knows no more: the failing step's own text
        QTest::newRow("unknown") << int(E::UnknownError) << open << "포트를 열 수 없습니다" + at;
    }
    void serialErrors()
    {
        QFETCH(int, error);
        QFETCH(PortAccess, access);
        QFETCH(QString, text);
        // The last argument is the fault of the step that failed, used when Qt's error says
        // nothing more exact; of the rows, the unknown error is the one that shows it.
        const PortFault f = portFaultOfSerial(QSerialPort::SerialPortError(error), access, PortFault::OpenFailed);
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
        // An errno without a port meaning of its own falls back to the fault handed in.
        QTest::newRow("disk full: the step's fault") << ENOSPC << int(PortFault::WriteFailed);
        QTest::newRow("no errno: the step's fault") << 0 << int(PortFault::WriteFailed);
    }
    void systemErrors()
    {
        QFETCH(int, err);
        QFETCH(int, fault);
        // WriteFailed is expected by no row that has its own mapping, so the two rows that end
        // with it can only have got it from the fallback.
        QCOMPARE(int(portFaultOfErrno(err, PortFault::WriteFailed)), fault);
    }

    void portNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("name and device") << "COM1" << "/dev/ttyUSB0" << "포트를 찾을 수 없습니다 (COM1: /dev/ttyUSB0)";
        // When name and path are the same, the text gives them once and without the colon.
        QTest::newRow("a path as the name") << "/dev/usb/lp0" << "/dev/usb/lp0" << "포트를 찾을 수 없습니다 (/dev/usb/lp0)";
        QTest::newRow("device only") << "" << "/dev/ttyS0" << "포트를 찾을 수 없습니다 (/dev/ttyS0)";
        QTest::newRow("name only") << "PRN" << "" << "포트를 찾을 수 없습니다 (PRN)";
        // A name of blanks counts as no name; with no path either, the brackets go too.
        QTest::newRow("nothing") << " " << "" << "포트를 찾을 수 없습니다";
    }
    void portNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, text);
        QCOMPARE(gsPortFaultText(PortFault::NotFound, name, path), text);
    }

    // The scanner's port: a number without its device (mapped into this test's own folder, so no other test
    // or run meets its lock), and a number without a port.
    void scanPortMissing()
    {
        QTemporaryDir dir;
        // Only the path is made, not the file, so opening it has to fail.
        const QString device = dir.filePath(QStringLiteral("ttyS59"));
        SerialScanPort port;
        int number = 0;
        QString why;
        // The mapping sends number 60 to the device in the temporary folder; the text must give
        // both, the COM name and the path.
        QVERIFY(!port.open(60, QStringLiteral("9600,N,8,1"), QStringLiteral("COM60=") + device, false, false, &number, &why));
        QCOMPARE(number, ScanPort::kInvalidPort);
        QCOMPARE(why, QStringLiteral("포트를 찾을 수 없습니다 (COM60: %1)").arg(device));
        // Number 0 has no mapping and no device to look for, so the answer is an unknown port, not
        // a missing one.
        QVERIFY(!port.open(0, QStringLiteral("9600,N,8,1"), QString(), false, false, &number, &why));
        QCOMPARE(why, QStringLiteral("알 수 없는 포트입니다 (COM0)"));
    }

    // The printer's wake-up write on a real serial link: a missing device, the same with its lock file held
    // by another program, and a port another program holds.
    void serialLinkFailures()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("ttyVK"));
        QString why;
        // The link is given a path and no port name, so the brackets hold the path alone.
        QVERIFY(!serialLink().sendOnce(missing, QStringLiteral("9600,N,8,1"), false, "x", &why));
        QCOMPARE(why, QStringLiteral("포트를 찾을 수 없습니다 (%1)").arg(missing));

        {
            // The lock file as every program that keeps to the convention takes it.
            QLockFile other(gsPortLockPath(missing));
            // A wait of 0 takes the lock at once or fails. It is let go when the block ends, so it
            // does not reach the steps after it.
            QVERIFY(other.tryLock(0));
            QVERIFY(!serialLink().sendOnce(missing, QStringLiteral("9600,N,8,1"), false, "x", &why));
            // The same missing path as before, now with another answer: the lock is met before the
            // device is looked for.
            QCOMPARE(why, QStringLiteral("포트가 다른 프로그램에서 사용 중입니다 (%1)").arg(missing));
        }

        // A pseudo-terminal pair gives a device that really opens, so the refusal below comes from
        // its holder alone.
        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));
        QSerialPort holder;
        holder.setPortName(pty.a);
        // Opening through QSerialPort takes the port's lock file as well, as another program using
        // the library would.
        QVERIFY(holder.open(QIODevice::WriteOnly));
        QVERIFY(!serialLink().sendOnce(pty.a, QStringLiteral("9600,N,8,1"), false, "x", &why));
        QCOMPARE(why, QStringLiteral("포트가 다른 프로그램에서 사용 중입니다 (%1)").arg(pty.a));
        holder.close();
        // The same call goes through once the holder is closed: the port itself was usable, and
        // the refused attempt left no lock of its own behind.
        QVERIFY2(serialLink().sendOnce(pty.a, QStringLiteral("9600,N,8,1"), false, "x", &why), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestPortFaults)
#include "tst_port_faults.moc"
