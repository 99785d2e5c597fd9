/*
 * Holds the small dialogs around the day closing: opening float, mid-day deposits, float log,
 * saving and loading a closing, print options and the drawer count. They work for the logged-in
 * cashier on the shared POS connection and exchange data through global records, the database and
 * stored settings rather than return values. Most of them install a key preview, so their
 * eventFilter sees keys before the focused widget does; a filter that returns true ends the key
 * there. Database errors are caught inside each dialog and shown as a notice. The grids count rows
 * and columns from 1 through their helpers, while the Qt calls underneath count from 0.
 */
#include "closing/closing_windows.h"

#include <utility>

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "closing/amount_box.h"
#include "closing/closing_forms.h"
#include "closing/closing_report.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/registry_store.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/text_log.h"
#include "foundation/money_entry.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "records/float_records.h"
#include "schema/table_creation.h"

namespace {

// Keeps the Currency type inside the QVariant, so the cashier key is bound as a Currency and not
// as text.
QVariant key(Currency c) { return QVariant::fromValue(c); }

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // An auto-default button in a QDialog is pressed by Enter. Enter has its own meaning in these
    // dialogs' event filters, so the buttons must not claim it.
    b->setAutoDefault(false);
    return b;
}

// A month picker read as its year and month, never as locale text.
QDateEdit *monthPicker(QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QStringLiteral("dtpDate"));
    d->setDisplayFormat(QStringLiteral("yyyy-MM"));
    // The day stays at 1 because monthOf takes only the year and month out of the picker.
    d->setDate(QDate(giWorkYear, giWorkMon, 1));
    return d;
}
// Gives six digits such as 202403; the queries add 01 and 31 to get their date range.
QString monthOf(const QDateEdit *d) { return d->date().toString(QStringLiteral("yyyyMM")); }

