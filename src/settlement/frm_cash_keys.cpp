// The cash settlement window's keys: the entry checks, the discount and points keys, the boxes' keys and focus.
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
#include <QScopedValueRollback>
#include <QTimer>
#include <cmath>

#include "foundation/failure_notice.h"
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
#include "records/chit_returns.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/cash_key_rules.h"
#include "settlement/frm_card_ok.h"
#include "settlement/settlement_state.h"
#include "settlement/frm_cash_local.h"

// Turns the settlement screen's key presses, focus changes and mouse clicks into payment actions.
// eventFilter offers a key to screenKey first, which acts on the verdict of geCashKeyVerdict; a
// key it declines goes to boxKey when a payment box has the keyboard. Clicks on the kind labels,
// and a card amount left behind by the keyboard, are fed back through screenKey as function keys,
// so they meet the same rules. The entry checks copy the boxes into eng before judging them, and
// m_closing keeps focus changes from starting new work while the screen goes away.
qint16 frmCash::InputCheckRtn()
{
    toEngine();
    const CashScreenValues &v = eng.v;
    PayAmounts a{CashSettlement::amountOf(v.txtPayGum), CashSettlement::amountOf(v.txtCard), CashSettlement::amountOf(v.txtCSobi),
                 CashSettlement::amountOf(v.txtOisang), CashSettlement::amountOf(v.txtJaSangPum),
                 CashSettlement::amountOf(v.txtTaSangPum), Currency()};
    return giSmallAmount(a);
}

// False means the cashier was already told why, and both callers, GbnSeltRtn and the focus-in
// branch of eventFilter, then close the screen. toEngine runs first because eng.payable() is
// worked out from the engine's values, not from the boxes.
bool frmCash::CstGumCheck()
{
    toEngine();
    // Points being deducted skip the verdict: disCoinPointKey held them against the member's
    // points before it filled this box.
    if (!CashSettlement::amountOf(txtDisCoinPoint->text()).isZero()) return true;
    const CstEntryVerdict verdict = geCstEntryVerdict(
        CashSettlement::amountOf(txtCustJum->text()), glRegInt(QStringLiteral("PosCstPanPrt")),
        CashSettlement::amountOf(lblUseCustGum->text()), CashSettlement::amountOf(lblUseCustJum->text()), eng.cBnsMoney,
        gtPanChit.PctHab, eng.payable());
    switch (verdict) {
    case CstEntryVerdict::Ok: return true;
    case CstEntryVerdict::ShortMoney: MsgBox(QStringLiteral("사용할수있는 금액이 부족합니다."), vbOKOnly, QStringLiteral("잔액부족")); break;
    case CstEntryVerdict::ShortPoints: MsgBox(QStringLiteral("사용할수있는 점수가 부족합니다."), vbOKOnly, QStringLiteral("잔액부족")); break;
    case CstEntryVerdict::BadEntry: MsgBox(QStringLiteral("고객금액입력이 잘못되었습니다"), vbInformation, QStringLiteral("입력오류")); break;
    }
    return false;
}

void frmCash::discountKey()
{
    // A pay-back gives back what the sale took: its discount goes back as the sale's own share, never as a new
    // rate that would turn part of it into cash.
    if (gtPanChit.PctHab < Currency()) {
        MsgBox(QStringLiteral("반품에는 할인을 넣을 수 없습니다.\r\n판매할 때 받은 할인은 그 판매의 몫대로 할인으로 돌려줍니다."), vbInformation,
               QStringLiteral("전체할인"));
        return;
    }
    // Taken before the input box opens, since that window takes the focus away and the box typed
    // in could no longer be found.
    QWidget *had = QApplication::focusWidget();
    const QString answer = gsInputBox(QStringLiteral("할인율을 입력하세요"), QStringLiteral("전체할인"), QString());
    // The boxes go into the engine before the rate is applied and come back after it; without the
    // first copy, fromEngine would write older amounts over what the cashier has just typed.
    toEngine();
    eng.applyDiscountRate(answer);  // a rate outside 0..100 leaves the discount as it was
    fromEngine();
    // The rate box hands nothing back: the keyboard returns to the box it came from.
    activateWindow();
    if (had && had->window() == this && had->isEnabled()) had->setFocus();
}

