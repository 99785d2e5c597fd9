#pragma once
// The key codes the screens' key handling is written in (the original platform's virtual-key codes).
class QKeyEvent;

// 0 for a key without a code here.
int gVbKeyCode(const QKeyEvent *e);
// Shift 1, Ctrl 2, Alt 4, added.
int gVbShift(const QKeyEvent *e);
