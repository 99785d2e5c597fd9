#pragma once
// Rules of the receipt points window that need no window: the receipt identification, the save's checks
// and the two points slips. Its writer is in the books (records/receipt_points.h).
#include <QByteArray>
#include <QDate>
#include <QString>

#include "foundation/currency.h"
#include "records/receipt_points.h"

// A receipt's 14-digit identification: yymmdd, chit number (6), check (2). False for any other length.
struct ChitId {
    qint16 year = 0, month = 0, day = 0;
    qint32 chtNo = 0;
    qint16 check = 0;
};
bool gbDecodeChitId(const QString &digits, ChitId *id);

// Reads the chit (total, points, its customer); all 0 when it or its month table is missing.
void ChitReadRtn(PaddValues &v, qint16 year, qint16 month, qint16 day, qint32 chtNo);
// Reads one customer: kind 0 by number, 1 by barcode, 2 by the number or barcode of a search text.
void CstReadRtn(PaddValues &v, qint16 kind, qint32 number, const QString &text);

// The first refusal of the save, empty when the chit may take the points.
QString gsPaddRefusal(const PaddValues &v, qint16 workYear, qint16 workMon);

// The slips' printer bytes: kind 0 the points added (with the chit), 1 the current points.
// date = the work date, time = "hh:mm:ss"; chit = year, month, day, number of the window's boxes.
QByteArray gbPaddSlip(int kind, const PaddValues &v, const QDate &workDate, const QString &time, qint16 chitYear, qint16 chitMon,
                      qint16 chitDay, qint32 chitNo);
// Sends a slip to the receipt printer (nothing without a printer). Empty text on success, else why not.
QString gsPrintPaddSlip(const QByteArray &bytes);
