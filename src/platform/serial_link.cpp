/*
 * Sends a short run of bytes to a serial device in one blocking call: the settings text is parsed,
 * the port opened for writing and set up, the bytes written out and the port closed. A step that
 * fails ends the call with a PortFault turned into text for the caller. Code reaches the link
 * through serialLink(), which returns the object last installed or the built-in one.
 */
#include "platform/serial_link.h"

#include <QSerialPort>

#include "platform/port_faults.h"
#include "platform/serial_port_map.h"

namespace {

constexpr int WriteTimeoutMs = 3000;

class QtSerialLink : public SerialLink {
public:
    bool sendOnce(const QString &devicePath, const QString &settings, bool xonXoff, const QByteArray &bytes,
                  QString *error) override
    {
        auto fail = [&](PortFault fault) {
            if (error) *error = gsPortFaultText(fault, devicePath);
            return false;
        };
        SerialLineSettings s;
        if (!s.parse(settings)) return fail(PortFault::Settings);
        QSerialPort port;
        port.setPortName(devicePath);
        if (!port.open(QIODevice::WriteOnly)) return fail(portFaultOfSerial(port.error(), portAccessOf(devicePath), PortFault::OpenFailed));
        QSerialPort::Parity parity = QSerialPort::NoParity;
        switch (s.parity) {
        case 'E': parity = QSerialPort::EvenParity; break;
        case 'O': parity = QSerialPort::OddParity; break;
        case 'M': parity = QSerialPort::MarkParity; break;
        case 'S': parity = QSerialPort::SpaceParity; break;
        default: break;
        }
        const bool set = port.setBaudRate(s.baud) && port.setParity(parity)
            && port.setDataBits(QSerialPort::DataBits(s.dataBits))
            && port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
            && port.setFlowControl(xonXoff ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
        if (!set) return fail(portFaultOfSerial(port.error(), PortAccess{}, PortFault::Settings));
        if (port.write(bytes) != bytes.size()) return fail(portFaultOfSerial(port.error(), PortAccess{}, PortFault::WriteFailed));
        // write() may only queue the bytes, so the loop runs until the queue is empty. The 3000 ms
        // limit starts anew on each pass: a slow device that keeps taking bytes is waited for.
        while (port.bytesToWrite() > 0)
            if (!port.waitForBytesWritten(WriteTimeoutMs)) return fail(portFaultOfSerial(port.error(), PortAccess{}, PortFault::TimedOut));
        port.close();
        return true;
    }
};

QtSerialLink g_real;
SerialLink *g_link = &g_real;
} // namespace

SerialLink &serialLink() { return *g_link; }
void setSerialLink(SerialLink *link) { g_link = link ? link : &g_real; }
