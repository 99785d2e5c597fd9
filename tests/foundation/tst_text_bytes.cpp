/*
 * Exercises the CP949 text helpers: counting, cutting and padding by byte, decoding raw buffers,
 * comparing, cleaning, quoting for SQL and splitting. A slot ending in _data fills a table, and
 * QtTest runs the slot of the same name without that ending once per row, so column names and
 * types must agree in both. Two treatments of a cut inside a Hangul character are pinned: the byte
 * cuts keep the byte count and turn the half into a blank or a letter, while cut-and-pad drops the
 * whole character. The slots share no changing state, so each can run alone.
 */
#include <cmath>
#include <QtTest>

#include <stdexcept>

#include "foundation/text_bytes.h"
#include "foundation/currency.h"

Q_DECLARE_METATYPE(QVariant)

namespace {
// Nine one-byte characters: a Hangul character appended to them takes bytes 10 and 11, so a cut at
// 10 or a start at 11 splits it.
const QString kNine = QStringLiteral("ABCDEFGHI");
}

class TestTextBytes : public QObject {
    Q_OBJECT
private slots:
    void cp949RoundTrip()
    {
        // Mixes one-byte and two-byte characters. The second bytes of the two rarer syllables, 41
        // and 63, are also the ASCII letters A and c, so a decoder must consume bytes in pairs and
        // not judge each byte alone.
        const QString t = QStringLiteral("가A갂똠 ?");
        const QByteArray b = gbToCp949(t);
        // The literal is broken before "A" because a hex escape swallows every hex digit after it;
        // joined, \xA1A would be read as one number.
        QCOMPARE(b, QByteArray("\xB0\xA1" "A" "\x81\x41" "\x8C\x63" " ?"));
        QCOMPARE(gsFromCp949(b), t);
        // What CP949 cannot hold is one "?" per character, even outside the 16-bit range.
        QCOMPARE(gbToCp949(QStringLiteral("aก😀b")), QByteArray("a??b"));
        // The emoji is two UTF-16 units but becomes a single "?", so it counts as one byte.
        QCOMPARE(glByteLen(QStringLiteral("😀")), 1);
        // A lead byte without a partner reads as "?".
        QCOMPARE(gsFromCp949(QByteArray("A\xB0")), QStringLiteral("A?"));
    }

    void byteWidths_data()
    {
        // The two counters differ on text made of blanks alone: the lng column expects 0 and the
        // int16 column the real count.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("lng");
        QTest::addColumn<qint16>("int16");
        QTest::newRow("empty") << "" << 0 << qint16(0);
        QTest::newRow("spaces") << "   " << 0 << qint16(3);
        QTest::newRow("ascii") << "abc" << 3 << qint16(3);
        // Three Hangul characters at 2 bytes each, one blank and one letter: 6 + 1 + 1 = 8.
        QTest::newRow("hangul counts 2") << QStringLiteral("홍길동 A") << 8 << qint16(8);
        QTest::newRow("tab is not blank") << "\t" << 1 << qint16(1);
    }
    void byteWidths()
    {
        QFETCH(QString, text);
        QFETCH(qint32, lng);
        QFETCH(qint16, int16);
        QCOMPARE(glByteLen(text), lng);
        QCOMPARE(giByteLen(text), int16);
    }

