#include "devices/coin_open.h"

#include "foundation/program_folder.h"
#include "platform/coin_dispenser.h"

qint32 CoinOpen(qint16 portNo)
{
    // The simulated dispenser keeps its pay-outs in the program folder, where a person can read them.
    keepCoinRecordIn(ProgramFolder::file(QStringLiteral("CoinPayouts.txt")));
    return coinDispenser().open(portNo);
}
qint16 CoinOut(qint16 amount) { return coinDispenser().out(amount); }
