/*
 * Sorts a typed or scanned code by length first and by value second, and holds the small text
 * conversions that go with it.
 */
#include "sales/code_entry.h"

#include "foundation/check_digits.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

QString gsNormaliseCodeLength(const QString &code)
{
    if (code.size() == 12) return u'0' + code;
    if (code.size() > 13) return code.left(13);
    return code;
}

CodeKind classifyCode(const QString &code)
{
    const qsizetype len = code.size();
    if (len == 5 || (len >= 8 && len <= 13)) return CodeKind::Barcode;
    Currency value;
    try {
        value = gcVal(code);
    } catch (const CurrencyOverflow &) {
        // Too large for a Currency, so none of the value ranges below can fit.
        return CodeKind::NumberCode;
    }
    if (value > Currency(1000) && value <= Currency(1999)) return CodeKind::HotKey;
    // The leading zero matters: 500 is a quantity, while 0500 falls through to NumberCode.
    if (!code.startsWith(u'0') && value < Currency(1000)) return CodeKind::QuantityAbove;
    if (value == Currency(2700)) return CodeKind::CustomerSearch;
    return CodeKind::NumberCode;
}

bool completeDashedBarcode(QString &code)
{
    if (code.size() != 13 || code.at(12) != u'-' || giIsDigits(code.left(12)) != 1) return false;
    code = code.left(12) + gsBarCheckDigit(code.left(12));
    return true;
}

Currency hotKeyNumber(Currency value)
{
    return gcVal(value.toString().right(3));
}
