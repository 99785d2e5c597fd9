/*
 * Sends bytes to a display over a serial port opened for writing only. Opening turns the port
 * number into a device path through the map text, sets up the line from the settings text and
 * reports a failure as a number and a text. Writing needs a successful open before it and holds
 * the caller until the bytes have gone out or a wait fails.
 */
#include "platform/pole_port.h"

#include <QSerialPort>

#include "platform/port_faults.h"
#include "platform/serial_port_map.h"

class SerialPolePort::Impl {
public:
    QSerialPort port;
};

SerialPolePort::SerialPolePort() : d(new Impl) {}

SerialPolePort::~SerialPolePort()
{
    close();
    delete d;
}

bool SerialPolePort::open(qint16 portNo, const QString &settings, const QString &mapText, int *errorNumber,
                          QString *error)
{
    // Done before the number is looked up, so a failed open also ends the earlier connection.
    close();
    const QString device = gsSerialDevicePath(portNo, mapText);
    if (device.isEmpty()) {
        if (errorNumber) *errorNumber = kInvalidPort;
        if (error) *error = gsPortFaultText(PortFault::UnknownName, QStringLiteral("COM%1").arg(portNo));
        return false;
    }
    // The port keeps these values while closed and applies them as it opens.
    SerialLineSettings s;
    s.parse(settings);
    d->port.setPortName(device);
    d->port.setBaudRate(s.baud);
    d->port.setDataBits(QSerialPort::DataBits(s.dataBits));
    // Only 2 selects two stop bits; other values give one.
    d->port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    switch (s.parity) {
    case 'E': d->port.setParity(QSerialPort::EvenParity); break;
    case 'O': d->port.setParity(QSerialPort::OddParity); break;
    case 'M': d->port.setParity(QSerialPort::MarkParity); break;
    case 'S': d->port.setParity(QSerialPort::SpaceParity); break;
    default: d->port.setParity(QSerialPort::NoParity); break;
    }
    d->port.setFlowControl(QSerialPort::NoFlowControl);
    if (!d->port.open(QIODevice::WriteOnly)) {
        // A port number without its device is the invalid port of the original.
        if (errorNumber)
            *errorNumber = d->port.error() == QSerialPort::DeviceNotFoundError ? kInvalidPort : int(d->port.error());
        if (error)
            *error = gsPortFaultText(portFaultOfSerial(d->port.error(), portAccessOf(device), PortFault::OpenFailed),
                                     QStringLiteral("COM%1").arg(portNo), device);
        return false;
    }
    // Neither the error number nor the text is touched on success, so callers go by the result.
    return true;
}

void SerialPolePort::close()
{
    if (d->port.isOpen()) d->port.close();
}

bool SerialPolePort::isOpen() const { return d->port.isOpen(); }

bool SerialPolePort::write(const QByteArray &bytes)
{
    if (!d->port.isOpen()) return false;
    // This only fills the port's buffer. Each wait below returns once some bytes have gone, so the
    // one-second limit starts anew for the rest.
    if (d->port.write(bytes) != bytes.size()) return false;
    // The display is slow and small: each text is on the wire before the next one is written.
    while (d->port.bytesToWrite() > 0)
        if (!d->port.waitForBytesWritten(1000)) return false;
    return true;
}
