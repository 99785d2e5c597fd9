#pragma once
// Cancelling every merchant slot of a sale at NICE, one slot after the other, with one signature for all.
#include <QByteArray>
#include <QString>

#include "records/sale_payments.h"

class frmCardMultiCancel;

enum class NiceMultiKind {
    Cancel,    // "0420"/"30": cancels the approval the slot names
    Reapprove, // "0200"/"10": approves the slot's amount again
    Reversal,  // "0420"/"10": withdraws a re-approval whose exchange broke, under its counter
};

// The 279-byte request of one slot. card: the card text the cashier entered (held for the run only, the
// rows keep it masked); counter: the transaction counter after its step (its last four digits are sent);
// signData: four-digit length, then the data; empty for the form without signature; ident: the
// identification text of the request.
QByteArray MakeNiceMultiRequest(NiceMultiKind kind, const PanCardSlot &slot, const QString &card, qint64 counter,
                                const QString &signData, const QString &ident);
// The identification text from the settings ("1234567      " when unset).
QString gsNiceMultiIdent();
// The network's four message lines of a refused cancellation, joined by CR LF.
QString NiceRefusalText(const QString &reply);

// 0 when every slot with a card amount not yet held by the window was cancelled; 999 when a request could
// not be sent (the other slots still sent); 9999 after a refusal (the cancelled slots sent for re-approval,
// gtPanCard cleared). Asks for a signature unless the settings say none; without one, NiceMultiCancel.
qint32 NiceMultiCancelSign(frmCardMultiCancel &w);
// The same without signature data.
qint32 NiceMultiCancel(frmCardMultiCancel &w);
