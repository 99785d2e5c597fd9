// The partner box's colours and the partner-number box with its price-level keys.
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/money_entry.h"
#include "foundation/values.h"
#include "foundation/form_helpers.h"
#include "foundation/spread_grid.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"

namespace {
constexpr qint32 kTrsBoxFocus = 0x00C0FFFF;
constexpr qint32 kLevelOn = 0x0080C0FF;

// Sets two palette roles because a label paints its background from Window and a line edit from
// Base. A label also needs autoFillBackground, or the colour would not show. The unconverted
// number is kept as a property on the widget.
void paintBack(QWidget *w, qint32 vbColor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, gVbColor(vbColor));
    p.setColor(QPalette::Base, gVbColor(vbColor));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("vbBackColor", vbColor);
}

// Watches both number boxes for frmMain and turns their key and focus events into its calls. It is
// a child of the window, which deletes it, so m_w stays valid while events arrive.
class PartnerBoxFilter : public QObject {
public:
    PartnerBoxFilter(frmMain *w) : QObject(w), m_w(w) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_w->txtTrsNo && event->type() == QEvent::FocusIn) {
            m_w->setTrsBoxColor(kTrsBoxFocus);
            // Queued so that it runs after the line edit has finished its own focus and mouse
            // handling, which could otherwise undo the selection.
            QMetaObject::invokeMethod(m_w->txtTrsNo, &QLineEdit::selectAll, Qt::QueuedConnection);
            return false;
        }
        if (watched == m_w->txtTrsNo && event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
            // The look-up follows when the box loses the focus.
            m_w->vaSpread1->setFocus();
            return true;
        }
        if (watched == m_w->txtTcdNo && event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            int code = 0;
            // Maps Qt's F1 to F8 onto the codes 112 to 119 that txtTcdNo_KeyDown expects, so F3
            // arrives as 114.
            if (k >= Qt::Key_F1 && k <= Qt::Key_F8) code = 112 + (k - Qt::Key_F1);
            else if (k == Qt::Key_Return || k == Qt::Key_Enter) code = 13;
            else if (k == Qt::Key_Escape) code = 27;
            // Other keys, digits included, go on to the line edit as normal typing.
            if (code == 0) return false;
            m_w->txtTcdNo_KeyDown(code);
            return true;
        }
        return false;
    }

private:
    frmMain *m_w;
};
} // namespace

// Needs txtTrsNo to exist already, since the filter is installed on it, and central to have a
// QVBoxLayout, since the cast is unchecked.
void frmMain::buildPartnerBox(QWidget *central)
{
    fraTrs = new QFrame(central);
    fraTrs->setObjectName(QStringLiteral("fraTrs"));
    fraTrs->setFrameShape(QFrame::Box);
    auto *row = new QHBoxLayout(fraTrs);
    row->addWidget(new QLabel(QStringLiteral("거래처번호"), fraTrs));
    txtTcdNo = new QLineEdit(fraTrs);
    txtTcdNo->setObjectName(QStringLiteral("txtTcdNo"));
    txtTcdNo->setMaximumWidth(100);
    row->addWidget(txtTcdNo);
    // Each entry holds a reference to a label member, so assigning lv.l in the loop sets lblA,
    // lblB and the rest.
    const struct { QLabel *&l; const char *name; const char *caption; } levels[] = {
        {lblA, "lblA", "A"}, {lblB, "lblB", "B"}, {lblC, "lblC", "C"}, {lblSA, "lblSA", "특A"},
        {lblSB, "lblSB", "특B"}, {lblSC, "lblSC", "특C"}, {lblJI, "lblJI", "지정"}, {lblD, "lblD", "기본"}};
    for (const auto &lv : levels) {
        lv.l = new QLabel(QString::fromUtf8(lv.caption), fraTrs);
        lv.l->setObjectName(QLatin1String(lv.name));
        lv.l->setAlignment(Qt::AlignCenter);
        lv.l->setMinimumWidth(32);
        row->addWidget(lv.l);
    }
    row->addStretch(1);
    fraTrs->hide();
    static_cast<QVBoxLayout *>(central->layout())->addWidget(fraTrs);
    auto *filter = new PartnerBoxFilter(this);
    txtTrsNo->installEventFilter(filter);
    txtTcdNo->installEventFilter(filter);
    // A partner's number is ten digits at most (TcdNo); a barcode or a letter typed there never becomes one.
    for (QLineEdit *e : {txtTrsNo, txtTcdNo}) gAttachMoneyEntry(e, moneyentry::codeNumber(10));
    // Needs the eight labels built above; it paints lblD as the level in force without changing
    // glGaSel.
    ShowDangaLevel(0);
}

void frmMain::setTrsBoxColor(qint32 vbColor) { paintBack(txtTrsNo, vbColor); }

void frmMain::clearPriceLevel()
{
    Combo1->setCurrentIndex(-1);
    // The list shows no level, so the sale must not carry the one chosen before.
    glGaSel = 0;
}

void frmMain::ShowDangaLevel(int level)
{
    // Indexed by level number, not by screen position: lblD is level 0 although it stands last in
    // the row. A level outside 0 to 7 leaves the colours as they are.
    QLabel *byLevel[8] = {lblD, lblA, lblB, lblC, lblSA, lblSB, lblSC, lblJI};
    if (level < 0 || level > 7) return;
    for (int i = 0; i < 8; ++i) paintBack(byLevel[i], i == level ? kLevelOn : 0x00C0C0C0);
}

void frmMain::txtTcdNo_KeyDown(int keyCode)
{
    if (keyCode >= 112 && keyCode <= 119) {
        // F1 to F7 (112 to 118) give levels 1 to 7, and F8 (119) gives level 0, following the
        // order of the labels on screen.
        const int level = keyCode == 119 ? 0 : keyCode - 111;
        ShowDangaLevel(level);
        glGaSel = level;
        return;
    }
    if (keyCode == 13) {
        // Enter on a blank number does nothing, so the box stays open.
        if (gsTrim(txtTcdNo->text()).isEmpty()) return;
        txtTrsNo->setText(txtTcdNo->text());
        // Called directly because setText moves no focus. Combo1 is set after it, from the value
        // glGaSel then holds.
        txtTrsNo_LostFocus();
        fraTrs->hide();
        // Level 0 is shown as no selection (-1); level 3 selects index 3.
        Combo1->setCurrentIndex(glGaSel == 0 ? -1 : int(glGaSel));
        vaSpread1->setFocus();
        return;
    }
    if (keyCode == 27) {
        // Escape closes the box without copying the number; a level already picked with a function
        // key stays in glGaSel.
        fraTrs->hide();
        vaSpread1->setEnabled(true);
        vaSpread1->setFocus();
    }
}
