/*
 * Finds the device behind a COM number through the printer port's resolver, and reads the
 * four-part line settings text.
 */
#include "platform/serial_port_map.h"

#include <QStringList>

#include "platform/printer_port.h"

QString gsSerialDevicePath(qint16 portNo, const QString &mapText)
{
    if (portNo < 1) return QString();
    PortMap map;
    map.paths = PortMap::parsePaths(mapText);
    const PortTarget t = resolvePrinterPort(QStringLiteral("COM%1").arg(portNo), map);
    return t.kind == PortTarget::Kind::None ? QString() : t.path;
}

bool SerialLineSettings::parse(const QString &text)
{
    const QStringList p = text.split(u',');
    if (p.size() != 4) return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    const qint32 b = p[0].trimmed().toInt(&ok1);
    const QString par = p[1].trimmed().toUpper();
    const int d = p[2].trimmed().toInt(&ok2);
    const int s = p[3].trimmed().toInt(&ok3);
    // The length test is needed because contains() would also accept an empty text or a run such
    // as NEO.
    if (!ok1 || !ok2 || !ok3 || b <= 0 || par.size() != 1 || !QStringLiteral("NEOMS").contains(par)
        || d < 5 || d > 8 || (s != 1 && s != 2))
        return false;
    // Nothing is assigned before every check has passed.
    baud = b;
    parity = par[0].toLatin1();
    dataBits = d;
    stopBits = s;
    return true;
}
