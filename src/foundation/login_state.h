#pragma once
// Who is logged in and what the login prepared for the sales screen; set by the login, read everywhere.
#include <QString>
#include <QtGlobal>

#include "foundation/currency.h"
#include "foundation/session.h"

inline QString gsLogPwd;       // trimmed password of the user row (kept for re-checks, never shown or logged)
// gsLogID and gcLogPsnKey live with the session state.
inline Currency gcLogPsnNo;    // the person's number, printed on receipts
inline QString gsLogPsnName;
inline QString gsLogPsnTel;
inline qint16 giLogPosNo = 0;  // terminal number taken at login

// Lowest schema version (VokMainVersion) the program works with.
inline qint16 giMainVersionNeed = 200;
// The terminal's address as the loyalty service knows it.
inline QString gsPosPcIp;

// Serial ports the sales screen opens: customer pole display and barcode scanner.
inline qint16 giCdpPortNo = 0;
inline QString gsCdpSettings;
inline qint16 giScanPortNo = 0;
inline QString gsScanSettings;
