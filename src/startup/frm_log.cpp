/*
 * Shows the login window and takes the cashier from it to the sales window. Form_Load() sets the
 * work date, takes the single-instance lock and loads the settings; it has to succeed before
 * loginSequence() can rely on them. The button or key that confirms runs loginSequence(), which
 * opens the databases, makes missing tables, looks up the cashier, exchanges offline data with the
 * shop and then opens frmMain. The choice between shop and own database is held in giOnLine, and
 * the connections in gAdoMain and gAdoPos. Each stage names itself through doing(), so that
 * cmdOK_Click() can tell the cashier which one failed.
 */
#include "startup/frm_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cards/card_startup.h"
#include "central/central_link.h"
#include "records/terminal_copy_restore.h"
#include "devices/coin_open.h"
#include "devices/pc_any_frm.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "records/chit_numbering.h"
#include "records/chit_returns.h"
#include "records/offline_send.h"
#include "foundation/form_helpers.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/multi_comp.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/registry_store.h"
#include "foundation/service_codes.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "foundation/web_clock.h"
#include "platform/serial_link.h"
#include "platform/serial_port_map.h"
#include "platform/single_instance.h"
#include "platform/web_fetch.h"
#include "records/action_log.h"
#include "sales/frm_main.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settlement/card_kept.h"
#include "settings/frm_db_set.h"
#include "settings/frm_setup.h"
#include "startup/settings_print.h"

namespace {

// The shop database has none of the tables the login reads: where the service technician makes them.
QString gsNoShopTablesText()
{
    return QStringLiteral("* 매장 DB(메인 컴퓨터)에 테이블이 없습니다 !\r\n"
                          "서비스 로그인으로 데이타베이스 설정을 열고 [DB생성]을 누르면 매장 DB의 테이블이 만들어집니다.\r\n"
                          "그때까지는 오프라인(F2)으로 로그인하여 판매할 수 있습니다.");
}

HttpWebFetch g_http;
// Points to the built-in client unless setWebClient() puts another in its place.
WebFetch *g_web = &g_http;

// Held for the whole run once the login window has loaded.
SingleInstance &instanceLock()
{
    // Made at the first call, so the program folder is asked for only then, and kept until the
    // process ends.
    static SingleInstance lock(ProgramFolder::file(QStringLiteral("VokKemra.lock")));
    return lock;
}

// Both colours go through gVbColor() before they are used as a QColor.
constexpr qint32 kOptionChosen = 0xD5D0CE;
constexpr qint32 kOptionOther = 0xF3F3F3;

// Sets three palette roles because the widgets do not paint with the same one: an input box fills
// itself with Base, a button with Button, others with Window. The last needs autoFillBackground to
// show.
void setBack(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Restores the mouse pointer however the sequence ends.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    // May be called more than once: after the first call `active` is false and the destructor does
    // nothing further.
    void restore()
    {
        if (active) QApplication::restoreOverrideCursor();
        active = false;
    }
    // True while this object owes Qt a restore. Code that sets the wait cursor again by hand must
    // set this back to true, or the pointer stays a wait cursor after the login.
    bool active = true;
};

// Takes the date at the time of the call and not the work date of Form_Load(), so a window left
// open past midnight gets the month of the new day.
qint16 todayYyMm()
{
    const QDate d = QDate::currentDate();
    return giYyMm(qint16(d.year()), qint16(d.month()));
}

} // namespace

// Null brings the built-in client back. The pointer is only kept, not owned, so the client must
// live as long as it may be used.
void frmLog::setWebClient(WebFetch *fetch) { g_web = fetch ? fetch : &g_http; }

