#pragma once
// Discounts the cashier gives from the keyboard: a rate on one line (F7 under the line) and the
// terminal's whole-sale rate (End applies, Home removes).
#include <QString>

#include "foundation/currency.h"
#include "sales/sale_cells.h"

// A line's amount after a rate: (100 - rate) % of base cut to whole won, then down to a multiple of 10
// (towards minus infinity for a return line).
Currency gcLineDcAmount(Currency base, Currency rate);

// F7 on the entry row below a goods line: the rate typed in the entry row's code cell.
enum class LineDcResult {
    NoRate,  // nothing typed (or 0): nothing changes, the key ends without the common tail
    Refused, // negative or above 99: the entry row is deleted, no line changes, no common tail
    Done,    // the line above was discounted (or had no goods) and the entry row cleared; common tail
};
LineDcResult ApplyLineDc(SaleCells &cells, int row);

// Whole-sale discount over the eligible lines (8- or 13-character EAN codes that are no scale or store
// codes, outside bundles and excluded goods, amount not 0). remove 1, or a rate of 1, puts quantity x
// unit price back. A rate outside 1..30 changes nothing.
void ApplyAllDc(SaleCells &cells, Currency rate, qint16 remove);

// The rate box's text as the stored rate: whole number 1..30, anything else 0.
Currency gcAllDcRate(const QString &boxText);
