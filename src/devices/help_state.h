#pragma once
// Flags shared by the look-up windows, the keypad and the jump box.
#include <QtGlobal>

// 1 while a look-up window, the jump box or the keypad is being opened: the opener sets it (only when it
// is 0) just before the modal show, the opened window clears it in its load.
inline qint16 giHelpOpening = 0;
// Set to 1 by the sales screen's load and never cleared: the jump box and the look-up windows' start boxes
// then discard a typed Enter character.
inline qint16 giEnterSilent = 0;
