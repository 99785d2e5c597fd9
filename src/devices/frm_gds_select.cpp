/*
 * Offers up to 60 goods on a pad of buttons and hands back the key of the one picked, next to a
 * plain list window that Esc closes. The caller sets gsGdsSelSql first, since the pad's
 * constructor runs the query and fills the buttons. Keys move only the focus; each focus change
 * passes through the event filter, which records the current group, and later digits are read
 * within that group. A click stores the key in gcGdsSelKey, where zero means that nothing was
 * picked.
 */
#include "foundation/key_keeper.h"
#include "devices/frm_gds_select.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "foundation/database.h"
#include "foundation/form_helpers.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {
constexpr qint32 kPlainBack = 0x00E0E0E0;
constexpr qint32 kFocusBack = 0x00C0FFC0;

const char *const kGroupCaptions[6] = {
    "그룹#1 ( F1, Ins ) 01~10", "그룹#2 ( F2, Del ) 11~20", "그룹#3 ( F3, Home ) 21~30",
    "그룹#4 ( F4, End ) 31~40", "그룹#5 ( F5, PgUp ) 41~50", "그룹#6 ( F6, PgDn ) 51~60",
};

// The first button of the group a key picks, or 0.
int groupKeyTarget(int key)
{
    switch (key) {
    case Qt::Key_F1: case Qt::Key_Insert: return 1;
    case Qt::Key_F2: case Qt::Key_Delete: return 11;
    case Qt::Key_F3: case Qt::Key_Home: return 21;
    case Qt::Key_F4: case Qt::Key_End: return 31;
    case Qt::Key_F5: case Qt::Key_PageUp: return 41;
    case Qt::Key_F6: case Qt::Key_PageDown: return 51;
    default: return 0;
    }
}
} // namespace

