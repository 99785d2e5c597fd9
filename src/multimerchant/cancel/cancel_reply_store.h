#pragma once
// The card row of one merchant slot once the network has cancelled it: re-dated to the work date, under
// this POS and the slot's terminal ID, with the cancellation's approval fields cut from the reply.
#include <QString>

// The slot's terminal ID key: "PosMultiCardDanNo" + POS 2 digits + slot 2 digits.
QString gsMultiDanKey(qint16 posNo, int slot);
// Stores the accepted cancellation reply of slot (0 to 4) into gtPanCard by the network in giSetVan.
void SetMultiCardSlot(qint16 slot, const QString &reply);
