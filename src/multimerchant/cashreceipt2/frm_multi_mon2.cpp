/*
 * Runs a modal window that issues or cancels cash receipts for five merchant slots and accounts
 * for what the network accepted. The key filter moves the focus through the boxes and starts
 * MoneyCmit. accepted puts each exchange it is given into mtAccepted, the rows to store, and notes
 * in m_left and m_again what the slot leaves standing; with giSetVan 9 that standing state is read
 * from m_nice instead. Closing goes through leave, which acts once: it takes back the issues of an
 * unfinished run, stores the rows and, if storing fails, sorts them into takenBack and standing.
 */
#include "multimerchant/cashreceipt2/frm_multi_mon2.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "cards/card_driver.h"
#include "cashreceipts/frm_money_chk.h"
#include "devices/display_mirror.h"
#include "foundation/money_entry.h"
#include "foundation/card_mask.h"
#include "foundation/form_result.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/multi_mon_exchanges.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"

namespace {

QString rgb(int r, int g, int b) { return QStringLiteral("rgb(%1,%2,%3)").arg(r).arg(g).arg(b); }

QString workDateText()
{
    return QStringLiteral("%1%2%3").arg(giWorkYear, 4, 10, QChar(u'0')).arg(giWorkMon, 2, 10, QChar(u'0')).arg(giWorkDay, 2, 10, QChar(u'0'));
}

// Tab counts as a next key because the filter sees the press before Qt moves the focus; Shift+Tab
// arrives as Key_Backtab and keeps Qt's own order.
bool isNextKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Tab; }

} // namespace

// giSetPosNo 123 and slot 2 read the setting PosMultiCardDanNo2302: 123 % 100 gives 23, and both
// parts are padded to two digits.
QString gsMultiMon2DanNo(qint16 k)
{
    // The POS number's last two digits, then the slot's two.
    return gsRegChar(QStringLiteral("PosMultiCardDanNo%1%2").arg(giSetPosNo % 100, 2, 10, QChar(u'0')).arg(k, 2, 10, QChar(u'0')));
}

