// The sales screen's arrow and function keys, End and Home, the number codes without a key of their own,
// the key help with the whole-sale discount rate, the switches of the toolbar and the work date.
#include <QScopedValueRollback>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtMath>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/input_box.h"
#include "foundation/key_codes.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/card_cmit.h"
#include "records/chit_numbering.h"
#include "records/held_chits.h"
#include "records/sale_payments.h"
#include "records/cash_receipt.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "schema/table_creation.h"
#include "customers/cst_padd_frm.h"
#include "sales/frm_main.h"
#include "sales/goods_lookup.h"
#include "sales/number_codes.h"
#include "sales/sale_discount.h"
#include "sales/sale_grid.h"
#include "sales/sale_help_text.h"
#include "sales/sale_key_hooks.h"
#include "printing/receipt_sender.h"
#include "sales/sales_state.h"
#include "sales/work_date.h"
#include "settlement/settlement_state.h"
#include "settlement/standing_receipts.h"

namespace {
constexpr qint32 kLightOrange = 0x0080C0FF;
constexpr qint32 kRateBoxFocus = 0x0080FFFF;

void colorBack(QWidget *w, qint32 vbColor)
{
    // Both palette roles are set because labels paint with Window and edit boxes with Base. A
    // label also needs the auto fill, or its colour would not show.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, gVbColor(vbColor));
    p.setColor(QPalette::Base, gVbColor(vbColor));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("vbBackColor", vbColor);
}

// Forwards the events of the screen's boxes to the window's handler.
class KeyAreaFilter : public QObject {
public:
    KeyAreaFilter(QObject *parent, std::function<bool(QObject *, QEvent *)> fn) : QObject(parent), m_fn(std::move(fn)) {}
    // A true result stops the event here, so the watched box never sees it; false lets the box
    // handle it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override { return m_fn(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_fn;
};
} // namespace