// Paints the whole button itself so that backColor shows whatever the platform style is, and so
// that long captions wrap, which a plain QPushButton does not do.
void GdsPadButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, gVbColor(backColor));
    p.setPen(hasFocus() ? QPen(Qt::black, 2) : QPen(QColor(128, 128, 128), 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(r.adjusted(3, 2, -3, -2), Qt::AlignCenter | Qt::TextWrapAnywhere, text());
}

QString frmGdsSelect::gsPadCaption(const QString &name, const QString &kyg, Currency mech, Currency mech2)
{
    // Name and kyg are cut separately, so a long name cannot push the figures out. The brackets
    // hold mech alone, or mech/mech2 when mech2 is above zero.
    QString c = gsLeftB2(name, 26) + u' ' + gsLeftB2(kyg, 10) + QStringLiteral(" [") + gsCyText(mech, 0);
    if (mech2 > Currency()) c += u'/' + gsCyText(mech2, 0);
    return (c + u']').trimmed();
}

frmGdsSelect::frmGdsSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGdsSelect"));
    setPicksByKeys(this);
    setWindowTitle(QStringLiteral("단축키 선택 작업 - ( Esc : 취소 )"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(2);
    // The null at position 0 makes list indexes equal the button numbers 1 to 60.
    GdsNameCmd.append(nullptr);
    GroupLbl.append(nullptr);
    for (int g = 1; g <= 6; ++g) {
        auto *cap = new QLabel(QString::fromUtf8(kGroupCaptions[g - 1]), this);
        cap->setObjectName(QStringLiteral("GroupLbl%1").arg(g));
        cap->setAlignment(Qt::AlignCenter);
        cap->setStyleSheet(QStringLiteral("background-color: #000080; color: white; padding: 2px;"));
        GroupLbl.append(cap);
        // Each group takes two grid columns, digits and buttons, under one caption: group 3 uses
        // columns 4 and 5.
        grid->addWidget(cap, 0, (g - 1) * 2, 1, 2);
        grid->setColumnStretch((g - 1) * 2 + 1, 1);
        for (int d = 1; d <= 10; ++d) {
            // The tenth row is labelled 0, matching the digit key that reaches it.
            auto *digit = new QLabel(QString::number(d % 10), this);
            digit->setAlignment(Qt::AlignCenter);
            grid->addWidget(digit, d, (g - 1) * 2);
            const int index = (g - 1) * 10 + d;
            auto *b = new GdsPadButton(this);
            b->setObjectName(QStringLiteral("GdsNameCmd%1").arg(index));
            b->setMinimumSize(140, 52);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            connect(b, &QPushButton::clicked, this, [this, index] { GdsNameCmd_Click(index); });
            // Needed on every button, because the focused button, not the dialog, receives the
            // keys and the focus events.
            b->installEventFilter(this);
            GdsNameCmd.append(b);
            grid->addWidget(b, d, (g - 1) * 2 + 1);
        }
    }
    installEventFilter(this);
    Form_Load();
}

void frmGdsSelect::Form_Load()
{
    // Cleared before anything else so that Esc leaves zero and not the key of an earlier pick.
    gcGdsSelKey = Currency();
    m_group = 1;
    RsPtr rs;
    const qint32 rows = glOpenRs(gAdoMain, rs, gsGdsSelSql);
    rs->moveFirst();
    for (qint32 i = 0; i < rows && !rs->eof(); ++i, rs->moveNext()) {
        // Key2Pack is the button number. Zero goes to button 1 and values outside 1 to 60, such as
        // 61, are passed over. When two rows give the same number, the later one replaces the
        // caption and key.
        qint64 p = gcVal(rs->field(QStringLiteral("Key2Pack"))).wholeTrunc();
        if (p == 0) p = 1;
        if (p < 1 || p > 60) continue;
        GdsPadButton *b = GdsNameCmd[int(p)];
        b->setText(gsPadCaption(gsVal(rs->field(QStringLiteral("GcdName"))), gsVal(rs->field(QStringLiteral("GcdKyg"))),
                                gcVal(rs->field(QStringLiteral("GcdMech"))), gcVal(rs->field(QStringLiteral("GcdMech2")))));
        b->tag = gsCyText(gcVal(rs->field(QStringLiteral("GcdKey"))), 0);
    }
    CloseRs(rs);
    GdsNameCmd[1]->setFocus();
}

void frmGdsSelect::GdsNameCmd_GotFocus(int index)
{
    // Button 24 gives (24 - 1) / 10 + 1 = 3; the subtraction keeps button 30 in group 3 as well.
    m_group = (index - 1) / 10 + 1;
    for (int i = 1; i <= 60; ++i) {
        GdsNameCmd[i]->backColor = i == index ? kFocusBack : kPlainBack;
        GdsNameCmd[i]->update();
    }
}

void frmGdsSelect::GdsNameCmd_Click(int index)
{
    const Currency key = gcVal(GdsNameCmd[index]->tag);
    // A button without goods does nothing and the pad stays open.
    if (key.isZero()) return;
    gcGdsSelKey = key;
    accept();
}

// Key preview: the group keys and digits move the focus; Esc cancels. Enter and Space reach the button.
bool frmGdsSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // For a watched object that is not a pad button the cast gives null, which indexOf finds
        // at position 0; hence the test for an index above 0. Returning false lets the button
        // handle its focus event too.
        const int index = GdsNameCmd.indexOf(qobject_cast<GdsPadButton *>(watched));
        if (index > 0) GdsNameCmd_GotFocus(index);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    if (ke->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (const int target = groupKeyTarget(ke->key())) {
        GdsNameCmd[target]->setFocus();
        return true;
    }
    const QString t = ke->text();
    if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9') {
        const int d = t[0].digitValue();
        // In group 3, digit 4 goes to 10 * 2 + 4 = 24 and digit 0 to the last button, 30.
        GdsNameCmd[d == 0 ? 10 * m_group : 10 * (m_group - 1) + d]->setFocus();
        return true;
    }
    return false;
}

frmKeylist::frmKeylist(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmKeylist"));
    setWindowTitle(QStringLiteral("단축키 목록"));
    resize(11955 / TwipsPerPixel, 8970 / TwipsPerPixel);
    setStyleSheet(QStringLiteral("QDialog#frmKeylist { background-color: %1; }").arg(gVbColor(0x00FFE0C0).name()));
    auto *box = new QVBoxLayout(this);
    vaSpread1 = new SpreadGrid(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    box->addWidget(vaSpread1);
    // Placed by hand on the middle of the primary screen, whichever screen the parent is on.
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    installEventFilter(this);
    // The grid needs the filter as well, or it would act on keys itself while it has the focus.
    vaSpread1->installEventFilter(this);
}

bool frmKeylist::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    // Only Esc acts; Enter and every other key are swallowed.
    if (ke->key() == Qt::Key_Escape) reject();
    return true;
}

void ShowGdsSelect()
{
    // The dialog is gone when this returns; the pick survives in gcGdsSelKey, which the caller
    // reads afterwards.
    frmGdsSelect f(QApplication::activeWindow());
    f.exec();
}

void ShowKeylist()
{
    frmKeylist f(QApplication::activeWindow());
    f.exec();
}
