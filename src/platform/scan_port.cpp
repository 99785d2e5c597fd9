/*
 * Receives a scanner's bytes through QSerialPort, which is opened for reading only. Opening closes
 * any earlier connection, turns the port number into a device path, applies the line settings and
 * then opens the device; a failure can report both a number and a Korean text. Arrived bytes stay
 * in the port's buffer until they are read, and received() is emitted for them only if the latest
 * open asked for notification.
 */
#include "platform/scan_port.h"

#include <QSerialPort>
#include <QVariant>

#include "platform/port_faults.h"
#include "platform/serial_port_map.h"

class SerialScanPort::Impl {
public:
    QSerialPort port;
};

SerialScanPort::SerialScanPort(QObject *parent) : ScanPort(parent), d(new Impl)
{
    connect(&d->port, &QSerialPort::readyRead, this, [this] {
        if (property("notify").toBool()) emit received();
    });
}

SerialScanPort::~SerialScanPort() { delete d; }

bool SerialScanPort::open(qint16 portNo, const QString &settings, const QString &mapText, bool xonXoff, bool notify, int *errorNumber,
                          QString *error)
{
    close();
    const QString device = gsSerialDevicePath(portNo, mapText);
    if (device.isEmpty()) {
        if (errorNumber) *errorNumber = kInvalidPort;
        if (error) *error = gsPortFaultText(PortFault::UnknownName, QStringLiteral("COM%1").arg(portNo));
        return false;
    }
    SerialLineSettings s;
    s.parse(settings);
    // QSerialPort keeps these values while it is closed and applies them as it opens.
    d->port.setPortName(device);
    d->port.setBaudRate(s.baud);
    d->port.setDataBits(QSerialPort::DataBits(s.dataBits));
    // Any count other than 2 means one stop bit, just as an unlisted parity letter below means no
    // parity.
    d->port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    switch (s.parity) {
    case 'E': d->port.setParity(QSerialPort::EvenParity); break;
    case 'O': d->port.setParity(QSerialPort::OddParity); break;
    case 'M': d->port.setParity(QSerialPort::MarkParity); break;
    case 'S': d->port.setParity(QSerialPort::SpaceParity); break;
    default: d->port.setParity(QSerialPort::NoParity); break;
    }
    d->port.setFlowControl(xonXoff ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
    // Once 1024 bytes are waiting, QSerialPort takes no more from the system until readAll() makes
    // room.
    d->port.setReadBufferSize(1024);
    setProperty("notify", notify);
    if (!d->port.open(QIODevice::ReadOnly)) {
        // A port number without its device is the invalid port of the original.
        if (errorNumber) *errorNumber = d->port.error() == QSerialPort::DeviceNotFoundError ? kInvalidPort : int(d->port.error());
        if (error)
            *error = gsPortFaultText(portFaultOfSerial(d->port.error(), portAccessOf(device), PortFault::OpenFailed),
                                     QStringLiteral("COM%1").arg(portNo), device);
        return false;
    }
    return true;
}

void SerialScanPort::close()
{
    if (d->port.isOpen()) d->port.close();
}

bool SerialScanPort::isOpen() const { return d->port.isOpen(); }
qint64 SerialScanPort::bytesAvailable() const { return d->port.bytesAvailable(); }
QByteArray SerialScanPort::readAll() { return d->port.readAll(); }

void SerialScanPort::takeArrived()
{
    // Reads what the device holds without waiting; readyRead tells it.
    if (d->port.isOpen()) d->port.waitForReadyRead(0);
}
