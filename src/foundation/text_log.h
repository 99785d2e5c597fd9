#pragma once
// The daily text log: one line per notable event in Pos/<terminal>/Log<yyyymmdd>.txt under the program folder,
// CP949, when the terminal setting giSetLog is 1.
#include <QString>

// Appends "yyyymmdd,hhmmss,terminal,person key,code,text" + CR LF to the day's file, a card or resident number
// in the text masked. False when the file could not be written (logging on) — the callers go on either way.
bool WriteTextLog(qint16 code, const QString &text);
// The day's log file for the current terminal.
QString gsTextLogPath(const QString &yyyymmdd);
