#include <QtTest>

#include "sales/scan_codes.h"

Q_DECLARE_METATYPE(ScanCompletion::Lookup)

class TestScanCodes : public QObject {
    Q_OBJECT
private slots:
    // Each tick's read, and the codes completed after each tick joined with "|".
    void polled_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("one scan with CR") << QStringList{"8801234567893\r"} << QStringList{"8801234567893"};
        QTest::newRow("two reads, pause ends it") << QStringList{"880123", "4567893", ""} << QStringList{"", "", "8801234567893"};
        QTest::newRow("two scans in one read stay two") << QStringList{"123\r456\r"} << QStringList{"123|456"};
        QTest::newRow("second scan's rest waits for the pause")
            << QStringList{"123\r45", ""} << QStringList{"123", "45"};
        QTest::newRow("nothing read, nothing waiting") << QStringList{"", ""} << QStringList{"", ""};
    }
    void polled()
    {
        QFETCH(QStringList, reads);
        QFETCH(QStringList, codes);
        PolledScanBuffer b;
        QStringList got;
        for (const QString &r : reads) got << b.tick(r).join(u'|');
        QCOMPARE(got, codes);
    }

    void eventDriven_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("one code") << QStringList{"8801234567893\r"} << QStringList{"8801234567893"};
        QTest::newRow("split over two events") << QStringList{"88012", "34567893\r"} << QStringList{"", "8801234567893"};
        QTest::newRow("back to back in one event: two codes") << QStringList{"123\r456\r"} << QStringList{"123|456"};
        QTest::newRow("a point ends a code") << QStringList{"123.456\r"} << QStringList{"123|456"};
        QTest::newRow("letters dropped") << QStringList{"A12B3\r"} << QStringList{"123"};
        QTest::newRow("CR alone") << QStringList{"\r"} << QStringList{""};
    }
    void eventDriven()
    {
        QFETCH(QStringList, reads);
        QFETCH(QStringList, codes);
        EventScanBuffer b;
        QStringList got;
        for (const QString &r : reads) got << b.received(r).join(u'|');
        QCOMPARE(got, codes);
    }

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
        const ScanCompletion c = scanCompletionFor(gsNormaliseScanCode(raw));
        QCOMPARE(c.code, code);
        QCOMPARE(c.lookup, lookup);
    }
};

QTEST_APPLESS_MAIN(TestScanCodes)
#include "tst_scan_codes.moc"
