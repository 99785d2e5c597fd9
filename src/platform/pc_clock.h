#pragma once
// Setting the PC's date and time. Changing the system clock needs rights the cashier's account does not
// have on Linux, so the default only logs how far the PC clock is from the given value; a terminal that
// may set its clock installs a clock that does. Tests install a recorder.
#include <QDate>
#include <QList>
#include <QTime>

class PcClock {
public:
    virtual ~PcClock() = default;
    virtual void setDate(const QDate &date) = 0;
    virtual void setTime(const QTime &time) = 0;
};

class LoggingPcClock : public PcClock {
public:
    void setDate(const QDate &date) override;
    void setTime(const QTime &time) override;
};

class RecordingPcClock : public PcClock {
public:
    void setDate(const QDate &date) override { dates << date; }
    void setTime(const QTime &time) override { times << time; }
    QList<QDate> dates;
    QList<QTime> times;
};

PcClock &pcClock();
// Null restores the logging clock. The caller keeps the object alive while it is installed.
void setPcClock(PcClock *clock);