// Amount and number cells read from the right.
void rightAligned(SpreadGrid *g, int row, int fromCol, int toCol)
{
    // Rows and columns arrive counted from 1, and the item call counts from 0. A cell that has no
    // item yet is skipped, so this runs after the row has been filled.
    for (int c = fromCol; c <= toCol; ++c)
        if (QTableWidgetItem *it = g->item(row - 1, c - 1)) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Turns 20240305 into 2024.03.05. frmTemLoad::Choose gets the key back by removing the dots, so
// another separator here would need a change there too.
QString dotted(const QString &yyyymmdd) { return yyyymmdd.left(4) + u'.' + yyyymmdd.mid(4, 2) + u'.' + yyyymmdd.mid(6); }
QString coloned(const QString &hhmmss) { return hhmmss.left(2) + u':' + hhmmss.mid(2, 2) + u':' + hhmmss.mid(4); }

// Cells cannot be edited and exactly one whole row can be selected, so currentRow() is enough to
// tell which record a command means.
SpreadGrid *lockedGrid(QWidget *parent, const QStringList &headers)
{
    auto *g = new SpreadGrid(parent);
    g->setObjectName(QStringLiteral("vaSpread1"));
    g->setMaxCols(int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// The saved closing did not come through: nothing of it stays (its transaction is rolled back).
void tellTemSaveFailed(const DbFailure &f)
{
    ShowFailure(QStringLiteral("영업마감 저장하기"), QStringLiteral("영업마감 내역을 저장하지 못했습니다."), QStringLiteral("저장하기 전 그대로이니 다시 저장하세요."), f,
                vbOKOnly);
}

} // namespace

// ---- Opening float

namespace {
// What a drawer's float is meant to be at most, as gbAmountBeyondMeant reads it: a float from a million won on is asked.
const Currency kFloatMeant(900'000);
} // namespace

frmInitGum::frmInitGum(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInitGum"));
    setWindowTitle(QStringLiteral("초기잔액 입력!"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("* 초기잔액을 입력하세요 *"), this));
    txtInitGum = new AmountBox(this, AmountBox::Rule::Float, false);
    txtInitGum->setObjectName(QStringLiteral("txtInitGum"));
    box->addWidget(txtInitGum);
    cmdOK = button(this, "cmdOK", QStringLiteral("확 인"));
    box->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &frmInitGum::cmdOK_Click);
    installKeyPreview(this, this);
    txtInitGum->attachEntry(this);
    txtInitGum->setFocus();
}

// Esc leaves without storing from any watched widget; Enter stores only while the amount box has
// the focus. Other events go on to QDialog.
bool frmInitGum::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = closingKeyCode(static_cast<QKeyEvent *>(event));
        if (k == 27) {
            reject();
            return true;
        }
        if (k == 13 && watched == txtInitGum) {
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The checks run from refusal to question to storing: a negative amount is rejected outright, a
// large one needs a yes, and only then does SaveInitGum run. Both early returns leave the dialog
// open with the amount selected, so the next typing replaces it.
void frmInitGum::cmdOK_Click()
{
    // A float is change money: a million won or more is more likely a number read into the wrong box (a short
    // barcode, an approval number) than cash in the drawer, and is stored only when the cashier says so.
    const Currency x = txtInitGum->value();
    // No drawer starts the day owing money: a minus is a slip of the finger, said rather than stored.
    if (x < Currency()) {
        MsgBox(QStringLiteral("초기잔액은 0원보다 적을 수 없습니다: %1원\r\n돈통에 있는 금액을 입력하십시오.").arg(gsGumText(x, 0)), vbExclamation,
               QStringLiteral("초기잔액확인"));
        txtInitGum->setFocus();
        txtInitGum->selectAll();
        return;
    }
    // The confirmation stands behind &&, so an ordinary amount raises no question at all.
    if (gbAmountBeyondMeant(x, kFloatMeant)
        && !gbAmountConfirmed(QStringLiteral("초기잔액을 %1원으로 저장합니다.").arg(gsGumText(x, 0)), QStringLiteral("금액을 고치십시오"),
                              QStringLiteral("초기잔액확인"))) {
        txtInitGum->setFocus();
        txtInitGum->selectAll();
        return;
    }
    SaveInitGum();
    accept();
}

// Updates the current float record and its log record in memory first, then stores them.
// WriteInitGum takes no arguments, so the global records must be complete before the call.
void frmInitGum::SaveInitGum()
{
    WaitCursor wait;
    const Currency x = gcTextToGum(txtInitGum->text());
    // Swaps the old float for the new one inside the running balance: with a balance of 350,000,
    // an old float of 100,000 and a new one of 150,000 the result is 400,000. This must come
    // before IntInitGum is overwritten, or the difference would be lost.
    gtInitGum.IntNGum = gtInitGum.IntNGum - gtInitGum.IntInitGum + x;
    gtInitGum.IntInitGum = x;
    // The log record gets the same swap against its own previous float, again before that value is
    // replaced.
    gtInitGumLog.IntNGum = gtInitGumLog.IntNGum - gtInitGumLog.IntInitGum + x;
    gtInitGumLog.IntInitGum = x;
    try {
        WriteInitGum();
    } catch (const DbError &e) {
        ShowFailure(QStringLiteral("저장실패"), QStringLiteral("준비금을 저장하지 못했습니다."),
                    QStringLiteral("저장되어 있던 준비금은 그대로 있습니다."), DbFailure::fromError(e, QStringLiteral("InitGum")));
    }
}

// ---- Mid-day deposits

frmMidInput::frmMidInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMidInput"));
    setWindowTitle(QStringLiteral("중간입금 내역"));
    auto *box = new QVBoxLayout(this);
    // The last two headings are empty because their columns are hidden; they carry the key of each
    // deposit.
    vaSpread1 = lockedGrid(this, {QStringLiteral("일자"), QStringLiteral("시간"), QStringLiteral("기초잔액"),
                                  QStringLiteral("판매합계"), QStringLiteral("현재잔액"), QStringLiteral("중간입금"),
                                  QString(), QString()});
    vaSpread1->setColWidth(1, 10);
    vaSpread1->setColWidth(2, 9);
    for (int c = 3; c <= 6; ++c) vaSpread1->setColWidth(c, 11);
    // Column 7 the number, column 8 the work date: together they name the row a deletion marks.
    vaSpread1->setColumnHidden(6, true);
    // setColumnHidden counts from 0, unlike the width calls above, so 7 here means column 8.
    vaSpread1->setColumnHidden(7, true);
    box->addWidget(vaSpread1, 1);
    auto *figures = new QHBoxLayout;
    // These boxes are working state as well as display: SaveDeposit and WriteMidGum read the
    // float, sales and balance back from them instead of querying again.
    auto display = [&](const char *name, const QString &caption) {
        figures->addWidget(new QLabel(caption, this));
        auto *b = new AmountBox(this, AmountBox::Rule::Deposit);
        b->setObjectName(QLatin1String(name));
        figures->addWidget(b);
        return b;
    };
    txtInitGum = display("txtInitGum", QStringLiteral("기초잔액:"));
    txtMHabGum = display("txtMHabGum", QStringLiteral("중간입금:"));
    txtHabGum = display("txtHabGum", QStringLiteral("판매합계:"));
    txtNowGum = display("txtNowGum", QStringLiteral("현재잔액:"));
    box->addLayout(figures);
    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("입금액:"), this));
    txtMidGum = new AmountBox(this, AmountBox::Rule::Deposit, false);
    txtMidGum->setObjectName(QStringLiteral("txtMidGum"));
    entry->addWidget(txtMidGum, 1);
    cmdInput = button(this, "cmdInput", QStringLiteral("입력(F1)"));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("삭제(F2)"));
    cmdList = button(this, "cmdList", QStringLiteral("목록(F3)"));
    cmdExit = button(this, "cmdExit", QStringLiteral("종료(Esc)"));
    for (QPushButton *b : {cmdInput, cmdDelete, cmdList, cmdExit}) entry->addWidget(b);
    box->addLayout(entry);
    // The button only moves the cursor to the amount; a deposit is stored by pressing Enter there.
    connect(cmdInput, &QPushButton::clicked, txtMidGum, [this] { txtMidGum->setFocus(); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmMidInput::cmdDelete_Click);
    connect(cmdList, &QPushButton::clicked, vaSpread1, [this] { vaSpread1->setFocus(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    installKeyPreview(this, this);
    txtMidGum->attachEntry(this);
    resize(760, 420);
    // fromWorkDate leaves the table flags false, so readTables has to follow before present() can
    // name a month.
    months = ClosingMonths::fromWorkDate(giWorkYear, giWorkMon, giWorkDay);
    months.readTables();
}

// m_shown limits this first read to the first showing and keeps changeEvent from reading before
// it. It is set before the read, so an activation change during a failure notice already counts as
// a return to the window.
void frmMidInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        ReadMidGumList();
        txtMidGum->setFocus();
    }
}

void frmMidInput::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Each return to the window reads the list and the balance again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shown) ReadMidGumList();
}

