#pragma once
// The card networks' usual servers that the settings windows fill in. The addresses are terminal settings
// (empty until the installer sets them); the ports are the networks' own.
#include <QString>

// The address setting of a network: gsSetKiccServer (1), gsSetSmartroServer (5), gsSetKocesServer (8),
// gsSetNiceServer (9); "" for the others.
QString gsCardServerKey(qint16 van);
QString gsCardServerAddr(qint16 van);
// The usual port of a network, with or without a sign pad; "" for a network without a default.
QString gsCardServerPort(qint16 van, bool signPad);
