#pragma once
// Every message box of the program goes through MsgBox, so tests can answer and record them and a run
// without a screen never blocks on one.
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;

// Button and icon flags, combined by adding (as the screens write them).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton2 = 256;
// Answers.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Shows the message and returns the button pressed. When a hook is installed it is asked instead;
// without a GUI application the default button's answer comes back at once. The title is never left out: every
// caller names the box's window (see gsBoxTitle for one that comes empty all the same).
int MsgBox(const QString &prompt, int buttons, const QString &title);

// The title a box carries: the one given; where that is empty or the program's name, the title of the window in
// front (the box is raised over it), or "알림" when that is the program's own too.
QString gsBoxTitle(const QString &title);

// The box itself, shown on whatever screen there is and answered by the cashier (MsgBox's own showing; a test
// hooks it in to have the boxes on its offscreen screen).
int ShowMsgBox(const QString &prompt, int buttons, const QString &title);

// The box MsgBox shows, built but not shown: the prompt, the title, the icon and the buttons with a Korean
// till's captions ("확인", "취소", "예", "아니오"), the default button as asked.
std::unique_ptr<QMessageBox> MakeMsgBox(const QString &prompt, int buttons, const QString &title);

// Replaces the box (tests): called with prompt, buttons, title; its result is the answer.
using MsgBoxHook = std::function<int(const QString &, int, const QString &)>;
void setMsgBoxHook(MsgBoxHook hook);
