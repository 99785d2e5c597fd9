/*
 * Runs the closing window of a till: it builds the widgets, reads four sets of figures from the
 * database, shows them, and prints them as a report. The same readers serve the open closing and a
 * saved one; a SavedClosingKey tells them which. The money totals are worked out from text that
 * the float and collection readers have put in the boxes, so they have to come last. Child windows
 * hand their choices back through stored POS settings, which the command handlers read after the
 * window closes. The report takes its amounts from the boxes as they stand and queries its detail
 * sections afresh.
 */
#include "closing/frm_terminate.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "closing/amount_box.h"
#include "closing/closing_forms.h"
#include "closing/closing_windows.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "printing/receipt_sender.h"
#include "records/chit_numbering.h"
#include "records/float_records.h"

namespace {

// Red sits in the low byte and green in the next, so 0x0000FFFF is full red plus full green. Read
// as 0xRRGGBB it would be cyan.
constexpr qint32 kReturnColor = 0x0000FFFF;  // yellow
constexpr qint32 kCouponColor = 0x0000FF00;  // green

// Which of the four totals failed last, so the shift close can refuse unreliable figures.
enum { kGoods, kFloat, kCollections, kMoney };

// Sums are built from what a box shows, so a box has to be filled before any total that uses it.
Currency boxText(const QLineEdit *box) { return gcTextToGumDec(box->text()); }

QString field(const Recordset &rs, const char *name) { return gsVal(rs.field(QLatin1String(name))); }
Currency money(const Recordset &rs, const char *name) { return gcVal(rs.field(QLatin1String(name))); }

// Rows and columns count from 1. The colour goes to the cell chosen by setRow and setCol, so those
// two come first, and the grid's current cell stays there afterwards. A which of 0 paints the
// background, any other value the text.
void SetSprColor(SpreadGrid *g, int row, int col, qint32 color, int which)
{
    g->setRow(row);
    g->setCol(col);
    g->setAction(SpreadGrid::ActionActiveCell);
    if (which == 0) g->setBackColor(color);
    else g->setForeColor(color);
}

} // namespace

