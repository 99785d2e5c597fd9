#pragma once
// The work date the cashier may move to: from one calendar month before today to one month after
// (a shorter month gives its last day).
#include <QDate>
#include <QString>

struct WorkDateWindow {
    qint32 low = 0, high = 0; // yyyymmdd numbers
};
WorkDateWindow workDateWindow(QDate today);
bool workDateAllowed(QDate picked, QDate today);

// The work date as compared with today: the year's digits, then two-digit month and day.
QString gsWorkDateText(qint16 year, qint16 month, qint16 day);

// The month-table number of a date: last two digits of the year, then the month (2101).
qint16 giYyMmOf(qint16 year, qint16 month);
