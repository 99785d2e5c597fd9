#pragma once
// The receipt printer's port, shared by the receipt printing and the cash drawer.
// The original opened a Windows port name (COM1, LPT1 ...) for output; here that name is routed to a
// serial device, a raw printer device, a CUPS raw queue or a plain file. Nothing is ever read back.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

// How the original's port names are found on this machine.
struct PortMap {
    // Port name -> device or file path ("COM1" -> "/dev/ttyUSB0", "LPT1" -> "/dev/usb/lp0").
    QMap<QString, QString> paths;
    // CUPS queue for a non-serial name that the map does not hold; empty = no CUPS.
    QString cupsQueue;

    // "COM1=/dev/ttyUSB0;LPT1=/dev/usb/lp0": entries split at ';', name and path at the first '='.
    static QMap<QString, QString> parsePaths(const QString &text);
};

struct PortTarget {
    enum class Kind { None, Serial, Device, File, CupsQueue };
    Kind kind = Kind::None;
    QString path;  // device or file path, or the CUPS queue name
    QString name;  // the port name it was found for ("COM3"), named in failure texts
};

// Where a port name leads, in this order:
// - a name whose first three characters are exactly "COM" is a serial port (9600 baud, 8N1): the map's
//   path for it, else COMn -> /dev/ttyS<n-1>;
// - a name beginning "/" is that device or file;
// - a name the map holds goes to its path;
// - with a CUPS queue set, any other name goes to that queue;
// - LPTn -> /dev/usb/lp<n-1>;
// anything else leads nowhere (Kind::None, *error says why).
// Every failure text of this file is the cashier's Korean text naming the port (platform/port_faults.h).
PortTarget resolvePrinterPort(const QString &portName, const PortMap &map, QString *error = nullptr);

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Opens the target for output. Null on failure, *error says why.
    static std::unique_ptr<PrinterPort> open(const PortTarget &target, QString *error);
    // Every byte is handed on, or false (errorString() says why).
    virtual bool write(const QByteArray &bytes) = 0;
    // Delivers what is still pending and releases the port. False when the output did not get through.
    virtual bool close() = 0;
    QString errorString() const { return m_error; }

    // The program that takes a CUPS raw job (default "lp"); tests point it at a stand-in.
    static void setLpProgram(const QString &program);
    static QString lpProgram();
    // Arguments of the job for a queue: no shell ever sees them.
    static QStringList lpArguments(const QString &queue);

protected:
    QString m_error;
};

// Opens the port by name, writes the bytes and closes it again. Empty text on success, else the reason.
QString gsSendToPrinterPort(const QString &portName, const PortMap &map, const QByteArray &bytes);