// Creates and connects the widgets first and calls Form_Load last, because Form_Load writes into
// the labels, boxes and grid and starts the timer. The figures themselves are not read until the
// window is shown.
frmTerminate::frmTerminate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTerminate"));
    setWindowTitle(QStringLiteral("영업마감 내역"));
    setModal(true);

    auto *box = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto label = [this](const char *name, const QString &text = QString()) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    top->addWidget(new QLabel(QStringLiteral("판매사원"), this));
    lblSaNo = label("lblSaNo");
    lblSaName = label("lblSaName");
    lblLoad = label("lblLoad");
    lblDate = label("lblDate");
    lblTime = label("lblTime");
    for (QLabel *l : {lblSaNo, lblSaName, lblLoad}) top->addWidget(l);
    top->addStretch(1);
    top->addWidget(lblDate);
    top->addWidget(lblTime);
    box->addLayout(top);

    auto *middle = new QHBoxLayout;
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setMaxCols(6);
    vaSpread1->setHorizontalHeaderLabels({QStringLiteral("바코드"), QStringLiteral("상품명 & 규격"), QStringLiteral("수량"),
                                          QStringLiteral("판매합계"), QString(), QString()});
    // setColWidth counts columns from 1, so this is the barcode column; setColumnHidden in
    // Form_Load counts from 0.
    vaSpread1->setColWidth(1, 14);
    vaSpread1->setColWidth(2, 26);
    vaSpread1->setColWidth(3, 7);
    vaSpread1->setColWidth(4, 11);
    vaSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(vaSpread1, 1);

    auto *boxes = new QGridLayout;
    int row = 0;
    // Puts a caption and a box on the current grid row, then moves row on, so the order of the
    // calls is the order on screen. The object name matters beyond styling: ReportBytes files the
    // box's text under it.
    auto amount = [&](const char *name, const QString &caption) {
        auto *b = new AmountBox(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(110);
        b->setMaximumWidth(140);
        boxes->addWidget(new QLabel(caption, this), row, 0);
        boxes->addWidget(b, row, 1, 1, 2);
        ++row;
        return b;
    };
    txtInitGum = amount("txtInitGum", QStringLiteral("초기잔액"));
    txtMidGum = amount("txtMidGum", QStringLiteral("중간입금"));
    txtPctHab = amount("txtPctHab", QStringLiteral("판매합계"));
    txtPctMoney = amount("txtPctMoney", QStringLiteral("현금판매"));
    txtPclJa = amount("txtPclJa", QStringLiteral("->자사상품"));
    txtPclTa = amount("txtPclTa", QStringLiteral("->타사상품"));
    txtPctCard = amount("txtPctCard", QStringLiteral("카드판매"));
    txtPctOiSang = amount("txtPctOiSang", QStringLiteral("외상판매"));
    txtPctCSobi = amount("txtPctCSobi", QStringLiteral("사내소비"));
    txtPclGum05 = amount("txtPclGum05", QStringLiteral("고객점수"));
    txtPclGum06 = amount("txtPclGum06", QStringLiteral("잔돈적립"));
    txtOiReturn = amount("txtOiReturn", QStringLiteral("외매회수"));
    txtOiMoney = amount("txtOiMoney", QStringLiteral("->외매현금"));
    txtOiCard = amount("txtOiCard", QStringLiteral("->외매카드"));
    txtNowMoney = amount("txtNowMoney", QStringLiteral("현재잔액"));
    txtRealMoney = amount("txtRealMoney", QStringLiteral("실 현 금"));
    txtRealCard = amount("txtRealCard", QStringLiteral("카 드 계"));
    txtRealSang = amount("txtRealSang", QStringLiteral("상 품 계"));
    // Returns: the number of chits in a narrow box beside the amount.
    txtBanSu = label("txtBanSu");
    txtBanSu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtBanSu->setFrameShape(QFrame::Panel);
    txtBanSu->setMinimumWidth(30);
    txtBanGum = new AmountBox(this);
    txtBanGum->setObjectName(QStringLiteral("txtBanGum"));
    boxes->addWidget(new QLabel(QStringLiteral("반품"), this), row, 0);
    boxes->addWidget(txtBanSu, row, 1);
    boxes->addWidget(txtBanGum, row, 2);
    ++row;
    txtPctGum = amount("txtPctGum", QStringLiteral("공  급  가"));
    txtPctBuga = amount("txtPctBuga", QStringLiteral("세     액"));
    txtPctNtx = amount("txtPctNtx", QStringLiteral("면     세"));
    // Carried for the report only.
    txtCmsSu = label("txtCmsSu");
    txtCmsSu->hide();
    // Hidden, but still a child of the window, so ReportBytes finds it together with the visible
    // boxes.
    txtCmsGum = new AmountBox(this);
    txtCmsGum->setObjectName(QStringLiteral("txtCmsGum"));
    txtCmsGum->hide();
    txtDcGum = new AmountBox(this);
    txtDcGum->setObjectName(QStringLiteral("txtDcGum"));
    txtDcGum->hide();
    // By now row is one past the last box. Giving that empty row the stretch lets it take up spare
    // height, which keeps the boxes packed at the top.
    boxes->setRowStretch(row, 1);
    middle->addLayout(boxes);
    box->addLayout(middle, 1);

    // Two rows of six, so the row fits a 1024-pixel screen.
    auto *buttons = new QGridLayout;
    int placed = 0;
    // Fills the rows from left to right, six to a row: the eighth button has placed at 7, so it
    // lands in row 7 / 6 = 1, column 7 % 6 = 1.
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so without this the Enter key could click
        // one of the commands.
        b->setAutoDefault(false);
        buttons->addWidget(b, placed / 6, placed % 6);
        ++placed;
        return b;
    };
    cmdInitGum = button("cmdInitGum", QStringLiteral("초기잔액(F1)"));
    cmdMidGum = button("cmdMidGum", QStringLiteral("중간입금(F2)"));
    cmdLogView = button("cmdLogView", QStringLiteral("로그보기(F3)"));
    cmdLoad = button("cmdLoad", QStringLiteral("불러오기(F4)"));
    cmdSave = button("cmdSave", QStringLiteral("저장하기(F5)"));
    cmdDelete = button("cmdDelete", QStringLiteral("삭제하기(F6)"));
    cmdPrint = button("cmdPrint", QStringLiteral("마감출력(F7)"));
    cmdCoinComp = button("cmdCoinComp", QStringLiteral("잔돈계산기[M]"));
    cmdOiView = button("cmdOiView", QStringLiteral("외상보기(L)"));
    cmdCardView = button("cmdCardView", QStringLiteral("카드보기(C)"));
    cmdOrView = button("cmdOrView", QStringLiteral("외회보기(K)"));
    cmdExit = button("cmdExit", QStringLiteral("종  료{ESC}"));
    for (QPushButton *b : {cmdOiView, cmdCardView, cmdOrView}) b->setEnabled(false);
    box->addLayout(buttons);

    connect(cmdInitGum, &QPushButton::clicked, this, &frmTerminate::cmdInitGum_Click);
    connect(cmdMidGum, &QPushButton::clicked, this, &frmTerminate::cmdMidGum_Click);
    connect(cmdLogView, &QPushButton::clicked, this, &frmTerminate::cmdLogView_Click);
    connect(cmdLoad, &QPushButton::clicked, this, &frmTerminate::cmdLoad_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmTerminate::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTerminate::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmTerminate::cmdPrint_Click);
    connect(cmdCoinComp, &QPushButton::clicked, this, &frmTerminate::cmdCoinComp_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    tmrTime = new QTimer(this);
    // One tick a second; the date and time labels stay blank until the first tick after Form_Load
    // starts the timer.
    tmrTime->setInterval(1000);
    connect(tmrTime, &QTimer::timeout, this, &frmTerminate::tmrTime_Timer);

    installKeyPreview(this, this);
    QSize size(1000, 720);
    // boundedTo takes the smaller width and the smaller height: 1000 x 720 on an available area of
    // 800 x 560 becomes 800 x 560. Without a primary screen the full size is kept.
    if (QScreen *screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableSize());
    resize(size);
    Form_Load();
}