bool frmMidInput::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting the old amount lets the next digit replace it. The event is not consumed, so
    // normal focus handling still takes place.
    if (event->type() == QEvent::FocusIn && watched == txtMidGum) txtMidGum->selectAll();
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int k = closingKeyCode(ke);
    // 27 is Esc and 112 to 114 are F1 to F3, matching the button captions. They work from any
    // watched widget, unlike the keys further down, which belong to the amount box.
    switch (k) {
    case 27: reject(); return true;
    case 112: txtMidGum->setFocus(); return true;
    case 113: cmdDelete_Click(); return true;
    case 114: vaSpread1->setFocus(); return true;
    default: break;
    }
    if (watched == txtMidGum) {
        if (k == 13) {
            SaveDeposit();
            return true;
        }
        // Shortcut keys for round amounts: with 12 in the box, code 187 offers 1200 and code 190
        // offers 12000. The new text goes through the money entry check rather than straight into
        // the box.
        if (k == 187 || k == 190) {
            gbOfferMoneyEntry(txtMidGum, txtMidGum->text() + (k == 187 ? QStringLiteral("00") : QStringLiteral("000")));
            return true;
        }
        // Lets a minus sign be typed with F10 for taking a deposit back. It needs giSetKey 1 and
        // no Shift; otherwise the key falls through to the dialog.
        if (ke->key() == Qt::Key_F10 && !(ke->modifiers() & Qt::ShiftModifier) && giSetKey == 1) {
            txtMidGum->insert(QStringLiteral("-"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the grid with the open deposits and then works out the drawer balance from them, the sales
// and the float. It runs on first showing, on each return to the window, and after a deposit is
// stored or deleted.
void frmMidInput::ReadMidGumList()
{
    WaitCursor wait;
    // The work date and month tables are taken anew on every read, so a month table created while
    // the dialog is open is included.
    months = ClosingMonths::fromWorkDate(giWorkYear, giWorkMon, giWorkDay);
    months.readTables();
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoPos, rs, closingsql::openDeposits(gcLogPsnKey, giSetPosNo));
        // The row count is set before the loop, which then writes into rows 1 to n; no deposits
        // means an empty grid.
        vaSpread1->setMaxRows(n);
        Currency sum;
        for (int i = 1; i <= n; ++i, rs->moveNext()) {
            auto value = [&](const char *c) { return gcVal(rs->field(QLatin1String(c))); };
            SetSprText(vaSpread1, i, 1, gsVal(rs->field(QStringLiteral("IntWrtDate"))));
            SetSprText(vaSpread1, i, 2, coloned(gsVal(rs->field(QStringLiteral("IntWrtTime")))));
            SetSprText(vaSpread1, i, 3, value("IntInitGum").toString());
            SetSprText(vaSpread1, i, 4, value("IntHab").toString());
            SetSprText(vaSpread1, i, 5, value("IntNGum").toString());
            SetSprText(vaSpread1, i, 6, value("IntMidGum").toString());
            // Columns 7 and 8 hold the number and work date that cmdDelete_Click reads back, so
            // their order must match the one used there.
            SetSprText(vaSpread1, i, 7, value("IntSeqNo").toString());
            SetSprText(vaSpread1, i, 8, gsVal(rs->field(QStringLiteral("IntDate"))));
            rightAligned(vaSpread1, i, 3, 6);
            // The deposit total is summed from the listed rows, so the figure box and the grid
            // agree.
            sum += value("IntMidGum");
        }
        // These stay zero when there is no month table or no row, and the balance below can still
        // be computed.
        Currency h, c, o, f;
        const SqlStatement sales = closingsql::depositSales(months.present(), gcLogPsnKey);
        // An empty statement means no month table exists and must not be run; the && keeps
        // glOpenRs from being called then. The recordset is reused, so the grid rows have to be
        // finished with before this point.
        if (!sales.sql.isEmpty() && glOpenRs(gAdoPos, rs, sales) > 0) {
            h = gcVal(rs->field(QStringLiteral("PctHab")));
            c = gcVal(rs->field(QStringLiteral("PctCSobi")));
            o = gcVal(rs->field(QStringLiteral("PctOiSang")));
        }
        if (glOpenRs(gAdoPos, rs, closingsql::openFloat(gcLogPsnKey, giSetPosNo)) > 0)
            f = gcVal(rs->field(QStringLiteral("IntInitGum")));
        txtInitGum->setText(f.toString());
        txtHabGum->setText(h.toString());
        txtMHabGum->setText(sum.toString());
        // Balance = float + sales - in-house use - credit sales - deposits. For example, 100,000 +
        // 500,000 - 20,000 - 30,000 - 200,000 gives 350,000.
        txtNowGum->setText((f + h - c - o - sum).toString());
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("중간입금 내역을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("ReadMidGumList")),
                    vbOKOnly);
    }
}

// Reads the deposit and the balance as shown, refuses a deposit above the balance, and stores only
// after a yes. A deposit equal to the balance is allowed and brings it to zero.
void frmMidInput::SaveDeposit()
{
    const Currency d = txtMidGum->value();
    const Currency b = txtNowGum->value();
    if (d > b) {
        MsgBox(QStringLiteral("입금금액이 현재잔액보다 클수없습니다."), vbOKOnly + vbInformation, QStringLiteral("입력정보"));
        vaSpread1->setFocus();
        return;
    }
    // A deposit taken back (a negative one) far beyond what the drawer holds is asked about as the float is.
    if (gbAmountBeyondMeant(d, b)
        && !gbAmountConfirmed(QStringLiteral("중간입금 %1원은 현재잔액 %2원을 넘습니다.").arg(gsGumText(d, 0), gsGumText(b, 0)),
                              QStringLiteral("금액을 고치십시오"), QStringLiteral("중간입금확인"))) {
        txtMidGum->setFocus();
        txtMidGum->selectAll();
        return;
    }
    if (MsgBox(QStringLiteral("중간입금 금액을 변경하시겠습니까?"), vbYesNo + vbInformation, QStringLiteral("중간입금 변경")) == vbYes) {
        // The boxes change before WriteMidGum because it takes the balance from txtNowGum. With
        // 350,000 in the drawer and a deposit of 50,000, the stored record carries 300,000, the
        // balance after the deposit.
        txtMHabGum->setText((txtMHabGum->value() + d).toString());
        txtNowGum->setText((b - d).toString());
        WriteMidGum(d);
        // Replaces the figures computed on screen with those of the database, which also undoes
        // them when the write has failed.
        ReadMidGumList();
    }
    vaSpread1->setFocus();
}

// Builds the deposit record from the boxes and the session values. The caller must already have
// taken the amount off txtNowGum.
void frmMidInput::WriteMidGum(Currency amount)
{
    WaitCursor wait;
    try {
        // One clock reading serves both date and time, so the pair cannot fall on two sides of
        // midnight.
        const QDateTime now = gfPosClock();
        MidGumDeposit d;
        d.year = giWorkYear;
        d.mon = giWorkMon;
        d.day = giWorkDay;
        // The work date comes from the session, while wrtDate and wrtTime below come from the
        // clock; after midnight the two dates may differ.
        d.workDate = months.msWorkDate;
        d.posNo = giSetPosNo;
        d.psnKey = gcLogPsnKey;
        d.initGum = txtInitGum->value();
        d.hab = txtHabGum->value();
        d.nowGum = txtNowGum->value();
        d.amount = amount;
        d.wrtDate = now.toString(QStringLiteral("yyyyMMdd"));
        d.wrtTime = now.toString(QStringLiteral("HHmmss"));
        WriteMidGumLog(d);
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("중간입금을 저장하지 못했습니다."), QStringLiteral("저장되어 있던 내역은 그대로 있습니다."),
                    DbFailure::fromError(e, QStringLiteral("WriteMidGum")), vbOKOnly);
    }
}

void frmMidInput::cmdDelete_Click()
{
    // With no current row Qt gives -1, which becomes 0 here and is turned away by the range check.
    const int row = vaSpread1->currentRow() + 1;
    if (row < 1 || row > vaSpread1->MaxRows()) return;
    if (MsgBox(QStringLiteral("줄%1을 삭제하시겠습니까??").arg(row), vbYesNo + vbInformation, QStringLiteral("중간입금삭제"))
        != vbYes)
        return;
    WaitCursor wait;
    try {
        // The hidden columns supply the work date and number; the terminal and the cashier
        // complete the key. The visible date in column 1 is the write date and would not do.
        CancelMidGum(gsSprText(vaSpread1, row, 8), giSetPosNo, gcLogPsnKey, gsSprText(vaSpread1, row, 7).toInt());
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("중간입금을 삭제하지 못했습니다."), QStringLiteral("내역은 그대로 있습니다."),
                    DbFailure::fromError(e, QStringLiteral("Delete_Init")), vbOKOnly);
        // After a failure the grid is left as it was, still showing the deposit that was not
        // removed.
        return;
    }
    ReadMidGumList();
}

