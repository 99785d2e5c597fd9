/*
 * Shows one goods item and lets its two selling prices be changed. The constructor loads the row
 * for gcHelpKey, and ShowGdsEditFrm runs the window only if that worked. Typed prices reach the
 * members GcdMech and GcdMech2 through PriceLostFocus, which also refreshes the margin rates;
 * Confirm then writes those members to the database. The outcome travels from EditOk to giFormOk
 * in done, so the caller sees 1 only after a stored update.
 */
#include "goods/gds_edit_frm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "foundation/money_entry.h"
#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "goods/goods_widgets.h"
#include "records/chit_numbering.h"

namespace {

// A column gcVal throws on is shown as zero instead of keeping the whole window from opening.
Currency num(const QVariant &v)
{
    try {
        return gcVal(v);
    } catch (...) {
        return Currency();
    }
}

// Colours come in Visual Basic's form and go through gVbColor. Both palette roles are set, so the
// box has one colour whichever role the style paints its background with.
void setBack(QLineEdit *b, qint32 vb)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Base, gVbColor(vb));
    p.setColor(QPalette::Window, gVbColor(vb));
    b->setPalette(p);
    b->setAutoFillBackground(true);
}

// what says which step failed; kept tells the user what is still intact and stays empty when
// reading failed, as nothing was being changed.
void showDbError(const DbError &e, const QString &what, const QString &kept)
{
    ShowFailure(QStringLiteral("상품등록정보"), what, kept, DbFailure::fromError(e, QStringLiteral("GdsEditFrm")));
}

} // namespace