frmTerminate::~frmTerminate() = default;

// Puts the window in its starting state: work date, cashier, blank boxes, and the settings through
// which child windows report back.
void frmTerminate::Form_Load()
{
    months = ClosingMonths::fromWorkDate(giWorkYear, giWorkMon, giWorkDay);
    lblSaNo->setText(gcLogPsnNo.toString());
    lblSaName->setText(gsLogPsnName);
    msInitDate.clear();
    msInitTime.clear();
    for (AmountBox *b : {txtInitGum, txtMidGum, txtPctHab, txtPctMoney, txtPclJa, txtPclTa, txtPclGum05, txtPclGum06,
                         txtPctCard, txtPctOiSang, txtPctCSobi, txtOiReturn, txtOiMoney, txtOiCard, txtNowMoney,
                         txtPctGum, txtPctBuga, txtPctNtx})
        b->setText(QString());
    for (int c = 1; c <= 6; ++c) {
        vaSpread1->setColWidth(c, c >= 5 ? 0 : vaSpread1->ColWidth(c));
    }
    // Zero-based, so 4 and 5 are the fifth and sixth columns, where goodsGrid keeps PcgGdsKey and
    // GcdSel1 without showing them.
    vaSpread1->setColumnHidden(4, true);
    vaSpread1->setColumnHidden(5, true);
    // These four settings outlive the window. Resetting them keeps an earlier print confirmation
    // or loaded closing from being taken for a choice made in this session.
    SavePosSetting(QStringLiteral("PosSalePrnOK"), QStringLiteral("0"));
    SavePosSetting(QStringLiteral("TemChitLoad"), QStringLiteral("0"));
    SavePosSetting(QStringLiteral("TemDate"), QString());
    SavePosSetting(QStringLiteral("TemChtNo"), QStringLiteral("0"));
    // Has to run before the first totals are read, since monthsOf takes the open closing's months
    // from this object.
    months.readTables();
    m_failed.fill(false);
    tmrTime->start();
}

// Reads the figures at the first showing. m_shown keeps later show events, such as a restore after
// minimising, from reading them again here.
void frmTerminate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        vaSpread1->setFocus();
        Form_Activate();
    }
}

// ActivationChange arrives both when the window gains and when it loses activation; isActiveWindow
// keeps the gains. Coming back from another window therefore refreshes the figures, unless a
// handler has set m_skipActivation, which uses up exactly one activation.
void frmTerminate::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The first activation comes with the first showing, which has read the figures already.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shown) {
        if (m_skipActivation) {
            m_skipActivation = false;
            return;
        }
        Form_Activate();
    }
}

// Decides whether the screen may be refreshed. A nonzero TemChitLoad means a saved closing is on
// display: the label shows L and the figures stay, since a refresh would replace them with the
// open closing. Otherwise the label shows O and the open closing is read.
void frmTerminate::Form_Activate()
{
    if (m_shown && !isVisible()) return;
    if (gcGetPosSetting(QStringLiteral("TemChitLoad")) != Currency()) {
        lblLoad->setText(QStringLiteral("L"));
        return;
    }
    lblLoad->setText(QStringLiteral("O"));
    ReadOpenClosing();
}

// fcPanChitSerch comes last because it adds up the boxes that fcInitGumSerch and fcOiReturnSerch
// fill; run earlier, it would use the previous float, deposits and collections. The goods grid
// depends on none of them.
void frmTerminate::ReadOpenClosing()
{
    WaitCursor wait;
    fcPanGdsSerch();
    fcInitGumSerch();
    fcOiReturnSerch();
    fcPanChitSerch();
}

void frmTerminate::tmrTime_Timer()
{
    // The date shown is the work date, cut by position into four digits of year, two of month and
    // two of day. Only the time below comes from the clock.
    const QString d = months.msWorkDate;
    lblDate->setText(d.left(4) + QStringLiteral("년") + d.mid(4, 2) + QStringLiteral("월") + d.mid(6, 2)
                     + QStringLiteral("일"));
    lblTime->setText(gfPosClock().toString(QStringLiteral("HH:mm:ss")));
}

// Returning true ends the key press here, so the focused widget does not receive a command key.
// Other keys go on to QDialog.
bool frmTerminate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (handleKey(closingKeyCode(ke))) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Codes 112 to 118 are F1 to F7, 77 is M and 27 is Escape, matching the button captions. Each case
// calls the handler directly rather than clicking the button, so a change of handler has to be
// made both here and in the connect calls.
bool frmTerminate::handleKey(int key)
{
    switch (key) {
    case 112: cmdInitGum_Click(); return true;
    case 113: cmdMidGum_Click(); return true;
    case 114: cmdLogView_Click(); return true;
    case 115: cmdLoad_Click(); return true;
    case 116: cmdSave_Click(); return true;
    case 117: cmdDelete_Click(); return true;
    case 118: cmdPrint_Click(); return true;
    case 77: cmdCoinComp_Click(); return true;
    case 27: reject(); return true;
    default: return false;
    }
}

