/*
 * Maps a network number to the server address and port a settings window offers; the address is
 * looked up through its setting's key, the port is a constant.
 */
#include "settings/card_servers.h"

#include "foundation/pos_settings.h"

QString gsCardServerKey(qint16 van)
{
    switch (van) {
    case 1: return QStringLiteral("gsSetKiccServer");
    case 5: return QStringLiteral("gsSetSmartroServer");
    case 8: return QStringLiteral("gsSetKocesServer");
    case 9: return QStringLiteral("gsSetNiceServer");
    default: return QString();
    }
}

QString gsCardServerAddr(qint16 van)
{
    const QString key = gsCardServerKey(van);
    return key.isEmpty() ? QString() : GetPosSetting(key).trimmed();
}

// The sign pad matters only for networks 1 and 5; 8 and 9 ignore it.
QString gsCardServerPort(qint16 van, bool signPad)
{
    switch (van) {
    case 1: return signPad ? QStringLiteral("15700") : QStringLiteral("5500");
    case 5: return signPad ? QStringLiteral("5500") : QStringLiteral("5801");
    case 8: return QStringLiteral("10015");
    case 9: return QStringLiteral("7704");
    default: return QString();
    }
}
