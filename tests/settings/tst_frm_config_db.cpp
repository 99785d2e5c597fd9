// The older settings window: what loading and the card-network and sign-pad changes put into the boxes, and
// the start-up exchanges of its "완료" button against the card-library simulator.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/failure_notice.h"
#include "foundation/input_box.h"
#include "foundation/pos_settings.h"
#include "foundation/registry_store.h"
#include "foundation/text_bytes.h"
#include "platform/card_libs.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settings/config_startup.h"
#include "settings/frm_config.h"
#include "settings/settings_hooks.h"
#include "test_support.h"
#include "typed_entry.h"

using Pairs = QList<QPair<QString, QString>>;

namespace {

// save() answers the access prompt with this unless a test passes something else. The refused rows
// differ from it by one digit or by a trailing space, so they show that the comparison is exact.
const QString Code = QStringLiteral("28802206118");
// Closes each save that the code lets through. Where saving also runs a card exchange, the
// exchange's own message comes first, hence the two-item lists below.
const QString Restart = QStringLiteral("설정을 적용하려면 프로그램을 다시 시작해야 합니다.");

// Keeps the order in which the boxes appeared, so one comparison with a list checks wording,
// number and sequence together.
QStringList texts(const vktest::MsgBoxCapture &c)
{
    QStringList out;
    for (const auto &b : c.boxes) out << b.text;
    return out;
}

// Raw contents of the settings file. Comparing bytes rather than single keys reveals a write to a
// setting that no test reads by name.
QByteArray registryBytes()
{
    QFile f(RegistryFilePath(gsRegApp));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Each test writes a settings file with storeSettings(), then builds frmConfig, which loads it in
// its constructor, then works the widgets and looks at boxes, running globals, file and simulator
// calls. The settings globals and gAdoMain belong to the whole process, so the order matters:
// store first, construct second. Prompts and the KFTC setup are replaced by hooks, which lets a
// click on the save button run to its end without a user.
class TestFrmConfig : public QObject {
    Q_OBJECT
    DbConn shop;
    // script() fixes what a named library function returns and the bytes it hands back; calls then
    // lists what the window really sent, with text and number arguments kept apart.
    CardLibSimulator sim;
    // Read by the input box hook when the prompt appears, so it has to be set before the click
    // that leads to the prompt.
    QString answer;
    int deSetShown = 0;

    // Builds the file in layers: defaults, the test database's connection text, the four server
    // names, then the caller's pairs. A later layer replaces an earlier one for the same key, so a
    // test states only what it cares about.
    void storeSettings(const Pairs &extra)
    {
        // SavePosSetting() writes single keys, so without the removal a key from an earlier test
        // could outlive it and change what the next window loads.
        QFile::remove(RegistryFilePath(gsRegApp));
        SetPosSetDefaults();
        gsSetMainDB = vktest::testDbConnStr();
        SavePosSet();
        // Four different host names let a test tell from the address box alone which network's
        // values were applied.
        for (const auto &p : Pairs{{"gsSetKiccServer", "kicc.example"}, {"gsSetSmartroServer", "smartro.example"},
                                   {"gsSetKocesServer", "koces.example"}, {"gsSetNiceServer", "nice.example"}})
            SavePosSetting(p.first, p.second);
        for (const auto &p : extra) SavePosSetting(p.first, p.second);
    }
    // Saves the window with the access code and returns the messages shown.
    QStringList save(frmConfig &w, const QString &code = Code)
    {
        answer = code;
        // Has to exist before the click, because the messages are raised while the click is still
        // being handled.
        vktest::MsgBoxCapture boxes;
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        return texts(boxes);
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(shop);
        // Leftover tables from an earlier run would make the result depend on history. After this
        // the database holds VokRegistry and nothing else.
        vktest::dropAllTables(shop);
        EnsureTable(shop, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokRegistry"));
        setInputBoxHook([this](const QString &, const QString &, bool) { return answer; });
        // Takes the place of the KFTC setup window: it counts the run and writes the running
        // values directly, as a finished setup would. The business number differs from the stored
        // ones, so a box that picked it up would be noticed.
        gfnShowDeSet = [this] {
            ++deSetShown;
            gsSetDanId = QStringLiteral("KFTC01");
            gsSetServerIp = QStringLiteral("kftc.example");
            gsSetServerPort = QStringLiteral("8002");
            gsSaupNo = QStringLiteral("9998887777");
        };
    }
    void cleanupTestCase()
    {
        // Both hooks capture this object, so they are removed before it is destroyed; a later call
        // would otherwise go through a dangling pointer.
        setInputBoxHook(nullptr);
        gfnShowDeSet = nullptr;
        CardLibSimulator::uninstall();
    }
    // Qt Test runs this before every data row as well, so calls and scripts from one row do not
    // leak into the next.
    void init()
    {
        sim.reset();
        sim.install();
        deSetShown = 0;
        // Some tests lend the shop connection to gAdoMain and take it back on their last line. A
        // failing QCOMPARE returns before that line, so the connection is also dropped here.
        gAdoMain.reset();
    }

    // Both KICC rows store address x and port 1. With the sign pad the network's own server and
    // 15700 replace them, without it they stay. The Smartro row stores no terminal ID, so its
    // third value is empty.
    void loading_data()
    {
        QTest::addColumn<Pairs>("stored");
        QTest::addColumn<QStringList>("ipPortDan");
        QTest::newRow("KICC with sign pad") << Pairs{{"giSetVan", "1"}, {"giSetSignPad", "1"}, {"gsSetServerIp", "x"}, {"gsSetServerPort", "1"}, {"gsSetDanId", "D1"}}
                                            << QStringList{"kicc.example", "15700", "D1"};
        QTest::newRow("KICC without") << Pairs{{"giSetVan", "1"}, {"gsSetServerIp", "x"}, {"gsSetServerPort", "1"}, {"gsSetDanId", "D1"}}
                                      << QStringList{"x", "1", "D1"};
        QTest::newRow("Smartro with sign pad") << Pairs{{"giSetVan", "5"}, {"giSetSignPad", "1"}, {"gsSetServerIp", "x"}, {"gsSetServerPort", "1"}}
                                               << QStringList{"smartro.example", "5500", ""};
        QTest::newRow("KFTC") << Pairs{{"giSetVan", "2"}, {"gsSetServerIp", "x"}, {"gsSetServerPort", "1"}, {"gsSetDanId", "D1"}}
                              << QStringList{"x", "1", "D1"};
    }
    void loading()
    {
        QFETCH(Pairs, stored);
        QFETCH(QStringList, ipPortDan);
        // Added to every row: an empty printer port and scanner port 0 are replaced while loading
        // by LPT1 and 1, in the boxes and in the running globals alike.
        storeSettings(stored << QPair<QString, QString>{"gsSetPrnPort", ""} << QPair<QString, QString>{"giSetScanPort", "0"});
        frmConfig w;
        QCOMPARE(QStringList({w.txtServerIP->text(), w.txtPortNo->text(), w.txtDanNo->text()}), ipPortDan);
        // Holds for the KFTC row too: a stored KFTC does not open the setup, only choosing it in
        // the list does.
        QCOMPARE(deSetShown, 0);
        QCOMPARE(w.txtPrnPort->text(), QStringLiteral("LPT1"));
        QCOMPARE(gsSetPrnPort, QStringLiteral("LPT1"));
        QCOMPARE(w.txtScanPort->text(), QStringLiteral("1"));
        QCOMPARE(giSetScanPort, qint16(1));
    }

    void changes()
    {
        // Smartro is the saved network and the pad is off. The saved network matters further down,
        // where ticking the pad follows it and not the list.
        storeSettings({{"giSetVan", "5"}, {"gsSetServerIp", "x"}, {"gsSetServerPort", "1"}, {"gsSetDanId", "D1"}});
        frmConfig w;
        w.show();
        // show() returns before activation has been delivered, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(w.activated());
        // Choosing KFTC after the window is up opens its setup once.
        w.ComVan->setCurrentIndex(2);
        // The list's signal is handled inside setCurrentIndex(), so the hook has already run here.
        QCOMPARE(deSetShown, 1);
        QCOMPARE(QStringList({w.txtDanNo->text(), w.txtServerIP->text(), w.txtPortNo->text()}), QStringList({"KFTC01", "kftc.example", "8002"}));
        // The business number box keeps what it showed.
        QCOMPARE(w.txtSaupNo->text(), QString());
        // Ticking the pad with KICC in the list but Smartro saved applies Smartro.
        w.ComVan->setCurrentIndex(1);
        QCOMPARE(w.txtPortNo->text(), QStringLiteral("5500"));
        QTest::mouseClick(w.chkSignPad, Qt::LeftButton);
        // The port was 5500 before the tick and remains so, which makes the address the telling
        // check: KICC with a pad would give kicc.example and 15700.
        QCOMPARE(w.txtServerIP->text(), QStringLiteral("smartro.example"));
        QCOMPARE(w.txtPortNo->text(), QStringLiteral("5500"));
        w.ComVan->setCurrentIndex(5);
        QCOMPARE(w.txtPortNo->text(), QStringLiteral("5500"));
        QTest::mouseClick(w.chkSignPad, Qt::LeftButton);
        // Setting the index a combo box already has emits no change signal. Going through 0 makes
        // the return to 5 a real change, and with the pad now off the port becomes 5801 instead of
        // 5500.
        w.ComVan->setCurrentIndex(0);
        w.ComVan->setCurrentIndex(5);
        QCOMPARE(w.txtPortNo->text(), QStringLiteral("5801"));
        // Networks without a default leave the boxes.
        for (int van : {0, 3, 4, 6, 7, 10}) {
            w.ComVan->setCurrentIndex(van);
            QCOMPARE(w.txtPortNo->text(), QStringLiteral("5801"));
        }
        // NICE empties the terminal ID as well as filling in its stored server and port 7704, so
        // the KFTC01 left by the setup disappears.
        w.ComVan->setCurrentIndex(9);
        QCOMPARE(QStringList({w.txtDanNo->text(), w.txtServerIP->text(), w.txtPortNo->text()}), QStringList({"", "nice.example", "7704"}));
        w.ComVan->setCurrentIndex(8);
        QCOMPARE(w.txtPortNo->text(), QStringLiteral("10015"));
        // Still one: index 2 was chosen once, and none of the other networks opens the setup.
        QCOMPARE(deSetShown, 1);
    }

    // Cancelled, the window leaves the running set as it found it, what the KFTC setup run from it changed too.
    void cancelAndEsc()
    {
        storeSettings({});
        {
            // The inner block destroys this window before the globals are checked, so the check
            // sees the state after the window is gone.
            frmConfig w;
            w.show();
            QTRY_VERIFY(w.activated());
            w.ComVan->setCurrentIndex(2);
            // Shows that the setup's value really reached the running set while the window was
            // open; without this the check after the block could pass with nothing to undo.
            QCOMPARE(gsSetDanId, QStringLiteral("KFTC01"));
            vktest::MsgBoxCapture boxes;
            QTest::mouseClick(w.cmdExit, Qt::LeftButton);
            QCOMPARE(texts(boxes), QStringList{"설정이 적용되지 않았습니다."});
            QCOMPARE(boxes.boxes[0].title, QStringLiteral("프로그램 재시작"));
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        QCOMPARE(gsSetDanId, QString());
        QCOMPARE(gsSaupNo, QString());
        frmConfig w;
        w.show();
        vktest::MsgBoxCapture boxes;
        // Escape closes without a word, whereas the exit button above announces that nothing was
        // applied.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(boxes.boxes.isEmpty());
    }

    // The space row shows that the entry is not trimmed before the comparison. An empty answer
    // stands for a cancelled prompt and is refused like a wrong code.
    void wrongCodeSavesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong") << "28802206119";
        QTest::newRow("trailing space") << Code + " ";
        QTest::newRow("cancelled") << "";
    }
    void wrongCodeSavesNothing()
    {
        QFETCH(QString, code);
        storeSettings({{"giSetVan", "5"}});
        // Taken before the window is built, so a write during loading would be caught as well as
        // one during saving.
        const QByteArray before = registryBytes();
        frmConfig w;
        w.txtPosNo->setText(QStringLiteral("7"));
        QCOMPARE(save(w, code), QStringList{"설정이 적용되지 않았습니다."});
        QCOMPARE(registryBytes(), before);
        // Smartro is stored, and with the right code saving would call SMT_S_ConnSndRcv. An empty
        // list therefore shows that the code is checked before any exchange.
        QVERIFY(sim.calls.isEmpty());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // The number boxes take any text; saving takes the number a text begins with when it fits 16 bits and
    // keeps the stored setting otherwise. Only the restart message is shown.
    void typedIntoNumberBoxes_data()
    {
        vktest::addTypedColumns();
        // The two lists run in parallel: text shown, then value stored. With 3 stored beforehand,
        // abc and a lone minus give 0, 12.5 and 12ab34 give 12, while 1e5 means 100000, too large
        // for 16 bits, and leaves 3.
        vktest::addTypedRows(QStringLiteral("txtPosNo"), {"abc", "1234567890123456789012345", "8801117750408", "-", "12.5", "1e5", "12ab34"},
                             {"0", "3", "3", "0", "12", "3", "12"}, QList<bool>(vktest::kTypedInputCount, false));
    }
    void typedIntoNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        storeSettings({{"giSetVan", "1"}, {"giSetPosNo", "3"}});
        gAdoMain = shop;
        frmConfig w;
        w.show();
        QTRY_VERIFY(w.activated());
        // Looked up by object name, so the name in the data row must be the one the widget
        // carries.
        auto *e = w.findChild<QLineEdit *>(box);
        vktest::enterInto(e, keys, pasted);
        // The box still shows the text as entered; the conversion to a number happens on saving
        // and is seen in the stored value below.
        QTEST(e->text(), "shown");
        QCOMPARE(save(w), QStringList{Restart});
        QTEST(GetPosSetting(QStringLiteral("giSetPosNo")), "value");
        gAdoMain.reset();
    }

    // These networks store their settings without touching a card library, in contrast to Smartro,
    // network 7 and KOCES, which have tests of their own below.
    void savesWithoutExchange_data()
    {
        QTest::addColumn<int>("van");
        QTest::newRow("KICC") << 1;
        QTest::newRow("KFTC") << 2;
        QTest::newRow("NICE") << 9;
    }
    void savesWithoutExchange()
    {
        QFETCH(int, van);
        storeSettings({{"giSetVan", QString::number(van)}, {"gsSetDanId", "D1"}});
        gAdoMain = shop;
        frmConfig w;
        w.txtPosNo->setText(QStringLiteral("7"));
        // A blank printer port is stored as LPT1, and the spaces around the business number are
        // cut off before it is stored.
        w.txtPrnPort->setText(QStringLiteral(" "));
        w.txtSaupNo->setText(QStringLiteral(" 123 "));
        QCOMPARE(save(w), QStringList{Restart});
        QVERIFY(sim.calls.isEmpty());
        QCOMPARE(GetPosSetting(QStringLiteral("giSetPosNo")), QStringLiteral("7"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsSetPrnPort")), QStringLiteral("LPT1"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsSaupNo")), QStringLiteral("123"));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QString::number(van));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        gAdoMain.reset();
    }

    void smartroWorkingKey_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("received");
        QTest::addColumn<QString>("message");
        // Position 42 holds the key number and positions 44 to 59 the working key. The x filler
        // would show up in the message if either were read one byte off.
        QByteArray reply(80, 'x');
        reply[42] = 'K';
        reply.replace(44, 16, "0123456789ABCDEF");
        QTest::newRow("counter 41") << "41" << "000042" << 80 << "작업키 번호: K\r\n작업키:0123456789ABCDEF";
        // The counter goes from 9999 back to 1, not on to 10000; otherwise it rises by one, 41 to
        // 42, and is sent as six digits.
        QTest::newRow("counter 9999") << "9999" << "000001" << 80 << "작업키 번호: K\r\n작업키:0123456789ABCDEF";
        QTest::newRow("no reply") << "41" << "000042" << 0 << gsLinkFailureText(LinkStep::Receive, 0, QStringLiteral("스마트로 승인 서버"));
        QTest::newRow("failure") << "41" << "000042" << -3 << gsLinkFailureText(LinkStep::Receive, -3, QStringLiteral("스마트로 승인 서버"));
    }
    void smartroWorkingKey()
    {
        QFETCH(QString, counter);
        QFETCH(QString, sent);
        QFETCH(int, received);
        QFETCH(QString, message);
        QByteArray reply(80, 'x');
        reply[42] = 'K';
        reply.replace(44, 16, "0123456789ABCDEF");
        sim.script(QStringLiteral("SMT_S_ConnSndRcv"), received, reply);
        storeSettings({{"giSetVan", "5"}, {"gcSetCdCount", counter}, {"gsSetDanId", "T12345"},
                       {"gsSetServerIp", "10.1.1.1"}, {"gsSetServerPort", "5801"}});
        frmConfig w;
        QCOMPARE(save(w), (QStringList{message, Restart}));
        // The terminal ID sits between two 0x1C separators. A hex escape in C++ takes in every hex
        // digit that follows, so the literal works because T is not one; an ID starting with A to
        // F would need the string split there.
        const QByteArray request = "0054POS0240" + QDate::currentDate().toString(QStringLiteral("yyMMdd")).toLatin1() + sent.toLatin1()
            + "90S260\x1CT12345\x1C" + QByteArray(20, ' ') + "\r";
        QCOMPARE(sim.callNames(), QStringList{"SMT_S_ConnSndRcv"});
        QCOMPARE(sim.calls[0].texts, (QList<QByteArray>{"10.1.1.1", request}));
        QCOMPARE(sim.calls[0].numbers, (QList<qint64>{5801, request.size()}));
        // Checked in the failing rows too: the advanced counter is stored whether or not a reply
        // came. toInt() drops the leading zeros, so 000042 is compared as 42.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QString::number(sent.toInt()));
    }

