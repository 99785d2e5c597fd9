#pragma once
// Value conversion and number formats. None of these keeps state, touches a database or shows a message.
#include <QString>
#include <QVariant>

#include "foundation/currency.h"

// Any field value to currency: the leading-number reading of the trimmed text form; Null/empty/junk give 0.
// A number beyond the currency range throws CurrencyOverflow.
Currency gcVal(const QVariant &v);
// Any field value to its trimmed text form; Null and empty give "".
QString gsVal(const QVariant &v);
QString gsVal2(const QVariant &v);
