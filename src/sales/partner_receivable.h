#pragma once
// What the current trade partner owes this month, and the text settings of a terminal kept in the shop
// database (the program version each terminal runs).
#include <QString>

#include "foundation/currency.h"

// Ledger balance of the month (sales receivable less collections booked in the ledger), plus credit
// sales, less credit collections of the month's sent chits. A failing query throws DbError.
Currency gcTrsMisu(Currency trsKey, qint16 year, qint16 month);

// Inserts or updates the VokKorea row of the key with the text (cut to 50 display bytes); only the text
// changes in an existing row. Never reports: a failure leaves the row as it was.
void SetKoreaChar(const QString &key, const QString &text);
// The key of this terminal's program version: the terminal number (none for 0) and "gsSetPosVersion".
QString gsPosVersionKey(qint16 posNo);