// Needs central to have a QVBoxLayout already, since the bar and boxes are cast into it, and
// Command1 and Command4 to exist, since the filter is installed on them too. One filter serves the
// bar, the boxes, the correction frame and the help panel, so KeyAreaEvent decides for all of
// them.
void frmMain::buildKeyArea(QWidget *central)
{
    auto *filter = new KeyAreaFilter(this, [this](QObject *o, QEvent *e) { return KeyAreaEvent(o, e); });
    auto *bar = new QHBoxLayout;
    lblBanKey = new QLabel(QStringLiteral("반품"), central);
    lblBanKey->setObjectName(QStringLiteral("lblBanKey"));
    lblBanKey->setAlignment(Qt::AlignCenter);
    lblBanKey->setMinimumWidth(48);
    colorBack(lblBanKey, kColorWhite);
    bar->addWidget(lblBanKey);

    chkDanga = new QCheckBox(QStringLiteral("단가고정"), central);
    chkMisuNotPrn = new QCheckBox(QStringLiteral("미수 미출력"), central);
    chkPrintBar = new QCheckBox(QStringLiteral("영수증 바코드"), central);
    cmdPrint = new QPushButton(QStringLiteral("영수증"), central);
    cmdOIPrnSu = new QPushButton(QStringLiteral("외상영수증"), central);
    lblOIPrnSu = new QLabel(QString::number(giSetOiPrnSu), central);
    cmdHelp = new QPushButton(QStringLiteral("?"), central);
    cmdExit = new QPushButton(QStringLiteral("종 료"), central);
    dtpWrkDate = new QDateEdit(central);
    dtpWrkDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpWrkDate->setCalendarPopup(true);
    cmdDateSet = new QPushButton(QStringLiteral("변경"), central);
    const struct { QWidget *w; const char *name; } named[] = {
        {chkDanga, "chkDanga"}, {chkMisuNotPrn, "chkMisuNotPrn"}, {chkPrintBar, "chkPrintBar"}, {cmdPrint, "cmdPrint"},
        {cmdOIPrnSu, "cmdOIPrnSu"}, {lblOIPrnSu, "lblOIPrnSu"}, {dtpWrkDate, "dtpWrkDate"}, {cmdDateSet, "cmdDateSet"},
        {cmdHelp, "cmdHelp"}, {cmdExit, "cmdExit"}};
    for (const auto &n : named) {
        n.w->setObjectName(QLatin1String(n.name));
        bar->addWidget(n.w);
    }
    bar->addStretch(1);
    // These controls are used by mouse only; without a focus policy a click on them leaves the
    // keyboard where it was, on the grid for instance.
    for (QWidget *w : {static_cast<QWidget *>(chkDanga), static_cast<QWidget *>(chkMisuNotPrn), static_cast<QWidget *>(chkPrintBar),
                       static_cast<QWidget *>(cmdPrint), static_cast<QWidget *>(cmdOIPrnSu)})
        w->setFocusPolicy(Qt::NoFocus);
    static_cast<QVBoxLayout *>(central->layout())->insertLayout(1, bar);

    connect(chkDanga, &QCheckBox::clicked, this,
            [this] { SavePosSetting(QStringLiteral("giSetDangaStop"), chkDanga->isChecked() ? QStringLiteral("1") : QStringLiteral("0")); });
    connect(chkMisuNotPrn, &QCheckBox::clicked, this, [this] {
        SavePosSetting(QStringLiteral("giSetMisuNotPrn"), chkMisuNotPrn->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(chkPrintBar, &QCheckBox::clicked, this, [this] {
        // Unlike the two switches above, this one also changes the value in memory, so it counts
        // at once and not only as a stored setting.
        giSetPrintBarcode = chkPrintBar->isChecked() ? 1 : 0;
        SavePosSetting(QStringLiteral("giSetPrintBarcode"), QString::number(giSetPrintBarcode));
    });
    connect(cmdPrint, &QPushButton::clicked, this, &frmMain::cmdPrint_Click);
    connect(cmdOIPrnSu, &QPushButton::clicked, this, &frmMain::cmdOIPrnSu_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmMain::ShowHelpFrame);
    connect(cmdExit, &QPushButton::clicked, this, &frmMain::cmdExit_Click);
    connect(cmdDateSet, &QPushButton::clicked, this, &frmMain::cmdDateSet_Click);
    // The date box is opened by cmdDateSet_Click alone and is disabled again by KeyAreaEvent as
    // soon as it loses the keyboard.
    dtpWrkDate->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(cmdHelp), static_cast<QWidget *>(cmdExit), static_cast<QWidget *>(cmdDateSet),
                       static_cast<QWidget *>(dtpWrkDate), static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command4)})
        w->installEventFilter(filter);

    // Boxes over the grid: the grid is disabled while one is open.
    auto box = [&](const char *name, const QString &caption, QLineEdit *&edit, const char *editName) {
        auto *f = new QFrame(central);
        f->setObjectName(QLatin1String(name));
        f->setFrameShape(QFrame::Box);
        auto *l = new QHBoxLayout(f);
        l->addWidget(new QLabel(caption, f));
        edit = new QLineEdit(f);
        edit->setObjectName(QLatin1String(editName));
        l->addWidget(edit);
        f->hide();
        static_cast<QVBoxLayout *>(central->layout())->addWidget(f);
        // The caller's pointer is filled through the reference, so txtChtNo and txtCommitNo are
        // the very objects KeyAreaEvent compares with.
        edit->installEventFilter(filter);
        return f;
    };
    fraChtNo = box("fraChtNo", QStringLiteral("전표번호"), txtChtNo, "txtChtNo");
    fraCard = box("fraCard", QStringLiteral("승인번호"), txtCommitNo, "txtCommitNo");

    buildCorrectionFrame(central, filter);

    fraHelp = new QFrame(this);
    fraHelp->setObjectName(QStringLiteral("fraHelp"));
    fraHelp->setFrameShape(QFrame::Box);
    fraHelp->setAutoFillBackground(true);
    auto *hl = new QVBoxLayout(fraHelp);
    txtHelp = new QPlainTextEdit(fraHelp);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setReadOnly(true);
    txtHelp->setLineWrapMode(QPlainTextEdit::NoWrap);
    hl->addWidget(txtHelp, 1);
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("전체할인율         %"), fraHelp));
    PanDcTxt = new QLineEdit(fraHelp);
    PanDcTxt->setObjectName(QStringLiteral("PanDcTxt"));
    PanDcTxt->setMaximumWidth(60);
    PanDcTxt->setAlignment(Qt::AlignRight);
    rateRow->addWidget(PanDcTxt);
    rateRow->addStretch(1);
    fraExitCmd = new QPushButton(QStringLiteral("X"), fraHelp);
    fraExitCmd->setObjectName(QStringLiteral("fraExitCmd"));
    rateRow->addWidget(fraExitCmd);
    hl->addLayout(rateRow);
    fraHelp->hide();
    PanDcTxt->installEventFilter(filter);
    fraExitCmd->installEventFilter(filter);
    connect(fraExitCmd, &QPushButton::clicked, this, &frmMain::CloseHelpFrame);

    // The date is set before the signal is connected. The other way round, the start itself could
    // run dtpWrkDate_Change, which creates month tables and sets giWorkDateChk to 1.
    dtpWrkDate->setDate(gfPosClock().date());
    giWorkDateChk = 0;
    connect(dtpWrkDate, &QDateEdit::dateChanged, this, [this] { dtpWrkDate_Change(); });
}

