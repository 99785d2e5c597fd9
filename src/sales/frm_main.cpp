/*
 * Builds the sales window, loads its starting state and takes it through first activation, shift
 * closing and exit. The constructor creates the sale area, the status bar and the timers before
 * Form_Load fills them from the settings and session globals. The first activation then purges old
 * sales and tries the integrated-customer connection, work that is not repeated on later
 * activations. Other windows are opened through hooks, and the buttons here show a notice when
 * theirs is not set. Closing the window or the shift first asks about a sale whose storing is in
 * doubt.
 */
#include "sales/frm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "foundation/web_clock.h"
#include "platform/scan_port.h"
#include "platform/web_fetch.h"
#include "printing/receipt_sender.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/sale_reader.h"
#include "records/sale_writer.h"
#include "foundation/not_available.h"
#include "sales/closing_hooks.h"
#include "sales/customer_hooks.h"
#include "settlement/settlement_state.h"
#include "sales/partner_receivable.h"
#include "sales/sale_grid.h"
#include "settlement/cash_settlement.h"
#include "sales/sales_state.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"

namespace {
// The window now in use, or null when there is none. The constructor sets it and the destructor
// clears it.
frmMain *g_instance = nullptr;
HttpWebFetch g_http;
// Points at the built-in client unless setWebClient put another in its place. Form_Load reads the
// clock through it during construction, so a replacement has to be set before the window is
// created.
WebFetch *g_web = &g_http;
ScanPort *g_scanPort = nullptr;
} // namespace

frmMain *frmMain::instance() { return g_instance; }

// Picks the widget that should get the keyboard: a usable line edit that had it, otherwise the
// grid, otherwise whatever had it or the window itself. A hidden window gives null, so callers
// have to check.
QWidget *frmMain::KeyboardHome()
{
    if (!isVisible()) return nullptr;
    // The cashier goes on typing in the box the window was opened from; a button that opened it, or nothing,
    // gives the keyboard to the grid, where the next scan goes.
    QWidget *had = focusWidget();
    // qobject_cast gives null for a null pointer too, so a window without a focus widget falls
    // through to the grid.
    if (qobject_cast<QLineEdit *>(had) && had->isVisible() && had->isEnabled()) return had;
    if (vaSpread1->isVisible() && vaSpread1->isEnabled()) return vaSpread1;
    return had ? had : this;
}

void frmMain::setScanPort(ScanPort *port) { g_scanPort = port; }
ScanPort *scanPortOverride() { return g_scanPort; }

// Null brings back the built-in client. The caller keeps ownership, and the object has to live as
// long as it is set here.
void frmMain::setWebClient(WebFetch *fetch) { g_web = fetch ? fetch : &g_http; }

