#pragma once
// The closing summary row (TemData) in the database of the main connection, from where the central link
// later sends an offline terminal's rows on.
#include <QtGlobal>

// Inserts gtTemData into TemData on gAdoMain under the first TemChtNo, counting up from the record's own
// number, that no row of the same TemYear, TemMon and TemDay uses; the record keeps its number. A number that
// another counter stores between the read and the insert moves the row on to the next free one.
// Returns the number used. A database failure throws DbError.
qint32 SaveTemData();
// Removes the summary row stored under that number for the record's day (undoing SaveTemData).
// A database failure throws DbError.
void DeleteTemData(qint32 chtNo);
