#pragma once
// Reporting a saved sale with a loyalty member to the service, and cancelling the earlier sale of a
// corrected credit chit there first. Every request is logged; the sale's rows keep the send status and
// the member code.
#include <QString>

#include "foundation/currency.h"

// 1 when any request of the running send or cancellation failed.
inline qint16 giOneMoaErr = 0;
// The last request: 1 when it failed; the service's message when it failed with a result code.
inline qint16 OneMoaFail = 0;
inline QString OneMoaMsg;

// The sale request, then one request per loyalty goods line; status 2 on the sale's rows before, 1 (all
// answered "0") or 2 after, with the member code's two halves. Nothing without a member or service.
// A failing status write or log file rolls back only the status transaction and tells the cashier;
// the sale itself stays stored.
void WriteOneMoaChit();
// The earlier sale of a correction, negated, one second before the new sale's time. The argument is unused.
void DeleteOneMoaChit(Currency unused);
// One request: judged a success when the last record's resultcode is "0".
void SendOneMoaChit(const QString &url);
// Half a second, with the window events handled meanwhile.
void WaitOneMoa();

// "2021-03-04 09:05:07" of "20210304" and "090507".
QString gsOneMoaDateTime(const QString &yyyymmdd, const QString &hhmmss);
// One second before hhmmss; an hour falling below 1 is written 24.
QString gsOneMoaCancelTime(const QString &hhmmss);
// The request log of a sale day.
QString gsOneMoaLogPath(const QString &yyyymmdd);
