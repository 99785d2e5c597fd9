/*
 * Builds and drives the modal window that issues or cancels a sale's cash receipts, split over up
 * to five merchant slots. The constructor fills the boxes from the customer, the recalled chit and
 * the shares in gtMultiGum. Keys caught by eventFilter start MoneyCmit, which checks the boxes and
 * hands the amount to dispatch. The sign of that amount decides between issue and cancellation,
 * and slotTakesPart picks the slots by it. Results travel through globals such as gtPanCard and
 * gtPanMoney, so closeScreen has to run on each way out: it settles what an unfinished run left
 * issued and gives back the earlier slot rows.
 */
#include "multimerchant/cashreceipt/frm_multi_mon.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "cards/card_driver.h"
#include "cashreceipts/cash_bill.h"
#include "cashreceipts/frm_money_chk.h"
#include "devices/display_mirror.h"
#include "foundation/money_entry.h"
#include "foundation/failure_notice.h"
#include "foundation/form_result.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/cash_receipt.h"
#include "records/chit_returns.h"
#include "records/goods_customer_records.h"
#include "multimerchant/cashreceipt/multi_mon_messages.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/payment_handoff.h"

namespace {

QString rgb(int r, int g, int b) { return QStringLiteral("rgb(%1,%2,%3)").arg(r).arg(g).arg(b); }
void paint(QWidget *w, const QString &bg) { w->setStyleSheet(QStringLiteral("background-color:%1;").arg(bg)); }

// The work date as eight digits; the zero padding keeps the width fixed, so 2024, 3, 7 gives
// "20240307".
QString workDateText()
{
    return QStringLiteral("%1%2%3").arg(giWorkYear, 4, 10, QChar(u'0')).arg(giWorkMon, 2, 10, QChar(u'0')).arg(giWorkDay, 2, 10, QChar(u'0'));
}

} // namespace

// The settings key joins the POS number and the slot, two digits each: POS 3, slot 2 reads
// "PosMultiCardDanNo0302".
QString gsMultiSlotDanNo(qint16 k)
{
    return gsRegChar(QStringLiteral("PosMultiCardDanNo%1%2").arg(giSetPosNo, 2, 10, QChar(u'0')).arg(k, 2, 10, QChar(u'0')));
}

void frmMultiMon::WritePosLog(qint32 number, qint16 sel, const QString &text1, const QString &text2, const QString &text3)
{
    // The records' writer numbers PlgSeq per key with bound values and masks a card number; this window's
    // rows count from 1.
    WritePosLogs(number, sel, text1, text2, text3, std::nullopt, 1);
}