// A toggle. This mode and the one of disCoinPointKey exclude each other, so switching either on
// resets the other's flag and hides its label.
void frmCash::coinPointKey()
{
    if (eng.iCoinPointSel == 0) {
        eng.iCoinPointSel = 1;
        lblCoinPoint->show();
        eng.iDisCoinPoint = 0;
        lblDisCoinPoint->hide();
        txtDisCoinPoint->hide();
        txtDisCoinPoint->clear();
        // The multi-merchant screen keeps the points typed as a points payment.
        if (!eng.multi) txtCustJum->clear();
    } else {
        eng.iCoinPointSel = 0;
        lblCoinPoint->hide();
    }
}

void frmCash::disCoinPointKey()
{
    // A second press undoes the first. txtCustJum is cleared too, because switching on copied the
    // deduction into it.
    if (eng.iDisCoinPoint == 1) {
        eng.iDisCoinPoint = 0;
        lblDisCoinPoint->hide();
        txtDisCoinPoint->hide();
        txtDisCoinPoint->clear();
        txtCustJum->clear();
        return;
    }
    // The sale's total decides how many points are deducted; the member needs at least that many,
    // and exactly as many is enough. With zero to deduct the mode still comes on, but no amount is
    // put in the box.
    const Currency u = gcUnderHundred(gtPanChit.PctHab);
    if (gtCstCode.CcdJumsu < u) {
        MsgBox(QStringLiteral("차감할 점수가 부족합니다."), vbInformation, QStringLiteral("차감점수 부족"));
        return;
    }
    eng.iDisCoinPoint = 1;
    lblDisCoinPoint->show();
    txtDisCoinPoint->show();
    if (!u.isZero()) txtDisCoinPoint->setText(gsCyText(u, 0));
    txtCustJum->setText(txtDisCoinPoint->text());
    eng.iCoinPointSel = 0;
    lblCoinPoint->hide();
}

// True means the key is used up, even when it was refused or stopped by the amount check, so the
// box never sees it. False is returned only for NotMine and lets eventFilter try boxKey.
bool frmCash::screenKey(int key)
{
    CashKeyFacts f;
    f.repay = giPanEditMode == 2;
    f.customer = !gtCstCode.CcdKey.isZero();
    f.online = giOnLine == 1;
    f.cardOwed = !gcCwtCardGum.isZero();
    f.keptChit = giReuseChtNo != 0 || glReuseChtNo != 0;
    f.pointUnits = eng.iBnsMnySel != 0;
    f.coinKey = !m_coinKey.isZero();
    f.minusKeyboard = giSetKey == 1;
    for (int k = 0; k < 9; ++k) f.closed[k] = m_ulgamo[k];
    const CashKeyVerdict v = geCashKeyVerdict(key, f);
    if (v.act == CashKeyAct::NotMine) return false;
    // InputCheckRtn runs only for verdicts that ask for it; its result 1 swallows the key without
    // any action.
    if (v.act == CashKeyAct::Refused || (v.unlessSmallAmount && InputCheckRtn() == 1)) return true;
    switch (v.act) {
    case CashKeyAct::Close: leaveScreen(); break;
    case CashKeyAct::Discount: discountKey(); break;
    case CashKeyAct::Kind: GbnSeltRtn(v.kind); break;
    case CashKeyAct::CardKind:
        // The card message is shown before GbnSeltRtn because the whole card dialogue runs inside
        // that call. Afterwards it is hidden only if the call did not close the screen.
        CardMsgLbl->show();
        GbnSeltRtn(v.kind);
        if (!m_closing) CardMsgLbl->hide();
        break;
    case CashKeyAct::CoinPoint: coinPointKey(); break;
    case CashKeyAct::DisCoinPoint: disCoinPointKey(); break;
    case CashKeyAct::Cheque: cmdSupyo->click(); break;
    case CashKeyAct::Money: cmdMoney->click(); break;
    case CashKeyAct::NotMine:
    case CashKeyAct::Refused: break;
    }
    return true;
}

