#pragma once
// Printing a stored sale's receipt again: its stored receipt file under the reprint title, or, when there is
// none, the receipt composed again from the stored chit with the given kind (6 reprint, 8 collected credit).
#include <QString>

// The customer and held-sale images are put back afterwards; after a recomposed receipt the sale images
// hold the reprinted chit. A chit number of 0 prints nothing.
void ReprintChit(const QString &date, qint32 chtNo, qint16 kind);
