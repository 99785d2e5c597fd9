#include "foundation/message_box.h"
#include "foundation/failure_notice.h"
#include "foundation/key_keeper.h"
#include "foundation/server_wait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

struct Choice {
    QMessageBox::StandardButton button;
    int answer;
    const char *caption;
};

// The buttons of a kind, in the order they stand.
QList<Choice> choices(int buttons)
{
    const Choice ok{QMessageBox::Ok, vbOK, "확인"}, cancel{QMessageBox::Cancel, vbCancel, "취소"},
        yes{QMessageBox::Yes, vbYes, "예"}, no{QMessageBox::No, vbNo, "아니오"};
    switch (buttons & 7) {
    case vbOKCancel: return {ok, cancel};
    case vbYesNoCancel: return {yes, no, cancel};
    case vbYesNo: return {yes, no};
    default: return {ok};
    }
}

} // namespace

QString gsBoxTitle(const QString &title)
{
    const QString program = QCoreApplication::applicationName();
    if (!title.isEmpty() && (program.isEmpty() || !title.startsWith(program))) return title;
    return gsCurrentWindowTitle(QStringLiteral("알림"));
}

void setMsgBoxHook(MsgBoxHook hook) { g_hook = std::move(hook); }

std::unique_ptr<QMessageBox> MakeMsgBox(const QString &prompt, int buttons, const QString &title)
{
    auto box = std::make_unique<QMessageBox>();
    box->setText(prompt);
    box->setWindowTitle(gsBoxTitle(title));
    switch (buttons & 0x70) {
    case vbCritical: box->setIcon(QMessageBox::Critical); break;
    case vbQuestion: box->setIcon(QMessageBox::Question); break;
    case vbExclamation: box->setIcon(QMessageBox::Warning); break;
    case vbInformation: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<Choice> list = choices(buttons);
    QMessageBox::StandardButtons std;
    for (const Choice &c : list) std |= c.button;
    box->setStandardButtons(std);
    for (const Choice &c : list) box->button(c.button)->setText(QString::fromUtf8(c.caption));
    const int defIndex = (buttons & vbDefaultButton2) && list.size() > 1 ? 1 : 0;
    box->setDefaultButton(list[defIndex].button);
    // A box raised by a key while a scanner is still typing its code must be seen: the rest of the code, its
    // Enter with it, does not answer the box.
    setSwallowsTypedAhead(box.get());
    return box;
}

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    // A message ends any wait on the shop server the cashier was told of.
    ShopWaitNotice::endAll();
    const QString shown = gsBoxTitle(title);
    if (g_hook) return g_hook(prompt, buttons, shown);
    // No screen to show it on (a console run, or the offscreen platform of the tests): never block.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return defaultAnswer(buttons);
    return ShowMsgBox(prompt, buttons, title);
}

int ShowMsgBox(const QString &prompt, int buttons, const QString &title)
{
    const std::unique_ptr<QMessageBox> box = MakeMsgBox(prompt, buttons, title);
    const int pressed = box->exec();
    const QList<Choice> list = choices(buttons);
    for (const Choice &c : list)
        if (c.button == pressed) return c.answer;
    // Closed with Escape or the window's close box.
    return list.size() > 1 ? list.last().answer : vbOK;
}
