/*
 * Moves the shared card counter in memory first, then writes it to the terminal settings.
 */
#include "cards/card_counter.h"

#include "foundation/pos_settings.h"
#include "foundation/values.h"

bool CardCounterStep(qint32 limit)
{
    gcSetCdCount += Currency(1);
    // With a limit of 9999, 9999 becomes 10000 and then 1.
    if (gcSetCdCount > Currency(qint64(limit))) gcSetCdCount = Currency(1);
    return SavePosSetting(QStringLiteral("gcSetCdCount"), gsCyText(gcSetCdCount, 0));
}

bool CardCounterResync(Currency value)
{
    gcSetCdCount = value;
    return SavePosSetting(QStringLiteral("gcSetCdCount"), gsCyText(gcSetCdCount, 0));
}