// Builds and connects the controls only; settings, lock and clock wait for Form_Load(), which can
// refuse to start.
frmLog::frmLog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("로그인"));

    auto *grid = new QGridLayout(this);
    lblDate = new QLabel(QStringLiteral("Ver 0000.00.00"), this);
    txtID = new QLineEdit(QStringLiteral("1"), this);
    txtID->setMaxLength(12);
    txtPwd = new QLineEdit(this);
    txtPwd->setMaxLength(12);
    txtPwd->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk.
    txtPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    optOnline = new QRadioButton(QStringLiteral("온라인( F1 )"), this);
    optOffline = new QRadioButton(QStringLiteral("오프라인( F2 )"), this);
    optOnline->setChecked(true);
    cmdOK = new QPushButton(QStringLiteral("확인(&F3)"), this);
    cmdCancel = new QPushButton(QStringLiteral("취소(&F4)"), this);
    SetupCmd = new QPushButton(QStringLiteral("S"), this);
    cmdSet = new QPushButton(QStringLiteral("?"), this);
    cmdSetPrn = new QPushButton(QStringLiteral("설정"), this);
    PcAnyCmd = new QPushButton(QStringLiteral("원격"), this);
    chkCcBcp = new QCheckBox(QStringLiteral("CC+"), this);
    SendMsgLbl = new QLabel(this);
    Prs = new QProgressBar(this);
    Prs->setRange(0, 100);
    Prs->setValue(0);

    // The object names let findChild() and style sheets reach the controls.
    const struct { QWidget *w; const char *name; } named[] = {
        {lblDate, "lblDate"}, {txtID, "txtID"}, {txtPwd, "txtPwd"}, {optOnline, "optOnline"},
        {optOffline, "optOffline"}, {cmdOK, "cmdOK"}, {cmdCancel, "cmdCancel"}, {SetupCmd, "SetupCmd"},
        {cmdSet, "cmdSet"}, {cmdSetPrn, "cmdSetPrn"}, {PcAnyCmd, "PcAnyCmd"}, {chkCcBcp, "chkCcBcp"},
        {SendMsgLbl, "SendMsgLbl"}, {Prs, "Prs"}};
    for (const auto &n : named) n.w->setObjectName(QLatin1String(n.name));
    for (QPushButton *b : {cmdOK, cmdCancel, SetupCmd, cmdSet, cmdSetPrn, PcAnyCmd}) {
        // In a QDialog push buttons are auto-default, so Enter could press one of them. Here Enter
        // belongs to eventFilter(), which moves from the ID to the password and then logs in.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    grid->addWidget(lblDate, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("아 이 디:"), this), 1, 0);
    grid->addWidget(txtID, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("패스워드:"), this), 2, 0);
    grid->addWidget(txtPwd, 2, 1, 1, 3);
    grid->addWidget(optOnline, 3, 0, 1, 2);
    grid->addWidget(optOffline, 3, 2, 1, 2);
    grid->addWidget(cmdOK, 4, 0, 1, 2);
    grid->addWidget(cmdCancel, 4, 2, 1, 2);
    grid->addWidget(SetupCmd, 5, 0);
    grid->addWidget(cmdSet, 5, 1);
    grid->addWidget(cmdSetPrn, 5, 2);
    grid->addWidget(PcAnyCmd, 5, 3);
    grid->addWidget(chkCcBcp, 6, 0);
    grid->addWidget(SendMsgLbl, 6, 1, 1, 3);
    grid->addWidget(Prs, 7, 0, 1, 4);

    connect(cmdOK, &QPushButton::clicked, this, &frmLog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLog::cmdCancel_Click);
    connect(SetupCmd, &QPushButton::clicked, this, &frmLog::SetupCmd_Click);
    connect(cmdSet, &QPushButton::clicked, this, &frmLog::cmdSet_Click);
    connect(cmdSetPrn, &QPushButton::clicked, this, &frmLog::cmdSetPrn_Click);
    connect(PcAnyCmd, &QPushButton::clicked, this, &frmLog::PcAnyCmd_Click);
    connect(chkCcBcp, &QCheckBox::clicked, this, &frmLog::chkCcBcp_Click);
    // `clicked` comes from the user and not from setChecked(), so the handlers can check their own
    // button without calling themselves again.
    connect(optOnline, &QRadioButton::clicked, this, &frmLog::optOnline_Click);
    connect(optOffline, &QRadioButton::clicked, this, &frmLog::optOffline_Click);
    // Apostrophes never stay in the boxes: the texts may go into statements.
    for (QLineEdit *box : {txtID, txtPwd}) {
        // setText() moves the cursor to the end, so its place is worked out first: with a'b and
        // the cursor at 3, one apostrophe lies before it and it returns to 2. The change fires
        // this handler again, which then stops at the first test.
        connect(box, &QLineEdit::textChanged, this, [box](const QString &text) {
            if (!text.contains(u'\'')) return;
            const int pos = box->cursorPosition();
            const int before = int(text.left(pos).count(u'\''));
            QString clean = text;
            clean.remove(u'\'');
            box->setText(clean);
            box->setCursorPosition(pos - before);
        });
        box->installEventFilter(this);
    }
    // Key preview: the window sees every key of its controls first.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    installEventFilter(this);
    // Follows giOnLine as it stands now; Form_Load() sets that value and colours the buttons
    // again.
    setOptionColours();
}

frmLog::~frmLog() = default;

// The setup, remote and database settings dialogs are run through this one call.
int frmLog::runModal(QDialog *dialog) { return dialog->exec(); }

