// Hangul composition from the keypad's table file: the worked examples, the file's forms and limits, and the
// table that comes with the program.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "devices/hangul_compose.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "test_support.h"

namespace {
// Tests how jamo key presses become syllables by way of a table file. This helper writes such a
// file in CP949 with CRLF line ends and returns its path, or an empty string if it cannot be
// opened. LoadHanGeul reads the file into a HanGeulTable, and fsComposeAll, fsComposeSegment and
// fsHanFind then work on that table alone. The small example table serves the composition tests,
// while the tests of file forms, limits and the installed table load their own files from
// temporary folders.
QString writeTable(const QTemporaryDir &dir, const QStringList &lines, const QString &name = QStringLiteral("t.txt"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    for (const QString &l : lines) f.write(gbToCp949(l) + "\r\n");
    return path;
}
// A line is the finished character followed by the keys that make it. The last entry lists a
// single key, ㄱ for ㄲ, to show that a lone key is not replaced even though the table has it.
const QStringList kExampleTable = {"가ㄱㅏ", "간ㄱㅏㄴ", "나ㄴㅏ", "다ㄷㅏ", "달ㄷㅏㄹ", "닭ㄷㅏㄹㄱ", "와ㅇㅗㅏ", "ㄲㄱ"};
} // namespace

class TestHangulCompose : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    HanGeulTable m_table;

private slots:
    void initTestCase() { m_table = LoadHanGeul(writeTable(m_dir, kExampleTable)); }