// True keeps the key from the box; the default branch returns false so that digits and editing
// keys are typed as usual.
bool frmCash::boxKey(QLineEdit *b, int key)
{
    auto toSave = [&] {
        if (b == txtCustJum && m_writeSpeed != 0 && giOnLine != 1) {
            MsgBox(QStringLiteral("고객 점수나 금액 사용은 온라인모드에서만 사용가능합니다."), vbOKOnly, QStringLiteral("사용금지"));
            b->clear();
            b->setFocus();
            return;
        }
        // A nonzero m_writeSpeed saves straight from the box; zero only moves to the save button,
        // which then needs a press of its own.
        if (m_writeSpeed != 0) cmdSave_Click();
        else cmdSave->setFocus();
    };
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Down:
        toSave();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An empty chit number is filled before saving: the reused number when both giReuseChtNo
        // and glReuseChtNo are set, otherwise 1.
        if (txtNo->text().trimmed().isEmpty()) {
            gtPanChit.PctChtNo = giReuseChtNo != 0 && glReuseChtNo != 0 ? glReuseChtNo : 1;
            txtNo->setText(QString::number(gtPanChit.PctChtNo));
        }
        // Enter on an empty or zero box fills in what is left to pay: a total of 10,000 with 3,000
        // already entered gives 7,000. In the cash box splitReturnPayBack is tried first, and when
        // it has filled the boxes the plain fill must not overwrite them.
        if (CashSettlement::amountOf(b->text()).isZero() && !(b == txtPayGum && splitReturnPayBack()))
            b->setText(gsGumText(gcTextToGum(lblHabGum->text()) - gcTextToGum(lblRGum->text()), 0));
        toSave();
        return true;
    // Shortcuts for zeros: with 12 in the box, "=" offers 1200 and "." offers 12000. The card box
    // takes them only when giSetVan is 3. The key counts as used either way, so the character
    // itself is not typed.
    case Qt::Key_Equal:
        if (b != txtCard || giSetVan == 3) gbOfferMoneyEntry(b, b->text() + QStringLiteral("00"));
        return true;
    case Qt::Key_Period:
        if (b != txtCard || giSetVan == 3) gbOfferMoneyEntry(b, b->text() + QStringLiteral("000"));
        return true;
    case Qt::Key_F10:
        // Entering a box selects its whole text, so a minus inserted right then replaces the old
        // amount instead of joining it.
        if (giSetKey == 1 && (b != txtCard || giSetVan == 3)) b->insert(QStringLiteral("-"));
        return true;
    default: return false;
    }
}

// Works only while nothing has been entered yet, as the split would otherwise come on top of
// amounts already typed. False, also after a failed read, sends the caller on to its plain fill.
bool frmCash::splitReturnPayBack()
{
    if (!gtReturnRecalledChit || !CashSettlement::amountOf(lblRGum->text()).isZero()) return false;
    toEngine();
    try {
        if (!eng.splitReturnPayBack()) return false;
    } catch (const std::exception &e) {
        // The plain fill goes on; the save's own check reads the chit again.
        LogFailure(QStringLiteral("반품 결제 나누기 실패"), DbFailure::fromException(e, QStringLiteral("splitReturnPayBack")));
        return false;
    }
    fromEngine();
    return true;
}