// ---- Float log

frmInitLog::frmInitLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInitLog"));
    setWindowTitle(QStringLiteral("기초잔액 로그조회!!"));
    auto *box = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("조회월"), this));
    dtpDate = monthPicker(this);
    top->addWidget(dtpDate);
    cmdSearch = button(this, "cmdSearch", QStringLiteral("조회(F1)"));
    cmdExit = button(this, "cmdExit", QStringLiteral("종료(Esc)"));
    top->addWidget(cmdSearch);
    top->addStretch(1);
    top->addWidget(cmdExit);
    box->addLayout(top);
    // The headings follow the column order of the select in ReadInitGumLog, which fills the cells
    // by position, so the two lists have to change together.
    vaSpread1 = lockedGrid(this, {QStringLiteral("일  자"), QStringLiteral("시  간"), QStringLiteral("작업자"),
                                  QStringLiteral("구분"), QStringLiteral("기초잔액"), QStringLiteral("판매금액"),
                                  QStringLiteral("현재잔액"), QStringLiteral("변경전잔액"), QStringLiteral("중간입금"),
                                  QStringLiteral("현금판매"), QStringLiteral("카드판매"), QStringLiteral("사내소비"),
                                  QStringLiteral("외상판매")});
    for (int c = 1; c <= 13; ++c) vaSpread1->setColWidth(c, c <= 2 ? 9 : c == 3 ? 7 : c == 4 ? 5 : 8);
    box->addWidget(vaSpread1, 1);
    // Changing the month does not search by itself; the button or F1 starts the query.
    connect(cmdSearch, &QPushButton::clicked, this, &frmInitLog::ReadInitGumLog);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    installKeyPreview(this, this);
    resize(1000, 500);
}

// Runs the query at every showing, so the log of the work month is visible at once.
void frmInitLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ReadInitGumLog();
}

bool frmInitLog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = closingKeyCode(static_cast<QKeyEvent *>(event));
        if (k == 27) {
            reject();
            return true;
        }
        if (k == 112) {
            ReadInitGumLog();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Lists one cashier's log for the chosen month in work-date and number order. The left join keeps
// entries whose cashier has no row in PsnCode; their name is then Null.
void frmInitLog::ReadInitGumLog()
{
    WaitCursor wait;
    const QString month = monthOf(dtpDate);
    RsPtr rs;
    try {
        // Dates are compared as eight-digit text, so 31 is a valid upper end for short months too:
        // 20240229 sorts below 20240231. The filter uses the work date, while the first column
        // shows the write date.
        const qint32 n = glOpenRs(
            gAdoPos, rs,
            SqlStatement(QStringLiteral("Select A.IntWrtDate, A.IntWrtTime, B.PcdName, A.IntGuBun, A.IntInitGum, A.IntHab,"
                                        " A.IntNGum, A.IntBGum, A.IntMidGum, A.IntMoney, A.IntCard, A.IntCSobi, A.IntOiSang"
                                        " From InitGumLog A Left Join PsnCode B On A.IntPsnKey=B.PcdKey"
                                        " Where A.IntDate Between ? And ? And A.IntPsnKey=?"
                                        " Order By A.IntDate, A.IntSeqNo"),
                         {month + QStringLiteral("01"), month + QStringLiteral("31"), key(gcLogPsnKey)}));
        vaSpread1->setMaxRows(n);
        for (int i = 1; i <= n; ++i, rs->moveNext()) {
            SetSprText(vaSpread1, i, 1, dotted(gsVal(rs->field(0))));
            SetSprText(vaSpread1, i, 2, coloned(gsVal(rs->field(1))));
            SetSprText(vaSpread1, i, 3, gsVal(rs->field(2)));
            // A zero IntGuBun is shown as a change, any other value as a deletion.
            SetSprText(vaSpread1, i, 4, gcVal(rs->field(3)).isZero() ? QStringLiteral("수 정") : QStringLiteral("삭 제"));
            // Columns count from 1 and fields from 0, so column 5 takes field 4 (IntInitGum) and
            // column 13 takes field 12 (IntOiSang).
            for (int c = 5; c <= 13; ++c) SetSprText(vaSpread1, i, c, gcVal(rs->field(c - 1)).toString());
            rightAligned(vaSpread1, i, 5, 13);
        }
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("준비금 내역을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("ReadInitGumLog")),
                    vbOKOnly);
    }
}

// ---- Saved closings

frmTemSave::frmTemSave(const ClosingMonths &months, QWidget *parent) : QDialog(parent), m_months(months)
{
    setObjectName(QStringLiteral("frmTemSave"));
    setWindowTitle(QStringLiteral("영업마감 저장하기"));
    auto *grid = new QGridLayout(this);
    txtChtNo = new QLineEdit(this);
    txtChtNo->setObjectName(QStringLiteral("txtChtNo"));
    // The number is assigned by ReadNextNo and saved from this box, so it can be neither edited
    // nor focused.
    txtChtNo->setReadOnly(true);
    txtChtNo->setFocusPolicy(Qt::NoFocus);
    txtBigo = new QLineEdit(this);
    txtBigo->setObjectName(QStringLiteral("txtBigo"));
    txtBigo->setMaxLength(30);
    grid->addWidget(new QLabel(QStringLiteral("번  호"), this), 0, 0);
    grid->addWidget(txtChtNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("비  고"), this), 1, 0);
    grid->addWidget(txtBigo, 1, 1);
    cmdOk = button(this, "cmdOk", QStringLiteral("저장(F1)"));
    cmdExit = button(this, "cmdExit", QStringLiteral("종료(Esc)"));
    grid->addWidget(cmdOk, 2, 0);
    grid->addWidget(cmdExit, 2, 1);
    connect(cmdOk, &QPushButton::clicked, this, &frmTemSave::Save);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    installKeyPreview(this, this);
    txtBigo->setFocus();
}

