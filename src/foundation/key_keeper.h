#pragma once
// The keyboard's way through the program's windows, kept in one place for every window:
// - a key typed while a window opens (shown, not yet holding the keyboard) waits and then reaches that window,
//   in the order typed, with every key typed after it;
// - when a window or box closes, the keyboard goes back to the window below it, and to the sales screen's
//   grid when none is left, whatever opened the window (a key, a button, the mouse);
// - a message box does not take the keys of the burst that was being typed when it showed (a keyboard
//   scanner's digits and Enter): the box stays until a key typed after it answers it;
// - a control that takes no burst is pressed only by a key typed on its own, never by one that follows another
//   key within a burst's gap (the Enter closing a code a keyboard scanner reads).
#include <functional>

class QApplication;
class QWidget;

// Installs the handling once; later calls change nothing.
void installKeyKeeper(QApplication &app);

// The widget that takes the keyboard when the last window over the main screen closes; null while there is
// none (no main screen yet, or it is hidden).
void setKeyboardHome(std::function<QWidget *()> home);

// A box that swallows the rest of the burst typed when it showed.
void setSwallowsTypedAhead(QWidget *box);

// A control (a button that pays or stores) that takes no key of a burst, whenever the burst comes.
void setTakesNoBurst(QWidget *control);

// Keys closer together than this are one burst: a keyboard scanner types a code far faster, a person who
// has read a box answers it far slower.
inline constexpr unsigned kKeyBurstGapMs = 50;