// The flag tells whoever ran this window that the rejection means the end of the program. done()
// only closes the window: the calling function goes on, so callers that have more steps must
// return right after it.
void frmLog::endTheProgram()
{
    m_endProgram = true;
    done(QDialog::Rejected);
}

// False means the program must not start; the cashier has been told by then and m_endProgram is
// set.
bool frmLog::Form_Load()
{
    lblDate->setText(QStringLiteral("Ver 2021.01.10") + QStringLiteral(" (TM)"));
    // Comes before the date is read, so the work date below follows the clock if this call has set
    // it.
    SetClockFromWeb(*g_web);
    const QDate today = QDate::currentDate();
    giWorkYear = qint16(today.year());
    giWorkMon = qint16(today.month());
    giWorkDay = qint16(today.day());

    // A folder the program cannot write into would otherwise be taken for a copy already running.
    const QString lockFile = ProgramFolder::file(QStringLiteral("VokKemra.lock"));
    QString unwritable = ProgramFolder::writeProblem({RegistryFilePath(gsRegApp), lockFile});
    // The lock is tried only in a folder that can be written to. A failed try has two causes, told
    // apart next: another copy holds the lock, or the lock file itself could not be used.
    if (unwritable.isEmpty() && !instanceLock().tryAcquire()) {
        if (instanceLock().heldByAnother()) {
            MsgBox(QStringLiteral("이미 프로그램이 실행중입니다 !"), vbInformation, QStringLiteral("실행오류"));
            m_endProgram = true;
            return false;
        }
        unwritable = QStringLiteral("프로그램 파일에 쓸 수 없습니다: ") + lockFile;
    }
    if (!unwritable.isEmpty()) {
        MsgBox(unwritable + QStringLiteral("\n프로그램을 시작할 수 없습니다. 관리자에게 알려 주십시오."), vbCritical, QStringLiteral("실행오류"));
        m_endProgram = true;
        return false;
    }

    // Loaded only once the lock is held, so a second copy stops before it touches the settings.
    // The lines below need the values from here.
    LoadOrCreatePosSet();
    SavePosSetting(QStringLiteral("gsSetVerInfo"), QCoreApplication::applicationVersion().isEmpty()
                                                       ? QStringLiteral("1.0.0")
                                                       : QCoreApplication::applicationVersion());
    // loginSequence() compares this with VokMainVersion and warns when the shop's number is lower.
    giMainVersionNeed = 200;
    // Each load starts online, whatever was chosen the last time.
    giOnLine = 1;
    optOnline->setChecked(true);
    setOptionColours();

    // Only when both are stored are the boxes filled and locked. A locked box cannot take the
    // focus, which is why the focus code in this window asks isEnabled() first.
    if (!gsSetID.isEmpty() && !gsSetPWD.isEmpty()) {
        txtID->setText(gsSetID);
        txtPwd->setText(gsSetPWD);
        txtID->setEnabled(false);
        txtPwd->setEnabled(false);
    }
    wakePrinter();
    ShowCcBcpSet();
    // mkpath() also succeeds where the folder already exists; a failure here does not stop the
    // start.
    QDir().mkpath(ProgramFolder::file(QStringLiteral("VokBackup")));
    QDir().mkpath(ProgramFolder::file(QStringLiteral("VokBackup/Print")));
    // The last part is the counter number plus 10, so counter 3 gets 13.
    gsPosPcIp = QStringLiteral("192.168.0.") + QString::number(giSetPosNo + 10);
    return true;
}

// Sends a few bytes to a serial printer of type 4 or 5 and does nothing for other types or ports.
// It needs the settings already loaded.
void frmLog::wakePrinter()
{
    if (!gsSetPrnPort.startsWith(QLatin1String("COM"))) return;
    if (giSetPrint != 4 && giSetPrint != 5) return;
    qint16 portNo = 0;
    try {
        // "COM3" gives 3. A number below 0 or above 32767 would not fit qint16 and becomes 0; one
        // too large even for Currency throws, and nothing is sent.
        const Currency n = gcVal(gsSetPrnPort.mid(3));
        portNo = (n > Currency(32767) || n < Currency(0)) ? qint16(0) : qint16(n.toInt64());
    } catch (const CurrencyOverflow &) {
        return;
    }
    // The port number is turned into a device by the counter's own port map; without a device
    // there is nothing to wake.
    const QString device = gsSerialDevicePath(portNo, GetPosSetting(QStringLiteral("gsSetPortMap")));
    if (device.isEmpty()) return;
    // The error text is dropped on purpose: a printer that does not answer must not hold up the
    // login window.
    QString ignored;
    if (giSetPrint == 4)
        serialLink().sendOnce(device, QStringLiteral("9600,N,8,1"), true, gbToCp949(QStringLiteral("테스트")), &ignored);
    else
        serialLink().sendOnce(device, QStringLiteral("9600,N,8,1"), false, QByteArray("\x1bi"), &ignored);
}

