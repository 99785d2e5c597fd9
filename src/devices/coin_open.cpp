#include "devices/coin_open.h"

#include "platform/coin_dispenser.h"

qint32 CoinOpen(qint16 portNo) { return coinDispenser().open(portNo); }
qint16 CoinOut(qint16 amount) { return coinDispenser().out(amount); }