frmMultiMon::frmMultiMon(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMultiMon"));
    setWindowTitle(QStringLiteral("복수가맹점 현금영수증"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(387, 497);
    setStyleSheet(QStringLiteral("QDialog{background-color:%1;}").arg(rgb(64, 64, 128)));
    auto *g = new QGridLayout(this);
    auto small = [this](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setStyleSheet(QStringLiteral("color:white;"));
        return l;
    };
    auto named = [this](const QString &name, const QString &bg) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        // Amounts and approval numbers kept off the cells' edges.
        l->setStyleSheet(QStringLiteral("background-color:%1;padding:0px 3px;").arg(bg));
        return l;
    };
    // A maxLen of 0 leaves the line edit's own limit in place; the card and amount boxes use that,
    // while the approval number stops at 10 characters and the date at 8.
    auto box = [this](const char *name, double pt, int maxLen) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        QFont f(QStringLiteral("굴림체"));
        f.setPointSizeF(pt);
        f.setBold(true);
        e->setFont(f);
        if (maxLen > 0) e->setMaxLength(maxLen);
        paint(e, rgb(255, 255, 255));
        return e;
    };
    int r = 0;
    auto *title = new QLabel(QStringLiteral("복수가맹점 현금영수증"), this);
    title->setStyleSheet(QStringLiteral("color:white;font:bold 14pt;"));
    Label1 = small(QStringLiteral("( M )"));
    g->addWidget(title, r, 0, 1, 3);
    g->addWidget(Label1, r++, 3);
    txtiCard = box("txtiCard", 14.25, 0);
    txtiGum = box("txtiGum", 24, 0);
    txtiGum->setAlignment(Qt::AlignRight);
    txtiNo = box("txtiNo", 16, 10);
    txtiDate = box("txtiDate", 16, 8);
    g->addWidget(small(QStringLiteral("입력번호:")), r, 0); g->addWidget(txtiCard, r++, 1, 1, 3);
    g->addWidget(small(QStringLiteral("승인금액:")), r, 0); g->addWidget(txtiGum, r++, 1, 1, 3);
    for (int k = 0; k < 5; ++k) {
        lblPosMultiCardCompBigo[k] = named(QStringLiteral("lblPosMultiCardCompBigo%1").arg(k, 2, 10, QChar(u'0')), rgb(192, 192, 255));
        lblMultiGum[k] = named(QStringLiteral("lblMultiGum%1").arg(k, 2, 10, QChar(u'0')), rgb(255, 255, 255));
        lblMultiGum[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblCmitNo[k] = named(QStringLiteral("lblCmitNo%1").arg(k), rgb(255, 255, 255));
        lblGabu[k] = named(QStringLiteral("lblGabu%1").arg(k), rgb(255, 255, 255));
        lblGabu[k]->setAlignment(Qt::AlignCenter);
        lblPosMultiCardCompBigo[k]->setMinimumWidth(90);
        lblMultiGum[k]->setMinimumWidth(80);
        lblCmitNo[k]->setMinimumWidth(90);
        lblGabu[k]->setMinimumWidth(36);
        lblGabu[k]->setMaximumWidth(48);
        g->addWidget(lblPosMultiCardCompBigo[k], r, 0);
        g->addWidget(lblMultiGum[k], r, 1);
        g->addWidget(lblCmitNo[k], r, 2);
        g->addWidget(lblGabu[k], r++, 3);
    }
    // Slot 0 is the shop itself and has this fixed caption; the captions of slots 1 to 4 come from
    // the settings further down.
    lblPosMultiCardCompBigo[0]->setText(QStringLiteral("매장"));
    g->addWidget(small(QStringLiteral("승인번호:")), r, 0); g->addWidget(txtiNo, r++, 1, 1, 3);
    g->addWidget(small(QStringLiteral("승인일자:")), r, 0); g->addWidget(txtiDate, r++, 1, 1, 3);
    chkSaup = new QCheckBox(QStringLiteral("사업자체크(F2)"), this);
    chkSaup->setObjectName(QStringLiteral("chkSaup"));
    chkSaup->setFont(QFont(QStringLiteral("굴림체"), 9, QFont::Bold));
    chkSaup->setStyleSheet(QStringLiteral("color:white;"));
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
    // Without focus or auto-default the buttons can't take the cursor out of the entry boxes or
    // claim the Enter key, which eventFilter reads according to the box that has the focus.
    for (QPushButton *b : {cmdCommit, cmdSaup, cmdExit, cmdSignInput}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("color:white;"));
        b->setFlat(true);
    }
    g->addWidget(cmdCommit, r, 0); g->addWidget(cmdSaup, r, 1, 1, 2); g->addWidget(cmdExit, r++, 3);

    // Connected before the boxes are prefilled below, so a number set by the constructor runs
    // through the same handlers as a typed one.
    connect(txtiCard, &QLineEdit::textChanged, this, [this] { cardChanged(); });
    connect(txtiGum, &QLineEdit::textChanged, this, [this] { gumChanged(); });
    connect(txtiNo, &QLineEdit::textChanged, this, [this] { gtDispMoney.txtiNo = txtiNo->text(); });
    connect(txtiDate, &QLineEdit::textChanged, this, [this] { gtDispMoney.txtiDate = txtiDate->text(); });
    connect(chkSaup, &QCheckBox::toggled, this, [](bool on) { gtDispMoney.chkSaup = on ? 1 : 0; });
    connect(cmdSignInput, &QPushButton::clicked, this, [this] { padEntry(); });
    Timer1 = CashReceiptNicePoll(this, txtiCard, nullptr);

    // Creation.
    chkSaup->setChecked(false);
    // Unchecking a box that is already unchecked emits no toggled signal, so the flag a previous
    // window may have left in the global is cleared by hand.
    gtDispMoney.chkSaup = 0;
    if (!gtCstCode.CcdJumin.trimmed().isEmpty()) txtiCard->setText(gtCstCode.CcdJumin);
    ClearPanMoney();
    if (giSetVan == 1 && giSetSignPad == 1) {
        KiccDscxControl &pad = kiccDscx();
        pad.setProperty(3, pad.property(4).toInt());
        pad.setProperty(37, 2);
    }

    // Load.
    if (giSetDisp == 5) giMoneyChkFromPay = 1;
    if (CashReceiptSignInputShown()) cmdSignInput->show();
    if (giSetVan == 1 && padAllowed()) {
        CashReceiptOpenKiccPad();
        m_padHooks.hookKicc(txtiCard, Lab_Msg);
    }
    if (giSetVan == 10) m_padHooks.hookKis(txtiCard);
    if (!gtCstCode.CcdJumin.trimmed().isEmpty()) txtiCard->setText(gtCstCode.CcdJumin);
    for (int k = 1; k < 5; ++k)
        lblPosMultiCardCompBigo[k]->setText(gsRegChar(QStringLiteral("PosMultiCardCompBigo%1").arg(k, 2, 10, QChar(u'0'))));
    for (int k = 0; k < 5; ++k) lblMultiGum[k]->setText(gsGumText(gtMultiGum[k].MoneyGum, 1));
    // A pay-back of a chit whose merchants' receipts were issued: each is cancelled by its own approval.
    std::array<Currency, 5> shares;
    for (int k = 0; k < 5; ++k) shares[size_t(k)] = gtMultiGum[k].MoneyGum;
    // Set before the lookup, so the sale counts as tied to its chit even when the lookup throws.
    // mtOriginal then keeps its empty entries, no refund share takes part, and on networks 9 and
    // 10 cancellationRefusal stops the run.
    mtTied = gtReturnRecalledChit.has_value();
    try {
        mtOriginal = gtPaidBackSlotReceipts(shares);
    } catch (const DbError &e) {
        LogFailure(QStringLiteral("반품 전표의 현금영수증 조회"), DbFailure::fromError(e, QStringLiteral("gtPaidBackSlotReceipts")));
    }
    // The number they were issued to, unless it was stored masked.
    for (const ChitSlotReceipt &o : mtOriginal)
        if (txtiCard->text().isEmpty() && !o.cardNo.isEmpty() && !o.cardNo.contains(u'*')) txtiCard->setText(o.cardNo);
    giFormOk = 0;

    installEventFilter(this);
    // Covers the children that exist at this moment; a widget created after this line would not
    // have its keys seen by eventFilter.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    gAttachMoneyEntry(txtiGum, moneyentry::requestAmount(true), this);
}