// Builds the boxes and loads the item at once, so loaded() is valid before the window is shown.
// With the setting PosGdsDangaNot at 1 the purchase price is masked, and the margin rates with it,
// since a rate beside a visible selling price would let the purchase price be worked out.
GdsEditFrm::GdsEditFrm(QWidget *parent) : QDialog(parent, borderlessDialogFlags())
{
    setObjectName(QStringLiteral("GdsEditFrm"));
    setWindowTitle(QStringLiteral("상품등록정보 (J)"));
    setStyleSheet(QStringLiteral("QDialog#GdsEditFrm { background-color: #E0E0E0; border: 2px solid #404040; }"));
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("상품등록정보 (J)"), this);
    QFont tf = title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    auto *g = new QGridLayout();
    outer->addLayout(g);
    QFont big = font();
    big.setPointSizeF(14.25);
    big.setBold(true);
    // Creates each box as display only; the two price boxes are opened for typing further down. A
    // new box therefore cannot be edited unless it is added there too.
    auto box = [&](const char *name, qint32 back, bool right, bool bigFont = true) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        if (bigFont) b->setFont(big);
        if (right) b->setAlignment(Qt::AlignRight);
        // Shown, not typed into: read-only keeps the text readable where a disabled box greys it.
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        setBack(b, back);
        return b;
    };
    GdsNo0Txt = box("GdsNo0Txt", 0x00C0FFC0, true);
    GdsNo1Txt = box("GdsNo1Txt", 0x00C0FFC0, true);
    GdsNo2Txt = box("GdsNo2Txt", 0x00C0FFC0, true);
    GdsBarcdTxt = box("GdsBarcdTxt", 0x00E0E0E0, false);
    GdsNameTxt = box("GdsNameTxt", 0x00E0E0E0, false);
    GdsKygTxt = box("GdsKygTxt", 0x00E0E0E0, false);
    GdsBoxsuTxt = box("GdsBoxsuTxt", 0x00E0E0E0, true);
    GdsDangaTxt = box("GdsDangaTxt", 0x00E0E0E0, true);
    GdsMechTxt = box("GdsMechTxt", 0x00C0FFFF, true);
    GdsMech2Txt = box("GdsMech2Txt", 0x00C0FFFF, true);
    GdsSalegaTxt = box("GdsSalegaTxt", 0x00E0E0E0, true);
    GdsSaleDateTxt = box("GdsSaleDateTxt", 0x00E0E0E0, false);
    GdsIrt1Txt = box("GdsIrt1Txt", 0x00C0E0FF, true, false);
    GdsIrt2Txt = box("GdsIrt2Txt", 0x00C0E0FF, true, false);
    GdsIrt21Txt = box("GdsIrt21Txt", 0x00C0E0FF, true, false);
    GdsIrt22Txt = box("GdsIrt22Txt", 0x00C0E0FF, true, false);
    GdsIrt31Txt = box("GdsIrt31Txt", 0x00C0E0FF, true, false);
    GdsIrt32Txt = box("GdsIrt32Txt", 0x00C0E0FF, true, false);
    for (QLineEdit *b : {GdsMechTxt, GdsMech2Txt}) {
        b->setReadOnly(false);
        b->setFocusPolicy(Qt::StrongFocus);
    }
    Frame1 = new QFrame(this);
    // Disabling the frame disables both radio buttons in it, so the tax kind is shown but cannot
    // be switched.
    Frame1->setEnabled(false);
    auto *tl = new QHBoxLayout(Frame1);
    GdsTax1Opt = new QRadioButton(QStringLiteral("과세"), Frame1);
    GdsTax1Opt->setObjectName(QStringLiteral("GdsTax1Opt"));
    GdsTax2Opt = new QRadioButton(QStringLiteral("면세"), Frame1);
    GdsTax2Opt->setObjectName(QStringLiteral("GdsTax2Opt"));
    tl->addWidget(GdsTax1Opt);
    tl->addWidget(GdsTax2Opt);
    // r moves on with the last widget of each line, so label must be called before that widget is
    // added.
    int r = 0;
    auto label = [&](const QString &t) {
        auto *l = new QLabel(t, this);
        l->setFont(big);
        g->addWidget(l, r, 0);
    };
    label(QStringLiteral("번   호:"));
    g->addWidget(GdsNo0Txt, r, 1);
    g->addWidget(GdsNo1Txt, r, 2);
    g->addWidget(GdsNo2Txt, r++, 3);
    label(QStringLiteral("바코드:"));
    g->addWidget(GdsBarcdTxt, r++, 1, 1, 3);
    label(QStringLiteral("상품명:"));
    g->addWidget(GdsNameTxt, r, 1, 1, 2);
    g->addWidget(GdsKygTxt, r++, 3);
    label(QStringLiteral("박스수:"));
    g->addWidget(GdsBoxsuTxt, r++, 1);
    label(QStringLiteral("매입가:"));
    g->addWidget(GdsDangaTxt, r, 1);
    g->addWidget(Frame1, r++, 2, 1, 2);
    label(QStringLiteral("판매가:"));
    g->addWidget(GdsMechTxt, r, 1);
    g->addWidget(GdsIrt1Txt, r, 2);
    g->addWidget(GdsIrt2Txt, r++, 3);
    label(QStringLiteral("판매가2:"));
    g->addWidget(GdsMech2Txt, r, 1);
    g->addWidget(GdsIrt21Txt, r, 2);
    g->addWidget(GdsIrt22Txt, r++, 3);
    label(QStringLiteral("행사가:"));
    g->addWidget(GdsSalegaTxt, r, 1);
    g->addWidget(GdsIrt31Txt, r, 2);
    g->addWidget(GdsIrt32Txt, r++, 3);
    g->addWidget(GdsSaleDateTxt, r++, 0, 1, 4);
    auto *foot = new QHBoxLayout();
    GdsEnterCmd = new QPushButton(QStringLiteral("확인(F1)"), this);
    GdsEnterCmd->setObjectName(QStringLiteral("GdsEnterCmd"));
    GdsExitCmd = new QPushButton(QStringLiteral("닫기(Esc)"), this);
    GdsExitCmd->setObjectName(QStringLiteral("GdsExitCmd"));
    for (QPushButton *b : {GdsEnterCmd, GdsExitCmd}) {
        b->setFocusPolicy(Qt::NoFocus);
        foot->addWidget(b);
    }
    outer->addLayout(foot);
    setMinimumWidth(560);
    connect(GdsEnterCmd, &QPushButton::clicked, this, &GdsEditFrm::Confirm);
    connect(GdsExitCmd, &QPushButton::clicked, this, &GdsEditFrm::CloseWithoutSaving);
    installEventFilter(this);
    // The window's keys first (the first key replaces the price), then the typed-number rule.
    for (QLineEdit *b : {GdsMechTxt, GdsMech2Txt}) gAttachMoneyEntry(b, moneyentry::priceBox(), this);
    setTabOrder(GdsMech2Txt, GdsMechTxt);

    // Load.
    if (glRegInt(QStringLiteral("PosGdsDangaNot")) == 1)
        for (QLineEdit *b : {GdsDangaTxt, GdsIrt1Txt, GdsIrt2Txt, GdsIrt21Txt, GdsIrt22Txt, GdsIrt31Txt, GdsIrt32Txt})
            b->setEchoMode(QLineEdit::Password);
    // Stays 0 until Confirm has stored the prices; each other way of closing reports 0 through
    // done.
    EditOk = 0;
    // The key is copied once, so the save goes to the row that was read even if the global changes
    // meanwhile.
    m_key = gcHelpKey;
    // ReadGdsEdit also returns true when no row matches the key, so the zero test on GcdNo is what
    // turns an absent item away. m_loaded then keeps its value, and the window is not run.
    if (!ReadGdsEdit() || GcdNo.isZero()) return;
    m_loaded = true;
    ShowGdsEdit();
    CalcIrt();
    // Entry starts in the second price, as the tab order does, and goes on to the first.
    GdsMech2Txt->setFocus();
}

