#pragma once
// Supply value and VAT of an amount that carries 10% VAT. A negative amount (a return, a correction, a
// cancellation) is split as the sale it takes back: its size is split and the sign put back after, so a
// sale and its return net to 0 in supply value and in VAT alike.
#include "foundation/currency.h"

// How amount / 1.1 + 0.5 becomes the whole supply value; each place keeps the rounding it always had.
enum class SupplyRounding {
    Nearest,      // in double precision, halves to even: the sale's totals, the screen print, the inquiry
    Floor,        // Int() in currency arithmetic: the cash receipt issued without a sale
    CutThenFloor, // the quotient cut to two decimals, the sum and the VAT taken down: the cash-receipt messages
};

struct VatSplit {
    Currency supply, vat;
};

// supply + vat + taxFree = total (with CutThenFloor only for a whole amount); the split of (-total, -taxFree)
// is the negation of the split of (total, taxFree).
VatSplit gtVatSplit(Currency total, Currency taxFree = Currency(), SupplyRounding how = SupplyRounding::Nearest);
