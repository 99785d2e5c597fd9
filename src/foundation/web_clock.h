#pragma once
// The PC clock set from the maker's time page. The page's reply holds "~> Date:" followed by
// "yyyy-mm-dd hh:mm:ss"; the date and the time are set independently, each only when all its parts are in range.
#include <QString>

class WebFetch;

// The 19 characters after the marker of a reply (CRs dropped, LFs made CR LF first), or "" when the marker is
// missing or stands at the very start.
QString gsTimePageStamp(const QString &reply);
// Sets the PC date when year 2012..2099, month 1..12, day 1..31 (the month's length is the platform's affair).
void SetPcDate(qint16 year, qint16 month, qint16 day);
// Sets the PC time when hour 0..23, minute 0..59, second 0..59.
void SetPcTime(qint16 hour, qint16 minute, qint16 second);
// Reads the reply's stamp and sets the date and the time from it.
void SetClockFromReply(const QString &reply);
// Fetches the time page through the caller's web client and sets the clock from it. A page that cannot be
// fetched leaves the clock as it is.
void SetClockFromWeb(WebFetch &fetch);