// Only code 5 looks at signPad, where 1 selects the caption ending in (S). An unknown code gives
// "?", the same text lblVan starts with.
QString frmMain::gsVanCaption(qint16 van, qint16 signPad)
{
    switch (van) {
    case 0: return QStringLiteral("(주)엔씨밴");
    case 1: return QStringLiteral("Kicc");
    case 2: return QStringLiteral("금융결제원");
    case 3: return QStringLiteral("사용안함");
    case 4: return QStringLiteral("KMPOS");
    case 5: return signPad == 1 ? QStringLiteral("스마트로(S)") : QStringLiteral("스마트로");
    case 6: return QStringLiteral("KS-Net");
    case 7: return QStringLiteral("스타밴");
    case 8: return QStringLiteral("KOCES");
    case 9: return QStringLiteral("나이스(S)");
    case 10: return QStringLiteral("KIS");
    default: return QStringLiteral("?");
    }
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Set before any widget is built, so code that runs during construction already finds the
    // window through instance().
    g_instance = this;
    auto *central = new QWidget(this);
    auto *box = new QVBoxLayout(central);
    lblDate = new QLabel(QStringLiteral("Ver 0000.00.00"), central);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    box->addWidget(lblDate);
    buildSaleArea(central);
    setCentralWidget(central);

    auto *status = new QWidget(this);
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(4, 0, 4, 0);
    lblLine = new QLabel(QStringLiteral("온 라 인"), status);
    lblVan = new QLabel(QStringLiteral("?"), status);
    lblSaName = new QLabel(status);
    txtPosNo = new QLineEdit(status);
    txtPosNo->setReadOnly(true);
    txtPosNo->setMaximumWidth(60);
    lblNow = new QLabel(QStringLiteral("0000-00-00"), status);
    lblTime = new QLabel(QStringLiteral("00:00:00"), status);
    // One table gives the status widgets their object names and, by its order, their places from
    // left to right.
    const struct { QWidget *w; const char *name; } named[] = {
        {lblLine, "lblLine"}, {lblVan, "lblVan"}, {lblSaName, "lblSaName"},
        {txtPosNo, "txtPosNo"}, {lblNow, "lblNow"}, {lblTime, "lblTime"}};
    for (const auto &n : named) {
        n.w->setObjectName(QLatin1String(n.name));
        row->addWidget(n.w);
    }
    row->addStretch(1);
    // Central link: master-data copy and re-send of a day; the grid keeps the keyboard.
    // Integrated points: online while the central customer database is connected.
    TotPointLbl = new QLabel(giTsState == 2 ? QStringLiteral("통합포인트온라인") : QStringLiteral("통합포인트오프라인"), status);
    TotPointLbl->setObjectName(QStringLiteral("TotPointLbl"));
    {
        QPalette p = TotPointLbl->palette();
        // VB colours keep red in the lowest byte: 0x000080FF is red 255, green 128, blue 0, an
        // orange. ShowCstOffLine uses the same colour and caption, so a change belongs in both.
        p.setColor(QPalette::WindowText, gVbColor(giTsState == 2 ? 0x00000000 : 0x000080FF));
        TotPointLbl->setPalette(p);
    }
    CstCcCmd = new QPushButton(QStringLiteral("통합고객(00)"), status);
    CstCcCmd->setObjectName(QStringLiteral("CstCcCmd"));
    CstCcCmd->setFocusPolicy(Qt::NoFocus);
    // Follows the state at construction. ShowCstOffLine disables the button again when the link is
    // lost.
    CstCcCmd->setEnabled(giTsState == 2);
    row->addWidget(TotPointLbl);
    row->addWidget(CstCcCmd);
    buildCstLink(status, row);
    CmdCC = new QPushButton(QStringLiteral("CC"), status);
    CmdCC->setObjectName(QStringLiteral("CmdCC"));
    cmdRebuild = new QPushButton(QStringLiteral("데이타재전송"), status);
    cmdRebuild->setObjectName(QStringLiteral("cmdRebuild"));
    for (QPushButton *b : {CmdCC, cmdRebuild}) {
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    connect(CmdCC, &QPushButton::clicked, this, &frmMain::CmdCC_Click);
    connect(cmdRebuild, &QPushButton::clicked, this, &frmMain::cmdRebuild_Click);
    statusBar()->addPermanentWidget(status, 1);
    // A child of the window itself and in no layout, so it can float over the sale area.
    // Form_Activate sizes and centres it by hand.
    PanDeltFme = new QFrame(this);
    PanDeltFme->setObjectName(QStringLiteral("PanDeltFme"));
    PanDeltFme->setFrameShape(QFrame::Box);
    auto *deltBox = new QVBoxLayout(PanDeltFme);
    deltBox->addWidget(new QLabel(QStringLiteral("과거판매삭제"), PanDeltFme));
    PosWaitMsgLbl = new QLabel(PanDeltFme);
    PosWaitMsgLbl->setObjectName(QStringLiteral("PosWaitMsgLbl"));
    deltBox->addWidget(PosWaitMsgLbl);
    PanDeltFme->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);

    tmrScan = new QTimer(this);
    tmrScan->setObjectName(QStringLiteral("tmrScan"));
    // A setting of 0 means 50 ms. An interval of 0 would make the timer fire whenever the event
    // loop is idle.
    tmrScan->setInterval(giSetinterval == 0 ? 50 : giSetinterval);
    connect(tmrScan, &QTimer::timeout, this, &frmMain::tmrScan_Timer);

    // Has to follow the widgets and both timers, because Form_Load writes to the labels and starts
    // Timer1.
    Form_Load();
    StartHandOff();
}

frmMain::~frmMain()
{
    // Cleared only if it still points here, so a window created later stays registered when this
    // one is destroyed.
    if (g_instance == this) g_instance = nullptr;
    if (m_scanPort) m_scanPort->close();
}

