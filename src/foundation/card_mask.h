#pragma once
// Card numbers are never kept, logged, printed or shown in full.
#include <QByteArray>
#include <QString>

// A card number with everything but the first 6 and last 4 digits replaced by '*'
// (separators such as '-' stay where they are). Shorter than 11 digits: returned unchanged.
QString gsMaskCardNo(const QString &cardNo);
// Masks inside free text: every run of 13 to 19 digits (grouped by dashes or spaces or not) keeps its
// first 6 and last 4 digits, a longer run only its first 6, and track data after a separator ('=' or 'D'
// between digits) is masked.
QString gsMaskCardText(const QString &text);
QByteArray gbMaskCardBytes(const QByteArray &bytes);
