#pragma once
// Shop-wide key/value settings (VokRegistry), the terminal's copy of the central ones (VokRegistryTs),
// the central database's own (VokRegistry on gAdoTs) and per-user look-up options (VokEnvironment).
// The settings tables are read whole, one statement each, at their first read after ForgetKeptSettings() and held
// until the next: the login and the sales screen at a sale's first line forget them, and so does every write of
// the program's own (SetRegInt, the copies of the tables). A change made elsewhere thus takes effect at the next
// sale; within a sale, its store and its receipt the values stay as they were read. Readers never fail: a missing
// key, a Null value, a closed connection or any database error reads as 0 or "" (and a table that could not be
// read is read again at the next call). Writers tell whether they stored the value.
#include <QString>
#include <memory>

#include "foundation/currency.h"

class DbConnection;

qint32 glRegInt(const QString &key);    // VokRegistry.regInt on gAdoMain
Currency gcRegInt(const QString &key);  // the same as currency
QString gsRegChar(const QString &key);  // VokRegistry.regChar, trimmed
QString gsRegText(const QString &key);  // VokRegistry.regText, trimmed
qint32 glTsRegInt(const QString &key);  // VokRegistry.regInt on gAdoTs (the central database)
qint32 glRegTsInt(const QString &key);  // VokRegistryTs.regInt on gAdoPos
qint32 glEnvInt(const QString &logID, const QString &key); // VokEnvironment.EnvInt on gAdoMain, read at each call

// The same VokRegistry reads on the connection given, for a reader that must know a read failed (it then reads
// them elsewhere): a failing read throws DbError; a missing key still reads 0 or "".
qint32 glRegIntOn(const std::shared_ptr<DbConnection> &conn, const QString &key);
Currency gcRegIntOn(const std::shared_ptr<DbConnection> &conn, const QString &key);
QString gsRegCharOn(const std::shared_ptr<DbConnection> &conn, const QString &key);

// Lets go of the held tables: the next read of each reads it anew.
void ForgetKeptSettings();
// VokRegistry of gAdoMain is held: reading a setting asks the database nothing.
bool gbRegistryHeld();
// Goes up on every ForgetKeptSettings(), for a screen that keeps a table it read itself.
quint64 giKeptSettingsAge();

// Store the integer of a key in one transaction on gAdoMain: an existing row keeps its other columns
// (texts trimmed, Nulls become "" and 0); a new row gets empty texts and zeros. Key and login ID are
// stored trimmed. Any failure rolls back and leaves the table as it was: false, and *failure tells why.
struct DbFailure;
bool SetRegInt(const QString &key, qint32 value, DbFailure *failure = nullptr);
bool SetEnvInt(const QString &logID, const QString &key, qint32 value, DbFailure *failure = nullptr);
