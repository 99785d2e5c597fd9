/*
 * Shows the two database connections, the terminal's switches and the shop-wide options in one
 * dialog, and writes them back when saved. The values live in program-wide variables: opening the
 * window loads them and fills the boxes, and saving copies the boxes back before storing them.
 * Most go to the terminal's own settings, while two go to the shop database, so a connection to it
 * is tried before those two are read. The window can also open the device settings and create the
 * shop and terminal databases, each only after the maintenance code is entered. Creation works
 * from what the boxes hold at that moment, saved or not.
 */
#include "settings/frm_db_set.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include <QDate>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/registry_store.h"
#include "foundation/scramble.h"
#include "foundation/service_codes.h"
#include "foundation/values.h"
#include "foundation/sql_dialect.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settings/conn_text.h"
#include "settings/frm_config.h"
#include "settlement/payment_handoff.h"

namespace {

std::function<int(QDialog *)> g_runModal;

// Gives the 1 or 0 in which the switches are stored; Form_Load ticks most boxes only for exactly
// 1.
qint16 checkValue(const QCheckBox *c) { return c->isChecked() ? 1 : 0; }

// Gate for cmdConfig_Click and cmdCreateData_Click. It asks once: a wrong code gives a message and
// false, and the caller must then return without doing anything.
bool askCode()
{
    const QString code = InputBox(QStringLiteral("설정 비밀번호를 입력하세요"), QStringLiteral("설정 비밀번호 입력"), true);
    if (code == gsMaintenanceCode()) return true;
    MsgBox(QStringLiteral("설정 비밀번호가 일치하지 않습니다."), vbInformation, QStringLiteral("설치비밀번호 불일치!"));
    return false;
}

} // namespace

// Passing an empty function brings back the normal exec() path, because the caller tests
// g_runModal before using it.
void frmDBSet::setModalRunner(std::function<int(QDialog *)> run) { g_runModal = std::move(run); }

