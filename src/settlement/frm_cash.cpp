// The cash settlement window's layout: widgets, the engine's values shown and read back, save and close.
#include "settlement/frm_cash.h"
#include "settlement/kftc_merchant.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <cmath>

#include "foundation/hand_off_flags.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/not_available.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/frm_card_ok.h"
#include "settlement/host_asking.h"
#include "settlement/settlement_state.h"
#include "settlement/frm_cash_local.h"

namespace {


// The object name is set along with the text so that a widget can be found by name later.
QLabel *label(QWidget *parent, const QString &text, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// finishSave() looks up the box to focus by the name in eng.focusBox, so renaming a box here
// breaks that lookup without a compile error.
QLineEdit *box(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// Builds the widgets, wires them and calls Form_Load() last, because that step fills and switches
// nearly everything made here. The signals are connected by then, so code that fills the payment
// boxes has to hold m_sync if no recompute is wanted.
frmCash::frmCash(QWidget *parent, bool multi) : QDialog(parent), m_multi(multi)
{
    setObjectName(QStringLiteral("frmCash"));
    setWindowTitle(QStringLiteral("계산결과"));
    setModal(true);
    auto *g = new QGridLayout(this);
    lblGbn2 = label(this, QStringLiteral("F2=>현금판매"), "lblGbn2");
    lblGbn3 = label(this, QStringLiteral("F3=>신용판매"), "lblGbn3");
    lblGbn4 = label(this, QStringLiteral("F4=>사내소비"), "lblGbn4");
    lblGbn5 = label(this, QStringLiteral("F5=>외상판매"), "lblGbn5");
    lblGbn6 = label(this, QStringLiteral("F6=>자상품권"), "lblGbn6");
    lblGbn7 = label(this, QStringLiteral("F7=>타상품권"), "lblGbn7");
    lblGbn8 = label(this, QStringLiteral("F8=>고객점수"), "lblGbn8");
    Label3 = label(this, QStringLiteral("현금판매"), "Label3");
    Label6 = label(this, QStringLiteral("신용판매"), "Label6");
    Label7 = label(this, QStringLiteral("사내소비"), "Label7");
    Label8 = label(this, QStringLiteral("외상판매"), "Label8");
    lblJaSangPum = label(this, QStringLiteral("자상품권"), "lblJaSangPum");
    Label12 = label(this, QStringLiteral("타상품권"), "Label12");
    Label5 = label(this, QStringLiteral("고객점수"), "Label5");
    txtPayGum = box(this, "txtPayGum");
    txtCard = box(this, "txtCard");
    txtCSobi = box(this, "txtCSobi");
    txtOisang = box(this, "txtOisang");
    txtJaSangPum = box(this, "txtJaSangPum");
    txtTaSangPum = box(this, "txtTaSangPum");
    txtCustJum = box(this, "txtCustJum");
    // These lists run in parallel, and a row's index plus 2 is its payment kind: index 3 is
    // lblGbn5, Label8 and txtOisang, kind 5. A row added or moved in one list has to be changed in
    // all of them and in boxes().
    const QList<QLabel *> sel = {lblGbn2, lblGbn3, lblGbn4, lblGbn5, lblGbn6, lblGbn7, lblGbn8};
    const QList<QLabel *> cap = {Label3, Label6, Label7, Label8, lblJaSangPum, Label12, Label5};
    const QList<QLineEdit *> bx = boxes();
    for (int i = 0; i < 7; ++i) {
        g->addWidget(sel[i], i, 0);
        g->addWidget(cap[i], i, 1);
        g->addWidget(bx[i], i, 2);
        sel[i]->setAutoFillBackground(true);
        sel[i]->setStyleSheet(QString::fromLatin1(i == 0 ? kMarked : kUnmarked));
        sel[i]->installEventFilter(this);
    }
    lblHabGum = label(this, QString(), "lblHabGum");
    lblRGum = label(this, QString(), "lblRGum");
    lblReGum = label(this, QString(), "lblReGum");
    Label4 = label(this, QStringLiteral("거스름돈"), "Label4");
    lblDcGum = label(this, QString(), "lblDcGum");
    Label13 = label(this, QStringLiteral("할인금액"), "Label13");
    Label14 = label(this, QStringLiteral("[  F1=>할인율  ]"), "Label14");
    lblUseCustGum = label(this, QString(), "lblUseCustGum");
    lblUseCustJum = label(this, QString(), "lblUseCustJum");
    lblCoinPoint = label(this, QStringLiteral("잔돈적립(F9)"), "lblCoinPoint");
    lblCoinPoint->setToolTip(QStringLiteral("잔돈적립은 1~99원"));
    lblDisCoinPoint = label(this, QStringLiteral("잔돈차감(F10)"), "lblDisCoinPoint");
    txtDisCoinPoint = box(this, "txtDisCoinPoint");
    Label2 = label(this, QStringLiteral("적립(F9) 차감(F10)"), "Label2");
    txtNo = box(this, "txtNo");
    Label1 = label(this, QStringLiteral("발생번호:"), "Label1");
    chkIpGum = new QCheckBox(QStringLiteral("외상입금"), this);
    chkIpGum->setObjectName(QStringLiteral("chkIpGum"));
    TrsMisuFme = new QFrame(this);
    TrsMisuFme->setObjectName(QStringLiteral("TrsMisuFme"));
    auto *tg = new QGridLayout(TrsMisuFme);
    Label9 = label(TrsMisuFme, QStringLiteral("번호"), "Label9");
    TrsNoLbl = label(TrsMisuFme, QString(), "TrsNoLbl");
    Label10 = label(TrsMisuFme, QStringLiteral("거래처명"), "Label10");
    TrsNameLbl = label(TrsMisuFme, QString(), "TrsNameLbl");
    Label15 = label(TrsMisuFme, QStringLiteral("현재미수"), "Label15");
    TrsNowLbl = label(TrsMisuFme, QString(), "TrsNowLbl");
    Label16 = label(TrsMisuFme, QStringLiteral("미수한도"), "Label16");
    TrsCheckLbl = label(TrsMisuFme, QString(), "TrsCheckLbl");
    tg->addWidget(Label9, 0, 0); tg->addWidget(TrsNoLbl, 0, 1);
    tg->addWidget(Label10, 1, 0); tg->addWidget(TrsNameLbl, 1, 1);
    tg->addWidget(Label15, 2, 0); tg->addWidget(TrsNowLbl, 2, 1);
    tg->addWidget(Label16, 3, 0); tg->addWidget(TrsCheckLbl, 3, 1);
    CardMsgLbl = label(this, QStringLiteral("* 신용판매 창 호출 중 *"), "CardMsgLbl");
    CwtDispLbl = label(this, QStringLiteral("기존 전표 반품 기록"), "CwtDispLbl");
    lblTime = label(this, QStringLiteral("00:00:00"), "lblTime");
    lblTotSu = label(this, QString(), "lblTotSu");
    cmdSave = new QPushButton(QStringLiteral("기 록"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("취 소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdMoney = new QPushButton(QStringLiteral("현금영수증"), this);
    cmdMoney->setObjectName(QStringLiteral("cmdMoney"));
    cmdSupyo = new QPushButton(QStringLiteral("수표조회"), this);
    cmdSupyo->setObjectName(QStringLiteral("cmdSupyo"));
    for (QPushButton *b : {cmdSave, cmdCancel, cmdMoney, cmdSupyo}) b->setAutoDefault(false);
    for (QPushButton *b : {cmdSave, cmdCancel}) b->setStyleSheet(QString::fromLatin1(kButtonIdle));

    // Rows 0 to 6 hold the payment kinds. From here the last addWidget of a grid row advances r,
    // so a widget added after it would land one row lower.
    int r = 7;
    g->addWidget(label(this, QStringLiteral("합계"), "lblHabCap"), r, 1); g->addWidget(lblHabGum, r++, 2);
    g->addWidget(label(this, QStringLiteral("받은금액"), "lblRCap"), r, 1); g->addWidget(lblRGum, r++, 2);
    g->addWidget(Label4, r, 1); g->addWidget(lblReGum, r++, 2);
    g->addWidget(Label14, r, 0); g->addWidget(Label13, r, 1); g->addWidget(lblDcGum, r++, 2);
    g->addWidget(lblUseCustGum, r, 1); g->addWidget(lblUseCustJum, r++, 2);
    g->addWidget(Label2, r, 0); g->addWidget(lblCoinPoint, r, 1); g->addWidget(lblDisCoinPoint, r, 2); g->addWidget(txtDisCoinPoint, r++, 3);
    g->addWidget(Label1, r, 0); g->addWidget(txtNo, r, 1); g->addWidget(chkIpGum, r++, 2);
    // The customer frame spans rows 0 to 4 in the column to the right of the payment boxes.
    g->addWidget(TrsMisuFme, 0, 3, 5, 1);
    g->addWidget(CardMsgLbl, r, 0); g->addWidget(CwtDispLbl, r, 1); g->addWidget(lblTime, r, 2); g->addWidget(lblTotSu, r++, 3);
    g->addWidget(cmdSave, r, 0); g->addWidget(cmdCancel, r, 1); g->addWidget(cmdMoney, r, 2); g->addWidget(cmdSupyo, r, 3);

    setTabOrder(txtPayGum, txtCard);
    setTabOrder(txtCard, txtCSobi);
    setTabOrder(txtCSobi, txtOisang);
    setTabOrder(txtOisang, txtJaSangPum);
    setTabOrder(txtJaSangPum, txtTaSangPum);
    setTabOrder(txtTaSangPum, txtCustJum);
    setTabOrder(txtCustJum, cmdSave);
    setTabOrder(cmdSave, cmdCancel);

    // Hidden until a condition calls for them: Form_Load() shows the customer frame, the pay-back
    // label and the coin label according to the sale and the settings.
    for (QWidget *w : {static_cast<QWidget *>(TrsMisuFme), static_cast<QWidget *>(CwtDispLbl), static_cast<QWidget *>(CardMsgLbl),
                       static_cast<QWidget *>(lblCoinPoint), static_cast<QWidget *>(lblDisCoinPoint),
                       static_cast<QWidget *>(txtDisCoinPoint)})
        w->hide();
    // Starts disabled; Form_Load() opens it when points can be used for this sale.
    txtCustJum->setEnabled(false);
    txtDisCoinPoint->setEnabled(false);
    txtNo->setEnabled(false);

    // The button lambda style is used here too: b is captured by value, since the loop variable is
    // gone when the signal fires.
    for (QLineEdit *b : bx) {
        b->installEventFilter(this);
        connect(b, &QLineEdit::textChanged, this, [this, b] { boxChanged(b); });
    }
    installEventFilter(this);
    // Sees the children that exist now; a widget made later needs its own filter. Boxes and
    // selectors already had one installed, but Qt moves a repeated filter instead of calling it
    // twice.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    for (QLineEdit *b : bx) gAttachMoneyEntry(b, moneyentry::payBox(), this);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { leaveScreen(); });
    connect(cmdMoney, &QPushButton::clicked, this, [this] {
        // The cases are tried in order: the multi-merchant screen has its own way, a receipt
        // already held goes straight to the save, then comes the receipt window if one is
        // registered, and last the notice that there is none.
        if (m_multi) {
            multiMoneyKind();
        } else if (gtCardKept.moneyHeld) {
            // The receipt issued for this sale before is stored with it, never issued a second time.
            cmdSave_Click();
        } else if (gtSettleSvc.ShowMoneyChk) {
            // The receipt is for the cash part: an empty cash box takes the open rest, and the records
            // carry the amounts the receipt screen reads.
            if (CashSettlement::amountOf(txtPayGum->text()).isZero())
                txtPayGum->setText(gsGumText(gcTextToGum(lblHabGum->text()) - gcTextToGum(lblRGum->text()), 0));
            // With 10,000 due, 4,000 shown as received and no cash entered, the cash box has just
            // been given 6,000. The engine then recomputes from the boxes before it moves the
            // amounts into the records, so the records match the screen.
            toEngine();
            eng.GumCalcRtn();
            eng.PanDataMove();
            eng.SangPumMove();
            fromEngine();
            // No receipt is issued for a sale the record button would refuse as it stands.
            if (!eng.wouldStore()) {
                // Takes the same path as a refused save, so the keyboard goes to the box the
                // engine names.
                finishSave(SaveOutcome::Refused);
                return;
            }
            giMoneyChkFromPay = 1;
            // Declared outside the block so that the answer outlives it: the HostAsking object is
            // destroyed at the block's end, before the sale is saved or the screen closed.
            bool issued = false;
            {
                // Recorded before the host can be asked; the receipt is kept the moment it is issued.
                const HostAsking asking(true, false, CashSettlement::amountOf(txtPayGum->text()));
                // giMoneyChkFromPay is 1 just for the length of this call, and PctSss5 is read
                // afterwards to learn whether a receipt was issued.
                gtSettleSvc.ShowMoneyChk();
                giMoneyChkFromPay = 0;
                issued = gtPanChit.PctSss5 == 1;
                // The host holds it from here on: it stays with the sale until the sale is stored.
                if (issued) KeepCashReceipt(false);
            }
            // Without a receipt the settlement is left as well: closeScreen() rejects the dialog,
            // and done() then runs LeaveCashReceipt().
            if (issued) cmdSave_Click();
            else closeScreen();
        } else {
            ShowNotAvailable(QStringLiteral("현금영수증"));
        }
    });
    connect(cmdSupyo, &QPushButton::clicked, this, [this] {
        if (gtSettleSvc.ShowSupyoChk) gtSettleSvc.ShowSupyoChk();
        else ShowNotAvailable(QStringLiteral("수표조회"));
        // The cheque window hands nothing back: the keyboard returns to the cash box.
        activateWindow();
        if (txtPayGum->isEnabled()) txtPayGum->setFocus();
    });
    Timer1 = new QTimer(this);
    // A tick of a tenth of a second keeps the shown second close to the clock. The timer runs from
    // showEvent() until done().
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { lblTime->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });

    Form_Load();
}

// The load step: the settings and the sale decide what the window offers.
void frmCash::Form_Load()
{
    // The session's payment marks are reset before anything is loaded, so none from an earlier
    // settlement is read as this one's. giDispPay stays 1 until done() puts it back to 0.
    giPanPayOk = 0;
    gsMoneyIdNo.clear();
    gsMoneyCmitNo.clear();
    giDispPay = 1;
    giCardFromOiReturn = 0;
    m_writeSpeed = qint16(glRegInt(QStringLiteral("PosWriteSpeed")));
    // The setting is read as text first and as a number when that gives zero; a key still zero
    // after both keeps the coin label hidden.
    m_coinKey = gcVal(gsRegChar(QStringLiteral("PosBnsMoneyPoint")));
    if (m_coinKey.isZero()) m_coinKey = gcRegInt(QStringLiteral("PosBnsMoneyPoint"));
    // The index is the payment kind, and a value of 1 switches that kind off. Index 2 is the
    // exception: below it hides the discount, not the cash box.
    for (int k = 2; k <= 8; ++k) m_ulgamo[k] = glRegInt(QStringLiteral("Ulgamo%1").arg(k));
    // The engine's load already differs on the multi-merchant screen.
    eng.multi = m_multi;
    // Has to come before the lines below, which read what the load leaves in eng.
    eng.load();
    if (eng.trsMisuShown) {
        TrsNoLbl->setText(gsCyText(gcTrsNo, 0));
        TrsNameLbl->setText(gsTrsName.trimmed());
        TrsNowLbl->setText(gsGumText(eng.cTrsMisuNow, 0));
        TrsCheckLbl->setText(gsGumText(eng.cTrsMisuLimit, 0));
        TrsMisuFme->show();
    }
    // For a reused chit the credit-sale row is closed and the sale is marked as a credit
    // collection.
    if (giReuseChtNo != 0 && glReuseChtNo != 0) {
        txtOisang->setEnabled(false);
        lblGbn5->setEnabled(false);
        chkIpGum->setChecked(true);
    }
    // Handed over without its sign, so a return of -12,500 is passed on as 12,500.
    SaveHandOffFlags({{QStringLiteral("giSetWavAmt"), gsCyText(gcTextToGumDec(eng.v.lblHabGum).abs(), 0)}});
    // Credit sales need the online connection; without it the box and its selector are closed.
    if (giOnLine != 1) {
        txtOisang->setEnabled(false);
        lblGbn5->setEnabled(false);
    }
    // Points can be spent when the register is online, a customer is chosen and none of the point
    // units is zero. If one condition is missing, the box stays disabled as the constructor left
    // it.
    if (giOnLine == 1 && !eng.cBnsJumsu.isZero() && eng.iBnsMnySel != 0 && !eng.cBnsGum.isZero() && !eng.cBnsMoney.isZero()
        && !gtCstCode.CcdKey.isZero())
        txtCustJum->setEnabled(true);
    if (m_ulgamo[2] == 1) { Label13->hide(); lblDcGum->hide(); Label14->hide(); }
    // Indexed by kind minus 2; the empty first slot stands for cash, which the loop from 3 never
    // reaches.
    const QList<QLabel *> offSel = {nullptr, lblGbn3, lblGbn4, lblGbn5, lblGbn6, lblGbn7, lblGbn8};
    for (int k = 3; k <= 8; ++k) {
        if (m_ulgamo[k] != 1) continue;
        boxOfKind(qint16(k))->setEnabled(false);
        // The box is what gets disabled; the selector merely changes its look.
        offSel[k - 2]->setStyleSheet(QString::fromLatin1(kUnmarked) + QStringLiteral("color: rgb(128,255,255);"));
    }
    if (eng.iCoinPointSel == 1 && !m_coinKey.isZero()) lblCoinPoint->show();
    if (!gsOneMoaCode.isEmpty() && !gsOneMoaNum.isEmpty() && giOneMoaLong == 1) {
        eng.iOneMoaUse = 1;
        lblJaSangPum->setAutoFillBackground(true);
    }
    // Shows the loaded values under m_sync, so filling the boxes starts no recompute.
    fromEngine();
    // Just noted here, because the window is not up yet; showEvent() tells the cashier and closes.
    m_totalRefused = !gbPayBoxesTake(eng.payable());
    if (m_multi) buildMultiBlock();
    // The merchants' card parts of an approval the host holds for this sale are its parts again, and so are
    // the cash parts of its receipts.
    if (m_multi && (gtCardKept.held || gtCardKept.moneyHeld))
        for (int k = 0; k < 5; ++k) {
            // The same index stands for the same merchant in both arrays.
            gtMultiGum[k].CardGum = gtPanCard[k].PcdCardGum;
            gtMultiGum[k].MoneyGum = gtPanCard[k].PcdMoney;
        }
    // In a pay-back the amounts come from the stored chit and may not be edited. Everything is
    // disabled first and the two buttons are enabled again afterwards; the other order would lock
    // them too.
    if (giPanEditMode == 2 && !m_multi) {
        CwtDispLbl->show();
        DisableControlMe();
        cmdSave->setEnabled(true);
        cmdCancel->setEnabled(true);
        GumDispRtn();
        // The card amount survives only when gtCardCmit holds an approved cancellation, an
        // approval with a negative amount. At -10,000 it is kept and showEvent() starts the card
        // step by itself; at +10,000 it is cleared and nothing starts.
        if (!(gbCardApproved(gtCardCmit) && gtCardCmit.gcCmitGum < Currency())) gcCwtCardGum = Currency();
    }
    txtPayGum->setFocus();
}

// Works on the single widgets and leaves the dialog enabled. In Qt a child of a disabled parent
// cannot be enabled, so disabling the dialog would also block the save and cancel buttons that
// Form_Load() turns on again.
void frmCash::DisableControlMe()
{
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w) || qobject_cast<QCheckBox *>(w))
            w->setEnabled(false);
}

// Fills the screen from the stored sale: vouchers and points come from the list row, the rest from
// the chit row. Total, received and change are set first, but the recompute at the end replaces
// them with the engine's figures.
void frmCash::GumDispRtn()
{
    const PanChitRow &h = gtPanChit;
    const PanListRow &l = gtPanList;
    lblHabGum->setText(gsGumText(h.PctHab, 0));
    lblRGum->setText(gsGumText(h.PctRGum, 0));
    lblReGum->setText(gsGumText(h.PctCGum, 0));
    // The boxes and the discount are filled first and the figures worked out once from all of them: a box's own
    // recompute would run before the discount is there, and show the discount as change nobody is owed.
    m_sync = true;
    txtPayGum->setText(gsGumText(h.PctMoney, 0));
    txtCard->setText(gsGumText(h.PctCard, 0));
    txtCSobi->setText(gsGumText(h.PctCSobi, 0));
    txtOisang->setText(gsGumText(h.PctOiSang, 0));
    txtJaSangPum->setText(gsGumText(l.PclJaSangPum, 0));
    txtTaSangPum->setText(gsGumText(l.PclTaSangPum, 0));
    txtCustJum->setText(gsGumText(l.PclGum05, 0));
    // toEngine() reads this label back as the discount, so it has to be filled before
    // GumCalcRtn().
    lblDcGum->setText(gsGumText(h.PctSss4, 0));
    m_sync = false;
    GumCalcRtn();
}

// The order is a rule, not a matter of layout: index plus 2 is the payment kind for boxOfKind()
// and kindOfBox().
QList<QLineEdit *> frmCash::boxes() const
{
    return {txtPayGum, txtCard, txtCSobi, txtOisang, txtJaSangPum, txtTaSangPum, txtCustJum};
}

// Kind 100 shares the card row with kind 3. A kind outside 2 to 8 gives nullptr, so a caller with
// an unchecked kind has to test the result.
QLabel *frmCash::selector(qint16 kind) const
{
    const QList<QLabel *> s = {lblGbn2, lblGbn3, lblGbn4, lblGbn5, lblGbn6, lblGbn7, lblGbn8};
    if (kind == 100) return lblGbn3;
    return kind >= 2 && kind <= 8 ? s[kind - 2] : nullptr;
}

// Counterpart of selector() with the same numbering: kind 3 gives index 1, the card box, and so
// does 100.
QLineEdit *frmCash::boxOfKind(qint16 kind) const
{
    if (kind == 100) return txtCard;
    return kind >= 2 && kind <= 8 ? boxes()[kind - 2] : nullptr;
}

// Reverses boxOfKind(): txtOisang at index 3 gives 5. The card box gives 3, never 100, and a
// widget that is not a payment box gives 0.
qint16 frmCash::kindOfBox(const QLineEdit *b) const
{
    const int i = int(boxes().indexOf(const_cast<QLineEdit *>(b)));
    return i < 0 ? 0 : qint16(i + 2);
}

// Carries what the cashier can change, the box texts, and the discount label. The other labels are
// results of the engine and travel only the other way, in fromEngine().
void frmCash::toEngine()
{
    CashScreenValues &v = eng.v;
    v.txtPayGum = txtPayGum->text();
    v.txtCard = txtCard->text();
    v.txtCSobi = txtCSobi->text();
    v.txtOisang = txtOisang->text();
    v.txtJaSangPum = txtJaSangPum->text();
    v.txtTaSangPum = txtTaSangPum->text();
    v.txtCustJum = txtCustJum->text();
    v.txtDisCoinPoint = txtDisCoinPoint->text();
    v.txtNo = txtNo->text();
    v.lblDcGum = lblDcGum->text();
}

// m_sync is held throughout, because setText() on a payment box would otherwise run boxChanged()
// and start a recompute halfway through the copy.
void frmCash::fromEngine()
{
    m_sync = true;
    const CashScreenValues &v = eng.v;
    const QList<QPair<QLineEdit *, QString>> texts = {
        {txtPayGum, v.txtPayGum}, {txtCard, v.txtCard}, {txtCSobi, v.txtCSobi}, {txtOisang, v.txtOisang},
        {txtJaSangPum, v.txtJaSangPum}, {txtTaSangPum, v.txtTaSangPum}, {txtCustJum, v.txtCustJum},
        {txtDisCoinPoint, v.txtDisCoinPoint}, {txtNo, v.txtNo}};
    // An unchanged box is skipped, since setText() would move the caret and drop the selection of
    // the box being typed in.
    for (const auto &[w, t] : texts)
        if (w->text() != t) w->setText(t);
    lblHabGum->setText(v.lblHabGum);
    lblRGum->setText(v.lblRGum);
    lblReGum->setText(v.lblReGum);
    lblDcGum->setText(v.lblDcGum);
    lblUseCustGum->setText(v.lblUseCustGum);
    lblUseCustJum->setText(v.lblUseCustJum);
    m_sync = false;
}

// The full round: boxes to the engine, figures worked out, results back to the window, then the
// customer display. Call it after changing a box under m_sync, as boxChanged() is silent then.
void frmCash::GumCalcRtn()
{
    toEngine();
    eng.GumCalcRtn();
    fromEngine();
    MirrorToDisplay();
}

// The customer display's copy of this screen.
void frmCash::MirrorToDisplay()
{
    // The amounts are parsed from the texts on screen, so the customer sees the figures the
    // cashier sees.
    auto gum = [](const QString &t) { return gcTextToGum(t); };
    DispPay &p = gtDispPay;
    p.lblHabGum = gum(lblHabGum->text());
    p.lblRGum = gum(lblRGum->text());
    p.txtPayGum = gum(txtPayGum->text());
    p.txtCard = gum(txtCard->text());
    p.txtCSobi = gum(txtCSobi->text());
    p.txtOisang = gum(txtOisang->text());
    p.txtJaSangPum = gum(txtJaSangPum->text());
    p.txtTaSangPum = gum(txtTaSangPum->text());
    p.txtCustJum = gum(txtCustJum->text());
    p.lblUseCustGum = gum(lblUseCustGum->text());
    p.lblUseCustJum = gum(lblUseCustJum->text());
    p.lblDcGum = gum(lblDcGum->text());
    p.lblReGum = gum(lblReGum->text());
    // Total, received, change and points amount are also kept in globals of their own and have to
    // follow the copy above.
    gcDispHabGum = p.lblHabGum;
    gcDispRGum = p.lblRGum;
    gcDispReGum = p.lblReGum;
    gcDispCustGum = p.lblUseCustGum;
}

// Runs for typed text and for setText() alike. Text that is too long is cleared, ungrouped text is
// rewritten, and text in its final form is recomputed.
void frmCash::boxChanged(QLineEdit *b)
{
    if (m_sync) return;
    const QString text = b->text();
    // Grouping marks and the minus count too: 9,999,999,999 has 13 characters and passes,
    // 10,000,000,000 has 14 and is refused.
    if (text.size() >= 14) {
        MsgBox(QStringLiteral("입력된 숫자가 범위를 넘었습니다."), vbInformation, QStringLiteral("입력오류"));
        // Clearing under m_sync keeps this handler from running again, so the recompute below
        // happens once.
        m_sync = true;
        b->clear();
        m_sync = false;
        // Received and change follow the emptied box.
        GumCalcRtn();
        b->setFocus();
        return;
    }
    // An emptied box stays empty and a lone minus waits for its digits; anything else typed is regrouped.
    const QString grouped = text.isEmpty() || text == QLatin1String("-") ? text : gsGumText(gcTextToGum(text), 0);
    // 1234 is rewritten as 1,234, and the nested run does the recompute, so this one just returns.
    // That relies on gsGumText giving its own output back unchanged; otherwise the handler would
    // call itself without end.
    if (grouped != text) {
        b->setText(grouped);  // runs this handler once more with the regrouped text
        // That run may have changed the text again (a return's minus): the caret goes after all of it.
        b->setCursorPosition(int(b->text().size()));
        return;
    }
    // A coin deduction holds as long as the points box shows exactly its amount. Any other text
    // there cancels the deduction and removes its box.
    if (b == txtCustJum && text != txtDisCoinPoint->text() && eng.iDisCoinPoint == 1) {
        eng.iDisCoinPoint = 0;
        lblDisCoinPoint->hide();
        txtDisCoinPoint->hide();
        txtDisCoinPoint->clear();
    }
    GumCalcRtn();
    // A return's recompute puts the minus in front of what was typed: the next digit still goes at the end.
    b->setCursorPosition(int(b->text().size()));
}

SaveOutcome frmCash::cmdSave_Click()
{
    // The cash-receipt window stores the pay-back itself once it has cancelled the receipts.
    if (m_multi && multiReceiptsBack()) return SaveOutcome::Refused;
    // The window is disabled while the engine stores, so no key or click can start a second save.
    // It is enabled again before finishSave(), because Qt ignores setFocus() on a disabled widget.
    toEngine();
    setEnabled(false);
    const SaveOutcome o = eng.cmdSave_Click();
    setEnabled(true);
    finishSave(o);
    return o;
}

// Refused leaves the window open at the box to correct, Failed closes it as rejected, and Stored
// closes it as accepted. The engine's values are shown first in all three cases.
void frmCash::finishSave(SaveOutcome o)
{
    fromEngine();
    if (o == SaveOutcome::Refused) {
        if (QLineEdit *b = findChild<QLineEdit *>(eng.focusBox)) {
            b->setFocus();
            b->selectAll();
        }
        return;
    }
    // std::exchange reads gbSettlementStoreRefused and clears it in one step: if it was true,
    // gbSettlementStoreFailed becomes false; if it was false, it becomes true.
    if (o == SaveOutcome::Failed) {
        // The store failure's notice has said what stays with the sale.
        m_storeFailed = true;
        // Refused by the books, saving again changes nothing: only a failed store is offered again.
        gbSettlementStoreFailed = !std::exchange(gbSettlementStoreRefused, false);
        // m_storeFailed has to be set before this call, because done() runs inside it and would
        // otherwise deal with the cash receipt as for an abandoned sale.
        closeScreen();
    }
    if (o == SaveOutcome::Stored) { m_closing = true; accept(); }
}

// m_closing is raised before reject(), so steps queued by showEvent() find it set and do nothing.
void frmCash::closeScreen()
{
    m_closing = true;
    reject();
}

// Cancel first settles a store that failed earlier. If that ends as Finished, the window closes as
// accepted and done() leaves the cash receipt alone; any other verdict is an ordinary leave.
void frmCash::leaveScreen()
{
    if (geLeaveFailedStore() == LeaveVerdict::Finished) {
        m_closing = true;
        accept();
        return;
    }
    closeScreen();
}

// accept() and reject() both end here, so the clean-up stands in one place.
void frmCash::done(int r)
{
    m_closing = true;
    CardMsgLbl->hide();
    giDispPay = 0;
    Timer1->stop();
    // Left without storing the sale: its cash receipt is taken back at the host, or stays with it.
    if (r != QDialog::Accepted && !m_storeFailed && !m_receiptLeft) {
        // Set before the call, so a second done() arriving meanwhile does not handle the receipt
        // again.
        m_receiptLeft = true;
        LeaveCashReceipt();
    }
    QDialog::done(r);
}

void frmCash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Timer1->start();
    // The customer display is optional; without a registered service the total is not sent.
    if (gtSettleSvc.DisplayHabGum) gtSettleSvc.DisplayHabGum(gsGumText(gtPanChit.PctHab, 1));
    MirrorToDisplay();
    // Right-aligned to eight characters: a quantity shown as 3 gets seven spaces in front.
    lblTotSu->setText(QStringLiteral("수량합 : ") + (QString(8, u' ') + gsGumText(gcTotSu, 1)).right(8));
    // No key may pay a total the boxes cannot hold: no card or cash-receipt request goes out for it either.
    if (m_totalRefused) {
        // Deferred to the event loop, so the message appears over a window already shown and the
        // dialog is not closed from inside its own show event.
        QTimer::singleShot(0, this, [this] {
            if (m_closing) return;
            ShowMoneyEntryRefused();
            closeScreen();
        });
        // Leaves before the automatic card step below can be queued for a total that is refused.
        return;
    }
    // Re-payment of a card-paid chit: its card payment is cancelled without a key (a cancellation the host
    // made already for this pay-back is only stored).
    if (giPanEditMode == 2 && !gcCwtCardGum.isZero())
        QTimer::singleShot(0, this, [this] { if (isVisible() && !m_closing) screenKey(Qt::Key_F3); });
}

// Blocks until the window closes. The dialog's result is not passed on, so a caller learns the
// outcome from the session's globals, such as gbSettlementStoreFailed.
void ShowCashSettlement(QWidget *parent)
{
    frmCash f(parent);
    f.exec();
}
