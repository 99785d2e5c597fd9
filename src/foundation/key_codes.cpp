/*
 * Translates a Qt key event into a numeric key code and a shift mask, working only from the
 * event's key and modifiers and keeping no state between calls.
 */
#include "foundation/key_codes.h"

#include <QKeyEvent>

int gVbKeyCode(const QKeyEvent *e)
{
    const int k = e->key();
    // Qt reports the same key for a digit in the top row and on the keypad; only this modifier
    // separates them, so 5 gives 53 or 101.
    const bool pad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return pad ? 96 + (k - Qt::Key_0) : 48 + (k - Qt::Key_0);
    // Qt's letter keys ignore case, so c and C both give 67.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Equal: return 187;
    // On a US layout Shift turns Key_Equal into Key_Plus, so both share 187 off the keypad.
    case Qt::Key_Plus: return pad ? 107 : 187;
    case Qt::Key_Minus: return pad ? 109 : 189;
    case Qt::Key_Period: return pad ? 110 : 190;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Slash: return pad ? 111 : 191;
    case Qt::Key_QuoteLeft: return 192;
    default: return 0;
    }
}

int gVbShift(const QKeyEvent *e)
{
    // Bits combine: Ctrl+Shift gives 3.
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

// The key code the original's keyboard events carry; the grid has no use for the comma, slash, back-quote
// and plus keys, which reach it as typed characters only.
int gVbGridKeyCode(const QKeyEvent *e)
{
    // Tested before translation, so keypad plus and slash give 0 too, not 107 and 111.
    if (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Comma || e->key() == Qt::Key_Slash || e->key() == Qt::Key_QuoteLeft)
        return 0;
    return gVbKeyCode(e);
}