// Builds the widgets, then the layouts, then the connections, and fills in the values last.
// Form_Load touches nearly every widget, so it can't move ahead of their creation.
frmDBSet::frmDBSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDBSet"));
    setWindowTitle(QStringLiteral("데이타베이스 설정"));

    // Each edit box has to be made here, because this is where the event filter is installed that
    // lets eventFilter take back an unusable entry.
    auto box = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    auto check = [this](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    // With auto-default off, pressing Enter in an edit box doesn't click one of these buttons, so
    // nothing is saved or created by accident.
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    // Builds one connection frame and hands the new widgets back through the pointer references,
    // so the same code fills both the main and the POS members. The boxes start as children of the
    // dialog and move under the group box when its layout takes them.
    auto group = [&](const char *title, const char *driverName, QComboBox *&driver, QLineEdit *&server,
                     const char *serverName, QLineEdit *&db, const char *dbName, QLineEdit *&uid, const char *uidName,
                     QLineEdit *&pwd, const char *pwdName) {
        auto *g = new QGroupBox(QString::fromUtf8(title), this);
        auto *l = new QGridLayout(g);
        driver = new QComboBox(g);
        driver->setObjectName(QString::fromLatin1(driverName));
        driver->addItems({gsDriverSQLite, gsDriverPostgres});
        server = box(serverName);
        db = box(dbName);
        uid = box(uidName);
        pwd = box(pwdName);
        pwd->setEchoMode(QLineEdit::Password);
        // Labels and fields are paired by index, so both arrays must keep the same order and the
        // length of 5 used by the loop.
        const char *labels[] = {"드라이버", "컴퓨터명", "데이타명", "사용자명", "비밀번호"};
        QWidget *fields[] = {driver, server, db, uid, pwd};
        for (int i = 0; i < 5; ++i) {
            l->addWidget(new QLabel(QString::fromUtf8(labels[i]), g), i, 0);
            l->addWidget(fields[i], i, 1);
        }
        return g;
    };
    QGroupBox *frame1 = group("메인 컴퓨터", "cboMainDriver", cboMainDriver, txtMainServer, "txtMainServer", txtMainDB,
                              "txtMainDB", txtMainUID, "txtMainUID", txtMainPWD, "txtMainPWD");
    QGroupBox *frame2 = group("POS 설정", "cboPOSDriver", cboPOSDriver, txtPOSServer, "txtPOSServer", txtPOSDB,
                              "txtPOSDB", txtPOSUID, "txtPOSUID", txtPOSPWD, "txtPOSPWD");
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame2->setObjectName(QStringLiteral("Frame2"));

    chkAutoUpdate = check("chkAutoUpdate", "자동업데이트");
    chkKeyCheck = check("chkKeyCheck", "키보드문제 발생시");
    chkSale20 = check("chkSale20", "요일 할인 설정(20%)");
    chkHandScaner = check("chkHandScaner", "주걱스캐너사용시");
    chkMultiTable = check("chkMultiTable", "분할DB사용");
    chkNoDate = check("chkNoDate", "판매날짜변경불가");
    chkJunPrnNone = check("chkJunPrnNone", "전표번호해제");
    chkSound = check("chkSound", "소리");
    chkLog = check("chkLog", "로그사용");
    chkPrnCom = check("chkPrnCom", "프린터(COM3) 사용");
    chkCcBcp = check("chkCcBcp", "CC - BCP 사용안함");
    // These two switches are hidden but still loaded and saved, so a stored 1 survives a save
    // although nobody can see or change it here.
    chkSound->hide();
    chkPrnCom->hide();
    txtCDCount = box("txtCDCount");
    txtInterVal = box("txtInterVal");
    txtVokId = box("txtVokId");
    txtVokPwd = box("txtVokPwd");
    txtVokPwd->setEchoMode(QLineEdit::Password);
    CMDSET = button("CMDSET", "SET");
    CMDSET->setToolTip(QStringLiteral("카드전문번호저장"));
    optCst1 = new QRadioButton(QStringLiteral("올림"), this);
    optCst1->setObjectName(QStringLiteral("optCst1"));
    optCst2 = new QRadioButton(QStringLiteral("반올림"), this);
    optCst2->setObjectName(QStringLiteral("optCst2"));
    optCst3 = new QRadioButton(QStringLiteral("절사"), this);
    optCst3->setObjectName(QStringLiteral("optCst3"));
    // "none selected" must be showable for a stored rounding outside 0..2.
    for (QRadioButton *o : {optCst1, optCst2, optCst3}) o->setAutoExclusive(false);
    cmdCreateData = button("cmdCreateData", "DB생성");
    cmdConfig = button("cmdConfig", "설정");
    cmdSave = button("cmdSave", "저장후 종료");

    auto *switches = new QGroupBox(this);
    auto *s = new QGridLayout(switches);
    s->addWidget(chkAutoUpdate, 0, 0);
    s->addWidget(chkKeyCheck, 0, 1);
    s->addWidget(chkSale20, 1, 0);
    s->addWidget(chkHandScaner, 1, 1);
    s->addWidget(chkMultiTable, 2, 0);
    s->addWidget(chkNoDate, 2, 1);
    s->addWidget(chkJunPrnNone, 3, 0);
    s->addWidget(chkLog, 3, 1);
    s->addWidget(chkCcBcp, 4, 0);
    s->addWidget(chkSound, 4, 1);
    s->addWidget(chkPrnCom, 5, 0);
    s->addWidget(new QLabel(QStringLiteral("주걱스캐너 사용시 :"), switches), 6, 0);
    s->addWidget(txtInterVal, 6, 1);
    s->addWidget(new QLabel(QStringLiteral("고객점수"), switches), 7, 0);
    auto *cst = new QHBoxLayout;
    cst->addWidget(optCst1);
    cst->addWidget(optCst2);
    cst->addWidget(optCst3);
    s->addLayout(cst, 7, 1);
    s->addWidget(new QLabel(QStringLiteral("아이디"), switches), 8, 0);
    s->addWidget(txtVokId, 8, 1);
    s->addWidget(new QLabel(QStringLiteral("비밀번호"), switches), 9, 0);
    s->addWidget(txtVokPwd, 9, 1);
    s->addWidget(new QLabel(QStringLiteral("카드전문번호"), switches), 10, 0);
    auto *cd = new QHBoxLayout;
    cd->addWidget(txtCDCount);
    cd->addWidget(CMDSET);
    s->addLayout(cd, 10, 1);
    auto *warn = new QLabel(QStringLiteral("-->사전동의없이 건들지 마세요.!!"), switches);
    warn->setStyleSheet(QStringLiteral("color: red"));
    s->addWidget(warn, 11, 0, 1, 2);

    auto *grid = new QGridLayout(this);
    grid->addWidget(frame1, 0, 0);
    grid->addWidget(frame2, 1, 0);
    grid->addWidget(switches, 0, 1, 2, 1);
    auto *foot = new QHBoxLayout;
    foot->addWidget(cmdCreateData);
    foot->addWidget(cmdConfig);
    foot->addStretch(1);
    foot->addWidget(cmdSave);
    grid->addLayout(foot, 2, 0, 1, 2);

    connect(cmdSave, &QPushButton::clicked, this, &frmDBSet::cmdSave_Click);
    connect(cmdConfig, &QPushButton::clicked, this, &frmDBSet::cmdConfig_Click);
    connect(cmdCreateData, &QPushButton::clicked, this, &frmDBSet::cmdCreateData_Click);
    connect(CMDSET, &QPushButton::clicked, this, &frmDBSet::CMDSET_Click);
    // Pairs each rounding button with its stored number: 0 rounds up, 1 rounds half up, 2 cuts
    // off. Form_Load selects by the same numbers, so the two places must agree.
    const struct {
        QRadioButton *o;
        qint16 v;
    } cstOpts[] = {{optCst1, 0}, {optCst2, 1}, {optCst3, 2}};
    // Auto-exclusion is off, so the handler clears the other two buttons itself. It also ticks the
    // clicked one again, since a second click on a selected button would otherwise switch it off.
    // It listens to clicked, which setChecked doesn't emit, so neither this loop nor Form_Load
    // triggers it.
    for (const auto &c : cstOpts) {
        connect(c.o, &QRadioButton::clicked, this, [this, c] {
            giCstIrt = c.v;
            for (QRadioButton *o : {optCst1, optCst2, optCst3}) o->setChecked(o == c.o);
        });
    }

    Form_Load();
}