void frmLog::ShowCcBcpSet()
{
    // Values outside 0 to 1 count as 0, so a stored 2 shows an empty box. setChecked() does not
    // fire `clicked`, so showing the setting does not write it back.
    const Currency v = gcGetPosSetting(QStringLiteral("giSetCcBcp"));
    giSetCcBcp = (v < Currency(0) || v > Currency(1)) ? qint16(0) : qint16(v.toInt64());
    chkCcBcp->setChecked(giSetCcBcp == 1);
}

// The focus is set after the base class has handled the event, and again each time the window is
// shown.
void frmLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// With a stored login the ID box is locked, so the focus goes to the confirm button and one key
// press is enough.
void frmLog::Form_Activate()
{
    if (txtID->isEnabled()) txtID->setFocus();
    else cmdOK->setFocus();
}

// 1 is online and 2 is offline; any other value leaves both buttons in the plain colour.
void frmLog::setOptionColours()
{
    setBack(optOnline, gVbColor(giOnLine == 1 ? kOptionChosen : kOptionOther));
    setBack(optOffline, gVbColor(giOnLine == 2 ? kOptionChosen : kOptionOther));
}

// F1 calls this as well as the mouse, so it checks the button itself instead of counting on the
// click to have done so.
void frmLog::optOnline_Click()
{
    optOnline->setChecked(true);
    giOnLine = 1;
    setOptionColours();
    if (txtID->isEnabled()) txtID->setFocus();
}

// Only records the choice; the connection is opened when the cashier confirms.
void frmLog::optOffline_Click()
{
    optOffline->setChecked(true);
    giOnLine = 2;
    setOptionColours();
    if (txtID->isEnabled()) txtID->setFocus();
}

