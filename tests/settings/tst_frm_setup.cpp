// The setup window: what it shows of the stored settings, the checks made when a box is left, saving and
// cancelling, the card networks' usual servers and the KFTC setup.
#include <QtTest>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/form_helpers.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "settings/conn_text.h"
#include "settings/frm_setup.h"
#include "settings/settings_hooks.h"
#include "test_support.h"
#include "typed_entry.h"

using Pairs = QList<QPair<QString, QString>>;
// The alias keeps the comma of QPair<QString, QString> out of the macro's argument list. The
// declaration lets a test data column hold a Pairs value, which addColumn<Pairs> and QFETCH in
// showAndSave rely on.
Q_DECLARE_METATYPE(Pairs)

namespace {

// Leaves a settings file holding the defaults, overlaid with the given pairs. The pairs go in
// last, after SavePosSet(), so that they win over the defaults. An empty list gives plain
// defaults, for instance terminal number 1.
void storeOnly(const Pairs &pairs)
{
    QFile::remove(RegistryFilePath(gsRegApp));
    SetPosSetDefaults();
    SavePosSet();
    for (const auto &p : pairs) SavePosSetting(p.first, p.second);
}

// What a control shows: a box its text, a check or option button "1" or "0".
QString shown(frmSetup &w, const QString &name)
{
    // Looks the control up by type and object name, so a name used for another kind of control
    // falls through to the next line. A name that fits none gives a text naming it, and the
    // comparison then fails readably instead of reading a null pointer. Combo boxes are not
    // covered; showAndSave reads those itself.
    if (auto *e = w.findChild<QLineEdit *>(name)) return e->text();
    if (auto *b = w.findChild<QAbstractButton *>(name)) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *l = w.findChild<QLabel *>(name)) return l->text();
    return QStringLiteral("<no control %1>").arg(name);
}

// Keyboard focus needs an active window, so the tests that type, press Tab or check focus colours
// call this first. Tests that only click buttons or set texts work on a window that was never
// shown.
void showWindow(frmSetup &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Types into a box the way the technician does and leaves it with Tab.
void typeAndLeave(QLineEdit *box, const QString &text)
{
    // Focus may arrive only after the event loop has run, so the next line waits for it before any
    // key is sent.
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // The box already shows a stored or default value. Without emptying it first, a 7 typed into a
    // box holding 3 would leave a two-digit number instead of 7.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    // Tab moves the focus on, and losing the focus is what sets off the box's checks. Setting the
    // text from code would not take this path.
    QTest::keyClick(box, Qt::Key_Tab);
}

QColor base(QLineEdit *box) { return box->palette().color(QPalette::Base); }

} // namespace

