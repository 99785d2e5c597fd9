/*
 * Turns dates into yyyymmdd numbers, whose numeric order is the calendar order, so the allowed
 * range is tested with two integer comparisons.
 */
#include "sales/work_date.h"

namespace {
qint32 dateNumber(QDate d) { return d.year() * 10000 + d.month() * 100 + d.day(); }
} // namespace

// For 31 March 2021 the window is 20210228 to 20210430; both ends are allowed.
WorkDateWindow workDateWindow(QDate today) { return {dateNumber(today.addMonths(-1)), dateNumber(today.addMonths(1))}; }

bool workDateAllowed(QDate picked, QDate today)
{
    const WorkDateWindow w = workDateWindow(today);
    const qint32 p = dateNumber(picked);
    return w.low <= p && p <= w.high;
}

QString gsWorkDateText(qint16 year, qint16 month, qint16 day)
{
    return QString::number(year) + QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

qint16 giYyMmOf(qint16 year, qint16 month) { return qint16((year % 100) * 100 + month); }
