#pragma once
// Host-name look-up, also a cheap test whether the network answers. Blocks until the resolver answers.
#include <QString>

// The host's first IPv4 address as dotted decimal text, or "No DNS Entry".
QString GetIPFromHostName(const QString &hostName);
// Four address bytes in network order as dotted decimal text ("192.168.0.11").
QString gsIpAddrText(quint8 b1, quint8 b2, quint8 b3, quint8 b4);
