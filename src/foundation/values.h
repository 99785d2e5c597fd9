#pragma once
// Value conversion and number formats. None of these keeps state, touches a database or shows a message:
// empty, Null and non-numeric input give 0 or an empty text. The one error reported is gcVal's overflow.
#include <QString>
#include <QVariant>

#include "foundation/currency.h"

// Removes leading and trailing spaces (code 32) only; tabs and line ends stay.
QString gsTrim(const QString &s);

// Text form of a field value: Null/empty give "", numbers their shortest decimal text ("." point,
// no grouping, no trailing zeros), dates "yyyy-MM-dd" (with " HH:mm:ss" when a time is set),
// yes/no "True"/"False", a byte array its CP949 text. Not trimmed.
QString gsValueText(const QVariant &v);
// Shortest decimal text of a double, at most 15 significant digits, never in exponent form.
QString gsDoubleText(double d);

// Leading-number reading: skips blanks, tabs and line feeds anywhere, reads sign, digits, "." and an
// exponent (E or D) up to the first character that does not fit; "&H"/"&O" read hex/octal. Nothing
// readable gives 0. The point is always ".".
double gdReadNumber(const QString &text);

// Any field value to currency: the leading-number reading of the trimmed text form; Null/empty/junk give 0.
// A number beyond the currency range throws CurrencyOverflow.
Currency gcVal(const QVariant &v);
// gcVal of a text, with 0 for a number beyond the currency range instead of the overflow.
Currency gcValOrZero(const QString &text);
// Any field value to its trimmed text form; Null and empty give "".
QString gsVal(const QVariant &v);
QString gsVal2(const QVariant &v);

// Numbers typed by the cashier (each 0 for an empty text).
qint32 glTextToLng(const QString &text);          // non-negative whole number from at most 9 kept characters
Currency gcTextToGum(const QString &text);        // whole amount: stops at ".", drops separators and letters
Currency gcTextToGumDec(const QString &text);     // amount with at most two decimals, cut not rounded
Currency gcCutGum2(Currency amount);              // cut towards zero to two decimals (through the filter above)
QString gsDigitsOnly(const QString &text, qint16 keepPoint); // keepPoint 1 keeps every "."

// A double already brought to a whole number (floor, rounding) as a 32-bit or 64-bit whole number; NaN or a
// value beyond the type's range throws CurrencyOverflow instead of wrapping.
qint32 glWholeToLong(double whole);
qint64 glWholeToInt64(double whole);

// Guarded arithmetic: any failure gives 0. Mode 0 floor to whole, 2 cut to two decimals,
// 9 round half to even, anything else unchanged.
Currency gcGumRound(Currency value, qint16 mode);
Currency gcGumAdd(Currency a, Currency b, qint16 mode);
Currency gcGumSub(Currency a, Currency b, qint16 mode);
Currency gcGumMul(Currency a, Currency b, qint16 mode);
Currency gcGumDiv(Currency a, Currency b, qint16 mode);

// Formats. A blank flag of 1 turns a zero value into "".
QString gsLngText(qint32 value, qint16 blank);
QString gsLngText4(qint32 value, qint16 blank);
QString gsGumText(Currency amount, qint16 blank);     // "1,235": whole, halves away from zero
QString gsWonText(Currency amount);                  // "1,235원", for the cashier's messages
QString gsGumText2(Currency amount, qint16 blank);    // "1,234.50": two decimals, halves away from zero
QString gsGumTextDec(Currency amount, qint16 blank);  // gsGumText2 without ".00"
QString gsCyText(Currency amount, qint16 blank);      // plain text form ("1234.5")
QString gsCodeNo10(Currency value, qint16 blank);     // last 10 of ten zeros + text ("0000012345")
QString gsJoinCodeNo(qint16 part1, qint16 part2, qint16 part3, qint16 blank); // "001" "002" "0003" joined

// Code number typed in up to three digit groups ("12-345-6789" gives 123456789).
Currency gcParseCodeNo(const QString &text, qint16 twoGroup);
// Date text: style 0 "20210105", 1 "2021.01.05", 2 "2021-01-05"; other styles "".
QString gsDateText(qint16 year, qint16 month, qint16 day, qint16 style, qint16 blank);
QString gsYyMm(qint16 year, qint16 month);  // "2101"
qint16 giYyMm(qint16 year, qint16 month);   // 2101
QString gsMonSuffix(qint16 yymm);           // "0501"; "" for 0 or negative
