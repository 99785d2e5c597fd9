#include "platform/printer_port.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStringList>

#include <sys/stat.h>

namespace {

QString g_lpProgram = QStringLiteral("lp");

constexpr int WriteTimeoutMs = 5000;
constexpr int JobTimeoutMs = 30000;

bool isCharDevice(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

class SerialPort final : public PrinterPort {
public:
    bool openPort(const QString &path)
    {
        m_port.setPortName(path);
        if (!m_port.open(QIODevice::WriteOnly)) return fail(m_port.errorString());
        if (!m_port.setBaudRate(QSerialPort::Baud9600) || !m_port.setDataBits(QSerialPort::Data8)
            || !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::OneStop)
            || !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
            QString why = m_port.errorString();
            m_port.close();
            return fail(why);
        }
        return true;
    }
    bool write(const QByteArray &bytes) override
    {
        if (!m_port.isOpen()) return fail(QStringLiteral("port not open"));
        if (m_port.write(bytes) != bytes.size()) return fail(m_port.errorString());
        return drain();
    }
    bool close() override
    {
        if (!m_port.isOpen()) return true;
        bool ok = drain();
        m_port.close();
        return ok;
    }
    ~SerialPort() override { if (m_port.isOpen()) m_port.close(); }

private:
    bool drain()
    {
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(WriteTimeoutMs))
                return fail(m_port.errorString().isEmpty() ? QStringLiteral("printer port timed out")
                                                           : m_port.errorString());
        return true;
    }
    bool fail(const QString &why) { m_error = why; return false; }
    QSerialPort m_port;
};

class FilePort final : public PrinterPort {
public:
    bool openFile(const QString &path, bool device)
    {
        m_file.setFileName(path);
        // A device is only written to; a plain file collects everything sent to it.
        QIODevice::OpenMode mode = device ? QIODevice::WriteOnly | QIODevice::Unbuffered
                                          : QIODevice::WriteOnly | QIODevice::Append;
        if (device && !QFileInfo::exists(path)) return fail(QStringLiteral("no such device: ") + path);
        if (!m_file.open(mode)) return fail(m_file.errorString());
        return true;
    }
    bool write(const QByteArray &bytes) override
    {
        if (!m_file.isOpen()) return fail(QStringLiteral("port not open"));
        if (m_file.write(bytes) != bytes.size()) return fail(m_file.errorString());
        return true;
    }
    bool close() override
    {
        if (!m_file.isOpen()) return true;
        bool ok = m_file.flush();
        if (!ok) m_error = m_file.errorString();
        m_file.close();
        return ok;
    }

private:
    bool fail(const QString &why) { m_error = why; return false; }
    QFile m_file;
};

// A CUPS raw queue takes the whole receipt as one job when the port is closed.
class CupsPort final : public PrinterPort {
public:
    explicit CupsPort(QString queue) : m_queue(std::move(queue)) {}
    bool write(const QByteArray &bytes) override
    {
        if (m_closed) { m_error = QStringLiteral("port not open"); return false; }
        m_job += bytes;
        return true;
    }
    bool close() override
    {
        if (m_closed) return true;
        m_closed = true;
        if (m_job.isEmpty()) return true;
        QProcess lp;
        lp.setProgram(PrinterPort::lpProgram());
        lp.setArguments(PrinterPort::lpArguments(m_queue));
        lp.start(QIODevice::ReadWrite);
        if (!lp.waitForStarted(JobTimeoutMs)) {
            m_error = QStringLiteral("cannot start %1: %2").arg(lp.program(), lp.errorString());
            return false;
        }
        lp.write(m_job);
        lp.closeWriteChannel();
        if (!lp.waitForFinished(JobTimeoutMs)) {
            lp.kill();
            lp.waitForFinished(1000);
            m_error = QStringLiteral("print job to %1 did not finish").arg(m_queue);
            return false;
        }
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            QString why = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
            m_error = QStringLiteral("print job to %1 failed").arg(m_queue) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
            return false;
        }
        m_job.clear();
        return true;
    }

private:
    QString m_queue;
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
        if (eq <= 0) continue;
        QString name = entry.left(eq).trimmed();
        QString path = entry.mid(eq + 1).trimmed();
        if (!name.isEmpty() && !path.isEmpty()) out.insert(name, path);
    }
    return out;
}

PortTarget resolvePrinterPort(const QString &portName, const PortMap &map, QString *error)
{
    PortTarget t;
    const QString name = portName.trimmed();
    auto nowhere = [&](const QString &why) {
        if (error) *error = why;
        return PortTarget{};
    };
    // Anything under /dev is a device even while it is unplugged: a plain file must never stand in its place.
    auto pathTarget = [](const QString &path) {
        const bool device = path.startsWith(QLatin1String("/dev/")) || isCharDevice(path);
        return PortTarget{device ? PortTarget::Kind::Device : PortTarget::Kind::File, path};
    };
    if (name.isEmpty()) return nowhere(QStringLiteral("no printer port set"));

    if (name.startsWith(QLatin1String("COM"))) {
        if (map.paths.contains(name)) return {PortTarget::Kind::Serial, map.paths.value(name)};
        int n = portNumber(name, 3);
        if (n < 1) return nowhere(QStringLiteral("no such serial port: ") + name);
        return {PortTarget::Kind::Serial, QStringLiteral("/dev/ttyS%1").arg(n - 1)};
    }
    if (name.startsWith(u'/')) return pathTarget(name);
    if (map.paths.contains(name)) return pathTarget(map.paths.value(name));
    if (!map.cupsQueue.trimmed().isEmpty()) return {PortTarget::Kind::CupsQueue, map.cupsQueue.trimmed()};
    if (name.startsWith(QLatin1String("LPT"))) {
        int n = portNumber(name, 3);
        if (n >= 1) return {PortTarget::Kind::Device, QStringLiteral("/dev/usb/lp%1").arg(n - 1)};
    }
    return nowhere(QStringLiteral("no such printer port: ") + name);
}

std::unique_ptr<PrinterPort> PrinterPort::open(const PortTarget &target, QString *error)
{
    auto failed = [&](PrinterPort &p) -> std::unique_ptr<PrinterPort> {
        if (error) *error = p.errorString();
        return nullptr;
    };
    switch (target.kind) {
    case PortTarget::Kind::Serial: {
        auto p = std::make_unique<SerialPort>();
        if (!p->openPort(target.path)) return failed(*p);
        return p;
    }
    case PortTarget::Kind::Device:
    case PortTarget::Kind::File: {
        auto p = std::make_unique<FilePort>();
        if (!p->openFile(target.path, target.kind == PortTarget::Kind::Device)) return failed(*p);
        return p;
    }
    case PortTarget::Kind::CupsQueue:
        return std::make_unique<CupsPort>(target.path);
    case PortTarget::Kind::None:
        break;
    }
    if (error) *error = QStringLiteral("no printer port");
    return nullptr;
}

void PrinterPort::setLpProgram(const QString &program) { g_lpProgram = program; }
QString PrinterPort::lpProgram() { return g_lpProgram; }

QStringList PrinterPort::lpArguments(const QString &queue)
{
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
    if (!port->close() && ok) { ok = false; why = port->errorString(); }
    return ok ? QString() : why;
}
