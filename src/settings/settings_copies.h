#pragma once
// Copies of a terminal's settings in the shop database (table VokKorea, which the shop keeps; the program
// never creates it): one row per setting and POS number, the key being the setting's name followed by the
// POS number. The connection settings and GsnVokPass are kept scrambled in regText, the others plain in
// regChar (trimmed and cut to 50 bytes), and a version row goes with every saved copy.
#include <QString>
#include <QStringList>

#include "foundation/database.h"

// The 54 settings of a copy, in their order; the first three go scrambled into regText.
const QStringList &gsCopySettingNames();
inline constexpr int CopyScrambledCount = 3;

// The registry's 54 values (trimmed; the first three unscrambled).
QStringList ReadPosSetTexts();
// Writes the 54 values and then the version row under the POS number, each row in a transaction of its own.
// Returns how many rows could not be written.
int WritePosSetCopy(const DbConn &conn, qint32 posNo, const QStringList &texts);
// The stored values under the POS number (the first three unscrambled); found[i] tells whether setting i has a
// row. Returns how many settings have one.
int ReadPosSetCopy(const DbConn &conn, qint32 posNo, QStringList &texts, QList<bool> &found);
// Writes the values that were found into the registry (the first three scrambled again); a setting without
// a row keeps its value. False when the registry could not be written.
bool WritePosSetTexts(const QStringList &texts, const QList<bool> &found);
// Deletes the rows of the 54 settings; the version row stays. Returns how many statements failed.
int DeletePosSetCopy(const DbConn &conn, qint32 posNo);

// regChar / regText of the key's first row, trimmed; "" when there is none or the look-up fails.
QString gsCopyRegChar(const DbConn &conn, const QString &key, bool *found = nullptr);
QString gsCopyRegText(const DbConn &conn, const QString &key, bool *found = nullptr);
// Stores regChar (trimmed and cut to 50 bytes) or regText (trimmed) of the key's rows, or inserts a row.
bool SetCopyRegChar(const DbConn &conn, const QString &key, const QString &value);
bool SetCopyRegText(const DbConn &conn, const QString &key, const QString &value);