// Also covers a window destroyed without passing through Esc or a finished run. After either of
// those, closeScreen has already run and returns at once.
frmMultiMon::~frmMultiMon()
{
    Timer1->stop();
    m_padHooks.restore();
    closeScreen();
}

bool frmMultiMon::padAllowed() const { return CashReceiptPadAllowed(); }

void frmMultiMon::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    if (QScreen *s = screen()) move(s->geometry().center() - rect().center());
    // Each show event overwrites the amount box with the sale's cash part, without any fraction,
    // so an amount put there earlier doesn't survive a new showing.
    txtiGum->setText(QString::number(gcCashReceiptCashPart().wholeTrunc()));
    txtiCard->setFocus();
}

// The sign comes from the amount box, and zero counts as an issue. With shares 20000, -5000 and
// 15000 and an amount of 30000, slots 0 and 2 take part; with a negative amount only slot 1 can,
// and a tied sale also needs an approval number on record for it.
bool frmMultiMon::slotTakesPart(qint16 k) const
{
    const Currency share = gtMultiGum[k].MoneyGum;
    if (gcMultiMonGum(txtiGum->text()) >= Currency()) return share > Currency();
    // A pay-back's slot whose chit holds no receipt of it has none to cancel.
    return share < Currency() && (!mtTied || !mtOriginal[size_t(k)].cmitNo.isEmpty());
}

