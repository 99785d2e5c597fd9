#pragma once
// Small pieces the goods windows share: the focus colours of their boxes and the key codes of their keys.
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

// Light yellow (&H0080FFFF) while the box has the focus, white otherwise.
void setFocusColours(QLineEdit *box);
// Key code as the original's key events carry it (F1 112, Enter 13, Esc 27, ...); 0 for others.
int goodsKeyCode(const QKeyEvent *e);
// Shift 1, Ctrl 2, Alt 4.
int goodsShift(const QKeyEvent *e);
// A borderless modal window's flags.
Qt::WindowFlags borderlessDialogFlags();