// Drops the main connection only if Form_Load opened it successfully; otherwise gAdoMain is left
// as it is.
frmDBSet::~frmDBSet()
{
    // Connection 1 was opened for the shop-wide switches only.
    if (m_openedMain) gAdoMain.reset();
}

// Refreshes the program-wide settings, shows them, and tries the shop database in between. The
// window still opens if that connection fails or is skipped.
void frmDBSet::Form_Load()
{
    LoadPosSet();
    const ConnParts main = gtSplitConnText(gsSetMainDB);
    // With no POS connection stored, the POS boxes start as a copy of the main ones. Saving then
    // stores that copy as a POS connection of its own.
    const ConnParts pos = gsSetPosDB.isEmpty() ? main : gtSplitConnText(gsSetPosDB);
    txtMainServer->setText(main.server);
    txtMainDB->setText(main.database);
    txtMainUID->setText(main.uid);
    txtMainPWD->setText(main.pwd);
    // An empty driver is shown as SQLite. The list isn't editable, so a name that isn't in it
    // leaves the first entry, also SQLite, selected.
    cboMainDriver->setCurrentText(main.driver.isEmpty() ? gsDriverSQLite : main.driver);
    txtPOSServer->setText(pos.server);
    txtPOSDB->setText(pos.database);
    txtPOSUID->setText(pos.uid);
    txtPOSPWD->setText(pos.pwd);
    cboPOSDriver->setCurrentText(pos.driver.isEmpty() ? gsDriverSQLite : pos.driver);

    // Connection 1 only when the settings are complete; a database file needs no server, user or password.
    const bool complete = pos.driver == gsDriverPostgres
        ? !(pos.server.isEmpty() || pos.uid.isEmpty() || pos.pwd.isEmpty() || pos.database.isEmpty())
        : !pos.database.isEmpty();
    // Another program's database file is left unopened: opening it as the program does already writes to it.
    if (complete && gsSqliteFileProblem(gsSetMainDB, QStringLiteral("매장"), gbProgramTable).isEmpty())
        m_openedMain = giOpenConnection(gAdoMain, 0) == 0;

    // Any non-zero value ticks this box, whereas the switches below need exactly 1: a stored 2
    // would show as ticked here and as unticked there.
    chkCcBcp->setChecked(giSetCcBcp != 0);
    txtVokId->setText(gsSetID);
    txtVokPwd->setText(gsSetPWD);
    chkAutoUpdate->setChecked(giSetAutoUpdate == 1);
    chkKeyCheck->setChecked(giSetKeyCheck == 1);
    chkSale20->setChecked(giSetSale20 == 1);
    chkHandScaner->setChecked(giSetHandScaner == 1);
    chkNoDate->setChecked(giSetNoDate == 1);
    chkJunPrnNone->setChecked(giSetJunPrnNone == 1);
    chkSound->setChecked(giSetSound == 1);
    chkLog->setChecked(giSetLog == 1);
    chkPrnCom->setChecked(giSetPrnCom == 1);
    // giSetinterval is spelt giSetInterVal in the stored set and on the windows.
    txtInterVal->setText(giSetinterval == 0 ? QStringLiteral("50") : QString::number(giSetinterval));
    txtCDCount->setText(gsCyText(gcSetCdCount, 0));

    // These two values belong to the shop and not to the terminal, which is why they are read only
    // after the connection attempt above.
    chkMultiTable->setChecked(glRegInt(QStringLiteral("VokMultiTable")) == 1);
    // A value such as 5 matches none of the three comparisons below, so no button is selected.
    // giCstIrt keeps the 5, and saving writes it back unchanged unless a button is clicked.
    giCstIrt = qint16(glRegInt(QStringLiteral("VokSetCstIrt")));
    optCst1->setChecked(giCstIrt == 0);
    optCst2->setChecked(giCstIrt == 1);
    optCst3->setChecked(giCstIrt == 2);
}