// Closing the sales screen ends the run; the action log keeps when that happened.
void frmMain::closeEvent(QCloseEvent *event)
{
    // A sale the shop may hold without the counter knowing is not left behind.
    if (gbFailedStoreUnknown && geLeaveFailedStore() == LeaveVerdict::Stay) {
        // An ignored close event keeps the window open. This happens before anything is given up,
        // so the sale goes on unchanged.
        event->ignore();
        return;
    }
    // A card approval or cash receipt kept for a sale that is not stored never outlives the screen without a word.
    GiveUpKeptResults(QStringLiteral("판매를 저장하지 않고 판매화면을 닫습니다."));
    // Nor does a chit recalled onto it.
    ForgetRecalledChits();
    SettleStandingResults(false);
    // Written after the check above, so a refused close leaves no entry saying the screen was
    // closed.
    WritePosLog(1, kPlgSalesScreenClosed, QString());
    // Also after a failed probe left it behind: a connection must not outlive the program's database driver.
    if (gfnCloseTsConnection) gfnCloseTsConnection();
    ResetWavFlags();
    event->accept();
}

// Builds the central area from top to bottom: partner line, grid, totals and two hidden input
// boxes, then the areas built by their own methods. The layout of central must be a QVBoxLayout.
// The constructor calls this before it builds the status bar, so nothing here may use lblLine,
// CmdCC or the other status widgets.
void frmMain::buildSaleArea(QWidget *central)
{
    auto *box = static_cast<QVBoxLayout *>(central->layout());
    auto *top = new QHBoxLayout;
    // Form_Load sets the same number again and then runs the look-up for it.
    txtTrsNo = new QLineEdit(QStringLiteral("88000"), central);
    txtTrsNo->setObjectName(QStringLiteral("txtTrsNo"));
    txtTrsNo->setMaximumWidth(100);
    Combo1 = new QComboBox(central);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    cmdHalin = new QPushButton(QStringLiteral("할 인"), central);
    cmdHalin->setObjectName(QStringLiteral("cmdHalin"));
    // Taking no focus keeps the keyboard where it is after a click, so the next scan or key still
    // reaches the sale.
    cmdHalin->setFocusPolicy(Qt::NoFocus);
    lblSaleDate = new QLabel(central);
    lblSaleDate->setObjectName(QStringLiteral("lblSaleDate"));
    frmTrsMast = new QFrame(central);
    frmTrsMast->setObjectName(QStringLiteral("frmTrsMast"));
    auto *misuBox = new QHBoxLayout(frmTrsMast);
    misuBox->addWidget(new QLabel(QStringLiteral("현재미수:"), frmTrsMast));
    lblTrsMisu = new QLabel(QStringLiteral("0"), frmTrsMast);
    lblTrsMisu->setObjectName(QStringLiteral("lblTrsMisu"));
    misuBox->addWidget(lblTrsMisu);
    cmdTrsMast = new QPushButton(QStringLiteral("원장보기"), frmTrsMast);
    cmdTrsMast->setObjectName(QStringLiteral("cmdTrsMast"));
    cmdTrsMast->setFocusPolicy(Qt::NoFocus);
    connect(cmdTrsMast, &QPushButton::clicked, this, &frmMain::cmdTrsMast_Click);
    misuBox->addWidget(cmdTrsMast);
    frmTrsMast->hide();
    top->addWidget(txtTrsNo);
    TrsHelpCmd = new QPushButton(QStringLiteral("?"), central);
    TrsHelpCmd->setObjectName(QStringLiteral("TrsHelpCmd"));
    TrsHelpCmd->setFocusPolicy(Qt::NoFocus);
    TrsHelpCmd->setFixedWidth(28);
    connect(TrsHelpCmd, &QPushButton::clicked, this, [this] { TrsHelpCmd_Click(); });
    top->addWidget(TrsHelpCmd);
    lblTrsName = new QLabel(central);
    lblTrsName->setObjectName(QStringLiteral("lblTrsName"));
    lblTrsPsn = new QLabel(central);
    lblTrsPsn->setObjectName(QStringLiteral("lblTrsPsn"));
    top->addWidget(lblTrsName);
    top->addWidget(lblTrsPsn);
    top->addWidget(frmTrsMast);
    top->addWidget(Combo1);
    top->addWidget(cmdHalin);
    cmdCoin = new QPushButton(QStringLiteral("동 전"), central);
    cmdCoin->setObjectName(QStringLiteral("cmdCoin"));
    cmdCoin->setFocusPolicy(Qt::NoFocus);
    connect(cmdCoin, &QPushButton::clicked, this, &frmMain::cmdCoin_Click);
    top->addWidget(cmdCoin);
    top->addWidget(lblSaleDate);
    top->addStretch(1);
    cmdTerMinate = new QPushButton(QStringLiteral("영업마감"), central);
    cmdTerMinate->setObjectName(QStringLiteral("cmdTerMinate"));
    top->addWidget(cmdTerMinate);
    box->addLayout(top);

    vaSpread1 = new SpreadGrid(central);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    SetupSaleGrid(vaSpread1);
    // The sale code reads and writes cells through this wrapper, so it is created as soon as the
    // grid is set up and before the areas further down are built.
    m_cells = std::make_unique<SaleGridCells>(vaSpread1);
    box->addWidget(vaSpread1, 1);

    auto *totals = new QGridLayout;
    // Adds a caption and its value label side by side and returns the value label. Logical column
    // c takes grid columns 2c and 2c + 1, so column 2 uses 4 and 5, and the grand total below
    // starts at 6.
    auto label = [&](const char *name, const QString &text, int r, int c, const QString &caption) {
        auto *cap = new QLabel(caption, central);
        auto *l = new QLabel(text, central);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(cap, r, c * 2);
        totals->addWidget(l, r, c * 2 + 1);
        return l;
    };
    lblSuSum = label("lblSuSum", QString(), 0, 0, QStringLiteral("수량"));
    lblDCSum = label("lblDCSum", QString(), 0, 1, QStringLiteral("할인"));
    lblNtxSum = label("lblNtxSum", QString(), 0, 2, QStringLiteral("면세"));
    lblKongSum = label("lblKongSum", QString(), 1, 0, QStringLiteral("공급가"));
    lblBugaSum = label("lblBugaSum", QString(), 1, 1, QStringLiteral("부가세"));
    lblSuHab = label("lblSuHab", QString(), 1, 2, QStringLiteral("총수량"));
    Label7 = new QLabel(QStringLiteral("합계"), central);
    Label7->setObjectName(QStringLiteral("Label7"));
    lblHabGum = new QLabel(QStringLiteral("0"), central);
    lblHabGum->setObjectName(QStringLiteral("lblHabGum"));
    lblHabGum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = lblHabGum->font();
    big.setPointSize(big.pointSize() * 2);
    lblHabGum->setFont(big);
    totals->addWidget(Label7, 0, 6);
    totals->addWidget(lblHabGum, 1, 6);
    box->addLayout(totals);

    BarScanFme = new QFrame(central);
    BarScanFme->setObjectName(QStringLiteral("BarScanFme"));
    auto *scanBox = new QHBoxLayout(BarScanFme);
    BarScanTxt = new QLineEdit(BarScanFme);
    BarScanTxt->setObjectName(QStringLiteral("BarScanTxt"));
    scanBox->addWidget(BarScanTxt);
    BarScanFme->hide();
    box->addWidget(BarScanFme);

    fraNumber = new QFrame(central);
    fraNumber->setObjectName(QStringLiteral("fraNumber"));
    auto *passBox = new QHBoxLayout(fraNumber);
    txtNumber = new QLineEdit(fraNumber);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setEchoMode(QLineEdit::Password);
    passBox->addWidget(txtNumber);
    fraNumber->hide();
    box->addWidget(fraNumber);

    connect(cmdHalin, &QPushButton::clicked, this, &frmMain::cmdHalin_Click);
    connect(cmdTerMinate, &QPushButton::clicked, this, &frmMain::cmdTerMinate_Click);
    // Unlike the other buttons of this row, this one can take the focus, so keys pressed on it
    // pass through the form's event filter first.
    cmdTerMinate->installEventFilter(this);
    // activated is emitted only when the user picks an entry, so filling the list in Form_Load
    // starts no discount. Picking the blank entry 0 just resets glGaSel; a price entry sets
    // glHalSel to 1 and then acts like the discount button.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        glGaSel = index;
        if (index > 0) {
            glHalSel = 1;
            cmdHalin_Click();
        }
    });
    buildHeldArea(central);
    buildCustomerArea(central);
    buildKeyArea(central);
    buildPartnerBox(central);
    buildLoyaltyArea(central);
    vaSpread1->installEventFilter(this);
    // The grid needs two filters: keys are delivered to the widget itself, mouse events to its
    // viewport.
    vaSpread1->viewport()->installEventFilter(this);
    BarScanTxt->installEventFilter(this);
    txtNumber->installEventFilter(this);
}

