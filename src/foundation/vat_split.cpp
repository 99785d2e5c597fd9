/*
 * Derives the supply value from the taxed amount and gets the VAT by subtraction, not from a rate
 * of its own.
 */
#include "foundation/vat_split.h"

#include <cmath>

#include "foundation/values.h"

namespace {

// Supply value and VAT of a taxed part that is not negative.
VatSplit splitSize(Currency taxed, SupplyRounding how)
{
    switch (how) {
    case SupplyRounding::Floor: {
        const Currency supply = (taxed / Currency::fromText(QStringLiteral("1.1")) + Currency::fromText(QStringLiteral("0.5"))).floorWhole();
        return {supply, taxed - supply};
    }
    case SupplyRounding::CutThenFloor: {
        const Currency supply = gcGumAdd(gcGumDiv(taxed, Currency::fromDouble(1.1), 2), Currency::fromDouble(0.5), 0);
        return {supply, gcGumSub(taxed, supply, 0)};
    }
    case SupplyRounding::Nearest:
        break;
    }
    // The 0.5 goes in before rounding to nearest, so the modes are not interchangeable: 1000 gives
    // 909.09 + 0.5 = 909.59, hence 910 and 90 here, but 909 and 91 under Floor.
    const Currency supply(qint64(std::nearbyint(taxed.toDouble() / 1.1 + 0.5)));
    return {supply, taxed - supply};
}

} // namespace

VatSplit gtVatSplit(Currency total, Currency taxFree, SupplyRounding how)
{
    const Currency taxed = total - taxFree;
    if (taxed >= Currency()) return splitSize(taxed, how);
    const VatSplit size = splitSize(-taxed, how);
    return {-size.supply, -size.vat};
}