    void byteCuts_data()
    {
        // The start column matters to the M and M2 rows alone and counts bytes from 1. The length
        // is a QVariant so that a row can pass a number, a text, a fraction or nothing at all.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<QVariant>("len");
        QTest::addColumn<QString>("out");
        const QString nineGa = kNine + QStringLiteral("가");
        const QString nineGag = kNine + QStringLiteral("갂");
        // Byte 10 is the lead byte of the Hangul character. Its partner is cut off, so a blank
        // takes its place and the result still has 10 bytes.
        QTest::newRow("left through hangul") << "L" << nineGa << 0 << QVariant(10) << kNine + u' ';
        QTest::newRow("left whole") << "L" << nineGa << 0 << QVariant(11) << nineGa;
        QTest::newRow("left beyond") << "L" << nineGa << 0 << QVariant(50) << nineGa;
        // Text of blanks alone gives an empty result here, whereas the L2 row with the same input
        // keeps its two blanks.
        QTest::newRow("left of spaces") << "L" << "   " << 0 << QVariant(2) << "";
        QTest::newRow("left length text") << "L" << "abc" << 0 << QVariant(QStringLiteral(" 2 ")) << "ab";
        // A length that is no number selects nothing for a left cut, but "mid length word" below
        // reads to the end of the text instead.
        QTest::newRow("left length word") << "L" << "abc" << 0 << QVariant(QStringLiteral("x")) << "";
        QTest::newRow("left length missing") << "L" << "abc" << 0 << QVariant() << "";
        // The last 3 bytes of A1 B3 AA start on a trail byte: A1 B3 read as a pair, the lone AA as a space.
        QTest::newRow("right from a trail byte") << "R" << QStringLiteral("가나") << 0 << QVariant(3) << QStringLiteral("〕 ");
        QTest::newRow("right whole hangul") << "R" << QStringLiteral("a가나") << 0 << QVariant(4) << QStringLiteral("가나");
        // Byte 11 is the trail byte A1, which is no character by itself and reads as a blank.
        QTest::newRow("mid trail byte high") << "M" << nineGa << 11 << QVariant() << " ";
        // Here the trail byte is 41, so the orphaned half turns into the letter A.
        QTest::newRow("mid trail byte letter") << "M" << nineGag << 11 << QVariant() << "A";
        QTest::newRow("mid length empty text") << "M" << nineGa << 3 << QVariant(QString()) << QStringLiteral("CDEFGHI가");
        QTest::newRow("mid length word") << "M" << "abcdef" << 2 << QVariant(QStringLiteral("all")) << "bcdef";
        QTest::newRow("mid length") << "M" << "abcdef" << 2 << QVariant(3) << "bcd";
        // 2.5 becomes 2, the even neighbour; rounding half up would have selected "abc".
        QTest::newRow("mid length rounds half even") << "M" << "abcdef" << 1 << QVariant(2.5) << "ab";
        QTest::newRow("mid start beyond") << "M" << "abc" << 9 << QVariant(2) << "";
        // The explicit size 6 is needed because the literal would otherwise end at its first NUL.
        // Each NUL byte comes out as a blank.
        QTest::newRow("mid nul bytes") << "M" << QString::fromLatin1("ab\0\0cd", 6) << 1 << QVariant() << "ab  cd";
        QTest::newRow("mid blank") << "M" << "  " << 1 << QVariant(1) << "";
        QTest::newRow("left2 of spaces") << "L2" << "   " << 0 << QVariant(2) << "  ";
        QTest::newRow("left2 through hangul") << "L2" << QStringLiteral("가나") << 0 << QVariant(1) << " ";
        QTest::newRow("mid2 of spaces") << "M2" << "   " << 2 << QVariant(1) << " ";
        QTest::newRow("mid2 to end") << "M2" << QStringLiteral("a가나") << 2 << QVariant() << QStringLiteral("가나");
    }
    void byteCuts()
    {
        QFETCH(QString, op);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(QVariant, len);
        QFETCH(QString, out);
        QString r;
        // The L, R and M calls get the variant as it is, since reading it is part of what is
        // tested. The two remaining calls take plain integers, and an invalid variant becomes
        // nullopt, meaning up to the end.
        if (op == u"L") r = gsLeftB(text, len);
        else if (op == u"R") r = gsRightB(text, len);
        else if (op == u"M") r = gsMidB(text, qint16(start), len);
        else if (op == u"L2") r = gsLeftB2(text, qint16(len.toInt()));
        else r = gsMidB2(text, qint16(start), len.isValid() ? std::optional<qint32>(len.toInt()) : std::nullopt);
        QCOMPARE(r, out);
        // A cut never changes the number of bytes it selected.
        if (op == u"L" && !out.isEmpty()) QCOMPARE(glByteLen(r), qMin(len.toInt(), glByteLen(text)));
    }

