#pragma once
// Rules of the goods windows that need no window or database: the picker's routing of a typed text,
// prices and rates, key and number allocation, the sale-period test, the price check's code widening,
// the web price service's reply and the look-up's start-position jump.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include "foundation/currency.h"

// ---- Goods picker: how a typed text is handed on.
struct HelpKind {
    qint16 kind = 0; // 0 own list, 1 goods by name, 2 goods by barcode, 3 partner, 4 customer
    QString text;    // the text handed on
};
HelpKind helpKindOf(const QString &typed);

// ---- Prices.
// Purchase price with VAT: p when tax kind is 1, else p x 1.1 + 0.5 to a whole number, halves to even.
Currency gcDangaWithVat(Currency purchase, Currency taxKind);
// Margin rate of a price over the purchase cost: onPrice (P-C)/P*100, else (P-C)/C*100; a failing
// division or overflow gives 0.
Currency gcMarginRate(Currency price, Currency cost, bool onPrice);
// The web grid's percentages: (sale - purchase) / divisor x 100, 0 when the divisor is 0.
Currency gcXgsRate(Currency sale, Currency purchase, bool onSale);

// ---- New goods: key and number.
// yy mm dd nnnn as a number.
Currency gcNewGdsKey(const QDate &date, int serial);
// First free serial at or above `start`, walking the used serials of the group in ascending order.
int nextFreeSerial(const QList<int> &usedAscending, int start);
// The goods number of the group 099 099 and a serial (only its last four digits count).
Currency gcNewGdsNo(int serial);

// ---- Sale period.
struct SaleWindowFacts {
    qint16 saleSel = 0;
    QString stDate, edDate;  // yyyymmdd texts
    QString stTime[3], edTime[3];
};
// On sale when the switch is 1, the work date lies in the dates and the time in a window (or all six
// window bounds are 0). Every text reads as a number, empty as 0.
bool gbOnSaleNow(const SaleWindowFacts &f, qint32 workDate, qint32 time);
// "2024.03.01~2024.03.31": each date laid into "@@@@.@@.@@" from the right.
QString gsSalePeriodText(const QString &stDate, const QString &edDate);
QString gsAtPattern(const QString &text); // one date in the pattern

// ---- Price check: the code looked up and how.
struct PriceCheckQuery {
    enum Kind { Exact, Prefix8, Exact13 } kind = Exact;
    QString code;
};
PriceCheckQuery priceCheckQueryOf(const QString &received);

// ---- Web price service reply.
struct XgsReply {
    QList<QStringList> rows; // trimmed items of each data row, in reply order
    bool malformed = false;
};
// CR dropped, LF and "<P>" end a line; data lines begin (trimmed) with "~>", split at apostrophes. A row
// whose item count is not `items` stops the reading and marks the reply malformed.
XgsReply parseXgsReply(const QString &reply, int items);

// ---- Look-up: start-position jump. Rows are the texts of the mode's column (number mode: the number texts).
// Returns the 1-based row, 0 for none. mode 0 number, 1 name, 2 barcode, 3 last trade (never).
int goTypedRowOf(int mode, const QStringList &columnTexts, const QString &typed, Currency typedNo);