// Subtracting a share of the opposite sign moves the total away from zero: amount 30000 with
// shares 20000, -5000 and 15000 gives 30000 - (-5000) = 35000, which is the 20000 and 15000 that
// are really issued. Shares of zero change nothing.
Currency frmMultiMon::receiptsTotal() const
{
    Currency total = gcMultiMonGum(txtiGum->text());
    for (qint16 k = 0; k < 5; ++k)
        if (!slotTakesPart(k)) total -= gtMultiGum[k].MoneyGum;
    return total;
}

// For a tied sale an empty number is returned as it is, with no fallback to the typed one, so that
// callers can tell that the slot has no receipt.
QString frmMultiMon::originalNo(qint16 k, const QString &typed) const
{
    return mtTied ? mtOriginal[size_t(k)].cmitNo : typed;
}

QString frmMultiMon::originalDate(qint16 k, const QString &typed) const
{
    return mtTied ? mtOriginal[size_t(k)].cmitDate : typed;
}

QString frmMultiMon::cancellationRefusal() const
{
    const QString typedMissing = QStringLiteral("취소할 현금영수증의 승인번호와 승인일자를 입력하십시오.");
    // The one request names the receipt as typed (KOCES names none).
    if (giSetVan != 9 && giSetVan != 10) return giSetVan != 8 && gsVal(txtiNo->text()).isEmpty() ? typedMissing : QString();
    // Networks 9 and 10 send one cancellation per slot, so a single participating slot without a
    // number holds back the whole run before anything is sent. When no slot takes part, a tied
    // sale gets the message below, while an untied one passes with an empty text.
    bool any = false;
    for (qint16 k = 0; k < 5; ++k) {
        if (!slotTakesPart(k)) continue;
        if (gsVal(originalNo(k, txtiNo->text())).isEmpty()) return typedMissing;
        any = true;
    }
    if (any || !mtTied) return QString();
    return QStringLiteral("반품하는 전표에는 취소할 현금영수증이 없습니다.\r\n현금영수증 취소는 요청하지 않았습니다.");
}

// An untied sale is checked by the one typed approval number and date; a tied one by the chit's
// receipts, slot by slot.
bool frmMultiMon::receiptsGivenHere()
{
    if (!mtTied) {
        const QString no = gsVal(txtiNo->text());
        return gbCancelGivenHere(true, {CancelNamed{QStringLiteral("승인번호 %1").arg(no), no, txtiDate->text()}}, windowTitle(),
                                 gtPanChit.PctHab < Currency());
    }
    std::array<ChitSlotReceipt, 5> named;
    std::array<QString, 5> merchants;
    // Slots that take no part keep a blank receipt, but their merchant name is still filled in, so
    // both arrays stay indexed by slot.
    for (qint16 k = 0; k < 5; ++k) {
        if (slotTakesPart(k)) named[size_t(k)] = mtOriginal[size_t(k)];
        merchants[size_t(k)] = lblPosMultiCardCompBigo[k]->text();
    }
    const QString elsewhere = gsPaidBackReceiptsElsewhere(named, merchants);
    if (elsewhere.isEmpty()) return true;
    MsgBox(elsewhere, vbExclamation, windowTitle());
    return false;
}

QString frmMultiMon::originalNamed(qint16 k) const
{
    return gsPaidBackReceiptNamed(lblPosMultiCardCompBigo[k]->text(), mtOriginal[size_t(k)]);
}

void frmMultiMon::cardChanged() { CashReceiptCardChanged(txtiCard, m_changing); }

void frmMultiMon::gumChanged() { CashReceiptGumChanged(txtiGum, m_changing); }

void frmMultiMon::padEntry() { CashReceiptPadEntry(txtiCard, txtiGum, Timer1); }

