#pragma once
// What a text typed into the chit-number box names, and the code a stored line is typed back with.
#include <QString>

#include "foundation/currency.h"

struct ChitRecallTarget {
    enum Kind { None, SaleChit, ScreenPrint };
    Kind kind = None;
    QString date;     // yyyymmdd
    qint32 chtNo = 0;
    // yymm of the date: the month table the chit lives in.
    qint16 yymm() const { return qint16(date.mid(2, 4).toInt()); }
};

// "yymmdd-n" a chit of that date; up to 6 characters a chit of the work date; 14 digits a receipt
// identification number (check digits not tested); 13 digits a screen-print chit. Chit numbers typed
// in the first two forms must be 1..999999; any number past that, one beyond every amount included,
// recalls nothing. A date part that is no valid date recalls nothing, so it never names a month table.
ChitRecallTarget SeekPanChitTarget(const QString &typed, qint16 workYear, qint16 workMon, qint16 workDay);

// The code a stored line is entered with: the goods number without a barcode; for a barcode on one
// of the shop's scale prefixes whose amount size setting is 1, the prefix, characters 4..7 and seven
// zeros; else the barcode.
QString gsRecallCodeText(const QString &barcode, Currency gdsNo, const QString &julBarcode, const qint32 julGumSize[6]);

// Why a recall offline found nothing more: only this counter's offline sales are at hand (empty online, onLine 1).
QString gsOfflineRecallNote(qint16 onLine);
