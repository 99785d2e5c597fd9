#pragma once
// The reads and writes the sales and settlement screens ask for. Each throws DbError when the database
// refuses; the screen decides what a failure means for the cashier.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "foundation/outermost_scope.h"
#include "records/goods_customer_records.h"

// A goods item with an "88" barcode and no standard price takes the price typed on its line as its
// standard price. True when it was written.
bool gbWriteTypedGdsMech(Currency gdsKey, Currency price);

// The partner's remembered price of a goods item (TrsPris), inserted or replaced in a transaction of its
// own on the shop database.
void WriteTrsPrisRow(Currency trsKey, Currency gdsKey, Currency price, const QDateTime &now);

// A bundle promotion (BsnCode) by its number.
struct BundlePromotion {
    qint32 bsnNo = 0;
    qint32 bsnSu = 0;      // units per bundle
    Currency bsnMech;      // price of one bundle
    qint32 bsnSaleSel = 0; // 9 = off
    QString bsnStDate, bsnEdDate; // yyyymmdd; both empty = every day
    qint32 bsnYoil = 0;    // 0 every day, 1 Monday .. 7 Sunday
    qint16 bsnSaleGbn1 = 0, bsnSaleGbn2 = 0;
    QString stTime[3], edTime[3]; // hhmmss
    qint16 winGbn[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    QSet<qint64> members;  // the goods keys belonging to it
};
// The promotion with its member goods, in one statement.
std::optional<BundlePromotion> ReadBundlePromotion(Currency bsnNo);

// The customers whose barcode is the code, on the customer database of the central-link state: how many,
// and the customer when exactly one. No customer database: none.
struct CstByBarCode {
    qint32 count = 0;
    CstCodeRow cst;
};
CstByBarCode ReadCstByBarCode(const QString &code);

// The shop's sale period (the first SleDate row): its switch and its dates as yyyymmdd numbers; none when
// SleDate has no row. A value that is no number reads as 0.
struct SleDateRow {
    qint16 saleSel = 0;
    Currency stDate, edDate;
};
std::optional<SleDateRow> ReadSleDateRow();

// A partner (TrsCode) by its number: key, number and trimmed name; none when there is no such partner.
struct TrsByNo {
    Currency key, no;
    QString name;
    QString psn; // the partner's contact person
};
std::optional<TrsByNo> ReadTrsByNo(Currency no);
// While one lives, a partner is read by its number once on a connection (a stored sale's finishing puts the
// screen's partner back for each sale it finishes).
struct PartnersReadByNo {
    QHash<std::pair<const DbConnection *, QString>, std::optional<TrsByNo>> read;
};
using PartnersByNoKept = OutermostScope<PartnersReadByNo>;
// A partner's number by its key; none when there is no such partner.
std::optional<Currency> ReadTrsNoOfKey(Currency key);

// The stored barcode a scanned serial code completes to: an 8-digit barcode starting with the code
// (eightDigitPrefix) or the 13-digit barcode equal to it. Empty when none is stored.
QString ReadCompletedBarcode(const QString &code, bool eightDigitPrefix);

// A goods item's standard prices and its points rule (GcdSss5), as a sold line keeps them.
struct GoodsStdPrices {
    Currency danga, mech, danga2, mech2;
    qint16 pointRule = 0;
};
std::optional<GoodsStdPrices> ReadGoodsStdPrices(Currency gdsKey);

// The shop's business number (ComCode.ComSaupNo); none when ComCode has no row.
std::optional<QString> ReadShopSaupNo();
