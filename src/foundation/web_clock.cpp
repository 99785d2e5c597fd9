#include "foundation/web_clock.h"

#include <QDate>
#include <QTime>

#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "platform/web_fetch.h"
#include "platform/pc_clock.h"

QString gsTimePageStamp(const QString &reply)
{
    QString text = reply;
    text.remove(u'\r');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QString marker = QStringLiteral("~> Date:");
    const qsizetype at = text.indexOf(marker);
    if (at <= 0) return QString();
    return text.mid(at + marker.size(), 19);
}

void SetPcDate(qint16 year, qint16 month, qint16 day)
{
    if (year < 2012 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31) return;
    const QDate d(year, month, day);
    // A day the month does not have is refused here, as the platform's own date setter would.
    if (d.isValid()) pcClock().setDate(d);
}

void SetPcTime(qint16 hour, qint16 minute, qint16 second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return;
    pcClock().setTime(QTime(hour, minute, second));
}

namespace {
// A part that is not all digits reads as -1, out of every range: a garbled page never sets the clock to 00:00.
qint16 part(const QString &stamp, int from, int length)
{
    const QString p = stamp.mid(from - 1, length);
    if (p.size() != length || giIsDigits(p) != 1) return -1;
    return qint16(p.toInt());
}
} // namespace

void SetClockFromReply(const QString &reply)
{
    const QString s = gsTimePageStamp(reply);
    if (s.isEmpty()) return;
    SetPcDate(part(s, 1, 4), part(s, 6, 2), part(s, 9, 2));
    SetPcTime(part(s, 12, 2), part(s, 15, 2), part(s, 18, 2));
}

void SetClockFromWeb(WebFetch &fetch)
{
    // The maker's time page lies under the terminal setting gsSetTimePageUrl; without one the clock is never
    // set from the web.
    QString base = GetPosSetting(QStringLiteral("gsSetTimePageUrl")).trimmed();
    if (base.isEmpty()) return;
    if (!base.endsWith(u'/')) base += u'/';
    QString reply;
    if (!fetch.fetchText(base + QStringLiteral("vokmydatetime.php"), &reply)) return;
    SetClockFromReply(reply);
}