    void byteCutErrors()
    {
        // Byte positions start at 1, so a start of 0 is an error and not an empty result; a start
        // beyond the end is accepted and gives empty text, as "mid start beyond" shows.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, gsMidB(QStringLiteral("abc"), 0));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, gsMidB(QStringLiteral("abc"), 1, -1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, gsLeftB(QStringLiteral("abc"), -1));
        // A length that is not a number selects nothing, like an empty one.
        QCOMPARE(gsLeftB(QStringLiteral("abc"), std::nan("")), QString());
        QCOMPARE(gsRightB(QStringLiteral("abc"), std::nan("")), QString());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, gsMidB2(QStringLiteral("abc"), 0));
        // 16384 Hangul characters are 32768 bytes, one more than the 16-bit maximum of 32767. The
        // narrow counter must throw instead of wrapping to a negative number; the 32-bit one
        // returns the count.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, giByteLen(QString(16384, QChar(u'가'))));
        QCOMPARE(glByteLen(QString(16384, QChar(u'가'))), 32768);
    }

    void cutAndPad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("pad");
        // Two characters take 4 bytes and a third would need 6, so it is dropped whole. Padding
        // then adds one blank to reach 5.
        QTest::newRow("three hangul to 5") << QStringLiteral("가나다") << 5 << QStringLiteral("가나") << QStringLiteral("가나 ");
        QTest::newRow("to 0") << "abc" << 0 << "" << "";
        QTest::newRow("empty") << "" << 4 << "" << "    ";
        QTest::newRow("short padded") << QStringLiteral("a가") << 6 << QStringLiteral("a가") << QStringLiteral("a가   ");
        QTest::newRow("exact") << QStringLiteral("ab가") << 4 << QStringLiteral("ab가") << QStringLiteral("ab가");
        // The emoji counts as one byte, so "a" and the emoji fill the width of 2, and both of its
        // UTF-16 units must survive together.
        QTest::newRow("emoji pair kept whole") << QStringLiteral("a😀b") << 2 << QStringLiteral("a😀") << QStringLiteral("a😀");
    }
    void cutAndPad()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, cut);
        QFETCH(QString, pad);
        QCOMPARE(gsCutByte(text, qint16(width)), cut);
        QCOMPARE(gsPadByte(text, qint16(width)), pad);
        // The appended x keeps blank-only results countable: for the "empty" row the four blanks
        // alone would measure 0, while with x they measure 5.
        if (width > 0) QCOMPARE(glByteLen(gsPadByte(text, qint16(width)) + u'x'), width + 1);
    }

    void bytesToText()
    {
        QByteArray buf = gbToCp949(QStringLiteral("홍길동 A"));
        const int nameBytes = int(buf.size());
        // Imitates a fixed-size buffer: 8 text bytes followed by 10 NULs, which must not show up
        // in the decoded text.
        buf.append(QByteArray(10, '\0'));
        // The second argument is the index of the last byte, not a length, hence size minus 1,
        // here 17.
        QCOMPARE(gsBytesToText(buf, qint16(buf.size() - 1)), QStringLiteral("홍길동 A"));
        // Last index cuts; a lead byte at the last index takes its partner after it.
        QCOMPARE(gsBytesToText(buf, 0), QStringLiteral("홍"));
        QCOMPARE(gsBytesToText(buf, 2), QStringLiteral("홍길"));
        // An index of -1 stands for no bytes at all and gives empty text without an error.
        QCOMPARE(gsBytesToText(buf, -1), QString());
        // A lead byte followed by no valid trail byte: "?" and the next byte read on its own.
        QCOMPARE(gsBytesToText(QByteArray("\xB0" "1Z", 3), 2), QStringLiteral("?1Z"));
        // A NUL is no valid partner either: the lead byte reads as "?" and the NUL then ends the
        // text.
        QCOMPARE(gsBytesToText(QByteArray("A\xB0\0", 3), 2), QStringLiteral("A?"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, gsBytesToText(QByteArray("AB"), 2));
        // Index 1 lies inside the buffer, but the lead byte there needs a partner at index 2,
        // which does not exist. This throws, whereas gsFromCp949 reads the same bytes as "A?".
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, gsBytesToText(QByteArray("A\xB0"), 1));
        QCOMPARE(nameBytes, 8);
    }

    void ansiCompare_data()
    {
        // The sign is compared exactly, so the result has to be -1, 0 or 1 and not just any
        // negative or positive number.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("out");
        QTest::newRow("dashes ignored") << "12-34" << "1234" << 0;
        QTest::newRow("empty first") << "" << "a" << -1;
        QTest::newRow("empty second") << "a" << "" << 1;
        QTest::newRow("both empty") << "" << "" << 0;
        QTest::newRow("digit before letter") << "9" << "A" << -1;
        // The order follows byte values: z is 7A and the Hangul lead byte is B0.
        QTest::newRow("letter before hangul") << "z" << QStringLiteral("가") << -1;
        QTest::newRow("hangul order") << QStringLiteral("나") << QStringLiteral("가") << 1;
        QTest::newRow("prefix shorter first") << "ab" << "abc" << -1;
        // B is 42 and a is 61, so upper case sorts first whatever the alphabet says.
        QTest::newRow("case by byte") << "B" << "a" << -1;
    }
    void ansiCompare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, out);
        QCOMPARE(int(giAnsiStrComp(a, b)), out);
    }

    void cleaners()
    {
        QCOMPARE(gsStripChar(QStringLiteral(" 1,234,000 "), QStringLiteral(",")), QStringLiteral("1234000"));
        // Blanks go, wherever they stand, but the tab stays.
        QCOMPARE(gsNoSpace(QStringLiteral(" a b\tc ")), QStringLiteral("ab\tc"));
        // Characters 4 to 7 give way to four stars and the rest follows from character 8. A text
        // too short for that still gets all four stars, as the next check shows.
        QCOMPARE(gsMaskText(QStringLiteral("12345678901234")), QStringLiteral("123****8901234"));
        QCOMPARE(gsMaskText(QStringLiteral("12")), QStringLiteral("12****"));
        // Empty text does not count as digits, so a caller need not test for it separately.
        QCOMPARE(giIsDigits(QString()), qint16(0));
        QCOMPARE(giIsDigits(QStringLiteral("12 3")), qint16(0));
        QCOMPARE(giIsDigits(QStringLiteral("-123")), qint16(0));
        QCOMPARE(giIsDigits(QStringLiteral("0123")), qint16(1));
        QCOMPARE(giIsDigits(QStringLiteral("１２")), qint16(0));  // full-width digits are not digits here
    }

    void sqlTexts()
    {
        // Both quote characters turn into a backquote instead of being doubled, so the length of
        // the text does not change.
        QCOMPARE(gsSqlQuote(QStringLiteral("it's \"x\"")), QStringLiteral("it`s `x`"));
        QCOMPARE(gsSqlText(QStringLiteral("  O'Neil \"A\"  ")), QStringLiteral("O`Neil `A`"));
        QCOMPARE(gsSqlTextCut(QString(), 5), QString());
        // Blanks are trimmed before the cut: 2 + 1 + 2 bytes fill the width of 5 and the last
        // character falls away.
        QCOMPARE(gsSqlTextCut(QStringLiteral(" 가'나다 "), 5), QStringLiteral("가`나"));
        QCOMPARE(gsSqlVal(QVariant(), 10), QString());
        // A width of 0 means no cut, not an empty result.
        QCOMPARE(gsSqlVal(QVariant(QStringLiteral(" a'b\" ")), 0), QStringLiteral("a`b`"));
        QCOMPARE(gsSqlVal(QVariant::fromValue(Currency::fromRaw(15000)), 0), QStringLiteral("1.5"));
        // "ab " takes 3 bytes and the next character would need 5, so it is dropped; the blank
        // left at the end goes too.
        QCOMPARE(gsSqlVal(QVariant(QStringLiteral("ab 가나")), 4), QStringLiteral("ab"));
    }

    void splitItems_data()
    {
        QTest::addColumn<QString>("text");
        // The kind picks the delimiter: 1 comma, 2 tab, 3 blank, 4 line feed, 5 semicolon, 6
        // carriage return, 7 code 28. The other values tried, 0 and -3, split at the apostrophe. A
        // keep of 0 trims blanks around each item.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty item kept") << "a,,b" << 1 << 0 << QStringList{"a", "", "b"};
        // A delimiter at the end opens one more, empty item, so the count is the number of
        // delimiters plus one.
        QTest::newRow("trailing delimiter") << "a," << 1 << 0 << QStringList{"a", ""};
        QTest::newRow("trimmed") << " a , b " << 1 << 0 << QStringList{"a", "b"};
        QTest::newRow("kept blanks") << " a , b " << 1 << 1 << QStringList{" a ", " b "};
        QTest::newRow("tab") << "a\tb" << 2 << 0 << QStringList{"a", "b"};
        QTest::newRow("space") << "a  b" << 3 << 0 << QStringList{"a", "", "b"};
        // Trimming removes blanks but not the carriage return, so text with Windows line ends
        // keeps one on each item.
        QTest::newRow("line feed leaves cr") << "a\r\nb\r\n" << 4 << 0 << QStringList{"a\r", "b\r", ""};
        QTest::newRow("semicolon") << "a;b" << 5 << 0 << QStringList{"a", "b"};
        QTest::newRow("cr") << "a\rb" << 6 << 0 << QStringList{"a", "b"};
        QTest::newRow("code 28") << QStringLiteral("a\x1c" "b") << 7 << 0 << QStringList{"a", "b"};
        QTest::newRow("other kind apostrophe") << "a'b,c" << 0 << 0 << QStringList{"a", "b,c"};
        QTest::newRow("negative kind apostrophe") << "a'b" << -3 << 0 << QStringList{"a", "b"};
    }
    void splitItems()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, keep);
        QFETCH(QStringList, items);
        // Starts with an old entry to prove that the list is replaced and not appended to.
        QStringList got{"stale"};
        QCOMPARE(int(giSplitItems(text, qint16(kind), qint16(keep), got)), int(items.size()));
        QCOMPARE(got, items);
        QStringList got2;
        QCOMPARE(int(giSplitItems2(text, qint16(kind), qint16(keep), got2)), int(items.size()));
        QCOMPARE(got2, items);
    }

    void splitEdges()
    {
        QStringList items{"untouched"};
        // With trimming on, blank text returns 0 and the caller's list keeps its old content, so
        // the count must be checked before the list is used. With keep set to 1 the same text is
        // one item.
        QCOMPARE(giSplitItems(QStringLiteral("   "), 1, 0, items), qint16(0));
        QCOMPARE(items, QStringList{"untouched"});
        QCOMPARE(giSplitItems(QStringLiteral("   "), 1, 1, items), qint16(1));
        const QString many = QString(1000, u',');  // 1001 items
        // The two splitters agree on ordinary text but differ in capacity: 1001 items are too many
        // for this one and still accepted by giSplitItems, which in turn refuses 10001.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, giSplitItems2(many, 1, 0, items));
        QCOMPARE(giSplitItems(many, 1, 0, items), qint16(1001));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, giSplitItems(QString(10000, u','), 1, 0, items));

        QStringList words;
        // Unlike the delimiter split, a run of blanks counts as one separator and blanks at either
        // end add no empty words. A tab is part of a word.
        QCOMPARE(giSplitWords(QStringLiteral("  10  20 30   "), words), qint16(3));
        QCOMPARE(words, (QStringList{"10", "20", "30"}));
        QCOMPARE(giSplitWords(QStringLiteral("    "), words), qint16(0));
        QCOMPARE(giSplitWords(QStringLiteral("a\tb c"), words), qint16(2));
        QCOMPARE(words, (QStringList{"a\tb", "c"}));
    }
};

// Needs no application object. The moc include below must come after the class, because it holds
// the meta-object code for a class defined in this source file.
QTEST_APPLESS_MAIN(TestTextBytes)
#include "tst_text_bytes.moc"
