#include "foundation/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MsgBoxHook g_hook;

int defaultAnswer(int buttons)
{
    const int kind = buttons & 7;
    const bool second = buttons & vbDefaultButton2;
    switch (kind) {
    case vbOKCancel: return second ? vbCancel : vbOK;
    case vbYesNoCancel: return second ? vbNo : vbYes;
    case vbYesNo: return second ? vbNo : vbYes;
    default: return vbOK;
    }
}
} // namespace

void setMsgBoxHook(MsgBoxHook hook) { g_hook = std::move(hook); }

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    if (g_hook) return g_hook(prompt, buttons, title);
    // No screen to show it on (a console run, or the offscreen platform of the tests): never block.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return defaultAnswer(buttons);

    QMessageBox box;
    box.setText(prompt);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Pair { QMessageBox::StandardButton b; int answer; };
    QList<Pair> pairs;
    switch (buttons & 7) {
    case vbOKCancel: pairs = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNoCancel: pairs = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: pairs = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    default: pairs = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons std;
    for (const Pair &p : pairs) std |= p.b;
    box.setStandardButtons(std);
    const int defIndex = (buttons & vbDefaultButton2) && pairs.size() > 1 ? 1 : 0;
    box.setDefaultButton(pairs[defIndex].b);
    const int pressed = box.exec();
    for (const Pair &p : pairs)
        if (p.b == pressed) return p.answer;
    // Closed with Escape or the window's close box.
    return pairs.size() > 1 ? pairs.last().answer : vbOK;
}
