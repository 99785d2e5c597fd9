#pragma once
// A sale recognised by what it is, whatever chit number it was stored under: its day, terminal, time of
// writing, total and goods lines. A store whose answer was lost with the link may have reached the shop
// after all; a store tried again and the offline sending look for the sale there before writing it.
#include <QString>

#include "foundation/database.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"

// True when a and b (with their lines) are one sale by date, terminal, total and goods lines (key, quantity
// and amount of each line in use, in order); numbers, payments and times play no part.
bool gbSameSaleLines(const PanChitRow &a, const PanGodsRows &aLines, const PanChitRow &b, const PanGodsRows &bLines);

// The number under which the month tables PanChit / PanGods + suffix of conn hold the sale h with its lines
// (same day, terminal, time of writing, total and goods lines), or 0 when they hold none or h has no time of
// writing. A failing query throws DbError.
qint32 glStoredChitNo(const DbConn &conn, const QString &suffix, const PanChitRow &h, const PanGodsRows &lines);