// Returns true when the event is used up. The order matters: the correction frame gets the first
// say over Tab and focus, then its F1, F2 and Esc, then the single boxes, and last the buttons of
// the bar. Events other than key presses matter only to the correction frame, the rate box and the
// date box.
bool frmMain::KeyAreaEvent(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress;
    const int k = key ? gVbKeyCode(static_cast<QKeyEvent *>(event)) : 0;
    if (CwtFrameKeepsKeyboard(watched, event)) return true;
    // F1 and F2 pick correction or cancelling from any control of the frame; the number box is
    // left out because txtChtNoX_KeyDown does the same for it below.
    if (key && (k == 112 || k == 113) && fraChtNoX->isVisible() && watched != txtChtNoX && fraChtNoX->isAncestorOf(qobject_cast<QWidget *>(watched))) {
        (k == 112 ? ChtWrite0Opt : ChtWrite1Opt)->setChecked(true);
        ChtWriteOpt_Click();
        return true;
    }
    // Esc leaves the correction frame wherever the keyboard is in it.
    if (key && k == 27 && fraChtNoX->isVisible() && fraChtNoX->isAncestorOf(qobject_cast<QWidget *>(watched))) {
        LeaveCwtFrame();
        return true;
    }
    if (watched == txtChtNoX) {
        // Other keys go on to the box, so the chit number can be typed.
        if (!key || (k != 13 && k != 27 && k != 112 && k != 113)) return false;
        txtChtNoX_KeyDown(k);
        return true;
    }
    if (watched == txtChtNo || watched == txtCommitNo) {
        if (!key) return false;
        if (k != 13 && k != 27) return false;
        if (watched == txtChtNo) txtChtNo_KeyDown(k);
        else txtCommitNo_KeyDown(k);
        return true;
    }
    // Esc leaves the help panel as its X does, wherever the keyboard is in it.
    if (key && k == 27 && (watched == fraExitCmd || watched == PanDcTxt)) {
        // Closing moves the keyboard away from the rate box, so PanDcTxt_LostFocus runs: Esc there
        // stores the typed rate rather than dropping it.
        CloseHelpFrame();
        return true;
    }
    if (watched == PanDcTxt) {
        if (event->type() == QEvent::FocusIn) {
            // miDcTyped is 0 until the first key after the box gets the keyboard, which lets that
            // key replace the old rate.
            miDcTyped = 0;
            colorBack(PanDcTxt, kRateBoxFocus);
        } else if (event->type() == QEvent::FocusOut) {
            PanDcTxt_LostFocus();
        } else if (key) {
            // Digits, signs, Delete and the keypad replace the old rate when they come first: with
            // 10 in the box, typing 5 leaves 5, not 105. The event still goes on to the box, which
            // then inserts the digit. If another key such as an arrow comes first, the old text
            // stays to be edited.
            const bool clears = k == 43 || k == 45 || k == 46 || (k >= 48 && k <= 57) || (k >= 96 && k <= 111) || k == 189;
            if (miDcTyped == 0 && clears) PanDcTxt->clear();
            miDcTyped = 1;
            // Enter stores nothing itself; moving the keyboard to the X button triggers the
            // FocusOut branch, which does.
            if (k == 13) {
                fraExitCmd->setFocus();
                return true;
            }
        }
        return false;
    }
    if (watched == dtpWrkDate) {
        if (event->type() == QEvent::FocusOut) dtpWrkDate->setEnabled(false);
        return false;
    }
    if (!key) return false;
    if ((k == 27 || k == 9) && (watched == cmdHelp || watched == cmdExit || watched == cmdDateSet || watched == Command1 || watched == Command4)) {
        vaSpread1->setFocus();
        return true;
    }
    // The inquiry buttons and the exit button step between each other with the arrows.
    QWidget *next = nullptr;
    // The buttons stand in the order Command4, Command1, cmdExit for the right arrow (39) and in
    // reverse for the left (37); at either end the key is passed on.
    if (k == 39) next = watched == Command1 ? cmdExit : watched == Command4 ? Command1 : nullptr;
    if (k == 37) next = watched == Command1 ? Command4 : watched == cmdExit ? Command1 : nullptr;
    if (next) {
        next->setFocus();
        return true;
    }
    return false;
}

