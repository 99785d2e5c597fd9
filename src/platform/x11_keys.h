#pragma once
// On X11 the window system hands a key to the window that holds its keyboard focus, and Qt decides where a key
// goes when it reads it, before it acts on the keys read with it. Keys typed at once behind a key that opens a
// window are thus aimed at the window below, which the new modal window keeps from the keyboard by the time they
// are handled: Qt drops them before any part of the program sees them. The same happens to keys typed while a
// window closes and the keyboard has no window yet.
//
// Here the keys behind a key still on its way through the program wait, as the window system gave them, and go
// on one at a time, in the order typed, through the window system again, each once the one before has reached
// the program; a key that comes while no window may take it waits until one has the keyboard. Nothing on other
// platforms.
class QApplication;

#include <functional>

// Starts on an X11 display (once); does nothing on any other platform.
void installX11KeyHolder(QApplication &app);

// While `waiting` says so (the program's own queue of keys is not free to take the next), keys stay held here;
// x11KeysMayGoOn() tells that it may be free again.
void setX11KeysHeldWhile(std::function<bool()> waiting);
void x11KeysMayGoOn();
