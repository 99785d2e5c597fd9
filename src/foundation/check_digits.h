#pragma once
// Check digits of EAN barcodes, resident registration numbers and the receipt check number,
// and the turning of a dashed short code into an EAN-13 barcode. No database, no state.
#include <QString>

#include "foundation/currency.h"

// EAN check digit as one character: codes of 12 or 13 characters (trimmed) take the EAN-13 digit over the
// first 12, of 7 or 8 the EAN-8 digit over the first 7; "X" for any other length. Non-digits count 0.
QString gsBarCheckDigit(const QString &code);
// "AO"/"AX" for 13 characters, "BO"/"BX" for 8, "?X" otherwise: kind letter, then O when the last
// character equals the check digit. The text is trimmed first.
QString gsBarCheck(const QString &barcode);
// Resident registration number test. The caller's text is left trimmed and without the "-" after the sixth digit.
bool gbJuminCheck(QString &number);
// Two-digit receipt check number of an amount. chitBar1M is the shop setting PosChitBar1M: 1 replaces the
// weighted digit sum by the amount band (0, 10, 20 ... 50 at 10000, 20000 ... 50000 and more).
qint16 giChitBarCheck(Currency value, qint32 chitBar1M);
// "AB-123-45" becomes head + 5 + 5 digits (layout 0) or head + 4 + 6 digits (any other layout) and the
// EAN-13 check digit, in place. Texts whose first "-" is not the third character stay as they are.
void ConvDashBarcode(QString &code, qint16 layout);
