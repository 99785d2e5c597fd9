// The setup window's work on the shop database: the connection tests, the card-company lists (also those of
// the older settings window) and the settings copies in VokKorea, on the fields as typed.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/form_helpers.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/web_fetch.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settings/card_companies.h"
#include "settings/conn_text.h"
#include "settings/frm_config.h"
#include "settings/frm_setup.h"
#include "settings/settings_copies.h"
#include "test_support.h"

namespace {

// Copies the whole result into memory and closes the recordset before returning, so a test can
// change the table while it still holds the rows. Fields are taken by position, in the order of
// the Select. The values fill the question marks of the statement.
QList<QVariantList> rows(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    QList<QVariantList> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql, values));
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList r;
        for (int i = 0; i < rs->columns().size(); ++i) r << rs->field(i);
        out << r;
    }
    CloseRs(rs);
    return out;
}

// The condition is pasted into the statement as it stands. By default it picks kind 401, under
// which the card companies are kept; rows of other kinds in ExtCode are not counted.
int count(const DbConn &c, const QString &where = QStringLiteral("EcdIO=401"))
{
    return rows(c, QStringLiteral("Select EcdNo From ExtCode Where ") + where).size();
}

QColor textColour(QLineEdit *e) { return e->palette().color(QPalette::Text); }

} // namespace

// One connection to the test database serves the whole class, while the windows open their own
// from the connection text that storeSettings() stores. Tests of the older window are the
// exception: they lend the shared connection to gAdoMain and take it back at the end. init()
// brings both tables back to a known state before each test.
class TestSetupShopWork : public QObject {
    Q_OBJECT
    DbConn shop;
    // The test database's connection text taken apart, for tests that alter one item or compare a
    // text put together again.
    ConnParts shopParts;
    FakeWebFetch web;

    void storeSettings(const QList<QPair<QString, QString>> &extra = {})
    {
        // The connection text has to be set between the defaults, which would replace it, and
        // SavePosSet(), which writes it out. The extra pairs come last so that they win.
        QFile::remove(RegistryFilePath(gsRegApp));
        SetPosSetDefaults();
        gsSetMainDB = vktest::testDbConnStr();
        SavePosSet();
        // Removing the file also removed the address stored by initTestCase, so it is written
        // again here. The requests are answered by the fake client, not by a server.
        SavePosSetting(QStringLiteral("gsSetSiteLookupUrl"), QStringLiteral("http://127.0.0.1:9/site/"));
        for (const auto &p : extra) SavePosSetting(p.first, p.second);
    }
    void resetExtCode()
    {
        // Dropped and not merely emptied, because failingInsertKeepsTheOldList puts a table of its
        // own in this place. The result is not checked: at the first init() there is no such table
        // yet, as initTestCase has dropped them all.
        shop->execute(SqlStatement(QStringLiteral("Drop Table ExtCode")));
        EnsureTable(shop, *findTableDef(QStringLiteral("ExtCode")), QStringLiteral("ExtCode"));
    }
    void chooseNetwork(frmSetup &w, int van)
    {
        w.findChild<QRadioButton *>(QStringLiteral("SetVanOpt%1").arg(van))->click();
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(shop);
        vktest::dropAllTables(shop);
        shopParts = gtSplitConnText(vktest::testDbConnStr());
        // The copies use regKey, regChar and regText. The integer columns are there to show that a
        // second save leaves the rest of a row alone.
        QVERIFY(shop->execute(SqlStatement(QStringLiteral(
            "Create Table VokKorea (regKey varchar(60), regInt integer, regChar varchar(100), regText varchar(4000), "
            "regSss1 integer, regSss2 integer, regSss3 integer, regSss4 integer, regSss5 integer)"))));
        // The lookup keeps a pointer to the member web, so cleanupTestCase takes it out again
        // before this object goes away.
        setSiteLookupClient(0, &web);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetSiteLookupUrl"), QStringLiteral("http://127.0.0.1:9/site/")));
    }
    void cleanupTestCase() { setSiteLookupClient(0, nullptr); }
    void init()
    {
        // Also runs before each data row, so web.requests counts the requests of a single run.
        web.clear();
        resetExtCode();
        shop->execute(SqlStatement(QStringLiteral("Delete From VokKorea")));
    }