// Returns true when the key was dealt with here, false to leave it to the caller. Handled keys end
// in one of two ways: tail runs CommonTail with the caller's keyCode and shift, noTail sets both
// to 0 and skips CommonTail.
bool frmMain::FunctionKey(int key, int row, int col, int &keyCode, int &shift)
{
    auto tail = [&] { CommonTail(keyCode, shift, 1, false); };
    auto noTail = [&] {
        keyCode = 0;
        shift = 0;
    };
    switch (key) {
    case 38:
    case 40:
        SetOffLine();
        // In the quantity and unit price cells the arrows do not change the row. Elsewhere they go
        // to the code cell of the next row, and at row 1 or 150 the cursor stays where it is.
        if (col != salecol::Su && col != salecol::Danga) {
            const int r = key == 40 ? row + 1 : row - 1;
            if (r >= 1 && r <= kSaleRows) m_cells->setActiveCell(r, salecol::Code);
        }
        tail();
        return true;
    case 37:
    case 39: tail(); return true;
    case 116:
        // F5 on a row that holds goods is not handled here; only on a free row does it open the
        // points window.
        if (gbRowHoldsGoods(*m_cells, row)) return false;
        CstPaddKey();
        tail();
        return true;
    case 117:
        SetOffLine();
        // F6 goes to the unit price of the row itself, or of the row above when the cursor waits
        // on the free row below the last goods. With goods in neither, the cursor does not move.
        if (gbRowHoldsGoods(*m_cells, row)) {
            m_cells->setActiveCell(row, salecol::Danga);
            miNumTyped = 0;
        } else if (row - 1 >= 1 && gbRowHoldsGoods(*m_cells, row - 1)) {
            m_cells->setActiveCell(row - 1, salecol::Danga);
            miNumTyped = 0;
        }
        tail();
        return true;
    case 118: {
        SetOffLine();
        // Only Done goes through the common tail; for NoRate and Refused the key ends here.
        if (ApplyLineDc(*m_cells, row) != LineDcResult::Done) {
            noTail();
            return true;
        }
        tail();
        return true;
    }
    case 119:
        SetOffLine();
        // The log row is written whether or not a drawer is fitted; the drawer itself opens only
        // with giSetDraw 2 and a registered OpenDrawer.
        WritePosLog(row, kPlgDrawerOpened, QString());
        if (giSetDraw == 2 && gtSettleSvc.OpenDrawer) gtSettleSvc.OpenDrawer();
        tail();
        return true;
    case 122: {
        SetOffLine();
        const int free = flEmptyRow(*m_cells);
        if (free == 0) {
            tail();
            return true;
        }
        m_cells->setActiveCell(free, salecol::Code);
        m_cells->setText(free, salecol::Code, QStringLiteral("6000"));
        // The code is entered as if typed on the first free row: a made-up Enter (13) goes through
        // vaSpread1_KeyDown. That call changes only the local k and s, so the F11 press itself
        // must still be cleared by noTail.
        int k = 13, s = 0;
        vaSpread1_KeyDown(k, s);
        noTail();
        return true;
    }
    case 123:
        SetOffLine();
        // F12 switches return mode on and off; the label's colour is changed in the same step so
        // that the two agree.
        miBanMode = miBanMode == 0 ? 1 : 0;
        colorBack(lblBanKey, miBanMode == 1 ? kLightOrange : kColorWhite);
        tail();
        return true;
    case 46:
        // OpenCwtFrame may decline to open, depending on PosMultiCardDanSelt; the Delete key is
        // used up either way.
        OpenCwtFrame();
        noTail();
        return true;
    case 35:
    case 36:
        ApplyAllDc(key == 35 ? 0 : 1);
        tail();
        return true;
    default: return false;
    }
}

