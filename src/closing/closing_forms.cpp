/*
 * Lets the closing's forms see keys before their controls do, read them as plain numbers, and take
 * the focus back after another window.
 */
#include "closing/closing_forms.h"

#include <QWidget>

int closingKeyCode(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    // Qt numbers these keys in sequence, so the offset carries over: F3 is 112 + 2 = 114.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Up: return 38;
    case Qt::Key_Down: return 40;
    // Both give 187, so a form need not care whether Shift was held.
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Period: return 190;
    default: return 0;
    }
}

void installKeyPreview(QWidget *form, QObject *filter)
{
    form->installEventFilter(filter);
    // Reaches the widgets that exist now; one created later is not filtered until this runs again.
    for (QWidget *w : form->findChildren<QWidget *>()) w->installEventFilter(filter);
}

void takeKeysBack(QWidget *form, QWidget *control)
{
    if (!form->isVisible()) return;
    form->activateWindow();
    form->raise();
    QWidget *w = form->focusWidget();
    if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) w = control;
    if (w) w->setFocus(Qt::ActiveWindowFocusReason);
}

