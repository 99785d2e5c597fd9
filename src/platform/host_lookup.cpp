/*
 * Turns a host name into IPv4 text, holding the caller meanwhile; a blank name, a failed look-up
 * and a host without an IPv4 address all give the same fallback text.
 */
#include "platform/host_lookup.h"

#include <QHostAddress>
#include <QHostInfo>

QString gsIpAddrText(quint8 b1, quint8 b2, quint8 b3, quint8 b4)
{
    return QStringLiteral("%1.%2.%3.%4").arg(b1).arg(b2).arg(b3).arg(b4);
}

QString GetIPFromHostName(const QString &hostName)
{
    const QString none = QStringLiteral("No DNS Entry");
    if (hostName.trimmed().isEmpty()) return none;
    const QHostInfo info = QHostInfo::fromName(hostName);
    if (info.error() != QHostInfo::NoError) return none;
    for (const QHostAddress &a : info.addresses()) {
        bool ok = false;
        // The value is in host order, so its top byte is the first number.
        const quint32 v = a.toIPv4Address(&ok);
        if (ok) return gsIpAddrText(quint8(v >> 24), quint8(v >> 16), quint8(v >> 8), quint8(v));
    }
    return none;
}
