#pragma once
// The key codes the screens' key handling is written in (the original platform's virtual-key codes).
class QKeyEvent;

// 0 for a key without a code here.
int gVbKeyCode(const QKeyEvent *e);
// Shift 1, Ctrl 2, Alt 4, added.
int gVbShift(const QKeyEvent *e);
// As gVbKeyCode, but 0 for the comma, slash, back-quote and plus keys (the sale grid takes them as typed characters).
int gVbGridKeyCode(const QKeyEvent *e);
