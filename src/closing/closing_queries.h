#pragma once
// Every query of the day closing: the screen's totals (open closing and saved twin), the report's sections,
// the deposit list and the shift close. A closing covers the terminal-local month tables of the month before,
// of and after the work date; each month is one select, the selects are joined by UNION ALL in a derived
// table and summed or grouped again outside. Table names come only from checked yymm numbers; every key,
// date and amount is bound.
#include <QString>
#include <QVector>

#include "foundation/currency.h"
#include "foundation/sql_statement.h"

// The work date and the three month tables of a closing. Other screens of the closing spell these
// PrevMon/CurMon/NextMon and PrevMonOk/CurMonOk/NextMonOk.
struct ClosingMonths {
    QString msWorkDate;  // yyyymmdd
    QString msMonPrev, msMonCur, msMonNext;  // yymm
    bool mbMonPrev = false, mbMonCur = false, mbMonNext = false;

    // Texts only; every flag false.
    static ClosingMonths fromWorkDate(qint16 year, qint16 month, qint16 day);
    // Sets the flags from the terminal database (PanChitT + yymm exists).
    void readTables();
    // The yymm numbers whose table exists, in the order previous, current, next.
    QVector<qint16> present() const;
};

// A saved closing (TemChit date and number); an empty date means the open closing.
// The month lists the builders take: ClosingMonths::present() for the open closing, savedClosingMonths()
// for a saved one (the months of its own chits).
struct SavedClosingKey {
    QString date;
    qint32 no = 0;
    bool isSaved() const { return !date.isEmpty(); }
};

// The report's list sections, in printing order.
enum class ClosingSection { Meip, Bmn1, Bmn2, Bmn3, Banpum, CardSale, CardDetail, OiSang, OiReturn, Coupon };

// The months of a saved closing's own chits (TemDetail) whose PanChitT table exists, in date order.
// A database failure throws DbError.
QVector<qint16> savedClosingMonths(Currency psnKey, const SavedClosingKey &saved);

namespace closingsql {

// An empty sql means no month table exists: nothing is to be run, the result is no row.
// Grid rows: Ord (0 sales, 1 returns), GcdNo, GcdBarCode, GcdName, GcdKyg, GcdSel1, PcgGdsKey, PcgSu, PcgGum.
SqlStatement goodsGrid(const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved);
// One row: Bansu, the number of chits with a negative total.
SqlStatement returnCount(const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved);
// The cashier's open deposits (ORD 0, every terminal and date) then the open float of this terminal (ORD 1).
SqlStatement floatAndDeposits(Currency psnKey, qint16 posNo);
// TmiIntDate, TmiIntTime, TmiInitGum, TmiMidGum of a saved closing.
SqlStatement savedFloat(Currency psnKey, const SavedClosingKey &saved);
// One row: PctRGum, PctMoney, PctCard, PctOisang, PctCSobi of the collection chits.
SqlStatement collections(const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved);
// One row of sums of the sale chits (collections left out) with their payment lists.
SqlStatement moneyTotals(const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved);
// A report section, ordered by its group columns so both databases list it alike.
SqlStatement section(ClosingSection s, const QVector<qint16> &months, Currency psnKey, const SavedClosingKey &saved);
// Sums of PctHab, PctCSobi, PctOiSang of the open chits (the deposit screen's balance).
SqlStatement depositSales(const QVector<qint16> &months, Currency psnKey);
// The cashier's open deposits at this terminal in write order.
SqlStatement openDeposits(Currency psnKey, qint16 posNo);
// IntInitGum of the open float.
SqlStatement openFloat(Currency psnKey, qint16 posNo);
// The next running number of the float log for a work date and terminal: one row, IntSeqNo (max or Null).
SqlStatement maxFloatLogSeq(const QString &intDate, qint16 posNo);

} // namespace closingsql
