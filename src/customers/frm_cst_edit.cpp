/*
 * Changes a customer's points and sales amount by hand. SearchAndLoad turns the typed text into a
 * search, lets the user pick a customer and loads that record into gtCstCode and the boxes. The
 * two entry boxes are kept in step through the rates in m_rate, and GdsEnterCmd_Click checks the
 * result and passes it to SaveCstEdit. gtCstCode is borrowed from the sales screen: the
 * constructor copies it and done puts it back. Most of the work is started by keys and focus
 * changes in eventFilter.
 */
#include "customers/frm_cst_edit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "customers/frm_cust.h"
#include "foundation/money_entry.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/customer_search.h"
#include "settlement/payment_handoff.h"

namespace {

// Without focus these boxes are skipped by Tab, so the keyboard moves among the three boxes that
// take input.
QLineEdit *display(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// "20240315" becomes "2024년03월15일". Shorter text leaves the later places empty: "202403" gives
// "2024년03월일".
QString dateText(const QString &ymd)
{
    // The pattern "@@@@년@@월@@일" fills its places from the left.
    const QString s = ymd.trimmed();
    if (s.isEmpty()) return QString();
    QString out = QStringLiteral("%1년%2월%3일").arg(s.mid(0, 4), s.mid(4, 2), s.mid(6, 2));
    return out;
}

// The boxes show grouped numbers, so the commas are removed before parsing: "-1,500" is read as
// -1500.
Currency boxValue(const QLineEdit *e)
{
    Currency v;
    Currency::parse(gsStripChar(e->text(), QStringLiteral(",")), v);
    return v;
}

} // namespace

frmCstEdit::frmCstEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCstEdit"));
    setWindowTitle(QStringLiteral("고객정보 변경"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto *g = new QGridLayout(this);
    auto *title = new QLabel(QStringLiteral("고객정보 변경"), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 4);
    title->setFont(tf);
    g->addWidget(title, 0, 0, 1, 3);

    // The number boxes come in threes: CcdJsTxt holds the current points, CcdJs1Txt the points to
    // add and CcdNowJsTxt their sum. The Kemra boxes do the same for the amount.
    GdsBarcdTxt = new QLineEdit(this);
    GdsBarcdTxt->setObjectName(QStringLiteral("GdsBarcdTxt"));
    GdsNameTxt = display(this, "GdsNameTxt");
    CcdLPDateTxt = display(this, "CcdLPDateTxt");
    CcdJsTxt = display(this, "CcdJsTxt");
    CcdKemraTxt = display(this, "CcdKemraTxt");
    CcdJs1Txt = new QLineEdit(this);
    CcdJs1Txt->setObjectName(QStringLiteral("CcdJs1Txt"));
    CcdKemra1Txt = new QLineEdit(this);
    CcdKemra1Txt->setObjectName(QStringLiteral("CcdKemra1Txt"));
    CcdNowJsTxt = display(this, "CcdNowJsTxt");
    CcdNowKemraTxt = display(this, "CcdNowKemraTxt");
    for (QLineEdit *e : {CcdJsTxt, CcdKemraTxt, CcdJs1Txt, CcdKemra1Txt, CcdNowJsTxt, CcdNowKemraTxt})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    int row = 1;
    g->addWidget(new QLabel(QStringLiteral("바코드 :"), this), row, 0);
    g->addWidget(GdsBarcdTxt, row, 1);
    g->addWidget(new QLabel(QStringLiteral("F4->삭제"), this), row++, 2);
    g->addWidget(new QLabel(QStringLiteral("* 고객번호,전화번호,핸드폰 검색시 [/]검색어 사용, [+] [-]"), this), row++, 0, 1, 3);
    const struct { const char *caption; QLineEdit *box; } rows[] = {
        {"고객명 :", GdsNameTxt},    {"최종판매:", CcdLPDateTxt}, {"현재점수:", CcdJsTxt},
        {"현재금액:", CcdKemraTxt},  {"추가점수:", CcdJs1Txt},    {"추가금액:", CcdKemra1Txt},
        {"최종점수:", CcdNowJsTxt},  {"최종금액:", CcdNowKemraTxt},
    };
    for (const auto &r : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(r.caption), this), row, 0);
        g->addWidget(r.box, row++, 1, 1, 2);
    }
    GdsEnterCmd = new QPushButton(QStringLiteral("저장"), this);
    GdsEnterCmd->setObjectName(QStringLiteral("GdsEnterCmd"));
    GdsExitCmd = new QPushButton(QStringLiteral("닫기"), this);
    GdsExitCmd->setObjectName(QStringLiteral("GdsExitCmd"));
    for (QPushButton *b : {GdsEnterCmd, GdsExitCmd}) {
        // A click on a button must not take the focus from the entry box, since GdsEnterCmd_Click
        // looks at the focus to decide which box to compute from.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(GdsEnterCmd);
    buttons->addWidget(GdsExitCmd);
    g->addLayout(buttons, row, 0, 1, 3);
    setMinimumWidth(460);

    connect(GdsEnterCmd, &QPushButton::clicked, this, &frmCstEdit::GdsEnterCmd_Click);
    connect(GdsExitCmd, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited is emitted for the user's typing but not for setText, so a recompute that writes
    // into the other box does not start this handler.
    connect(CcdJs1Txt, &QLineEdit::textEdited, this, [this] { entryChanged(CcdJs1Txt); });
    connect(CcdKemra1Txt, &QLineEdit::textEdited, this, [this] { entryChanged(CcdKemra1Txt); });
    installEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(GdsBarcdTxt), static_cast<QWidget *>(CcdJs1Txt), static_cast<QWidget *>(CcdKemra1Txt)})
        w->installEventFilter(this);
    gAttachMoneyEntry(CcdJs1Txt, moneyentry::groupedNine(true), this);
    gAttachMoneyEntry(CcdKemra1Txt, moneyentry::groupedNine(true), this);

