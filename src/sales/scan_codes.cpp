/*
 * Reduces scanner text to plain ASCII digits and then decides from the length, and for six or
 * seven digits also the leading zero, how the code is to be looked up. Other lengths come back
 * unchanged with lookup None.
 */
#include "sales/scan_codes.h"

#include "foundation/values.h"

QString gsNormaliseScanCode(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') d += c;
    return d.left(13);
}

ScanCompletion scanCompletionFor(const QString &digits)
{
    ScanCompletion c;
    c.code = digits;
    switch (digits.size()) {
    case 6:
        // "123456" becomes "0123456", while "012345" stays as it is; both are then looked up as a
        // prefix.
        if (!digits.startsWith(u'0')) c.code = u'0' + digits;
        c.lookup = ScanCompletion::Prefix8;
        break;
    case 7:
        if (digits.startsWith(u'0')) c.lookup = ScanCompletion::Prefix8;
        else c.code = u'0' + digits;
        break;
    case 11:
        c.code = QStringLiteral("00") + digits;
        c.lookup = ScanCompletion::Exact13;
        break;
    case 12:
        c.code = u'0' + digits;
        c.lookup = ScanCompletion::Exact13;
        break;
    default: break;
    }
    return c;
}
