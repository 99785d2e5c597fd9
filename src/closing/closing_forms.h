#pragma once
// What the closing's windows share: the key codes their key previews compare, the hourglass pointer, and
// the error texts of their failure messages.
#include <QApplication>
#include <QKeyEvent>
#include <QString>

// The key code of the original's keyboard events (F1 112 .. F12 123, letters 65.., Esc 27, Enter 13,
// "=" 187, "." 190, Up 38, Down 40, Tab 9); 0 for others.
int closingKeyCode(const QKeyEvent *e);
// Installs filter on form and every widget inside it, so the form sees each key before its controls.
void installKeyPreview(QWidget *form, QObject *filter);
// A window in front again after a box or a window of its own closed: activated, the keys in the control they
// were in (or in control when that one is gone), so the cashier goes on by keys without a click.
void takeKeysBack(QWidget *form, QWidget *control);

// The hourglass pointer while an object of this lives.
class WaitCursor {
public:
    WaitCursor() { if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { if (qApp) QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