// Remembers a box's text when it gains focus and puts it back on leaving if the new text can't be
// used. The event is then passed on, so focus moves normally and the user isn't held in the box.
bool frmDBSet::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        m_entered.insert(box, box->text());
    } else if (box && event->type() == QEvent::FocusOut) {
        // A ";" would split the connection text; an interval must fit a 16-bit integer.
        const QList<QLineEdit *> dbBoxes{txtMainServer, txtMainDB, txtMainUID, txtMainPWD,
                                         txtPOSServer,  txtPOSDB,  txtPOSUID,  txtPOSPWD};
        // Only the eight connection boxes and the interval are checked. For example, changing the
        // interval from 50 to 40000 exceeds the 16-bit limit of 32767, so 50 comes back.
        const bool refused = (dbBoxes.contains(box) && !gbConnValueFits(box->text()))
            || (box == txtInterVal && !giLeadingInteger(box->text()));
        if (refused) box->setText(m_entered.value(box));
    }
    return QDialog::eventFilter(watched, event);
}

// Updates the program-wide variables first and then stores from them, so the running program uses
// the new values even if storing fails. Terminal settings are written before the shop values,
// because the later failure message says whether the terminal part succeeded.
void frmDBSet::cmdSave_Click()
{
    // The parts are given by position: server, driver, user, password, database. All are strings,
    // so a swapped pair would compile and produce a wrong connection text.
    gsSetMainDB = gsMakeConnText({txtMainServer->text(), cboMainDriver->currentText(), txtMainUID->text(),
                                  txtMainPWD->text(), txtMainDB->text()});
    gsSetPosDB = gsMakeConnText({txtPOSServer->text(), cboPOSDriver->currentText(), txtPOSUID->text(),
                                 txtPOSPWD->text(), txtPOSDB->text()});
    // Text without a usable number leaves the old interval in place. An interval of 0 was shown as
    // 50, so saving without touching the box turns 0 into 50.
    if (const auto v = giLeadingInteger(txtInterVal->text())) giSetinterval = *v;
    giSetSound = checkValue(chkSound);
    giSetAutoUpdate = checkValue(chkAutoUpdate);
    giSetKeyCheck = checkValue(chkKeyCheck);
    giSetSale20 = checkValue(chkSale20);
    gsSetID = txtVokId->text();
    gsSetPWD = txtVokPwd->text();
    giSetLog = checkValue(chkLog);
    giSetPrnCom = checkValue(chkPrnCom);
    giSetJunPrnNone = checkValue(chkJunPrnNone);
    giSetNoDate = checkValue(chkNoDate);
    giSetHandScaner = checkValue(chkHandScaner);
    giSetCcBcp = checkValue(chkCcBcp);
    auto n = [](qint16 v) { return QString::number(v); };
    // All terminal settings go out in one call with a single result. The names are the stored
    // keys, so renaming one would lose the link to values already saved.
    const bool saved = SaveSettings(gsRegApp, gsRegSection,
                 {{QStringLiteral("gsSetMainDB"), gsEncodeText(gsSetMainDB)},
                  {QStringLiteral("gsSetPosDB"), gsEncodeText(gsSetPosDB)},
                  {QStringLiteral("giSetSound"), n(giSetSound)},
                  {QStringLiteral("giSetAutoUpdate"), n(giSetAutoUpdate)},
                  {QStringLiteral("giSetKeyCheck"), n(giSetKeyCheck)},
                  {QStringLiteral("giSetSale20"), n(giSetSale20)},
                  {QStringLiteral("gsSetID"), gsSetID},
                  {QStringLiteral("gsSetPWD"), gsSetPWD},
                  {QStringLiteral("giSetLog"), n(giSetLog)},
                  {QStringLiteral("giSetPrnCom"), n(giSetPrnCom)},
                  {QStringLiteral("giSetJunPrnNone"), n(giSetJunPrnNone)},
                  {QStringLiteral("giSetNoDate"), n(giSetNoDate)},
                  {QStringLiteral("giSetHandScaner"), n(giSetHandScaner)},
                  {QStringLiteral("giSetInterVal"), n(giSetinterval)},
                  {QStringLiteral("giSetCcBcp"), n(giSetCcBcp)}});
    // A failure here is reported but doesn't stop the method; the shop values are still tried.
    if (!saved) TellSettingsNotSaved();
    // Each write has its own failure record and result, so the second is attempted even when the
    // first fails.
    DbFailure cstFailure, multiFailure;
    const bool cstStored = SetRegInt(QStringLiteral("VokSetCstIrt"), giCstIrt, &cstFailure);
    const bool multiStored = SetRegInt(QStringLiteral("VokMultiTable"), checkValue(chkMultiTable), &multiFailure);
    // One message covers both writes. If both failed, the details shown are those of the
    // VokMultiTable write. The extra line about the other settings appears only if they really
    // were saved.
    if (!cstStored || !multiStored)
        ShowFailure(QStringLiteral("저장실패"), QStringLiteral("분할DB사용과 고객점수 설정을 매장 DB에 저장하지 못했습니다."),
                    saved ? QStringLiteral("나머지 설정은 이 단말기에 저장되었습니다.") : QString(), multiStored ? cstFailure : multiFailure, vbOKOnly);
    // The window closes with an accepted result even after a failed write; by then the user has
    // been told.
    accept();
}