// Copies the row into the members without touching a box. False means the database refused, and
// the user has been told by then; finding no row is not treated as an error.
bool GdsEditFrm::ReadGdsEdit()
{
    try {
        RsPtr rs;
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * from GdsCode where GcdKey=?"), {QVariant::fromValue(m_key)})) > 0) {
            rs->moveFirst();
            auto f = [&](const char *n) { return rs->field(QLatin1String(n)); };
            GcdNo = num(f("GcdNo"));
            GcdName = gsVal(f("GcdName"));
            GcdKyg = gsVal(f("GcdKyg"));
            GcdBarcode = gsVal(f("GcdBarcode"));
            GcdTax = qint16(num(f("GcdTax")).wholeTrunc());
            GcdBoxsu = qint32(num(f("GcdBoxsu")).wholeTrunc());
            GcdDanga = num(f("GcdDanga"));
            GcdMech = num(f("GcdMech"));
            GcdMech2 = num(f("GcdMech2"));
            GcdSalega = num(f("GcdSalega"));
            m_sale.saleSel = qint16(num(f("GcdSaleSel")).wholeTrunc());
            m_sale.stDate = gsVal(f("GcdStdtsale"));
            m_sale.edDate = gsVal(f("GcdEddtsale"));
            // The sale has three pairs of start and end times in numbered columns: i = 0 reads
            // GcdSttmsale1 and GcdEdtmsale1.
            for (int i = 0; i < 3; ++i) {
                m_sale.stTime[i] = gsVal(rs->field(QStringLiteral("GcdSttmsale%1").arg(i + 1)));
                m_sale.edTime[i] = gsVal(rs->field(QStringLiteral("GcdEdtmsale%1").arg(i + 1)));
            }
        }
        CloseRs(rs);
        return true;
    } catch (const DbError &e) {
        showDbError(e, QStringLiteral("상품 정보를 읽지 못했습니다."), QString());
        return false;
    }
}