// The signals are connected before the boxes are prefilled, so a customer number set here already
// runs cardChanged. The event filters are installed after the widgets are built because
// findChildren reaches only those that exist by then.
frmMultiMon2::frmMultiMon2(QWidget *parent) : QDialog(parent)
{
    // Each receipt is written down as its answer is read (keepRow), its request's entry kept until then.
    gbReceiptsKeptBySlot = true;
    setObjectName(QStringLiteral("frmMultiMon2"));
    setWindowTitle(QStringLiteral("복수가맹점 현금영수증"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(399, 538);
    setStyleSheet(QStringLiteral("QDialog{background-color:%1;}").arg(rgb(64, 64, 128)));
    auto *g = new QGridLayout(this);
    g->setVerticalSpacing(6);
    auto small = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setStyleSheet(QStringLiteral("color:white;"));
        return l;
    };
    auto box = [this](const QString &name, double pt, int maxLen, bool right) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        QFont f(QStringLiteral("굴림체"));
        f.setPointSizeF(pt);
        f.setBold(true);
        e->setFont(f);
        if (maxLen > 0) e->setMaxLength(maxLen);
        if (right) e->setAlignment(Qt::AlignRight);
        e->setStyleSheet(QStringLiteral("background-color:white;"));
        return e;
    };
    int r = 0;
    auto *title = new QLabel(QStringLiteral("복수가맹점 현금영수증"), this);
    title->setStyleSheet(QStringLiteral("color:white;font:bold 14pt;"));
    Label1 = small(QStringLiteral("7777"));
    Label1->setObjectName(QStringLiteral("Label1"));
    g->addWidget(Label1, r, 0);
    g->addWidget(title, r++, 1, 1, 3);
    txtiCard = box(QStringLiteral("txtiCard"), 14.25, 0, false);
    g->addWidget(small(QStringLiteral("입력번호:")), r, 0);
    g->addWidget(txtiCard, r++, 1, 1, 3);
    lblGum = new QLabel(this);
    lblGum->setObjectName(QStringLiteral("lblGum"));
    lblGum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblGum->setStyleSheet(QStringLiteral("background-color:white;font:bold 20pt;"));
    lblGum->setFixedHeight(44);
    g->addWidget(small(QStringLiteral("승인금액:")), r, 0);
    g->addWidget(lblGum, r++, 1, 1, 3);
    for (int k = 0; k < 5; ++k) {
        lblPosMultiCardCompBigo[k] = new QLabel(this);
        lblPosMultiCardCompBigo[k]->setObjectName(QStringLiteral("lblPosMultiCardCompBigo%1").arg(k, 2, 10, QChar(u'0')));
        lblPosMultiCardCompBigo[k]->setStyleSheet(QStringLiteral("background-color:%1;").arg(rgb(192, 192, 255)));
        lblPosMultiCardCompBigo[k]->setMinimumWidth(80);
        txtMultiGum[k] = box(QStringLiteral("txtMultiGum%1").arg(k, 2, 10, QChar(u'0')), 12, 0, true);
        txtMultiGum[k]->setMinimumWidth(120);
        txtCmitNo[k] = box(QStringLiteral("txtCmitNo%1").arg(k), 11, 0, true);
        txtCmitNo[k]->setMinimumWidth(100);
        lblGabu[k] = new QLabel(this);
        lblGabu[k]->setObjectName(QStringLiteral("lblGabu%1").arg(k));
        lblGabu[k]->setAlignment(Qt::AlignCenter);
        lblGabu[k]->setFixedWidth(40);
        lblGabu[k]->setStyleSheet(QStringLiteral("background-color:white;"));
        for (QWidget *w : std::initializer_list<QWidget *>{lblPosMultiCardCompBigo[k], txtMultiGum[k], txtCmitNo[k], lblGabu[k]})
            w->setFixedHeight(28);
        g->addWidget(lblPosMultiCardCompBigo[k], r, 0);
        g->addWidget(txtMultiGum[k], r, 1);
        g->addWidget(txtCmitNo[k], r, 2);
        g->addWidget(lblGabu[k], r++, 3);
    }
    lblPosMultiCardCompBigo[0]->setText(QStringLiteral("매장"));
    txtiDate = box(QStringLiteral("txtiDate"), 14, 8, false);
    g->addWidget(small(QStringLiteral("승인일자:")), r, 0);
    g->addWidget(txtiDate, r++, 1, 1, 3);
    txtiNo = box(QStringLiteral("txtiNo"), 12, 10, false);
    txtiNo->hide();
    chkSaup = new QCheckBox(QStringLiteral("사업자체크(F2)"), this);
    chkSaup->setObjectName(QStringLiteral("chkSaup"));
    chkSaup->setFont(QFont(QStringLiteral("굴림체"), 9, QFont::Bold));
    chkSaup->setStyleSheet(QStringLiteral("color:white;"));
    chkSaup->setFocusPolicy(Qt::NoFocus);
    g->addWidget(chkSaup, r++, 0, 1, 4);
    cmdSignInput = new QPushButton(QStringLiteral("사인패드입력( F3 )"), this);
    cmdSignInput->setObjectName(QStringLiteral("cmdSignInput"));
    cmdSignInput->hide();
    g->addWidget(cmdSignInput, r++, 0, 1, 4);
    Lab_Msg = new QLabel(this);
    Lab_Msg->setObjectName(QStringLiteral("Lab_Msg"));
    Lab_Msg->hide();
    // Pictures of the keys; the keys themselves act.
    cmdCommit = new QPushButton(QStringLiteral("발  행 (F1)"), this);
    cmdSaup = new QPushButton(QStringLiteral("사업자 (F2)"), this);
    cmdExit = new QPushButton(QStringLiteral("닫  기 (Esc)"), this);
    for (QPushButton *b : {cmdCommit, cmdSaup, cmdExit, cmdSignInput}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("color:white;"));
        b->setFlat(true);
    }
    // The key pictures share one row of their own, so they never widen the slot columns.
    g->setRowStretch(r++, 1);
    auto *keys = new QHBoxLayout;
    keys->addWidget(cmdCommit);
    keys->addWidget(cmdSaup);
    keys->addWidget(cmdExit);
    g->addLayout(keys, r++, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);

    connect(txtiCard, &QLineEdit::textChanged, this, [this] { cardChanged(); });
    for (qint16 k = 0; k < 5; ++k)
        connect(txtMultiGum[k], &QLineEdit::textChanged, this, [this, k] { gumChanged(k); });
    connect(txtiDate, &QLineEdit::textChanged, this, [this] { gtDispMoney.txtiDate = txtiDate->text(); });
    // textEdited fires for typing only, while textChanged above also fires for setText, so
    // m_typedDate keeps the cashier's date when showSlotDone puts an approval's date in the box.
    connect(txtiDate, &QLineEdit::textEdited, this, [this] { m_typedDate = gsVal(txtiDate->text()); });
    connect(chkSaup, &QCheckBox::toggled, this, [](bool on) { gtDispMoney.chkSaup = on ? 1 : 0; });
    connect(cmdSignInput, &QPushButton::clicked, this, [this] { padEntry(); });
    Timer1 = CashReceiptNicePoll(this, txtiCard, &miNiceState);

    // Creation.
    chkSaup->setChecked(false);
    // setChecked(false) on a box that is already clear emits no toggled, so the record is reset by
    // hand; otherwise a 1 left in it would stay.
    gtDispMoney.chkSaup = 0;
    if (!gtCstCode.CcdJumin.isEmpty()) txtiCard->setText(gtCstCode.CcdJumin);
    ClearPanMoney();
    if (giSetVan == 1 && giSetSignPad == 1) {
        KiccDscxControl &pad = kiccDscx();
        pad.setProperty(3, pad.property(4).toInt());
        pad.setProperty(37, 2);
    }

    // Load.
    miNiceState = 0;
    if (giSetDisp == 5) giMoneyChkFromPay = 1;
    if (CashReceiptSignInputShown()) cmdSignInput->show();
    if (giSetVan == 1 && padAllowed()) CashReceiptOpenKiccPad();
    if (giSetVan == 1) m_padHooks.hookKicc(txtiCard, Lab_Msg);
    if (giSetVan == 10) m_padHooks.hookKis(txtiCard);
    if (!gtCstCode.CcdJumin.isEmpty()) txtiCard->setText(gtCstCode.CcdJumin);
    for (int k = 1; k < 5; ++k)
        lblPosMultiCardCompBigo[k]->setText(gsRegChar(QStringLiteral("PosMultiCardCompBigo%1").arg(k, 2, 10, QChar(u'0'))));
    ClearMultiMonSlots();
    giFormOk = 0;

    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    for (QLineEdit *b : txtMultiGum) gAttachMoneyEntry(b, moneyentry::requestAmount(true), this);
}

