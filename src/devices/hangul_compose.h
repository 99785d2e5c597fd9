#pragma once
// Hangul composition of the on-screen keypad: every key press is one character of the typed sequence, and
// the syllables are found in a table file that lists each syllable with the jamo keys typing it
// ("가ㄱㅏ", commas between the keys allowed). Nothing is computed from jamo codes: a sequence the table
// does not list stays as loose jamo.
#include <QString>
#include <QStringList>

struct HanGeulTable {
    static constexpr int kMaxEntries = 5000;
    qint16 iHanCount = 0;
    QStringList sHanJamo; // entry i at index i - 1
    QStringList sHanChar;
};

// The program's table: "Data/HanGeul.txt" under the program folder.
QString gsHanGeulPath();
// Writes the table that comes with the program to gsHanGeulPath() when the folder holds none yet.
// Empty text on success or when there was nothing to do, else why not.
QString InstallHanGeulTable();
// Reads a table file (CP949, one entry a line). A missing or unreadable file gives an empty table; blank
// lines are skipped; the first 5000 entries are kept.
HanGeulTable LoadHanGeul(const QString &path);
// The syllable of the first entry whose sequence is exactly seq; empty when none.
QString fsHanFind(const HanGeulTable &t, const QString &seq);
// "0" for the 19 consonant keys, "1" for the 14 vowel keys, " " for anything else.
QString fsJamoKind(QChar c);
// The typed sequence with its syllables composed; empty for an empty table or sequence.
QString fsComposeAll(const HanGeulTable &t, const QString &sKeyIn);
// The composition of sKeyIn's characters start..end (1-based): the longest listed prefix of 2 to 5
// characters becomes its syllable, the rest stays as typed.
QString fsComposeSegment(const HanGeulTable &t, const QString &sKeyIn, qint16 start, qint16 end);
