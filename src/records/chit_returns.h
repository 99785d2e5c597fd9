#pragma once
// Stored chits whose return is stored: a correction's pay-back leaves one row per chit it returns in the
// database of connection 1, written in the pay-back's own transaction, so that a second return or
// correction of the same chit is refused on every terminal that shares that database.
#include <QString>

// True when a return of the chit of that date (yyyymmdd) and number is stored. Reads gAdoMain; a database
// without the table holds no return. Throws DbError when it cannot read.
bool gbChitReturned(const QString &date8, qint32 chtNo);
// Creates the table on gAdoMain when it is missing (outside a transaction).
void EnsureChitReturns();
// Inside the caller's transaction on gAdoMain: the chit (orgDate8, orgChtNo) is returned by the chit
// (date8, chtNo) of terminal posNo. False, writing nothing, when a return of it is stored already; a
// database error throws DbError.
bool gbRecordChitReturn(const QString &orgDate8, qint32 orgChtNo, const QString &date8, qint32 chtNo, qint16 posNo);
