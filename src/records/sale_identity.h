#pragma once
// A sale recognised by what it is, whatever chit number it was stored under: its day, terminal, time of
// writing, total and goods lines. A store whose answer was lost with the link may have reached the shop
// after all; a store tried again and the offline sending look for the sale there before writing it.
#include <QString>
#include <functional>

#include "foundation/database.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"

// The number under which the month tables PanChit / PanGods + suffix of conn hold the sale h with its lines
// (same day, terminal, time of writing, total, card part and goods lines), or 0 when they hold none or h has no time of
// writing. A failing query throws DbError.
// onlyNo > 0: only a sale under that number counts. otherSale: numbers the caller knows to hold another sale
// are passed over, however alike that sale is.
qint32 glStoredChitNo(const DbConn &conn, const QString &suffix, const PanChitRow &h, const PanGodsRows &lines,
                      qint32 onlyNo = 0, const std::function<bool(qint32)> &otherSale = {});