// Stores this one value at once under its own key. cmdSave_Click doesn't write it, so a changed
// count is kept only if this button is pressed.
void frmDBSet::CMDSET_Click()
{
    // An amount too large for Currency is caught and replaced by a default Currency, which is then
    // saved like any other entry.
    try {
        gcSetCdCount = gcVal(QVariant(txtCDCount->text()));
    } catch (const CurrencyOverflow &) {
        gcSetCdCount = Currency();
    }
    SavePosSetting(QStringLiteral("gcSetCdCount"), gsCyText(gcSetCdCount, 0));
}

void frmDBSet::cmdConfig_Click()
{
    if (!askCode()) return;
    // The dialog lives on the stack, so it is destroyed on return; a modal runner must be finished
    // with the pointer before it comes back.
    frmConfig config(this);
    if (g_runModal) g_runModal(&config);
    else config.exec();
}

// Checks the entries, makes the shop's tables through makeShopTables, then creates the terminal
// database. Messages wait until the end, when the normal cursor is back.
void frmDBSet::cmdCreateData_Click()
{
    if (!askCode()) return;
    const ConnParts p{txtPOSServer->text().trimmed(), cboPOSDriver->currentText(), txtPOSUID->text().trimmed(),
                      txtPOSPWD->text().trimmed(), txtPOSDB->text().trimmed()};
    // A database file needs only its name.
    if (p.driver == gsDriverPostgres) {
        // The cast to void lets the message and the return share one statement in a method that
        // returns nothing. The checks stop at the first empty field, so the user sees one message
        // at a time.
        if (p.server.isEmpty()) return void(MsgBox(QStringLiteral("컴퓨터명을 입력하세요"), vbOKOnly, windowTitle()));
        if (p.uid.isEmpty()) return void(MsgBox(QStringLiteral("사용자명을 입력하세요"), vbOKOnly, windowTitle()));
        if (p.pwd.isEmpty()) return void(MsgBox(QStringLiteral("비밀번호를 입력하세요"), vbOKOnly, windowTitle()));
    }
    if (p.database.isEmpty()) return void(MsgBox(QStringLiteral("데이타베이스명을 입력하세요"), vbOKOnly, windowTitle()));

    // Override cursors stack, so every way out from here on needs exactly one restore, including
    // the early return for Declined.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ConnParts mainParts{txtMainServer->text().trimmed(), cboMainDriver->currentText(), txtMainUID->text().trimmed(),
                              txtMainPWD->text().trimmed(), txtMainDB->text().trimmed()};
    // Stays empty unless a database error occurred, so it separates a real failure from a NotMade
    // that only means there was nothing to do.
    std::optional<DbFailure> shopFailure;
    const ShopTables shop = makeShopTables(mainParts, p, &shopFailure);
    if (shop == ShopTables::Declined) {
        // The technician keeps the other program's database as it is: nothing more is made.
        QApplication::restoreOverrideCursor();
        return;
    }
    const bool shopMade = shop == ShopTables::Made;
    int no = 0;
    QString text;
    // Runs even if the shop's tables failed, since the two databases are independent steps. Below,
    // 0 counts as success, 1 as already there, and other results as an error described by no and
    // text.
    const qint16 r = giCreateDatabase(gsMakeConnText(p), &no, &text);
    QApplication::restoreOverrideCursor();
    if (shopFailure)
        ShowFailure(QStringLiteral("데이타베이스생성오류!"), QStringLiteral("매장 DB의 테이블을 만들지 못했습니다."),
                    QStringLiteral("이미 만든 테이블은 남아 있으니 다시 [DB생성]을 누르면 나머지를 만듭니다."), *shopFailure, vbOKOnly);
    if (shopMade) MsgBox(QStringLiteral("매장 DB의 테이블을 만들었습니다."), vbInformation, QStringLiteral("DB생성"));
    // The terminal database that is there already is no news when the shop's tables were just made.
    if (r == 1 && !shopMade) MsgBox(QStringLiteral("해당파일이 존재합니다..확인후 다시하세요!"), vbOKOnly, windowTitle());
    else if (r != 0 && r != 1)
        ShowFailure(QStringLiteral("데이타베이스생성오류!"), QStringLiteral("단말기(POS) 데이터베이스를 만들지 못했습니다."), QString(),
                    DbFailure{QStringLiteral("giCreateDatabase"), no, text, QString()}, vbOKOnly);
}

