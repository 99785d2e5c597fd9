#pragma once
// A card result the card host holds for the sale on the screen while the sale itself is not stored: an
// approval whose save failed, or the cancellation of a correction's pay-back whose save failed. It stays
// with the sale until a save stores it once or the cashier cancels it; the next settlement of the sale
// takes it back instead of asking the host again. Every card path keeps it the same way.
#include <QString>

#include "records/card_cmit.h"
#include "records/sale_payments.h"
#include "records/sale_snapshot.h"

struct CardKept {
    bool held = false;
    CardCmitRec cmit;    // as the card screen left it; a negative amount is a cancellation
    qint16 sss2 = 0;     // the signature flag PclSss2 that went with it
    PanCardRows cards;   // the merchants' card rows of a multi-merchant approval
    SaleSnapshot sale;   // the sale it was made for

    void clear() { *this = CardKept(); }
};
inline CardKept gtCardKept;

// Keeps the card result now in gtCardCmit, gtPanList.PclSss2 and gtPanCard: the host holds it from here on.
void KeepCardResult();
// Settlement opens: a kept result of this same sale is put back into gtCardCmit, gtPanList.PclSss2 and
// gtPanCard (true); one kept for a sale that is no longer on the screen is dropped with DropKeptCard.
bool RestoreKeptCard();

// The Korean sentence for a card result the host holds but no stored sale carries: what the card is
// (approved or cancelled, number and amount) and what the cashier can do next.
QString gsCardKeptText(const CardCmitRec &c, const QString &next);
// A store failed after the card host did its part: the cashier reads what failed, that the card result is
// kept and what to do next; the detail (statements, driver texts) goes to the text log only, masked.
void TellStoreFailedCardKept(const CardCmitRec &c, const QString &next, const QString &detail);
// The sale the card result was made for is no longer on the screen: the cashier is told that the host
// holds it without its sale, and it is forgotten (another sale must never carry it).
void DropKeptCard();