void frmMain::ChordKey(int key, int shift, int row)
{
    if (giSetKey != 1 && giSetKey != 3 && giSetKey != 4) return;
    // Pressing Shift, Ctrl or Alt alone also arrives as a key (16, 17, 18) with its own shift bit.
    // It is ignored, so only the key that completes the chord is looked up.
    if ((key == 16 && shift == 1) || (key == 17 && shift == 2) || (key == 18 && shift == 4)) return;
    if (row < 1 || gbRowHoldsGoods(*m_cells, row)) return;
    // Behind the sale's first line the key's own read probes the shop.
    const QScopedValueRollback probing(m_readProbes, ReadProbesShop());
    // m_readProbes goes back to its earlier value on leaving this method, whichever way it ends.
    if (!m_readProbes) SetOffLine();
    // Only a key above 0 counts as found. For anything else the code cell is emptied and made
    // active again, ready for the next entry.
    const qint32 found = ReadForLine([&] { return glReadGdsKeyValue(key, qint16(shift)); });
    if (found > 0) {
        SetGdsLine(row, Currency());
    } else {
        m_cells->setText(row, salecol::Code, QString());
        m_cells->setActiveCell(row, salecol::Code);
    }
}

void frmMain::CstPaddKey()
{
    if (glRegInt(QStringLiteral("PosCstJumsuUp")) != 0 || giOnLine != 1) return;
    // Cleared first, so that a 1 found at the end comes from this window and not from an earlier
    // one; only then is the customer released.
    giFormOk = 0;
    // The timer stops before the port closes and starts after it is open again, so it does not run
    // while the port is closed.
    StopScanTimer();
    CloseScanPort();
    if (giTsState == 0 || giTsState == 2) {
        giCstPaddTs = giTsState == 2 ? 1 : 0;
        gsChitIdText.clear();
        if (gfnShowCstPaddFrm) gfnShowCstPaddFrm();
        else ShowNotAvailable(QStringLiteral("영수증 고객점수 추가"));
    }
    OpenScanPort();
    StartScanTimer();
    activateWindow();
    vaSpread1->setFocus();
    if (giFormOk == 1) ReleaseCustomer();
}

// The leading :: is needed because this member hides the free function of the same name. While
// giKemraAllDc is 0 that function's range check ends both End and Home without a change.
void frmMain::ApplyAllDc(qint16 remove) { ::ApplyAllDc(*m_cells, giKemraAllDc, remove); }