// Shows the error and returns normally. Setting the matching entry in m_failed is left to the
// caller, and where carries the name of the reader that failed.
void frmTerminate::reportFailure(const QString &where, const DbError &e)
{
    ShowFailure(windowTitle(), QStringLiteral("마감 자료를 읽지 못했습니다."), QStringLiteral("저장된 판매와 마감은 그대로 있습니다."),
                DbFailure::fromError(e, where), vbOKOnly);
}

// The open closing uses the months held by this window. A saved one has its months looked up by
// cashier and key, as they need not be those of the current work date.
QVector<qint16> frmTerminate::monthsOf(const SavedClosingKey &saved)
{
    return saved.isSaved() ? savedClosingMonths(gcLogPsnKey, saved) : months.present();
}

// ---- Totals

void frmTerminate::fcPanGdsSerch() { goodsGrid(SavedClosingKey()); }
// A default key selects the open closing, a key with date and number a saved one. Both go through
// goodsGrid, so they fill the same grid and boxes.
void frmTerminate::fcPanGdsTemSerch(const QString &date, qint32 no) { goodsGrid(SavedClosingKey{date, no}); }

// Lists the goods sold and, on the same pass, adds up the coupon and return rows. The boxes are
// written after both queries have succeeded, so a failure leaves their former values in place,
// with m_failed marking them.
void frmTerminate::goodsGrid(const SavedClosingKey &saved)
{
    WaitCursor wait;
    // Cleared at the start of each read, so a later success lifts the mark of an earlier failure.
    m_failed[kGoods] = false;
    try {
        const QVector<qint16> ms = monthsOf(saved);
        RsPtr rs;
        // Dropping the old rows first also drops their colours; the loop below paints coupon and
        // return rows but never resets an ordinary one.
        vaSpread1->setMaxRows(0);
        const SqlStatement grid = closingsql::goodsGrid(ms, gcLogPsnKey, saved);
        // An empty statement means there is nothing to query. n is then 0 and the loop never
        // touches the unopened record set.
        const qint32 n = grid.sql.isEmpty() ? 0 : glOpenRs(gAdoPos, rs, grid);
        vaSpread1->setMaxRows(n);
        Currency cmsSu, cmsGum, banGum;
        for (int i = 1; i <= n; ++i, rs->moveNext()) {
            const QString barcode = field(*rs, "GcdBarCode");
            const QString kyg = field(*rs, "GcdKyg");
            const Currency su = money(*rs, "PcgSu"), gum = money(*rs, "PcgGum");
            const Currency sel1 = money(*rs, "GcdSel1");
            // Goods without a barcode show their GcdNo in the barcode column instead.
            SetSprText(vaSpread1, i, 1, barcode.isEmpty() ? field(*rs, "GcdNo") : barcode);
            SetSprText(vaSpread1, i, 2, field(*rs, "GcdName") + (kyg.isEmpty() ? QString() : u'[' + kyg + u']'));
            SetSprText(vaSpread1, i, 3, su.toString());
            SetSprText(vaSpread1, i, 4, gum.toString());
            SetSprText(vaSpread1, i, 5, field(*rs, "PcgGdsKey"));
            SetSprText(vaSpread1, i, 6, field(*rs, "GcdSel1"));
            for (int c = 1; c <= 6; ++c) {
                // item() counts from 0 while SetSprText counts from 1. This runs after the six
                // texts have been set, so each cell has been written before it is aligned. Columns
                // from 3 on hold numbers and go to the right.
                vaSpread1->item(i - 1, c - 1)->setTextAlignment(c >= 3 ? Qt::AlignRight | Qt::AlignVCenter
                                                                       : Qt::AlignLeft | Qt::AlignVCenter);
            }
            // The coupon test comes first, so a row counts once. A row with GcdSel1 9, Ord 1,
            // quantity 2 and amount 5000 adds 2 to cmsSu and 5000 to cmsGum, turns green, and
            // leaves banGum alone.
            if (sel1 == Currency(9)) {
                cmsSu += su;
                cmsGum += gum;
                for (int c = 1; c <= 6; ++c) SetSprColor(vaSpread1, i, c, kCouponColor, 0);
            } else if (money(*rs, "Ord") == Currency(1)) {
                banGum += gum;
                for (int c = 1; c <= 6; ++c) SetSprColor(vaSpread1, i, c, kReturnColor, 0);
            }
        }
        CloseRs(rs);
        Currency banSu;
        // The grid has a row per article, not per chit, so the number of return chits needs its
        // own query. It stays 0 when that query has no statement or no row.
        const SqlStatement count = closingsql::returnCount(ms, gcLogPsnKey, saved);
        if (!count.sql.isEmpty() && glOpenRs(gAdoPos, rs, count) > 0) banSu = money(*rs, "Bansu");
        CloseRs(rs);
        txtBanSu->setText(banSu.toString());
        txtBanGum->setValue(banGum);
        txtCmsSu->setText(cmsSu.toString());
        txtCmsGum->setValue(cmsGum);
    } catch (const DbError &e) {
        m_failed[kGoods] = true;
        reportFailure(saved.isSaved() ? QStringLiteral("fcPanGdsTemSerch") : QStringLiteral("fcPanGdsSerch"), e);
    }
}

