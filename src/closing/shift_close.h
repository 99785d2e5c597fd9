#pragma once
// The shift close's action-log rows and a probe for tests of its transaction.
#include <QString>
#include <functional>

// One action-log row of the closing: chit number 8000 + the held-sale header's WctChtNo, sequence from 1.
// A database failure throws DbError.
void WriteTemPosLog(qint32 no, qint16 kind, const QString &text1, const QString &text2, const QString &text3);

// Called after each statement of the shift close's terminal transaction with the step's number; tests make it
// throw DbError to see the transaction roll back. Empty in the program.
inline std::function<void(int step)> gfTerminateProbe;
