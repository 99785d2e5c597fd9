/*
 * Logs how far the PC clock is from a given date or time without changing it, and hands callers
 * the installed clock or this logging one.
 */
#include "platform/pc_clock.h"

#include <QDebug>

void LoggingPcClock::setDate(const QDate &date)
{
    const qint64 days = QDate::currentDate().daysTo(date);
    if (days != 0) qInfo().noquote() << "PC date differs from the time page by" << days << "day(s)";
}

void LoggingPcClock::setTime(const QTime &time)
{
    // Positive when the PC is behind: 10:00:00 against 10:00:05 logs 5.
    const int secs = QTime::currentTime().secsTo(time);
    if (qAbs(secs) > 1) qInfo().noquote() << "PC time differs from the time page by" << secs << "second(s)";
}

namespace {
LoggingPcClock g_logging;
PcClock *g_clock = &g_logging;
} // namespace

PcClock &pcClock() { return *g_clock; }
void setPcClock(PcClock *clock) { g_clock = clock ? clock : &g_logging; }
