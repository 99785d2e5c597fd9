#pragma once
// The shop's header row (ComCode) as one save read it. The probe that starts a save reads the whole row; its
// receipts print the same row, ms later: while a ShopHeaderKept lives, the row read on a connection is kept for
// every later reader on it.
#include <QHash>
#include <QString>
#include <optional>

#include "foundation/database.h"
#include "foundation/outermost_scope.h"
#include "foundation/recordset.h"

struct ShopHeader {
    QString ComPrtName, ComTel, ComAddr, ComSaupNo, ComPsn, ComUptae, ComJongmok;
};
// The header of the row rs stands on (a Select * of ComCode).
ShopHeader gtShopHeaderOf(const Recordset &rs);

struct ShopHeadersRead {
    QHash<const DbConnection *, std::optional<ShopHeader>> read;
};
using ShopHeaderKept = OutermostScope<ShopHeadersRead>;
// What was read on the connection while one lives: nothing when it was not read (or none lives), else the row, or
// none when ComCode had no row.
std::optional<std::optional<ShopHeader>> gtKeptShopHeader(const DbConnection *conn);
// Kept only while one lives.
void KeepShopHeader(const DbConnection *conn, const std::optional<ShopHeader> &header);