// Brings the finished widgets and the session globals to their starting state. It runs once, from
// the constructor, before the window is shown; what needs a visible window waits for
// Form_Activate.
void frmMain::Form_Load()
{
    // From now on the look-up windows' boxes discard the Enter character.
    giEnterSilent = 1;
    lblDate->setText(QStringLiteral("Ver 2021.01.10"));
    setWindowTitle(QStringLiteral("VokKemra [V.%1]").arg(QCoreApplication::applicationVersion().isEmpty()
                                                           ? QStringLiteral("1.0.0")
                                                           : QCoreApplication::applicationVersion()));
    // Done before the timer starts, so the first time shown already follows this step.
    SetClockFromWeb(*g_web);
    Timer1->start();
    // Called directly as well, or the labels would show zeros until the first tick a second later.
    Timer1_Timer();
    setupScanner();
    OpenPolePort();
    OpenCustomerDisplay();
    LoadOneMoa();

    // The position in this list is the value that goes into glGaSel: picking the third entry sets
    // 2. Reordering the entries would change which price is applied.
    Combo1->addItems({QString(), QStringLiteral("판매#A가격(정상)"), QStringLiteral("판매#B가격(할인)"), QStringLiteral("판매#C가격"),
                      QStringLiteral("특판#A가격"), QStringLiteral("특판#B가격"), QStringLiteral("특판#C가격"),
                      QStringLiteral("지정#A가격(지정)")});
    Combo1->setCurrentIndex(0);
    glGaSel = 0;
    glHalSel = 1;

    lblSaName->setText(gsLogPsnName);
    txtPosNo->setText(QString::number(giLogPosNo));
    if (giOnLine == 1) {
        lblLine->setText(QStringLiteral("온 라 인"));
    } else {
        ShowOffLine();
    }
    // Starting values that LoadToolbar adjusts to the devices further down, so they have to be set
    // before that call.
    giPrintOn = 1;
    giCoinOn = 0;
    // The last receipt (7000) is this counter's last finished sale, whichever run finished it.
    ReadLastSale();
    txtTrsNo->setText(QStringLiteral("88000"));
    // setText does not move the focus, so the handler that normally runs on leaving the field is
    // called by hand.
    txtTrsNo_LostFocus();
    lblVan->setText(gsVanCaption(giSetVan, giSetSignPad));
    LoadToolbar();
    // A database error here is passed over, and the screen still opens.
    try {
        ReadSleDate();
    } catch (const DbError &) {
    }
    // Without the main connection there is nothing to copy from. KeepOff is used rather than a
    // plain disable so that later enabling leaves the button off.
    if (giOnLine != 1) KeepOff(CmdCC);
    // A stored 0 counts as not set and is replaced by 1000, also in the settings.
    if (glRegInt(QStringLiteral("PosCstJumsu")) == 0) SetRegInt(QStringLiteral("PosCstJumsu"), 1000);
    // Any value but 0 selects 5; 0 selects 10.
    giSetJulsa = glRegInt(QStringLiteral("PosJulRound")) == 0 ? 10 : 5;
    gcPointOutGum = Currency();
    giCstIrt = qint16(glRegInt(QStringLiteral("VokSetCstIrt")));
    lblPosSpeedWait->setVisible(glRegInt(QStringLiteral("PosSpeedWait")) == 1);
    // The table is global and outlives a window, so each entry is reset for the new one.
    for (MultiGumEntry &m : gtMultiGum) m = MultiGumEntry();
    // No correction of an earlier screen carries over: its remembered chit would be paid back by the next sale.
    SetPanEditMode(0);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) FitToScreen(screen->size());
}