    // Opening.
    m_saved = gtCstCode;
    m_rate = gtCstEditRate(giCstIrt);
    // The sales screen's barcode is only offered as search text. Nothing is loaded until Enter,
    // and the empty name box blocks a save until then.
    GdsBarcdTxt->setText(gtCstCode.CcdBarcode.trimmed());
    giFormOk = 0;
    GdsBarcdTxt->setFocus();
}

frmCstEdit::~frmCstEdit() = default;

// Search, load and save all ask here, so they work on the same database as long as giTsState does
// not change.
DbConn frmCstEdit::conn() const { return giTsState != 0 ? gAdoTs : gAdoMain; }

// accept and reject both end in done, which makes this the one place for giving the customer back.
void frmCstEdit::done(int r)
{
    // Closing in any way gives the sales screen its own customer back.
    gtCstCode = m_saved;
    // The picker leaves its own giFormOk behind; only a save answers 1.
    if (r != QDialog::Accepted) giFormOk = 0;
    QDialog::done(r);
}

// Clears the search values, the pending additions and the boxes together. gtCstCode is left alone,
// but with an empty name box it can no longer be saved against.
void frmCstEdit::ClearCstEdit()
{
    gsCstSerchSql.clear();
    gsCstSerchBarcode.clear();
    m_addPoints = m_addAmount = Currency();
    for (QLineEdit *e : {GdsBarcdTxt, GdsNameTxt, CcdLPDateTxt, CcdJsTxt, CcdKemraTxt, CcdJs1Txt, CcdKemra1Txt, CcdNowJsTxt, CcdNowKemraTxt})
        e->clear();
}

// Runs the search just to see whether it finds anybody. gsCstSerchSql is emptied first and filled
// on a hit, so no text, no connection, no match and a database error all leave it empty, which is
// what SearchAndLoad tests.
bool frmCstEdit::SerchCstCode(const QString &text)
{
    gsCstSerchSql.clear();
    const CstSerch s = gtCstSerchOf(text.trimmed());
    const DbConn c = conn();
    if (s.isEmpty() || !c) return false;
    try {
        RsPtr rs;
        const qint32 n = glOpenRs(c, rs, gsCstSerchStatement(c->backend(), QStringLiteral("CstCode"), s));
        CloseRs(rs);
        if (n <= 0) return false;
    } catch (const DbError &) {
        return false;
    }
    gsCstSerchSql = s;
    return true;
}

