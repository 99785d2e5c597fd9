#pragma once
// A merchant slot of a multi-merchant card sale approved again at the host after its cancellation: the sale's
// card row carries the new approval from then on.
#include <QString>

// Writes the new approval number and date into the card row of `slot` of the chit (date8, chtNo) of month
// tables yymm, on the shop database and on the terminal's where it is another. True when the shop's row holds it.
bool gbStoreSlotReapproval(qint16 yymm, const QString &date8, qint32 chtNo, int slot, const QString &cmitNo, const QString &cmitDate);
