#pragma once
// Reading one goods item for selling: by goods number, barcode, hot-key number or programmable key.
// Each fills gtGdsCode from the first row and sets beside it the bundle number, the set goods key of a
// valid set discount and the current trade partner's own price. All on gAdoMain; a failing query throws
// DbError to the caller.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "foundation/currency.h"
#include "devices/frm_gds_select.h" // gsGdsSelSql, gcGdsSelKey
#include "foundation/recordset.h"
#include "foundation/sql_statement.h"

// Results beside the goods record; 0 at the start of every look-up but the pack choice.
inline Currency gcBssNo;
inline Currency gcCmsNo;
inline Currency gcTrsDanga;
// The pack window (shows gsGdsSelSql, sets gcGdsSelKey) and the key-list window, shown modally.
// Unset, the pack choice counts as cancelled and the key list shows nothing.
inline std::function<void()> gfnShowGdsSelect;
inline std::function<void()> gfnShowKeylist;

qint32 glReadGdsNo(Currency gdsNo);
// countOnly not 0: the row count alone, nothing read. A barcode of 8 to 10 characters that no goods
// carries is tried as a goods number. goods, when given, receives how many goods items carry the barcode,
// told by their keys among the look-up's rows (the row count also counts an item once per set and bundle
// it belongs to); when it is more than one nothing is read, so a refusal leaves the records as they were.
qint32 glReadGdsBarcode(const QString &code, qint16 countOnly, qint32 *goods = nullptr);
// What the lines of a stored sale put back on the sales screen read of their goods, read ahead in one statement:
// each goods item by its key and, for one with a barcode, every row the look-up of that barcode reads (its sets
// and bundles, and the current trade partner's price). While one lives, glReadGdsBarcode answers those barcodes
// from it with the rows the database would give; any other code is read as always.
class GoodsReadAhead {
public:
    // Throws DbError.
    explicit GoodsReadAhead(const QList<Currency> &keys);
    ~GoodsReadAhead();
    GoodsReadAhead(const GoodsReadAhead &) = delete;
    GoodsReadAhead &operator=(const GoodsReadAhead &) = delete;
    // The goods item of that key into gtGdsCode; false when it is not on file.
    bool moveGoods(Currency key) const;
    // The rows the look-up of that barcode reads; null when it was not read ahead.
    std::unique_ptr<Recordset> rowsOfBarcode(const QString &code) const;
    // The partner whose prices it read.
    Currency partnerKey() const { return m_trsKey; }

private:
    std::unique_ptr<Recordset> m_rs;
    QHash<qint64, int> m_goodsRow;          // goods key to its row
    QHash<QString, QList<int>> m_barcodeRows; // barcode (trailing blanks dropped) to the look-up's rows
    Currency m_trsKey;
};

// Hot-key number typed in the code cell (1001..1999 read as key 1..999) on the keyboard's key page.
// A number that several keys share shows the key list and reads nothing: the result is then 0, so the
// goods read before are never put on a line.
qint32 glReadGdsKeyNo(Currency keyNumber, qint16 shift);
// Key of a programmable keyboard. 0 also when the pack choice was cancelled.
qint32 glReadGdsKeyValue(qint32 keyValue, qint16 shift);
// The variants of a pack key: 0 nothing to choose, -1 cancelled, else the chosen goods key.
Currency gcChooseKey2Pack(Currency gdsKey, qint16 key2Sel, qint16 key2No);
