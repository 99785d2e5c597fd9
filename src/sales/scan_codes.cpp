#include "sales/scan_codes.h"

#include "foundation/values.h"

QStringList PolledScanBuffer::tick(const QString &read)
{
    QStringList codes;
    if (read.isEmpty()) {
        // A pause of one interval ends a code.
        if (!m_buf.isEmpty()) codes << m_buf;
        m_buf.clear();
        return codes;
    }
    m_buf += read;
    qsizetype cr;
    while ((cr = m_buf.indexOf(u'\r')) >= 0) {
        const QString code = m_buf.left(cr);
        m_buf.remove(0, cr + 1);
        if (!code.trimmed().isEmpty()) codes << code;
    }
    return codes;
}

QStringList EventScanBuffer::received(const QString &read)
{
    QString t = read;
    t.replace(u'\r', u'.');
    m_buf += gsDigitsOnly(t, 1);
    QStringList codes;
    qsizetype dot;
    while ((dot = m_buf.indexOf(u'.')) >= 0) {
        const QString code = m_buf.left(dot);
        m_buf.remove(0, dot + 1);
        if (!code.isEmpty()) codes << code;
    }
    return codes;
}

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