// The settings file and the program's global settings are shared by all tests, so every test that
// opens the window calls storeOnly() before constructing it. The order matters: the window fills
// its controls while it is constructed, and later changes to the file would not show.
class TestFrmSetup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { vktest::freshHome(); }
    // Runs before every test and every data row. The KFTC tests put lambdas into this hook that
    // refer to their own local variables, which are gone once the test returns.
    // kftcSetupMissingIsSaid also depends on finding the hook empty.
    void init() { gfnShowDeSet = nullptr; }

    // Each row: stored settings, a control, what it shows, and a stored key with its value after saving.
    void showAndSave_data()
    {
        QTest::addColumn<Pairs>("stored");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("shownValues");
        QTest::addColumn<QString>("savedKey");
        QTest::addColumn<QString>("savedValue");
        // The items stand in the order in which saving writes them, so the text can be compared
        // whole after a round trip through the window.
        const QString mainDB = QStringLiteral("server=shopsrv,5432;driver={QPSQL};uid=pos;pwd=secret;database=shop");
        // The eight empty strings must match the number of controls listed, because showAndSave
        // reads shownValues with the index of the control.
        QTest::newRow("both texts empty")
            << Pairs{} << QStringList{"txtMainServer", "txtMainDB", "txtMainUID", "txtMainPWD", "txtPosServer", "txtPosDB", "txtPosUID", "txtPosPWD"}
            << QStringList(8, QString()) << "giSetPosNo" << "1";
        // With no text stored for the terminal database, its boxes take over the shop's values.
        // Saving then writes them out as the terminal's own text, so gsSetPosDB ends up equal to
        // the shop text.
        QTest::newRow("only the shop text")
            << Pairs{{"gsSetMainDB", gsEncodeText(mainDB)}}
            << QStringList{"txtMainServer", "txtMainDB", "txtPosServer", "txtPosDB", "txtPosUID", "txtPosPWD", "cboPosDriver"}
            << QStringList{"shopsrv,5432", "shop", "shopsrv,5432", "shop", "pos", "secret", "QPSQL"} << "gsSetPosDB" << mainDB;
        // Networks run from 0 to 10. A stored number outside that range, here 11 and in the next
        // row -1, selects option 3, and saving replaces the stored number with 3.
        QTest::newRow("card network 11") << Pairs{{"giSetVan", "11"}} << QStringList{"SetVanOpt3", "SetVanOpt0"}
                                         << QStringList{"1", "0"} << "giSetVan" << "3";
        QTest::newRow("card network -1") << Pairs{{"giSetVan", "-1"}} << QStringList{"SetVanOpt3"} << QStringList{"1"} << "giSetVan" << "3";
        QTest::newRow("interval 0") << Pairs{{"giSetInterVal", "0"}} << QStringList{"txtInterVal"} << QStringList{"50"}
                                    << "giSetInterVal" << "50";
        // Three stored values that cannot be used are replaced on screen: wait 0 by 1, an empty
        // port by LPT1 and scanner port 0 by 1. The saved value is checked for the wait alone, as
        // a row has room for one key.
        QTest::newRow("printer wait, port, scanner port") << Pairs{{"giSetPrnWait", "0"}, {"gsSetPrnPort", ""}, {"giSetScanPort", "0"}}
                                                          << QStringList{"txtPrnWait", "txtPrnPort", "txtScanPort"}
                                                          << QStringList{"1", "LPT1", "1"} << "giSetPrnWait" << "1";
        // A stored 2 does not count as checked; the box shows clear and saving turns the 2 into 0.
        QTest::newRow("check box stored as 2") << Pairs{{"giSetCstAll", "2"}} << QStringList{"chkCstAll"} << QStringList{"0"}
                                               << "giSetCstAll" << "0";
        QTest::newRow("check box stored as 1") << Pairs{{"giSetCcNot", "1"}} << QStringList{"chkCcNot"} << QStringList{"1"}
                                               << "giSetCcNot" << "1";
        // Here 5 selects option 1 and is saved as 1, unlike the check box and the terminal switch,
        // where the 2 and the 7 become 0.
        QTest::newRow("scanner events") << Pairs{{"giSetScanSets", "5"}} << QStringList{"chkScanSets1", "chkScanSets0"}
                                        << QStringList{"1", "0"} << "giSetScanSets" << "1";
        QTest::newRow("terminal switch 7") << Pairs{{"giSetVanDan", "7"}} << QStringList{"SetVanDanChk"} << QStringList{"0"}
                                           << "giSetVanDan" << "0";
        QTest::newRow("display out of range") << Pairs{{"giSetDisp", "9"}} << QStringList{"SetDispOpt0"} << QStringList{"1"}
                                              << "giSetDisp" << "0";
        // These texts have no field separators and are shown unchanged. Texts built of fields are
        // covered by kftcTextsShownStarred.
        QTest::newRow("KFTC labels") << Pairs{{"gsDeSet", "DE1"}, {"gsGMDown", "GM1"}} << QStringList{"lblDeSet", "lblGMDown"}
                                     << QStringList{"DE1", "GM1"} << "gsGMDown" << "GM1";
        QTest::newRow("card counter") << Pairs{{"gcSetCdCount", "41"}} << QStringList{"txtCDCount"} << QStringList{"41"}
                                      << "gcSetCdCount" << "41";
    }
    void showAndSave()
    {
        QFETCH(Pairs, stored);
        QFETCH(QStringList, controls);
        QFETCH(QStringList, shownValues);
        QFETCH(QString, savedKey);
        QFETCH(QString, savedValue);
        storeOnly(stored);
        frmSetup w;
        for (int i = 0; i < controls.size(); ++i) {
            QString value = shown(w, controls[i]);
            // shown() knows no combo boxes and would give its "no control" text for cboPosDriver,
            // so the value is replaced by the selected entry.
            if (auto *c = w.findChild<QComboBox *>(controls[i])) value = c->currentText();
            QCOMPARE(value, shownValues[i]);
        }
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QVERIFY(w.endProgram());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QString saved = GetPosSetting(savedKey);
        // Both connection texts, gsSetMainDB and gsSetPosDB, are stored scrambled. They are
        // decoded here so that the row can state the plain text; other keys are compared as
        // stored.
        if (savedKey.startsWith(QLatin1String("gsSet")) && savedKey.endsWith(QLatin1String("DB"))) saved = gsDecodeText(saved);
        QCOMPARE(saved, savedValue);
    }

    // The program reads its settings once and keeps them; what the window saves is what it reads next.
    void savedSettingIsReadAtOnce()
    {
        storeOnly({{"giSetPrnWait", "3"}});
        // This first read matters: it makes the program hold the old 3 before the window saves. A
        // value kept from here would show up as 3 instead of 7 in the second read, which comes
        // before LoadPosSet().
        QCOMPARE(gcGetPosSetting(QStringLiteral("giSetPrnWait")), Currency(3));
        frmSetup w;
        showWindow(w);
        typeAndLeave(w.txtPrnWait, QStringLiteral("7"));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QCOMPARE(gcGetPosSetting(QStringLiteral("giSetPrnWait")), Currency(7));
        LoadPosSet();
        QCOMPARE(giSetPrnWait, qint16(7));
    }

    // The network and the terminal switch act while the window is open; cancelled, the running program has them
    // (and the printer port it filled in for the run) as it had before.
    void networkClickActsUntilCancelled()
    {
        // The stored port is empty while the running program is given LPT1 below. After the cancel
        // LPT1 must still be there, so putting back what the file holds would not be enough for
        // this setting.
        storeOnly({{"giSetVan", "1"}, {"gsSetPrnPort", ""}});
        LoadPosSet();
        gsSetPrnPort = QStringLiteral("LPT1");
        frmSetup w;
        // click() emits clicked() as a user's press does, while setChecked() would emit only
        // toggled(). The globals must change at once, before anything is saved.
        w.findChild<QRadioButton *>(QStringLiteral("SetVanOpt9"))->click();
        w.SetVanDanChk->click();
        QCOMPARE(giSetVan, qint16(9));
        QCOMPARE(giSetVanDan, qint16(1));
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        QVERIFY(!w.endProgram());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(giSetVan, qint16(1));
        QCOMPARE(giSetVanDan, qint16(0));
        QCOMPARE(gsSetPrnPort, QStringLiteral("LPT1"));
        // The click reached the running program but not the file: the stored network is still 1.
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("1"));
    }

    void cancelAfterACopyEndsTheProgram()
    {
        storeOnly({});
        frmSetup w;
        // Set by hand to the value that the PcSave and PcLoad buttons leave behind. A cancel
        // normally gives endProgram() false, as in the test above; with iRestart at 1 the same
        // button must give true, because settings have already been written.
        w.iRestart = 1;
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        QVERIFY(w.endProgram());
    }

    void savedConnectionTextsKeepFiveItems()
    {
        storeOnly({});
        // The terminal's driver box is left alone and comes out as QSQLITE. Items without a value
        // are still written, as in "server=;" and "uid=;", so both texts keep the same five items
        // in the same order.
        frmSetup w;
        w.cboMainDriver->setCurrentText(QStringLiteral("QPSQL"));
        w.txtMainServer->setText(QStringLiteral("10.0.0.5,5432"));
        w.txtMainUID->setText(QStringLiteral("pos"));
        w.txtMainPWD->setText(QStringLiteral("pw"));
        w.txtMainDB->setText(QStringLiteral("shop"));
        w.txtPosDB->setText(QStringLiteral("pos.db"));
        w.txtVokPwd->setText(QStringLiteral("1234"));
        QCOMPARE(w.txtVokPwd->echoMode(), QLineEdit::Password);
        QCOMPARE(w.txtMainPWD->echoMode(), QLineEdit::Password);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QCOMPARE(gsDecodeText(GetPosSetting(QStringLiteral("gsSetMainDB"))),
                 QStringLiteral("server=10.0.0.5,5432;driver={QPSQL};uid=pos;pwd=pw;database=shop"));
        QCOMPARE(gsDecodeText(GetPosSetting(QStringLiteral("gsSetPosDB"))),
                 QStringLiteral("server=;driver={QSQLITE};uid=;pwd=;database=pos.db"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsSetPWD")), QStringLiteral("1234"));
        QCOMPARE(GetPosSetting(QStringLiteral("Update")), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    }

    // Leaving a box: the clean-up, the five port checks and the refusals.
    void leavingABox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The terminal number is not clamped to its limits: 10000 becomes 1, not 9999. An accepted
        // entry is rewritten as a number, so 007 turns into 7.
        QTest::newRow("terminal 0") << "txtPosNo" << "0" << "1";
        QTest::newRow("terminal 10000") << "txtPosNo" << "10000" << "1";
        QTest::newRow("terminal abc") << "txtPosNo" << "abc" << "1";
        QTest::newRow("terminal 007") << "txtPosNo" << "007" << "7";
        QTest::newRow("terminal 9999") << "txtPosNo" << "9999" << "9999";
        // Zero means something different for each port box: the scanner falls back to 1, the coin
        // port to 2, while the sign and display ports accept 0.
        QTest::newRow("scanner port 0") << "txtScanPort" << "0" << "1";
        QTest::newRow("coin port 0") << "txtCoinPortNo" << "0" << "2";
        QTest::newRow("sign port 0") << "txtSignPortNo" << "0" << "0";
        QTest::newRow("display port 0") << "txtDisPortNo" << "0" << "0";
        QTest::newRow("display port 9999") << "txtDisPortNo" << "9999" << "9999";
        // Outer spaces go, and both kinds of quote become a backtick, so the eight characters of
        // it's "x" keep their places.
        QTest::newRow("apostrophe") << "txtSaupNo" << " it's \"x\" " << "it`s `x`";
        // A 16-bit number ends at 32767, so 40000 is refused and the box goes back to 50. In the
        // next row -40000 lies below -32768 and the box goes back to 1.
        QTest::newRow("interval beyond 16 bits") << "txtInterVal" << "40000" << "50";
        QTest::newRow("printer wait beyond 16 bits") << "txtPrnWait" << "-40000" << "1";
        QTest::newRow("interval in range") << "txtInterVal" << "120" << "120";
        // A semicolon separates the items of a connection text, so a value holding one would split
        // into a further item. The whole entry is dropped, not just the part from the semicolon
        // on.
        QTest::newRow("semicolon in a database box") << "txtMainDB" << "shop;x=1" << "";
        QTest::newRow("semicolon in a password") << "txtPosPWD" << "a;b" << "";
        QTest::newRow("equals sign kept") << "txtMainUID" << "a=b" << "a=b";
    }
    void leavingABox()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        storeOnly({});
        frmSetup w;
        showWindow(w);
        auto *e = w.findChild<QLineEdit *>(box);
        QVERIFY(e);
        typeAndLeave(e, typed);
        QCOMPARE(e->text(), expected);
    }

    // The number boxes met with every input, left with Tab and saved: the terminal number keeps 1..9999
    // (else 1) of the digits up to the point, the interval a 16-bit number (beyond it the box takes back what
    // it had), the card counter the number its text begins with (one past every amount keeps the counter).
    // Never a message.
    void typedIntoNumberBoxes_data()
    {
        vktest::addTypedColumns();
        // One entry for each of the shared typed inputs, all false because none of them may bring
        // up a message. The two lists in the next line follow the order of those inputs and are
        // equal, since this box shows the same number that gets saved.
        const QList<bool> quiet(vktest::kTypedInputCount, false);
        vktest::addTypedRows(QStringLiteral("txtPosNo"), {"1", "1", "1", "1", "12", "1", "1234"}, {"1", "1", "1", "1", "12", "1", "1234"}, quiet);
        vktest::addIntervalAndCounterRows();
    }
    void typedIntoNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        storeOnly({});
        // Stands before the window so that a message raised while the window is built is recorded
        // too.
        vktest::MsgBoxCapture boxes;
        frmSetup w;
        showWindow(w);
        auto *e = w.findChild<QLineEdit *>(box);
        QVERIFY(e);
        vktest::enterInto(e, keys, pasted);
        QTest::keyClick(e, Qt::Key_Tab);
        QTEST(e->text(), "shown");
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Any box other than the first two is taken to be the card counter, so a row for a new box
        // needs its own branch here.
        const QString key = box == u"txtPosNo" ? QStringLiteral("giSetPosNo") : box == u"txtInterVal" ? QStringLiteral("giSetInterVal")
                                                                                                       : QStringLiteral("gcSetCdCount");
        QTEST(GetPosSetting(key), "value");
        // value(0) gives an empty record when the list is empty, where [0] would read past its
        // end.
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
    }

    void focusColours()
    {
        storeOnly({});
        frmSetup w;
        showWindow(w);
        for (QLineEdit *e : w.textBoxes()) {
            e->setFocus();
            QTRY_VERIFY(e->hasFocus());
            // The colour is written in the order blue, green, red: 0x0080FFFF is red 255, green
            // 255 and blue 128, a light yellow. White is the colour without focus.
            QCOMPARE(base(e), gVbColor(0x0080FFFF));
        }
        // Guards the loops themselves: a box left out of textBoxes() would otherwise go unchecked
        // without notice. The number has to follow when a box is added to the window or taken
        // away.
        QCOMPARE(w.textBoxes().size(), 25);
        // Moving to a button takes the focus from the last box as well, so that all of them must
        // be back to white.
        w.cmdExit->setFocus();
        QTRY_VERIFY(w.cmdExit->hasFocus());
        for (QLineEdit *e : w.textBoxes()) QCOMPARE(base(e), gVbColor(0x00FFFFFF));
    }

    void usualServers_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<bool>("signPad");
        QTest::addColumn<QString>("danId");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("deSet");
        // The rows start from terminal ID T1, server old.ip, port 1111 and KFTC text DE. KICC
        // clears the ID and the KFTC text, Smartro clears just the KFTC text, and KOCES and NICE
        // keep both. The sign pad changes the port for KICC and Smartro but not for KOCES.
        QTest::newRow("KICC, sign pad") << 1 << true << "" << "kicc.example" << "15700" << "";
        QTest::newRow("KICC") << 1 << false << "" << "kicc.example" << "5500" << "";
        QTest::newRow("Smartro, sign pad") << 5 << true << "T1" << "smartro.example" << "5500" << "";
        QTest::newRow("Smartro") << 5 << false << "T1" << "smartro.example" << "5801" << "";
        QTest::newRow("KOCES, sign pad") << 8 << true << "" << "koces.example" << "10015" << "DE";
        QTest::newRow("KOCES") << 8 << false << "" << "koces.example" << "10015" << "DE";
        QTest::newRow("NICE") << 9 << false << "" << "nice.example" << "7704" << "DE";
        // Seven networks, each with and without the sign pad, give fourteen rows in which the
        // button must leave all four values as they were stored. The row name carries both values,
        // which keeps the names distinct.
        for (int van : {0, 2, 3, 4, 6, 7, 10})
            for (bool pad : {false, true})
                QTest::addRow("network %d%s unchanged", van, pad ? " with sign pad" : "") << van << pad << "T1" << "old.ip" << "1111" << "DE";
    }
    void usualServers()
    {
        QFETCH(int, van);
        QFETCH(bool, signPad);
        QFETCH(QString, danId);
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, deSet);
        storeOnly({{"gsSetKiccServer", "kicc.example"}, {"gsSetSmartroServer", "smartro.example"},
                   {"gsSetKocesServer", "koces.example"}, {"gsSetNiceServer", "nice.example"},
                   {"gsSetDanId", "T1"}, {"gsSetServerIp", "old.ip"}, {"gsSetServerPort", "1111"}, {"gsDeSet", "DE"}});
        frmSetup w;
        // The network that counts is the one clicked on the screen, not the stored one.
        w.findChild<QRadioButton *>(QStringLiteral("SetVanOpt%1").arg(van))->click();
        w.chkSignPad->setChecked(signPad);
        QTest::mouseClick(w.IpPortCmd, Qt::LeftButton);
        QCOMPARE(w.txtDanNo->text(), danId);
        QCOMPARE(w.txtServerIP->text(), ip);
        QCOMPARE(w.txtPortNo->text(), port);
        QCOMPARE(w.lblDeSet->text(), deSet);
    }

    void kftcSetupRefreshesTheCardBoxes()
    {
        storeOnly({{"gsSetDanId", "OLD"}});
        frmSetup w;
        // Neither the stored OLD nor this typed text may survive: after the KFTC setup returns,
        // the boxes are refilled from the globals it has set.
        w.txtDanNo->setText(QStringLiteral("typed"));
        int shown = 0;
        // Takes the place of the KFTC setup window and, like it, hands its results back through
        // the globals. The counter shows that one click opens the setup once.
        gfnShowDeSet = [&shown] {
            ++shown;
            gsSetDanId = QStringLiteral("K123");
            gsSetServerIp = QStringLiteral("kftc.example");
            gsSetServerPort = QStringLiteral("8002");
            gsSaupNo = QStringLiteral("1234567890");
            gsDeSet = QStringLiteral("DESET");
            gsGMDown = QStringLiteral("GMDOWN");
        };
        QTest::mouseClick(w.CardSetsCmd, Qt::LeftButton);
        QCOMPARE(shown, 1);
        QCOMPARE(QStringList({w.txtDanNo->text(), w.txtServerIP->text(), w.txtPortNo->text(), w.txtSaupNo->text(),
                              w.lblDeSet->text(), w.lblGMDown->text()}),
                 QStringList({"K123", "kftc.example", "8002", "1234567890", "DESET", "GMDOWN"}));
    }

    // The KFTC texts carry the library's user ID and password and the download password: the labels show
    // them starred, as the card log does, whether stored before or brought by the KFTC setup; saving keeps the
    // texts as the library was given them.
    void kftcTextsShownStarred()
    {
        const QChar fs(28), end(0xFF);
        // Builds a text of thirteen fields joined by character 28 and closed by 0xFF, with the
        // user ID fifth and the password sixth. The expected label comes from the same builder, so
        // the separators and the other eleven fields must come through unchanged.
        const auto deSet = [fs, end](const QString &id, const QString &pwd) {
            return QStringList{"0", "0", "8002", "kftc.example", id, pwd, "K123", "0000", "0000", "20", "03", "05", "00000000000000"}.join(fs) + end;
        };
        const auto gmDown = [fs, end](const QString &pwd) { return QStringList{"K123", "1012345672", pwd}.join(fs) + end; };
        storeOnly({{"gsDeSet", deSet("shopuser", "pw1234")}, {"gsGMDown", gmDown("7249")}});
        frmSetup w;
        // The stars do not give away the length: the eight letters of shopuser and the six
        // characters of pw1234 both become four stars.
        QCOMPARE(w.lblDeSet->text(), deSet("****", "****"));
        QCOMPARE(w.lblGMDown->text(), gmDown("****"));
        gfnShowDeSet = [&] {
            gsDeSet = deSet("other", "s3cret");
            gsGMDown = gmDown("1111");
        };
        QTest::mouseClick(w.CardSetsCmd, Qt::LeftButton);
        QCOMPARE(w.lblDeSet->text(), deSet("****", "****"));
        QCOMPARE(w.lblGMDown->text(), gmDown("****"));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QVERIFY(w.endProgram());
        // Saving has to take the texts from the globals. Taken from the labels, the stars would be
        // stored in place of the ID and the passwords.
        QCOMPARE(GetPosSetting(QStringLiteral("gsDeSet")), deSet("other", "s3cret"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsGMDown")), gmDown("1111"));
    }

    void kftcSetupMissingIsSaid()
    {
        storeOnly({});
        frmSetup w;
        vktest::MsgBoxCapture boxes;
        // init() has emptied the hook, so the button has nothing to call and must answer with one
        // message instead.
        QTest::mouseClick(w.CardSetsCmd, Qt::LeftButton);
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("카드기본설정")));
    }

    void connectionTextReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts"); // server, driver, uid, pwd, database
        // The braces belong to the written form and are stripped from the driver name on reading.
        QTest::newRow("written form") << "server=a,5432;driver={QPSQL};uid=u;pwd=p;database=d" << QStringList{"a,5432", "QPSQL", "u", "p", "d"};
        // A driver name the program does not use is read as QSQLITE. An empty text, in the last
        // row, leaves the driver empty instead.
        QTest::newRow("older driver") << "server=a;driver={SQL Server};uid=u;pwd=p;database=d" << QStringList{"a", "QSQLITE", "u", "p", "d"};
        // The value ends at the second equals sign, so u=v is read back as u.
        QTest::newRow("value with =") << "server=a;driver={QPSQL};uid=u=v;pwd=p;database=d" << QStringList{"a", "QPSQL", "u", "p", "d"};
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", ""};
    }
    void connectionTextReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        const ConnParts p = gtSplitConnText(text);
        QCOMPARE(QStringList({p.server, p.driver, p.uid, p.pwd, p.database}), parts);
    }
};

// Supplies main() with an application object, which widgets need. The moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestFrmSetup)
#include "tst_frm_setup.moc"