void frmCstEdit::SearchAndLoad()
{
    CcdKemra1Txt->setFocus();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SerchCstCode(GdsBarcdTxt->text());
    QApplication::restoreOverrideCursor();
    bool loaded = false;
    gsCstSerchBarcode.clear();
    if (!gsCstSerchSql.isEmpty()) {
        ShowFrmCust();
        // The keyboard comes back to this window when the picker closes.
        activateWindow();
        // ShowFrmCust hands its choice back in gsCstSerchBarcode; a blank one counts as no choice.
        // It is trimmed for the test alone and bound to the query as it came.
        const QString barcode = gsCstSerchBarcode;
        if (!barcode.trimmed().isEmpty()) {
            try {
                RsPtr rs;
                if (glOpenRs(conn(), rs, SqlStatement(QStringLiteral("Select * From CstCode Where CcdBarcode=?"), {barcode})) > 0) {
                    // Emptied first so that nothing of the previous customer remains in the
                    // record.
                    ClearCstCode();
                    MoveCstCode(*rs);
                    loaded = true;
                }
                CloseRs(rs);
            } catch (const DbError &) {
                loaded = false;
            }
        }
    }
    gsCstSerchSql.clear();
    gsCstSerchBarcode.clear();
    if (!loaded) {
        // A failed search also removes a customer loaded earlier. Clearing comes before the focus
        // change, because leaving the amount box recomputes from whatever it holds.
        ClearCstEdit();
        GdsBarcdTxt->setFocus();
        return;
    }
    const CstCodeRow &c = gtCstCode;
    GdsBarcdTxt->setText(c.CcdBarcode.trimmed());
    GdsNameTxt->setText(c.CcdName.trimmed());
    // The current and the final box start out equal, as nothing has been added yet.
    CcdJsTxt->setText(gsGumText(c.CcdJumsu, 0));
    CcdNowJsTxt->setText(gsGumText(c.CcdJumsu, 0));
    CcdKemraTxt->setText(gsGumText(c.CcdKemra, 0));
    CcdNowKemraTxt->setText(gsGumText(c.CcdKemra, 0));
    CcdLPDateTxt->setText(dateText(c.CcdLpdate));
    CcdJs1Txt->clear();
    CcdKemra1Txt->clear();
    // Goes with the emptied boxes; otherwise additions typed for the previous customer would stay
    // pending for this one.
    m_addPoints = m_addAmount = Currency();
    CcdKemra1Txt->setFocus();
}

// Tidies the text while it is typed and nothing more. The additions and totals follow on Enter, on
// a click on save or when the box loses the focus. m_filtering stops the function from entering
// itself through setText.
void frmCstEdit::entryChanged(QLineEdit *box)
{
    if (m_filtering) return;
    m_filtering = true;
    box->setText(gsCstEditEntryText(box->text()));
    box->setCursorPosition(int(box->text().size()));
    m_filtering = false;
}

// The current values are read back from the display boxes: 1,200 points with an addition of -200
// show 1,000.
void frmCstEdit::showTotals()
{
    CcdNowJsTxt->setText(gsGumText(boxValue(CcdJsTxt) + m_addPoints, 0));
    CcdNowKemraTxt->setText(gsGumText(boxValue(CcdKemraTxt) + m_addAmount, 0));
}

// Here the points lead and the amount follows: at 1000 won for 1 point, 5 points give 5,000 won.
void frmCstEdit::RecomputeFromPoints()
{
    m_addPoints = boxValue(CcdJs1Txt);
    m_addAmount = gcCstEditAmountOfPoints(m_addPoints, m_rate);
    CcdKemra1Txt->setText(gsGumText(m_addAmount, 0));
    showTotals();
}

// Here the amount leads. At 1000 won for 1 point and an addend of 0.5, 5,500 won give 5.5 + 0.5 =
// 6 points. Those 6 points would turn back into 6,000 won, so it matters which box a recompute
// starts from.
void frmCstEdit::RecomputeFromAmount()
{
    m_addAmount = boxValue(CcdKemra1Txt);
    m_addPoints = gcCstEditPointsOfAmount(m_addAmount, m_rate);
    CcdJs1Txt->setText(gsGumText(m_addPoints, 0));
    showTotals();
}

