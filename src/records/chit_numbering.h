#pragma once
// Chit numbers: unique per day within a table, 1 to 999999. Sale chits take either a running number in
// two bands (credit 20001..29999, others 1..20000) or a number made from the clock and the terminal
// number; held and delivery chits always take the running number of their day.
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

#include "records/sale_header.h"

constexpr qint32 kChtNoMax = 999999;
constexpr qint32 kChtNoBandLow = 1;
constexpr qint32 kChtNoBandHigh = 20000;
constexpr qint32 kChtNoCreditLow = 20001;
constexpr qint32 kChtNoCreditHigh = 29999;

// The PC clock as the chit writers read it (clock numbers, the customer's last-purchase date).
// Tests put a fixed time here.
inline std::function<QDateTime()> gfPosClock = [] { return QDateTime::currentDateTime(); };

// A sale with a credit part, negative ones included, is numbered in the credit band.
inline bool gbCreditChit(const PanChitRow &h) { return !h.PctOiSang.isZero(); }
// Whether n lies in the running-number band of an ordinary (credit false) or credit sale.
inline bool gbChtNoInBand(qint32 n, bool credit)
{
    return credit ? (n >= kChtNoCreditLow && n <= kChtNoCreditHigh) : (n >= kChtNoBandLow && n <= kChtNoBandHigh);
}
// A number above 999999 starts again at 1.
inline qint32 glWrapChtNo(qint32 n) { return n > kChtNoMax ? 1 : n; }

// hhmm of the time (hour 0 written 24), the last digit of the terminal number, and 0: 14:35 on terminal 3
// gives 143530, 00:07 on terminal 12 gives 240720.
qint32 glClockChtNo(const QTime &time, int posNo);

// Next running sale number of the date in the band of the current sale (gtPanChit's credit part):
// selector 0 reads PanChit + suffix on gAdoMain, any other PanChitT + suffix on gAdoPos. yymm as 2101.
qint32 glPanChtNoNext(const QString &date, qint16 selector, qint16 yymm);
// Next held-chit number of the date: selector 0 WatChit on gAdoMain, other WatChitT on gAdoPos.
qint32 glWatChtNoNext(const QString &date, qint16 selector);
// Next delivery-chit number of the date in BdlChit on gAdoPos.
qint32 glBdlChtNoNext(const QString &date);
// The number a held (WatChitT) or delivery (BdlChit) chit of the date is stored under on gAdoPos: the one
// after the date's highest; past 999999 the lowest number the date leaves free. 0 when none is free.
qint32 glWatChtNoFree(const QString &date);
qint32 glBdlChtNoFree(const QString &date);
// Clock number of this terminal; kind 1 made free in PanChit (gAdoMain), 2 in PanChitT (gAdoPos),
// anything else returned as it is without a query.
qint32 glNewChtNo(qint16 kind);
// First number at or above the candidate that no chit of the work date holds in PanChit + suffix (gAdoMain).
qint32 glFreeChtNo(qint32 candidate);
// The same in PanChitT + suffix on gAdoPos.
qint32 glFreeChtNoT(qint32 candidate);
