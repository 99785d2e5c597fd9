#pragma once
// Texts measured, cut and padded by their CP949 bytes (card-network messages, receipt files, printer lines,
// fixed-width columns), the cleaning of texts for SQL, and the small compare and split helpers.
// This is the only place that counts bytes. A Korean character is 2 bytes wide; a character CP949 cannot
// represent becomes "?" (1 byte).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// CP949 bytes of a text; unrepresentable characters become "?".
QByteArray gbToCp949(const QString &text);
// Text of CP949 bytes as they stand; a lead byte without a valid partner becomes "?".
QString gsFromCp949(const QByteArray &bytes);
// Byte width of one character: 1 or 2.
int giCharWidth(QChar c);

// Byte cuts. Start positions count from 1. The cut is decoded as it stands: a double-byte character split
// by the cut and every NUL byte inside it come back as a space, so the result keeps the requested byte count.
// A start below 1 or a negative length throws std::invalid_argument.
QString gsLeftB(const QString &text, const QVariant &length);           // "" when text is blank or length not numeric
QString gsRightB(const QString &text, const QVariant &length);
QString gsMidB(const QString &text, qint16 start, const QVariant &length = QVariant()); // to the end when length is not numeric
QString gsLeftB2(const QString &text, qint16 length);                   // "" only for an empty text
QString gsMidB2(const QString &text, qint16 start, std::optional<qint32> length = std::nullopt);
qint32 glByteLen(const QString &text);  // 0 when blank
qint16 giByteLen(const QString &text);  // 0 when empty; wider than 32767 throws std::overflow_error
QString gsCutByte(const QString &text, qint16 maxWidth);  // longest run of whole characters within the width
QString gsPadByte(const QString &text, qint16 width);     // cut, then spaces to exactly the width
// Text of bytes[0..lastIndex] from a reply buffer: a zero byte ends it; a byte of 128 or more pairs with the
// next. Reading past the buffer throws std::out_of_range.
QString gsBytesToText(const QByteArray &bytes, qint16 lastIndex);
// -1, 0, 1 comparing the CP949 bytes (unsigned) of both texts with every "-" removed.
qint16 giAnsiStrComp(const QString &a, const QString &b);

// Small cleaners.
QString gsStripChar(const QString &text, const QString &ch);  // trimmed, every ch removed
QString gsNoSpace(const QString &text);
QString gsMaskText(const QString &text);  // characters 4 to 7 become "****"
qint16 giIsDigits(const QString &text);   // 1 when non-empty and all "0".."9"

// SQL text: apostrophes and double quotes become backquotes.
QString gsSqlQuote(const QString &text);
QString gsSqlText(const QString &text);
QString gsSqlTextCut(const QString &text, qint16 maxWidth);
QString gsSqlVal(const QVariant &value, qint32 maxWidth);

// Splits. Kind: 1 ",", 2 tab, 3 space, 4 line feed, 5 ";", 6 carriage return, 7 code 28, other "'".
// With keepBlanks 0 the text and every item are trimmed. The items replace the list's contents;
// the result is their number (0 for an empty text, the list then left untouched).
// More than 10000 items (1000 for giSplitItems2) throws std::out_of_range.
qint16 giSplitItems(const QString &text, qint16 kind, qint16 keepBlanks, QStringList &items);
qint16 giSplitItems2(const QString &text, qint16 kind, qint16 keepBlanks, QStringList &items);
// Space-separated words; runs of spaces separate, no word is empty.
qint16 giSplitWords(const QString &text, QStringList &words);
