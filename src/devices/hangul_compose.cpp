/*
 * Turns a run of typed jamo keys into Hangul text by table look-up. InstallHanGeulTable puts the
 * table file in place and LoadHanGeul reads it into two parallel lists. fsComposeAll then cuts a
 * sequence where a new syllable starts and passes each piece to fsComposeSegment, which tries its
 * prefixes through fsHanFind. No state is kept between calls: the caller holds the table and
 * passes the whole sequence.
 */
#include "devices/hangul_compose.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"

QString gsHanGeulPath() { return ProgramFolder::file(QStringLiteral("Data\\HanGeul.txt")); }

QString InstallHanGeulTable()
{
    const QString path = gsHanGeulPath();
    if (QFile::exists(path)) return QString();
    QDir().mkpath(QFileInfo(path).path());
    // The copy goes to a ".part" name and is renamed when complete, because the exists() test
    // above would accept a half-written table for good. A leftover ".part" has to go first:
    // QFile::copy does not overwrite.
    QFile::remove(path + QStringLiteral(".part"));
    if (!QFile::copy(QStringLiteral(":/devices/HanGeul.txt"), path + QStringLiteral(".part"))
        || !QFile::rename(path + QStringLiteral(".part"), path))
        return QStringLiteral("cannot write ") + path;
    // The copy keeps the resource's read-only mode; the owner may replace the table.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return QString();
}

HanGeulTable LoadHanGeul(const QString &path)
{
    HanGeulTable t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return t;
    while (!f.atEnd()) {
        QByteArray raw = f.readLine();
        while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
        const QString line = gsFromCp949(raw).trimmed();
        if (line.isEmpty()) continue;
        if (t.iHanCount >= HanGeulTable::kMaxEntries) break;
        ++t.iHanCount;
        // A syllable outside the basic plane still counts as one character.
        const int first = line.at(0).isHighSurrogate() && line.size() > 1 ? 2 : 1;
        t.sHanChar << line.left(first);
        // "가ㄱ,ㅏ" and "가ㄱㅏ" both give the sequence "ㄱㅏ".
        t.sHanJamo << QString(line.mid(first)).remove(u',').trimmed();
    }
    return t;
}

QString fsHanFind(const HanGeulTable &t, const QString &seq)
{
    for (int i = 0; i < t.iHanCount; ++i)
        if (t.sHanJamo.at(i) == seq) return t.sHanChar.at(i);
    return QString();
}

QString fsJamoKind(QChar c)
{
    static const QString consonants = QStringLiteral("ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ");
    static const QString vowels = QStringLiteral("ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅛㅜㅠㅡㅣ");
    if (consonants.contains(c)) return QStringLiteral("0");
    if (vowels.contains(c)) return QStringLiteral("1");
    return QStringLiteral(" ");
}

QString fsComposeSegment(const HanGeulTable &t, const QString &sKeyIn, qint16 start, qint16 end)
{
    const int n = end - start + 1;
    if (n <= 0) return QString();
    const QString seg = sKeyIn.mid(start - 1, n);
    if (n == 1) return seg;
    // Longest first, so a listed "ㄱㅏㄴ" wins over its own prefix "ㄱㅏ".
    for (int k = qMin(n, 5); k >= 2; --k) {
        const QString hit = fsHanFind(t, seg.left(k));
        if (!hit.isEmpty()) return hit + seg.mid(k);
    }
    return seg;
}

QString fsComposeAll(const HanGeulTable &t, const QString &sKeyIn)
{
    if (t.iHanCount == 0 || sKeyIn.isEmpty()) return QString();
    QString sKeyKind;
    for (QChar c : sKeyIn) sKeyKind += fsJamoKind(c);
    if (sKeyIn.size() == 1) return sKeyIn;
    const qint16 len = qint16(qMin<qsizetype>(sKeyIn.size(), 32767));
    qint16 segStart = 1;
    QString result;
    // For ㄱㅏㄴㅏ the kinds are 0101: i = 1 adds an empty segment (1..0), i = 3 adds ㄱㅏ, and the last
    // segment, 3..4, is added after the loop.
    for (qint16 i = 1; i <= len - 1; ++i) {
        // A consonant followed by a vowel opens the next syllable.
        if (sKeyKind.at(i - 1) == u'0' && sKeyKind.at(i) == u'1') {
            result += fsComposeSegment(t, sKeyIn, segStart, qint16(i - 1));
            segStart = i;
        }
    }
    return result + fsComposeSegment(t, sKeyIn, segStart, len);
}
