#pragma once
// The goods look-up's one query: a text search or a condition search over the goods with the partner's
// designated prices, trade-goods marks and last trades, the stock of the work month when asked, narrowed to
// the partner's last 3, 6 or 12 months when chosen, ordered by the search mode. Every value is bound.
#include <QString>

#include "foundation/currency.h"
#include "foundation/database.h"
#include "foundation/sql_statement.h"

struct GdsSearchConditions {
    QString gname, gname1, gkyg, gbar; // texts, "" none
    Currency gno1 = Currency(1), gno2 = Currency(999); // first group range, 0 read as 1 and 999
    bool classOnly = false;                        // 분류: class rows only
    Currency tkey, b1key, b2key, b3key;            // buying partner and departments, 0 none
    qint16 selt1 = 0, selt2 = 0, selt3 = 0;        // 중요, 선택, 단종: 0 all, 1 on, 2 off
};

struct GdsQueryInput {
    Currency trsKey;          // the window's partner, 0 none
    QString findText;         // "" = condition search
    qint16 helpMode = 1;      // 0 number, 1 name, 2 barcode, 3 last trade
    bool stName = false, multi = false, stBar = false, delt = false, jego = false;
    qint16 trsMonSpan = -1;   // -1 none, 0 three months, 1 six, 2 twelve
    qint16 workYear = 0, workMon = 0, workDay = 0;
    GdsSearchConditions cond;
};

SqlStatement MakeGdsSql(const GdsQueryInput &in, DbBackend backend);

// The months window of the last-trade search: first day of the month `span` steps back to day 31 of the
// work month, as yyyymmdd texts.
struct TrsMonWindow {
    qint16 y1 = 0, m1 = 0, d1 = 1, y2 = 0, m2 = 0, d2 = 31;
    QString from, to;
};
TrsMonWindow trsMonWindow(qint16 year, qint16 month, qint16 span);
