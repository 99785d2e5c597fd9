/*
 * Runs the window in which a cashier picks an earlier sale and a customer, then credits that
 * sale's points. Leaving a changed box calls LostFocus, which reads the chit or the customer into
 * v and refreshes the labels from it. Saving works from v, not from the labels: it checks for a
 * refusal, writes, prints the slip if wanted and reports through giFormOk. An event filter on the
 * whole application drives the keys and the focus handling, and giCstPaddTs must be set before the
 * window is built.
 */
#include "customers/cst_padd_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "customers/frm_cust.h"
#include "foundation/money_entry.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "foundation/check_digits.h"
#include "held/held_screen.h"
#include "records/customer_search.h"
#include "records/money_gate.h"
#include "records/row_image.h"
#include "records/goods_customer_records.h"
#include "records/chit_numbering.h"
#include "sales/sales_state.h"

namespace {

// Zero is shown as an empty box, and the save button relies on that: it tests the chit and
// customer boxes for emptiness.
QString plain(qint64 n) { return n == 0 ? QString() : QString::number(n); }
// A number box's value under the rule bound to it: a year, month and day fit 16 bits, a chit or customer
// number 32 bits, whatever was typed.
qint64 boxValue(const QLineEdit *e) { return gcMoneyEntryValue(e).wholeTrunc(); }

// Turns a Qt key into the numeric key code that the first-key test in eventFilter compares. Keypad
// 5 gives 96 + 5 = 101, the 5 of the main row gives 53, and a key outside digits, signs and period
// gives 0.
int vbKeyCode(const QKeyEvent *ke)
{
    const int k = ke->key();
    if (ke->modifiers() & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
        if (k == Qt::Key_Plus) return 107;
        if (k == Qt::Key_Minus) return 109;
        if (k == Qt::Key_Period) return 110;
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    if (k == Qt::Key_Minus) return 189;
    if (k == Qt::Key_Plus) return 43;
    if (k == Qt::Key_Period) return 46;
    return 0;
}

} // namespace

CstPaddFrm::CstPaddFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CstPaddFrm"));
    setWindowTitle(QStringLiteral("고객 점수 추가 (영수증)"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    auto *g = new QGridLayout(this);
    auto edit = [this](const char *name, bool right) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (right) e->setAlignment(Qt::AlignRight);
        return e; // its focus and keys reach the window's filter of every key

    };
    auto label = [this](const char *name, bool right) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(90);
        if (right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto cap = [this](const char *t) { return new QLabel(QString::fromUtf8(t), this); };
    PanStringTxt = edit("PanStringTxt", false);
    PanYearTxt = edit("PanYearTxt", true);
    PanMonTxt = edit("PanMonTxt", true);
    PanDayTxt = edit("PanDayTxt", true);
    PanChitTxt = edit("PanChitTxt", true);
    PanHabLbl = label("PanHabLbl", true);
    PanPointLbl = label("PanPointLbl", true);
    PanCstNoLbl = label("PanCstNoLbl", true);
    PanCstNameLbl = label("PanCstNameLbl", false);
    CstStringTxt = edit("CstStringTxt", false);
    CstNoTxt = edit("CstNoTxt", true);
    CstBarcodeTxt = edit("CstBarcodeTxt", false);
    CstNameLbl = label("CstNameLbl", false);
    CstTeleLbl = label("CstTeleLbl", false);
    CstHpLbl = label("CstHpLbl", false);
    CstJusoLbl = label("CstJusoLbl", false);
    int r = 0;
    g->addWidget(cap("전표식별"), r, 0);
    g->addWidget(PanStringTxt, r++, 1, 1, 6);
    g->addWidget(cap("일   자"), r, 0);
    g->addWidget(PanYearTxt, r, 1);
    g->addWidget(cap("년"), r, 2);
    g->addWidget(PanMonTxt, r, 3);
    g->addWidget(cap("월"), r, 4);
    g->addWidget(PanDayTxt, r, 5);
    g->addWidget(cap("일"), r++, 6);
    const std::pair<const char *, QWidget *> rows[] = {{"전   표", PanChitTxt}, {"판매금액", PanHabLbl},   {"적립점수", PanPointLbl},
                                                       {"고   객", PanCstNoLbl}, {"", PanCstNameLbl},    {"고객식별", CstStringTxt},
                                                       {"고객번호", CstNoTxt},   {"바코드", CstBarcodeTxt}, {"고객명", CstNameLbl},
                                                       {"전화번호", CstTeleLbl}, {"핸드폰", CstHpLbl},       {"주   소", CstJusoLbl}};
    for (const auto &[c, w] : rows) {
        g->addWidget(cap(c), r, 0);
        g->addWidget(w, r++, 1, 1, 6);
    }
    const std::pair<const char *, QLabel **> right[] = {{"이전금액", &CstYgumLbl}, {"이전점수", &CstYpointLbl}, {"추가금액", &CstGumLbl},
                                                        {"추가점수", &CstPointLbl}, {"현재금액", &CstNgumLbl},  {"현재점수", &CstNpointLbl}};
    const char *names[] = {"CstYgumLbl", "CstYpointLbl", "CstGumLbl", "CstPointLbl", "CstNgumLbl", "CstNpointLbl"};
    int rr = 0;
    for (int i = 0; i < 6; ++i) {
        *right[i].second = label(names[i], true);
        g->addWidget(cap(right[i].first), rr, 7);
        g->addWidget(*right[i].second, rr++, 8);
    }
    g->addWidget(cap("고객식별 : 번호, 바코드, /, ＋, －"), rr++, 7, 1, 2);
    g->addWidget(cap("F4 : 전표식별, 고객식별 삭제"), rr++, 7, 1, 2);
    CstPrintChk = new QCheckBox(QStringLiteral("F2 : 점수추가 후 영수증 출력"), this);
    CstPrintChk->setObjectName(QStringLiteral("CstPrintChk"));
    g->addWidget(CstPrintChk, rr++, 7, 1, 2);
    CstPrintCmd = new QPushButton(QStringLiteral("F3 : 현재 점수 출력"), this);
    CstPrintCmd->setObjectName(QStringLiteral("CstPrintCmd"));
    g->addWidget(CstPrintCmd, rr++, 7, 1, 2);
    cmdAction[0] = new QPushButton(QStringLiteral("저장"), this);
    cmdAction[1] = new QPushButton(QStringLiteral("닫기"), this);
    for (int i = 0; i < 2; ++i) {
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction[i]->setAutoDefault(false);
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    CstPrintCmd->setAutoDefault(false);
    g->addWidget(cmdAction[0], rr, 7);
    g->addWidget(cmdAction[1], rr, 8);
    connect(CstPrintCmd, &QPushButton::clicked, this, &CstPaddFrm::PrintCstPoint);
    // LostFocus later fetches the rule bound here and dereferences it, so each box it handles as a
    // number needs one attached.
    for (QLineEdit *e : {PanYearTxt, PanMonTxt, PanDayTxt}) gAttachMoneyEntry(e, moneyentry::wholeNumber(4));
    gAttachMoneyEntry(PanChitTxt, moneyentry::wholeNumber(6));
    gAttachMoneyEntry(CstNoTxt, moneyentry::wholeNumber(9));
    // Installed on the application, so it also sees the events of other windows; eventFilter has
    // to sort those out, and the destructor has to take the filter off again.
    qApp->installEventFilter(this);

    // Load.
    v.TsMode = giCstPaddTs;
    CstPrintChk->setChecked(gcVal(GetPosSetting(QStringLiteral("giSetCstPaddPrn"))) == Currency(1));
    // A customer already chosen is filled in at once. This must follow the setting of v.TsMode,
    // which decides the database that CstShowRtn reads from.
    if (!gtCstCode.CcdNo.isZero()) {
        CstNoTxt->setText(QString::number(gtCstCode.CcdNo.toLong()));
        m_remembered[CstNoTxt] = QString();
        CstShowRtn(0);
    }
}

CstPaddFrm::~CstPaddFrm()
{
    // Without this the application would go on calling the filter while the window is being torn
    // down. The print choice is saved here too, so it is kept however the window was closed.
    qApp->removeEventFilter(this);
    SavePosSetting(QStringLiteral("giSetCstPaddPrn"), CstPrintChk->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void CstPaddFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A waiting receipt number is handled as if it had been typed and the box left. The remembered
    // text is emptied first, since LostFocus reads a receipt only when the digits differ from it.
    // The global is cleared afterwards, so the number is used once.
    if (!gsChitIdText.isEmpty()) {
        m_remembered[PanStringTxt] = QString();
        PanStringTxt->setText(gsChitIdText);
        LostFocus(PanStringTxt);
    }
    gsChitIdText.clear();
}

// Callers are often inside a focus-out, while the focus is still on its way to another widget, so
// the request is repeated with pending events handled in between. Other handlers can therefore run
// before this returns; fill v and the labels before calling it.
void CstPaddFrm::focusFive(QWidget *w)
{
    for (int i = 0; i < 5; ++i) {
        w->setFocus();
        QApplication::processEvents();
    }
}

void CstPaddFrm::showChit()
{
    PanHabLbl->setText(gsGumText(v.PanHab, 1));
    PanPointLbl->setText(gsGumText(v.PanPoint, 1));
    PanCstNoLbl->setText(plain(v.PanCstNo));
    PanCstNameLbl->setText(gsTrim(v.PanCstName));
}

void CstPaddFrm::ChitBarRtn(const QString &digits)
{
    ChitId id;
    if (!gbDecodeChitId(digits, &id)) return;
    v.PanYear = id.year;
    v.PanMon = id.month;
    v.PanDay = id.day;
    v.PanChtNo = id.chtNo;
    // The check digits are worked out from the sale's total, so the chit has to be read before the
    // number can be verified.
    ChitReadRtn(v, id.year, id.month, id.day, id.chtNo);
    if (giChitBarCheck(v.PanHab, glRegInt(QStringLiteral("PosChitBar1M"))) == id.check) {
        PanYearTxt->setText(plain(id.year));
        PanMonTxt->setText(plain(id.month));
        PanDayTxt->setText(plain(id.day));
        PanChitTxt->setText(plain(id.chtNo));
        showChit();
        // The customer is read again because the added and resulting figures depend on the chit
        // just loaded.
        CstShowRtn(0);
        focusFive(CstStringTxt);
    } else {
        // By now v already holds the rejected chit. It is emptied together with the boxes, or the
        // save would still see a chit number; reading with zeros clears the total, points and
        // customer.
        v.PanYear = v.PanMon = v.PanDay = 0;
        v.PanChtNo = 0;
        ChitReadRtn(v, 0, 0, 0, 0);
        for (QLineEdit *e : {PanYearTxt, PanMonTxt, PanDayTxt, PanChitTxt}) e->clear();
        for (QLabel *l : {PanHabLbl, PanPointLbl, PanCstNoLbl, PanCstNameLbl}) l->clear();
    }
}

// Runs after a change to any of the four date and chit boxes. While one of them is still empty its
// value is 0, ChitReadRtn stops early and the totals stay zero, so half-typed input finds nothing.
// No check digits are involved on this path.
void CstPaddFrm::ChitInputRtn()
{
    v.PanYear = qint16(boxValue(PanYearTxt));
    v.PanMon = qint16(boxValue(PanMonTxt));
    v.PanDay = qint16(boxValue(PanDayTxt));
    v.PanChtNo = qint32(boxValue(PanChitTxt));
    ChitReadRtn(v, v.PanYear, v.PanMon, v.PanDay, v.PanChtNo);
    showChit();
    CstShowRtn(0);
}

void CstPaddFrm::CstShowRtn(qint16 kind)
{
    if (kind == 0) CstReadRtn(v, 0, qint32(boxValue(CstNoTxt)), QString());
    else if (kind == 1) CstReadRtn(v, 1, 0, gsTrim(CstBarcodeTxt->text()));
    else CstReadRtn(v, 2, 0, m_searchText);
    // The boxes are rewritten from what was found, not from what was typed. An unknown number 77
    // leaves CstNo at 0 and so empties the box, which in turn keeps the save button from doing
    // anything.
    CstNoTxt->setText(plain(v.CstNo));
    CstBarcodeTxt->setText(v.CstBarcode);
    CstNameLbl->setText(v.CstName);
    CstTeleLbl->setText(v.CstTele);
    CstHpLbl->setText(v.CstHp);
    CstJusoLbl->setText(v.CstJuso);
    const std::pair<QLabel *, Currency> nums[] = {{CstYgumLbl, v.CstYgum}, {CstYpointLbl, v.CstYpoint}, {CstGumLbl, v.CstGum},
                                                  {CstPointLbl, v.CstPoint}, {CstNgumLbl, v.CstNgum},  {CstNpointLbl, v.CstNpoint}};
    for (const auto &[l, c] : nums) l->setText(gsGumText(c, 0));
}

void CstPaddFrm::CstSerchRtn(const QString &text)
{
    const QString head = text.left(1);
    const QString rest = gsTrim(text.mid(1));
    // Reset so that a 1 left by an earlier window is not taken for a choice made in the customer
    // list below.
    giFormOk = 0;
    // "/kim" and "+5678" go to the list search. "5678" without a sign, or a lone "/", is looked up
    // as an exact number or barcode through m_searchText.
    if ((head != QStringLiteral("+") && head != QStringLiteral("/") && head != QStringLiteral("-")) || rest.isEmpty()) {
        m_searchText = text;
        CstShowRtn(2);
        if (!v.CstKey.isZero()) focusFive(cmdAction[0]);
        return;
    }
    // "/" any part of barcode, telephones, name or company; "+" and "-" the number or a telephone's ending.
    gsCstSerchSql.rule = head == QStringLiteral("/") ? CstSerchRule::Any : CstSerchRule::NumberOrPhoneEnd;
    gsCstSerchSql.text = rest;
    // Connection and table name must change together: state 1 reads CstCodeTs over gAdoPos, the
    // other states read CstCode.
    const DbConn c = giTsState == 2 ? gAdoTs : giTsState == 1 ? gAdoPos : gAdoMain;
    const QString table = giTsState == 1 ? QStringLiteral("CstCodeTs") : QStringLiteral("CstCode");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RsPtr rs;
    qint32 n = 0;
    try {
        // Run only for the number of hits, and closed unread. A database error counts as no hit,
        // so the list does not open and the wait cursor is still restored.
        n = glOpenRs(c, rs, gsCstSerchStatement(c->backend(), table, gsCstSerchSql));
    } catch (const DbError &) {
        n = 0;
    }
    CloseRs(rs);
    QApplication::restoreOverrideCursor();
    if (n <= 0) return;
    ShowFrmCust();
    if (giFormOk == 1) {
        CstNoTxt->setText(QString::number(gcHelpRetNo.toLong()));
        m_remembered[CstNoTxt] = QString();
        CstShowRtn(0);
        focusFive(cmdAction[0]);
    }
}

void CstPaddFrm::LostFocus(QLineEdit *e)
{
    // The text the box held when it got the focus. Comparing with it avoids a new database read
    // when the cashier merely passes through.
    const QString before = m_remembered.value(e);
    if (e == PanStringTxt) {
        const QString digits = gsDigitsOnly(e->text(), 0);
        e->setText(digits);
        if (digits.isEmpty()) {
            // Leaving the empty box with a sale already on display moves straight on to the
            // customer search.
            if (!gsTrim(PanHabLbl->text()).isEmpty()) focusFive(CstStringTxt);
            return;
        }
        if (digits != before) ChitBarRtn(digits);
        // The box is emptied and its memory with it, so scanning the same receipt again counts as
        // new input.
        e->clear();
        m_remembered[e] = QString();
    } else if (e == PanYearTxt || e == PanMonTxt || e == PanDayTxt || e == PanChitTxt || e == CstNoTxt) {
        const qint64 now = boxValue(e);
        e->setText(plain(now));
        // The old text goes through the box's own rule before the comparison, so "007" and "7" are
        // the same number and cause no new read.
        if (now == gReadMoneyEntry(*gMoneyEntryRuleOf(e), before).value.wholeTrunc()) return;
        m_remembered[e] = plain(now);
        if (e == CstNoTxt) CstShowRtn(0);
        else ChitInputRtn();
    } else if (e == CstStringTxt) {
        const QString t = gsTrim(e->text());
        e->setText(t);
        if (t.isEmpty()) {
            if (!gsTrim(CstNameLbl->text()).isEmpty()) focusFive(cmdAction[0]);
            return;
        }
        if (t != before) CstSerchRtn(t);
        e->clear();
        m_remembered[e] = QString();
    } else if (e == CstBarcodeTxt) {
        const QString digits = gsDigitsOnly(e->text(), 0);
        e->setText(digits);
        if (digits != before) {
            m_remembered[e] = digits;
            CstShowRtn(1);
        }
    }
}

bool CstPaddFrm::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every key first: Esc, F2 and F3 wherever the focus is.
    if (event->type() == QEvent::KeyPress && isActiveWindow() && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        // The conditions above matter: an open message box or customer list makes this window
        // inactive and keeps its own keys, and the widget test skips the native window object that
        // Qt hands each key to first, so F2 does not toggle twice.
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (ke->key() == Qt::Key_F2) {
            CstPrintChk->setChecked(!CstPrintChk->isChecked());
            return true;
        }
        if (ke->key() == Qt::Key_F3) {
            PrintCstPoint();
            return true;
        }
        // Enter on a button presses it, as the keyboard-only cashier expects.
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && (watched == cmdAction[0] || watched == cmdAction[1])) {
            static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e || e->window() != this) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        e->setStyleSheet(QStringLiteral("background-color: #FFFF80;"));
        // Must be taken on entry, as LostFocus measures the change against it. The three text
        // boxes are stored trimmed, the number boxes as shown.
        m_remembered[e] = e == PanStringTxt || e == CstStringTxt || e == CstBarcodeTxt ? gsTrim(e->text()) : e->text();
        m_keyed[e] = false;
    } else if (event->type() == QEvent::FocusOut) {
        e->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
        LostFocus(e);
    } else if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        struct Move { QLineEdit *box; QWidget *up, *down; };
        // Each row gives a box and its neighbours above and below. Enter walks box by box, but
        // Down from the year or month jumps to the chit number, and Up from the chit number
        // returns to the year.
        const Move moves[] = {{PanStringTxt, nullptr, PanYearTxt}, {PanYearTxt, PanStringTxt, PanMonTxt},  {PanMonTxt, PanYearTxt, PanDayTxt},
                              {PanDayTxt, PanMonTxt, PanChitTxt},  {PanChitTxt, PanYearTxt, CstStringTxt}, {CstStringTxt, PanChitTxt, CstNoTxt},
                              {CstNoTxt, CstStringTxt, CstBarcodeTxt}, {CstBarcodeTxt, CstNoTxt, cmdAction[0]}};
        const int key = ke->key();
        for (const Move &m : moves) {
            if (m.box != e) continue;
            QWidget *to = nullptr;
            if (key == Qt::Key_Up) to = m.up;
            else if (key == Qt::Key_Return || key == Qt::Key_Enter) to = m.down;
            else if (key == Qt::Key_Down) to = (e == PanYearTxt || e == PanMonTxt) ? PanChitTxt : m.down;
            if (to) {
                // Moving the focus triggers LostFocus for the box being left, so Enter also reads
                // what was just typed.
                to->setFocus();
                return true;
            }
            if (key == Qt::Key_Up) return true;
            if (key == Qt::Key_F4 && (e == PanStringTxt || e == CstStringTxt)) {
                e->clear();
                return true;
            }
        }
        const bool numberBox = e == PanYearTxt || e == PanMonTxt || e == PanDayTxt || e == PanChitTxt || e == CstNoTxt || e == CstBarcodeTxt;
        if (numberBox && !m_keyed.value(e)) {
            const int vb = vbKeyCode(ke);
            // The first key after entry replaces the old value: with 2025 in the box, typing 1
            // clears it, and the key then goes on to the box and leaves "1". An arrow as first key
            // keeps the text, and later digits are added to it.
            if (vb == 43 || vb == 45 || vb == 46 || (vb >= 48 && vb <= 57) || (vb >= 96 && vb <= 111) || vb == 189) e->clear();
            m_keyed[e] = true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CstPaddFrm::cmdAction_Click(int index)
{
    if (index == 1) {
        giFormOk = 0;
        reject();
        return;
    }
    // With either box empty the button does nothing and shows no message.
    if (!gsTrim(PanChitTxt->text()).isEmpty() && !gsTrim(CstNoTxt->text()).isEmpty()) PaddSaveRtn();
}

void CstPaddFrm::PaddSaveRtn()
{
    // Points go only to a sale never returned: told first, and held again inside the write.
    QString refusal;
    try {
        if (v.PanChtNo != 0) refusal = gtPointsAttachRefusal(gAdoMain, ReturnedChit{gsDate8(v.PanYear, v.PanMon, v.PanDay), v.PanChtNo}).text;
    } catch (const DbError &) {
        // The write asks again and tells its own failure.
    }
    // A refusal for a returned sale comes first; the general checks are asked only when there is
    // none.
    if (refusal.isEmpty()) refusal = gsPaddRefusal(v, giWorkYear, giWorkMon);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbOKOnly, QStringLiteral("저장오류"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The button is off during the write so the same points cannot be sent by a second click, and
    // it comes back on success and failure alike.
    cmdAction[0]->setEnabled(false);
    const QString err = gsPaddWrite(v);
    cmdAction[0]->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!err.isEmpty()) {
        // Nothing was written: no slip, and the window stays for another try.
        giFormOk = 0;
        MsgBox(err, vbOKOnly, QStringLiteral("확인"));
        return;
    }
    // Printed only after the write succeeded. The result of printing is not looked at, so a
    // printer failure does not undo or hide the saved points.
    if (CstPrintChk->isChecked()) Print_CstPadd();
    giFormOk = 1;
    accept();
}

void CstPaddFrm::Print_CstPadd()
{
    // The date is the work date, while the time comes from the till's clock. The chit's identity
    // is taken from the boxes, the figures from v.
    gsPrintPaddSlip(gbPaddSlip(0, v, QDate(giWorkYear, giWorkMon, giWorkDay), gfPosClock().time().toString(QStringLiteral("HH:mm:ss")),
                               qint16(boxValue(PanYearTxt)), qint16(boxValue(PanMonTxt)), qint16(boxValue(PanDayTxt)), qint32(boxValue(PanChitTxt))));
}

void CstPaddFrm::PrintCstPoint()
{
    // The chit arguments are zero because this kind of slip has no chit line.
    gsPrintPaddSlip(gbPaddSlip(1, v, QDate(giWorkYear, giWorkMon, giWorkDay), gfPosClock().time().toString(QStringLiteral("HH:mm:ss")), 0, 0, 0, 0));
}

bool gbCstPaddAllowed()
{
    return giOnLine == 1 && glRegInt(QStringLiteral("PosCstJumsuUp")) == 0 && (giTsState == 0 || giTsState == 2);
}

bool ShowCstPaddFromSales(HeldSaleScreen *screen)
{
    giFormOk = 0;
    if (!gbCstPaddAllowed()) return false;
    // The timer stops before the port closes and starts only after it is open again, so it does
    // not run against a closed port. A null screen skips both halves.
    if (screen) {
        screen->StopScanTimer();
        screen->CloseScanPort();
    }
    // Set before the window is built, since its constructor copies the mode and may read a
    // customer at once.
    giCstPaddTs = giTsState == 2 ? 1 : 0;
    gsChitIdText.clear();
    {
        // The inner block destroys the window, and with it the application-wide filter, before the
        // scanner is handed back.
        CstPaddFrm f(QApplication::activeWindow());
        f.exec();
    }
    if (screen) {
        screen->OpenScanPort();
        screen->StartScanTimer();
    }
    return giFormOk == 1;
}
