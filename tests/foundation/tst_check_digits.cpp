/*
 * Checks the check-digit rules for barcodes, resident numbers and chit amounts, and the conversion
 * of dashed codes into 13-character barcodes. The tables hold hand-picked inputs around the length
 * and remainder limits, and each test slot runs once per row of its _data slot. gbJuminCheck and
 * ConvDashBarcode rewrite their argument, so their tests pass a copy and compare it afterwards.
 * Converted barcodes are fed back into gsBarCheck, which ties the two functions together.
 */
#include <QtTest>

#include "foundation/check_digits.h"

class TestCheckDigits : public QObject {
    Q_OBJECT
private slots:
    // gsBarCheck answers with two characters: A for 13 digits, B for 8 and ? for another length,
    // then O or X for the check. gsBarCheckDigit returns the right digit, or X where it can work
    // out none.
    void barCheck_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("digit");
        // Weights 1 and 3 alternate over the first twelve digits and give 89; 90 - 89 = 1 is the
        // check digit.
        QTest::newRow("ean13 valid") << "4006381333931" << "AO" << "1";
        QTest::newRow("ean13 korean valid") << "8801234567893" << "AO" << "3";
        QTest::newRow("ean13 last digit changed") << "4006381333932" << "AX" << "1";
        QTest::newRow("ean13 trimmed") << " 4006381333931 " << "AO" << "1";
        QTest::newRow("ean8 valid") << "73513537" << "BO" << "7";
        QTest::newRow("ean8 wrong") << "73513530" << "BX" << "7";
        // Twelve or seven digits are a code still lacking its check digit: the check fails, but
        // the digit to append is returned.
        QTest::newRow("twelve digits") << "400638133393" << "?X" << "1";
        QTest::newRow("seven digits") << "7351353" << "?X" << "7";
        QTest::newRow("empty") << "" << "?X" << "X";
        QTest::newRow("letters count zero") << "A00000000000" << "?X" << "0";
        QTest::newRow("ten digits") << "1234567890" << "?X" << "X";
    }
    void barCheck()
    {
        QFETCH(QString, code);
        QFETCH(QString, check);
        QFETCH(QString, digit);
        QCOMPARE(gsBarCheck(code), check);
        QCOMPARE(gsBarCheckDigit(code), digit);
    }

    void jumin_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("after");
        QTest::newRow("with dash") << " 900101-1234568 " << true << "9001011234568";
        QTest::newRow("without dash") << "9001011234568" << true << "9001011234568";
        QTest::newRow("wrong check digit") << "900101-1234567" << false << "9001011234567";
        // Only a dash after the sixth character is removed; elsewhere it stays and the check
        // fails. The next row loses its dash although the number is too short.
        QTest::newRow("dash elsewhere") << "90010-11234568" << false << "90010-11234568";
        QTest::newRow("twelve digits") << "900101-123456" << false << "900101123456";
        QTest::newRow("empty") << "   " << false << "";
        // Remainder 1 gives 0 and remainder 0 gives 1 (the modulo 10 step).
        QTest::newRow("remainder 1") << "0000000000090" << true << "0000000000090";
        // The sum is 1*4 + 8*5 = 44, remainder 0, and 11 - 0 = 11 gives 1. In the row above, 9*5 =
        // 45 leaves 1, and 10 gives 0.
        QTest::newRow("remainder 0") << "0000000000181" << true << "0000000000181";
    }
    void jumin()
    {
        QFETCH(QString, in);
        QFETCH(bool, ok);
        QFETCH(QString, after);
        QString number = in;
        QCOMPARE(gbJuminCheck(number), ok);
        QCOMPARE(number, after);
    }

    void chitBarCheck_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("out");
        // Digits are weighted 1, 2, 3 and so on from the right: 2*4 + 1*5 = 13. Only setting 1
        // uses the amount bands instead.
        QTest::newRow("12000 weighted") << "12000" << 0 << 13;
        QTest::newRow("12000 band") << "12000" << 1 << 10;
        QTest::newRow("below 10000 band") << "9999" << 1 << 0;
        QTest::newRow("75000 band") << "75000" << 1 << 50;
        QTest::newRow("exactly 20000 band") << "20000" << 1 << 20;
        QTest::newRow("other setting weighted") << "12000" << 2 << 13;
        QTest::newRow("zero") << "0" << 0 << 0;
        // 9 digits of 9: 9*(1+..+9) = 405, last two characters 05.
        QTest::newRow("weights restart after 9") << "999999999" << 0 << 5;
        QTest::newRow("ten nines: weight 1 again") << "9999999999" << 0 << 14;
        // The point and the sign still take up a weight: 5*1 + 2*3 + 1*4 = 15.
        QTest::newRow("point and sign count zero") << "-12.5" << 0 << 15;
    }
    void chitBarCheck()
    {
        QFETCH(QString, value);
        QFETCH(int, band);
        QFETCH(int, out);
        QCOMPARE(int(giChitBarCheck(Currency::fromText(value), band)), out);
    }

    void dashBarcode_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("out");
        // Layout 0 pads the parts to 5 and 5 digits, 12 00123 00045, and layout 1 to 4 and 6, 12
        // 0123 000045. The check digit follows.
        QTest::newRow("layout 0") << "12-123-45" << 0 << "1200123000454";
        QTest::newRow("layout 1") << "12-123-45" << 1 << "1201230000450";
        QTest::newRow("no second part") << "12-123" << 0 << "1200123000003";
        QTest::newRow("long parts keep last digits") << "12-1234567-7654321" << 0 << "1234567543215";
        QTest::newRow("letters read as leading number") << "AB-12x-3y" << 1 << "AB00120000034";
        QTest::newRow("dash elsewhere") << "123-45" << 0 << "123-45";
        QTest::newRow("no dash") << "1234567" << 0 << "1234567";
        QTest::newRow("empty rest") << "12-" << 0 << "12-";
        QTest::newRow("rest begins with dash") << "12--5" << 0 << "12--5";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void dashBarcode()
    {
        QFETCH(QString, in);
        QFETCH(int, layout);
        QFETCH(QString, out);
        QString code = in;
        ConvDashBarcode(code, qint16(layout));
        QCOMPARE(code, out);
        // A code that cannot be converted stays as typed and need not be a valid barcode, so only
        // changed ones are checked.
        if (code != in) QCOMPARE(gsBarCheck(code), QStringLiteral("AO"));
    }
};

QTEST_APPLESS_MAIN(TestCheckDigits)
#include "tst_check_digits.moc"
