// A scanner's code reaches the program in pieces; what is handed on as a code, read by read.
#include <QtTest>

#include "platform/scan_assembler.h"

// The enum travels through the test table inside a QVariant, so addColumn and QFETCH need it known
// to the meta-type system.
Q_DECLARE_METATYPE(ScanAssembler::Reading)

class TestScanAssembler : public QObject {
    Q_OBJECT
private slots:
    // Each read as "ms:text" (the moment it is made, what it brought); the codes completed by each read
    // joined with "|".
    void pieces_data()
    {
        QTest::addColumn<ScanAssembler::Reading>("reading");
        QTest::addColumn<QString>("terminators");
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("codes");
        const auto polled = ScanAssembler::Reading::Polled;
        const auto arrival = ScanAssembler::Reading::OnArrival;
        const QString cr = QStringLiteral("\r");
        QTest::newRow("polled: one read") << polled << cr << QStringList{"0:8801234567893\r"} << QStringList{"8801234567893"};
        QTest::newRow("polled: three pieces with silent reads between")
            << polled << cr << QStringList{"0:88012", "50:", "400:3456", "450:", "800:7893\r"}
            << QStringList{"", "", "", "", "8801234567893"};
        QTest::newRow("polled: the CR alone in the last read") << polled << cr << QStringList{"0:8801234567893", "50:\r"}
                                                               << QStringList{"", "8801234567893"};
        QTest::newRow("polled: two scans in one read stay two") << polled << cr << QStringList{"0:123\r456\r"} << QStringList{"123|456"};
        // By the empty read at 1000 the piece 12824 has waited a full second, so it must be gone
        // before the scan at 1050, which would otherwise come out as 128248801234567893.
        QTest::newRow("polled: a lone piece followed by silence is never a code")
            << polled << cr << QStringList{"0:12824", "50:", "999:", "1000:", "1050:8801234567893\r"}
            << QStringList{"", "", "", "", "8801234567893"};
        QTest::newRow("polled: a lone piece, then a scan in the first read after a second")
            << polled << cr << QStringList{"0:12824", "400:", "800:", "1190:8801234567893\r"} << QStringList{"", "", "", "8801234567893"};
        // Elapsed time alone drops nothing when polling: no empty read came between 0 and 5000, so
        // the two halves join. In the row above, the reads at 400 and 800 had shown the line to be
        // silent.
        QTest::newRow("polled: a pause in reading is no silence")
            << polled << cr << QStringList{"0:88012", "5000:34567893\r"} << QStringList{"", "8801234567893"};
        // The 45 stays behind the finished 123 and is dropped once silence has lasted a second, so
        // the read at 1100 gives 678 and not 45678.
        QTest::newRow("polled: the rest after a scan waits, then goes")
            << polled << cr << QStringList{"0:123\r45", "1000:", "1100:678\r"} << QStringList{"123", "", "678"};
        QTest::newRow("polled: nothing read") << polled << cr << QStringList{"0:", "50:", "2000:"} << QStringList{"", "", ""};
        QTest::newRow("polled: a CR alone is no code") << polled << cr << QStringList{"0:\r", "50: \r"} << QStringList{"", ""};
        QTest::newRow("on arrival: two pieces close together") << arrival << "." << QStringList{"0:88012", "30:34567893."}
                                                               << QStringList{"", "8801234567893"};
        // With reading on arrival there are no empty reads to show silence, so the gap between two
        // arrivals decides: 3000 ms drops 12824, while 999 ms in the last row still joins.
        QTest::newRow("on arrival: a lone piece then a scan much later")
            << arrival << "." << QStringList{"0:12824", "3000:8801234567893."} << QStringList{"", "8801234567893"};
        QTest::newRow("on arrival: a point ends a code, back to back") << arrival << "." << QStringList{"0:123.456."}
                                                                       << QStringList{"123|456"};
        QTest::newRow("on arrival: just under the limit still joins") << arrival << "." << QStringList{"0:880", "999:123."}
                                                                      << QStringList{"", "880123"};
    }
    void pieces()
    {
        QFETCH(ScanAssembler::Reading, reading);
        QFETCH(QString, terminators);
        QFETCH(QStringList, reads);
        QFETCH(QStringList, codes);
        ScanAssembler a(reading, terminators);
        QStringList got;
        // One assembler takes the reads in order, since what is left over carries into the next. A
        // read that completes nothing joins to an empty string, which keeps got and codes the same
        // length.
        for (const QString &r : reads) {
            const qsizetype colon = r.indexOf(u':');
            got << a.take(r.mid(colon + 1), r.left(colon).toLongLong()).join(u'|');
        }
        QCOMPARE(got, codes);
    }
};

QTEST_APPLESS_MAIN(TestScanAssembler)
#include "tst_scan_assembler.moc"
