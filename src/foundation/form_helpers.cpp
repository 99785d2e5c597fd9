/*
 * Switches a form's input controls, paints choice buttons and sizes the main window. Enabling and
 * disabling share one walk over the form's children, which skips parts of compound controls and
 * tagged controls and then goes by kind. No earlier state is remembered, so a control that must
 * stay disabled when the form is enabled again needs a Tag of 1.
 */
#include "foundation/form_helpers.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>

#include "foundation/spread_grid.h"
#include "foundation/values.h"

QColor gVbColor(qint32 vbColor)
{
    // Red is the lowest byte and the top byte is dropped: 14535134 gives red 222, green 201, blue
    // 221.
    const quint32 v = quint32(vbColor);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 glVbColor(const QColor &c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

void SetControlTag(QWidget *w, const QVariant &tag) { w->setProperty("Tag", tag); }

namespace {
enum class Kind { Other, TextBox, Command, Option, Grid };

// Parts of a compound control (the edit line of a spin box or combo box, a grid's cell editor) are
// that control's business, not the form's.
bool insideCompound(QWidget *w, QWidget *form)
{
    // The climb starts at the parent and stops at the form, so a grid or combo box is not itself
    // counted as a part, but its inner widgets are.
    for (QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p)) return true;
    return false;
}

Kind kindOf(QWidget *w)
{
    if (qobject_cast<SpreadGrid *>(w)) return Kind::Grid;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) return Kind::TextBox;
    if (qobject_cast<QPushButton *>(w)) return Kind::Command;
    if (qobject_cast<QRadioButton *>(w)) return Kind::Option;
    // Spin boxes and combo boxes end up here, so the walk neither disables nor enables them.
    return Kind::Other;
}

bool taggedOne(QWidget *w)
{
    const QVariant tag = w->property("Tag");
    if (!tag.isValid()) return false;
    // A Tag may hold something gcVal cannot read; that only means it is not 1, and the control is
    // switched like an untagged one.
    try {
        return gcVal(tag) == Currency(1);
    } catch (const std::exception &) {
        return false;
    }
}

void switchControls(QWidget *form, bool enable)
{
    if (!form) return;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (insideCompound(w, form) || taggedOne(w)) continue;
        const Kind k = kindOf(w);
        if (k == Kind::TextBox || k == Kind::Command || k == Kind::Grid || (enable && k == Kind::Option)) w->setEnabled(enable);
    }
}
} // namespace

void EnableFormControls(QWidget *form) { switchControls(form, true); }
void DisableFormControls(QWidget *form) { switchControls(form, false); }

void SetButtonColor(QWidget *control, qint16 state)
{
    if (!control) return;
    QPalette pal = control->palette();
    const QColor back = gVbColor(state == 1 ? ButtonColorOn : ButtonColorOff);
    // Both roles are set because a push button paints its face with Button and a plain widget its
    // background with Window.
    pal.setColor(QPalette::Button, back);
    pal.setColor(QPalette::Window, back);
    if (!qobject_cast<QPushButton *>(control)) {
        const QColor fore = gVbColor(state == 1 ? 16777215 : 0);
        pal.setColor(QPalette::ButtonText, fore);
        pal.setColor(QPalette::WindowText, fore);
    }
    control->setAutoFillBackground(true);
    control->setPalette(pal);
}

void FitMainForm(qint16 skipFlag, QWidget *frmMain)
{
    if (skipFlag != 0 || !frmMain) return;
    QScreen *s = frmMain->screen() ? frmMain->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    FitMainForm(skipFlag, frmMain, s->size());
}

void FitMainForm(qint16 skipFlag, QWidget *frmMain, QSize screenPixels)
{
    if (skipFlag != 0 || !frmMain) return;
    // One side over the limit is enough: 1280 x 720 gets the normal window, exactly 1024 x 768 is
    // maximised.
    if (screenPixels.width() > 1024 || screenPixels.height() > 768) {
        frmMain->setWindowState(frmMain->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
        // Comes to 1032 x 747 pixels. The maximised state is cleared first so that the size
        // applies to a normal window.
        frmMain->resize(qRound(15480.0 / TwipsPerPixel), qRound(11200.0 / TwipsPerPixel));
    } else {
        frmMain->setWindowState((frmMain->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
    }
}
