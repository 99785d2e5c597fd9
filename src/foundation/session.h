#pragma once
// Program-wide state of the running session: who is logged in, the work date, and the switches the partner
// and customer screens set for the sale writers. (The online flag lives with the settings.)
#include <QString>
#include <QtGlobal>

#include "foundation/currency.h"

// Who is logged in: set by the login, read by every screen and writer that records the cashier.
inline QString gsLogID;       // the logged-in cashier's login ID
inline Currency gcLogPsnKey;  // the cashier's staff key

// The work date every chit and month table takes.
inline qint16 giWorkYear = 0;
inline qint16 giWorkMon = 0;
inline qint16 giWorkDay = 0;

// Keep-number switch and the chit number to keep, set when a stored credit sale is settled again.
inline qint16 giReuseChtNo = 0;
inline qint32 glReuseChtNo = 0;
// The picked credit chit's partner number, 0 except between that pick and the sales screen's use of it.
inline Currency gcOisangTrsNo;

// Central integrated-customer database: 0 none in use, 1 configured but not connected, 2 connected.
inline qint16 giTsState = 0;
