/*
 * Sends receipt bytes to whatever a port name leads to. The name is first resolved to a target,
 * the target's kind then picks a serial, file or CUPS port, and the caller writes to that port and
 * closes it. The close is part of the delivery: the serial port waits there for bytes still
 * pending, and the CUPS port starts its job only then. Each port keeps the target's name and path
 * so that its failure text can show them.
 */
#include "platform/printer_port.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "platform/port_faults.h"

namespace {

QString g_lpProgram = QStringLiteral("lp");

// Limits one wait, not the whole write: drain() starts a new wait as long as bytes keep leaving,
// so a long receipt on a slow line may take more than 5 seconds in total.
constexpr int WriteTimeoutMs = 5000;
// Applies separately to the start of the print program and to its end, so closing a CUPS port can
// block for about a minute.
constexpr int JobTimeoutMs = 30000;

// stat() follows symbolic links, so a link outside /dev that leads to a character device counts as
// one. A path that cannot be examined gives false.
bool isCharDevice(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

class SerialPort final : public PrinterPort {
public:
    bool openPort(const PortTarget &target)
    {
        m_target = target;
        m_port.setPortName(target.path);
        if (!m_port.open(QIODevice::WriteOnly))
            return fail(portFaultOfSerial(m_port.error(), portAccessOf(target.path), PortFault::OpenFailed));
        if (!m_port.setBaudRate(QSerialPort::Baud9600) || !m_port.setDataBits(QSerialPort::Data8)
            || !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::OneStop)
            || !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
            // Taken before close(), so that closing cannot replace the reason the setting failed.
            const QSerialPort::SerialPortError e = m_port.error();
            m_port.close();
            return fail(portFaultOfSerial(e, PortAccess{}, PortFault::Settings));
        }
        return true;
    }
    bool write(const QByteArray &bytes) override
    {
        if (!m_port.isOpen()) return fail(PortFault::NotOpen);
        // QSerialPort only buffers the bytes here; drain() then waits until they have been passed
        // to the system, which is how a printer that takes nothing comes to light.
        if (m_port.write(bytes) != bytes.size()) return fail(portFaultOfSerial(m_port.error(), PortAccess{}, PortFault::WriteFailed));
        return drain();
    }
    bool close() override
    {
        if (!m_port.isOpen()) return true;
        // The port is released whether or not the remaining bytes go out. After a failed write
        // some may still be pending, so this can wait through another timeout.
        bool ok = drain();
        m_port.close();
        return ok;
    }
    // Closes without draining: a caller that needs to know whether the output got through has to
    // call close() itself.
    ~SerialPort() override { if (m_port.isOpen()) m_port.close(); }

private:
    bool drain()
    {
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(WriteTimeoutMs)) return fail(portFaultOfSerial(m_port.error(), PortAccess{}, PortFault::TimedOut));
        return true;
    }
    bool fail(PortFault fault)
    {
        m_error = gsPortFaultText(fault, m_target.name, m_target.path);
        return false;
    }
    PortTarget m_target;
    QSerialPort m_port;
};

class FilePort final : public PrinterPort {
public:
    bool openFile(const PortTarget &target, bool device)
    {
        m_target = target;
        const QByteArray path = QFile::encodeName(target.path);
        if (device && !QFileInfo::exists(target.path)) return fail(PortFault::NotFound);
        // Opened here rather than by QFile, so the system's reason is known. A device is only written to;
        // a plain file collects everything sent to it.
        const int flags = device ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
        // A device is opened without O_CREAT, so one that vanishes after the check above fails
        // with ENOENT instead of leaving a plain file under /dev. O_CLOEXEC keeps the descriptor
        // from programs started later, such as lp.
        const int fd = ::open(path.constData(), flags, 0666);
        if (fd < 0) return fail(portFaultOfErrno(errno, PortFault::OpenFailed));
        // On success QFile owns the descriptor and closes it; on failure it is still ours to
        // close.
        if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return fail(PortFault::OpenFailed);
        }
        return true;
    }
    bool write(const QByteArray &bytes) override
    {
        if (!m_file.isOpen()) return fail(PortFault::NotOpen);
        // Cleared so that a code left by an earlier call is not taken for this failure; if it
        // stays 0, the fault is WriteFailed.
        errno = 0;
        if (m_file.write(bytes) != bytes.size()) return fail(portFaultOfErrno(errno, PortFault::WriteFailed));
        return true;
    }
    bool close() override
    {
        if (!m_file.isOpen()) return true;
        errno = 0;
        bool ok = m_file.flush();
        if (!ok) fail(portFaultOfErrno(errno, PortFault::WriteFailed));
        m_file.close();
        return ok;
    }

private:
    bool fail(PortFault fault)
    {
        m_error = gsPortFaultText(fault, m_target.name, m_target.path);
        return false;
    }
    PortTarget m_target;
    QFile m_file;
};

// A CUPS raw queue takes the whole receipt as one job when the port is closed.
class CupsPort final : public PrinterPort {
public:
    explicit CupsPort(PortTarget target) : m_queue(target.path), m_name(target.name) {}
    // Only collects the bytes, so true does not yet mean that the queue has them. A port destroyed
    // without close() drops the job.
    bool write(const QByteArray &bytes) override
    {
        if (m_closed) return fail(PortFault::NotOpen);
        m_job += bytes;
        return true;
    }
    bool close() override
    {
        if (m_closed) return true;
        // Set before the job is sent, so it is tried only once: a further close() returns true
        // without sending, even after a failure.
        m_closed = true;
        if (m_job.isEmpty()) return true;
        QProcess lp;
        lp.setProgram(PrinterPort::lpProgram());
        lp.setArguments(PrinterPort::lpArguments(m_queue));
        lp.start(QIODevice::ReadWrite);
        if (!lp.waitForStarted(JobTimeoutMs)) return fail(PortFault::QueueFailed);
        lp.write(m_job);
        // The end of its input tells lp that the job is complete; without it lp would go on
        // waiting for more.
        lp.closeWriteChannel();
        if (!lp.waitForFinished(JobTimeoutMs)) {
            lp.kill();
            // Gives the killed process a moment to end before the QProcess object is destroyed.
            lp.waitForFinished(1000);
            return fail(PortFault::TimedOut);
        }
        // The exit code means something only after a normal exit, so a crash is tested first.
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) return fail(PortFault::QueueFailed);
        m_job.clear();
        return true;
    }

