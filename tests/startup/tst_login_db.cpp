/*
 * Drives the login window with simulated keys and clicks against two real databases, the shop's on
 * the test backend and a terminal's SQLite file, and checks what a login leaves behind. The state
 * looked at is the session globals, the login rows, the sales window and the messages shown.
 * Tables, users and saved settings are prepared once; hooks then record message boxes and answer
 * input boxes, so nothing waits for a user. The global connections are released around each test,
 * so a login has to open its own from the saved settings. Databases and settings folder are
 * shared, so tests that change them put the values back.
 */
#include <QtTest>

#include <QLockFile>
#include <QProcess>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/coin_dispenser.h"
#include "platform/pc_clock.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/frm_log.h"
#include "startup/sample_shop.h"
#include "test_support.h"

namespace {

// One message box as the hook received it, kept so that a test can compare text, title and buttons
// after the login has run.
struct Shown {
    QString prompt, title;
    int buttons = 0;
};

// The login window with its modal windows recorded instead of shown.
class TestLogin : public frmLog {
public:
    // Object names of the dialogs in the order the window asked for them, such as frmSetup.
    QStringList opened;

protected:
    // Notes the dialog without entering it and reports Rejected, so the caller goes on as if the
    // user had closed it without accepting.
    int runModal(QDialog *dialog) override
    {
        opened << dialog->objectName();
        return QDialog::Rejected;
    }
};

// The month tables are created with this number and loginRows builds its table name from it, so
// both must come from the same function.
qint16 thisMonth()
{
    const QDate d = QDate::currentDate();
    return giYyMm(qint16(d.year()), qint16(d.month()));
}

// Runs one statement with bound values. QFAIL leaves this function alone: the failure is recorded,
// but the calling test carries on with its next line.
void run(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    if (!c->execute(SqlStatement(sql, values))) QFAIL(qPrintable(c->lastErrorText()));
}

} // namespace

// The connections held here belong to the test and are separate from gAdoMain and gAdoPos, which
// the login opens and the tests release. That lets rows be checked whatever state the program's
// own connections are in.
class TstLogin : public QObject {
    Q_OBJECT
    DbConn shop, pos;
    // Saved as gsSetMainDB and gsSetPosDB, so the login window opens the same two databases as the
    // test.
    QString shopConn, posConn;
    QTemporaryDir posDir;
    // Filled by the message box hook and emptied by init before each test; a test that logs in
    // twice must clear it itself in between.
    QList<Shown> shown;
    // The answer the next masked input box gets; init empties it, so a test sets it before the
    // click or login that asks.
    QString inputAnswer;
    RecordingPcClock clock;
    CardLibSimulator cards;

