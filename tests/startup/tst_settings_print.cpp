/*
 * Checks the slip that lists a counter's settings, first as bytes built from the global settings,
 * then as written to the printer port after a code is typed. The tests fill the globals directly
 * and point the port at a file in a temporary folder, so its existence tells whether anything was
 * printed and its content can be compared with the summary. Hooks supply the typed code and
 * collect the messages.
 */
#include <QtTest>

#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "startup/settings_print.h"
#include "test_support.h"

class TstSettingsPrint : public QObject {
    Q_OBJECT
    QString answer;
    // Not emptied between tests, so a test that looks at it clears it before printing.
    QStringList messages;

    // Fills in the values the slip shows, starting from the defaults. The tests change these
    // globals, so each one that builds or prints a slip calls this first.
    void sampleSettings()
    {
        SetPosSetDefaults();
        gsSetMainDB = QStringLiteral("server=10.0.0.5,5432;driver=QPSQL;uid=pos;pwd=s3cret;database=shop");
        // A mixed-case key with a space before the equals sign: the slip must hide this password
        // as well.
        gsSetPosDB = QStringLiteral("server=;driver=QSQLITE;uid=;Pwd = x;y;database=/pos/pos.db");
        giSetPosNo = 7;
        giSetPos = 1;
        giSetKey = 2;
        giSetPrint = 2;
        gsSetPrnPort = QStringLiteral("COM3");
        giSetDisp = 1;
        giSetDisPortNo = 6;
        giSetCoin = 2;
        giSetCoinPortNo = 0;
        giSetVan = 5;
        gsSetDanId = QStringLiteral("2393300001");
        gsSetScan = QStringLiteral("9600,n,8,1");
        giSetScanPort = 1;
        giSetSignPad = 1;
        giSetSignPortNo = 4;
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        // An unmasked prompt gets a text that is no valid code, so nothing would be printed.
        setInputBoxHook([this](const QString &p, const QString &t, bool masked) {
            Q_UNUSED(p);
            Q_UNUSED(t);
            return masked ? answer : QStringLiteral("not masked");
        });
        setMsgBoxHook([this](const QString &p, int, const QString &) {
            messages << p;
            return vbOK;
        });
    }

    void sampleSlip()
    {
        sampleSettings();
        const QString expected = QStringLiteral(
            "server=10.0.0.5,5432;driver=QPSQL;uid=pos;pwd=****;database=shop\r\n"
            "server=;driver=QSQLITE;uid=;Pwd =****;y;database=/pos/pos.db\r\n"
            "계산대 번호:0007\r\n"
            "포스기종:TPS-57II\r\n"
            "키보드종류:삼성-80키\r\n"
            "프린터기종:TMU-T88II\r\n"
            "프린터포트:COM3\r\n"
            "디스플레이:CD-7220\r\n"
            "디스플레이포트:6\r\n"
            "동전계수기:Cm-1(신형)\r\n"
            "동전계수기포트:0\r\n"
            "밴사업자: 스마트로\r\n"
            "단말기번호:2393300001\r\n"
            "스캐너셋팅:9600,n,8,1\r\n"
            "스캐너포트:1\r\n"
            "사인패드사용여부:1\r\n"
            "사인패드포트번호:4\r\n"
            "\r\n\r\n");
        // Compared as bytes, since the printer gets code page 949 text followed by control bytes.
        QCOMPARE(gbSettingsSummary(), gbToCp949(expected) + QByteArray("\x1b\x64\x03\r\n\x1b\x69"));
        QVERIFY(!gbSettingsSummary().contains("s3cret"));
    }

    // A value without a caption drops its whole line: with giSetVan 10 the terminal number follows
    // the coin port directly. Display 5 ends the slip with eight line ends before the final
    // control bytes, in place of the feed sequence used with display 1.
    void uncaptionedValuesAndLcdFeed()
    {
        sampleSettings();
        giSetVan = 10;
        giSetDisp = 5;
        giSetPos = 9;
        const QString text = gsFromCp949(gbSettingsSummary());
        QVERIFY(!text.contains(QStringLiteral("밴사업자")));
        QVERIFY(!text.contains(QStringLiteral("포스기종")));
        QVERIFY(text.contains(QStringLiteral("동전계수기포트:0\r\n단말기번호:2393300001\r\n")));
        QVERIFY(text.contains(QStringLiteral("디스플레이:LCD모니터\r\n")));
        QVERIFY(gbSettingsSummary().endsWith(gbToCp949(QStringLiteral("사인패드포트번호:4\r\n"))
                                             + QByteArray("\r\n").repeated(8) + "\x1b\x69"));
    }

    // A name in capital COM gets the line parameters, COM3 becoming COM3:9600,N,8,1. Other names,
    // com2 included, just get a colon.
    void portSpec_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("spec");
        QTest::newRow("serial") << "COM3" << "COM3:9600,N,8,1";
        QTest::newRow("parallel") << "LPT1" << "LPT1:";
        QTest::newRow("lower case is no serial name") << "com2" << "com2:";
    }
    void portSpec()
    {
        QFETCH(QString, port);
        QFETCH(QString, spec);
        QCOMPARE(gsSummaryPortSpec(port), spec);
    }

    // The maintenance row shows that the code accepted in the login window does not open this
    // printout.
    void printsOnlyWithTheSecondPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("printed");
        QTest::newRow("right") << "83370048226" << true;
        QTest::newRow("wrong") << "83370048227" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("maintenance code") << "28802206118" << false;
    }
    void printsOnlyWithTheSecondPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, printed);
        sampleSettings();
        QTemporaryDir dir;
        gsSetPrnPort = dir.filePath(QStringLiteral("slip.prn"));
        answer = typed;
        messages.clear();
        PrintSettingsSummary();
        // A wrong or empty code is turned down silently, so no message is expected in any row.
        QVERIFY(messages.isEmpty());
        QFile f(gsSetPrnPort);
        QCOMPARE(f.exists(), printed);
        if (printed) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), gbSettingsSummary());
        }
    }

    void secondPasswordIsASetting()
    {
        sampleSettings();
        QTemporaryDir dir;
        gsSetPrnPort = dir.filePath(QStringLiteral("slip.prn"));
        // A stored gsSetPrintCode replaces the built-in code: the usual one no longer prints, 4711
        // does.
        SavePosSetting(QStringLiteral("gsSetPrintCode"), QStringLiteral("4711"));
        answer = QStringLiteral("83370048226");
        PrintSettingsSummary();
        QVERIFY(!QFile::exists(gsSetPrnPort));
        answer = QStringLiteral("4711");
        PrintSettingsSummary();
        QVERIFY(QFile::exists(gsSetPrnPort));
        // Emptied again so that the built-in code counts for the next test, which types it.
        SavePosSetting(QStringLiteral("gsSetPrintCode"), QString());
    }

    void unwritablePortIsReported()
    {
        sampleSettings();
        gsSetPrnPort = QStringLiteral("/nonexistent-dir/slip.prn");
        // The right code is typed, so the one message expected comes from the port that cannot be
        // opened.
        answer = QStringLiteral("83370048226");
        messages.clear();
        PrintSettingsSummary();
        QCOMPARE(messages.size(), 1);
    }
};

QTEST_MAIN(TstSettingsPrint)
#include "tst_settings_print.moc"
