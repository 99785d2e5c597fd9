#pragma once
// Enter on a focused push or tool button clicks it, in every window of the program, as Space already does.
// Qt leaves Enter to a button only inside a dialog and only with auto-default set; a cashier expects it on
// every button (the record button of settlement most of all).
//
// A window's key preview keeps the first word: the click happens only when the key comes back from the
// button unhandled, that is after every filter on the button (the preview) and the button itself let it
// pass. A preview that takes the key, or a button that clicks itself on Enter, is never clicked twice.
class QApplication;

// Installs the program-wide handling once; later calls change nothing.
void installButtonKeys(QApplication &app);
