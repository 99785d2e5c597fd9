#pragma once
// The coin dispenser library's calls: opening it on a serial port number, and paying an amount in won.
#include <QtGlobal>

qint32 CoinOpen(qint16 portNo);
// The library's result code: 0 done, -1 not done, -2 amount refused, above 0 short in the dispenser.
qint16 CoinOut(qint16 amount);