    // ---- Connection tests
    void connectionTestColours_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("wrongBox");
        QTest::addColumn<QString>("wrongValue");
        QTest::newRow("shop, database name") << 0 << "txtMainDB" << "no_such_database";
        QTest::newRow("terminal, database name") << 1 << "txtPosDB" << "no_such_database";
        // Port and user can only be wrong on a database server, so these two rows are added for
        // PostgreSQL alone. The server item reads "host,port"; the first of them keeps the host
        // and puts port 1 behind it.
        if (vktest::isPg()) {
            QTest::newRow("shop, port") << 0 << "txtMainServer" << shopParts.server.section(u',', 0, 0) + ",1";
            QTest::newRow("terminal, password") << 1 << "txtPosUID" << "no_such_user";
        }
    }
    void connectionTestColours()
    {
        QFETCH(int, group);
        QFETCH(QString, wrongBox);
        QFETCH(QString, wrongValue);
        storeSettings();
        frmSetup w;
        auto *box = w.findChild<QLineEdit *>(wrongBox);
        QPushButton *test = group == 0 ? w.VokMainCmd : w.VokPosCmd;
        // No text is stored for the terminal database, so its boxes start out with the shop's
        // values and its first trial succeeds too.
        const QList<QLineEdit *> four = group == 0 ? QList<QLineEdit *>{w.txtMainServer, w.txtMainDB, w.txtMainUID, w.txtMainPWD}
                                                   : QList<QLineEdit *>{w.txtPosServer, w.txtPosDB, w.txtPosUID, w.txtPosPWD};
        // The trial runs right, wrong, right. The last step shows that the failure colour is taken
        // back, and the middle one that a single wrong box recolours all four.
        const QString right = box->text();
        QTest::mouseClick(test, Qt::LeftButton);
        // Written as blue, green, red: 0x00008000 is a dark green for success, and 0x000040C0,
        // with red 192 and green 64, a dark orange for failure.
        for (QLineEdit *e : four) QCOMPARE(textColour(e), gVbColor(0x00008000));
        box->setText(wrongValue);
        QTest::mouseClick(test, Qt::LeftButton);
        for (QLineEdit *e : four) QCOMPARE(textColour(e), gVbColor(0x000040C0));
        // The button must be usable again after a failed trial, or the entry could not be
        // corrected and tried once more.
        QVERIFY(test->isEnabled());
        box->setText(right);
        QTest::mouseClick(test, Qt::LeftButton);
        for (QLineEdit *e : four) QCOMPARE(textColour(e), gVbColor(0x00008000));
        // A trial never becomes the program's connection.
        QVERIFY(!gAdoMain);
        QVERIFY(!w.AdoSetup);
    }

    void siteCodeResolvedForTheShopGroupOnly()
    {
        storeSettings();
        frmSetup w;
        const QString code = QStringLiteral("00000000"); // read as 0.0.0.0 should it ever be tried as typed
        // The host follows the "~>" mark in the reply. The line before it is filler that the
        // reading must pass over.
        web.setReply(QStringLiteral("http://127.0.0.1:9/site/vokmyipdn.php?Tna=") + code,
                     QStringLiteral("x\n~>") + shopParts.server.section(u',', 0, 0));
        // Keeps what follows the comma: from "host,5432" it is ",5432", and without a comma
        // nothing. The code thus replaces the host alone and the port stays as typed.
        const QString rest = shopParts.server.contains(u',') ? u',' + shopParts.server.section(u',', 1) : QString();
        w.txtMainServer->setText(code + rest);
        w.txtPosServer->setText(code + rest);
        QTest::mouseClick(w.VokMainCmd, Qt::LeftButton);
        QCOMPARE(web.requests.size(), 1);
        QCOMPARE(textColour(w.txtMainDB), gVbColor(0x00008000));
        QTest::mouseClick(w.VokPosCmd, Qt::LeftButton);
        // Still one request: the terminal group takes the same code as typed and asks nobody.
        // Whether its trial connects is left open here.
        QCOMPARE(web.requests.size(), 1);
    }

    // ---- Card-company lists
    void niceReplacesKicc()
    {
        storeSettings({{"giSetVan", "1"}});
        frmSetup w;
        vktest::MsgBoxCapture boxes(6 /* vbYes */);
        QTest::mouseClick(w.CardTableCmd, Qt::LeftButton);
        // The fourteen KICC rows are the old list that the second click has to remove. If they
        // stayed, 37 rows would be found below instead of 23.
        QCOMPARE(count(shop), 14);
        // The network is clicked but not saved, so the list must follow the option on screen and
        // not the stored 1.
        chooseNetwork(w, 9);
        QTest::mouseClick(w.CardTableCmd, Qt::LeftButton);
        const auto list = rows(shop, QStringLiteral("Select EcdKey, EcdNo, EcdName, EcdJata, EcdWrtdate From ExtCode Where EcdIO=401 Order By EcdKey"));
        QCOMPARE(list.size(), 23);
        const QList<CardCompany> nice = gtCardCompanies(9);
        const qint64 first = gcVal(list[0][0]).toInt64();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // The first key is made from the clock to the minute, and the minute may change between
        // the click and this line, hence the allowance of one.
        QVERIFY(qAbs(first - glCardBaseKey(QDateTime::currentDateTime())) <= 1);
        for (int i = 0; i < 23; ++i) {
            // The keys run on without a gap in the order of the list, which is why sorting by key
            // lines the rows up with gtCardCompanies(9).
            QCOMPARE(gcVal(list[i][0]).toInt64(), first + i);
            QCOMPARE(gcVal(list[i][1]).toInt64(), qint64(nice[i].code));
            QCOMPARE(gsVal(list[i][2]), nice[i].name);
            QCOMPARE(gcVal(list[i][3]).toInt64(), 0);
            QCOMPARE(gsVal(list[i][4]), today);
        }
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("* 작업 완료 !"));
        QVERIFY(!w.AdoSetup);
    }

    void listsWithoutRowsOrAnswerNo_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        const QString ask = QStringLiteral("* 카드사 테이블을 만들까요 ?");
        // Answer 7 is No and 6 is Yes. After No the question stays the only message.
        QTest::newRow("answer No") << 9 << 7 << QStringList{ask};
        // Networks 0, 3 and 4 have no companies to write. The window still reports the work as
        // done, but the old row must stay: an empty list does not clear the table.
        QTest::newRow("NC VAN") << 0 << 6 << QStringList{ask, QStringLiteral("* 작업 완료 !")};
        QTest::newRow("no network") << 3 << 6 << QStringList{ask, QStringLiteral("* 작업 완료 !")};
        QTest::newRow("KMPOS") << 4 << 6 << QStringList{ask, QStringLiteral("* 작업 완료 !")};
    }
    void listsWithoutRowsOrAnswerNo()
    {
        QFETCH(int, van);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        shop->execute(SqlStatement(QStringLiteral("Insert Into ExtCode(EcdIO, EcdKey, EcdNo, EcdName) Values(401, 1, 6, 'old')")));
        storeSettings({{"giSetVan", "1"}});
        frmSetup w;
        chooseNetwork(w, van);
        vktest::MsgBoxCapture boxes(answer);
        QTest::mouseClick(w.CardTableCmd, Qt::LeftButton);
        QStringList texts;
        for (const auto &b : boxes.boxes) texts << b.text;
        // Comparing the whole list checks the number and the order of the messages along with
        // their texts.
        QCOMPARE(texts, messages);
        QCOMPARE(count(shop), 1);
    }

    void failingInsertKeepsTheOldList()
    {
        // A shop table that refuses one code of the NICE list.
        shop->execute(SqlStatement(QStringLiteral("Drop Table ExtCode")));
        // The check on EcdNo lets the whole KICC list in but refuses code 23 of the NICE list, so
        // the second run fails partway, after the work on the table has begun.
        QVERIFY(shop->execute(SqlStatement(QStringLiteral(
            "Create Table ExtCode (EcdIO integer, EcdKey numeric(10,0), EcdNo numeric(10,0) Check (EcdNo <> 23), EcdName varchar(30), "
            "EcdJata smallint, EcdWrtdate varchar(8), EcdWrtTime varchar(8), Primary Key (EcdIO, EcdKey))"))));
        storeSettings({{"giSetVan", "1"}});
        frmSetup w;
        vktest::MsgBoxCapture boxes(6);
        QTest::mouseClick(w.CardTableCmd, Qt::LeftButton);
        QCOMPARE(count(shop), 14);
        chooseNetwork(w, 9);
        QTest::mouseClick(w.CardTableCmd, Qt::LeftButton);
        // All fourteen old rows are back, so removing the old list and writing the new one must
        // take effect together or not at all. Code 6, checked next, is one of the old rows.
        QCOMPARE(count(shop), 14);
        QCOMPARE(count(shop, QStringLiteral("EcdIO=401 And EcdNo=6")), 1);
        QCOMPARE(boxes.boxes.last().title, QStringLiteral("카드정보"));
        QVERIFY(boxes.boxes.last().text.startsWith(QStringLiteral("* 카드사 테이블을 만들지 못했습니다.")));
        // Puts the regular table back. When a check above fails, the test returns before this
        // line, and the next init() does the same work.
        resetExtCode();
    }

    void unreachableShopIsReported()
    {
        storeSettings({{"giSetVan", "1"}});
        frmSetup w;
        w.txtMainDB->setText(QStringLiteral("no_such_database"));
        vktest::MsgBoxCapture boxes(6);
        QTest::mouseClick(w.CardTableCmd, Qt::LeftButton);
        // The first box is the question, the second the failed connection. The button must then be
        // enabled again for another try.
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[1].title, QStringLiteral("DB연결실패"));
        QVERIFY(w.CardTableCmd->isEnabled());
    }

    void olderWindowSearchesAFreeKey()
    {
        storeSettings({{"giSetVan", "5"}});
        // The older window works on the program's main connection, so the test has to supply it.
        gAdoMain = shop;
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 base = glCardBaseKey(now);
        // Keys taken under another kind still count.
        for (qint64 k : {base, base + 1})
            QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert Into ExtCode(EcdIO, EcdKey, EcdNo, EcdName) Values(402, ?, ?, 'x')"), {k, k})));
        // The base key and the one after it are taken, so the search ends at base + 2. The kind
        // does not matter: both were entered under 402, while the list goes in under 401.
        QCOMPARE(glFreeCardKey(shop, base), base + 2);
        {
            frmConfig w;
            vktest::MsgBoxCapture boxes;
            QTest::mouseClick(w.Command2, Qt::LeftButton);
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("완료!!"));
        }
        const auto list = rows(shop, QStringLiteral("Select EcdKey, EcdNo, EcdName From ExtCode Where EcdIO=401 Order By EcdKey"));
        QCOMPARE(list.size(), 36);
        const qint64 first = gcVal(list[0][0]).toInt64();
        // The window reads the clock itself and may do so a minute or more after base was taken,
        // so the upper limit is worked out afresh.
        QVERIFY(first >= base + 2 && first <= glCardBaseKey(QDateTime::currentDateTime()) + 2);
        QHash<qint64, QString> names;
        for (const auto &r : list) names.insert(gcVal(r[1]).toInt64(), gsVal(r[2]));
        const QHash<qint64, QString> older{{170, "국민카드사"}, {300, "LG카드사"}, {400, "BC카드사"}, {505, "외환카드사"},
                                           {1000, "JCB카드사"}, {1200, "현대카드사"}, {1300, "삼성카드사"}};
        for (auto it = older.begin(); it != older.end(); ++it) QCOMPARE(names.value(it.key()), it.value());
        QCOMPARE(names.value(171), QStringLiteral("농협"));
        QVERIFY(gAdoMain); // the window left the connection it found
        // Released so that later tests start without a program connection again.
        gAdoMain.reset();
    }

    void olderWindowListMessages_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QStringList>("messages");
        // The older window says nothing at all for network 0 and reports completion for network 3.
        // In both cases the old row has to survive.
        QTest::newRow("NC VAN") << 0 << QStringList{};
        QTest::newRow("no network") << 3 << QStringList{"완료!!"};
    }
    void olderWindowListMessages()
    {
        QFETCH(int, van);
        QFETCH(QStringList, messages);
        shop->execute(SqlStatement(QStringLiteral("Insert Into ExtCode(EcdIO, EcdKey, EcdNo, EcdName) Values(401, 1, 6, 'old')")));
        // The network comes from the stored setting; unlike in the setup window's tests, no option
        // is clicked.
        storeSettings({{"giSetVan", QString::number(van)}});
        gAdoMain = shop;
        {
            frmConfig w;
            vktest::MsgBoxCapture boxes;
            QTest::mouseClick(w.Command2, Qt::LeftButton);
            QStringList texts;
            for (const auto &b : boxes.boxes) texts << b.text;
            QCOMPARE(texts, messages);
        }
        QCOMPARE(count(shop), 1);
        gAdoMain.reset();
    }

    void listsHoldTheirRows()
    {
        // These 54 names and the version row make up the 55 rows of a copy that
        // firstSaveInsertsSecondUpdates counts. A setting added to the copies changes both
        // numbers.
        QCOMPARE(gsCopySettingNames().size(), 54);
        int total = 0;
        for (qint16 van = 0; van <= 10; ++van) {
            const QList<CardCompany> list = gtCardCompanies(van);
            QSet<qint32> codes;
            for (const CardCompany &c : list) codes.insert(c.code);
            // A set drops repeated values, so equal sizes mean that no code occurs twice within
            // one network's list. The same code may occur in the lists of different networks.
            QCOMPARE(codes.size(), list.size());
            total += int(list.size());
        }
        QCOMPARE(total, 284);
        QCOMPARE(gtCardCompanies(8).at(47).code, 2231);
        // The key is the time as yyMMddHHmm: 14 December 2026, 09:05 gives 2612140905. That is
        // more than a signed 32-bit number can hold, 2147483647, so keys need 64 bits.
        QCOMPARE(glCardBaseKey(QDateTime(QDate(2026, 12, 14), QTime(9, 5))), Q_INT64_C(2612140905));
    }

    // ---- Settings copies
    void firstSaveInsertsSecondUpdates()
    {
        // Together with the shop's connection text these make three scrambled settings, the three
        // rows counted below. Such values go into regText and leave regChar empty.
        storeSettings({{"GsnVokPass", gsEncodeText(QStringLiteral("vokpass"))}, {"gsSetPosDB", gsEncodeText(QStringLiteral("server=;driver={QSQLITE};uid=;pwd=;database=pos.db"))}});
        frmSetup w;
        vktest::MsgBoxCapture boxes(6);
        w.txtPosNo->setText(QStringLiteral("3"));
        QTest::mouseClick(w.PcSaveCmd, Qt::LeftButton);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("* 설정값을 저장후 PC[3]로 저장할까요 ?"));
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("PC저장"));
        QCOMPARE(w.iRestart, qint16(1));
        const QString sql = QStringLiteral("Select regKey, regInt, regChar, regText, regSss1, regSss5 From VokKorea Order By regKey");
        auto all = rows(shop, sql);
        QCOMPARE(all.size(), 55);
        int scrambled = 0;
        for (const auto &r : all) {
            // The terminal number is appended to the setting's name, so gsSaupNo of terminal 3 is
            // kept under gsSaupNo3 and several terminals can share the table.
            QVERIFY(gsVal(r[0]).endsWith(u'3'));
            QCOMPARE(gcVal(r[1]).toInt64(), 0);
            QCOMPARE(gcVal(r[4]).toInt64(), 0);
            if (!gsVal(r[3]).isEmpty()) {
                ++scrambled;
                QVERIFY(gsVal(r[2]).isEmpty());
            }
        }
        QCOMPARE(scrambled, 3);
        QCOMPARE(gsDecodeText(gsCopyRegText(shop, QStringLiteral("gsSetMainDB3"))), gsSetMainDB);
        // The name is in capitals here although the setting is GsnVokPass, and giSetinterval3
        // below differs from giSetInterVal in the same way. The copy must be found regardless of
        // case.
        QCOMPARE(gsDecodeText(gsCopyRegText(shop, QStringLiteral("GSNVOKPASS3"))), QStringLiteral("vokpass"));
        QCOMPARE(gsCopyRegChar(shop, QStringLiteral("gsSetPosVersion3")), QStringLiteral("Ver 2021.01.10"));
        QCOMPARE(gsCopyRegChar(shop, QStringLiteral("giSetinterval3")), QStringLiteral("50"));

        // A second save keeps the rows and their other columns.
        shop->execute(SqlStatement(QStringLiteral("Update VokKorea Set regInt=7, regSss5=9")));
        w.txtSaupNo->setText(QStringLiteral("1112233333"));
        QTest::mouseClick(w.PcSaveCmd, Qt::LeftButton);
        all = rows(shop, sql);
        QCOMPARE(all.size(), 55);
        for (const auto &r : all) {
            QCOMPARE(gcVal(r[1]).toInt64(), 7);
            QCOMPARE(gcVal(r[5]).toInt64(), 9);
        }
        QCOMPARE(gsCopyRegChar(shop, QStringLiteral("gsSaupNo3")), QStringLiteral("1112233333"));
        // The button saves the window's settings on this machine as well as writing the copy.
        QCOMPARE(GetPosSetting(QStringLiteral("gsSaupNo")), QStringLiteral("1112233333"));

        // The delete leaves the version row only.
        QTest::mouseClick(w.PcDeltCmd, Qt::LeftButton);
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("* PC[3]의 설정값을 삭제할까요 ?"));
        all = rows(shop, sql);
        QCOMPARE(all.size(), 1);
        QCOMPARE(gsVal(all[0][0]), QStringLiteral("gsSetPosVersion3"));
        QCOMPARE(QApplication::focusWidget() == w.cmdExit || !w.isVisible(), true);
    }

    void loadingAnotherTerminalsCopy()
    {
        // The copy of POS 5, with a 60-byte Korean business name cut to 50 bytes.
        storeSettings({{"giSetPosNo", "5"}, {"gcSetCdCount", "77"}});
        // Thirty Hangul syllables take two bytes each in CP949, 60 in all. The cut at 50 bytes
        // leaves 25 whole syllables.
        const QString korean = QString(30, QChar(0xAC00));
        {
            frmSetup w;
            vktest::MsgBoxCapture boxes(6);
            w.txtSaupNo->setText(korean);
            QTest::mouseClick(w.PcSaveCmd, Qt::LeftButton);
        }
        const QString cut = gsCopyRegChar(shop, QStringLiteral("gsSaupNo5"));
        QCOMPARE(gbToCp949(cut).size(), 50);
        QCOMPARE(cut, QString(25, QChar(0xAC00)));

        // Turns the machine into terminal 2 with values of its own. Only the settings file is
        // replaced, so the copy of terminal 5 stays in the table.
        storeSettings({{"giSetPosNo", "2"}, {"gcSetCdCount", "10"}, {"gsSetServerIp", "mine"}});
        frmSetup w;
        vktest::MsgBoxCapture boxes(6);
        w.txtPosNo->setText(QStringLiteral("5"));
        QTest::mouseClick(w.PcLoadCmd, Qt::LeftButton);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("* PC[5]의 설정값을 불러와서 저장할까요 ?"));
        // The number typed into the box picks the copy, and loading it also makes this machine
        // terminal 5.
        QCOMPARE(GetPosSetting(QStringLiteral("giSetPosNo")), QStringLiteral("5"));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("77"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsSaupNo")), cut);
        // Empty values are copied too: terminal 5 had no server address, so "mine" is replaced by
        // nothing and not kept.
        QCOMPARE(GetPosSetting(QStringLiteral("gsSetServerIp")), QString());
        // Compared with a text built from the parts, since saving puts the connection text
        // together anew from the boxes and the test's own text may be written differently.
        QCOMPARE(gsDecodeText(GetPosSetting(QStringLiteral("gsSetMainDB"))), gsMakeConnText(shopParts));
        QCOMPARE(w.txtPosNo->text(), QStringLiteral("5"));
        QCOMPARE(w.txtCDCount->text(), QStringLiteral("77"));
        QCOMPARE(w.iRestart, qint16(1));
        // The loaded settings are already stored, so leaving by the cancel button must still end
        // the program.
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        QVERIFY(w.endProgram());
    }

    void copiesThatDoNotHappen_data()
    {
        QTest::addColumn<QString>("posNo");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        // A number that is 0 or not a number stops the button before the question, so no message
        // appears, even though the capture would answer Yes.
        QTest::newRow("POS 0, save") << "0" << "PcSaveCmd" << 6 << QStringList{};
        QTest::newRow("POS 0, load") << "0" << "PcLoadCmd" << 6 << QStringList{};
        QTest::newRow("POS abc, delete") << "abc" << "PcDeltCmd" << 6 << QStringList{};
        // Here the question comes first and the search for the copy after it, which gives two
        // messages.
        QTest::newRow("no copy of POS 9") << "9" << "PcLoadCmd" << 6
                                          << QStringList{"* PC[9]의 설정값을 불러와서 저장할까요 ?", "* PC[9]의 설정값이 메인DB에 없습니다 !"};
        QTest::newRow("load answered No") << "4" << "PcLoadCmd" << 7 << QStringList{"* PC[4]의 설정값을 불러와서 저장할까요 ?"};
        QTest::newRow("save answered No") << "4" << "PcSaveCmd" << 7 << QStringList{"* 설정값을 저장후 PC[4]로 저장할까요 ?"};
    }
    void copiesThatDoNotHappen()
    {
        QFETCH(QString, posNo);
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        storeSettings({{"giSetPosNo", "4"}, {"gsSaupNo", "stored"}});
        // The file is read whole, byte for byte, so that a change to any setting is noticed and
        // not just one to the settings named in this test.
        const QByteArray before = [] { QFile f(RegistryFilePath(gsRegApp)); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        frmSetup w;
        w.txtSaupNo->setText(QStringLiteral("typed"));
        w.txtPosNo->setText(posNo);
        vktest::MsgBoxCapture boxes(answer);
        QTest::mouseClick(w.findChild<QPushButton *>(button), Qt::LeftButton);
        QStringList texts;
        for (const auto &b : boxes.boxes) texts << b.text;
        QCOMPARE(texts, messages);
        QCOMPARE(rows(shop, QStringLiteral("Select regKey From VokKorea")).size(), 0);
        const QByteArray after = [] { QFile f(RegistryFilePath(gsRegApp)); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QCOMPARE(after, before);
        QCOMPARE(w.iRestart, qint16(0));
        // A load refills the fields from the registry even when answered No.
        if (button == QLatin1String("PcLoadCmd") && posNo != QLatin1String("0"))
            QCOMPARE(w.txtSaupNo->text(), QStringLiteral("stored"));
    }
};

// As in the other test program, this supplies main() with the application object for the windows,
// and the moc file below completes the Q_OBJECT class defined here.
QTEST_MAIN(TestSetupShopWork)
#include "tst_setup_shop_work_db.moc"
