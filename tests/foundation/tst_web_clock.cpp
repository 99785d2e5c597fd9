/*
 * Checks how a time page's reply becomes clock settings, how the text log is written, and how host
 * names and addresses are turned into text. The clock tests go through a recording clock,
 * installed before the first test and taken out after the last. Its lists are emptied before each
 * test, so a comparison sees just the calls of that test or data row. The log test steers the
 * writer through global settings, and the page test through a saved setting.
 */
#include <QtTest>

#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/text_log.h"
#include "foundation/web_clock.h"
#include "platform/host_lookup.h"
#include "platform/pc_clock.h"
#include "platform/web_fetch.h"
#include "test_support.h"

class TstWebClock : public QObject {
    Q_OBJECT
    RecordingPcClock clock;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        setPcClock(&clock);
    }
    // The clock is a member of this object, so the global pointer to it is withdrawn before the
    // object goes away.
    void cleanupTestCase() { setPcClock(nullptr); }
    // Qt Test runs this before every test function and every data row. The recorded lists only
    // grow, so without it a row would also see the dates and times of earlier rows.
    void init()
    {
        clock.dates.clear();
        clock.times.clear();
    }

    // An invalid QDate() or QTime() in a row means that this part must not be set at all. Date and
    // time are judged separately, so one can be set without the other.
    void reply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");

        QTest::newRow("both set") << "<html>\n~> Date:2021-03-04 05:06:07\n" << QDate(2021, 3, 4) << QTime(5, 6, 7);
        // A date in 2011 is refused while 2012-01-01 in the last row is accepted. The time is
        // still set.
        QTest::newRow("year 2011: time only") << "x~> Date:2011-03-04 23:59:59" << QDate() << QTime(23, 59, 59);
        QTest::newRow("hour 24: date only") << "x~> Date:2099-12-31 24:00:00" << QDate(2099, 12, 31) << QTime();
        // The marker counts only when something stands before it; the same text with a leading "x"
        // would be used.
        QTest::newRow("marker at the start") << "~> Date:2021-03-04 05:06:07" << QDate() << QTime();
        QTest::newRow("no marker") << "Date:2021-03-04 05:06:07" << QDate() << QTime();
        QTest::newRow("not numbers") << "x~> Date:abcd-ef-gh ij:kl:mn" << QDate() << QTime();
        // The date is complete and gets set, but "05:0" is too short for a time and is dropped.
        QTest::newRow("cut short") << "x~> Date:2021-03-04 05:0" << QDate(2021, 3, 4) << QTime();
        // Midnight, QTime(0, 0, 0), is a valid time and must be set. It is not the same as the
        // empty QTime().
        QTest::newRow("CR LF reply") << "a\r\nb~> Date:2012-01-01 00:00:00\r\n" << QDate(2012, 1, 1) << QTime(0, 0, 0);
    }
    void reply()
    {
        QFETCH(QString, reply);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        SetClockFromReply(reply);
        // Comparing whole lists also catches a clock that is set twice or set when it should be
        // left alone.
        QCOMPARE(clock.dates, date.isValid() ? QList<QDate>{date} : QList<QDate>{});
        QCOMPARE(clock.times, time.isValid() ? QList<QTime>{time} : QList<QTime>{});
    }

    void fetchesTheTimePageUnderTheSetting()
    {
        FakeWebFetch web;
        QVERIFY(SavePosSetting(QStringLiteral("gsSetTimePageUrl"), QStringLiteral("http://127.0.0.1:9/pages")));
        // The page name is joined to the saved address with a slash. The "ok " in front matters,
        // as a marker at the very start is ignored.
        web.setReply(QStringLiteral("http://127.0.0.1:9/pages/vokmydatetime.php"), QStringLiteral("ok ~> Date:2030-06-15 12:30:45"));
        SetClockFromWeb(web);
        QCOMPARE(web.requests, QStringList{QStringLiteral("http://127.0.0.1:9/pages/vokmydatetime.php")});
        QCOMPARE(clock.dates, QList<QDate>{QDate(2030, 6, 15)});
        QCOMPARE(clock.times, QList<QTime>{QTime(12, 30, 45)});

        // No address: the page is never asked for.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetTimePageUrl"), QString()));
        // Drops the first request, so the check below speaks for the second call alone.
        web.clear();
        SetClockFromWeb(web);
        QVERIFY(web.requests.isEmpty());
    }

    void textLogAppendsPerDay()
    {
        // The register number goes into both the path and each line; the person key goes into each
        // line.
        giSetPosNo = 3;
        gcLogPsnKey = Currency(1001);
        const QString path = gsTextLogPath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        QVERIFY(path.endsWith(QStringLiteral("/Pos/3/Log") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt")));
        // The log is appended to, so lines from an earlier run on the same day would upset the
        // count below.
        QFile::remove(path);

        // With logging switched off the call still reports success, but it must not even create
        // the file.
        giSetLog = 0;
        QVERIFY(WriteTextLog(12, QString()));
        QVERIFY(!QFile::exists(path));

        giSetLog = 1;
        QVERIFY(WriteTextLog(12, QString()));
        QVERIFY(WriteTextLog(13, QStringLiteral("시재")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Two lines, each ending in a line feed, split into three pieces, the last of them empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[2].isEmpty());
        // Date, time, register, person key, code, then the text, which is empty here. The comma
        // after the code stays, and the carriage return shows that lines end in CR LF.
        const QRegularExpression re(QStringLiteral("^\\d{8},\\d{6},3,1001,12,\r$"));
        QVERIFY2(re.match(QString::fromLatin1(lines[0])).hasMatch(), lines[0].constData());
        // The two syllables take four bytes, a double-byte Korean encoding; UTF-8 would need six.
        // Readers of the log have to decode it accordingly.
        QVERIFY(lines[1].endsWith(",3,1001,13,\xbd\xc3\xc0\xe7\r"));
        giSetLog = 0;
    }

    void hostLookup()
    {
        QCOMPARE(GetIPFromHostName(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
        QCOMPARE(GetIPFromHostName(QString()), QStringLiteral("No DNS Entry"));
        // The .invalid domain is reserved and does not resolve. A failed lookup gives the same
        // fixed text as an empty name, so callers have to compare with that text and not test for
        // an empty string.
        QCOMPARE(GetIPFromHostName(QStringLiteral("no-such-host.invalid")), QStringLiteral("No DNS Entry"));
        QCOMPARE(gsIpAddrText(192, 168, 0, 11), QStringLiteral("192.168.0.11"));
    }
};

QTEST_GUILESS_MAIN(TstWebClock)
#include "tst_web_clock.moc"