    // Counts this month's rows with PlgSel 91. When the row the recordset stands on has a PlgNo
    // other than 1 it returns -1, which makes a check for before + 1 fail: with before at 0, the
    // test expects 1 and gets -1.
    int loginRows(const DbConn &c)
    {
        RsPtr rs;
        const int n = glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PlgSel, PlgNo, PlgPsnKey From PosLogs")
                                                       + gsMonSuffix(thisMonth()) + QStringLiteral(" Where PlgSel=91")));
        if (n > 0) {
            if (gcVal(rs->field(QStringLiteral("PlgNo"))) != Currency(1)) return -1;
        }
        return n;
    }
    // Reduces the recorded boxes to their texts, so that one comparison checks number, order and
    // wording together.
    QStringList prompts() const
    {
        QStringList p;
        for (const Shown &s : shown) p << s.prompt;
        return p;
    }
    // Deletes before inserting, so the key ends up with exactly one row whether or not it existed.
    void setRegInt(const DbConn &c, const QString &key, int value)
    {
        run(c, QStringLiteral("Delete From VokRegistry Where RegKey=?"), {key});
        run(c, QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"), {key, value, QString()});
    }
    // Clears both boxes first, because a loaded window may already hold text (the ID box starts
    // with 1). It types through key events, so the window's own key handling takes part, and stops
    // before confirming: the caller presses the key that starts the login.
    void typeLogin(TestLogin &f, const QString &id, const QString &pwd)
    {
        f.txtID->clear();
        QTest::keyClicks(f.txtID, id);
        QTest::keyClick(f.txtID, Qt::Key_Return);
        f.txtPwd->clear();
        QTest::keyClicks(f.txtPwd, pwd);
    }

    // frmMain is given the address of this object, so it is a member and lives longer than the
    // sales windows the tests open.
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        // The sales window the login opens reads a played scanner, never this machine's serial ports.
        frmMain::setScanPort(&scanPort);
        VK_OPEN_TEST_DB(shop);
        vktest::dropAllTables(shop);
        vktest::freshHome();
        shopConn = vktest::testDbConnStr();
        // The terminal's database is a file in a temporary folder and goes away with it.
        posConn = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + posDir.filePath(QStringLiteral("pos.db"));
        int no = 0;
        QString text;
        pos = DbConnection::open(posConn, &no, &text);
        QVERIFY2(pos, qPrintable(text));

        // Both databases get their tables from the program's own creation.
        for (const DbConn &target : {shop, pos}) {
            // The creation functions take no connection, so the target is handed over in the
            // globals. In the first round both stand for the shop; in the second gAdoPos is the
            // terminal's file while gAdoMain stays the shop.
            gAdoMain = shop;
            gAdoPos = target;
            CreateBaseTables();
            CreateMonTables(thisMonth());
            // With these two values the login passes its database checks without a message.
            // databaseChecks changes them in the shop and must return to exactly 1 and 200.
            setRegInt(target, QStringLiteral("VokMultiTable"), 1);
            setRegInt(target, QStringLiteral("VokMainVersion"), 200);
            run(target, QStringLiteral("Insert Into PsnCode(PcdKey, PcdNo, PcdName, PcdMbtele) Values(?, ?, ?, ?)"),
                {7, 1001, QStringLiteral("김민지"), QStringLiteral("010-1234-5678")});
        }
        // User 1001 points to person key 7, inserted above, whose name and number the login is
        // expected to load.
        run(shop, QStringLiteral("Insert Into LogOn(LogID, LogPwd, LogPsnKey) Values(?, ?, ?)"), {"1001", "1234", 7});
        // Person key 99 has no row in PsnCode; userWithoutPersonRowLogsIn depends on that.
        run(shop, QStringLiteral("Insert Into LogOn(LogID, LogPwd, LogPsnKey) Values(?, ?, ?)"), {"2002", "55", 99});
        // The terminal's copy has another password, so an offline login shows which database it read.
        run(pos, QStringLiteral("Insert Into LogOn(LogID, LogPwd, LogPsnKey) Values(?, ?, ?)"), {"1001", "9999", 7});
        // Released so that the logins under test have to open their connections from the saved
        // settings.
        gAdoMain.reset();
        gAdoPos.reset();

        // The defaults come first, as they would otherwise replace the three values set here.
        // Counter number 2 is later expected in giLogPosNo.
        SetPosSetDefaults();
        gsSetMainDB = shopConn;
        gsSetPosDB = posConn;
        giSetPosNo = 2;
        QVERIFY(SavePosSet());

        // Answers every message with OK and keeps it. A test that expects a quiet login checks
        // that the list is empty.
        setMsgBoxHook([this](const QString &p, int b, const QString &t) {
            shown.append({p, t, b});
            return vbOK;
        });
        // A box that does not hide its input gets a text that matches no code, so a code prompt
        // shown unmasked makes the code tests fail.
        setInputBoxHook([this](const QString &, const QString &, bool masked) {
            return masked ? inputAnswer : QStringLiteral("unmasked");
        });
        // The clock and the card libraries are replaced for the whole run; cleanupTestCase takes
        // both out again.
        setPcClock(&clock);
        cards.install();
    }
    // Starts from empty records and no connections, so that a later check on gAdoMain speaks about
    // the login of this test alone.
    void init()
    {
        shown.clear();
        inputAnswer.clear();
        gAdoMain.reset();
        gAdoPos.reset();
    }
    // Sales windows left by the test are closed before the connections are released, so none stays
    // open over a connection that has gone.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmMain *>(w)) w->close();
        gAdoMain.reset();
        gAdoPos.reset();
    }
    // The hooks capture this object and the clock is one of its members, so they are taken out
    // before the object is destroyed.
    void cleanupTestCase()
    {
        setMsgBoxHook(nullptr);
        setInputBoxHook(nullptr);
        setPcClock(nullptr);
        CardLibSimulator::uninstall();
        shop.reset();
        pos.reset();
    }

    // Runs first: the window of this test process has not taken the lock yet.
    void secondInstanceIsRefused()
    {
        // A second QLockFile on the program's lock name plays the running program. tryLock(0) does
        // not wait, so a lock already held fails the test at once.
        QLockFile other(ProgramFolder::file(QStringLiteral("VokKemra.lock")));
        QVERIFY(other.tryLock(0));
        TestLogin f;
        QVERIFY(!f.Form_Load());
        QVERIFY(f.endProgram());
        QCOMPARE(prompts(), QStringList{QStringLiteral("이미 프로그램이 실행중입니다 !")});
        QCOMPARE(shown.first().title, QStringLiteral("실행오류"));
        QCOMPARE(shown.first().buttons, vbInformation);
        // The windows of the later tests load under the same lock name, so it must be free again.
        other.unlock();
    }

    // The full online path: load, type, confirm, then check the session globals, the sales window,
    // the login row and the daily code copy.
    void goodLoginOpensTheSalesWindow()
    {
        // Rows of earlier logins stay in the table, so the tests compare with a count taken
        // beforehand, not with a fixed number.
        const int before = loginRows(shop);
        TestLogin f;
        QVERIFY(f.Form_Load());
        QCOMPARE(f.lblDate->text(), QStringLiteral("Ver 2021.01.10 (TM)"));
        QCOMPARE(f.txtID->text(), QStringLiteral("1"));
        QCOMPARE(gsPosPcIp, QStringLiteral("192.168.0.12"));
        typeLogin(f, QStringLiteral("1001"), QStringLiteral("1234"));
        // The day the login ran in: the clock may pass midnight meanwhile.
        const QString dayBefore = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QTest::keyClick(f.txtPwd, Qt::Key_Return);
        const QString dayAfter = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

        QVERIFY2(shown.isEmpty(), qPrintable(prompts().join(u'|')));
        QVERIFY(f.salesWindow());
        QVERIFY(f.salesWindow()->isVisible());
        // Accepted together with endProgram() being false marks success: the login window is done,
        // but the program goes on in the sales window.
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(!f.endProgram());
        QCOMPARE(gsLogID, QStringLiteral("1001"));
        QCOMPARE(gcLogPsnKey, Currency(7));
        QCOMPARE(gcLogPsnNo, Currency(1001));
        QCOMPARE(gsLogPsnName, QStringLiteral("김민지"));
        // This is the giSetPosNo saved in initTestCase, read back through the settings file.
        QCOMPARE(giLogPosNo, qint16(2));
        QCOMPARE(f.salesWindow()->lblSaName->text(), QStringLiteral("김민지"));
        QCOMPARE(loginRows(shop), before + 1);
        // Online, the two globals must stand for different databases; the offline test expects the
        // same identity for both.
        QVERIFY(gAdoMain->identity() != gAdoPos->identity());
        // First online login of the day with two databases: the daily code copy ran and was dated.
        const QString codeDate = GetPosSetting(QStringLiteral("gsCodeDate"));
        QVERIFY2(codeDate == dayBefore || codeDate == dayAfter, qPrintable(codeDate));
        QCOMPARE(f.SendMsgLbl->text(), QStringLiteral("* Send End *"));
    }

    // padResult is what the scripted set_signpadA call returns: 0 lets the login through, 1
    // refuses it. Both rows expect coin port 2 to be opened, so a refused pad does not keep the
    // coin dispenser closed.
    void devicesAndCardStartup_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("padResult");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QList<qint16>>("coinPorts");
        QTest::newRow("KOCES pad refused stops the login") << 8 << 1 << false << QList<qint16>{2};
        QTest::newRow("KOCES pad registered") << 8 << 0 << true << QList<qint16>{2};
    }
    void devicesAndCardStartup()
    {
        QFETCH(int, van);
        QFETCH(int, padResult);
        QFETCH(bool, loggedIn);
        QFETCH(QList<qint16>, coinPorts);
        SimulatedCoinDispenser coin;
        // The dispenser is a local object, so the global pointer is taken back before the
        // comparisons, any of which may leave the function early.
        setCoinDispenser(&coin);
        // The settings are written before Form_Load, which reads them, and put back right after
        // it. The window goes on with the values it has loaded, while later tests find the stored
        // ones restored; giSetVan ends at 3, not 0.
        SavePosSetting(QStringLiteral("giSetVan"), QString::number(van));
        SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1"));
        SavePosSetting(QStringLiteral("giSetPos"), QStringLiteral("1"));
        SavePosSetting(QStringLiteral("giSetCoin"), QStringLiteral("2"));
        // Reset comes first, so that what an earlier row scripted does not mix with this row's
        // result.
        cards.reset();
        cards.script(QStringLiteral("set_signpadA"), padResult);
        const int before = loginRows(shop);
        TestLogin f;
        QVERIFY(f.Form_Load());
        for (const char *k : {"giSetVan", "giSetSignPad", "giSetPos", "giSetCoin"})
            SavePosSetting(QLatin1String(k), QStringLiteral("0"));
        SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("3"));
        typeLogin(f, QStringLiteral("1001"), QStringLiteral("1234"));
        QTest::keyClick(f.txtPwd, Qt::Key_Return);
        setCoinDispenser(nullptr);
        QCOMPARE(coin.openedPorts, coinPorts);
        QCOMPARE(bool(f.salesWindow()), loggedIn);
        // A login stopped by the pad must leave no login row.
        QCOMPARE(loginRows(shop), before + (loggedIn ? 1 : 0));
        // Even a refused pad keeps the login window going, so the user can try again.
        QVERIFY(!f.endProgram());
        QCOMPARE(prompts(), loggedIn ? QStringList() : QStringList{QStringLiteral("사인패드 등록에 실패했습니다.")});
    }

    // A missing person row does not stop the login: the key is kept, the name is empty and the
    // number is 0. As earlier tests log in as person 7, this also shows that old values are not
    // carried over.
    void userWithoutPersonRowLogsIn()
    {
        TestLogin f;
        QVERIFY(f.Form_Load());
        typeLogin(f, QStringLiteral("2002"), QStringLiteral("55"));
        QTest::keyClick(f.txtPwd, Qt::Key_Return);
        QVERIFY(f.salesWindow());
        QCOMPARE(gcLogPsnKey, Currency(99));
        QCOMPARE(gsLogPsnName, QString());
        QCOMPARE(gcLogPsnNo, Currency(0));
    }

    // The refusals share one message, so the user is not told whether ID or password was wrong.
    // The last row's code differs from the accepted one in its final digit alone, and the
    // statement text must count as an ordinary wrong password.
    void refusedLogins_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("pwd");
        QTest::newRow("wrong password") << "1001" << "1235";
        QTest::newRow("unknown user") << "1009" << "1234";
        QTest::newRow("statement text as password") << "1001" << "x or 1=1 --";
        QTest::newRow("service ID with a wrong code") << "QUILTFOX" << "28802206119";
    }
    void refusedLogins()
    {
        QFETCH(QString, id);
        QFETCH(QString, pwd);
        const int before = loginRows(shop);
        TestLogin f;
        QVERIFY(f.Form_Load());
        typeLogin(f, id, pwd);
        QTest::keyClick(f.txtPwd, Qt::Key_Return);
        QCOMPARE(prompts(), QStringList{QStringLiteral("사용자ID 또는 비밀번호를 확인하세요")});
        QCOMPARE(shown.first().title, QStringLiteral("로그인실패"));
        QVERIFY(!f.salesWindow());
        // Refusal leaves the window usable and writes no row, unlike the failed code check in
        // databaseChecks, which ends the program.
        QVERIFY(!f.endProgram());
        QVERIFY(gAdoMain); // the connections stay open for the next try
        QCOMPARE(loginRows(shop), before);

        // A second try runs the whole sequence again and may succeed.
        shown.clear();
        // The same window is used again without a new Form_Load, so nothing left from the refused
        // try may block this one.
        typeLogin(f, QStringLiteral("1001"), QStringLiteral("1234"));
        QTest::keyClick(f.cmdOK, Qt::Key_F3);
        QVERIFY(f.salesWindow());
    }

    // code is what the masked input box will answer, messages the texts expected in order. An old
    // version only warns and the login goes on; single mode (VokMultiTable 0) goes on with the
    // right code alone.
    void databaseChecks_data()
    {
        QTest::addColumn<int>("multiTable");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("loggedIn");

        QTest::newRow("version 199 goes on")
            << 1 << 199 << "" << QStringList{QStringLiteral("메인프로그램과 버전호환이 맞지 않습니다..메인프로그램을 업데이트하세요")}
            << true;
        QTest::newRow("single mode with the access code") << 0 << 200 << "28802206118"
                                                           << QStringList{QStringLiteral("* DB설정이 단일모드에서 실행할 수 없습니다 !")}
                                                           << true;
        QTest::newRow("single mode, wrong code")
            << 0 << 200 << "1234"
            << QStringList{QStringLiteral("* DB설정이 단일모드에서 실행할 수 없습니다 !"), QStringLiteral("인증번호 오류...... !")}
            << false;
    }
    void databaseChecks()
    {
        QFETCH(int, multiTable);
        QFETCH(int, version);
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        QFETCH(bool, loggedIn);
        setRegInt(shop, QStringLiteral("VokMultiTable"), multiTable);
        setRegInt(shop, QStringLiteral("VokMainVersion"), version);
        inputAnswer = code;
        TestLogin f;
        QVERIFY(f.Form_Load());
        typeLogin(f, QStringLiteral("1001"), QStringLiteral("1234"));
        QTest::keyClick(f.txtPwd, Qt::Key_Return);
        // Put back before the comparisons, because a failing QCOMPARE leaves the function and the
        // wrong values would then disturb the later tests.
        setRegInt(shop, QStringLiteral("VokMultiTable"), 1);
        setRegInt(shop, QStringLiteral("VokMainVersion"), 200);
        QCOMPARE(prompts(), messages);
        // Title and buttons are checked for the version row, where the version message is the
        // first and only one.
        if (version < 200) {
            QCOMPARE(shown.first().title, QStringLiteral("버전정보"));
            QCOMPARE(shown.first().buttons, vbInformation);
        }
        QCOMPARE(bool(f.salesWindow()), loggedIn);
        // A wrong code in single mode ends the program, so here the end flag is the exact opposite
        // of a login.
        QCOMPARE(f.endProgram(), !loggedIn);
    }

    void offlineLoginUsesTheTerminalDatabase()
    {
        // Counted in the terminal's database, since an offline login writes its row there.
        const int before = loginRows(pos);
        // The daily code copy of an earlier online login brought the shop's password along; the terminal's
        // own differs again so the login shows which database it read.
        run(pos, QStringLiteral("Update LogOn Set LogPwd=? Where LogID=?"), {"9999", "1001"});
        TestLogin f;
        QVERIFY(f.Form_Load());
        // F2 switches to offline before the login; from then on the password that counts is the
        // terminal's 9999, not the shop's 1234.
        QTest::keyClick(f.txtID, Qt::Key_F2);
        QCOMPARE(giOnLine, qint16(2));
        typeLogin(f, QStringLiteral("1001"), QStringLiteral("9999"));
        QTest::keyClick(f.txtPwd, Qt::Key_Return);
        QVERIFY2(f.salesWindow(), qPrintable(prompts().join(u'|')));
        // Offline, both globals stand for the terminal's file, so code that asks gAdoMain reads
        // the local data.
        QCOMPARE(gAdoMain->identity(), gAdoPos->identity());
        QVERIFY(gAdoMain->identity().startsWith(QStringLiteral("QSQLITE|")));
        QCOMPARE(loginRows(pos), before + 1);
        QCOMPARE(f.salesWindow()->lblLine->text(), QStringLiteral("오프라인"));
    }

    // triedLogin is seen through the refusal message: the password set in the test is wrong, so a
    // key that confirms leaves exactly one message and a key that does not leaves none.
    void windowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("onLine");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("triedLogin");
        QTest::newRow("F1 online") << int(Qt::Key_F1) << 1 << false << false;
        QTest::newRow("F2 offline") << int(Qt::Key_F2) << 2 << false << false;
        QTest::newRow("F3 confirms") << int(Qt::Key_F3) << 1 << false << true;
        QTest::newRow("F4 cancels") << int(Qt::Key_F4) << 1 << true << false;
        QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << 1 << true << false;
    }
    void windowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, onLine);
        QFETCH(bool, ends);
        QFETCH(bool, triedLogin);
        TestLogin f;
        QVERIFY(f.Form_Load());
        // F2 and then F1 exercise the switch in both directions and bring the window back to
        // online before the key under test.
        QTest::keyClick(f.txtID, Qt::Key_F2);
        QTest::keyClick(f.txtID, Qt::Key_F1);
        f.txtPwd->setText(QStringLiteral("0000"));
        QTest::keyClick(f.txtPwd, Qt::Key(key));
        QCOMPARE(giOnLine, qint16(onLine));
        // The chosen mode is shown by the background colour of its button, so colour, checked
        // state and giOnLine must agree.
        const QColor chosen(0xCE, 0xD0, 0xD5), other(0xF3, 0xF3, 0xF3);
        QCOMPARE(f.optOnline->palette().color(QPalette::Window), onLine == 1 ? chosen : other);
        QCOMPARE(f.optOffline->palette().color(QPalette::Window), onLine == 2 ? chosen : other);
        QCOMPARE(f.optOffline->isChecked(), onLine == 2);
        QCOMPARE(f.endProgram(), ends);
        QCOMPARE(prompts(), triedLogin ? QStringList{QStringLiteral("사용자ID 또는 비밀번호를 확인하세요")} : QStringList());
    }

    // Checks moving between the boxes and the dropping of typed apostrophes: 10'0'1 arrives as
    // 1001, '12'34' as 1234.
    void boxKeysAndApostrophes()
    {
        TestLogin f;
        QVERIFY(f.Form_Load());
        // Focus can be checked only in an active window, so this test really shows it and waits.
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.txtID);
        f.txtID->clear();
        QTest::keyClicks(f.txtID, QStringLiteral("10'0'1"));
        QCOMPARE(f.txtID->text(), QStringLiteral("1001"));
        // Up in the first box has nowhere to go, so the focus stays.
        QTest::keyClick(f.txtID, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.txtID);
        QTest::keyClick(f.txtID, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.txtPwd);
        QCOMPARE(f.txtPwd->palette().color(QPalette::Base), QColor(Qt::yellow));
        QCOMPARE(f.txtID->palette().color(QPalette::Base), QColor(Qt::white));
        QTest::keyClicks(f.txtPwd, QStringLiteral("'12'34'"));
        QCOMPARE(f.txtPwd->text(), QStringLiteral("1234"));
        QCOMPARE(f.txtPwd->echoMode(), QLineEdit::Password);
        QTest::keyClick(f.txtPwd, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), f.txtID);
        // The last Down, pressed in the password box, leads to a login with the filtered 1001 and
        // 1234.
        QTest::keyClick(f.txtID, Qt::Key_Down);
        QTest::keyClick(f.txtPwd, Qt::Key_Down);
        QVERIFY(f.salesWindow());
    }

    // button is the object name used to find the button. The wrong code is the right one without
    // its last digit, and remote support opens although the answer is empty.
    void accessCodeButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("setup, right code") << "SetupCmd" << "28802206118" << QStringList{"frmSetup"} << QStringList();
        QTest::newRow("setup, wrong code") << "SetupCmd" << "2880220611" << QStringList()
                                           << QStringList{QStringLiteral("인증번호 오류...... !")};
        QTest::newRow("remote support") << "PcAnyCmd" << "" << QStringList{"PcAnyFrm"} << QStringList();
    }
    void accessCodeButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, code);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, messages);
        TestLogin f;
        QVERIFY(f.Form_Load());
        inputAnswer = code;
        QTest::mouseClick(f.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(f.opened, opened);
        QCOMPARE(prompts(), messages);
        QVERIFY(!f.endProgram());
    }

    // The right code makes the settings button fill in the service login. Confirming it opens
    // frmDBSet in place of a database login, leaves no main connection and ends the program.
    void serviceLoginOpensTheDatabaseSettings()
    {
        TestLogin f;
        QVERIFY(f.Form_Load());
        inputAnswer = QStringLiteral("28802206118");
        QTest::mouseClick(f.cmdSet, Qt::LeftButton);
        QCOMPARE(f.txtID->text(), QStringLiteral("QUILTFOX"));
        QCOMPARE(f.txtPwd->text(), QStringLiteral("28802206118"));
        QTest::keyClick(f.txtPwd, Qt::Key_F3);
        QCOMPARE(f.opened, QStringList{QStringLiteral("frmDBSet")});
        QVERIFY(f.endProgram());
        QVERIFY(!gAdoMain);
        QVERIFY(shown.isEmpty());
    }

    // With ID and password stored, both boxes are disabled and the focus starts on the OK button,
    // so one key logs in.
    void storedLoginOnlyConfirms()
    {
        SavePosSetting(QStringLiteral("gsSetID"), QStringLiteral("1001"));
        SavePosSetting(QStringLiteral("gsSetPWD"), QStringLiteral("1234"));
        TestLogin f;
        QVERIFY(f.Form_Load());
        // Form_Load has read the stored login by now; emptying it here, before the checks, keeps
        // later windows from loading it.
        SavePosSetting(QStringLiteral("gsSetID"), QString());
        SavePosSetting(QStringLiteral("gsSetPWD"), QString());
        QVERIFY(!f.txtID->isEnabled());
        QVERIFY(!f.txtPwd->isEnabled());
        QCOMPARE(f.txtID->text(), QStringLiteral("1001"));
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.cmdOK);
        QTest::keyClick(f.cmdOK, Qt::Key_F3);
        QVERIFY(f.salesWindow());
    }

    // Prepares a sample shop in a folder of its own through the built program in a second process,
    // then logs in to it from this one.
    void samplePreparedByTheProgramLogsIn()
    {
        QTemporaryDir home;
        // The folder of the other tests is kept and set again at the end, because ProgramFolder is
        // global.
        const QString oldHome = ProgramFolder::path();
        ProgramFolder::set(home.path());
        // The program's own preparation, as ./run.sh --no-start calls it.
        QProcess prepare;
        prepare.start(QStringLiteral(VK_PROGRAM), {"--home", home.path(), "--prepare-sample"});
        QVERIFY(prepare.waitForFinished(120000));
        // On a crash or a nonzero exit code, the program's own error output becomes the failure
        // text.
        QVERIFY2(prepare.exitStatus() == QProcess::NormalExit && prepare.exitCode() == 0,
                 prepare.readAllStandardError().constData());
        QCOMPARE(gsPrepareSampleShop(), QString()); // a second run leaves the prepared shop alone
        TestLogin f;
        QVERIFY(f.Form_Load());
        typeLogin(f, QStringLiteral("1001"), QStringLiteral("1234"));
        QTest::keyClick(f.txtPwd, Qt::Key_Return);
        QVERIFY2(f.salesWindow(), qPrintable(prompts().join(u'|')));
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select GcdKey From GdsCode Where GcdTax<>0"))) > 0, true);
        QVERIFY(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select GcdKey From GdsCode"))) >= 30);
        // The shop is newly made, so here the count is exactly 1 and needs no earlier value.
        QCOMPARE(loginRows(gAdoMain), 1);
        // Recordset first, then connections, and the folder last: nothing should still use the
        // prepared shop when the temporary folder is removed.
        CloseRs(rs);
        gAdoMain.reset();
        gAdoPos.reset();
        ProgramFolder::set(oldHome);
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login_db.moc"
