#pragma once
// Card and resident registration numbers are never kept, logged, printed or shown in full: a card number keeps
// its first 6 and last 4 digits, a resident number its first 7 (birth date and the digit after it).
// Phone numbers, business numbers, amounts and dates stay as they are.
#include <QList>
#include <QString>

// A card number with everything but the first 6 and last 4 digits replaced by '*' (separators such as '-'
// stay where they are). Shorter than 11 digits: returned unchanged.
QString gsMaskCardNo(const QString &cardNo);
// The card number of a card text (the part before "=" of a track), masked and held to at most `width`
// characters: a longer number loses stars from its middle, never its first 6 or last 4 digits.
QString gsMaskCardNoFit(const QString &cardText, int width);

// Masks inside free text. A card number is a run of 13 to 19 digits that passes the Luhn check, written
// whole or in the groups cards are written in (4-4-4-4, 4-4-4-4-3, 4-6-5, 4-6-4, 6-13) split by spaces, tabs,
// dashes, dots or slashes, one to three of them, full-width digits and separators counted alike. Numbers
// written beside each other in other groupings (a date and an approval number, an amount) stay whole. A run of more than 19
// digits keeps only its first 6 (a number with its expiry run on cannot be told apart). Track data after a
// card number ("=" or "D") is starred. A resident number is 13 digits as "yymmdd-sxxxxxx" (or run together
// when its check digit holds) with a plausible birth date.
QString gsMaskCardText(const QString &text);

// The number a field holds, masked in place (same length, separators kept) inside text[from, from + width):
// a number of 13 or more digits, or one with track data after "=", keeps its first 6 and last 4 digits and
// loses everything after "="; 13 digits that read as a resident number keep their first 7. Fewer digits (a
// phone or business number, a cheque number) stay as they are. Positions past the end are ignored.
QString gsMaskNumberAt(const QString &text, qsizetype from, qsizetype width);
// Where a fixed-layout message carries a number: `width` characters from `from` (a negative `from` counts from
// the end of the text); with `fsField` 0 or more, that field of the text split at FS (character 28), from its
// character `from` to the field's end.
struct NumberField {
    qsizetype from = 0;
    qsizetype width = 0;
    int fsField = -1;
};
using NumberFields = QList<NumberField>;
// Each listed field masked as gsMaskNumberAt does; a field the text is too short for is left out.
QString gsMaskNumberFields(const QString &text, const NumberFields &fields);
// A card box's text as the customer display shows it while it is typed: once the number has 13 digits (or a
// track follows "=") it keeps its first 6 and last 4 digits and loses everything after "=".
QString gsMaskCardEntry(const QString &typed);
// What a card box keeps of its text once its own characters are chosen: no more digits before "=" than a
// card number has (19), and no more digits and "=" in all than a card's track holds (37). The rest of a
// number typed twice, or of a second swipe, is dropped as a box of that length would drop it.
QString gsCardBoxCut(const QString &text);
// An identification number as it is kept on a customer or a cash-receipt row: a resident number becomes
// "yymmdd-s******", a card number or track its masked card number, anything else stays as it is.
QString gsMaskIdNo(const QString &idNo);
// Track data anywhere in a text (13 to 19 digits, then "=" or "D" and digits): the number keeps its first 6
// and last 4 digits, the digits after the separator are starred. Nothing else changes.
QString gsMaskTrackData(const QString &text);

// A card read or typed names a card: 16 bytes or more, with a number before any '=' (a text with nothing before
// it names none, and no host's answer to it could be kept by its card).
bool gbCardTextNamesACard(const QString &cardText);
