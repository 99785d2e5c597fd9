#pragma once
// The original's serial port numbers (COM1, COM2 ...) on this machine. The map text is the printer port's
// ("COM1=/dev/ttyUSB0;COM3=/dev/ttyS2"); a number it does not hold goes to /dev/ttyS<n-1>.
#include <QString>

// Device path for a port number; empty for a number below 1.
QString gsSerialDevicePath(qint16 portNo, const QString &mapText);

// Line settings in the original's form "9600,N,8,1" (speed, parity N/E/O/M/S, data bits, stop bits).
struct SerialLineSettings {
    qint32 baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    // False when the text is not of that form; the fields then keep their defaults.
    bool parse(const QString &text);
};