// Writes the members into the boxes. The margin rates are left to CalcIrt, which the constructor
// calls next.
void GdsEditFrm::ShowGdsEdit()
{
    // The code text is cut 3-3-4: "0990990001" appears as 099, 099 and 0001.
    const QString no = gsCodeNo10(GcdNo, 0);
    GdsNo0Txt->setText(no.mid(0, 3));
    GdsNo1Txt->setText(no.mid(3, 3));
    GdsNo2Txt->setText(no.mid(6, 4));
    GdsNameTxt->setText(GcdName);
    GdsKygTxt->setText(GcdKyg);
    GdsBarcdTxt->setText(GcdBarcode);
    GdsDangaTxt->setText(gsGumText(GcdDanga, 0));
    GdsTax1Opt->setChecked(GcdTax == 0);
    GdsTax2Opt->setChecked(GcdTax != 0);
    GdsBoxsuTxt->setText(QString::number(GcdBoxsu));
    // The day comes from the working date and the time from the till's clock, so a sale is judged
    // by the day being worked on. Both are packed into one number for comparison: 14:05:09 becomes
    // 140509.
    const qint32 workDate = giWorkYear * 10000 + giWorkMon * 100 + giWorkDay;
    const QTime t = gfPosClock().time();
    const bool onSale = gbOnSaleNow(m_sale, workDate, t.hour() * 10000 + t.minute() * 100 + t.second());
    QString period = gsSalePeriodText(m_sale.stDate, m_sale.edDate);
    if (onSale) period += QStringLiteral("(행사기간 설정)");
    GdsSaleDateTxt->setText(period);
    QPalette p = GdsSaleDateTxt->palette();
    // In Visual Basic's colour order the lowest byte is red, so 0x000000FF marks a running sale in
    // red. The disabled text colour is set separately, because the palette keeps its own entry for
    // that state.
    p.setColor(QPalette::Text, gVbColor(onSale ? 0x000000FF : 0));
    p.setColor(QPalette::Disabled, QPalette::Text, gVbColor(onSale ? 0x000000FF : 0));
    GdsSaleDateTxt->setPalette(p);
    GdsMechTxt->setText(gsGumText(GcdMech, 0));
    GdsMech2Txt->setText(gsGumText(GcdMech2, 0));
    GdsSalegaTxt->setText(gsGumText(GcdSalega, 0));
}

// Fills six boxes from three prices, each rated twice against the purchase price with onPrice true
// and false. It reads the members, not the boxes, so a typed price must be in its member before
// the call.
void GdsEditFrm::CalcIrt()
{
    const struct { QLineEdit *box; Currency price; bool onPrice; } rates[] = {
        {GdsIrt1Txt, GcdMech, true},    {GdsIrt2Txt, GcdMech, false},  {GdsIrt21Txt, GcdMech2, true},
        {GdsIrt22Txt, GcdMech2, false}, {GdsIrt31Txt, GcdSalega, true}, {GdsIrt32Txt, GcdSalega, false},
    };
    for (const auto &r : rates) r.box->setText(gsGumText2(gcMarginRate(r.price, GcdDanga, r.onPrice), 0));
}

// Takes a typed price over: reads the box, shows the value formatted, stores it and recalculates
// the rates. A box that is not GdsMechTxt is taken to be the second price, so no others may be
// passed.
void GdsEditFrm::PriceLostFocus(QLineEdit *box)
{
    const Currency value = gcMoneyEntryValue(box);
    box->setText(gsGumText(value, 0));
    (box == GdsMechTxt ? GcdMech : GcdMech2) = value;
    CalcIrt();
    setBack(box, 0x00FFFFFF);
}

// Writes both selling prices and no other column. A false from execute is raised as DbError, so a
// refused update and a thrown error end in the same message.
bool GdsEditFrm::SaveGdsMech()
{
    try {
        if (!gAdoMain->execute(SqlStatement(QStringLiteral("Update GdsCode Set GcdMech=?, GcdMech2=? Where GcdKey=?"),
                                            {QVariant::fromValue(GcdMech), QVariant::fromValue(GcdMech2), QVariant::fromValue(m_key)})))
            throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        return true;
    } catch (const DbError &e) {
        showDbError(e, QStringLiteral("판매가를 저장하지 못했습니다."), QStringLiteral("저장되어 있던 판매가는 그대로 있습니다."));
        return false;
    }
}