// Carries out a code typed in the code cell instead of goods. Each branch empties that cell. The
// two branches that open a box over the grid also set m_endWithoutTail and leave the keyboard in
// the box.
void frmMain::NumberCodeEntry(int row, const QString &code)
{
    auto clearCell = [&] { m_cells->setText(row, salecol::Code, QString()); };
    auto reactivate = [&] { m_cells->setActiveCell(row, salecol::Code); };
    const bool multi = glRegInt(QStringLiteral("PosMultiCardDanSelt")) != 0;
    switch (numberCodeFor(code)) {
    case NumberCode::CardCancel:
        StopScanTimer();
        clearCell();
        if (!multi) {
            vaSpread1->setEnabled(false);
            txtCommitNo->clear();
            fraCard->show();
            fraCard->raise();
            txtCommitNo->setFocus();
        } else if (!fiChkHabGum()) {
            // The shared records are copied before the window runs and put back after it, so
            // whatever it leaves in them does not reach the sale's own data.
            const PanChitRow chit = gtPanChit;
            const PanGodsRows gods = gtPanGods;
            const PanListRow list = gtPanList;
            const PanCardRows card = gtPanCard;
            const CstCodeRow cst = gtCstCode;
            if (gfnShowCardMultiCancel) gfnShowCardMultiCancel();
            else ShowNotAvailable(QStringLiteral("복수가맹점 신용취소"));
            gtPanChit = chit;
            gtPanGods = gods;
            gtPanList = list;
            gtPanCard = card;
            gtCstCode = cst;
        }
        StartScanTimer();
        m_endWithoutTail = true;
        return;
    case NumberCode::LastReceipt:
        // Reprints only when printing is on and both the date and number of a chit are known. The
        // shared customer and receipt records are saved around the print for the same reason as in
        // the card window.
        if (giSetPrint != 0 && !gsSetBFDate.isEmpty() && goSetBFChtNo != 0) {
            const CstCodeRow cst = gtCstCode;
            const WatChitRow wat = gtWatChitT;
            const WatGodsLines watGods = gtWatGodsT;
            if (gtSettleSvc.Print_Kemra) gtSettleSvc.Print_Kemra(gsSetBFDate, goSetBFChtNo, 6, 1);
            gtCstCode = cst;
            gtWatChitT = wat;
            gtWatGodsT = watGods;
        }
        clearCell();
        return;
    case NumberCode::CashReceipt: {
        StopScanTimer();
        // Left in the cell, the code would run into the next scan typed there.
        clearCell();
        if (!fiChkHabGum()) {
            // One window's receipts go in together, whether it completed or not: every one stands at the network.
            QList<PanMoneyRow> rows;
            QString failure;
            const auto store = [&rows, &failure](const QList<PanMoneyRow> &accepted) {
                // The rows and the error text are kept outside the lambda because the code after
                // the window needs them for the log and the message. An empty text means the rows
                // were stored.
                rows = accepted;
                failure = gsStorePanMoneyRows(rows, giYyMmOf(giWorkYear, giWorkMon));
                return failure;
            };
            // Of receipts no row records: those taken back at the host, and the exchanges that stay there.
            QList<PanMoneyRow> takenBack, standing;
            bool issued = false;
            // With several merchants the window is given store and calls it itself; the single
            // window only leaves its result in gtPanMoney, which is stored further down.
            if (multi && gfnShowMultiMon2) issued = gfnShowMultiMon2(store, takenBack, standing);
            else if (!multi && gfnShowMoneyChkOnItsOwn) issued = gfnShowMoneyChkOnItsOwn();
            else ShowNotAvailable(QStringLiteral("현금영수증"));
            // The keyboard comes back to the grid once the window has closed.
            activateWindow();
            vaSpread1->setFocus();
            if (issued) ClearCustomer(0);
            // Storing needs both an approval number and a date. When it fails, the receipt is
            // cancelled at once and goes to takenBack; without a cancel function, or when
            // cancelling fails, it goes to standing.
            if (!multi && issued && !gtPanMoney.PmoCmitNo.isEmpty() && !gtPanMoney.PmoCmitDate.isEmpty() && !store({gtPanMoney}).isEmpty()) {
                // A receipt no row records is taken back at the host where the network can.
                const PanMoneyRow &first = rows.constFirst();
                (gfnCancelCashReceipt && gfnCancelCashReceipt(first) ? takenBack : standing) << first;
            }
            // The failure is tested before issued, so rows that could not be stored are reported
            // even when the window did not complete.
            if (!failure.isEmpty()) {
                QStringList what, back, left;
                for (const PanMoneyRow &row : rows) what << row.PmoCmitDate + u',' + row.PmoCmitNo + u',' + row.PmoHab.toString();
                for (const PanMoneyRow &row : takenBack) back << row.PmoCmitNo;
                for (const PanMoneyRow &row : standing) left << row.PmoCmitNo;
                WriteTextLog(7777, QStringLiteral("PanMoney 저장 실패,") + what.join(u'/') + u',' + failure);
                // What stands at the host without its row: the cashier and the day's log keep it.
                WriteTextLog(7777, QStringLiteral("현금영수증 거래취소") + (back.isEmpty() ? QString() : QStringLiteral(" 완료 ") + back.join(u'/'))
                                       + (left.isEmpty() ? QString() : QStringLiteral(" 못함 ") + left.join(u'/')));
                // What stands is kept until its row can be written.
                const bool kept = standing.isEmpty() || KeepStandingRows(standing, multi);
                // kept is also true when nothing stands at the host, so the message speaks of
                // unkept receipts only when KeepStandingRows was tried and returned false.
                ShowFailure(QStringLiteral("확인요망"), QStringLiteral("현금영수증 승인내역을 저장하지 못했습니다."),
                            gsReceiptsLeftText(takenBack, standing, kept), DbFailure::fromErrorText(failure));
            } else if (issued) {
                SettleStandingResults(false);
            }
        }
        // Runs on each way through this branch, also after a failure, so that no receipt data
        // stays behind for the next sale.
        ClearPanMoney();
        // A receipt without a sale is a dealing of its own: what comes next reads the shop's settings anew, as a
        // sale's first line does.
        m_settingsForgotten = false;
        StartScanTimer();
        return;
    }
    case NumberCode::CardLog:
        StopScanTimer();
        // Here the scan port is closed as well as the timer stopped; both come back in reverse
        // order once the grid has the keyboard.
        CloseScanPort();
        if (gfnShowCardLog) gfnShowCardLog();
        else ShowNotAvailable(QStringLiteral("카드승인/취소 로그"));
        clearCell();
        vaSpread1->setEnabled(true);
        activateWindow();
        vaSpread1->setFocus();
        OpenScanPort();
        StartScanTimer();
        return;
    case NumberCode::ChitBox:
        StopScanTimer();
        clearCell();
        // The grid stays disabled after this method returns, for as long as the number box is
        // open. The timer restarts before the box takes the keyboard.
        vaSpread1->setEnabled(false);
        txtChtNo->clear();
        fraChtNo->show();
        fraChtNo->raise();
        StartScanTimer();
        txtChtNo->setFocus();
        m_endWithoutTail = true;
        return;
    case NumberCode::Coin:
        // Without a registered PayOutCoin the code is simply cleared and the cursor put back.
        if (gtSettleSvc.PayOutCoin) gtSettleSvc.PayOutCoin(gsCoinCodeChange(code));
        clearCell();
        reactivate();
        return;
    default:
        clearCell();
        return;
    }
}