// closeScreen does nothing here when leave has already run it; the call covers a window destroyed
// without leave.
frmMultiMon2::~frmMultiMon2()
{
    Timer1->stop();
    m_padHooks.restore();
    closeScreen();
    // A request answered without a receipt (refused) leaves its entry no longer.
    gbReceiptsKeptBySlot = false;
    HostRequestAnswered();
}

bool frmMultiMon2::padAllowed() const { return CashReceiptPadAllowed(); }

void frmMultiMon2::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    if (QScreen *s = screen()) move(s->geometry().center() - rect().center());
    // The cash part the sale records hold now; the amount boxes take over once typed in.
    lblGum->setText(QString::number(gcCashReceiptCashPart().wholeTrunc()));
    txtiCard->setFocus();
}

void frmMultiMon2::cardChanged() { CashReceiptCardChanged(txtiCard, m_changing); }

// Rewrites the box through gsCashReceiptGumShown, then puts the sum of the five boxes in lblGum
// and gtDispMoney. setText fires textChanged again, so m_changing makes the nested call return at
// once.
void frmMultiMon2::gumChanged(qint16 k)
{
    QLineEdit *box = txtMultiGum[k];
    if (m_changing || box->text().isEmpty()) return;
    const QString shown = gsCashReceiptGumShown(box->text());
    m_changing = true;
    if (shown != box->text()) box->setText(shown);
    box->setCursorPosition(int(box->text().size()));
    m_changing = false;
    Currency total;
    for (QLineEdit *b : txtMultiGum) total += gcTextToGum(b->text());
    lblGum->setText(QString::number(total.wholeTrunc()));
    gtDispMoney.txtiGum = gcTextToGum(lblGum->text());
}