void frmMain::KeepOff(QPushButton *button)
{
    button->setEnabled(false);
    // Tag 1: the screen's enabling of its controls after a park or recall leaves the button alone.
    button->setProperty("Tag", 1);
}

// Matches the switches to the devices and to the saved choices. Without a device the switch goes
// to 0 before its button is coloured, so the colour agrees with the final state.
void frmMain::LoadToolbar()
{
    // Receipts and coins only where their device is set; without it the switch is off for the run.
    if (giSetPrint == 0) giPrintOn = 0;
    SetButtonColor(cmdPrint, giPrintOn);
    if (giSetPrint == 0) KeepOff(cmdPrint);
    // Any coin setting but 0 turns the switch on, replacing the 0 from Form_Load.
    giCoinOn = giSetCoin == 0 ? 0 : 1;
    SetButtonColor(cmdCoin, giCoinOn);
    if (giSetCoin == 0) KeepOff(cmdCoin);
    // The switches saved at every click, as the last run left them: a saved "1" is on.
    auto saved = [](const char *key) { return gcGetPosSetting(QLatin1String(key)) == Currency(1); };
    chkDanga->setChecked(saved("giSetDangaStop"));
    chkMisuNotPrn->setChecked(saved("giSetMisuNotPrn"));
    giSetPrintBarcode = saved("giSetPrintBarcode") ? 1 : 0;
    chkPrintBar->setChecked(giSetPrintBarcode == 1);
    // A negative copy count is raised to 0 before it is shown.
    if (giSetOiPrnSu < 0) giSetOiPrnSu = 0;
    lblOIPrnSu->setText(QString::number(giSetOiPrnSu));
}

