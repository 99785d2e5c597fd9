#pragma once
// The keyboard's way through the program's windows, kept in one place for every window:
// - every typed key waits in one queue and goes on in the order typed, one at a time: a key is handed on only
//   once the one before has been handled, unless that one opened a window (its keys are the ones typed
//   behind it); keys typed while a window opens or closes, or while the program stores or waits on a server,
//   wait and then go to the window that holds the keyboard when their turn comes;
// - when a window or box closes, the keyboard goes back to the window below it, and to the sales screen's
//   grid when none is left, whatever opened the window (a key, a button, the mouse);
// - a window that asks about the unexpected (a box, a form for an unknown code) is answered only by keys
//   typed after it showed: keys typed before are dropped with the error sound;
// - an Enter that follows a character typed at a button never presses one: it ends a keyboard scanner's code;
//   a code that reaches the main screen while the keyboard rests on one of its buttons goes to the home.
#include <functional>

class QApplication;
class QWidget;

// Installs the handling once; later calls change nothing.
void installKeyKeeper(QApplication &app);

// The widget that takes the keyboard when the last window over the main screen closes; null while there is
// none (no main screen yet, or it is hidden).
void setKeyboardHome(std::function<QWidget *()> home);

// A window that asks about the unexpected: keys typed before it showed do not answer it.
void setSwallowsTypedAhead(QWidget *window);

// A window whose buttons are picked by typed characters: the Enter after one presses the button picked.
void setPicksByKeys(QWidget *window);