void frmMultiMon2::padEntry() { CashReceiptPadEntry(txtiCard, txtMultiGum[0], Timer1); }

// Keeps the sign, by which the key handling tells a cancellation from an issue; standingRows takes
// the absolute value and sets the sign itself.
Currency frmMultiMon2::slotGum(qint16 k) const { return gcVal(gsStripChar(txtMultiGum[k]->text(), QStringLiteral(","))); }

void frmMultiMon2::ClearMultiMonSlots() { mtPanCard.clear(); }

// Reads the approval number and date from the boxes, so showSlotDone has to fill them first. It
// must also run before accepted, which copies this row into m_leftSlot; otherwise alreadyLeft
// would later give back an older row.
void frmMultiMon2::SetMultiMonSlot(qint16 k)
{
    PanCardSlot &s = mtPanCard[k];
    s.PcdYear = giWorkYear;
    s.PcdMon = giWorkMon;
    s.PcdDay = giWorkDay;
    s.PcdDate = workDateText();
    s.PcdChtNo = 1;
    s.PcdPosNo = giSetPosNo;
    s.PcdSeqNo = k;
    // Card and registration numbers are kept masked.
    s.PcdCardNo = gsMaskIdNo(gsVal(txtiCard->text()));
    s.PcdHalbu.clear();
    s.PcdGubun = QString::number(k);
    s.PcdHabGum = slotGum(k);
    s.PcdCardGum = Currency();
    s.PcdMoney = s.PcdHabGum;
    s.PcdCmitNo = gsVal(txtCmitNo[k]->text());
    s.PcdCmitDate = gsVal(txtiDate->text());
    s.PcdCDComNo.clear();
    s.PcdCDComName.clear();
    s.PcdGaMyNo.clear();
    s.PcdDanNo = gsMultiMon2DanNo(k);
    const QDateTime now = QDateTime::currentDateTime();
    s.PcdWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    s.PcdWrtTime = now.toString(QStringLiteral("HHmmss"));
    s.PcdSss1 = s.PcdSss2 = s.PcdSss3 = s.PcdSss4 = s.PcdSss5 = 0;
}

// Leaves PmoHab, PmoCmitNo and PmoCmitDate as they were; keepRow sets them on its own copy for
// each exchange.
void frmMultiMon2::SetPanMoney()
{
    PanMoneyRow &m = gtPanMoney;
    m.PmoYear = giWorkYear;
    m.PmoMon = giWorkMon;
    m.PmoDay = giWorkDay;
    m.PmoDate = workDateText();
    m.PmoNo = 0;
    m.PmoChtNo = 0;
    m.PmoPosNo = giSetPosNo;
    m.PmoPsnKey = gcLogPsnKey;
    m.PmoCardNo = gsMaskIdNo(gsVal(txtiCard->text()));
    const QDateTime now = QDateTime::currentDateTime();
    m.PmoWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    m.PmoWrtTime = now.toString(QStringLiteral("HHmmss"));
    m.PmoJunsong = m.PmoSss1 = m.PmoSss2 = m.PmoSss3 = m.PmoSss4 = m.PmoSss5 = 0;
}

