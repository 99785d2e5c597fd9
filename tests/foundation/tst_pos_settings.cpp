/*
 * Checks how the terminal's settings travel between global variables and the settings file: what a
 * first start writes, what a load makes of odd or damaged text, and what a save leaves alone. A
 * test typically writes raw file text, calls LoadOrCreatePosSet or just LoadPosSet, and then
 * compares both the variables and the stored text, since the two may rightly differ. The variables
 * outlive a test, so init() gives a new home and the defaults before each row. Where message boxes
 * are expected they are caught through a hook, which is removed again after the load.
 */
#include <QtTest>

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "test_support.h"

namespace {

// Asks the store for its own path, so the raw bytes the tests write and read are those of the file
// the store uses.
QString iniPath() { return RegistryFilePath(gsRegApp); }

// Replaces the file without going through the store, which lets a test set up text that a save
// might not write. The QFile closes on return, so the text is on disk before the next load.
void writeIni(const QString &text)
{
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QStringList keysOf(const QList<SettingPair> &pairs)
{
    QStringList keys;
    for (const SettingPair &p : pairs) keys << p.first;
    return keys;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// The start's load of the set, with the boxes it shows as "title|text".
QStringList startLoad(bool *loaded)
{
    QStringList boxes;
    // The hook answers OK at once, so the load runs on without a user. It refers to the local list
    // and must be gone before the function returns.
    setMsgBoxHook([&boxes](const QString &text, int, const QString &title) {
        boxes << title + u'|' + text;
        return vbOK;
    });
    *loaded = LoadOrCreatePosSet();
    setMsgBoxHook(nullptr);
    return boxes;
}

// Every key written on first start with its value, in the order of the save.
const QList<SettingPair> &firstStartStore()
{
    // A setting added to the set needs a row here, at the place where the save writes it.
    // "<today>" is replaced at the comparison, because the date of the save is not fixed.
    static const QList<SettingPair> rows = {
        {"gsSetMainDB", ""}, {"gsSetPosDB", ""}, {"giSetPosNo", "1"}, {"gsSetID", ""}, {"gsSetPWD", ""},
        {"giSetCcBcp", "0"}, {"giSetCcNot", "0"}, {"giSetCstAll", "0"}, {"giSetKeyCheck", "0"},
        {"giSetHandScaner", "0"}, {"giSetInterVal", "0"}, {"gsSetScan", "9600,N,8,1"}, {"giSetScanPort", "1"},
        {"giSetScanSets", "0"}, {"giSetScanXonOff", "0"}, {"gsSaupNo", ""}, {"giSetPos", "0"}, {"giSetKey", "0"},
        {"giSetPrint", "0"}, {"gsSetPrnPort", "LPT1"}, {"giSetPrnWait", "0"}, {"giSetDisp", "0"},
        {"giSetDisPortNo", "0"}, {"giSetCoin", "0"}, {"giSetCoinPortNo", "0"}, {"giSetDraw", "0"},
        {"giSetVan", "3"}, {"giSetVanDan", "0"}, {"gcSetCdCount", "0"}, {"gsSetDanId", ""},
        {"gsSetServerIp", ""}, {"gsSetServerPort", ""}, {"gsSetSerialNo", ""}, {"gsDeSet", ""}, {"gsGMDown", ""},
        {"giSetSignPad", "0"}, {"giSetSignPortNo", "0"}, {"giSetSign0", "0"}, {"gsCodeDate", ""},
        {"gsCstTsDate", ""}, {"giSetAutoUpdate", "0"}, {"giSetJunPrnNone", "0"}, {"giSetNoDate", "0"},
        {"giSetLog", "0"}, {"giSetSound", "0"}, {"giSetPrnCom", "0"}, {"giSetOiPrnSu", "0"}, {"Update", "<today>"},
        {"giSetJulsa", "0"}, {"giSetDrawAuto", "0"}, {"gsSetPosVersion", "Ver 2021.01.10"},
    };
    return rows;
}

// Gives every variable of the set a value unlike its default.
void fillSet()
{
    // The values also strain the store: connection texts with semicolons, braces, quotes and
    // Korean letters, and in gsGMDown the control character 28 and a literal \x41 that must not
    // come back as the letter A.
    gsSetMainDB = "server=10.0.0.5;driver={SQL Server};uid=sa;pwd=비밀1;database=VokMain";
    gsSetPosDB = "server=127.0.0.1;driver={SQL Server};uid=pos;pwd=p'w\"d;database=VokPos";
    giSetPosNo = 12; gsSetID = "kim"; gsSetPWD = "1234"; giSetCcBcp = 1; giSetCcNot = 1; giSetCstAll = 1;
    giSetKeyCheck = 1; giSetHandScaner = 1; giSetinterval = 120; gsSetScan = "19200,N,8,1"; giSetScanPort = 5;
    giSetScanSets = 1; giSetScanXonOff = 1; gsSaupNo = "1234567890"; giSetPos = 4; giSetKey = 2; giSetPrint = 5;
    gsSetPrnPort = "COM3"; giSetPrnWait = 500; giSetDisp = 7; giSetDisPortNo = 6; giSetCoin = 2;
    giSetCoinPortNo = 8; giSetDraw = 2; giSetVan = 10; giSetVanDan = 1; gcSetCdCount = Currency(9999);
    gsSetDanId = "DAN0001"; gsSetServerIp = "211.1.2.3"; gsSetServerPort = "9100"; gsSetSerialNo = "SN-77";
    gsDeSet = "초기설정"; gsGMDown = QStringLiteral("A") + QChar(28) + "가맹점" + QChar(28) + "\\x41";
    giSetSignPad = 1; giSetSignPortNo = 9; giSetSign0 = 1; gsCodeDate = "20260101"; gsCstTsDate = "20251231";
    giSetAutoUpdate = 1; giSetJunPrnNone = 1; giSetNoDate = 1; giSetLog = 1; giSetSound = 1; giSetPrnCom = 1;
    giSetOiPrnSu = 3; giSetJulsa = 1; giSetDrawAuto = 1;
}

} // namespace

class TestPosSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and again before each data row, so neither a file nor a
    // variable set by one row reaches the next.
    void init()
    {
        vktest::freshHome();
        SetPosSetDefaults();
    }

    // One row per setting, so a failure names the key; each row goes through a whole first start
    // of its own.
    void firstStartWritesDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        for (const SettingPair &p : firstStartStore())
            QTest::newRow(qPrintable(p.first)) << p.first << p.second;
    }
    void firstStartWritesDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        gsSetPrnPort = "COM9"; // left over in memory: the defaults must replace it
        // false tells that there was no file and the defaults were written; true means that a file
        // was loaded, even a damaged one.
        QCOMPARE(LoadOrCreatePosSet(), false);
        if (expected == "<today>") expected = today();
        // Many settings are stored empty, so the fallback text is what tells a key that was not
        // written from one with an empty value.
        QCOMPARE(GetSetting("VokKemra", "VokPosSet", key, "<missing>"), expected);
    }

    void firstStartWritesExactlyTheSet()
    {
        LoadOrCreatePosSet();
        // Comparing the two lists in order also rules out a key too many, which the test of single
        // keys cannot see.
        QCOMPARE(keysOf(GetAllSettings(gsRegApp, gsRegSection)), keysOf(firstStartStore()));

        // The next start loads what the first wrote.
        giSetPosNo = 0; giSetVan = 0; gsSetPrnPort.clear(); gsSetScan.clear(); giSetScanPort = 0;
        // The file holds 0, so the 5 shows that the load really replaces what is in memory.
        giSetLog = 5;
        QCOMPARE(LoadOrCreatePosSet(), true);
        QCOMPARE(giSetPosNo, qint16(1));
        QCOMPARE(giSetVan, qint16(3));
        QCOMPARE(gsSetPrnPort, QString("LPT1"));
        QCOMPARE(gsSetScan, QString("9600,N,8,1"));
        QCOMPARE(giSetScanPort, qint16(1));
        QCOMPARE(giSetLog, qint16(0));
        QCOMPARE(gsSetMainDB, QString());
    }

    // Only a missing file is a first start (firstStartWritesDefaults): a file without a non-zero "Update", which
    // every save of the set writes, was cut before it or edited by hand; it is kept aside and told, and what it
    // holds is kept rather than written over with the defaults.
    void updateDecides_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("van"); // loaded and kept
        // No Update line yet; the rows append one or leave it out. giSetVan is 5 because that
        // differs from its first-start value 3, so the van column shows whether the stored value
        // survived.
        const QString lines = "[VokPosSet]\ngiSetPosNo=7\ngiSetVan=5\n";
        QTest::newRow("missing") << lines << false << 5;
        QTest::newRow("empty") << lines + "Update=\n" << false << 5;
        QTest::newRow("zero") << lines + "Update=0\n" << false << 5;
        QTest::newRow("not a number") << lines + "Update=abc\n" << false << 5;
        QTest::newRow("a date") << lines + "Update=20250102\n" << true << 5;
        // A blank before the number does no harm, and the value need not be a date: 1 is enough.
        QTest::newRow("one") << lines + "Update= 1\n" << true << 5;
        // Cut before "Update" inside the last value: that value is not taken as it stands.
        QTest::newRow("cut inside the last value") << QString("[VokPosSet]\ngiSetPosNo=7\ngiSetVan=5") << false << 3;
    }
    void updateDecides()
    {
        QFETCH(QString, ini);
        QFETCH(bool, whole);
        QFETCH(int, van);
        writeIni(ini);
        bool loaded = false;
        const QStringList boxes = startLoad(&loaded);
        QVERIFY(loaded);
        QCOMPARE(giSetPosNo, qint16(7));
        QCOMPARE(giSetVan, qint16(van));
        QCOMPARE(GetPosSetting("giSetPosNo"), QString("7"));
        QCOMPARE(GetPosSetting("giSetVan"), QString::number(van));
        if (!whole) QCOMPARE(GetPosSetting("Update"), today());
        const QStringList copies = QDir(ProgramFolder::path()).entryList({"VokKemra.ini.damaged-*"}, QDir::Files);
        QCOMPARE(copies.size(), whole ? 0 : 1);
        QCOMPARE(boxes.size(), whole ? 0 : 1);
        if (!whole) {
            QVERIFY2(boxes[0].startsWith(QStringLiteral("설정 파일 손상|")), qPrintable(boxes[0]));
            QVERIFY2(boxes[0].contains(QStringLiteral("읽지 못한 설정: Update, gsSetMainDB, ")), qPrintable(boxes[0]));
            // The names are cut out of the message and split into whole entries, because a plain
            // search for giSetVan would also hit giSetVanDan.
            const QStringList told = boxes[0].section(QStringLiteral("읽지 못한 설정: "), 1).section(QStringLiteral("\r\n"), 0, 0).split(QStringLiteral(", "));
            // Named only in the row where its own line was cut; in the others the 5 was read.
            QCOMPARE(told.contains(QStringLiteral("giSetVan")), van != 5);
            QFile f(QDir(ProgramFolder::path()).filePath(copies[0]));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()), ini);
        }
    }

    // An empty printer port and a scanner port of 0 are filled in for the run only.
    void loginFillsPortsInMemoryOnly()
    {
        writeIni("[VokPosSet]\nUpdate=20250102\ngsSetPrnPort=\ngiSetScanPort=0\n");
        QVERIFY(LoadOrCreatePosSet());
        QCOMPARE(gsSetPrnPort, QString("LPT1"));
        QCOMPARE(giSetScanPort, qint16(1));
        // Read from the store and not from the variable: had the load saved the filled-in LPT1,
        // the empty text would be gone.
        QCOMPARE(GetPosSetting("gsSetPrnPort"), QString());
        QCOMPARE(GetPosSetting("giSetScanPort"), QString("0"));

        LoadPosSet(); // the set loader alone leaves them as stored
        QCOMPARE(gsSetPrnPort, QString());
        QCOMPARE(giSetScanPort, qint16(0));
    }

    void keysMatchInAnyCase()
    {
        // The section and several keys are spelled unlike the set's own, and one value has blanks
        // around it. The connection text has to be encoded, because the load decodes it.
        writeIni(QString("[vokposset]\nGISETPOSNO=5\ngssetprnport = COM3 \ngiSetInterVal=30\nGSSETMAINDB=%1\n"
                         "GCSETCDCOUNT=41\n")
                     .arg(gsEncodeText("server=a")));
        LoadPosSet();
        QCOMPARE(giSetPosNo, qint16(5));
        QCOMPARE(gsSetPrnPort, QString("COM3"));
        QCOMPARE(giSetinterval, qint16(30));
        QCOMPARE(gsSetMainDB, QString("server=a"));
        QCOMPARE(gcSetCdCount, Currency(41));
        QCOMPARE(GetSetting("VOKKEMRA", "VokPosSet", "gisetposno"), QString("5"));

        // Saving under another spelling replaces the value and keeps the stored spelling.
        QVERIFY(SavePosSetting("GiSetPosNo", "6"));
        // Writes the variable, still 5 from the load, over the 6 just saved directly, which is why
        // 5 is expected at the end.
        QVERIFY(SavePosSet());
        const QStringList keys = keysOf(GetAllSettings(gsRegApp, "VOKPOSSET"));
        QCOMPARE(keys.filter(QRegularExpression("^gisetposno$", QRegularExpression::CaseInsensitiveOption)),
                 QStringList{"GISETPOSNO"});
        QCOMPARE(keys.filter(QRegularExpression("^gisetinterval$", QRegularExpression::CaseInsensitiveOption)),
                 QStringList{"giSetInterVal"});
        QCOMPARE(GetPosSetting("giSetPosNo"), QString("5"));
    }

    void storedNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint16>("integer");
        QTest::addColumn<QString>("currency");
        // A null text means that no file is written at all, an empty one that the key is there
        // without a value. Both give 0 and not the first-start 3, which is for text that cannot be
        // read.
        QTest::newRow("missing") << QString() << qint16(0) << "0";
        QTest::newRow("empty") << "" << qint16(0) << "0";
        // Unreadable: the network takes its first-start value, no network (3).
        QTest::newRow("not a number") << "abc" << qint16(3) << "0";
        QTest::newRow("a sign and no number") << " -x" << qint16(3) << "0";
        QTest::newRow("spaces around") << " 7 " << qint16(7) << "7";
        QTest::newRow("leading number") << "7abc" << qint16(7) << "7";
        QTest::newRow("a point first") << ".5" << qint16(0) << "0.5";
        // The 16-bit variable takes the even neighbour, 2 here and 4 for 3.5, while the currency
        // keeps its fraction. The .5 above becomes 0 by the same rule.
        QTest::newRow("half to even down") << "2.5" << qint16(2) << "2.5";
        QTest::newRow("half to even up") << "3.5" << qint16(4) << "3.5";
        QTest::newRow("negative") << "-32768" << qint16(-32768) << "-32768";
        // One text can fail for one type and pass for the other: 32768 is one past the 16-bit top,
        // so the network falls to 3, but the currency takes it.
        QTest::newRow("beyond 16 bits") << "32768" << qint16(3) << "32768";
        QTest::newRow("beyond currency") << "99999999999999999999" << qint16(3) << "0";
    }
    void storedNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(qint16, integer);
        QFETCH(QString, currency);
        // 99 is none of the expected results, so a variable the load passed over would be noticed,
        // even in the row without a file.
        giSetVan = 99;
        gcSetCdCount = Currency(99);
        if (!stored.isNull())
            writeIni("[VokPosSet]\ngiSetVan=" + stored + "\ngcSetCdCount=" + stored + "\n");
        LoadPosSet();
        QCOMPARE(giSetVan, integer);
        QCOMPARE(gcSetCdCount.toString(), currency);
        QCOMPARE(gcGetPosSetting("gcSetCdCount").toString(), currency);
    }

    // A number setting that cannot be read is named at the start and keeps its stored text through saves of the
    // set, until the program sets the value anew.
    void unreadableNumbersToldAndKept_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("extraLine"); // a line that makes the file damaged too
        QTest::newRow("network abc") << "giSetVan" << "abc" << "";
        QTest::newRow("terminal beyond 16 bits") << "giSetPosNo" << "99999" << "";
        QTest::newRow("counter not a number") << "gcSetCdCount" << "x1" << "";
        // Two troubles at once, an unreadable number and a line without a value, still have to end
        // in a single message box.
        QTest::newRow("network abc, a line without value") << "giSetVan" << "abc" << "giSetVa\n";
    }
    void unreadableNumbersToldAndKept()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, extraLine);
        writeIni("[VokPosSet]\nUpdate=20250102\ngiSetScanPort=4\n" + key + "=" + stored + "\n" + extraLine);
        bool loaded = false;
        const QStringList boxes = startLoad(&loaded);
        QVERIFY(loaded);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("설정 파일 손상|")), qPrintable(boxes[0]));
        const QStringList told = boxes[0].section(QStringLiteral("읽지 못한 설정: "), 1).section(QStringLiteral("\r\n"), 0, 0).split(QStringLiteral(", "));
        QVERIFY2(told.contains(key), qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains(QStringLiteral("읽지 못한 값은 설정 파일에 적힌 대로 두고, 이번 실행은 기본값으로 합니다: ") + key),
                 qPrintable(boxes[0]));
        QCOMPARE(giSetScanPort, qint16(4));
        // Its first-start value for the run.
        if (key == "giSetVan") QCOMPARE(giSetVan, qint16(3));
        else if (key == "giSetPosNo") QCOMPARE(giSetPosNo, qint16(1));
        else QCOMPARE(gcSetCdCount, Currency());
        // The variable now holds a first-start value, which a plain save would put over the text
        // in the file. This key has to be left alone, while giSetScanPort beside it keeps its 4.
        QVERIFY(SavePosSet());
        // Makes the store take the file anew, so the text compared is the one on disk and not one
        // it remembered.
        RereadSettings(gsRegApp);
        QCOMPARE(GetPosSetting(key), stored);
        QCOMPARE(GetPosSetting("giSetScanPort"), QString("4"));

        // Set anew, the value is written.
        giSetVan = 5;
        giSetPosNo = 6;
        gcSetCdCount = Currency(7);
        QVERIFY(SavePosSet());
        // The new 5, 6 and 7 differ from the 3, 1 and 0 the run was using, and now they do replace
        // the unreadable text.
        QCOMPARE(GetPosSetting(key), QString(key == "giSetVan" ? "5" : key == "giSetPosNo" ? "6" : "7"));
    }

    void saveAndLoadRoundTrip()
    {
        fillSet();
        const QString mainDB = gsSetMainDB, posDB = gsSetPosDB, gmDown = gsGMDown;
        QVERIFY(SavePosSet());

        // The connection texts are stored as digits only, and decoding them must give back the
        // full text.
        const QRegularExpression digits("^[0-9]+$");
        QVERIFY(digits.match(GetPosSetting("gsSetMainDB")).hasMatch());
        QVERIFY(digits.match(GetPosSetting("gsSetPosDB")).hasMatch());
        QCOMPARE(gsDecodeText(GetPosSetting("gsSetMainDB")), mainDB);
        QCOMPARE(GetPosSetting("gsSetPWD"), QString("1234")); // the login password stays plain
        QCOMPARE(GetPosSetting("gcSetCdCount"), QString("9999"));
        QCOMPARE(GetPosSetting("Update"), today());
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The search is by exact bytes, so the plainly stored gsSetPWD line, in capitals, does not
        // match.
        QVERIFY(!file.readAll().contains("pwd="));

        // Moves the variables off the saved values; otherwise the comparisons below would pass
        // without a working load.
        SetPosSetDefaults();
        LoadPosSet();
        QCOMPARE(gsSetMainDB, mainDB);
        QCOMPARE(gsSetPosDB, posDB);
        QCOMPARE(gsGMDown, gmDown);
        QCOMPARE(giSetPosNo, qint16(12)); QCOMPARE(gsSetID, QString("kim")); QCOMPARE(gsSetPWD, QString("1234"));
        QCOMPARE(giSetCcBcp, qint16(1)); QCOMPARE(giSetCcNot, qint16(1)); QCOMPARE(giSetCstAll, qint16(1));
        QCOMPARE(giSetKeyCheck, qint16(1)); QCOMPARE(giSetHandScaner, qint16(1));
        QCOMPARE(giSetinterval, qint16(120)); QCOMPARE(gsSetScan, QString("19200,N,8,1"));
        QCOMPARE(giSetScanPort, qint16(5)); QCOMPARE(giSetScanSets, qint16(1)); QCOMPARE(giSetScanXonOff, qint16(1));
        QCOMPARE(gsSaupNo, QString("1234567890")); QCOMPARE(giSetPos, qint16(4)); QCOMPARE(giSetKey, qint16(2));
        QCOMPARE(giSetPrint, qint16(5)); QCOMPARE(gsSetPrnPort, QString("COM3"));
        QCOMPARE(giSetPrnWait, qint16(500)); QCOMPARE(giSetDisp, qint16(7)); QCOMPARE(giSetDisPortNo, qint16(6));
        QCOMPARE(giSetCoin, qint16(2)); QCOMPARE(giSetCoinPortNo, qint16(8)); QCOMPARE(giSetDraw, qint16(2));
        QCOMPARE(giSetVan, qint16(10)); QCOMPARE(giSetVanDan, qint16(1)); QCOMPARE(gcSetCdCount, Currency(9999));
        QCOMPARE(gsSetDanId, QString("DAN0001")); QCOMPARE(gsSetServerIp, QString("211.1.2.3"));
        QCOMPARE(gsSetServerPort, QString("9100")); QCOMPARE(gsSetSerialNo, QString("SN-77"));
        QCOMPARE(gsDeSet, QString("초기설정")); QCOMPARE(giSetSignPad, qint16(1));
        QCOMPARE(giSetSignPortNo, qint16(9)); QCOMPARE(giSetSign0, qint16(1));
        QCOMPARE(gsCodeDate, QString("20260101")); QCOMPARE(gsCstTsDate, QString("20251231"));
        QCOMPARE(giSetAutoUpdate, qint16(1)); QCOMPARE(giSetJunPrnNone, qint16(1)); QCOMPARE(giSetNoDate, qint16(1));
        QCOMPARE(giSetLog, qint16(1)); QCOMPARE(giSetSound, qint16(1)); QCOMPARE(giSetPrnCom, qint16(1));
        QCOMPARE(giSetOiPrnSu, qint16(3)); QCOMPARE(giSetJulsa, qint16(1)); QCOMPARE(giSetDrawAuto, qint16(1));
    }

    // The switches that their own screens save are loaded with the set but never overwritten by it.
    void ownScreenSwitchesAreNotSaved()
    {
        QVERIFY(SavePosSetting("giSetDangaStop", "1"));
        QVERIFY(SavePosSetting("giKemraAllDc", "12.5"));
        LoadPosSet();
        QCOMPARE(giSetDangaStop, qint16(1));
        QCOMPARE(giKemraAllDc.toString(), QString("12.5"));
        // The variables now differ from what is stored. The save must neither replace the two keys
        // already in the file nor add the other three, which are not in it.
        giSetDangaStop = 0; giSetMisuNotPrn = 1; giSetSignNotUse = 1; giSetSale20 = 1; giKemraAllDc = Currency(3);
        QVERIFY(SavePosSet());
        QCOMPARE(GetPosSetting("giSetDangaStop"), QString("1"));
        QCOMPARE(GetPosSetting("giKemraAllDc"), QString("12.5"));
        const QStringList keys = keysOf(GetAllSettings(gsRegApp, gsRegSection));
        QVERIFY(!keys.contains("giSetMisuNotPrn"));
        QVERIFY(!keys.contains("giSetSignNotUse"));
        QVERIFY(!keys.contains("giSetSale20"));
    }

    // Whatever a value holds comes back unchanged through the line-based file.
    void storeKeepsValuesExactly_data()
    {
        QTest::addColumn<QString>("value");
        // Blanks saved by the program come back, although blanks typed around a value by hand are
        // cut off, as keysMatchInAnyCase shows.
        QTest::newRow("spaces kept") << "  a b  ";
        QTest::newRow("equals and brackets") << "x=y [z] ;c #d";
        QTest::newRow("line breaks") << "one\ntwo\r\nthree";
        // A literal backslash followed by x41, and two backslashes at the end; none of it may be
        // read back as an escape.
        QTest::newRow("backslash escapes") << "C:\\VokKemra\\x41\\\\";
        QTest::newRow("separator char") << QString("a") + QChar(28) + "b" + QChar(0x7f);
        QTest::newRow("korean") << "계산대번호 한글";
        QTest::newRow("empty") << "";
    }
    void storeKeepsValuesExactly()
    {
        QFETCH(QString, value);
        QVERIFY(SaveSetting("VokKemra", "VokPosSet", "gsTest", value));
        // A neighbour written behind the value: a line break leaking out of gsTest would spoil it
        // or show up as an extra key.
        QVERIFY(SaveSetting("VokKemra", "VokPosSet", "gsAfter", "next"));
        QVERIFY(SaveSetting("VokKemra", "Other", "gsTest", "other section"));
        QCOMPARE(GetSetting("VokKemra", "VokPosSet", "gsTest", "<missing>"), value);
        QCOMPARE(GetSetting("VokKemra", "VokPosSet", "gsAfter"), QString("next"));
        QCOMPARE(GetSetting("VokKemra", "Other", "gsTest"), QString("other section"));
        QCOMPARE(keysOf(GetAllSettings("VokKemra", "VokPosSet")), (QStringList{"gsTest", "gsAfter"}));
    }

    // What the start takes for a file it cannot read whole: its bytes copied aside before anything is saved
    // over it, what could be read kept, the rest at its first-start value; a file read whole is simply loaded.
    void damagedFileKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("posNo"); // stored afterwards
        QTest::addColumn<QString>("van");
        // giSetVan is not in this file and stays absent, because a file read whole is not filled
        // up; in the damaged rows without a usable value it is stored as 3.
        QTest::newRow("whole") << QByteArray("[VokPosSet]\nUpdate=20250102\ngiSetPosNo=7\n") << false << "7" << "";
        QTest::newRow("line ends of CR LF, a comment") << QByteArray("; counter 1\r\n[VokPosSet]\r\nUpdate=20250102\r\ngiSetPosNo=7\r\n")
                                                       << false << "7" << "";
        QTest::newRow("a tab typed by hand") << QByteArray("[VokPosSet]\nUpdate=20250102\ngiSetPosNo=\t7\n") << false << "\t7" << "";
        // A missing line end alone is no damage, and the 7 is used. It counts against the last
        // value only once something else in the file is wrong.
        QTest::newRow("last line without its end") << QByteArray("[VokPosSet]\nUpdate=20250102\ngiSetPosNo=7") << false << "7" << "";
        // In a file that cannot be read whole, a last line without its end is taken for cut inside its value.
        QTest::newRow("cut inside its last value, a line unread")
            << QByteArray("[VokPosSet]\nUpdate=20250102\ngiSetVa\ngiSetPosNo=7\ngiSetVan=1") << true << "7" << "3";
        QTest::newRow("last line cut inside its name") << QByteArray("[VokPosSet]\nUpdate=20250102\ngiSetPosNo=7\ngiSetVa") << true << "7" << "3";
        QTest::newRow("last line cut inside a character") << QByteArray("[VokPosSet]\nUpdate=20250102\ngiSetPosNo=7\ngsSetDanId=\xea\xb0")
                                                          << true << "7" << "3";
        QTest::newRow("a line not UTF-8") << QByteArray("[VokPosSet]\nUpdate=20250102\ngsSetDanId=\xff\xfe\ngiSetPosNo=7\n") << true << "7" << "3";
        QTest::newRow("a line without value") << QByteArray("[VokPosSet]\nUpdate=20250102\ngiSetVa\ngiSetPosNo=7\n") << true << "7" << "3";
        // The length is given because the text holds a NUL, at which QByteArray would stop
        // counting by itself: 12 + 16 + 12 + 2 bytes make 42. The line with the NUL is not taken,
        // so giSetPosNo falls to 1.
        QTest::newRow("a NUL byte") << QByteArray("[VokPosSet]\nUpdate=20250102\ngiSetPosNo=7\0\n", 42) << true << "1" << "3";
        // Lines before the section header are still used, but a value inside the section wins: the
        // 7 is taken from above, and of 2 and 5 the 5 stays.
        QTest::newRow("keys before the section") << QByteArray("giSetPosNo=7\ngiSetVan=2\n[VokPosSet]\ngiSetVan=5\n") << true << "7" << "5";
        // A file that exists but is empty counts as damaged, unlike a missing one, which is a
        // first start.
        QTest::newRow("empty") << QByteArray() << true << "1" << "3";
        QTest::newRow("blank lines only") << QByteArray("\n \n") << true << "1" << "3";
    }
    void damagedFileKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, damaged);
        QFETCH(QString, posNo);
        QFETCH(QString, van);
        {
            // The extra block closes the file before the store reads it.
            QFile f(iniPath());
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        auto bytesOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        };
        if (damaged) {
            // Until the start has copied the file aside, a single save is refused and must leave
            // the bytes untouched.
            QVERIFY(!SavePosSetting("gcSetCdCount", "8"));
            QCOMPARE(bytesOf(iniPath()), bytes);
        }
        QStringList titles;
        setMsgBoxHook([&titles](const QString &, int, const QString &title) {
            titles << title;
            return vbOK;
        });
        LoadOrCreatePosSet();
        setMsgBoxHook(nullptr);
        const QStringList copies = QDir(ProgramFolder::path()).entryList({"VokKemra.ini.damaged-*"}, QDir::Files);
        QCOMPARE(copies.size(), damaged ? 1 : 0);
        QCOMPARE(titles, damaged ? QStringList{"설정 파일 손상"} : QStringList{});
        if (damaged) QCOMPARE(bytesOf(QDir(ProgramFolder::path()).filePath(copies[0])), bytes);
        QCOMPARE(GetPosSetting("giSetPosNo"), posNo);
        QCOMPARE(GetPosSetting("giSetVan"), van);
        // Written whole: read again from the file, it is the same.
        RereadSettings(gsRegApp);
        QCOMPARE(GetPosSetting("giSetPosNo"), posNo);
        QVERIFY(SavePosSetting("gcSetCdCount", "8"));
    }

    void fileIsPrivateAndReplacedWhole()
    {
        writeIni("[VokPosSet]\nUpdate=20250102\n");
        // Made readable for others first, so the 0600 found below must come from the save and not
        // from the way the file was created.
        QVERIFY(::chmod(QFile::encodeName(iniPath()).constData(), 0644) == 0);
        QVERIFY(SavePosSetting("gcSetCdCount", "8"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(iniPath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QCOMPARE(GetPosSetting("Update"), QString("20250102"));
        // No temporary file is left beside the store.
        QCOMPARE(QDir(ProgramFolder::path()).entryList(QDir::Files), QStringList{"VokKemra.ini"});
    }

    // A save of the values the file already holds leaves it as it is; the file is what is compared, so a value
    // changed there by hand is written back.
    void aSaveOfTheValuesHeldWritesNothing()
    {
        writeIni("[VokPosSet]\ngsSetBFDate=20250102\ngoSetBFChtNo=7\n");
        // The inode tells whether the file was replaced: a save puts a new file in place of the
        // old, a skipped one leaves the same file. 0 stands for a file that could not be looked
        // up.
        const auto inode = [] {
            struct stat st {};
            return ::stat(QFile::encodeName(iniPath()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t first = inode();
        QVERIFY(SaveSettings(gsRegApp, gsRegSection, {{"gsSetBFDate", "20250102"}, {"goSetBFChtNo", "7"}}));
        QCOMPARE(inode(), first);
        QVERIFY(SaveSettings(gsRegApp, gsRegSection, {{"gsSetBFDate", "20250102"}, {"goSetBFChtNo", "8"}}));
        const ino_t second = inode();
        QVERIFY(second != first);
        QCOMPARE(GetPosSetting("goSetBFChtNo"), QString("8"));
        // Edited behind the store's back, which last saved 8 and is given 8 again below. If it
        // compared with what it remembers, the 9 would stay in the file.
        writeIni("[VokPosSet]\ngsSetBFDate=20250102\ngoSetBFChtNo=9\n");
        const ino_t byHand = inode();
        QVERIFY(SavePosSetting("goSetBFChtNo", "8"));
        QVERIFY(inode() != byHand);
        QCOMPARE(GetPosSetting("goSetBFChtNo"), QString("8"));
    }

    void missingAndBadNames()
    {
        QCOMPARE(GetSetting("VokKemra", "VokPosSet", "nothing", "dflt"), QString("dflt"));
        QCOMPARE(GetPosSetting("nothing"), QString());
        // The application name becomes part of a file name, so one with path parts is refused for
        // saving, and a read under such a name gives the default. An empty key is refused too.
        QVERIFY(!SaveSetting("../VokKemra", "VokPosSet", "k", "v"));
        QVERIFY(!SaveSetting("VokKemra", "VokPosSet", "", "v"));
        QCOMPARE(GetSetting("a/b", "VokPosSet", "k", "dflt"), QString("dflt"));
    }
};

// No application object is created, so a load that raises a message box needs the hook set, as in
// startLoad.
QTEST_APPLESS_MAIN(TestPosSettings)
#include "tst_pos_settings.moc"