private:
    bool fail(PortFault fault)
    {
        m_error = gsPortFaultText(fault, m_name, m_queue);
        return false;
    }
    QString m_queue, m_name;
    QByteArray m_job;
    bool m_closed = false;
};

// The number after a prefix ("COM3" -> 3), 0 when there is none.
int portNumber(const QString &name, int prefixLength)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    QString rest = name.mid(prefixLength);
    return digits.match(rest).hasMatch() ? rest.toInt() : 0;
}

} // namespace

QMap<QString, QString> PortMap::parsePaths(const QString &text)
{
    QMap<QString, QString> out;
    for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
        int eq = entry.indexOf(u'=');
        // Skips an entry with no '=' or with nothing before it. Later '=' signs stay in the path,
        // and when a name is repeated the last entry wins.
        if (eq <= 0) continue;
        QString name = entry.left(eq).trimmed();
        QString path = entry.mid(eq + 1).trimmed();
        if (!name.isEmpty() && !path.isEmpty()) out.insert(name, path);
    }
    return out;
}

PortTarget resolvePrinterPort(const QString &portName, const PortMap &map, QString *error)
{
    const QString name = portName.trimmed();
    auto nowhere = [&](PortFault why) {
        if (error) *error = gsPortFaultText(why, name);
        return PortTarget{};
    };
    // Anything under /dev is a device even while it is unplugged: a plain file must never stand in its place.
    auto pathTarget = [&](const QString &path) {
        const bool device = path.startsWith(QLatin1String("/dev/")) || isCharDevice(path);
        return PortTarget{device ? PortTarget::Kind::Device : PortTarget::Kind::File, path, name};
    };
    if (name.isEmpty()) return nowhere(PortFault::NotSet);

    // Decided before the map and the queue are tried for other names, so a COM name is never sent
    // to CUPS: "COMX" without a map entry is unknown even when a queue is set.
    if (name.startsWith(QLatin1String("COM"))) {
        if (map.paths.contains(name)) return {PortTarget::Kind::Serial, map.paths.value(name), name};
        int n = portNumber(name, 3);
        if (n < 1) return nowhere(PortFault::UnknownName);
        return {PortTarget::Kind::Serial, QStringLiteral("/dev/ttyS%1").arg(n - 1), name};
    }
    if (name.startsWith(u'/')) return pathTarget(name);
    if (map.paths.contains(name)) return pathTarget(map.paths.value(name));
    if (!map.cupsQueue.trimmed().isEmpty()) return {PortTarget::Kind::CupsQueue, map.cupsQueue.trimmed(), name};
    if (name.startsWith(QLatin1String("LPT"))) {
        int n = portNumber(name, 3);
        if (n >= 1) return {PortTarget::Kind::Device, QStringLiteral("/dev/usb/lp%1").arg(n - 1), name};
    }
    return nowhere(PortFault::UnknownName);
}

std::unique_ptr<PrinterPort> PrinterPort::open(const PortTarget &target, QString *error)
{
    auto failed = [&](PrinterPort &p) -> std::unique_ptr<PrinterPort> {
        // The text is copied out while the port still exists; the caller's pointer destroys it on
        // return.
        if (error) *error = p.errorString();
        return nullptr;
    };
    switch (target.kind) {
    case PortTarget::Kind::Serial: {
        auto p = std::make_unique<SerialPort>();
        if (!p->openPort(target)) return failed(*p);
        return p;
    }
    case PortTarget::Kind::Device:
    case PortTarget::Kind::File: {
        auto p = std::make_unique<FilePort>();
        if (!p->openFile(target, target.kind == PortTarget::Kind::Device)) return failed(*p);
        return p;
    }
    case PortTarget::Kind::CupsQueue:
        return std::make_unique<CupsPort>(target);
    case PortTarget::Kind::None:
        break;
    }
    if (error) *error = gsPortFaultText(PortFault::NotSet, target.name);
    return nullptr;
}

void PrinterPort::setLpProgram(const QString &program) { g_lpProgram = program; }
QString PrinterPort::lpProgram() { return g_lpProgram; }

QStringList PrinterPort::lpArguments(const QString &queue)
{
    // The raw option makes CUPS pass the bytes on unfiltered, so the printer's control codes
    // arrive unchanged.
    return {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")};
}

QString gsSendToPrinterPort(const QString &portName, const PortMap &map, const QByteArray &bytes)
{
    QString why;
    PortTarget target = resolvePrinterPort(portName, map, &why);
    if (target.kind == PortTarget::Kind::None) return why;
    std::unique_ptr<PrinterPort> port = PrinterPort::open(target, &why);
    if (!port) return why;
    bool ok = port->write(bytes);
    if (!ok) why = port->errorString();
    // Closed even after a failed write, but the first reason is the one kept. For a CUPS target a
    // refused job shows up only here.
    if (!port->close() && ok) { ok = false; why = port->errorString(); }
    return ok ? QString() : why;
}
