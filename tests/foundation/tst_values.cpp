/*
 * Pins how loosely typed values become amounts, texts, code numbers and dates, and how amounts are
 * calculated, rounded and shown. Most slots come in pairs: the _data slot fills a table and its
 * partner runs once per row. Amounts are mostly built from decimal text and compared as text,
 * which keeps binary fractions out of the expectations. Several functions deliberately disagree on
 * the same input, for example on a thousands separator or on rounding a half, so a rule found in
 * one table must not be carried over to another. Nothing is kept between slots.
 */
#include <QtTest>
#include <limits>

#include "foundation/values.h"

Q_DECLARE_METATYPE(QVariant)

namespace {
// Takes the amount as text, so that a value such as 12.3456 reaches the test exactly and not
// through a double.
Currency C(const char *text) { return Currency::fromText(QString::fromLatin1(text)); }
}

class TestValues : public QObject {
    Q_OBJECT
private slots:
    void gcValReadings_data()
    {
        // The rule behind these rows: blanks, tabs and line feeds are skipped wherever they stand,
        // reading goes on as long as the characters form a number, and what was read so far is the
        // result. Without any digit the result is 0, not an error.
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("null") << QVariant() << "0";
        QTest::newRow("typed null") << QVariant(QMetaType(QMetaType::QString)) << "0";
        QTest::newRow("empty") << QVariant(QString()) << "0";
        QTest::newRow("spaces") << QVariant(QStringLiteral("   ")) << "0";
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << "0";
        QTest::newRow("spaced decimal") << QVariant(QStringLiteral("  12.5  ")) << "12.5";
        // A separator ends the number, so 1,234 reads as 1. The filters in typedFilters drop
        // separators and are the ones that give 1234.
        QTest::newRow("thousands stops") << QVariant(QStringLiteral("1,234")) << "1";
        QTest::newRow("inner blank skipped") << QVariant(QStringLiteral("1 234")) << "1234";
        QTest::newRow("tab and lf skipped") << QVariant(QStringLiteral("1\t2\n3")) << "123";
        QTest::newRow("hex") << QVariant(QStringLiteral("&H10")) << "16";
        QTest::newRow("octal") << QVariant(QStringLiteral("&o17")) << "15";
        QTest::newRow("trailing letters") << QVariant(QStringLiteral("12ab")) << "12";
        QTest::newRow("second sign stops") << QVariant(QStringLiteral("-5-3")) << "-5";
        QTest::newRow("exponent") << QVariant(QStringLiteral("1.5E3")) << "1500";
        QTest::newRow("D exponent") << QVariant(QStringLiteral("2D2")) << "200";
        // An exponent letter without digits after it is ignored instead of spoiling the number
        // before it.
        QTest::newRow("bare exponent letter") << QVariant(QStringLiteral("7E")) << "7";
        // Amounts hold four decimals. 0.00015 is 1.5 units of 0.0001 and goes to the even
        // neighbour 2.
        QTest::newRow("fifth decimal rounds") << QVariant(QStringLiteral("0.00015")) << "0.0002";
        // The largest amount is the largest 64-bit integer divided by 10000. It has 19 significant
        // digits, more than a double can hold, so this row fails if the text is read through one.
        QTest::newRow("max text exact") << QVariant(QStringLiteral("922337203685477.5807")) << "922337203685477.5807";
        // Texts as cells and columns hold them: signs, points, separators, blanks and junk around the number.
        QTest::newRow("plus sign") << QVariant(QStringLiteral("+7")) << "7";
        QTest::newRow("negative decimal") << QVariant(QStringLiteral("-1234.5")) << "-1234.5";
        QTest::newRow("point first") << QVariant(QStringLiteral(".5")) << "0.5";
        QTest::newRow("point last") << QVariant(QStringLiteral("5.")) << "5";
        QTest::newRow("sign only") << QVariant(QStringLiteral("-")) << "0";
        QTest::newRow("sign and point") << QVariant(QStringLiteral("-.")) << "0";
        // A second sign cannot continue the number, and no digit has been read yet, so the result
        // is 0.
        QTest::newRow("two signs") << QVariant(QStringLiteral("+-5")) << "0";
        QTest::newRow("blank after sign") << QVariant(QStringLiteral("- 5")) << "-5";
        QTest::newRow("blank after point") << QVariant(QStringLiteral("1. 5")) << "1.5";
        QTest::newRow("trailing tab") << QVariant(QStringLiteral("12\t")) << "12";
        // The carriage return is the white space that is not skipped: it ends the number, and in
        // front of it, as in the next row, it leaves nothing to read.
        QTest::newRow("carriage return stops") << QVariant(QStringLiteral("12\r3")) << "12";
        QTest::newRow("carriage return first") << QVariant(QStringLiteral("\r5")) << "0";
        QTest::newRow("second point stops") << QVariant(QStringLiteral("1.2.3")) << "1.2";
        QTest::newRow("separated decimal stops") << QVariant(QStringLiteral("1,234.5")) << "1";
        QTest::newRow("won sign first") << QVariant(QStringLiteral("₩500")) << "0";
        QTest::newRow("won word after") << QVariant(QStringLiteral("500원")) << "500";
        QTest::newRow("full-width digits") << QVariant(QStringLiteral("１２")) << "0";
        QTest::newRow("leading zeros") << QVariant(QStringLiteral("0000000000000000000012.50")) << "12.5";
        QTest::newRow("negative zero") << QVariant(QStringLiteral("-0.0")) << "0";
        QTest::newRow("fifth decimal half to even down") << QVariant(QStringLiteral("0.00025")) << "0.0002";
        // 3.5 units go up to 4, while the 2.5 units of the row above go down to 2: a half always
        // moves to the even side.
        QTest::newRow("fifth decimal half to even up") << QVariant(QStringLiteral("0.00035")) << "0.0004";
        QTest::newRow("negative half to even") << QVariant(QStringLiteral("-0.00025")) << "-0.0002";
        // 10000.50001 units lie just above the half, so the result is 10001 units. Digits after
        // the fifth decimal must not be thrown away before rounding, or this would look like a tie
        // and end at 1.
        QTest::newRow("digits past the half") << QVariant(QStringLiteral("1.000050001")) << "1.0001";
        QTest::newRow("below the half") << QVariant(QStringLiteral("0.00004999")) << "0";
        // The excess is 0.9 of a unit above ...5806, so it rounds to exactly the maximum and still
        // fits.
        QTest::newRow("rounds up to max") << QVariant(QStringLiteral("922337203685477.58069")) << "922337203685477.5807";
        QTest::newRow("min text exact") << QVariant(QStringLiteral("-922337203685477.5808")) << "-922337203685477.5808";
        QTest::newRow("exponent across blanks") << QVariant(QStringLiteral("1 E 2")) << "100";
        QTest::newRow("small e") << QVariant(QStringLiteral("2e3")) << "2000";
        QTest::newRow("negative exponent") << QVariant(QStringLiteral("25E-1")) << "2.5";
        QTest::newRow("exponent sign without digits") << QVariant(QStringLiteral("7E+")) << "7";
        QTest::newRow("exponent without number") << QVariant(QStringLiteral("E5")) << "0";
        QTest::newRow("hex across a blank") << QVariant(QStringLiteral("& h1F")) << "31";
        // F is the last valid hex digit before G, so the value is 15.
        QTest::newRow("hex stops at non-digit") << QVariant(QStringLiteral("&HFG1")) << "15";
        QTest::newRow("ampersand alone") << QVariant(QStringLiteral("&")) << "0";
        QTest::newRow("ampersand and digits") << QVariant(QStringLiteral("&5")) << "0";
        QTest::newRow("currency") << QVariant::fromValue(Currency::fromRaw(12345)) << "1.2345";
        QTest::newRow("int64") << QVariant(qint64(-42)) << "-42";
        QTest::newRow("int") << QVariant(7) << "7";
        // The sum is a little more than 0.3 in binary; the excess disappears when it is brought to
        // four decimals.
        QTest::newRow("double") << QVariant(0.1 + 0.2) << "0.3";
        // Four decimals would give .3457, but a double is first taken to 15 significant digits: 12
        // before the point leave 3 after it, hence .346.
        QTest::newRow("double 15 digits") << QVariant(123456789012.34567) << "123456789012.346";
        QTest::newRow("cp949 bytes") << QVariant(QByteArray(" 88000 ")) << "88000";
        // A bool is read through its text, which is a word and contains no number.
        QTest::newRow("bool reads its word") << QVariant(true) << "0";
        // The date becomes 2021-01-05 and reading stops at the first dash.
        QTest::newRow("date reads its year") << QVariant(QDate(2021, 1, 5)) << "2021";
    }
    void gcValReadings()
    {
        QFETCH(QVariant, in);
        QFETCH(QString, out);
        QCOMPARE(gcVal(in).toString(), out);
    }

