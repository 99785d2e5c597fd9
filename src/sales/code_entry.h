#pragma once
// What a text typed or scanned into the code cell means. The order of the tests decides: a 5-digit
// number is a barcode, never a hot-key number; a 10-digit number is a goods number, never a barcode.
#include <QString>

#include "foundation/currency.h"

enum class CodeKind {
    Barcode,        // length 5 or 8..13
    HotKey,         // value 1001..1999
    QuantityAbove,  // first character not "0" and value below 1000: quantity for the line above
    CustomerSearch, // value 2700
    NumberCode,     // anything else: the number codes of the screen
};

// 12 characters get a leading "0" (UPC-A to EAN-13); more than 13 are cut to the first 13.
QString gsNormaliseCodeLength(const QString &code);
CodeKind classifyCode(const QString &code);
// 12 digits followed by "-" become the 12 digits and their EAN-13 check digit. True when rewritten.
bool completeDashedBarcode(QString &code);
// Hot-key number: the value of the last three characters of the number's text (1005 gives 5).
Currency hotKeyNumber(Currency value);