void frmCstEdit::GdsEnterCmd_Click()
{
    // A click recomputes from the box that has the focus, as Enter does.
    if (CcdJs1Txt->hasFocus()) RecomputeFromPoints();
    else if (CcdKemra1Txt->hasFocus()) RecomputeFromAmount();
    // The name box is filled by SearchAndLoad, so an empty one means that no customer is loaded. A
    // customer with a blank name is refused as well.
    if (GdsNameTxt->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("* 고객선택오류입니다 !"), vbOKOnly, windowTitle());
        return;
    }
    // Both values must differ from zero, so an amount whose points come out as zero is refused
    // like an empty box. Negative values pass.
    if (m_addPoints.isZero() || m_addAmount.isZero()) {
        MsgBox(QStringLiteral("* 추가금액오류입니다 !"), vbOKOnly, windowTitle());
        return;
    }
    // With the barcode emptied by hand after loading, the window closes without saving.
    if (GdsBarcdTxt->text().trimmed().isEmpty()) {
        reject();
        return;
    }
    if (!SaveCstEdit(conn(), m_addPoints, m_addAmount)) {
        // Nothing was written; the window closes as after a save, but the sales screen keeps its customer.
        MsgBox(QStringLiteral("기록중 오류발생...... !"), vbOKOnly, QStringLiteral("확인"));
        reject();
        return;
    }
    ClearCstCode();
    // Set before accept, since done keeps giFormOk for an accepted close. done also replaces the
    // record just cleared with the sales screen's customer.
    giFormOk = 1;
    accept();
}

// Handles the keys and focus changes of the dialog and its three input boxes. True swallows the
// event; false lets the box handle it too, so ordinary typing passes through.
bool frmCstEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == CcdJs1Txt || watched == CcdKemra1Txt)) {
        auto *e = static_cast<QLineEdit *>(watched);
        // Queued, because a mouse click places the cursor after the focus arrives and would undo a
        // selection made at once.
        QMetaObject::invokeMethod(e, [e] { e->selectAll(); }, Qt::QueuedConnection);
        return false;
    }
    // Leaving an entry box by any route, mouse included, brings the other box and the totals up to
    // date.
    if (event->type() == QEvent::FocusOut) {
        if (watched == CcdJs1Txt) RecomputeFromPoints();
        else if (watched == CcdKemra1Txt) RecomputeFromAmount();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto *ke = static_cast<QKeyEvent *>(event);
    const int k = ke->key();
    // Tested before the branches for single boxes, so Escape closes the window from each of them.
    if (k == Qt::Key_Escape) {
        reject();
        return true;
    }
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (watched == GdsBarcdTxt) {
        if (enter) {
            SearchAndLoad();
            return true;
        }
        // Goes straight to the amount and passes over the points box, which is reached with Up
        // from there.
        if (k == Qt::Key_Down || k == Qt::Key_Tab) {
            CcdKemra1Txt->setFocus();
            return true;
        }
        if (k == Qt::Key_F4) {
            GdsBarcdTxt->clear();
            ClearCstEdit();
            return true;
        }
        return false;
    }
    if (watched == CcdJs1Txt || watched == CcdKemra1Txt) {
        auto *box = static_cast<QLineEdit *>(watched);
        // With giSetKey 1, F10 types a minus sign for taking points away; Shift+F10 is left to the
        // box.
        if (k == Qt::Key_F10 && !(ke->modifiers() & Qt::ShiftModifier) && giSetKey == 1) {
            box->insert(QStringLiteral("-"));
            entryChanged(box);
            return true;
        }
        const bool pts = watched == CcdJs1Txt;
        // Enter saves from either box. Down saves from the amount box, the last one, but from the
        // points box it moves on to the amount.
        if (enter || (!pts && k == Qt::Key_Down)) {
            if (pts) RecomputeFromPoints();
            else RecomputeFromAmount();
            GdsEnterCmd_Click();
            return true;
        }
        if (pts && k == Qt::Key_Down) {
            CcdKemra1Txt->setFocus();
            return true;
        }
        if (k == Qt::Key_Up) {
            (pts ? static_cast<QWidget *>(GdsBarcdTxt) : static_cast<QWidget *>(CcdJs1Txt))->setFocus();
            return true;
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the window closes; the caller learns from giFormOk whether something was saved.
void ShowCstEdit()
{
    frmCstEdit f(QApplication::activeWindow());
    f.exec();
}
