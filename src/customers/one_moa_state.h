#pragma once
// The web loyalty member of the sale on the sales screen, and what the screen hands to settlement for it.
// Empty texts and zeros mean no member.
#include <QString>

#include "foundation/currency.h"

// The shop's code at the loyalty service; empty while the service is off. Read when the sales screen loads.
inline QString gsOneMoaClientCode;
// The number the member was looked up by (telephone or card number). Also spelled gsOneMoaNo.
inline QString gsOneMoaNum;
inline QString gsOneMoaCode;      // the member's code at the service
inline QString gsOneMoaName;
inline qint16 giOneMoaLong = 0;   // 1 when the number had more than 12 digits (a card). Also spelled giOneMoaLongNo.
inline Currency gcOneMoaPoint;    // usable points

// The goods code and name texts of each grid row of the sale being settled are the sales screen's
// gsPanGdsCode and gsPanGdsName (sales/sales_state.h).

// The member code shown on the screens: its first 9 characters and "****"; empty for no member.
inline QString gsOneMoaMasked(const QString &code) { return code.isEmpty() ? QString() : code.left(9) + QStringLiteral("****"); }