// Changes only the label. giOnLine is left alone, so the caller has to keep it in step.
void frmMain::ShowOffLine()
{
    lblLine->setText(QStringLiteral("오프라인"));
    QPalette p = lblLine->palette();
    p.setColor(QPalette::WindowText, gVbColor(0x008080FF));
    lblLine->setPalette(p);
}

// Changes the display and its button but not giTsState, which the caller has to set.
void frmMain::ShowCstOffLine()
{
    TotPointLbl->setText(QStringLiteral("통합포인트오프라인"));
    QPalette p = TotPointLbl->palette();
    p.setColor(QPalette::WindowText, gVbColor(0x000080FF));
    TotPointLbl->setPalette(p);
    CstCcCmd->setEnabled(false);
}

void frmMain::CmdCC_Click()
{
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    // The copy needs a Yes, both database names, and two different names: a database is never
    // copied onto itself. In every other case control goes straight to giving the grid the
    // keyboard.
    if (MsgBox(QStringLiteral("* 코드 수신작업을 할까요 ?"), vbYesNo + vbInformation, QStringLiteral("코드수신")) == vbYes
        && !gsSetMainDB.isEmpty() && !gsSetPosDB.isEmpty() && gsSetMainDB != gsSetPosDB) {
        // Stored before the copy starts, so the date marks the day of the last attempt, whether or
        // not it succeeded.
        gsCodeDate = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        SavePosSetting(QStringLiteral("gsCodeDate"), gsCodeDate);
        try {
            if (gfnCodeCopy) gfnCodeCopy();
            else ShowNotAvailable(QStringLiteral("코드수신"));
        } catch (const DbError &e) {
            // The error ends here, so the focus still returns to the grid and selling can go on.
            ShowFailure(QStringLiteral("전송오류!!"), QStringLiteral("코드를 받지 못했습니다."),
                        QStringLiteral("받지 못한 자료는 단말기 DB에 받기 전 그대로 있습니다."), DbFailure::fromError(e, QStringLiteral("CmdCC_Click")));
        }
    }
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::cmdRebuild_Click()
{
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    if (gfnDataRebuild) gfnDataRebuild();
    else ShowNotAvailable(QStringLiteral("데이타재전송"));
    // The keyboard comes back to the grid once the window has closed.
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::FitToScreen(QSize screenPixels)
{
    // The design size, kept inside the screen's usable area so no column is cut off at 1024 x 768.
    QSize design(qRound(15480.0 / TwipsPerPixel), qRound(11200.0 / TwipsPerPixel));
    if (QScreen *s = QGuiApplication::primaryScreen()) design = design.boundedTo(s->availableSize());
    // With 15 twips to a pixel the design size is 1032 x 747, already wider than a 1024 screen,
    // which is why it is bounded first.
    resize(design);
    // FitMainForm runs only when both measures differ: 1920 x 1080 is fitted, while 1280 x 768
    // keeps the size set above.
    if (screenPixels.width() != 1024 && screenPixels.height() != 768) FitMainForm(0, this, screenPixels);
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event is sent when the window loses activation as well, so isActiveWindow lets only the
    // gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// The first activation runs the start-up work that needs a visible window. Every activation, the
// first included, ends by giving the grid the keyboard.
void frmMain::Form_Activate()
{
    if (giMainActOnce == 0) {
        // Set before the work begins: processEvents and a failure message can both activate the
        // window again, and the purge would otherwise start a second time inside itself.
        giMainActOnce = 1;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PosWaitMsgLbl->setText(QStringLiteral("* 과거 데이타 삭제중 *"));
        // The panel is sized to its text before it is centred, because the position depends on its
        // width: 200 wide in a window of 1000 goes to x = 400.
        PanDeltFme->adjustSize();
        PanDeltFme->move((width() - PanDeltFme->width()) / 2, (height() - PanDeltFme->height()) / 2);
        PanDeltFme->show();
        // Lets the panel paint now, since the purge keeps the event loop from running until it is
        // done.
        QCoreApplication::processEvents();
        // The purge itself decides whether the terminal is on line.
        if (gfnDeleteOldData) {
            try {
                // A database error is caught right around this call, so the panel is still hidden
                // and the wait cursor still taken back below.
                gfnDeleteOldData();
            } catch (const DbError &e) {
                // A failed purge is reported; the sales screen carries on.
                ShowFailure(QStringLiteral("과거판매삭제"), QStringLiteral("지난 판매 자료를 지우지 못했습니다."),
                            QStringLiteral("자료는 그대로 있고 판매는 계속할 수 있습니다."), DbFailure::fromError(e, QStringLiteral("DeleteOldData")));
            }
        }
        PanDeltFme->hide();
        QApplication::restoreOverrideCursor();
        // Comes after the purge because giOnLine may have changed there.
        if (giOnLine == 1) SetKoreaChar(gsPosVersionKey(giSetPosNo), QStringLiteral("Ver 2021.01.10"));
        // The integrated customers: settings read anew, then the connection attempt.
        giTsState = 0;
        // The settings have to be read before TsConnect, which relies on the state they leave in
        // giTsState.
        if (gfnReadTsServer) gfnReadTsServer();
        TsConnect();
    }
    vaSpread1->setFocus();
}

// Shows what the partner in gcTrsKey owes for the current work year and month. The amount is
// worked out before setText is reached, so a database error leaves the label untouched.
void frmMain::ShowTrsMisu()
{
    try {
        lblTrsMisu->setText(gsGumText(gcTrsMisu(gcTrsKey, giWorkYear, giWorkMon), 0));
    } catch (const DbError &) {
        // The partner look-up that asked reports nothing either; the label keeps its last amount.
    }
}

void frmMain::Timer1_Timer()
{
    // Date and time come from one reading, so they cannot disagree around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    lblNow->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    lblTime->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

void frmMain::cmdTrsMast_Click()
{
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    // The hook is expected to return once its window has closed; only then does the grid get the
    // keyboard back.
    if (gfnShowTrsIODay) gfnShowTrsIODay();
    else ShowNotAvailable(QStringLiteral("매출처 원장"));
    activateWindow();
    vaSpread1->setFocus();
}

void frmMain::cmdTerMinate_Click()
{
    // The shift is not closed over a sale the shop may hold without the counter knowing.
    if (gbFailedStoreUnknown && geLeaveFailedStore() == LeaveVerdict::Stay) {
        activateWindow();
        vaSpread1->setFocus();
        return;
    }
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    // Scans must not run into the sale while the closing window is open, so the timer rests until
    // the hook returns. The early return above comes before this line and therefore has nothing to
    // restart.
    StopScanTimer();
    if (gfnShowTerminate) gfnShowTerminate(this);
    else ShowNotAvailable(QStringLiteral("영업마감"));
    StartScanTimer();
    // No setFocus is needed after this: when the window becomes active again, changeEvent calls
    // Form_Activate, which gives the grid the keyboard.
    activateWindow();
}