namespace {

// Tables of another program where the shop's are to be made: the technician says first whether they go in beside
// them. True to go on (none there, or the answer yes).
bool writeBesideOthers(const QStringList &tables, const QString &database, const QString &title)
{
    // Counts the tables that gbProgramTable doesn't recognise. With five tables of which two are
    // foreign, the question names 2; an empty database gives 0 and no question.
    qsizetype others = 0;
    for (const QString &t : tables) others += gbProgramTable(t) ? 0 : 1;
    if (others == 0) return true;
    const QString text = QStringLiteral("매장 DB(%1)에는 이 프로그램의 것이 아닌 테이블이 %2개 있습니다.\r\n"
                                        "다른 프로그램의 데이터베이스일 수 있습니다. 그 안에 이 프로그램의 테이블을 만들까요?")
                             .arg(database)
                             .arg(others);
    // The second button, No, is the default, so pressing Enter without reading leaves the other
    // program's database alone.
    return MsgBox(text, vbYesNo + vbQuestion + vbDefaultButton2, title) == vbYes;
}

// Both tables must be present, in any letter case; a file with only one of them still goes through
// the question about foreign tables.
bool holdsLoginTables(const QStringList &tables)
{
    const auto has = [&](const char *name) { return tables.contains(QLatin1String(name), Qt::CaseInsensitive); };
    return has("VokRegistry") && has("LogOn");
}

} // namespace