// Reads the float and the deposits of the open closing. Boxes, dates and deposit slots are emptied
// first, so a cashier without records shows 0 rather than the previous figures. A failure can
// therefore leave zeros or a part sum on screen, and m_failed is what tells them from real ones.
void frmTerminate::fcInitGumSerch()
{
    WaitCursor wait;
    m_failed[kFloat] = false;
    msInitDate.clear();
    msInitTime.clear();
    txtMidGum->setText(QStringLiteral("0"));
    txtInitGum->setText(QStringLiteral("0"));
    msMidDate.fill(QString());
    msMidTime.fill(QString());
    mcMidGum.fill(Currency());
    try {
        RsPtr rs;
        glOpenRs(gAdoPos, rs, closingsql::floatAndDeposits(gcLogPsnKey, giSetPosNo));
        Currency deposits;
        int n = 0;
        for (; !rs->eof(); rs->moveNext()) {
            ++n;
            // ORD 0 marks a deposit row, which adds to the running total; any other value marks
            // the float row, which replaces the float box and its date and time.
            if (money(*rs, "ORD").isZero()) {
                const Currency gum = money(*rs, "IntMidGum");
                deposits += gum;
                txtMidGum->setValue(deposits);
                // The report lists ten deposits; the total takes them all.
                if (n <= 10) {
                    msMidDate[size_t(n)] = field(*rs, "IntDate");
                    msMidTime[size_t(n)] = field(*rs, "IntTime");
                    mcMidGum[size_t(n)] = gum;
                }
            } else {
                txtInitGum->setValue(money(*rs, "IntInitGum"));
                msInitDate = field(*rs, "IntDate");
                msInitTime = field(*rs, "IntTime");
            }
        }
    } catch (const DbError &e) {
        m_failed[kFloat] = true;
        reportFailure(QStringLiteral("fcInitGumSerch"), e);
    }
}

// The saved counterpart of fcInitGumSerch. The saved row already holds the deposits as one total,
// so nothing is added up; if several rows came back, the last would stand.
void frmTerminate::fcInitGumTemSerch(const QString &date, qint32 no)
{
    WaitCursor wait;
    m_failed[kFloat] = false;
    msInitDate.clear();
    msInitTime.clear();
    txtMidGum->setText(QStringLiteral("0"));
    txtInitGum->setText(QStringLiteral("0"));
    try {
        RsPtr rs;
        glOpenRs(gAdoPos, rs, closingsql::savedFloat(gcLogPsnKey, SavedClosingKey{date, no}));
        for (; !rs->eof(); rs->moveNext()) {
            txtMidGum->setValue(money(*rs, "TmiMidGum"));
            txtInitGum->setValue(money(*rs, "TmiInitGum"));
            msInitDate = field(*rs, "TmiIntDate");
            msInitTime = field(*rs, "TmiIntTime");
        }
    } catch (const DbError &e) {
        m_failed[kFloat] = true;
        reportFailure(QStringLiteral("fcInitGumTemSerch"), e);
    }
}

void frmTerminate::fcOiReturnSerch() { collections(SavedClosingKey()); }
void frmTerminate::fcOiReturnTemSerch(const QString &date, qint32 no) { collections(SavedClosingKey{date, no}); }

// Collects the three amounts in locals and writes the boxes at the end, so they change together or
// not at all.
void frmTerminate::collections(const SavedClosingKey &saved)
{
    WaitCursor wait;
    m_failed[kCollections] = false;
    try {
        Currency rgum, cash, card;
        RsPtr rs;
        const SqlStatement st = closingsql::collections(monthsOf(saved), gcLogPsnKey, saved);
        // No statement or no row leaves the three amounts at 0, which is a true result and is
        // shown; only a DbError counts as a failure.
        if (!st.sql.isEmpty() && glOpenRs(gAdoPos, rs, st) > 0) {
            rgum = money(*rs, "PctRGum");
            cash = money(*rs, "PctMoney");
            card = money(*rs, "PctCard");
        }
        txtOiReturn->setValue(rgum);
        txtOiMoney->setValue(cash);
        txtOiCard->setValue(card);
    } catch (const DbError &e) {
        // Zeros would look like a closing without collections: the boxes keep what they showed.
        m_failed[kCollections] = true;
        reportFailure(saved.isSaved() ? QStringLiteral("fcOiReturnTemSerch") : QStringLiteral("fcOiReturnSerch"), e);
    }
}

void frmTerminate::fcPanChitSerch() { moneyTotals(SavedClosingKey()); }
void frmTerminate::fcPanChitTemSerch(const QString &date, qint32 no) { moneyTotals(SavedClosingKey{date, no}); }

