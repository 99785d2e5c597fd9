#include "foundation/input_box.h"
#include "foundation/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace {
InputBoxHook g_hook;
}

void setInputBoxHook(InputBoxHook hook) { g_hook = std::move(hook); }

std::unique_ptr<QInputDialog> MakeInputBox(const QString &prompt, const QString &title, bool masked,
                                           const QString &preset, QWidget *parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setLabelText(prompt);
    box->setWindowTitle(gsBoxTitle(title));
    box->setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box->setTextValue(preset);
    box->setOkButtonText(QStringLiteral("확인"));
    box->setCancelButtonText(QStringLiteral("취소"));
    // A narrow box gets a title bar the window manager cuts ("인쇄매수…력하세요"): its prompt, which the box's
    // layout sizes it by, takes the width the whole title needs.
    if (auto *label = box->findChild<QLabel *>()) {
        const QStyle *st = box->style();
        const int margins = st->pixelMetric(QStyle::PM_LayoutLeftMargin) + st->pixelMetric(QStyle::PM_LayoutRightMargin);
        label->setMinimumWidth(giTitleBarWidth(box->windowTitle(), box->font()) - margins);
    }
    return box;
}

int giTitleBarWidth(const QString &title, const QFont &font)
{
    // The title bar's own font is the window manager's: the bold form of the window's font stands in for it,
    // with room for the icon and the three buttons beside the title.
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarExtras;
}

QString InputBox(const QString &prompt, const QString &title, bool masked)
{
    if (g_hook) return g_hook(prompt, gsBoxTitle(title), masked);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QString();
    const std::unique_ptr<QInputDialog> box = MakeInputBox(prompt, title, masked);
    if (box->exec() != QDialog::Accepted) return QString();
    return box->textValue();
}

QString gsInputBox(const QString &prompt, const QString &title, const QString &preset)
{
    if (gfInputBoxHook) return gfInputBoxHook(prompt, gsBoxTitle(title), preset);
    const std::unique_ptr<QInputDialog> box = MakeInputBox(prompt, title, false, preset, QApplication::activeWindow());
    if (box->exec() != QDialog::Accepted) return QString();
    return box->textValue().isNull() ? QStringLiteral("") : box->textValue();
}

bool InputBoxOk(const QString &prompt, const QString &title, bool masked, QString &text)
{
    text = QStringLiteral("");
    if (g_hook) {
        const QString answer = g_hook(prompt, gsBoxTitle(title), masked);
        if (answer.isNull()) return false;
        text = answer;
        return true;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    const std::unique_ptr<QInputDialog> box = MakeInputBox(prompt, title, masked);
    if (box->exec() != QDialog::Accepted) return false;
    text = box->textValue().isNull() ? QStringLiteral("") : box->textValue();
    return true;
}