// The number is looked up at each showing, so closings saved since the last one are counted.
void frmTemSave::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ReadNextNo();
}

// F1 saves from any watched widget, Enter only from the remark box.
bool frmTemSave::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = closingKeyCode(static_cast<QKeyEvent *>(event));
        if (k == 27) {
            reject();
            return true;
        }
        if (k == 112 || (k == 13 && watched == txtBigo)) {
            Save();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the highest number of this cashier's closings today and adds one, so each cashier has a
// separate count that starts again each day: after 1, 2 and 3 comes 4.
void frmTemSave::ReadNextNo()
{
    // The number counts the saved closings of the day they are stored under: the PC's date.
    const QString today = gfPosClock().date().toString(QStringLiteral("yyyyMMdd"));
    RsPtr rs;
    try {
        // An aggregate without GROUP BY returns one row even when nothing matches, so the first
        // closing of a day arrives here as a Null maximum, not as zero rows.
        const qint32 n = glOpenRs(gAdoPos, rs,
                                  SqlStatement(QStringLiteral("Select Max(TemChtNo) As TemChtNo From TemChit Where TemDate=?"
                                                              " And TemPsnKey=?"),
                                               {today, key(gcLogPsnKey)}));
        txtChtNo->setText(n > 0 ? (gcVal(rs->field(0)) + Currency(1)).toString() : QStringLiteral("1"));
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("마감 번호를 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmTemSave")),
                    vbOKOnly);
    }
}

// Writes the closing as a header, its chit list and its float through one SavedClosingWrite. The
// three steps report through return values and m_failed, and the commit comes only after all three
// succeed. On failure the dialog stays open for another try.
void frmTemSave::Save()
{
    if (MsgBox(QStringLiteral("영업마감내역을 저장하시겠습니까??"), vbYesNo + vbInformation, QStringLiteral("영업마감저장")) != vbYes)
        return;
    WaitCursor wait;
    // The records are global and may still hold values of an earlier closing, so they are cleared
    // before the steps fill them.
    ClearTemChit();
    ClearTemDetail();
    ClearTemInitGum();
    // The optional lets the constructor run inside the try, where its DbError is caught, while the
    // object lives on past that block and can be ended early with reset().
    std::optional<SavedClosingWrite> write;
    try {
        write.emplace();
    } catch (const DbError &e) {
        tellTemSaveFailed(DbFailure::fromError(e, QStringLiteral("SaveTemChit")));
        takeKeysBack(this, txtBigo);
        return;
    }
    // The step methods reach the write through m_write. It points to a local object, so it has to
    // be set back to nullptr before that object is gone.
    m_write = &*write;
    m_failed.reset();
    // The order matters: SaveTemChit sets the date and number that the other two copy. The &&
    // chain stops at the first step that returns 1.
    if (SaveTemChit() == 0 && SaveTemDetail() == 0 && SaveTemInitGum() == 0) {
        try {
            write->commit();
            m_write = nullptr;
            accept();
            return;
        } catch (const DbError &e) {
            m_failed = DbFailure::fromError(e, QStringLiteral("CommitTrans"));
        }
    }
    m_write = nullptr;
    // The write ends before the notice appears, so the transaction does not stay open while the
    // message waits for an answer.
    write.reset();
    // The exchange empties m_failed before the notice is shown, so the same failure cannot be told
    // again on the next try.
    if (m_failed) tellTemSaveFailed(*std::exchange(m_failed, std::nullopt));
    // The box told the failure: the keys are back for the retry.
    takeKeysBack(this, txtBigo);
}

// Stores the header record of the closing and returns 0, or 1 with the failure kept in m_failed.
// The notice is left to Save, which first ends the write.
qint16 frmTemSave::SaveTemChit()
{
    // Date and time come from a single reading of the clock, so they belong together.
    const QDateTime now = gfPosClock();
    gtTemChit.TemChtNo = gcVal(txtChtNo->text()).toLong();
    gtTemChit.TemDate = now.toString(QStringLiteral("yyyyMMdd"));
    gtTemChit.TemTime = now.toString(QStringLiteral("HHmmss"));
    gtTemChit.TemPsnKey = gcLogPsnKey;
    gtTemChit.TemBigo = gsTrim(txtBigo->text());
    try {
        m_write->insert(gtTemChit);
        return 0;
    } catch (const DbError &e) {
        m_failed = DbFailure::fromError(e, QStringLiteral("SaveTemChit"));
        return 1;
    }
}

// Stores a reference to each open chit, by date and number, and no amounts. A loaded closing finds
// its months and figures again through these rows.
qint16 frmTemSave::SaveTemDetail()
{
    try {
        // The sequence runs on across the months: if the first month has 40 chits, the next
        // month's first row gets 41.
        qint32 seq = 0;
        // The open chits of every month of the closing, so a loaded closing shows what the screen showed.
        for (qint16 m : m_months.present()) {
            RsPtr rs;
            // Only the table name is put into the text, built from a yymm number; the cashier key
            // is bound. Chits with PctSss3 = 0 are the ones still open.
            glOpenRs(gAdoPos, rs,
                     SqlStatement(QStringLiteral("Select PctDate, PctChtNo From %1 Where PctPsnKey=? And PctSss3=0"
                                                 " Order By PctDate, PctChtNo")
                                      .arg(gsMonTableName(QString(), QStringLiteral("PanChitT"), m)),
                                  {key(gcLogPsnKey)}));
            for (; !rs->eof(); rs->moveNext()) {
                // The record is cleared for each chit, so no field of the previous row is carried
                // over.
                ClearTemDetail();
                gtTemDetail.TmdDate = gtTemChit.TemDate;
                gtTemDetail.TmdPsnKey = gcLogPsnKey;
                gtTemDetail.TmdChtNo = gtTemChit.TemChtNo;
                gtTemDetail.TmdSeq = ++seq;
                gtTemDetail.TmdPctDate = gsVal(rs->field(0));
                gtTemDetail.TmdPctChtNo = gcVal(rs->field(1)).toLong();
                m_write->insert(gtTemDetail);
            }
        }
        return 0;
    } catch (const DbError &e) {
        m_failed = DbFailure::fromError(e, QStringLiteral("SaveTemDetail"));
        return 1;
    }
}