    void examples_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ㄱㅏㄴ") << "ㄱㅏㄴ" << "간";
        // The second vowel takes the ㄴ away from 간, so the keys split as ㄱㅏ and ㄴㅏ.
        QTest::newRow("ㄱㅏㄴㅏ") << "ㄱㅏㄴㅏ" << "가나";
        QTest::newRow("ㄷㅏㄹㄱ") << "ㄷㅏㄹㄱ" << "닭";
        // Without the last key this is 닭. The vowel after it claims only the ㄱ, and ㄷㅏㄹ stays
        // behind as 달.
        QTest::newRow("ㄷㅏㄹㄱㅏ") << "ㄷㅏㄹㄱㅏ" << "달가";
        QTest::newRow("ㄷㅏㄹ") << "ㄷㅏㄹ" << "달";
        QTest::newRow("ㄷㅏ") << "ㄷㅏ" << "다";
        QTest::newRow("ㄷ") << "ㄷ" << "ㄷ";
        QTest::newRow("ㅇㅗㅏ") << "ㅇㅗㅏ" << "와";
        // The longest listed match from the start is ㄱㅏㄴ; the three keys after it find no entry
        // and stay as typed.
        QTest::newRow("six in one segment") << "ㄱㅏㄴㄴㄴㄴ" << "간ㄴㄴㄴ";
        // Only the consonant right before the vowel joins it, so the first ㄱ is left standing.
        QTest::newRow("ㄱㄱㅏ") << "ㄱㄱㅏ" << "ㄱ가";
        QTest::newRow("1ㄱㅏ") << "1ㄱㅏ" << "1가";
        QTest::newRow("ㄱㅏ1") << "ㄱㅏ1" << "가1";
        QTest::newRow("ㅏㅏ") << "ㅏㅏ" << "ㅏㅏ";
        QTest::newRow("one listed key stays") << "ㄱ" << "ㄱ";
        QTest::newRow("letters and jamo") << "AㄴㅏB" << "A나B";
        QTest::newRow("empty") << "" << "";
    }
    void examples()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QCOMPARE(fsComposeAll(m_table, keys), shown);
    }

    // The kind is "0" for a consonant key, "1" for a vowel key and a blank for anything else.
    // Clusters and compound vowels such as ㄳ and ㅘ count as anything else, because they are typed
    // as two keys: 와 is ㅇㅗㅏ.
    void kinds()
    {
        const QString consonants = QStringLiteral("ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ");
        const QString vowels = QStringLiteral("ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅛㅜㅠㅡㅣ");
        for (QChar c : consonants) QCOMPARE(fsJamoKind(c), QStringLiteral("0"));
        for (QChar c : vowels) QCOMPARE(fsJamoKind(c), QStringLiteral("1"));
        for (QChar c : QStringLiteral("ㄳㅘㅢ가 A1,")) QCOMPARE(fsJamoKind(c), QStringLiteral(" "));
    }

    void segments()
    {
        const QString keys = QStringLiteral("ㄱㅏㄴㄴ");
        // The two numbers are the first and last key, counted from 1 and both included. A last key
        // before the first makes an empty segment.
        QCOMPARE(fsComposeSegment(m_table, keys, 1, 0), QString());
        QCOMPARE(fsComposeSegment(m_table, keys, 2, 2), QStringLiteral("ㅏ"));
        QCOMPARE(fsComposeSegment(m_table, keys, 1, 4), QStringLiteral("간ㄴ"));
        // Keys 2 to 4 are ㅏㄴㄴ. The ㄱ in front lies outside the segment, so nothing matches and the
        // keys come back unchanged.
        QCOMPARE(fsComposeSegment(m_table, keys, 2, 4), QStringLiteral("ㅏㄴㄴ"));
    }

    void fileForms_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringList{"가ㄱㅏ"} << 1 << "ㄱㅏ" << "가";
        QTest::newRow("commas") << QStringList{"가,ㄱ,ㅏ"} << 1 << "ㄱㅏ" << "가";
        QTest::newRow("space before the keys") << QStringList{"가 ㄱ,ㅏ"} << 1 << "ㄱㅏ" << "가";
        // The space between the keys is kept as part of the entry, so the line is counted but ㄱㅏ
        // does not find it.
        QTest::newRow("inner space never matches") << QStringList{"가 ㄱ ㅏ"} << 1 << "ㄱㅏ" << "ㄱㅏ";
        QTest::newRow("blank and padded lines") << QStringList{"", "   ", "  가ㄱㅏ  ", "", "나ㄴㅏ"} << 2 << "ㄱㅏㄴㅏ" << "가나";
        // Both lines are counted; the search stops at the first entry with these keys.
        QTest::newRow("duplicate: earlier wins") << QStringList{"가ㄱㅏ", "각ㄱㅏ"} << 2 << "ㄱㅏ" << "가";
    }
    void fileForms()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, count);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const HanGeulTable t = LoadHanGeul(writeTable(dir, lines));
        QCOMPARE(int(t.iHanCount), count);
        QCOMPARE(fsComposeAll(t, keys), shown);
    }

    void limitAndMissingFile()
    {
        QTemporaryDir dir;
        QStringList lines;
        // The filler keys ㄱ0 to ㄱ4999 are distinct and take up the 5000 places, so the line for 나
        // is number 5001 and must be dropped.
        for (int i = 0; i < 5000; ++i) lines << QStringLiteral("가ㄱ%1").arg(i);
        lines << QStringLiteral("나ㄴㅏ");
        const HanGeulTable t = LoadHanGeul(writeTable(dir, lines));
        QCOMPARE(int(t.iHanCount), 5000);
        QCOMPARE(fsHanFind(t, QStringLiteral("ㄴㅏ")), QString());
        QCOMPARE(fsHanFind(t, QStringLiteral("ㄱ4999")), QStringLiteral("가"));

        const HanGeulTable none = LoadHanGeul(dir.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(int(none.iHanCount), 0);
        // A table without entries gives an empty result even for a plain "1", whereas a filled
        // table passes unmatched keys through.
        QCOMPARE(fsComposeAll(none, QStringLiteral("ㄱㅏ")), QString());
        QCOMPARE(fsComposeAll(none, QStringLiteral("1")), QString());
        QFile empty(dir.filePath(QStringLiteral("empty.txt")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QCOMPARE(int(LoadHanGeul(empty.fileName()).iHanCount), 0);
    }

    // The shipped table: every syllable of CP949 once, each typed back by its own keys.
    void shippedTable()
    {
        QTemporaryDir home;
        ProgramFolder::set(home.path());
        // An empty string means success, also further down where a table is already in place.
        QCOMPARE(InstallHanGeulTable(), QString());
        QFile f(gsHanGeulPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        QCOMPARE(raw.count("\r\n"), 2350);
        const HanGeulTable t = LoadHanGeul(gsHanGeulPath());
        QCOMPARE(int(t.iHanCount), 2350);
        // The set drops repeats, so the same size as the table proves that no syllable is listed
        // twice.
        QCOMPARE(QSet<QString>(t.sHanChar.begin(), t.sHanChar.end()).size(), 2350);
        // The round trip would fail if two syllables shared the same keys, since the earlier entry
        // would win for both.
        for (int i = 0; i < t.iHanCount; ++i) QCOMPARE(fsComposeAll(t, t.sHanJamo[i]), t.sHanChar[i]);
        QCOMPARE(fsHanFind(t, QStringLiteral("ㄱㅗㅏ")), QStringLiteral("과"));
        QCOMPARE(fsHanFind(t, QStringLiteral("ㄷㅏㄹㄱ")), QStringLiteral("닭"));
        QCOMPARE(fsHanFind(t, QStringLiteral("ㄲㅗㅊ")), QStringLiteral("꽃"));
        QCOMPARE(fsComposeAll(t, QStringLiteral("ㅎㅏㄴㄱㅡㄹ")), QStringLiteral("한글"));
        // A table already in the folder is the shop's own: left as it is.
        f.close();
        QVERIFY(f.remove());
        // Opening a file does not create its folder, so this relies on the first install having
        // made Data.
        QVERIFY(!writeTable(home, {"가ㄱㅏ"}, QStringLiteral("Data/HanGeul.txt")).isEmpty());
        QCOMPARE(InstallHanGeulTable(), QString());
        // One entry shows that the file was kept; an overwritten one would load 2350 again.
        QCOMPARE(int(LoadHanGeul(gsHanGeulPath()).iHanCount), 1);
    }
};

QTEST_GUILESS_MAIN(TestHangulCompose)
#include "tst_hangul_compose.moc"