// Reads the sales sums and derives the balances from them. It needs the float, deposit and
// collection boxes to belong to the same closing already. On failure it returns before touching
// any box, so the old sums and the old balances stay together.
void frmTerminate::moneyTotals(const SavedClosingKey &saved)
{
    WaitCursor wait;
    m_failed[kMoney] = false;
    // The members start at zero, so a closing without chits shows zeros throughout.
    struct {
        Currency hab, rgum, money, card, oisang, csobi, sss4, gum, buga, ntx, ja, ta, gum05, gum06;
    } s;
    try {
        RsPtr rs;
        const SqlStatement st = closingsql::moneyTotals(monthsOf(saved), gcLogPsnKey, saved);
        if (!st.sql.isEmpty() && glOpenRs(gAdoPos, rs, st) > 0) {
            s.hab = money(*rs, "PctHab");
            s.rgum = money(*rs, "PctRGum");
            s.money = money(*rs, "PctMoney");
            s.card = money(*rs, "PctCard");
            s.oisang = money(*rs, "PctOisang");
            s.csobi = money(*rs, "PctCSobi");
            s.sss4 = money(*rs, "PctSss4");
            s.gum = money(*rs, "PctGum");
            s.buga = money(*rs, "PctBuga");
            s.ntx = money(*rs, "PctNtx");
            s.ja = money(*rs, "PclJaSangPum");
            s.ta = money(*rs, "PclTaSangPum");
            s.gum05 = money(*rs, "PclGum05");
            s.gum06 = money(*rs, "PclGum06");
        }
    } catch (const DbError &e) {
        m_failed[kMoney] = true;
        reportFailure(saved.isSaved() ? QStringLiteral("fcPanChitTemSerch") : QStringLiteral("fcPanChitSerch"), e);
        return;
    }
    // Whatever PctRGum exceeds PctHab by comes off the cash. With PctHab 9000, PctRGum 10000 and
    // PctMoney 10000 the cash sales are 10000 + 9000 - 10000 = 9000.
    const Currency cashSales = s.money + s.hab - s.rgum;
    txtPctHab->setValue(s.hab);
    txtPctMoney->setValue(cashSales);
    txtPclJa->setValue(s.ja);
    txtPclTa->setValue(s.ta);
    txtPctCard->setValue(s.card);
    txtPctOiSang->setValue(s.oisang);
    txtPctCSobi->setValue(s.csobi);
    txtPclGum05->setValue(s.gum05);
    txtPclGum06->setValue(s.gum06);
    txtPctGum->setValue(s.gum);
    txtPctBuga->setValue(s.buga);
    txtPctNtx->setValue(s.ntx);
    // A saved closing shows its own discount too, so its reprint prints it.
    txtDcGum->setValue(s.sss4);
    // Float plus sales plus collections, less deposits, credit sales and in-house use; card sales
    // stay in. For example 100000 + 500000 + 20000 - 300000 - 50000 - 10000 = 260000. The sales
    // boxes read here were set just above, so this has to follow them.
    txtNowMoney->setValue(boxText(txtInitGum) + boxText(txtPctHab) + boxText(txtOiReturn) - boxText(txtMidGum)
                          - boxText(txtPctOiSang) - boxText(txtPctCSobi));
    // The cash part alone: it starts from cash sales and cash collections, and takes out the
    // txtPclJa and txtPclTa amounts, which txtRealSang adds up separately. For example 100000 +
    // 300000 + 15000 + 500 - 20000 - 10000 - 300000 = 85500.
    txtRealMoney->setValue(boxText(txtInitGum) + cashSales + boxText(txtOiMoney) + boxText(txtPclGum06) - s.ja - s.ta
                           - boxText(txtMidGum));
    txtRealCard->setValue(boxText(txtPctCard) + boxText(txtOiCard));
    txtRealSang->setValue(boxText(txtPclJa) + boxText(txtPclTa));
}

// One failed total is enough. A mark stays until the same total is read again, whether for the
// open or for a saved closing, as both share the flag.
bool frmTerminate::totalsFailed() const
{
    for (bool f : m_failed)
        if (f) return true;
    return false;
}

// ---- Commands

