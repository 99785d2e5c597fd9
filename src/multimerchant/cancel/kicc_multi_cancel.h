#pragma once
// Cancelling every merchant slot of a sale through the KICC sign pad under one signature.
#include <QByteArray>
#include <QString>

#include "foundation/card_mask.h"
#include "records/sale_payments.h"

class frmCardMultiCancel;

// The 324-character pad text of slot: "D2" cancels the approval it names, "D1" (reapprove) approves the
// slot's amount again. card is the card text the cashier entered; ident the fixed identification text.
QByteArray MakeKiccMultiText(const PanCardSlot &slot, const QString &card, bool reapprove, qint16 signPad, const QString &ident);
// The identification text of the pad requests, from the settings (" VU1011234567890 " when unset).
QString gsKiccPadIdent();
// A KICC reply is a done cancellation or approval only when bytes 9 to 12 are four digits reading 0.
bool KiccReplyDone(const QString &reply);

// 0 when every slot with a card amount not yet held by the window was cancelled; 9999 when a slot was
// refused (the slots of this run rolled back as far as the network allowed, gtPanCard cleared).
qint32 KiccMultiCancel(frmCardMultiCancel &w);

// Writes a standing re-approval into the original sale's card row of slot, on both databases, shows it in
// the slot's row of the window and marks the window's sale as approved again. True when the shop's row holds it.
bool StoreMultiReapproval(frmCardMultiCancel &w, int slot, const QString &cmitNo, const QString &cmitDate);
// One card-log row of the message (kind 0 to 3), the card number masked where `numbers` says a request
// carries it (none for a reply).
void LogMultiCancel(const QString &message, qint16 gbn, const NumberFields &numbers = {});