// Combines the cashier's deposit total and this terminal's float into one record. It needs the
// date and number that SaveTemChit has already put into gtTemChit.
qint16 frmTemSave::SaveTemInitGum()
{
    try {
        gtTemInitGum.TmiDate = gtTemChit.TemDate;
        gtTemInitGum.TmiPsnKey = gcLogPsnKey;
        gtTemInitGum.TmiChtNo = gtTemChit.TemChtNo;
        RsPtr rs;
        // The two selects share one column layout, so the first fills the columns it lacks with
        // placeholders, and ORD tells the rows apart. The deposit sum covers all terminals of the
        // cashier, the float only this one.
        glOpenRs(gAdoPos, rs,
                 SqlStatement(QStringLiteral("Select 0 As ORD, '' As IntDate, '' As IntTime, 0 As IntInitGum,"
                                             " Sum(IntMidGum) As IntMidGum From InitGumLog Where IntPsnKey=? And IntGuBun1=2"
                                             " UNION ALL Select 1 As ORD, IntDate, IntTime, IntInitGum, IntMidGum From InitGum"
                                             " Where IntPsnKey=? And IntPosNo=?"),
                              {key(gcLogPsnKey), key(gcLogPsnKey), int(giSetPosNo)}));
        for (; !rs->eof(); rs->moveNext()) {
            // The ORD 0 row gives only the deposit total and the ORD 1 row only the float's date,
            // time and amount. Without an open float, those three fields stay as ClearTemInitGum
            // left them.
            if (gcVal(rs->field(0)).isZero()) {
                gtTemInitGum.TmiMidGum = gcVal(rs->field(4));
            } else {
                gtTemInitGum.TmiIntDate = gsVal(rs->field(1));
                gtTemInitGum.TmiIntTime = gsVal(rs->field(2));
                gtTemInitGum.TmiInitGum = gcVal(rs->field(3));
            }
        }
        // Runs after the loop, so there is one record however many rows came back.
        m_write->insert(gtTemInitGum);
        return 0;
    } catch (const DbError &e) {
        m_failed = DbFailure::fromError(e, QStringLiteral("SaveTemInitGum"));
        return 1;
    }
}

frmTemLoad::frmTemLoad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTemLoad"));
    setWindowTitle(QStringLiteral("영업마감 불러오기!!"));
    auto *box = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("조회월"), this));
    dtpDate = monthPicker(this);
    top->addWidget(dtpDate);
    top->addStretch(1);
    cmdOk = button(this, "cmdOk", QStringLiteral("확인(F1)"));
    cmdExit = button(this, "cmdExit", QStringLiteral("종료(Esc)"));
    top->addWidget(cmdOk);
    top->addWidget(cmdExit);
    box->addLayout(top);
    vaSpread1 = lockedGrid(this, {QStringLiteral("일자"), QStringLiteral("시간"), QStringLiteral("번호"), QStringLiteral("비고")});
    vaSpread1->setColWidth(1, 11);
    vaSpread1->setColWidth(2, 9);
    vaSpread1->setColWidth(3, 6);
    vaSpread1->setColWidth(4, 30);
    vaSpread1->setFitToView(true);
    box->addWidget(vaSpread1, 1);
    // The selected row counts from 0 and Choose expects 1, so no selection (-1) arrives as 0,
    // outside the list.
    connect(cmdOk, &QPushButton::clicked, this, [this] { Choose(vaSpread1->currentRow() + 1); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(vaSpread1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { Choose(r + 1); });
    // Connected after the picker has its first date, so building the dialog does not start a
    // query; later month changes refresh the list at once.
    connect(dtpDate, &QDateEdit::dateChanged, this, &frmTemLoad::ReadList);
    installKeyPreview(this, this);
    resize(620, 400);
}

// The grid takes the focus after loading, so the arrow keys and Enter work without a click.
void frmTemLoad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ReadList();
    vaSpread1->setFocus();
}