// Declined tells the caller to stop altogether, while NotMade lets it go on to the terminal
// database. The caller must have set one wait cursor: it is lifted for each question and set again
// afterwards, so the count is unchanged on return.
frmDBSet::ShopTables frmDBSet::makeShopTables(const ConnParts &shop, const ConnParts &terminal, std::optional<DbFailure> *failure)
{
    // One database for both: the login makes its tables, as for any terminal database.
    if (gsMakeConnText(shop) == gsMakeConnText(terminal)) return ShopTables::NotMade;
    // A file is read without a write first: opening it as the program does already changes it.
    const std::optional<QStringList> inFile = gSqliteFileTables(gsMakeConnText(shop));
    // This has to come before the connection is opened, so that a No leaves the file untouched. A
    // file that already has the login tables is taken as the shop's own and raises no question.
    if (inFile && !holdsLoginTables(*inFile)) {
        QApplication::restoreOverrideCursor();
        const bool go = writeBesideOthers(*inFile, shop.database, QStringLiteral("DB생성"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!go) return ShopTables::Declined;
    }
    // A connection that can't be opened ends as NotMade with failure left empty, so the caller
    // shows no table error for it.
    const DbConn conn = gOpenSetupConn(shop);
    if (!conn) return ShopTables::NotMade;
    // The try block also covers looking for and listing tables, so a DbError from those steps is
    // reported under the CreateDatabaseTables name too.
    try {
        if (!gbLoginTablesMissing(conn)) return ShopTables::NotMade;
        // Reached when no table list could be read from a file, as with a server database. The
        // names then come over the open connection, and the condition keeps the user from being
        // asked twice.
        if (!inFile) {
            QApplication::restoreOverrideCursor();
            const bool go = writeBesideOthers(SqlDialect::tableNames(conn), shop.database, QStringLiteral("DB생성"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (!go) return ShopTables::Declined;
        }
        const QDate today = QDate::currentDate();
        // The current year and month are passed along, so the result depends on the computer's
        // clock being right.
        CreateDatabaseTables(conn, giYyMm(qint16(today.year()), qint16(today.month())));
        return ShopTables::Made;
    } catch (const DbError &e) {
        *failure = DbFailure::fromError(e, QStringLiteral("CreateDatabaseTables"));
        return ShopTables::NotMade;
    }
}
