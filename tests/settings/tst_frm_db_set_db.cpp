// The database settings window: what it loads and saves, the card counter, the way to the older settings
// window and the creation of the terminal database on both backends.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "foundation/values.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settings/conn_text.h"
#include "settings/frm_db_set.h"
#include "settlement/payment_handoff.h"
#include "test_support.h"
#include "typed_entry.h"

namespace {

// init() puts this into answer before each row, so a test that does not mention the code gets past
// the prompt.
const QString Code = QStringLiteral("28802206118");

// Texts in the order shown, so a single list comparison also covers how many boxes appeared.
QStringList texts(const vktest::MsgBoxCapture &c)
{
    QStringList out;
    for (const auto &b : c.boxes) out << b.text;
    return out;
}

// The second test database, emptied: a new shop database nobody has made the tables of.
QString newShopText()
{
    // An empty result means the second database could not be opened. A caller that needs a
    // connection has to check for it, because the window treats empty text as no shop at all.
    DbConn c = vktest::openSecondTestDb();
    if (!c) return QString();
    vktest::dropAllTables(c);
    QString t = vktest::secondTestDbConnStr();
    // Same reason as in shopText() below: a PostgreSQL text with an empty password would not be
    // used for connection 1.
    if (vktest::isPg()) t.replace(QStringLiteral(";pwd=;"), QStringLiteral(";pwd=x;"));
    return t;
}

// The test database's connection text with a password: the window opens connection 1 only when all four
// values are there (the throwaway server does not ask for one).
QString shopText()
{
    QString t = vktest::testDbConnStr();
    // Only the PostgreSQL text is altered; the SQLite text goes through as it is.
    if (vktest::isPg()) t.replace(QStringLiteral(";pwd=;"), QStringLiteral(";pwd=x;"));
    return t;
}

} // namespace

// A test prepares the shop's switches through the shared connection, writes the settings file, and
// only then builds frmDBSet, which loads both and opens its own connection into gAdoMain. Two
// places are therefore checked after a click: the terminal's settings file with GetPosSetting()
// and the shop's VokRegistry table with glRegInt(). The code prompt and the opening of other
// dialogs are hooked, so no click waits for a user.
class TestFrmDBSet : public QObject {
    Q_OBJECT
    DbConn shop;
    QString answer;
    // Object names of the dialogs the window tried to run, filled by the modal runner instead of
    // showing them.
    QStringList opened;