void frmMain::PanDcTxt_LostFocus()
{
    colorBack(PanDcTxt, kColorWhite);
    // Text outside 1..30 turns into 0 here: typing 45 leaves a rate of 0, which switches the
    // whole-sale discount off. The box, giKemraAllDc and the stored setting are all written from
    // this one value and so agree.
    const Currency rate = gcAllDcRate(PanDcTxt->text());
    PanDcTxt->setText(gsGumText(rate, 1));
    giKemraAllDc = rate;
    SavePosSetting(QStringLiteral("giKemraAllDc"), rate.toString());
}

void frmMain::ShowHelpFrame()
{
    // The help button works as a switch: pressed while the panel is open, it closes it.
    if (fraHelp->isVisible()) {
        CloseHelpFrame();
        return;
    }
    txtHelp->setPlainText(gsSaleHelpText(gsRegChar(QStringLiteral("PosJulBarcode"))));
    // Filled from giKemraAllDc at each opening, so the box shows the rate the End key will use.
    PanDcTxt->setText(gsGumText(giKemraAllDc, 1));
    // 6900 by 8685 twips.
    fraHelp->resize(460, 579);
    fraHelp->move(qMax(0, (width() - fraHelp->width()) / 2), qMax(0, (height() - fraHelp->height()) / 2));
    fraHelp->show();
    // The layout must be worked out now, because FitHelpText measures the text box's viewport and
    // would otherwise see an outdated size.
    fraHelp->layout()->activate();
    FitHelpText(txtHelp);
    fraHelp->raise();
    fraExitCmd->setFocus();
}

void FitHelpText(QPlainTextEdit *box)
{
    // Every line at once, none behind a scroll bar: the panel's size is fixed, so the text's size gives way.
    const QStringList lines = box->toPlainText().split(u'\n');
    const QSize room = box->viewport()->size();
    const int margin = qCeil(2 * box->document()->documentMargin());
    // Starts from the parent's font, not the box's own, which an earlier call may have shrunk;
    // otherwise the text could get smaller at each opening.
    QFont f = box->parentWidget() ? box->parentWidget()->font() : box->font();
    // Tries half-point steps downwards, for example 9, 8.5, 8, and stops at the first size at
    // which the widest line and all lines together fit. If none fits, the last size tried, not
    // below 6, is used.
    for (qreal size = f.pointSizeF(); size >= 6; size -= 0.5) {
        f.setPointSizeF(size);
        const QFontMetrics fm(f);
        int wide = 0;
        // One average character is added to each line as slack on the right.
        for (const QString &l : lines) wide = qMax(wide, fm.horizontalAdvance(l) + fm.averageCharWidth());
        if (wide + margin <= room.width() && int(lines.size()) * fm.lineSpacing() + margin <= room.height()) break;
    }
    box->setFont(f);
}

void frmMain::CloseHelpFrame()
{
    fraHelp->hide();
    vaSpread1->setFocus();
}

void frmMain::cmdPrint_Click()
{
    giPrintOn = giPrintOn == 1 ? 0 : 1;
    SetButtonColor(cmdPrint, giPrintOn);
    vaSpread1->setFocus();
}

void frmMain::cmdOIPrnSu_Click()
{
    SetOffLine();
    // Steps through 0 to 5 and starts again: 4 becomes 5, 5 becomes 0. The new count is shown and
    // stored at once.
    giSetOiPrnSu = giSetOiPrnSu >= 5 ? 0 : qint16(giSetOiPrnSu + 1);
    lblOIPrnSu->setText(QString::number(giSetOiPrnSu));
    SavePosSetting(QStringLiteral("giSetOiPrnSu"), QString::number(giSetOiPrnSu));
}