// The checks run from the cheapest to the one that looks up where the receipts were issued, and
// each failure returns 9999 before dispatch, so a rejected entry has sent nothing and the window
// stays open for correction.
qint32 frmMultiMon::MoneyCmit()
{
    if (gsVal(txtiCard->text()).isEmpty()) {
        MsgBox(QStringLiteral("고객정보가 입력되지않았습니다."), vbCritical, QStringLiteral("고객정보입력오류"));
        txtiCard->setFocus();
        return 9999;
    }
    // An amount under 10 either way is neither an issue nor a cancellation on any network.
    const Currency gum = gcVal(gsStripChar(txtiGum->text(), QStringLiteral(",")));
    // Both bounds are exclusive: -9 to 9 is turned away, while 10 and -10 go on.
    if (gum > Currency(-10) && gum < Currency(10)) {
        MsgBox(QStringLiteral("승인금액이 적습니다."), vbCritical, QStringLiteral("승인금액오류"));
        return 9999;
    }
    if (!gbCashReceiptAmountMeant(txtiGum)) return 9999;
    // Leaves networks 1, 2, 5, 7, 8, 9 and 10; a new network number has to be let through here
    // before dispatch can see it.
    if (giSetVan < 1 || giSetVan > 10 || giSetVan == 3 || giSetVan == 4 || giSetVan == 6) {
        MsgBox(QStringLiteral("카드 승인망이 연결되어 있지 않습니다."), vbOKOnly, windowTitle());
        return 9999;
    }
    // A cancellation is sent only for a receipt it names (the sign pad cancels none here, and says so).
    if (gum < Currency() && !(giSetVan == 1 && giSetSignPad == 1)) {
        const QString refusal = cancellationRefusal();
        if (!refusal.isEmpty()) {
            MsgBox(refusal, vbExclamation, windowTitle());
            return 9999;
        }
        if (!receiptsGivenHere()) return 9999;
    }
    return dispatch(gum);
}

// Reads the approval number and date from the boxes as they stand, so these must already hold slot
// k's own approval when this is called, or the row records another slot's.
void frmMultiMon::SetMultiMonSlot(qint16 k)
{
    PanCardSlot &s = gtPanCard[k];
    s.PcdYear = giWorkYear;
    s.PcdMon = giWorkMon;
    s.PcdDay = giWorkDay;
    s.PcdDate = workDateText();
    s.PcdChtNo = 1;
    s.PcdPosNo = giSetPosNo;
    s.PcdSeqNo = k;
    // Stored masked by the card-row writer when it is a card number.
    s.PcdCardNo = gsVal(txtiCard->text());
    s.PcdHalbu.clear();
    s.PcdGubun = QString::number(k);
    // The share tables have five entries, hence the bound. The total covers both means of payment
    // while the card amount is zeroed, because this row is the cash side: shares of 30000 by card
    // and 20000 in cash give PcdHabGum 50000, PcdCardGum 0 and PcdMoney 20000.
    if (k <= 4) {
        s.PcdHabGum = gtMultiGum[k].CardGum + gtMultiGum[k].MoneyGum;
        s.PcdCardGum = Currency();
        s.PcdMoney = gtMultiGum[k].MoneyGum;
    }
    s.PcdCmitNo = gsVal(txtiNo->text());
    s.PcdCmitDate = gsVal(txtiDate->text());
    s.PcdCDComNo.clear();
    s.PcdCDComName.clear();
    s.PcdGaMyNo.clear();
    s.PcdDanNo = gsMultiSlotDanNo(k);
    // Date and time come from a single clock reading, so a row written around midnight can't pair
    // one day's date with the other day's time.
    const QDateTime now = QDateTime::currentDateTime();
    s.PcdWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    s.PcdWrtTime = now.toString(QStringLiteral("HHmmss"));
    s.PcdSss1 = s.PcdSss2 = s.PcdSss3 = s.PcdSss4 = s.PcdSss5 = 0;
}

void frmMultiMon::SetPanMoney()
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
    m.PmoCardNo = gsVal(txtiCard->text());
    const QDateTime now = QDateTime::currentDateTime();
    m.PmoWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    m.PmoWrtTime = now.toString(QStringLiteral("HHmmss"));
    m.PmoJunsong = m.PmoSss1 = m.PmoSss2 = m.PmoSss3 = m.PmoSss4 = m.PmoSss5 = 0;
}

