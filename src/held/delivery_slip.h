#pragma once
// The delivery slip printout and its record.
#include <QString>

#include "foundation/currency.h"

// Inputs of the printout, set by its callers just before each printout: 1 = the slip is for a held chit
// (its goods come from the held lines), 0 = a stored sale; and the goods marked with F8, entries joined by "'".
inline qint16 giBadalFromWat = 0;
inline QString gsBadalGdsList;

// Prints the slip (copies from the terminal setting); true when it went to the printer.
bool Print_Badal(Currency cstKey, const QString &date, qint32 chtNo, Currency hab, qint16 linesFlag);
// Records the printed slip in DlvChit + yymm; chitKind 0 a stored sale, 1 a held chit.
void WriteDlvChit(const QString &date, qint32 chtNo, Currency hab, qint16 chitKind);
