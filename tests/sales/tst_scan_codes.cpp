/*
 * Normalises raw scanner text, completes it to a code and checks both the code and the lookup that
 * should follow. Each row runs the two functions as one chain, so a failure may come from either
 * step.
 */
#include <QtTest>

#include "sales/scan_codes.h"

Q_DECLARE_METATYPE(ScanCompletion::Lookup)

class TestScanCodes : public QObject {
    Q_OBJECT
private slots:
    void completion_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("code");
        QTest::addColumn<ScanCompletion::Lookup>("lookup");
        QTest::newRow("13 digits") << "8801234567893" << "8801234567893" << ScanCompletion::None;
        QTest::newRow("14 digits cut") << "88012345678931" << "8801234567893" << ScanCompletion::None;
        QTest::newRow("letters and symbols dropped") << "88-0123 4567893x" << "8801234567893" << ScanCompletion::None;
        QTest::newRow("12 digits") << "880123456789" << "0880123456789" << ScanCompletion::Exact13;
        QTest::newRow("11 digits") << "12345678901" << "0012345678901" << ScanCompletion::Exact13;
        // The leading digit decides, not the padded length: "1234567" gains a 0 and needs no
        // lookup, while "0123456" keeps its seven digits and asks for Prefix8.
        QTest::newRow("7 digits, no leading 0") << "1234567" << "01234567" << ScanCompletion::None;
        QTest::newRow("7 digits with leading 0") << "0123456" << "0123456" << ScanCompletion::Prefix8;
        QTest::newRow("6 digits") << "123456" << "0123456" << ScanCompletion::Prefix8;
        QTest::newRow("5 digits unchanged") << "12345" << "12345" << ScanCompletion::None;
    }
    void completion()
    {
        QFETCH(QString, raw);
        QFETCH(QString, code);
        QFETCH(ScanCompletion::Lookup, lookup);
        // Normalising must come first, because the completion rules depend on the digit count.
        const ScanCompletion c = scanCompletionFor(gsNormaliseScanCode(raw));
        QCOMPARE(c.code, code);
        QCOMPARE(c.lookup, lookup);
    }
};

QTEST_APPLESS_MAIN(TestScanCodes)
#include "tst_scan_codes.moc"
