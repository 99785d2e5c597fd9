#pragma once
// Reading one goods item for selling: by goods number, barcode, hot-key number or programmable key.
// Each fills gtGdsCode from the first row and sets beside it the bundle number, the set goods key of a
// valid set discount and the current trade partner's own price. All on gAdoMain; a failing query throws
// DbError to the caller.
#include <QString>
#include <functional>

#include "foundation/currency.h"
#include "devices/frm_gds_select.h" // gsGdsSelSql, gcGdsSelKey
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
// Hot-key number typed in the code cell (1001..1999 read as key 1..999) on the keyboard's key page.
// A number that several keys share shows the key list and reads nothing: the result is then 0, so the
// goods read before are never put on a line.
qint32 glReadGdsKeyNo(Currency keyNumber, qint16 shift);
// Key of a programmable keyboard. 0 also when the pack choice was cancelled.
qint32 glReadGdsKeyValue(qint32 keyValue, qint16 shift);
// The variants of a pack key: 0 nothing to choose, -1 cancelled, else the chosen goods key.
Currency gcChooseKey2Pack(Currency gdsKey, qint16 key2Sel, qint16 key2No);