// SetPanMoney writes to the global row, so that row is saved, filled, copied out and put back, and
// recording an exchange leaves gtPanMoney unchanged. signedGum is positive for an issue and
// negative for a cancellation.
void frmMultiMon2::keepRow(Currency signedGum, const QString &cmitNo, const QString &cmitDate)
{
    const PanMoneyRow keep = gtPanMoney;
    SetPanMoney();
    PanMoneyRow row = gtPanMoney;
    gtPanMoney = keep;
    row.PmoHab = signedGum;
    row.PmoCmitNo = cmitNo;
    row.PmoCmitDate = cmitDate;
    mtAccepted.append(row);
    // Kept on disk before the next request: killed before the window stores it, the next login writes its row.
    if (gfnSlotReceipt) gfnSlotReceipt(row, true);
}

// Records the exchange first, even when k names no slot, then updates what slot k leaves standing.
// An issue of 30000 sets m_left to 30000 and its undo of -30000 clears it. A cancellation of
// -30000 undone by a new issue of 30000 clears m_left too, but m_again keeps the 30000 and
// m_againNo its new number. mtAccepted holds both exchanges in either case.
void frmMultiMon2::accepted(qint16 k, Currency signedGum, const QString &cmitNo, const QString &cmitDate, bool undo)
{
    keepRow(signedGum, cmitNo, cmitDate);
    if (k < 0 || k > 4) return;
    if (undo) {
        // A cancellation undone by a new issue: the customer's receipt stands again, under a new approval.
        if (m_left[k] < Currency() && signedGum > Currency()) {
            m_again[k] = signedGum;
            m_againNo[k] = cmitNo;
        }
        m_left[k] = Currency();
        m_leftNo[k].clear();
        m_leftDate[k].clear();
        return;
    }
    m_left[k] = signedGum;
    m_leftNo[k] = cmitNo;
    m_leftDate[k] = cmitDate;
    m_leftSlot[k] = mtPanCard[k];
}

// asked is signed, so an issue of 5000 does not match a standing cancellation of -5000, and zero
// never matches because zero in m_left means nothing stands. On a match the slot row saved with
// that exchange is put back, since ClearMultiMonSlots may have emptied mtPanCard in between.
bool frmMultiMon2::alreadyLeft(qint16 k, Currency asked)
{
    if (asked.isZero() || m_left[k] != asked) return false;
    mtPanCard[k] = m_leftSlot[k];
    return true;
}

// Searches from the newest row back and compares both number and signed amount, because a
// cancellation may be booked under the number of the receipt it cancels (gtCancellationBooked).
// Without a match it returns a row in which just these two fields are filled in.
PanMoneyRow frmMultiMon2::rowOf(const QString &no, Currency amount) const
{
    for (qsizetype i = mtAccepted.size() - 1; i >= 0; --i)
        if (mtAccepted[i].PmoCmitNo == no && mtAccepted[i].PmoHab == amount) return mtAccepted[i];
    PanMoneyRow r;
    r.PmoCmitNo = no;
    r.PmoHab = amount;
    return r;
}

// m_again is left out: an issue that undid a cancellation restores a receipt the customer already
// had, so it is not one to take back. A slot standing at -20000 does not count either.
bool frmMultiMon2::issuedStanding() const
{
    for (qint16 k = 0; k < 5; ++k)
        if (giSetVan == 9 ? m_nice.slot[size_t(k)].state == NiceMonSlots::State::Issued : m_left[k] > Currency()) return true;
    return false;
}

// A slot can give two rows, one for its own exchange and one for an issue that undid a
// cancellation. m_nice supplies state and number, but the amount comes from the slot's box and
// takes its sign from the state: a Cancelled slot showing -5,000 looks for a row of -5000.
QList<PanMoneyRow> frmMultiMon2::standingRows() const
{
    QList<PanMoneyRow> out;
    for (qint16 k = 0; k < 5; ++k) {
        if (giSetVan == 9) {
            const NiceMonSlots::Slot &sl = m_nice.slot[size_t(k)];
            const Currency gum = slotGum(k).abs();
            if (sl.state == NiceMonSlots::State::Issued) out << rowOf(sl.no, gum);
            if (sl.state == NiceMonSlots::State::Cancelled) out << rowOf(sl.no, -gum);
            if (!sl.againNo.isEmpty()) out << rowOf(sl.againNo, gum);
            continue;
        }
        if (!m_left[k].isZero()) out << rowOf(m_leftNo[k], m_left[k]);
        if (!m_again[k].isZero()) out << rowOf(m_againNo[k], m_again[k]);
    }
    return out;
}