bool frmTemLoad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = closingKeyCode(static_cast<QKeyEvent *>(event));
        if (k == 27) {
            reject();
            return true;
        }
        // Enter confirms only from the grid, so it keeps its normal effect in the month picker.
        if (k == 13 && watched == vaSpread1) {
            Choose(vaSpread1->currentRow() + 1);
            return true;
        }
        // The confirm button reads "확인(F1)": the key does what a click does, wherever the focus is.
        if (k == 112) {
            Choose(vaSpread1->currentRow() + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Lists the cashier's saved closings of the chosen month by date and number. The upper end 31
// works for every month because the dates are compared as text.
void frmTemLoad::ReadList()
{
    WaitCursor wait;
    const QString month = monthOf(dtpDate);
    RsPtr rs;
    try {
        const qint32 n = glOpenRs(gAdoPos, rs,
                                  SqlStatement(QStringLiteral("Select * From TemChit Where TemDate Between ? And ? And"
                                                              " TemPsnKey=? Order By TemDate, TemChtNo"),
                                               {month + QStringLiteral("01"), month + QStringLiteral("31"), key(gcLogPsnKey)}));
        vaSpread1->setMaxRows(n);
        for (int i = 1; i <= n; ++i, rs->moveNext()) {
            // Columns 1 and 3 are more than display: Choose rebuilds the key of the closing from
            // them.
            SetSprText(vaSpread1, i, 1, dotted(gsVal(rs->field(QStringLiteral("TemDate")))));
            SetSprText(vaSpread1, i, 2, coloned(gsVal(rs->field(QStringLiteral("TemTime")))));
            SetSprText(vaSpread1, i, 3, gcVal(rs->field(QStringLiteral("TemChtNo"))).toString());
            SetSprText(vaSpread1, i, 4, gsVal(rs->field(QStringLiteral("TemBigo"))));
            rightAligned(vaSpread1, i, 3, 3);
        }
        // Selects the newest-loaded list's first row, which is the earliest closing, so confirming
        // works without selecting first. An empty list has no row to select.
        if (n > 0) vaSpread1->setCurrentCell(0, 0);
    } catch (const DbError &e) {
        ShowFailure(windowTitle(), QStringLiteral("저장된 마감 목록을 읽지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("frmTemLoad")),
                    vbOKOnly);
    }
}

// Hands the choice to the rest of the program through stored settings, not through the dialog's
// result. A row outside the list stores an empty date and number 0, and an empty date stands for
// the open closing.
void frmTemLoad::Choose(int row)
{
    const bool inList = row >= 1 && row <= vaSpread1->MaxRows();
    // Undoes dotted(): 2024.03.05 becomes 20240305 again, the form in which TemDate is stored.
    const QString date = inList ? gsSprText(vaSpread1, row, 1).remove(u'.') : QString();
    const Currency no = inList ? gcVal(gsSprText(vaSpread1, row, 3)) : Currency();
    SaveSettings(gsRegApp, gsRegSection,
                 {{QStringLiteral("TemChitLoad"), QStringLiteral("1")}, {QStringLiteral("TemDate"), date},
                  {QStringLiteral("TemChtNo"), no.toString()}});
    accept();
}

// ---- Print options

frmSelPrint::frmSelPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelPrint"));
    setWindowTitle(QStringLiteral("출력조건 선택"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("* 출력옵션을 선택하세요 *"), this));
    auto *frame1 = new QGroupBox(QStringLiteral("판매내역"), this);
    auto *frame2 = new QGroupBox(QStringLiteral("카드내역"), this);
    auto *f1 = new QVBoxLayout(frame1);
    auto *f2 = new QHBoxLayout(frame2);
    // The index of a text is also the number of its PosSalePrn setting and prtN check box, so
    // entry 0 stays empty and new texts cannot be slipped in between.
    const QString texts[] = {QString(), QStringLiteral("매입처 매출"), QStringLiteral("부문1  매출"), QStringLiteral("부문2  매출"),
                             QStringLiteral("부문3  매출"), QStringLiteral("반 품 내 역"), QStringLiteral("간단"),
                             QStringLiteral("상세"), QStringLiteral("울가모 폼 사용"),
                             QStringLiteral("현금계산(잔돈계산연동) 출력")};
    for (int i = 1; i <= 9; ++i) {
        // Boxes 1 to 5 belong to the sales frame, 6 and 7 to the card frame; 8 and 9 sit directly
        // in the dialog and are added to the layout after the frames.
        QWidget *owner = i <= 5 ? static_cast<QWidget *>(frame1) : i <= 7 ? static_cast<QWidget *>(frame2) : this;
        auto *c = new QCheckBox(texts[i], owner);
        c->setObjectName(QStringLiteral("prt%1Chk").arg(i));
        const QString k = QStringLiteral("PosSalePrn%1").arg(i);
        // Any value other than 0 shows as ticked; a click then stores exactly 1 or 0.
        c->setChecked(gcGetPosSetting(k).toInt64() != 0);
        // clicked comes from the user and not from setChecked, so filling the boxes stores
        // nothing. Each click is saved at once, which means closing the dialog without printing
        // keeps the new choice. The key is captured by value because k ends with each pass of the
        // loop.
        connect(c, &QCheckBox::clicked, this, [k](bool on) { SavePosSetting(k, on ? QStringLiteral("1") : QStringLiteral("0")); });
        if (i == 5) {
            QPalette p = c->palette();
            p.setColor(QPalette::WindowText, Qt::red);
            c->setPalette(p);
        }
        prtChk[size_t(i)] = c;
        if (i <= 5) f1->addWidget(c);
        else if (i <= 7) f2->addWidget(c);
    }
    box->addWidget(frame1);
    box->addWidget(frame2);
    box->addWidget(prtChk[8]);
    box->addWidget(prtChk[9]);
    auto *note = new QLabel(QStringLiteral("CC실행후 출력하세요. "), this);
    note->setStyleSheet(QStringLiteral("background: black; color: yellow;"));
    box->addWidget(note);
    cmdPrint = button(this, "cmdPrint", QStringLiteral("출력"));
    box->addWidget(cmdPrint);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSelPrint::cmdPrint_Click);
    cmdPrint->setFocus();
}

// Sets PosSalePrnOK to 1 before closing. Leaving the dialog in another way does not write that
// setting here.
void frmSelPrint::cmdPrint_Click()
{
    SavePosSetting(QStringLiteral("PosSalePrnOK"), QStringLiteral("1"));
    WriteTextLog(13, QString());
    accept();
}

// ---- Drawer denomination counter

frmCoinComp::frmCoinComp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCoinComp"));
    setWindowTitle(QStringLiteral("잔돈계산기!!"));
    auto *grid = new QGridLayout(this);
    const QString captions[] = {QString(), QStringLiteral("10만원 : "), QStringLiteral("5만원 : "), QStringLiteral("1만원 : "),
                                QStringLiteral("5,000원 : "), QStringLiteral("1.000원 : "), QStringLiteral("500원 : "),
                                QStringLiteral("100원 : "), QStringLiteral("50원 : "), QStringLiteral("10원 : ")};
    int row = 0;
    // Makes a right-aligned label for sums. The loop below passes no name and sets one from the
    // face value afterwards.
    auto total = [&](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblTotal1 = total("lblTotal1");
    lblTotal2 = total("lblTotal2");
    lblTotal = total("lblTotal");
    lblTotal->setText(QStringLiteral("0"));
    // The index matches CoinCount::Face, so box 2 is named txt50000 and its amount label lbl50000.
    for (int i = 1; i <= 9; ++i) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("txt%1").arg(CoinCount::Face[size_t(i)]));
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setMaxLength(4);
        t->setStyleSheet(QStringLiteral("background: #FFFFC0;"));
        auto *l = total(nullptr);
        l->setObjectName(QStringLiteral("lbl%1").arg(CoinCount::Face[size_t(i)]));
        txtCoin[size_t(i)] = t;
        lblCoin[size_t(i)] = l;
        grid->addWidget(new QLabel(captions[i], this), row, 0);
        grid->addWidget(t, row, 1);
        grid->addWidget(l, row, 2);
        ++row;
        // Subtotal rows follow the 10,000 won and the 10 won lines, splitting the list as
        // CoinBigGum and CoinSmallGum do in the report.
        if (i == 3 || i == 9) {
            grid->addWidget(new QLabel(QStringLiteral("소      계"), this), row, 0);
            grid->addWidget(i == 3 ? lblTotal1 : lblTotal2, row, 2);
            ++row;
        }
        connect(t, &QLineEdit::textChanged, this, [this, t](const QString &text) {
            // A count is rounded once it is whole: "3." waits for its decimal, so "3.5" becomes 4.
            const MoneyEntryRead r = gReadMoneyEntry(moneyentry::countBox(), text);
            // An unfinished entry is left as typed, since reformatting now would remove the point
            // or minus just entered; the sums are still brought up to date.
            if (r.kept.endsWith(u'.') || r.kept == QLatin1String("-")) {
                SumCoinTotal();
                return;
            }
            const QString f = gsLngText4(qint32(r.value.toInt64()), 1);
            // setText raises textChanged again, so this pass stops and the next one, with text
            // equal to its formatted form, does the summing. Without the comparison the handler
            // would keep calling itself.
            if (f != text) {
                t->setText(f);
                return;
            }
            SumCoinTotal();
        });
    }
    grid->addWidget(new QLabel(QStringLiteral("합      계"), this), row, 0);
    grid->addWidget(lblTotal, row, 2);
    ++row;
    lblDelete = new QLabel(QStringLiteral("삭제:F4"), this);
    lblDelete->setObjectName(QStringLiteral("lblDelete"));
    lblCancel = new QLabel(QStringLiteral("닫기:Esc"), this);
    lblCancel->setObjectName(QStringLiteral("lblCancel"));
    grid->addWidget(lblDelete, row, 0);
    grid->addWidget(lblCancel, row, 2);
    installKeyPreview(this, this);
    for (int i = 1; i <= 9; ++i) gAttachMoneyEntry(txtCoin[size_t(i)], moneyentry::countBox(), this);
    // This is the member function, not the one in the report. It must run after all nine boxes and
    // the total labels exist, because a changed text triggers SumCoinTotal, which reads every box.
    LoadCoinCount();
    txtCoin[1]->setFocus();
}

