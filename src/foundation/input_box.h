#pragma once
// Every input box of the program goes through InputBox, so tests can answer it and a run without a screen
// never blocks on one. Access codes are typed into a masked box.
#include <QString>
#include <functional>
#include <memory>

class QFont;
class QInputDialog;
class QWidget;

// Shows the prompt with a text box and returns what was typed; "" when cancelled. A masked box shows
// the typed characters as dots. Every box names its title, as a message box does (gsBoxTitle).
QString InputBox(const QString &prompt, const QString &title, bool masked = false);

// The box InputBox shows, built but not shown: prompt, title (gsBoxTitle), the preset text and the buttons
// "확인" and "취소" of a Korean till.
std::unique_ptr<QInputDialog> MakeInputBox(const QString &prompt, const QString &title, bool masked,
                                           const QString &preset = QString(), QWidget *parent = nullptr);

// The width a window needs for its whole title in the title bar: the title in the bold form of the font,
// and the title bar's icon and buttons.
inline constexpr int kTitleBarExtras = 120;
int giTitleBarWidth(const QString &title, const QFont &font);

// A box of the cashier's own flow (a discount rate, a card company, a number of copies), shown with its
// preset text on every platform so the cashier's keys answer it; an empty answer when cancelled, a null one
// (isNull) only then. Tests may answer it through gfInputBoxHook (prompt, title, preset).
QString gsInputBox(const QString &prompt, const QString &title, const QString &preset);
inline std::function<QString(const QString &, const QString &, const QString &)> gfInputBoxHook;

// The same, telling a cancelled box (false) from an accepted empty entry (true, text ""). A hook answers a
// cancel with a null text.
bool InputBoxOk(const QString &prompt, const QString &title, bool masked, QString &text);
// Replaces the box (tests): called with prompt, title, masked; its result is the answer.
using InputBoxHook = std::function<QString(const QString &, const QString &, bool)>;
void setInputBoxHook(InputBoxHook hook);
