#pragma once
// Small helpers the sale grid's key files share (item entry, line confirmation, bundles, the dispatcher).
#include <QString>

#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"
#include "sales/unit_price.h"

namespace {

inline Currency safeVal(const QString &s)
{
    try {
        return gcVal(s);
    } catch (const CurrencyOverflow &) {
        return Currency();
    }
}

inline QString workDateText() { return gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0); }

inline CustomerFacts currentCustomer() { return CustomerFacts{gtCstCode.CcdKey, gtCstCode.CcdDegree}; }

} // namespace