void GdsEditFrm::Confirm()
{
    // Once closing has begun a second confirm is ignored, so the update does not run twice.
    if (m_closing) return;
    // The confirm key can arrive while the cursor is still in a price box, before any focus change
    // has stored its text. Both boxes are read here so that the update uses what is on screen.
    PriceLostFocus(GdsMechTxt);
    PriceLostFocus(GdsMech2Txt);
    // A refused update keeps the window open with the prices typed.
    if (!SaveGdsMech()) return;
    // Must come before accept, which runs done and copies the value to giFormOk.
    EditOk = 1;
    // Also set before accept: the closing window takes the focus from the box, and eventFilter
    // then skips PriceLostFocus.
    m_closing = true;
    accept();
}

// Leaves EditOk at 0, so typed prices are dropped and the caller sees no change.
void GdsEditFrm::CloseWithoutSaving()
{
    if (m_closing) return;
    m_closing = true;
    reject();
}

// accept and reject both pass through here, which makes it the one place where the result is
// handed to the caller.
void GdsEditFrm::done(int r)
{
    giFormOk = EditOk;
    QDialog::done(r);
}

// Covers three things: colouring and storing a price as the focus moves, the window's confirm and
// close keys, and the stepping between the two prices. The confirm and close keys are tested
// before the price check, so they work outside the price boxes too.
bool GdsEditFrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const bool price = box == GdsMechTxt || box == GdsMech2Txt;
    if (price && event->type() == QEvent::FocusIn) {
        // Marks the next key as the first one in this box.
        KeyTyped = 0;
        setBack(box, 0x0080FFFF);
        return false;
    }
    if (price && event->type() == QEvent::FocusOut) {
        if (!m_closing) PriceLostFocus(box);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    const int k = goodsKeyCode(ke);
    if (k == 112) {
        Confirm();
        return true;
    }
    if (k == 27) {
        CloseWithoutSaving();
        return true;
    }
    if (!price) return false;
    // Typing over: the first key after the focus arrives empties the box if it begins a number,
    // and the character then lands in the empty box. With "1,500" shown, 2 then 3 gives 23. A
    // first key that does not clear still sets KeyTyped, so what follows edits the old price.
    if (KeyTyped == 0) {
        const QString t = ke->text();
        const QChar c = t.isEmpty() ? QChar() : t.at(0);
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || k == 46 || (k >= 96 && k <= 111)) box->clear();
    }
    KeyTyped = 1;
    // With giSetKey at 1 this key types a minus sign, provided no modifier is held. The key itself
    // is swallowed, so nothing else reacts to it.
    if (giSetKey == 1 && k == 121 && goodsShift(ke) == 0) {
        box->insert(QStringLiteral("-"));
        return true;
    }
    // Forward from the first price leads to the second, and forward from the second confirms.
    // Moving the focus triggers the FocusOut branch, which stores the price being left.
    if (box == GdsMechTxt) {
        if (k == 13 || k == 40) {
            GdsMech2Txt->setFocus();
            return true;
        }
        // There is no box above this one, so the key is swallowed.
        if (k == 38) return true;
    } else {
        if (k == 13 || k == 40) {
            Confirm();
            return true;
        }
        if (k == 38) {
            GdsMechTxt->setFocus();
            return true;
        }
    }
    return false;
}

void ShowGdsEditFrm()
{
    giFormOk = 0;
    GdsEditFrm f(QApplication::activeWindow());
    // An item that could not be loaded never reaches exec, so done does not run, and the result is
    // set to 0 here instead.
    if (!f.loaded()) {
        giFormOk = 0;
        return;
    }
    f.exec();
}
