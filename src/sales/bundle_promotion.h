#pragma once
// Bundle promotions: a fixed number of units of a group of goods for one price. The member lines are
// pooled (sold and returned lines apart), the complete bundles priced at the promotion price, the rest
// at the normal price of the cheapest lines, and the result spread over the lines' amounts.
#include <QString>
#include <functional>

#include "foundation/currency.h"
#include "records/sale_screen_records.h"
#include "sales/sale_cells.h"
#include "sales/unit_price.h"

// BundlePromotion, the promotion as read, is declared with its read (records/sale_screen_records.h).

// Whether the promotion applies now: switched on, in its dates, for this customer, weekday and time.
// todayText yyyymmdd (work date), nowText hhmmss (clock), weekday 1 Monday .. 7 Sunday of the work date.
bool bundleApplies(const BundlePromotion &b, const QString &todayText, const QString &nowText, int weekday,
                   const CustomerFacts &cst);

// Re-prices the member lines of the promotion (isMember tells by goods key) over the whole grid,
// writing their amounts. The unit prices stay.
void spreadBundle(SaleCells &cells, const BundlePromotion &b, const std::function<bool(Currency gdsKey)> &isMember);
