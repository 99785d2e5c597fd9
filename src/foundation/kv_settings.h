#pragma once
// Shop-wide key/value settings (VokRegistry), the terminal's copy of the central ones (VokRegistryTs),
// the central database's own (VokRegistry on gAdoTs) and per-user look-up options (VokEnvironment).
// Read at the point of use, never cached. Readers never fail: a missing key, a Null value, a closed
// connection or any database error reads as 0 or "". Writers report nothing.
#include <QString>

#include "foundation/currency.h"

qint32 glRegInt(const QString &key);    // VokRegistry.regInt on gAdoMain
Currency gcRegInt(const QString &key);  // the same as currency
QString gsRegChar(const QString &key);  // VokRegistry.regChar, trimmed
QString gsRegText(const QString &key);  // VokRegistry.regText, trimmed
qint32 glTsRegInt(const QString &key);  // VokRegistry.regInt on gAdoTs (the central database)
qint32 glRegTsInt(const QString &key);  // VokRegistryTs.regInt on gAdoPos
qint32 glEnvInt(const QString &logID, const QString &key); // VokEnvironment.EnvInt on gAdoMain

// Store the integer of a key in one transaction on gAdoMain: an existing row keeps its other columns
// (texts trimmed, Nulls become "" and 0); a new row gets empty texts and zeros. Key and login ID are
// stored trimmed. Any failure rolls back and leaves the table as it was.
void SetRegInt(const QString &key, qint32 value);
void SetEnvInt(const QString &logID, const QString &key, qint32 value);