    // Starts from a removed file and defaults, so nothing carries over from an earlier test. With
    // an empty mainDB the window stays without a shop connection.
    void storeSettings(const QString &mainDB, const QList<QPair<QString, QString>> &extra = {})
    {
        QFile::remove(RegistryFilePath(gsRegApp));
        SetPosSetDefaults();
        gsSetMainDB = mainDB;
        SavePosSet();
        for (const auto &p : extra) SavePosSetting(p.first, p.second);
    }
    // SetRegInt() has no connection argument, so the shop is lent to gAdoMain for the two writes.
    // It is taken back at once, so that the window starts with none and has to open its own.
    void setShopSwitches(qint32 multi, qint32 cstIrt)
    {
        gAdoMain = shop;
        SetRegInt(QStringLiteral("VokMultiTable"), multi);
        SetRegInt(QStringLiteral("VokSetCstIrt"), cstIrt);
        gAdoMain.reset();
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(shop);
        vktest::dropAllTables(shop);
        EnsureTable(shop, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokRegistry"));
        setInputBoxHook([this](const QString &, const QString &, bool) { return answer; });
        // Notes the dialog's name and returns at once. A real modal loop would hold the click, and
        // with it the test, until somebody closed the dialog.
        frmDBSet::setModalRunner([this](QDialog *d) {
            opened << d->objectName();
            return 0;
        });
    }
    void cleanupTestCase()
    {
        // The hook and the runner capture this object, so both are cleared before it goes away.
        setInputBoxHook(nullptr);
        frmDBSet::setModalRunner(nullptr);
    }
    // Runs before every data row. Dropping gAdoMain also covers a test that failed while a
    // connection was still set.
    void init()
    {
        answer = Code;
        opened.clear();
        gAdoMain.reset();
    }

    void emptySettings()
    {
        storeSettings(QString());
        frmDBSet w;
        for (QLineEdit *e : {w.txtMainServer, w.txtMainDB, w.txtMainUID, w.txtMainPWD, w.txtPOSServer, w.txtPOSDB, w.txtPOSUID, w.txtPOSPWD})
            QVERIFY(e->text().isEmpty());
        // With no connection text stored, building the window must not leave a connection open.
        QVERIFY(!gAdoMain);
        QVERIFY(!w.chkMultiTable->isChecked());
        QVERIFY(w.optCst1->isChecked());
        QCOMPARE(w.txtInterVal->text(), QStringLiteral("50"));
        QCOMPARE(w.txtVokPwd->echoMode(), QLineEdit::Password);
    }

    // Values 0, 1 and 2 belong to the three rounding options in order. Value 5 belongs to none, so
    // no option is checked, and saving without a click must leave 5 in the shop instead of
    // replacing it with a default.
    void loadAndSave_data()
    {
        QTest::addColumn<int>("multi");
        QTest::addColumn<int>("cstIrt");
        QTest::addColumn<QString>("clicked"); // rounding option clicked, or ""
        QTest::addColumn<int>("savedCstIrt");
        QTest::newRow("multi, cutting") << 1 << 2 << "" << 2;
        QTest::newRow("single, rounding up clicked") << 0 << 2 << "optCst1" << 0;
        QTest::newRow("unknown rounding kept") << 1 << 5 << "" << 5;
        QTest::newRow("half up clicked") << 1 << 5 << "optCst2" << 1;
    }
    void loadAndSave()
    {
        QFETCH(int, multi);
        QFETCH(int, cstIrt);
        QFETCH(QString, clicked);
        QFETCH(int, savedCstIrt);
        // Has to come before the window is built, since the constructor reads the switches from
        // the shop.
        setShopSwitches(multi, cstIrt);
        storeSettings(shopText(), {{"giSetSale20", "1"}, {"giSetCcBcp", "3"}, {"gsSetID", "1001"}});
        {
            frmDBSet w;
            QVERIFY(gAdoMain);
            QCOMPARE(w.chkMultiTable->isChecked(), multi == 1);
            // The running value takes over even 5, which no option can show; that is how it
            // survives the save.
            QCOMPARE(giCstIrt, qint16(cstIrt));
            QCOMPARE(QList<bool>({w.optCst1->isChecked(), w.optCst2->isChecked(), w.optCst3->isChecked()}),
                     QList<bool>({cstIrt == 0, cstIrt == 1, cstIrt == 2}));
            QVERIFY(w.chkSale20->isChecked());
            // The stored value is 3, and anything loaded as ticked is written back as 1, as the
            // check after the block shows.
            QVERIFY(w.chkCcBcp->isChecked());
            QCOMPARE(w.txtVokId->text(), QStringLiteral("1001"));
            const ConnParts p = gtSplitConnText(shopText());
            // This test stores no terminal database, and the terminal boxes then show the parts of
            // the shop's connection text.
            QCOMPARE(w.txtPOSDB->text(), p.database);
            QCOMPARE(w.cboPOSDriver->currentText(), p.driver);
            // An empty name means that no option is clicked, which is the case that tests keeping
            // the loaded value.
            if (!clicked.isEmpty()) w.findChild<QRadioButton *>(clicked)->click();
            w.chkMultiTable->setChecked(true);
            // The interval is set by code and never loses focus, so the text reaches the save as
            // it stands and is stored as 0.
            w.txtInterVal->setText(QStringLiteral("abc"));
            w.txtPOSDB->setText(QStringLiteral("terminal.db"));
            w.cboPOSDriver->setCurrentText(QStringLiteral("QSQLITE"));
            w.txtVokPwd->setText(QStringLiteral("pw1"));
            QTest::mouseClick(w.cmdSave, Qt::LeftButton);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            // Read inside the block, while the window's connection is still in gAdoMain; once the
            // window is destroyed there is nothing to read from.
            QCOMPARE(glRegInt(QStringLiteral("VokSetCstIrt")), savedCstIrt);
            QCOMPARE(glRegInt(QStringLiteral("VokMultiTable")), 1);
        }
        QVERIFY(!gAdoMain); // the window closed the connection it opened
        QCOMPARE(GetPosSetting(QStringLiteral("giSetInterVal")), QStringLiteral("0"));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetCcBcp")), QStringLiteral("1"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsSetPWD")), QStringLiteral("pw1"));
        // The connection text is stored scrambled, so it is decoded before the comparison. Driver
        // and database come from the boxes changed above, while server, user and password are
        // those loaded from the shop's text.
        QCOMPARE(gsDecodeText(GetPosSetting(QStringLiteral("gsSetPosDB"))), QStringLiteral("server=%1;driver={QSQLITE};uid=%2;pwd=%3;database=terminal.db")
                                                                                 .arg(gtSplitConnText(shopText()).server,
                                                                                      gtSplitConnText(shopText()).uid,
                                                                                      gtSplitConnText(shopText()).pwd));
    }

    void cardCounterIsStoredAtOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("number") << "123" << "123";
        QTest::newRow("not a number") << "x" << "0";
    }
    // Only the SET button is pressed, never the save button, so the stored value shows that the
    // counter does not wait for the rest of the window.
    void cardCounterIsStoredAtOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        storeSettings(QString(), {{"gcSetCdCount", "41"}});
        frmDBSet w;
        QCOMPARE(w.txtCDCount->text(), QStringLiteral("41"));
        w.txtCDCount->setText(typed);
        QTest::mouseClick(w.CMDSET, Qt::LeftButton);
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), stored);
        // The window is never shown here, so the result decides: 0 is what a dialog has before it
        // is accepted, and a SET that closed it as accepted would fail.
        QVERIFY(w.isVisible() || w.result() == 0);
    }

    // The two number boxes met with every input, never a message: the interval keeps a 16-bit number, beyond
    // it the box takes back what it had when left; the card counter takes the number its text begins with
    // when SET is pressed, 0 for one past every amount.
    void typedIntoNumberBoxes_data()
    {
        vktest::addTypedColumns();
        vktest::addIntervalAndCounterRows();
    }
    void typedIntoNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        // Saving the interval also stores the shop switches. Without a shop that has the
        // VokRegistry table a failure message would appear and break the check for no messages.
        setShopSwitches(0, 0);
        storeSettings(shopText(), {{"gcSetCdCount", "41"}});
        vktest::MsgBoxCapture boxes;
        frmDBSet w;
        w.show();
        w.activateWindow();
        // The interval box reacts to losing focus, and focus events are delivered reliably only in
        // an active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *e = w.findChild<QLineEdit *>(box);
        vktest::enterInto(e, keys, pasted);
        const bool interval = box == u"txtInterVal";
        // Leaving the box is what makes it take back its old number when the entry is beyond 16
        // bits, so the shown text is compared after this step.
        if (interval) w.txtVokId->setFocus();
        QTEST(e->text(), "shown");
        // The two boxes are stored by different buttons: the interval with the whole window, the
        // counter by SET alone.
        QTest::mouseClick(interval ? w.cmdSave : w.CMDSET, Qt::LeftButton);
        QTEST(GetPosSetting(interval ? QStringLiteral("giSetInterVal") : QStringLiteral("gcSetCdCount")), "value");
        // value(0) gives a default box when the list is empty, so building the failure text cannot
        // index past the end.
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
    }

    void olderSettingsWindowNeedsTheCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("right code") << Code << QStringList{"frmConfig"} << QStringList{};
        QTest::newRow("wrong code") << "28802206119" << QStringList{} << QStringList{"설정 비밀번호가 일치하지 않습니다."};
        QTest::newRow("trailing space") << Code + " " << QStringList{} << QStringList{"설정 비밀번호가 일치하지 않습니다."};
    }
    void olderSettingsWindowNeedsTheCode()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, opened);
        // This local hides the member of the same name: it holds the expected names, and the
        // comparison below reaches the recorded ones through this->opened.
        QFETCH(QStringList, messages);
        storeSettings(shopText());
        frmDBSet w;
        answer = code;
        vktest::MsgBoxCapture boxes;
        QTest::mouseClick(w.cmdConfig, Qt::LeftButton);
        // With a refused code the list must be empty, so the older window is not even started; the
        // message alone would not prove that.
        QCOMPARE(this->opened, opened);
        QCOMPARE(texts(boxes), messages);
    }

    // The shop switches that cannot be stored are told; the terminal's own settings are stored all the same.
    void switchesNotStoredAreTold_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("cause");
        // The first row reaches a database in which VokRegistry does not exist, the second has no
        // connection. Each must name its own cause inside the same message.
        QTest::newRow("shop without tables") << true << "데이터베이스에 필요한 테이블이 없습니다.";
        QTest::newRow("no shop connection") << false << "데이터베이스 연결이 없습니다.";
    }
    void switchesNotStoredAreTold()
    {
        QFETCH(bool, connected);
        QFETCH(QString, cause);
        storeSettings(connected ? newShopText() : QString());
        // Opened before the window, so the count of one below covers loading as well as saving.
        vktest::MsgBoxCapture boxes;
        {
            frmDBSet w;
            QCOMPARE(bool(gAdoMain), connected);
            w.chkMultiTable->setChecked(true);
            w.chkSale20->setChecked(true);
            QTest::mouseClick(w.cmdSave, Qt::LeftButton);
            // Failing to store the shop switches does not hold the window back: it still closes as
            // accepted, and giSetSale20 is found in the terminal's file at the end.
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("저장실패"));
        const QString text = boxes.boxes[0].text;
        QVERIFY2(text.contains(QStringLiteral("오류내용:분할DB사용과 고객점수 설정을 매장 DB에 저장하지 못했습니다. ") + cause), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral(" 나머지 설정은 이 단말기에 저장되었습니다.")), qPrintable(text));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetSale20")), QStringLiteral("1"));
    }

    // A shop database without the login's tables gets a terminal database's tables from the creation; the
    // terminal database already there is then no news. Once made, a second creation makes nothing.
    void creationMakesTheShopTables()
    {
        const QString shopConn = newShopText();
        // Stops here if the second database could not be opened; an empty text would otherwise
        // test a window without a shop.
        QVERIFY(!shopConn.isEmpty());
        storeSettings(shopConn);
        frmDBSet w;
        // The terminal boxes point at the first test database, which already exists. Creation
        // therefore has only the shop's tables left to make, and the message must speak of those
        // alone.
        const ConnParts own = gtSplitConnText(shopText());
        w.cboPOSDriver->setCurrentText(own.driver);
        w.txtPOSServer->setText(own.server);
        w.txtPOSUID->setText(own.uid);
        w.txtPOSPWD->setText(QStringLiteral("x"));
        w.txtPOSDB->setText(own.database);
        vktest::MsgBoxCapture boxes;
        QTest::mouseClick(w.cmdCreateData, Qt::LeftButton);
        QCOMPARE(texts(boxes), QStringList{QStringLiteral("매장 DB의 테이블을 만들었습니다.")});
        // A separate connection, so the tables are seen as another client sees them and not
        // through the window's own session.
        DbConn made = gOpenSetupConn(gtSplitConnText(shopConn));
        QVERIFY(made);
        QVERIFY(!gbLoginTablesMissing(made));
        // The chit table is named by month, so the expected name is built from today's year and
        // month.
        QVERIFY(giTableExists(made, gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(qint16(QDate::currentDate().year()),
                                                                                                 qint16(QDate::currentDate().month())))));
        RsPtr rs;
        QCOMPARE(glOpenRs(made, rs, SqlStatement(QStringLiteral("Select * From SetupCode"))), 1);
        CloseRs(rs);

        QTest::mouseClick(w.cmdCreateData, Qt::LeftButton);
        // Now the shop has its tables and the terminal database exists, so nothing is left to make
        // and the usual refusal appears.
        QCOMPARE(texts(boxes).last(), QStringLiteral("해당파일이 존재합니다..확인후 다시하세요!"));
        QCOMPARE(boxes.boxes.size(), 2);
        // Saved now, the switches reach the shop.
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        // Still two boxes: VokRegistry is there now, so the save that failed for a shop without
        // tables passes silently.
        QCOMPARE(boxes.boxes.size(), 2);
    }

    // Creation of the terminal database, on the backend the test runs on.
    void creation_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("fields"); // server, user, password, database
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("created");
        // The clock in milliseconds gives a name that no earlier run has used. Rows that must
        // create nothing add a letter, so they do not meet the database made by the first row.
        const QString fresh = QStringLiteral("vk_new_%1").arg(QDateTime::currentMSecsSinceEpoch());
        const ConnParts own = gtSplitConnText(vktest::testDbConnStr());
        const QString exists = QStringLiteral("해당파일이 존재합니다..확인후 다시하세요!");
        const QString mismatch = QStringLiteral("설정 비밀번호가 일치하지 않습니다.");
        // PostgreSQL needs server, user and password, so each gets a row in which it is missing.
        // For SQLite these stay empty and the database name is a file path.
        if (vktest::isPg()) {
            QTest::newRow("new") << Code << QStringList{own.server, own.uid, "x", fresh} << QStringList{} << true;
            QTest::newRow("existing") << Code << QStringList{own.server, own.uid, "x", own.database} << QStringList{exists} << false;
            QTest::newRow("no server") << Code << QStringList{"", own.uid, "x", fresh + "b"} << QStringList{"컴퓨터명을 입력하세요"} << false;
            // A single space counts as missing, the same as an empty box.
            QTest::newRow("no user") << Code << QStringList{own.server, " ", "x", fresh + "b"} << QStringList{"사용자명을 입력하세요"} << false;
            QTest::newRow("no password") << Code << QStringList{own.server, own.uid, "", fresh + "b"} << QStringList{"비밀번호를 입력하세요"} << false;
            QTest::newRow("not a plain name") << Code << QStringList{own.server, own.uid, "x", "a-b\"c"} << QStringList{"오류번호:"} << false;
            QTest::newRow("server not there") << Code << QStringList{"127.0.0.1,1", own.uid, "x", fresh + "c"} << QStringList{"오류번호:"} << false;
        } else {
            QTest::newRow("new") << Code << QStringList{"", "", "", fresh + ".db"} << QStringList{} << true;
            QTest::newRow("existing") << Code << QStringList{"", "", "", own.database} << QStringList{exists} << false;
            // SQLite creates a missing file but not a missing folder, so opening this path fails.
            QTest::newRow("folder missing") << Code << QStringList{"", "", "", "/no/such/folder/x.db"} << QStringList{"오류번호:"} << false;
        }
        // The other three boxes are filled, which leaves the database name as the only thing to
        // complain about, whichever backend runs.
        QTest::newRow("no database name") << Code << QStringList{"s", "u", "p", " "} << QStringList{"데이타베이스명을 입력하세요"} << false;
        QTest::newRow("wrong code") << "0" << QStringList{"s", "u", "p", fresh + "d"} << QStringList{mismatch} << false;
    }
    void creation()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        QFETCH(bool, created);
        // No shop is stored, so the creation deals with the terminal database alone and no message
        // about shop tables can mix in.
        storeSettings(QString());
        frmDBSet w;
        w.cboPOSDriver->setCurrentText(vktest::isPg() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
        w.txtPOSServer->setText(fields[0]);
        w.txtPOSUID->setText(fields[1]);
        w.txtPOSPWD->setText(fields[2]);
        w.txtPOSDB->setText(fields[3]);
        answer = code;
        vktest::MsgBoxCapture boxes;
        QTest::mouseClick(w.cmdCreateData, Qt::LeftButton);
        const QStringList shown = texts(boxes);
        // Compared first, because the loop after it indexes both lists with the same counter.
        QCOMPARE(shown.size(), messages.size());
        // Only the beginning is compared, since the error rows expect just the label and the rest
        // depends on the driver.
        for (int i = 0; i < shown.size(); ++i) QVERIFY2(shown[i].startsWith(messages[i]), qPrintable(shown[i]));
        // For the error rows the first line is left out and the remaining lines must contain no
        // Latin letters, which is how driver text in English would show.
        if (!messages.isEmpty() && messages[0] == QLatin1String("오류번호:")) {
            QCOMPARE(boxes.boxes[0].title, QStringLiteral("데이타베이스생성오류!"));
            // The driver's words stay out of the box.
            QVERIFY2(!shown[0].section(QStringLiteral("\r\n"), 1).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(shown[0]));
        }
        // Refused rows end here; what follows needs a database that was really made.
        if (!created) return;
        // The new database opens.
        const ConnParts p{fields[0], w.cboPOSDriver->currentText(), fields[1], fields[2], fields[3]};
        DbConn made = gOpenSetupConn(p);
        QVERIFY(made);
        // Released before the next steps, because PostgreSQL does not drop a database that still
        // has a connection.
        made.reset();
        // A second creation is refused.
        QTest::mouseClick(w.cmdCreateData, Qt::LeftButton);
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("해당파일이 존재합니다..확인후 다시하세요!"));
        if (vktest::isPg()) {
            // A database cannot be dropped from a connection to itself, so this one goes to the
            // postgres maintenance database. The removal keeps the server from collecting one
            // database per run.
            DbConn admin = gOpenSetupConn({fields[0], p.driver, fields[1], fields[2], QStringLiteral("postgres")});
            QVERIFY(admin);
            admin->execute(SqlStatement(QStringLiteral("DROP DATABASE \"%1\"").arg(fields[3])));
        }
    }
};

QTEST_MAIN(TestFrmDBSet)
#include "tst_frm_db_set_db.moc"
