#pragma once
// Opening the coin dispenser on a serial port number (the dispenser library's call). The result is the
// library's own; the login does not use it.
#include <QtGlobal>

qint32 CoinOpen(qint16 portNo);