// Runs its work once, however many ways out reach it. Receipts are taken back first, then the
// accepted exchanges are kept, and last the slot rows are restored; the restore overwrites
// gtPanCard, so anything that still needs the run's rows belongs before it.
void frmMultiMon::closeScreen()
{
    if (m_closed) return;
    m_closed = true;
    // Left without a completed run: the receipts issued on the way are for a sale that is not stored with them.
    if (!m_issued) {
        bool standing = false;
        // Only issued receipts count, as their amount is above zero; a cancellation that went
        // through has a negative amount and doesn't trigger the taking back.
        for (const Standing &s : mtStanding) standing = standing || (s.standing && s.money > Currency());
        if (standing) {
            // The argument 5 covers slots 0 to 4. For networks other than these two nothing is
            // taken back here, and the cashier is told so through the false result.
            const bool undone = giSetVan == 10 ? KisUndoStanding() : giSetVan == 1 && giSetSignPad == 1 ? KiccUndoStanding(5) : false;
            TellMultiMonTakenBack(undone);
        }
    }
    // Every receipt the network accepted that the sale does not store in a slot row (a run that did not
    // finish, a receipt taken back) gets a cash-receipt row of its own, on no chit.
    KeepMultiMonExchanges(mtAccepted, txtiCard->text());
    // Rows are given back only if a per-slot run had saved them; otherwise m_before is empty and
    // copying it would wipe the sale's rows.
    if (!m_issued && m_beforeTaken) {
        gtPanCard = m_before;
        ClearPanMoney();
    }
    NiceMultiMonClose(*this);
    Timer1->stop();
    if (giSetVan == 1 && padAllowed()) kiccDscx().setProperty(15, false);
    if (giSetDisp == 5) giMoneyChkFromPay = 0;
}

bool frmMultiMon::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::FocusIn) {
        // Selecting is put off until the event loop is reached again, because the mouse press that
        // gave the focus would otherwise place the cursor and drop the selection.
        if (obj == txtiCard || obj == txtiGum) QTimer::singleShot(0, static_cast<QLineEdit *>(obj), &QLineEdit::selectAll);
        return QDialog::eventFilter(obj, ev);
    }
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto *key = static_cast<QKeyEvent *>(ev);
    auto run = [this] {
        // Any result but 0 keeps the window open for another try. On success closeScreen comes
        // before accept, so the globals are settled when exec returns.
        if (MoneyCmit() == 0) {
            closeScreen();
            accept();
        }
    };
    switch (key->key()) {
    case Qt::Key_F1: run(); return true;
    // Sets the mark and doesn't toggle it: a second F2 leaves it on.
    case Qt::Key_F2: chkSaup->setChecked(true); return true;
    case Qt::Key_F3:
        if (cmdSignInput->isVisible()) padEntry();
        return true;
    // Handled here because the dialog's own Esc handling would reject without closeScreen, leaving
    // the clean-up to the destructor.
    case Qt::Key_Escape:
        closeScreen();
        reject();
        return true;
    default: break;
    }
    const bool next = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down;
    const bool up = key->key() == Qt::Key_Up;
    if (obj == txtiCard) {
        if (next) { txtiGum->setFocus(); return true; }
        if (up) return true;
    } else if (obj == txtiGum) {
        if (next) {
            // A negative amount is a cancellation and still needs the approval number and date, so
            // Enter moves on to those boxes; an issue needs neither and is sent at once.
            if (gcVal(gsStripChar(txtiGum->text(), QStringLiteral(","))) < Currency(0)) txtiNo->setFocus();
            else run();
            return true;
        }
        if (up) { txtiCard->setFocus(); return true; }
        // Inserting replaces a selection, so right after the box gets the focus, with its text
        // selected, the minus sign takes the place of the whole amount.
        if (key->key() == Qt::Key_F10 && giSetKey == 1) { txtiGum->insert(QStringLiteral("-")); return true; }
        // While settlement is open (giDispPay, also spelled giPayFormOpen) the amount of a sale cannot be typed over.
        if (giDispPay == 1 && !gtPanChit.PctHab.isZero() && (!key->text().isEmpty() || key->key() == Qt::Key_Backspace)) return true;
    } else if (obj == txtiNo) {
        if (next) { txtiDate->setFocus(); return true; }
        if (up) { txtiGum->setFocus(); return true; }
    } else if (obj == txtiDate) {
        if (next) { run(); return true; }
        if (up) { txtiNo->setFocus(); return true; }
    }
    return QDialog::eventFilter(obj, ev);
}

// The dialog result is dropped: callers learn the outcome from the globals the window leaves. The
// window lives on the stack, so its destructor has finished before this returns.
void ShowMultiMon()
{
    frmMultiMon f(QApplication::activeWindow());
    f.exec();
}