// Esc and ShowMultiMon2 both come here, and the first call decides. An unfinished run's issues are
// taken back before store is called, so store is handed mtAccepted as it stands after the
// take-back.
void frmMultiMon2::leave(bool completed)
{
    if (m_leftWindow) return;
    m_leftWindow = true;
    // A run left unfinished: the receipts it issued on the way are not the ones the customer asked for.
    if (!completed && issuedStanding())
        TellMultiMonTakenBack(TakeBackIssued(), QStringLiteral("현금영수증 발행을 마치지 않고 닫았습니다."),
                              QStringLiteral("승인번호를 확인하고 카드사에 문의하세요!!"));
    if (store) {
        storeFailure = store(mtAccepted);
        if (!storeFailure.isEmpty()) {
            // No row will record them: what the window left issued is taken back at the host where it can be.
            const QList<PanMoneyRow> before = standingRows();
            if (issuedStanding()) TakeBackIssued();
            // Read again after the take-back: a row in before that is missing now was taken back.
            // With 10000 and 7000 standing before and the 7000 left, the 10000 goes to takenBack.
            standing = standingRows();
            for (const PanMoneyRow &r : before) {
                bool still = false;
                for (const PanMoneyRow &s : standing) still = still || (s.PmoCmitNo == r.PmoCmitNo && s.PmoHab == r.PmoHab);
                if (!still) takenBack << r;
            }
        }
        // Stored, or taken back: the journal keeps only what the caller keeps until its row can be written.
        for (const PanMoneyRow &r : mtAccepted) {
            // standing is empty when the store succeeded, so every row's journal entry is dropped;
            // after a failure the rows still standing keep theirs.
            bool still = false;
            for (const PanMoneyRow &s : standing) still = still || (s.PmoCmitNo == r.PmoCmitNo && s.PmoHab == r.PmoHab);
            if (!still && gfnSlotReceipt) gfnSlotReceipt(r, false);
        }
    }
    closeScreen();
}

// setText updates gtDispMoney.txtiDate through its signal but not m_typedDate. The date box takes
// at most 8 characters, so a longer date is cut before SetMultiMonSlot reads it.
void frmMultiMon2::showSlotDone(qint16 k, const QString &cmitNo, const QString &cmitDate)
{
    txtCmitNo[k]->setText(cmitNo);
    lblGabu[k]->setText(QStringLiteral("OK"));
    txtiDate->setText(cmitDate);
}

void frmMultiMon2::showSlotFailed(qint16 k)
{
    txtCmitNo[k]->clear();
    lblGabu[k]->setText(QStringLiteral("ERR"));
}

// Ends the screen once, as both leave and the destructor call it. The giSetDisp test matches the
// constructor's, which set giMoneyChkFromPay to 1; the two have to change together.
void frmMultiMon2::closeScreen()
{
    if (m_closed) return;
    m_closed = true;
    Timer1->stop();
    if (giSetVan == 1 && padAllowed()) kiccDscx().setProperty(15, false);
    if (giSetDisp == 5) giMoneyChkFromPay = 0;
}

// After the last slot the focus reaches the date box, where the next key starts MoneyCmit.
void frmMultiMon2::focusAfterGum(qint16 k)
{
    if (k < 4) txtMultiGum[k + 1]->setFocus();
    else txtiDate->setFocus();
}

