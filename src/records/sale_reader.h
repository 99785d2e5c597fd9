#pragma once
// Reading a stored sale back as its cancelling sale: the correction pays the stored sale once more with
// every amount negated.
#include <QString>

#include "foundation/currency.h"

// Date and chit number of the stored sale being corrected (set by the sales screen when the correction starts).
inline qint16 giOrgYear = 0;
inline qint16 giOrgMon = 0;
inline qint16 giOrgDay = 0;
inline qint32 glOrgChtNo = 0;
// The stored sale's card amount, kept positive, and the total quantity of its lines, kept positive.
inline Currency gcOrgCard;
inline Currency gcTotSu;
// The sales screen's current trade partner.
inline Currency gcTrsKey;
inline Currency gcTrsNo;
inline QString gsTrsName;

// Reads the stored sale (header, payment list, lines, partner, customer) from gAdoMain into the current
// sale's images, dated with the work date under chit number 0, fills the card record from the header and
// negates the amounts.
void LoadPanChit();