void frmTerminate::cmdInitGum_Click()
{
    // Both global records are cleared and then filled from the boxes before the float window
    // opens, so nothing from an earlier use remains in them.
    ClearInitGum();
    ClearInitGumLog();
    // Read once, so the float record and its log entry carry the same time.
    const QDateTime now = gfPosClock();
    const QString time = now.toString(QStringLiteral("HHmmss"));
    gtInitGum.IntPosNo = giSetPosNo;
    gtInitGum.IntPsnKey = gcLogPsnKey;
    gtInitGum.IntDate = months.msWorkDate;
    gtInitGum.IntTime = time;
    gtInitGum.IntInitGum = gcTextToGum(txtInitGum->text());
    gtInitGum.IntHab = gcTextToGum(txtPctHab->text());
    gtInitGum.IntNGum = gtInitGum.IntBGum = gcTextToGum(txtNowMoney->text());
    gtInitGum.IntMidGum = gcTextToGum(txtMidGum->text());
    InitGumLogRow &l = gtInitGumLog;
    l.IntYear = giWorkYear;
    l.IntMon = giWorkMon;
    l.IntDay = giWorkDay;
    l.IntDate = months.msWorkDate;
    l.IntSeqNo = 0;
    l.IntPosNo = giSetPosNo;
    l.IntPsnKey = gcLogPsnKey;
    l.IntInitGum = gtInitGum.IntInitGum;
    l.IntHab = gtInitGum.IntHab;
    l.IntNGum = l.IntBGum = gtInitGum.IntNGum;
    l.IntMidGum = gtInitGum.IntMidGum;
    l.IntMoney = gcTextToGum(txtPctMoney->text());
    l.IntCard = gcTextToGum(txtPctCard->text());
    l.IntCSobi = gcTextToGum(txtPctCSobi->text());
    l.IntOiSang = gcTextToGum(txtPctOiSang->text());
    // The date of writing comes from the clock, while IntDate above is the work date; the two can
    // differ.
    l.IntWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    l.IntWrtTime = time;
    l.IntGuBun = 0;
    l.IntGuBun1 = 1;
    {
        frmInitGum f(this);
        // Set before exec, because closing the child window activates this one again. The handler
        // does its own reading below, so that activation is skipped instead of reading everything
        // twice.
        m_skipActivation = true;
        f.exec();
    }
    // Float first and money totals last, as in ReadOpenClosing. The goods grid is left out, since
    // a float changes no goods.
    fcInitGumSerch();
    fcOiReturnSerch();
    fcPanChitSerch();
    WriteTextLog(12, QString());
    takeKeysBack(this, vaSpread1);
}

void frmTerminate::cmdMidGum_Click()
{
    {
        frmMidInput f(this);
        // Same arrangement as in cmdInitGum_Click: the activation that follows is skipped and the
        // three reads below take its place.
        m_skipActivation = true;
        f.exec();
    }
    fcInitGumSerch();
    fcOiReturnSerch();
    fcPanChitSerch();
    takeKeysBack(this, vaSpread1);
}

void frmTerminate::cmdLogView_Click()
{
    // m_skipActivation is not set here, nor for saving or the coin count, so returning from those
    // windows refreshes the screen through changeEvent.
    frmInitLog f(this);
    f.exec();
    takeKeysBack(this, vaSpread1);
}

void frmTerminate::cmdSave_Click()
{
    frmTemSave f(months, this);
    f.exec();
    takeKeysBack(this, vaSpread1);
}

void frmTerminate::cmdCoinComp_Click()
{
    frmCoinComp f(this);
    f.exec();
    takeKeysBack(this, vaSpread1);
}

void frmTerminate::cmdLoad_Click()
{
    {
        // The window passes its choice back through TemChitLoad, TemDate and TemChtNo. Once
        // TemChitLoad is set, Form_Activate leaves the figures alone when this window becomes
        // active again.
        frmTemLoad f(this);
        f.exec();
    }
    const QString date = gsTrim(GetPosSetting(QStringLiteral("TemDate")));
    const qint32 no = qint32(gcGetPosSetting(QStringLiteral("TemChtNo")).toInt64());
    // All three settings have to name a closing; otherwise the screen stays as it was. A flag of 1
    // with number 0, for instance, loads nothing.
    if (gcGetPosSetting(QStringLiteral("TemChitLoad")) != Currency(1) || date.isEmpty() || no == 0) return;
    WaitCursor wait;
    lblLoad->setText(QStringLiteral("L"));
    // Same order as ReadOpenClosing, for the same reason: the money totals add up boxes that the
    // two calls before them fill.
    fcPanGdsTemSerch(date, no);
    fcInitGumTemSerch(date, no);
    fcOiReturnTemSerch(date, no);
    fcPanChitTemSerch(date, no);
}

void frmTerminate::cmdPrint_Click()
{
    {
        frmSelPrint f(this);
        f.exec();
    }
    // Only a PosSalePrnOK of 1 goes on to print; any other value is taken as a cancelled
    // selection.
    if (gcGetPosSetting(QStringLiteral("PosSalePrnOK")) != Currency(1)) return;
    // What is on screen decides the kind of print: with a saved closing loaded it is a reprint,
    // otherwise a report of the open closing.
    const bool reprint = gcGetPosSetting(QStringLiteral("TemChitLoad")) != Currency();
    const bool alternative = gcGetPosSetting(QStringLiteral("PosSalePrn8")) != Currency();
    printClosing(reprint, alternative);
    // Withdraws the confirmation once used, so that it does not start another print later.
    SavePosSetting(QStringLiteral("PosSalePrnOK"), QStringLiteral("0"));
}

void frmTerminate::printClosing(bool reprint, bool alternative)
{
    if (reprint) {
        const QString date = gsTrim(GetPosSetting(QStringLiteral("TemDate")));
        // A reprint needs both a date and a number to find its closing; without them it ends with
        // no message and no output.
        if (date.isEmpty() || gcGetPosSetting(QStringLiteral("TemChtNo")).isZero()) return;
    }
    QByteArray bytes;
    {
        WaitCursor wait;
        try {
            // The whole report is built before any byte goes to the printer, so a failed query
            // prints nothing instead of half a report.
            bytes = ReportBytes(reprint, alternative);
        } catch (const DbError &e) {
            ShowFailure(QStringLiteral("마감출력 실패"), QStringLiteral("마감 내역을 읽지 못해 출력하지 못했습니다."),
                        QStringLiteral("저장된 마감은 그대로 있습니다."), DbFailure::fromError(e, QStringLiteral("printClosing")));
            return;
        }
    }
    // The returned text is the failure message, and an empty one means the bytes were sent.
    const QString failed = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), bytes);
    if (!failed.isEmpty()) MsgBox(failed, vbCritical, QStringLiteral("마감출력 실패"));
}