    void starOpening_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // The expected text is filled with spaces to 1024 characters, because the message shows
        // the whole reply buffer and not only the scripted words.
        QTest::newRow("opened") << 0 << QStringLiteral("[스타밴 개시거래]\r\n") + QStringLiteral("OPEN OK").leftJustified(1024, u' ');
        QTest::newRow("failed") << -3 << gsLinkFailureText(LinkStep::Module, -3, QStringLiteral("스타밴 승인 서버"));
    }
    void starOpening()
    {
        QFETCH(int, result);
        QFETCH(QString, message);
        sim.script(QStringLiteral("StarTran"), result, "OPEN OK");
        storeSettings({{"giSetVan", "7"}, {"gsSetDanId", "12345678"}, {"gsSaupNo", "1234567890"}, {"gcSetCdCount", "41"}});
        frmConfig w;
        QCOMPARE(save(w), (QStringList{message, Restart}));
        QCOMPARE(sim.callNames(), QStringList{"StarTran"});
        const QByteArray request = sim.calls[0].texts[0];
        QCOMPARE(request.size(), 1024);
        // The two literals join into 24 bytes, 14 and then the 10 of the business number. The
        // following checks go on from there: four bytes at 24, then 996 spaces from 28 to the end
        // at 1024.
        QVERIFY(request.startsWith("02009012345678" "1234567890"));
        QCOMPARE(request.mid(24, 4), QByteArray("N002"));
        QCOMPARE(request.mid(28), QByteArray(996, ' '));
        QCOMPARE(sim.calls[0].texts.mid(1), (QList<QByteArray>{"NO  ", "REAL "}));
        QCOMPARE(sim.calls[0].numbers, (QList<qint64>{0, 1024}));
        // Unlike the Smartro exchange, this one leaves the card counter as it was.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("41"));
    }

    void kocesDownload_data()
    {
        QTest::addColumn<QString>("danId");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("programCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("request error") << "12345678" << -1 << "12201" << "승인요구 에러";
        QTest::newRow("time-out") << "12345678" << -2 << "12201" << "승인요구 시간초과";
        // With terminal ID 12345678 the expected program code is 12201; with an empty ID only 201
        // remains, so the request is still sent with a shorter code.
        QTest::newRow("empty terminal ID") << "" << -1 << "201" << "승인요구 에러";
        QTest::newRow("done") << "12345678" << 0 << "12201" << "";
    }
    void kocesDownload()
    {
        QFETCH(QString, danId);
        QFETCH(int, result);
        QFETCH(QString, programCode);
        QFETCH(QString, message);
        // Fields sit at fixed offsets and the rest stays zero, which the window must show as empty
        // text. The name at 130 takes six bytes, two for each Hangul syllable in CP949, and the
        // last field covers 580 to 593.
        QByteArray record(595, '\0');
        record.replace(0, 2, "01");
        record.replace(7, 10, "1234567890");
        record.replace(130, 6, gbToCp949(QStringLiteral("가게이")));
        record.replace(580, 14, "LAST-FIELD-XYZ");
        sim.script(QStringLiteral("DownLoadRequestA"), result, record);
        storeSettings({{"giSetVan", "8"}, {"gsSetSerialNo", "SER1"}, {"gsSaupNo", "1234567890"}, {"gsSetServerIp", "10.2.2.2"}, {"gsSetServerPort", "10015"}});
        frmConfig w;
        // Typed into the box instead of stored, so the request must use what the window shows at
        // the time of saving.
        w.txtDanNo->setText(danId);
        const QStringList shown = save(w);
        QCOMPARE(sim.callNames(), (QStringList{"SetServerA", "SetCompCodeA", "DownLoadRequestA"}));
        QCOMPARE(sim.calls[0].texts, QList<QByteArray>{"10.2.2.2"});
        QCOMPARE(sim.calls[0].numbers, QList<qint64>{10015});
        QCOMPARE(sim.calls[1].texts, QList<QByteArray>{"IGD"});
        QCOMPARE(sim.calls[2].texts, (QList<QByteArray>{"T1", danId.toLatin1(), "VokSystem", programCode.toLatin1(), "SER1", "1234567890"}));
        QCOMPARE(sim.calls[2].numbers, QList<qint64>{595});
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1], Restart);
        // The two failing results end with their short message; only the successful download goes
        // on to the listing of the record.
        if (!message.isEmpty()) {
            QCOMPARE(shown[0], message);
            return;
        }
        const QStringList lines = shown[0].split(QStringLiteral("\r\n"));
        // One heading, 41 field lines and a closing rule of 53 equals signs. Lines from the start,
        // middle and end of the record are sampled to catch a shifted offset.
        QCOMPARE(lines.size(), 43);
        QCOMPARE(lines[0], QStringLiteral("======================= 수 신 ======================="));
        QCOMPARE(lines[1], QStringLiteral("ApprVer   : [01]"));
        QCOMPARE(lines[5], QStringLiteral("TermID    : [1234567890]"));
        QCOMPARE(lines[13], QStringLiteral("ShpNm     : [가게이]"));
        QCOMPARE(lines[22], QStringLiteral("PtcNm1    : []"));
        QCOMPARE(lines[41], QStringLiteral("PtcNm20   : [LAST-FIELD-XYZ]"));
        QCOMPARE(lines[42], QString(53, u'='));
    }
};

QTEST_MAIN(TestFrmConfig)
#include "tst_frm_config_db.moc"
