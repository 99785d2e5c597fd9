#include "foundation/message_box.h"
#include "foundation/failure_notice.h"
#include "foundation/key_keeper.h"
#include "foundation/server_wait.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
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

// A box is as wide as its text: a short text ("승인요구 시간초과") leaves a title bar too narrow for its title,
// which the window system then cuts to its first letter. The box is made at least as wide as the title needs
// beside the title bar's icon and buttons (its font taken a fifth larger and bold, as title bars draw it).
void keepTitleReadable(QMessageBox &box)
{
    QFont font = box.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    const int decorations = 160;  // the window icon, the close, maximise and minimise buttons, the margins
    const int wanted = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + decorations;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1, grid->columnCount());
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
    keepTitleReadable(*box);
    // A box must be seen before it is answered: keys typed before it showed (the rest of a scanned code, Enters
    // typed ahead) do not answer it.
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