// Combines the amounts on screen with freshly queried detail rows. Nothing is caught here: a
// DbError goes up to printClosing, which drops the print.
QByteArray frmTerminate::ReportBytes(bool reprint, bool alternative)
{
    ClosingReportSnapshot s;
    s.alternative = alternative;
    s.reprint = reprint;
    s.posNo = giSetPosNo;
    s.van = giSetVan;
    s.psnNo = gcLogPsnNo;
    s.psnName = gsLogPsnName;
    s.workDate = months.msWorkDate;
    s.initDate = msInitDate;
    s.initTime = msInitTime;
    s.now = gfPosClock().time();
    s.midDate = msMidDate;
    s.midTime = msMidTime;
    s.midGum = mcMidGum;
    // Picks up every line edit in the window, hidden ones included, under its object name;
    // renaming a box changes the key the report receives. txtBanSu and txtCmsSu are labels, which
    // this search does not find, so they are added by hand below.
    for (QLineEdit *b : findChildren<QLineEdit *>()) s.boxes.insert(b->objectName(), b->text());
    s.boxes.insert(QStringLiteral("txtBanSu"), txtBanSu->text());
    s.boxes.insert(QStringLiteral("txtCmsSu"), txtCmsSu->text());

    // Left at its default for an open closing, which makes monthsOf and the section queries choose
    // the unsaved data.
    SavedClosingKey saved;
    if (reprint) {
        saved.date = gsTrim(GetPosSetting(QStringLiteral("TemDate")));
        saved.no = qint32(gcGetPosSetting(QStringLiteral("TemChtNo")).toInt64());
    }
    std::array<Currency, 10> switches{};
    // Slot n holds the setting PosSalePrn followed by n, so slot 0 is unused and the array needs
    // ten places.
    for (int i = 1; i <= 9; ++i) switches[size_t(i)] = gcGetPosSetting(QStringLiteral("PosSalePrn%1").arg(i));
    const QVector<qint16> ms = monthsOf(saved);
    for (ClosingSection sec : closingReportSections(switches)) {
        const SqlStatement st = closingsql::section(sec, ms, gcLogPsnKey, saved);
        QVector<ClosingReportRow> rows;
        if (!st.sql.isEmpty()) {
            RsPtr rs;
            glOpenRs(gAdoPos, rs, st);
            for (; !rs->eof(); rs->moveNext()) {
                ClosingReportRow r;
                // The sections name their columns differently, so each case maps its own onto the
                // common row. Fields a section does not have, such as code outside the card
                // sections, keep their defaults.
                switch (sec) {
                case ClosingSection::Meip: r.name = field(*rs, "TcdName"); r.amount = money(*rs, "PcgGum"); break;
                case ClosingSection::Bmn1:
                case ClosingSection::Bmn2:
                case ClosingSection::Bmn3: r.name = field(*rs, "EcdName"); r.amount = money(*rs, "PcgGum"); break;
                case ClosingSection::Banpum:
                case ClosingSection::Coupon:
                    r.name = field(*rs, "GcdName");
                    r.count = money(*rs, "PcgSu");
                    r.amount = money(*rs, "PcgGum");
                    break;
                case ClosingSection::CardSale:
                case ClosingSection::CardDetail:
                    r.name = field(*rs, "PctCdComName");
                    r.code = field(*rs, "PctCdComNo");
                    r.count = money(*rs, "CardSu");
                    r.amount = money(*rs, "PctCard");
                    break;
                case ClosingSection::OiSang: r.name = field(*rs, "TcdName"); r.amount = money(*rs, "PctOiSang"); break;
                case ClosingSection::OiReturn: r.name = field(*rs, "TcdName"); r.amount = money(*rs, "PctRGum"); break;
                }
                rows << r;
            }
        }
        // Stored even when there was no statement or no row, so each chosen section has an entry,
        // possibly an empty one.
        s.sections.insert(sec, rows);
    }
    s.coinBlock = switches[9] == Currency(1);
    // The coin count is loaded only when switch 9 is exactly 1.
    if (s.coinBlock) s.coins = LoadCoinCount();
    return gbClosingReportBytes(s);
}

// Builds a new window for each call and blocks until it closes, so Form_Load resets the shared
// settings at every opening.
void ShowTerminate(QWidget *parent)
{
    frmTerminate f(parent);
    f.exec();
}

// Opens the deposit window on its own; with no closing screen behind it, there are no totals to
// read again afterwards.
void ShowMidInput(QWidget *parent)
{
    frmMidInput f(parent);
    f.exec();
}
