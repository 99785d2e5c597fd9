/*
 * Checks that text turned into digits comes back unchanged and that unusable digits come back as
 * empty text. The encoder spends six digits on each UTF-16 unit and gives the same digits for the
 * same text, so a length that is not a multiple of six cannot be its output. A character it cannot
 * represent is replaced on the way and does not survive the round trip.
 */
#include <QtTest>

#include "foundation/scramble.h"

class TestScramble : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("one letter") << "a";
        QTest::newRow("connection text") << "Provider=SQLOLEDB;Server=10.0.0.5,1433;UID=sa;PWD=p@ss'w\"d;";
        QTest::newRow("hangul mixed") << QStringLiteral("매장DB_서버 #1 (본점)");
        // The explicit length 6 carries the text past its code 0; without it the string would end
        // after the first letter.
        QTest::newRow("code 0 and controls") << QString::fromLatin1("a\0b\t\r\n", 6);
        QTest::newRow("all printable ascii") << [] {
            QString s;
            for (char c = 32; c < 127; ++c) s += QLatin1Char(c);
            return s;
        }();
        QTest::newRow("hangul only") << QStringLiteral("가나다라마바사아자차카타파하똠갂");
    }
    void roundTrip()
    {
        QFETCH(QString, plain);
        const QString enc = gsEncodeText(plain);
        QCOMPARE(enc.size(), plain.size() * 6);
        for (QChar c : enc) QVERIFY2(c >= u'0' && c <= u'9', qPrintable(enc));
        QCOMPARE(gsEncodeText(plain), enc);  // same input, same digits
        QCOMPARE(gsDecodeText(enc), plain);
    }

    void hidesAndSpreads()
    {
        // Neighbouring texts must not share an obvious prefix, and a digit text is not shown as itself.
        QVERIFY(gsEncodeText(QStringLiteral("1234")) != gsEncodeText(QStringLiteral("1235")).left(24));
        QVERIFY(!gsEncodeText(QStringLiteral("000049000050")).contains(QStringLiteral("000049")));
    }

    void emptyAndBadInput_data()
    {
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("empty") << "";
        QTest::newRow("not a multiple of 6") << "1234567";
        // Six characters long, so the length does not rule it out; the letter has to.
        QTest::newRow("letters") << "12345a";
        QTest::newRow("plain digits of no character") << "999999999999";
    }
    void emptyAndBadInput()
    {
        QFETCH(QString, scrambled);
        QCOMPARE(gsDecodeText(scrambled), QString());
    }

    void unrepresentableBecomesQuestionMark()
    {
        QCOMPARE(gsEncodeText(QString()), QString());
        // The Thai letter comes back as a question mark, while the euro sign beside it survives.
        QCOMPARE(gsDecodeText(gsEncodeText(QStringLiteral("aก€"))), QStringLiteral("a?€"));
    }
};

QTEST_APPLESS_MAIN(TestScramble)
#include "tst_scramble.moc"