void frmMain::cmdExit_Click()
{
    if (MsgBox(QStringLiteral("정말 종료하시겠습니까 ?"), vbYesNo + vbInformation, QStringLiteral("종료확인")) != vbYes) {
        vaSpread1->setFocus();
        return;
    }
    // The closing event writes the leaving row and ends the speech program this run started. A close it holds
    // back (a sale whose store is not known yet) keeps the program and its databases as they were.
    if (!close()) {
        vaSpread1->setFocus();
        return;
    }
    // The shop and terminal databases are let go with the program.
    gAdoMain.reset();
    gAdoPos.reset();
}

void frmMain::cmdDateSet_Click()
{
    SetOffLine();
    // Once a row holds goods the date cannot be opened for changing, so a sale in progress keeps
    // its work date.
    if (fiGdsLineExists(*m_cells) != 0) return;
    dtpWrkDate->setEnabled(true);
    dtpWrkDate->setFocus();
}

void frmMain::dtpWrkDate_Change()
{
    const QDate picked = dtpWrkDate->date();
    // The work date follows the picked date before it is checked. A date that is not allowed is
    // put back to today below, while a failure to create the tables leaves the picked date in
    // force.
    giWorkYear = qint16(picked.year());
    giWorkMon = qint16(picked.month());
    giWorkDay = qint16(picked.day());
    const QDate today = gfPosClock().date();
    if (workDateAllowed(picked, today)) {
        try {
            // The tables are per month, so the key holds year and month only; the second set is
            // created only while giTsState is 2.
            const qint16 yymm = giYyMmOf(giWorkYear, giWorkMon);
            CreateMonTables(yymm);
            if (giTsState == 2) CreateTsMonTables(yymm);
        } catch (const std::exception &e) {
            ShowFailure(QStringLiteral("일자설정오류!!"), QStringLiteral("새 판매일자의 테이블을 만들지 못했습니다."),
                        QStringLiteral("판매일자는 바뀌었으니 다시 바꾸면 나머지를 만듭니다."), DbFailure::fromException(e, QStringLiteral("CreateMonTables")),
                        vbOKOnly);
        }
    } else {
        MsgBox(QStringLiteral("기간설정이 범위를 벗어날수 없습니다.\r\n일자 조정만 가능합니다."), vbInformation,
               QStringLiteral("일자설정오류!!"));
        giWorkYear = qint16(today.year());
        giWorkMon = qint16(today.month());
        giWorkDay = qint16(today.day());
        // Without the blocker, setDate would emit dateChanged and run this handler again from
        // inside itself.
        const QSignalBlocker quiet(dtpWrkDate);
        dtpWrkDate->setDate(today);
    }
    // Set for an accepted and a refused date alike; it makes the next WorkDateCheck compare the
    // work date with today.
    giWorkDateChk = 1;
}

// Returns true when the cashier was asked, whatever the answer, and false when no date change is
// waiting or the work date is today's.
bool frmMain::WorkDateCheck()
{
    const QDate today = gfPosClock().date();
    if (giWorkDateChk != 1 || gsWorkDateText(giWorkYear, giWorkMon, giWorkDay) == today.toString(QStringLiteral("yyyyMMdd")))
        return false;
    // The scan timer is held while the question is open and is started again only if it was
    // running before.
    const bool timer = tmrScan->isActive();
    tmrScan->stop();
    const QString answer = InputBox(QStringLiteral("날짜가 틀립니다..계속진행하려면 비밀번호를 입력하세요."), QStringLiteral("날짜변경"), true);
    // The matching password keeps the picked date; any other answer sets the box and the three
    // work date values back to today.
    if (answer != gsLogPwd) {
        MsgBox(QStringLiteral("현재 날짜로 바뀝니다"), vbInformation, QStringLiteral("날짜변경"));
        {
            // Keeps dtpWrkDate_Change from running for this reset, which would create the month
            // tables again.
            const QSignalBlocker quiet(dtpWrkDate);
            dtpWrkDate->setDate(today);
        }
        giWorkYear = qint16(today.year());
        giWorkMon = qint16(today.month());
        giWorkDay = qint16(today.day());
    }
    // The question comes once per change of date: after either answer the check is off until
    // dtpWrkDate_Change sets it again.
    giWorkDateChk = 0;
    if (timer) tmrScan->start();
    return true;
}
