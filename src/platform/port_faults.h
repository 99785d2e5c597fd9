#pragma once
// Why a port could not be used, told to the cashier in Korean with the port named. Qt and the system
// give their reasons in English ("Permission error while locking the device"); every port of the
// program (receipt printer, scanner, serial writes) turns its failure into one of these.
#include <QSerialPort>
#include <QString>

enum class PortFault {
    NotSet,        // no port name is set
    UnknownName,   // the name leads to no port
    NotFound,      // the device is not there (unplugged, wrong number)
    NoPermission,  // this user may not open it
    InUse,         // another program holds it
    OpenFailed,    // it could not be opened for another reason
    Settings,      // the line settings cannot be set
    WriteFailed,
    ReadFailed,
    TimedOut,      // the device took nothing within the wait (printer off, paper out, flow held)
    Disconnected,  // the device went away while in use
    NotOpen,
    QueueFailed,   // the print queue refused the job or could not be reached
};

// "COM3: /dev/ttyS2"; just one of them when the other is empty or the same.
QString gsPortLabel(const QString &name, const QString &path);
// "포트를 찾을 수 없습니다 (COM3: /dev/ttyS2)".
QString gsPortFaultText(PortFault fault, const QString &name, const QString &path = QString());

// What tells a port that another program holds from one this user may not open: the serial library takes
// a lock file for each device before it opens the device, and reports a held lock as a permission error.
struct PortAccess {
    bool lockHeld = false;        // a running program holds the device's lock file
    bool lockFolder = true;       // there is a lock folder this user may write
    bool deviceExists = true;
    bool deviceAccessible = true; // this user may read and write the device
};
// The lock file and the device as they stand now.
PortAccess portAccessOf(const QString &devicePath);
// The lock file the serial library takes for a device ("/var/lock/LCK..ttyS0"); empty when no lock folder
// is open to this user.
QString gsPortLockPath(const QString &devicePath);

// QSerialPort's error, told apart by the port's access where Qt reports a permission error; `otherwise`
// (the failing step's own fault) where Qt knows no more than that something failed. Steps after the
// opening pass a default PortAccess.
PortFault portFaultOfSerial(QSerialPort::SerialPortError error, const PortAccess &access, PortFault otherwise);
// The errno of a failed open or write of a device or file; `otherwise` for any errno not listed.
PortFault portFaultOfErrno(int err, PortFault otherwise);
// Whether this user may read and write the device.
bool gbPortAccessible(const QString &path);