void frmCash::boxLostFocus(QLineEdit *b)
{
    // Closing the screen also moves the focus, and without this test a card amount left in its box
    // would start the card key again. txtCustJum is left out because its entry is checked by
    // CstGumCheck when the next box gains the focus.
    if (m_closing || b == txtCustJum) return;
    const Currency v = CashSettlement::amountOf(b->text());
    if (gbSmallAmount(v)) {
        b->clear();
        b->setFocus();
        return;
    }
    if (b == txtJaSangPum) {
        if (eng.iOneMoaUse == 1) {
            // Rounded down to whole tens, so 1,234 becomes 1,230, and the rounded value is what
            // gets tested: on a sale above zero and at most gcOneMoaPoint, on a pay-back below
            // zero. A refused amount clears the box and brings the keyboard back.
            const Currency t = Currency::fromDouble(std::floor(v.toDouble() / 10.0) * 10.0);
            const bool ok = gtPanChit.PctHab > Currency() ? (t > Currency() && t <= gcOneMoaPoint) : t < Currency();
            if (!ok) { b->clear(); b->setFocus(); }
            else b->setText(gsGumText(t, 0));
        } else if (!gsOneMoaNum.isEmpty() && !v.isZero()) {
            // a member whose points cannot pay as voucher blocks the own-voucher kind
            b->clear();
            b->setFocus();
        }
        return;
    }
    // The card key started here may end by moving the keyboard off the card box again (a refused save): that
    // loss of focus must not start the card key a second time.
    if (b == txtCard && !v.isZero() && !m_cardByFocus) {
        const QScopedValueRollback<bool> once(m_cardByFocus, true);
        screenKey(Qt::Key_F3);
    }
}

bool frmCash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // The screen sees every key first (only once: the event reaches the box, then the dialog).
        if (watched != this) {
            if (screenKey(ke->key())) return true;
            if (auto *b = qobject_cast<QLineEdit *>(watched); b && kindOfBox(b) != 0) return boxKey(b, ke->key());
        }
        return false;
    }
    if (auto *b = qobject_cast<QLineEdit *>(watched); b && kindOfBox(b) != 0) {
        if (event->type() == QEvent::FocusIn) {
            b->setStyleSheet(QStringLiteral("background-color: rgb(255,255,192);"));
            // Delayed until the current event is done, because a mouse click that gives the focus
            // would set the cursor afterwards and drop the selection. Passing b as context cancels
            // the call if the box is destroyed first.
            QTimer::singleShot(0, b, [b] { b->selectAll(); });
            // Reaching any payment box but txtCustJum checks the customer's points or money
            // entered so far; a failed check closes the whole screen.
            if (b != txtCustJum && !m_closing && !CstGumCheck()) closeScreen();
        } else if (event->type() == QEvent::FocusOut) {
            b->setStyleSheet(QStringLiteral("background-color: rgb(255,255,255);"));
            // A box loses its focus to another box of the screen, not to a window opened over it (the
            // card screens): else the card box would start the card key again under its own card screen.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) boxLostFocus(b);
        }
    }
    if (watched == cmdSave || watched == cmdCancel) {
        if (event->type() == QEvent::FocusIn) static_cast<QWidget *>(watched)->setStyleSheet(QString::fromLatin1(kButtonFocused));
        else if (event->type() == QEvent::FocusOut) static_cast<QWidget *>(watched)->setStyleSheet(QString::fromLatin1(kButtonIdle));
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *l = qobject_cast<QLabel *>(watched)) {
            for (qint16 k = 2; k <= 8; ++k)
                if (selector(k) == l && l->isEnabled()) {
                    // Kind k answers to function key k: k = 2 gives Key_F1 + 1, which is F2, and k
                    // = 8 gives F8. A disabled label is passed over.
                    screenKey(Qt::Key_F1 + k - 1);
                    return true;
                }
        }
        // On a pay-back a click in the card box is enough to start the card key, with no amount
        // typed.
        if (watched == txtCard && gtPanChit.PctHab < Currency()) screenKey(Qt::Key_F3);
    }
    return QDialog::eventFilter(watched, event);
}