// Sees the events of the dialog and its children before they do. Returning true ends a key here; a
// key that is passed on and ignored by its box climbs to the dialog and comes through again with
// obj set to the dialog.
bool frmMultiMon2::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::FocusIn) {
        bool select = obj == txtiCard;
        for (QLineEdit *b : txtMultiGum) select = select || obj == b;
        // Delayed until the current event is done, since a mouse click places the cursor after the
        // focus change and would drop the selection. The cast holds because select is true for
        // line edits only.
        if (select) QTimer::singleShot(0, static_cast<QLineEdit *>(obj), &QLineEdit::selectAll);
        return QDialog::eventFilter(obj, ev);
    }
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto *key = static_cast<QKeyEvent *>(ev);
    switch (key->key()) {
    case Qt::Key_F1: MoneyCmit(); return true;
    // Sets without toggling, so a second F2 leaves the box checked.
    case Qt::Key_F2: chkSaup->setChecked(true); return true;
    case Qt::Key_F3:
        if (cmdSignInput->isVisible()) padEntry();
        return true;
    case Qt::Key_Escape:
        // Not while a run lets the window's events through: its exchanges are not over yet.
        if (m_running) return true;
        leave(false);
        reject();
        return true;
    default: break;
    }
    const bool next = isNextKey(key->key());
    const bool up = key->key() == Qt::Key_Up;
    if (obj == txtiCard) {
        if (next) { txtMultiGum[0]->setFocus(); return true; }
        if (up) return true;
        return QDialog::eventFilter(obj, ev);
    }
    for (qint16 k = 0; k < 5; ++k) {
        if (obj == txtMultiGum[k]) {
            if (next) {
                // A negative amount is a cancellation and needs the number of the receipt to
                // cancel, so the focus goes to txtCmitNo; other amounts skip it.
                if (slotGum(k) < Currency(0)) txtCmitNo[k]->setFocus();
                else focusAfterGum(k);
                return true;
            }
            if (up) {
                if (k == 0) txtiCard->setFocus();
                else txtMultiGum[k - 1]->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_F10 && giSetKey == 1) { txtMultiGum[k]->insert(QStringLiteral("-")); return true; }
            // While settlement is open over a sale (giDispPay, also spelled giPayFormOpen) nothing is typed here.
            if (giDispPay == 1 && !gtPanChit.PctHab.isZero() && !key->text().isEmpty() && key->text().at(0).isPrint())
                return true;
            return QDialog::eventFilter(obj, ev);
        }
        if (obj == txtCmitNo[k]) {
            if (next) { focusAfterGum(k); return true; }
            if (up) { txtMultiGum[k]->setFocus(); return true; }
            return QDialog::eventFilter(obj, ev);
        }
    }
    if (obj == txtiDate) {
        if (next) { MoneyCmit(); return true; }
        if (up) { txtMultiGum[4]->setFocus(); return true; }
    }
    return QDialog::eventFilter(obj, ev);
}

// A blank or all-space number takes the named receipt's number and date together; an approval with
// its own number keeps both its fields. A row filled this way shares its number with the receipt
// it cancels, and rowOf tells the two apart by the sign of the amount.
CashBillApproval gtCancellationBooked(CashBillApproval a, const QString &namedNo, const QString &namedDate)
{
    if (a.pmoCmitNo.trimmed().isEmpty()) {
        a.pmoCmitNo = namedNo;
        a.pmoCmitDate = namedDate;
    }
    return a;
}

// The lists are copied out after leave, which fills them; both come back empty when store
// succeeded. The inner scope destroys the window before giMoneyChkFromPay is cleared and giFormOk
// is read, so the destructor's work is done by then.
bool ShowMultiMon2(const std::function<QString(const QList<PanMoneyRow> &rows)> &store, QList<PanMoneyRow> &takenBack,
                   QList<PanMoneyRow> &standing)
{
    giFormOk = 0;
    giMoneyChkFromPay = 1;
    {
        frmMultiMon2 f(QApplication::activeWindow());
        f.store = store;
        f.exec();
        // Closed other than by its keys: left as by Esc.
        f.leave(false);
        takenBack = f.takenBack;
        standing = f.standing;
    }
    giMoneyChkFromPay = 0;
    return giFormOk == 1;
}
