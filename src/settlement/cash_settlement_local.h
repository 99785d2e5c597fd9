#pragma once
// Small helpers the cash settlement's files share (values, points, point-up, save, finish).
#include <QDate>
#include <QString>
#include <cmath>

#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "printing/receipt_db_source.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/sale_screen_records.h"
#include "records/shop_header.h"
#include "schema/table_creation.h"
#include "settlement/cash_settlement.h"

// A stored sale's finishing, or a correction's two (the corrected sale and its pay-back): what it reads of the
// shop is read once, and its action-log rows go in together when it ends.
struct SaleFinishing {
    PosLogsGathered logs;
    ShopHeaderKept shopHeader;
    ReceiptReadsKept receipts;
    PartnersByNoKept partners;
};

namespace {

inline qint16 reg16(const char *key) { return qint16(glRegInt(QString::fromLatin1(key))); }

inline QString workDateText() { return gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0); }
inline qint16 workYyMm() { return giYyMm(giWorkYear, giWorkMon); }
inline QString monTable(const char *base) { return gsMonTableName(QString(), QString::fromLatin1(base), workYyMm()); }

inline bool unitsSet(const CashSettlement &s)
{
    return s.iBnsMnySel != 0 && !s.cBnsJumsu.isZero() && !s.cBnsGum.isZero() && !s.cBnsMoney.isZero();
}

inline Currency floorTimes(Currency a, Currency unit, Currency money)
{
    return Currency::fromDouble(std::floor(a.toDouble() / unit.toDouble()) * money.toDouble());
}

inline QDate today() { return gfPosClock().date(); }

} // namespace