    void gcValOverflow_data()
    {
        QTest::addColumn<QVariant>("in");
        // Stored in units of 0.0001 this needs about 1.2 x 10^19, above the 64-bit limit of about
        // 9.2 x 10^18.
        QTest::newRow("16 digits") << QVariant(QStringLiteral("1234567890123456"));
        QTest::newRow("exponent") << QVariant(QStringLiteral("1E20"));
        QTest::newRow("just past max") << QVariant(QStringLiteral("922337203685477.5808"));
        // Too large even for a double, so the exponent itself must not break the range check.
        QTest::newRow("huge exponent") << QVariant(QStringLiteral("1E400"));
        QTest::newRow("just past min") << QVariant(QStringLiteral("-922337203685477.5809"));
        // The text lies half a unit above the maximum, and the tie goes to the even neighbour,
        // which is one too high. The range must therefore be checked after rounding.
        QTest::newRow("fifth decimal rounds past max") << QVariant(QStringLiteral("922337203685477.58075"));
        QTest::newRow("long whole with decimals") << QVariant(QStringLiteral("99999999999999999.5"));
        QTest::newRow("16 digits between blanks") << QVariant(QStringLiteral("  1234567890123456  "));
        // Taken as a signed 64-bit number these digits would be -1; an overflow is expected
        // instead.
        QTest::newRow("hex past range") << QVariant(QStringLiteral("&HFFFFFFFFFFFFFFFF"));
        // 2^62 fits a 64-bit integer but not after scaling by 10000, so a whole number can
        // overflow too.
        QTest::newRow("int64") << QVariant(qint64(1) << 62);
        QTest::newRow("double") << QVariant(1e300);
        QTest::newRow("infinite double") << QVariant(std::numeric_limits<double>::infinity());
    }
    void gcValOverflow()
    {
        QFETCH(QVariant, in);
        // Out of range is an exception, in contrast to unreadable text, which quietly gives 0.
        QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, gcVal(in));
    }

    void gsValTexts_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("currency 1000") << QVariant::fromValue(Currency(1000)) << "1000";
        QTest::newRow("currency fraction") << QVariant::fromValue(C("-1234.5")) << "-1234.5";
        QTest::newRow("spaces kept inside") << QVariant(QStringLiteral("  a b  ")) << "a b";
        // Trimming concerns blanks alone: the trailing one goes and the leading tab stays.
        QTest::newRow("tab not trimmed") << QVariant(QStringLiteral("\tx ")) << "\tx";
        QTest::newRow("double shortest") << QVariant(1234.5) << "1234.5";
        QTest::newRow("double tiny no exponent") << QVariant(0.0001) << "0.0001";
        // Doubles are written out in full, never with an exponent.
        QTest::newRow("double large no exponent") << QVariant(1e20) << "100000000000000000000";
        QTest::newRow("double negative whole") << QVariant(-3.0) << "-3";
        QTest::newRow("bool") << QVariant(false) << "False";
        QTest::newRow("date") << QVariant(QDate(2021, 1, 5)) << "2021-01-05";
        // Byte arrays are decoded as CP949, so B0 A1 is one Hangul character.
        QTest::newRow("hangul bytes") << QVariant(QByteArray("\xB0\xA1")) << QStringLiteral("가");
    }
    void gsValTexts()
    {
        QFETCH(QVariant, in);
        QFETCH(QString, out);
        QCOMPARE(gsVal(in), out);
        // Both functions must agree on every row of this table.
        QCOMPARE(gsVal2(in), out);
    }

    void typedFilters_data()
    {
        // One input is read by three filters: to a whole 32-bit number, to a whole amount and to
        // an amount with two decimals.
        QTest::addColumn<QString>("in");
        QTest::addColumn<qint32>("lng");
        QTest::addColumn<QString>("gum");
        QTest::addColumn<QString>("gumDec");
        QTest::newRow("empty") << "" << 0 << "0" << "0";
        // The long loses its sign: the expected 3 is the size of -2.5 rounded down to -3. The
        // whole amount keeps the sign and is cut toward zero to -2.
        QTest::newRow("negative half") << "-2.5" << 3 << "-2" << "-2.5";
        // The long keeps nine digits, and any nine-digit number fits 32 bits. The tenth digit is
        // dropped without an error.
        QTest::newRow("ten digits") << "1234567890" << 123456789 << "1234567890" << "1234567890";
        QTest::newRow("separators") << "1,234.99" << 1234 << "1234" << "1234.99";
        // Two decimals are kept by cutting; rounding would have given 1234.57.
        QTest::newRow("three decimals cut") << "1,234.567" << 1234 << "1234" << "1234.56";
        QTest::newRow("second point stops") << "1.2.3" << 1 << "1" << "1.2";
        QTest::newRow("letters dropped") << "A1B2" << 12 << "12" << "12";
        // The sign inside is not dropped like a letter but ends the reading, so the result is 12
        // and not 1234.
        QTest::newRow("inner sign stops reading") << "12-34" << 12 << "12" << "12";
        QTest::newRow("won sign") << QStringLiteral("₩5,000원") << 5000 << "5000" << "5000";
        // Amounts keep 14 digits and the long 9; what exceeds that is cut from the right, so the
        // number becomes smaller instead of failing.
        QTest::newRow("fifteen digits cut to 14") << "123456789012345" << 123456789 << "12345678901234" << "12345678901234";
    }
    void typedFilters()
    {
        QFETCH(QString, in);
        QFETCH(qint32, lng);
        QFETCH(QString, gum);
        QFETCH(QString, gumDec);
        QCOMPARE(glTextToLng(in), lng);
        QCOMPARE(gcTextToGum(in).toString(), gum);
        QCOMPARE(gcTextToGumDec(in).toString(), gumDec);
    }

    void digitsOnlyAndCut2()
    {
        QCOMPARE(gsDigitsOnly(QStringLiteral("12.3-4a"), 0), QStringLiteral("1234"));
        // With the flag set every point stays, even a second or a trailing one, so the result need
        // not be a valid number.
        QCOMPARE(gsDigitsOnly(QStringLiteral("12.3-4a."), 1), QStringLiteral("12.34."));
        QCOMPARE(gsDigitsOnly(QStringLiteral("abc"), 1), QString());
        QCOMPARE(gcCutGum2(C("12.3456")).toString(), QStringLiteral("12.34"));
        // The cut goes toward zero; rounding down would have given -12.35.
        QCOMPARE(gcCutGum2(C("-12.3456")).toString(), QStringLiteral("-12.34"));
        // 12 integer digits: the 14-character limit leaves one decimal.
        QCOMPARE(gcCutGum2(C("123456789012.345")).toString(), QStringLiteral("123456789012.3"));
    }

    void guardedArithmetic_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // The mode decides how the result is brought to fewer decimals: 0 rounds down to a whole
        // number, 1 keeps all four decimals, 2 cuts to two decimals toward zero, and 9 rounds to a
        // whole number with halves going to the even side.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("out");
        // Dividing by zero gives 0 in each mode tried and raises nothing, so a caller cannot tell
        // it from a true zero.
        QTest::newRow("div by zero mode 0") << "/" << "10" << "0" << 0 << "0";
        QTest::newRow("div by zero mode 2") << "/" << "10" << "0" << 2 << "0";
        QTest::newRow("div by zero mode 9") << "/" << "10" << "0" << 9 << "0";
        QTest::newRow("zero by zero") << "/" << "0" << "0" << 1 << "0";
        QTest::newRow("10/3 floor") << "/" << "10" << "3" << 0 << "3";
        QTest::newRow("10/3 cut 2") << "/" << "10" << "3" << 2 << "3.33";
        QTest::newRow("10/3 four decimals") << "/" << "10" << "3" << 1 << "3.3333";
        QTest::newRow("10/4 half even") << "/" << "10" << "4" << 9 << "2";
        // 3.5 goes up to 4, while 2.5 in the row above goes down to 2.
        QTest::newRow("14/4 half even up") << "/" << "14" << "4" << 9 << "4";
        QTest::newRow("-10/4 half even") << "/" << "-10" << "4" << 9 << "-2";
        // The quotient has to be exactly 10000. A result a trace too small would be cut to 9999.99
        // in this mode.
        QTest::newRow("supply of 11000") << "/" << "11000" << "1.1" << 2 << "10000";
        // -12.3 rounded down is -13. Mode 2 differs for negative amounts, as "cut negative" shows.
        QTest::newRow("floor negative") << "-" << "0" << "12.3" << 0 << "-13";
        QTest::newRow("floor positive") << "+" << "12" << "0.7" << 0 << "12";
        QTest::newRow("cut negative") << "*" << "-12.3456" << "1" << 2 << "-12.34";
        // The sum 922337203685478 is just above the largest amount of 922337203685477.5807.
        // Overflow ends in 0 here, unlike the exception gcVal raises.
        QTest::newRow("add overflow") << "+" << "922337203685477" << "1" << 1 << "0";
        QTest::newRow("mul overflow") << "*" << "1000000000000" << "1000000000000" << 0 << "0";
        QTest::newRow("sub overflow") << "-" << "-922337203685477" << "1" << 9 << "0";
    }
    void guardedArithmetic()
    {
        QFETCH(QString, op);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, mode);
        QFETCH(QString, out);
        const Currency x = Currency::fromText(a), y = Currency::fromText(b);
        Currency r;
        if (op == u"+") r = gcGumAdd(x, y, qint16(mode));
        else if (op == u"-") r = gcGumSub(x, y, qint16(mode));
        else if (op == u"*") r = gcGumMul(x, y, qint16(mode));
        else r = gcGumDiv(x, y, qint16(mode));
        QCOMPARE(r.toString(), out);
    }

    void moneyFormats_data()
    {
        QTest::addColumn<QString>("amount");
        // A zero is hidden when this flag is 1; 0 and 2 both show it.
        QTest::addColumn<int>("blank");
        QTest::addColumn<QString>("gum");
        QTest::addColumn<QString>("gum2");
        QTest::addColumn<QString>("gumDec");
        QTest::addColumn<QString>("cy");
        QTest::newRow("zero blank") << "0" << 1 << "" << "" << "" << "";
        QTest::newRow("zero shown") << "0" << 0 << "0" << "0.00" << "0" << "0";
        QTest::newRow("zero flag 2 shows") << "0" << 2 << "0" << "0.00" << "0" << "0";
        // Halves go away from zero when shown: 1234.5 appears as 1,235, where half to even would
        // give 1,234. The displayed figure can therefore differ from one calculated with mode 9.
        QTest::newRow("half up") << "1234.5" << 0 << "1,235" << "1,234.50" << "1,234.50" << "1234.5";
        QTest::newRow("2.5") << "2.5" << 0 << "3" << "2.50" << "2.50" << "2.5";
        QTest::newRow("-2.5 away") << "-2.5" << 0 << "-3" << "-2.50" << "-2.50" << "-2.5";
        QTest::newRow("negative thousands") << "-1000" << 1 << "-1,000" << "-1,000.00" << "-1,000" << "-1000";
        QTest::newRow("whole") << "1234" << 0 << "1,234" << "1,234.00" << "1,234" << "1234";
        QTest::newRow("five cents") << "0.05" << 0 << "0" << "0.05" << "0.05" << "0.05";
        QTest::newRow("third decimal half away") << "0.005" << 0 << "0" << "0.01" << "0.01" << "0.005";
        // Rounding to a whole number leaves zero, and the minus sign has to go with it.
        QTest::newRow("small negative no minus zero") << "-0.4" << 0 << "0" << "-0.40" << "-0.40" << "-0.4";
        // .345 is shown as .35, while the last column gives the amount plainly, without separators
        // or rounding. The decimals of the gumDec column disappear when the amount is whole, as in
        // the "whole" row.
        QTest::newRow("large") << "123456789012.345" << 0 << "123,456,789,012" << "123,456,789,012.35"
                               << "123,456,789,012.35" << "123456789012.345";
    }
    void moneyFormats()
    {
        QFETCH(QString, amount);
        QFETCH(int, blank);
        QFETCH(QString, gum);
        QFETCH(QString, gum2);
        QFETCH(QString, gumDec);
        QFETCH(QString, cy);
        const Currency a = Currency::fromText(amount);
        QCOMPARE(gsGumText(a, qint16(blank)), gum);
        QCOMPARE(gsGumText2(a, qint16(blank)), gum2);
        QCOMPARE(gsGumTextDec(a, qint16(blank)), gumDec);
        QCOMPARE(gsCyText(a, qint16(blank)), cy);
    }

    void numberAndCodeFormats()
    {
        QCOMPARE(gsLngText(0, 1), QString());
        // As with the amounts, a flag of -1 does not count as set and the zero is shown.
        QCOMPARE(gsLngText(0, -1), QStringLiteral("0"));
        QCOMPARE(gsLngText(-1234567, 0), QStringLiteral("-1234567"));
        QCOMPARE(gsLngText4(42, 1), QStringLiteral("42"));
        QCOMPARE(gsCodeNo10(Currency(12345), 0), QStringLiteral("0000012345"));
        // Thirteen digits do not fit, so the last ten are kept and the leading 123 is lost.
        QCOMPARE(gsCodeNo10(Currency(qint64(1234567890123)), 0), QStringLiteral("4567890123"));
        QCOMPARE(gsCodeNo10(Currency(0), 1), QString());
        // The groups are padded to 3, 3 and 4 digits: 001, 002 and 0003.
        QCOMPARE(gsJoinCodeNo(1, 2, 3, 0), QStringLiteral("0010020003"));
        QCOMPARE(gsJoinCodeNo(0, 0, 0, 1), QString());
        QCOMPARE(gsJoinCodeNo(0, 0, 0, 0), QStringLiteral("0000000000"));
        // Each group keeps its last digits when it is too long: 234, 005 and 2345.
        QCOMPARE(gsJoinCodeNo(1234, 5, 12345, 0), QStringLiteral("2340052345"));
    }

    void parseCodeNo_data()
    {
        QTest::addColumn<QString>("text");
        // When this flag is 1, a text of two groups fills the second and third group of the code,
        // and the first is taken as 1.
        QTest::addColumn<int>("twoGroup");
        QTest::addColumn<QString>("out");
        QTest::newRow("empty") << "" << 0 << "0";
        // 12 is padded to 012, giving 0123456789; the leading zero disappears because the result
        // is a number.
        QTest::newRow("three groups") << "12-345-6789" << 0 << "123456789";
        QTest::newRow("fourth group ignored") << "12 345 6789 99" << 0 << "123456789";
        // Missing groups count as zeros at the end: 001, 002 and 0000.
        QTest::newRow("two groups") << "1-2" << 0 << "10020000";
        QTest::newRow("one short group") << "1" << 0 << "10000000";
        QTest::newRow("one group of two") << "12" << 0 << "120000000";
        // A long group standing alone is not shortened to three digits but fills the code from the
        // left: 123, 456, 0000. Compare the row of long groups below, where each keeps its last
        // digits: 765, 321 and 3456.
        QTest::newRow("one long group") << "123456" << 0 << "1234560000";
        QTest::newRow("leading non-digit") << "-123-45" << 0 << "0";
        QTest::newRow("long groups keep last digits") << "98765-4321-123456" << 0 << "7653213456";
        // Becomes 001, 012 and 3456. With three groups the flag changes nothing, and with one
        // group the result is 0.
        QTest::newRow("two-group flag, two groups") << "12-3456" << 1 << "10123456";
        QTest::newRow("two-group flag, one group") << "123" << 1 << "0";
        QTest::newRow("two-group flag, three groups") << "1.2.3" << 1 << "10020003";
    }
    void parseCodeNo()
    {
        QFETCH(QString, text);
        QFETCH(int, twoGroup);
        QFETCH(QString, out);
        QCOMPARE(gcParseCodeNo(text, qint16(twoGroup)).toString(), out);
    }

    void datesAndMonths_data()
    {
        // The parts are plain numbers and are not checked against the calendar; month 0 is valid
        // input here.
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("blank");
        QTest::addColumn<QString>("out");
        QTest::newRow("plain") << 2021 << 1 << 5 << 0 << 0 << "20210105";
        QTest::newRow("dots") << 2021 << 1 << 5 << 1 << 0 << "2021.01.05";
        QTest::newRow("dashes") << 2021 << 12 << 31 << 2 << 1 << "2021-12-31";
        QTest::newRow("unknown style") << 2021 << 1 << 5 << 3 << 0 << "";
        // The blank flag empties the whole text when a part such as the month is 0. Without the
        // flag the zero is printed as 00.
        QTest::newRow("month 0 blank") << 2021 << 0 << 5 << 1 << 1 << "";
        QTest::newRow("month 0 shown") << 2021 << 0 << 5 << 1 << 0 << "2021.00.05";
        // Signs are dropped and the year is padded to four digits.
        QTest::newRow("negative parts absolute") << -21 << -3 << 4 << 2 << 0 << "0021-03-04";
    }
    void datesAndMonths()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(int, style);
        QFETCH(int, blank);
        QFETCH(QString, out);
        QCOMPARE(gsDateText(qint16(y), qint16(m), qint16(d), qint16(style), qint16(blank)), out);
    }

    void monthSuffixes()
    {
        QCOMPARE(gsYyMm(2021, 1), QStringLiteral("2101"));
        QCOMPARE(gsYyMm(2005, 12), QStringLiteral("0512"));
        QCOMPARE(giYyMm(2021, 1), qint16(2101));
        // 5 x 100 + 1 = 501: the number cannot keep the leading zero of 0501. gsMonSuffix puts it
        // back when the number is turned into text.
        QCOMPARE(giYyMm(2005, 1), qint16(501));
        // Zero and negative numbers stand for no month and give an empty suffix.
        QCOMPARE(gsMonSuffix(0), QString());
        QCOMPARE(gsMonSuffix(-1), QString());
        QCOMPARE(gsMonSuffix(501), QStringLiteral("0501"));
        QCOMPARE(gsMonSuffix(2101), QStringLiteral("2101"));
    }

    void currencyInVariant()
    {
        const QVariant v = QVariant::fromValue(Currency::fromRaw(-15));
        // Goes through QVariant's own conversion, which for a custom type works only when a
        // converter to text is registered.
        QCOMPARE(v.toString(), QStringLiteral("-0.0015"));
        QCOMPARE(gcVal(v), Currency::fromRaw(-15));
    }

    // A double brought to a whole number converts only when the integer holds it; otherwise the overflow
    // is raised, never a wrapped or saturated number.
    void wholeCasts_data()
    {
        QTest::addColumn<double>("whole");
        // The two flags tell whether the value fits 32 and 64 bits; false means that the cast must
        // throw.
        QTest::addColumn<bool>("long32");
        QTest::addColumn<bool>("long64");
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << true << true;
        QTest::newRow("32-bit top") << 2147483647.0 << true << true;
        QTest::newRow("32-bit bottom") << -2147483648.0 << true << true;
        QTest::newRow("one above the 32-bit top") << 2147483648.0 << false << true;
        QTest::newRow("2.2 billion points") << 2200000000.0 << false << true;
        QTest::newRow("one below the 32-bit bottom") << -2147483649.0 << false << true;
        // One above the largest 64-bit integer. That integer has no exact double and rounds to
        // this very value, so a check that merely refuses values greater than the converted
        // maximum would let it through.
        QTest::newRow("2^63") << 9223372036854775808.0 << false << false;
        // The lower limit is a power of two and exact as a double, so it must be accepted.
        QTest::newRow("-2^63") << -9223372036854775808.0 << false << true;
        QTest::newRow("1e300") << 1e300 << false << false;
        QTest::newRow("infinity") << inf << false << false;
        // Every ordered comparison with NaN is false, so a range check has to be written in such a
        // way that NaN fails it.
        QTest::newRow("NaN") << nan << false << false;
    }
    void wholeCasts()
    {
        QFETCH(double, whole);
        QFETCH(bool, long32);
        QFETCH(bool, long64);
        // The plain cast on the expected side runs only when the value fits; outside the range it
        // would be undefined behaviour in C++.
        if (long32) QCOMPARE(glWholeToLong(whole), qint32(whole));
        else QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, glWholeToLong(whole));
        if (long64) QCOMPARE(glWholeToInt64(whole), qint64(whole));
        else QVERIFY_THROWS_EXCEPTION(CurrencyOverflow, glWholeToInt64(whole));
    }
};

// None of these conversions needs an application object, so none is created.
QTEST_APPLESS_MAIN(TestValues)
#include "tst_values.moc"