// Writes a stored count into its box only when the text differs. The sums are not computed here;
// they follow from the textChanged handler of each box that changes.
void frmCoinComp::LoadCoinCount()
{
    for (int i = 1; i <= 9; ++i) {
        const QString t = gsCyText(gcGetPosSetting(gsCoinKey(i)), 1);
        if (t != txtCoin[size_t(i)]->text()) txtCoin[size_t(i)]->setText(t);
    }
}

// Saves the nine texts as shown in one call, under the same gsCoinKey names that the report reads
// its counts from.
void frmCoinComp::SaveCoinCount()
{
    QList<SettingPair> values;
    for (int i = 1; i <= 9; ++i) values << SettingPair(gsCoinKey(i), txtCoin[size_t(i)]->text());
    SaveSettings(gsRegApp, gsRegSection, values);
}

// Recomputes each line, both subtotals and the total from the boxes. Two 100,000 won and three
// 10,000 won notes give 230,000, seven 1,000 won notes give 7,000, and the total is 237,000.
void frmCoinComp::SumCoinTotal()
{
    // The sums are taken from the labels' own text, so the thousands commas must be removed before
    // the number is read.
    auto shown = [](const QLabel *l) { return gcVal(QString(l->text()).remove(u',')); };
    Currency first, second;
    for (int i = 1; i <= 9; ++i) {
        lblCoin[size_t(i)]->setText(gsGumText(gcVal(txtCoin[size_t(i)]->text()) * Currency(CoinCount::Face[size_t(i)]), 1));
        (i <= 3 ? first : second) += shown(lblCoin[size_t(i)]);
    }
    lblTotal1->setText(gsGumText(first, 1));
    lblTotal2->setText(gsGumText(second, 1));
    lblTotal->setText(gsGumText(shown(lblTotal1) + shown(lblTotal2), 1));
}

// Empties the boxes only; the stored counts change when the dialog closes and done() saves them.
void frmCoinComp::Clear()
{
    for (int i = 1; i <= 9; ++i) txtCoin[size_t(i)]->setText(QString());
}

bool frmCoinComp::eventFilter(QObject *watched, QEvent *event)
{
    // The two labels serve as buttons: releasing the mouse on them clears the counts or closes the
    // dialog. The event is passed on afterwards.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblDelete) Clear();
        if (watched == lblCancel) reject();
    }
    // Selects the count on entry so that typing replaces it. Entry 0 of the array is unused and
    // null, hence the test before the comparison.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit *t : txtCoin)
            if (t && watched == t) t->selectAll();
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int k = closingKeyCode(static_cast<QKeyEvent *>(event));
    if (k == 27) {
        reject();
        return true;
    }
    // 115 is F4, the key named on the delete label.
    if (k == 115) {
        Clear();
        return true;
    }
    for (int i = 1; i <= 9; ++i) {
        if (watched != txtCoin[size_t(i)]) continue;
        // Enter, Tab and Down move to the next box and wrap from 10 won back to 100,000 won.
        // Returning true keeps Tab from also moving the focus in Qt's own order.
        if (k == 13 || k == 9 || k == 40) {
            txtCoin[size_t(i == 9 ? 1 : i + 1)]->setFocus();
            return true;
        }
        // Up goes the other way, from the 100,000 won box round to the 10 won box.
        if (k == 38) {
            txtCoin[size_t(i == 1 ? 9 : i - 1)]->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// accept() and reject() both end in done(), so the counts are saved however the dialog is closed,
// Esc included.
void frmCoinComp::done(int r)
{
    SaveCoinCount();
    QDialog::done(r);
}