// Does three jobs for the window and its controls: colours the input boxes by focus, claims the
// window's keys from shortcuts, and acts on key presses. Returning true ends the event there, so a
// key handled here does not reach the control or QDialog.
bool frmLog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        // For other widgets the cast gives null, which equals neither box.
        if (box == txtID || box == txtPwd) {
            const bool in = event->type() == QEvent::FocusIn;
            setBack(box, in ? QColor(Qt::yellow) : QColor(Qt::white));
            // Queued so that it runs after the event in hand; when the mouse brought the focus,
            // the rest of the click would otherwise undo the selection.
            if (in) QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = ke->key();
    if (event->type() == QEvent::ShortcutOverride) {
        // Keep the window's keys away from shortcuts so they arrive here as key presses.
        if (key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F4)) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which the
            // switch below then handles.
            event->accept();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    switch (key) {
    // Taken here so that Escape does not reach QDialog, which would close the window without
    // setting m_endProgram.
    case Qt::Key_Escape:
    case Qt::Key_F4: cmdCancel_Click(); return true;
    case Qt::Key_F1: optOnline_Click(); return true;
    case Qt::Key_F2: optOffline_Click(); return true;
    case Qt::Key_F3: cmdOK_Click(); return true;
    default: break;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Shift with Tab normally arrives as Backtab, which counts as back; the modifier test keeps a
    // shifted Tab from moving forward.
    const bool forward = enter || key == Qt::Key_Down || (key == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier));
    const bool back = key == Qt::Key_Up || key == Qt::Key_Backtab;
    // The ID box is the first field, so a key that goes back is swallowed and the focus stays.
    if (watched == txtID && (forward || back)) {
        if (forward && txtPwd->isEnabled()) txtPwd->setFocus();
        return true;
    }
    // Each forward key confirms the login here, so Tab and Down do the same as Enter.
    if (watched == txtPwd && (forward || back)) {
        if (forward) cmdOK_Click();
        else if (txtID->isEnabled()) txtID->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLog::cmdCancel_Click()
{
    // Drops the main connection that an earlier attempt may have left open.
    gAdoMain.reset();
    endTheProgram();
}

void frmLog::SetupCmd_Click()
{
    const QString code = InputBox(QStringLiteral("* 인증번호를 입력하세요...... ?"), QStringLiteral("인증번호"), true);
    // An empty or wrong code gives the same message and changes nothing. When setup asks for the
    // program to end, this window ends with it.
    if (code == gsMaintenanceCode()) {
        frmSetup setup(this);
        runModal(&setup);
        if (setup.endProgram()) endTheProgram();
    } else {
        MsgBox(QStringLiteral("인증번호 오류...... !"), vbInformation, QStringLiteral("인증실패"));
    }
}

// Only fills the two boxes. The database settings open when the cashier then confirms, where
// loginSequence() recognises this pair. A wrong code is passed over without a message.
void frmLog::cmdSet_Click()
{
    const QString code = InputBox(QStringLiteral("설정비밀번호를입력하세요??"), QStringLiteral("설정번호"), true);
    if (code != gsMaintenanceCode()) return;
    txtID->setText(gsServiceLoginID());
    txtPwd->setText(code);
}

void frmLog::cmdSetPrn_Click() { PrintSettingsSummary(); }

void frmLog::PcAnyCmd_Click()
{
    PcAnyFrm remote(this);
    runModal(&remote);
    // The keyboard comes back to the login's ID box, also where no window manager hands it back.
    activateWindow();
    if (txtID->isEnabled()) txtID->setFocus();
    else cmdOK->setFocus();
}

void frmLog::chkCcBcp_Click()
{
    // Stored at once, so the choice holds even if the login is then cancelled.
    giSetCcBcp = chkCcBcp->isChecked() ? 1 : 0;
    SavePosSetting(QStringLiteral("giSetCcBcp"), QString::number(giSetCcBcp));
}

// Catches what any stage throws and keeps the window open for another try. The wait cursor is
// already gone by then, because leaving loginSequence() destroys its WaitCursor before the message
// shows.
void frmLog::cmdOK_Click()
{
    try {
        loginSequence();
    } catch (const std::exception &e) {
        ShowFailure(windowTitle(), m_doing, m_kept, DbFailure::fromException(e, QStringLiteral("cmdOK_Click")), vbOKOnly);
        Prs->setValue(0);
    }
}

// Replaces both texts at once. A stage with its own text must be followed by another call, or a
// later failure would be reported under the wrong name.
void frmLog::doing(const QString &what, const QString &kept)
{
    m_doing = what;
    m_kept = kept;
}

// Returns early at each refusal, either back in the login window or after endTheProgram(); only
// accept() near the end means success. It may run again in the same window, so connections and
// kept settings are renewed on the way.
void frmLog::loginSequence()
{
    WaitCursor wait;
    doing(QStringLiteral("로그인하지 못했습니다."));
    // A database the login cannot use: the cashier reads why, back in the login window.
    const auto refused = [&wait, this](const QString &why) {
        // The pointer goes back to normal before the box opens, since the cashier has to answer
        // it.
        wait.restore();
        MsgBox(why, vbCritical, QStringLiteral("DB연결실패"));
        backToLogin();
    };

    // Service login: the database settings instead of a login.
    if (txtPwd->text() == gsMaintenanceCode() && txtID->text() == gsServiceLoginID()) {
        wait.restore();
        frmDBSet dbSet(this);
        runModal(&dbSet);
        endTheProgram();
        return;
    }

    // A terminal database file no sale could be written to is told before anything opens it.
    if (const QString why = gsSqliteFileProblem(gsSetPosDB, QStringLiteral("단말기"), gbProgramTable); !why.isEmpty()) {
        refused(why + QStringLiteral("\n파일은 바꾸지 않았습니다. 판매를 저장할 수 없어 로그인하지 않습니다.\n"
                                     "관리자에게 알려 단말기 DB 설정이나 파일을 확인하십시오."));
        return;
    }

    if (giOnLine == 1) {
        // Another program's file named as the shop database is refused before anything opens it, so nothing in it
        // changes (not even its journal) and no table of ours is offered there.
        if (gsSetMainDB != gsSetPosDB) {
            if (const QString why = gsSqliteFileProblem(gsSetMainDB, QStringLiteral("매장"), gbProgramTable); !why.isEmpty()) {
                refused(why + QStringLiteral("\n파일은 바꾸지 않았습니다. 온라인으로 로그인하지 않습니다.\n"
                                             "오프라인(F2)으로 로그인하면 이 계산대의 단말기 DB로 판매를 계속할 수 있습니다. "
                                             "관리자에게 알려 매장 DB 설정이나 파일을 확인하십시오."));
                return;
            }
        }
        // An unreachable shop leads back to the login, where offline can still be chosen. The
        // terminal's own database has nothing to fall back on, so its failure in the branch below
        // ends the program.
        if (const QString why = openShopOrWhy(); !why.isEmpty()) {
            refused(why);
            return;
        }
    } else if (giOpenConnection(gAdoMain, 1) != 0) {
        endTheProgram();
        return;
    }
    // A shop database nobody has made the tables of yet: the cashier is told how, and may sell offline meanwhile.
    doing(QStringLiteral("매장 DB를 확인하지 못했습니다."));
    // Asked only when the shop has a database of its own. Where shop and terminal share one,
    // CreateBaseTables() further down makes the tables.
    if (giOnLine == 1 && gsSetMainDB != gsSetPosDB && gbLoginTablesMissing(gAdoMain)) {
        wait.restore();
        MsgBox(gsNoShopTablesText(), vbExclamation, QStringLiteral("설정오류"));
        if (txtID->isEnabled()) txtID->setFocus();
        return;
    }
    // A new login reads the shop settings anew.
    ForgetKeptSettings();
    // Any value but 1 stops the login until the maintenance code is given; a wrong code ends the
    // program.
    if (glRegInt(QStringLiteral("VokMultiTable")) != 1) {
        wait.restore();
        MsgBox(QStringLiteral("* DB설정이 단일모드에서 실행할 수 없습니다 !"), vbInformation, QStringLiteral("설정오류"));
        const QString code = InputBox(QStringLiteral("* 계속하려면 인증번호를 입력하세요...... ?"), QStringLiteral("인증번호"), true);
        if (code != gsMaintenanceCode()) {
            MsgBox(QStringLiteral("인증번호 오류...... !"), vbInformation, QStringLiteral("인증실패"));
            endTheProgram();
            return;
        }
        // The earlier cursor was restored for the boxes, so a new one is set and `active` marks it
        // as owed again.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        wait.active = true;
    }

    // Serial ports the sales window opens.
    if (giSetDisp != 0) {
        // Default port by counter type: type 0 gets 3 with display 5 and otherwise 2, types 1 and
        // 4 get 6, types 2, 3 and 5 get 4. Other types leave the port as it was.
        switch (giSetPos) {
        case 0: giCdpPortNo = giSetDisp == 5 ? 3 : 2; break;
        case 1:
        case 4: giCdpPortNo = 6; break;
        case 2:
        case 3:
        case 5: giCdpPortNo = 4; break;
        default: break;
        }
        if (giSetPos >= 0 && giSetPos <= 5) gsCdpSettings = QStringLiteral("9600,n,8,1");
        // A port set by hand overrides the default chosen above.
        if (giSetDisPortNo != 0) giCdpPortNo = giSetDisPortNo;
    }
    giScanPortNo = giSetScanPort;
    gsScanSettings = gsSetScan;

    // Connections anew, then the tables.
    const qint16 mainWhich = giOnLine == 1 ? 0 : 1;
    // The first connection served the checks above; this one is opened after the settings were
    // read anew.
    gAdoMain.reset();
    if (const QString why = mainWhich == 0 ? openShopOrWhy() : QString(); !why.isEmpty()) {
        refused(why);
        return;
    }
    // Offline both gAdoMain and gAdoPos open the terminal's database, so the code below can use
    // gAdoMain in either mode. Online the first half is skipped, as the shop was opened just
    // above.
    if ((mainWhich != 0 && giOpenConnection(gAdoMain, mainWhich) != 0) || giOpenConnection(gAdoPos, 1) != 0) {
        endTheProgram();
        return;
    }
    // A server's shop whose login owns its tables could change what guards the books: told, by what it lacks.
    if (mainWhich == 0) {
        doing(QStringLiteral("매장 DB의 장부 보호를 확인하지 못했습니다."));
        // A warning only: the login goes on after the box, with the wait cursor set again.
        if (const QStringList lacks = SqlDialect::booksWallLacks(gAdoMain); !lacks.isEmpty()) {
            wait.restore();
            MsgBox(QStringLiteral("매장 DB가 장부를 보호하도록 준비되지 않았습니다.\r\n") + lacks.join(QStringLiteral("\r\n"))
                       + QStringLiteral("\r\n판매는 할 수 있지만, 서버 관리자가 설명서에 있는 서버 매장의 장부 보호 단계로 매장 DB를 "
                                        "다시 준비해야 합니다."),
                   vbExclamation, QStringLiteral("매장 DB 보호"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            wait.active = true;
        }
    }
    doing(QStringLiteral("데이터베이스의 테이블을 만들지 못했습니다."),
          QStringLiteral("이미 만든 테이블은 남아 있어 다시 로그인하면 나머지를 만듭니다."));
    // Needs both connections open. An exception here leaves the login under the text set just
    // above.
    CreateBaseTables();
    CreateMonTables(todayYyMm());
    // The shop's tables the sending of offline sales writes: made here, so that failing to make them is told as such.
    if (mainWhich == 0 && gAdoMain->identity() != gAdoPos->identity()) {
        EnsureSendLog();
        EnsureChitReturns(gAdoMain);
    }
    doing(QStringLiteral("로그인하지 못했습니다."));

    // Told but not enforced: with 200 needed, 199 brings the message and the login still goes on.
    if (glRegInt(QStringLiteral("VokMainVersion")) < giMainVersionNeed)
        MsgBox(QStringLiteral("메인프로그램과 버전호환이 맞지 않습니다..메인프로그램을 업데이트하세요"), vbInformation,
               QStringLiteral("버전정보"));

    // A coin port of 0 means none was set, and 2 is used.
    if (giSetPos != 0 && giSetCoin == 2) CoinOpen(giSetCoinPortNo == 0 ? qint16(2) : giSetCoinPortNo);

    // The cashier. A user without a person row still logs in, with empty person fields.
    RsPtr rs;
    const DbBackend b = gAdoMain->backend();
    // ID and password are bound as values in the order of the two comparisons, not put into the
    // text. textEquals() writes each comparison for the backend in use. The left join keeps a user
    // whose person row is missing.
    const SqlStatement userCheck(QStringLiteral(" Select  A.*, B.PcdNo, B.PcdName, B.PcdMbTele "
                                                " From    LogOn A Left Join PsnCode B On A.LogPsnKey = B.PcdKey "
                                                " Where   ")
                                     + SqlDialect::textEquals(b, QStringLiteral("A.LogID"))
                                     + QStringLiteral("   And   ") + SqlDialect::textEquals(b, QStringLiteral("A.LogPwd")),
                                 {txtID->text(), txtPwd->text()});
    // No row gives one message for both a wrong ID and a wrong password, and the connections stay
    // open until the next try renews them.
    if (glOpenRs(gAdoMain, rs, userCheck) == 0) {
        CloseRs(rs);
        MsgBox(QStringLiteral("사용자ID 또는 비밀번호를 확인하세요"), vbInformation, QStringLiteral("로그인실패"));
        if (txtID->isEnabled()) txtID->setFocus();
        return;
    }
    // The fields are copied out before CloseRs(), since the later stages and the sales window read
    // the globals.
    gsLogID = gsVal(rs->field(QStringLiteral("LogID")));
    gsLogPwd = gsVal(rs->field(QStringLiteral("LogPwd")));
    gcLogPsnKey = gcVal(rs->field(QStringLiteral("LogPsnKey")));
    gcLogPsnNo = gcVal(rs->field(QStringLiteral("PcdNo")));
    gsLogPsnName = gsVal(rs->field(QStringLiteral("PcdName")));
    gsLogPsnTel = gsVal(rs->field(QStringLiteral("PcdMbTele")));
    giLogPosNo = giSetPosNo;
    CloseRs(rs);

    if (giOnLine == 1) {
        // The sending reports through these callbacks, which hold `this`; the object lives only in
        // this block, while the window is still open.
        SendProgress progress;
        progress.message = [this](const QString &m) {
            SendMsgLbl->setText(m);
            // Draws the text at once; an ordinary update would wait until the sending gives
            // control back to the event loop.
            SendMsgLbl->repaint();
        };
        progress.percent = [this](int p) { Prs->setValue(p); };
        // No second login can start while the sending runs.
        progress.enableControls = [this](bool on) {
            for (QWidget *w : std::initializer_list<QWidget *>{txtID, txtPwd, cmdOK, cmdCancel, SetupCmd, cmdSet, cmdSetPrn, PcAnyCmd})
                if (w) w->setEnabled(on);
        };
        doing(QStringLiteral("오프라인 판매를 매장 DB로 보내지 못했습니다."),
              QStringLiteral("보내지 못한 판매는 단말기 DB에 그대로 있어 다음 온라인 로그인 때 다시 보냅니다."));
        // The three exchanges run one after the other, each under its own text. If one throws, the
        // later ones and the rest of the login are left out.
        SendOffLineData(progress);
        // A sale the shop took while the program died before its terminal copy was stored.
        doing(QStringLiteral("매장 DB에만 있는 판매를 단말기 DB에 복구하지 못했습니다."),
              QStringLiteral("판매는 매장 DB에 그대로 있어 다음 온라인 로그인 때 다시 복구합니다."));
        RestoreMissingTerminalCopies();
        // The returns the shop holds of this counter's offline sales: offline the counter refuses them too.
        doing(QStringLiteral("매장의 반품 기록을 단말기 DB에 받지 못했습니다."),
              QStringLiteral("반품 기록은 매장 DB에 그대로 있어 다음 온라인 로그인 때 다시 받습니다."));
        CopyShopReturns(giSetPosNo);
        doing(QStringLiteral("로그인하지 못했습니다."));
        // A return made offline of a chit another counter had returned meanwhile: the money left twice.
        if (!gsReturnsPaidTwice.isEmpty()) {
            wait.restore();
            MsgBox(gsReturnsPaidTwiceText(gsReturnsPaidTwice), vbExclamation, QStringLiteral("반품확인"));
            gsReturnsPaidTwice.clear();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            wait.active = true;
        }
        // Offline chits the shop's books refuse: kept here, never booked without a word.
        if (!gsSendKeptOut.isEmpty()) {
            wait.restore();
            MsgBox(gsSendKeptOutText(gsSendKeptOut), vbExclamation, QStringLiteral("장부확인"));
            gsSendKeptOut.clear();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            wait.active = true;
        }
    }

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Codes are fetched at the first online login of a date, and only where the terminal has a
    // database apart from the shop's. A giSetCcNot other than 0 turns this off.
    if (giSetCcNot == 0 && today != gsCodeDate && giOnLine == 1 && gsSetPosDB != gsSetMainDB) {
        gsCodeDate = today;
        SavePosSetting(QStringLiteral("gsCodeDate"), gsCodeDate);
        doing(QStringLiteral("코드를 받지 못했습니다."), QStringLiteral("받지 못한 자료는 단말기 DB에 받기 전 그대로 있습니다."));
        // The CC+ box of this window chooses which of the two ways is taken.
        if (giSetCcBcp != 0) ShowCodeReceive();
        else CopyCcCode();
        doing(QStringLiteral("로그인하지 못했습니다."));
    }

    // A refusal ends the attempt without a message from here, and the login window stays open.
    if (!RunCardStartup()) return;

    // Cleared in any case, so a list loaded by an earlier login does not stay when the setting is
    // now off.
    gtMultiComp.clear();
    if (glRegInt(QStringLiteral("PosMultiCardDanSelt")) == 1) LoadMultiComp();

    // Catches its own failure, so a log row that cannot be written does not undo a login that has
    // worked.
    WriteLoginLog(1, kPlgLogin, QString(), QString(), QString());

    // The login's work is done: what opens from here waits on the cashier, not the pointer on the login.
    wait.restore();
    // Closes the login window, but this function runs on and opens the sales window itself.
    accept();
    m_main = new frmMain;
    // The sales window deletes itself when it is closed; nothing here frees it.
    m_main->setAttribute(Qt::WA_DeleteOnClose);
    m_main->show();
    // The keyboard goes to the sales window at once, with or without a window manager to hand it over.
    m_main->raise();
    m_main->activateWindow();
    // Card approvals and cash receipts an earlier run left standing at the host without a row are settled now.
    // So are the multi-merchant cancellation window's requests an earlier run left without their sale stored.
    SettleStandingResults(true);
    // Tested again because the window may have been closed, and so deleted, before the settling
    // came back.
    if (m_main) {
        m_main->activateWindow();
        m_main->vaSpread1->setFocus();
    }
}

// An empty text means gAdoMain is open. A failure is logged here but not shown: the caller gets
// the cause and the way out as one text for its own message box.
QString frmLog::openShopOrWhy()
{
    DbFailure failure;
    if (gbOpenConnectionQuiet(gAdoMain, 0, &failure)) return {};
    const QString what = QStringLiteral("매장 DB(메인 컴퓨터)에 연결하지 못해 온라인으로 로그인할 수 없습니다.");
    LogFailure(what, failure);
    // The counter can go on selling on its own database.
    return what + QStringLiteral("\r\n") + gsFailureCause(failure)
         + QStringLiteral("\r\n오프라인(F2)으로 로그인하면 이 계산대의 단말기 DB로 판매를 계속할 수 있습니다. "
                          "오프라인 판매는 다음 온라인 로그인 때 매장 DB로 보냅니다.");
}

// Puts the window back as it was before the attempt: progress at 0, window active, focus where
// typing or confirming can start.
void frmLog::backToLogin()
{
    Prs->setValue(0);
    activateWindow();
    if (txtID->isEnabled()) txtID->setFocus();
    else cmdOK->setFocus();
}

// Wraps WritePosLogs() so that an exception ends here with a message of its own. Let through, it
// would reach cmdOK_Click() and be told as a failed login.
void WriteLoginLog(qint32 rowNo, qint16 kind, const QString &text1, const QString &text2, const QString &text3)
{
    try {
        WritePosLogs(rowNo, kind, text1, text2, text3);
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("로그인"), QStringLiteral("로그인 기록을 남기지 못했습니다."), QStringLiteral("로그인은 계속됩니다."),
                    DbFailure::fromException(e, QStringLiteral("WriteLoginLog")), vbOKOnly);
    }
}
