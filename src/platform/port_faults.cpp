/*
 * Turns a failed port operation into one fault and the Korean sentence that names it. A caller
 * passes Qt's error or the system's errno to the matching mapping function, along with its own
 * step's fault as the fallback, and gives the result to the text builder with the port's name and
 * path. For a failed serial opening, the state of the device and its lock file is needed too,
 * because Qt's permission error alone cannot tell a busy port from a forbidden one. That state is
 * looked up anew on each call.
 */
#include "platform/port_faults.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <unistd.h>

// Both parts are trimmed before they are compared. When both are empty the label is empty, and
// gsPortFaultText then leaves out the brackets.
QString gsPortLabel(const QString &name, const QString &path)
{
    const QString n = name.trimmed(), p = path.trimmed();
    if (n.isEmpty()) return p;
    if (p.isEmpty() || p == n) return n;
    return n + QStringLiteral(": ") + p;
}

QString gsPortFaultText(PortFault fault, const QString &name, const QString &path)
{
    QString text;
    // Without a default case, a compiler that checks enum switches can point out a new fault that
    // has no sentence here.
    switch (fault) {
    case PortFault::NotSet: text = QStringLiteral("포트가 설정되지 않았습니다"); break;
    case PortFault::UnknownName: text = QStringLiteral("알 수 없는 포트입니다"); break;
    case PortFault::NotFound: text = QStringLiteral("포트를 찾을 수 없습니다"); break;
    case PortFault::NoPermission: text = QStringLiteral("포트 사용 권한이 없습니다"); break;
    case PortFault::InUse: text = QStringLiteral("포트가 다른 프로그램에서 사용 중입니다"); break;
    case PortFault::OpenFailed: text = QStringLiteral("포트를 열 수 없습니다"); break;
    case PortFault::Settings: text = QStringLiteral("포트 설정을 적용할 수 없습니다"); break;
    case PortFault::WriteFailed: text = QStringLiteral("포트로 보내지 못했습니다"); break;
    case PortFault::ReadFailed: text = QStringLiteral("포트에서 읽지 못했습니다"); break;
    case PortFault::TimedOut: text = QStringLiteral("포트가 응답하지 않습니다"); break;
    case PortFault::Disconnected: text = QStringLiteral("포트 연결이 끊어졌습니다"); break;
    case PortFault::NotOpen: text = QStringLiteral("포트가 열려 있지 않습니다"); break;
    case PortFault::QueueFailed: text = QStringLiteral("인쇄 대기열로 보내지 못했습니다"); break;
    }
    const QString label = gsPortLabel(name, path);
    return label.isEmpty() ? text : text + QStringLiteral(" (") + label + u')';
}

QString gsPortLockPath(const QString &devicePath)
{
    // The folders and the name the serial library uses, in its order: the first folder that holds the
    // device's lock or may take it.
    static const QStringList folders{QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
                                     QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                                     QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
                                     QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    // The name has to match the serial library's, or a held lock would go unseen. For /dev/usb/lp0
    // the prefix is cut, the remaining slash becomes an underscore and the file is LCK..usb_lp0.
    QString name = devicePath.startsWith(QLatin1String("/dev/")) ? devicePath.mid(5) : devicePath;
    name.replace(u'/', u'_');
    name.prepend(QLatin1String("/LCK.."));
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (folder.isEmpty() || !info.isReadable()) continue;
        // An existing lock counts even in a folder this user cannot write, so a lock taken by
        // another user's program is still found.
        if (QFile::exists(folder + name) || info.isWritable()) return folder + name;
    }
    return {};
}

PortAccess portAccessOf(const QString &devicePath)
{
    PortAccess a;
    const QString lock = gsPortLockPath(devicePath);
    a.lockFolder = !lock.isEmpty();
    // Stays 0 when the lock cannot be read, which counts as not held. Signal 0 below delivers
    // nothing and only asks whether the process exists; EPERM means that it does but belongs to
    // another user.
    qint64 pid = 0;
    QString host, app;
    // A lock whose program has ended is taken over by the next opening: only a running one holds the port.
    if (a.lockFolder && QLockFile(lock).getLockInfo(&pid, &host, &app) && pid > 0)
        a.lockHeld = ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
    a.deviceExists = QFileInfo::exists(devicePath);
    a.deviceAccessible = a.deviceExists && gbPortAccessible(devicePath);
    return a;
}

PortFault portFaultOfSerial(QSerialPort::SerialPortError error, const PortAccess &access, PortFault otherwise)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return PortFault::NotFound;
    // The lock is judged first, so a port held by a running program is reported as in use even
    // where this user could not open it anyway. A default PortAccess passes both tests and ends at
    // InUse.
    case QSerialPort::PermissionError:
        if (access.lockHeld) return PortFault::InUse;
        if (!access.lockFolder || (access.deviceExists && !access.deviceAccessible)) return PortFault::NoPermission;
        // A missing device is only reached once the lock is taken: its lock was held when the port was
        // opened and has been let go since. A device this user may open was held exclusively.
        return PortFault::InUse;
    case QSerialPort::OpenError: return PortFault::InUse;
    case QSerialPort::NotOpenError: return PortFault::NotOpen;
    case QSerialPort::WriteError: return PortFault::WriteFailed;
    case QSerialPort::ReadError: return PortFault::ReadFailed;
    case QSerialPort::ResourceError: return PortFault::Disconnected;
    case QSerialPort::UnsupportedOperationError: return PortFault::Settings;
    case QSerialPort::TimeoutError: return PortFault::TimedOut;
    case QSerialPort::NoError:
    case QSerialPort::UnknownError: break;
    }
    return otherwise;
}

PortFault portFaultOfErrno(int err, PortFault otherwise)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return PortFault::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return PortFault::NoPermission;
    case EBUSY: return PortFault::InUse;
    case EIO: return PortFault::Disconnected;
    case ETIMEDOUT:
    case EAGAIN: return PortFault::TimedOut;
    default: return otherwise;
    }
}

// access() judges by the real user ID, and both directions are required: a device that can be
// written but not read counts as not accessible.
bool gbPortAccessible(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
}
