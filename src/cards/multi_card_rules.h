#pragma once
// Rules of the multi-merchant card approval without a window: the months each merchant slot is approved
// with, the question about shares too small for instalments, the storing of an approved slot and the
// KICC texts that approve a slot or take it back.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

#include "foundation/currency.h"
#include "records/sale_payments.h"

using MultiShares = std::array<Currency, 5>;

// A share is too small for instalments when it lies strictly between 0 and 50,000 won.
bool MultiShareSmall(Currency share);

// Months of slots 0 to 4 for the months typed: below 60 a small share is paid at once; from 60 on slot 0
// keeps the typed figure (60 when small) and the others take the figure less 60.
std::array<qint16, 5> MultiSlotMonths(qint32 typed, const MultiShares &cardShares);
// The months the sale's header keeps after a split approval: those typed, or none (lump sum) when every slot
// sent (a card share not 0) went out as a lump sum.
qint16 MultiHeaderMonths(qint16 typed, const std::array<qint16, 5> &months, const MultiShares &cardShares);
// Two characters: "00" + months, last two.
QString MultiMonthsText(qint16 months);

// The question asked before instalments of 1 to 59 months when some share is small; empty when none is.
// captions: merchants 1 to 4 (slot 0 is "매장").
QString MultiSmallShareQuestion(qint32 typedMonths, const MultiShares &cardShares, const QStringList &captions);

// The terminal ID of a merchant slot on this POS: VokRegistry "PosMultiCardDanNo" + POS 2 digits + slot 2 digits.
QString MultiSlotDanKey(qint16 posNo, int slot);

// What the screen shows of a slot's approval once its reply was read.
struct MultiSlotApproval {
    QString txtiCard, txtiNo, txtiDate, lblMeipCode, lblMeipName, lblGaM;
};
struct MultiSlotContext {
    qint16 workYear = 0, workMon = 0, workDay = 0, posNo = 0;
    Currency cardShare, cashShare;
    QString danNo;
    QDateTime now;
};
// Stores the approval into slot i (0 to 5) of the card records; PcdHalbu is left as the run set it, and the
// amounts are not touched for slot 5.
void SetMultiCardSlot(PanCardRows &rows, int slot, const MultiSlotApproval &screen, const MultiSlotContext &ctx);

// The 324-character KICC sign-pad text that approves a slot: the card text as swiped, the slot's terminal ID,
// months and share.
QByteArray MultiKiccApprovalText(const QString &danNo, const QString &card, qint16 months, Currency share, qint16 signPad);

// The request that takes back the approval stored in slot i: the KICC sign-pad cancellation text (van 1,
// 324 characters) or the body of a NICE cancellation (van 9, 236 characters, the counter read, not stepped);
// empty for any other network.
QByteArray fsMakeMultiCancelData(const PanCardSlot &slot, qint16 van, qint16 signPad, Currency counter);
