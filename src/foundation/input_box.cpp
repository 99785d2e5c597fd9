#include "foundation/input_box.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace {
InputBoxHook g_hook;
}

void setInputBoxHook(InputBoxHook hook) { g_hook = std::move(hook); }

std::unique_ptr<QInputDialog> MakeInputBox(const QString &prompt, const QString &title, bool masked,
                                           const QString &preset, QWidget *parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setLabelText(prompt);
    box->setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box->setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box->setTextValue(preset);
    box->setOkButtonText(QStringLiteral("확인"));
    box->setCancelButtonText(QStringLiteral("취소"));
    return box;
}

QString InputBox(const QString &prompt, const QString &title, bool masked)
{
    if (g_hook) return g_hook(prompt, title, masked);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QString();
    const std::unique_ptr<QInputDialog> box = MakeInputBox(prompt, title, masked);
    if (box->exec() != QDialog::Accepted) return QString();
    return box->textValue();
}

bool InputBoxOk(const QString &prompt, const QString &title, bool masked, QString &text)
{
    text = QStringLiteral("");
    if (g_hook) {
        const QString answer = g_hook(prompt, title, masked);
        if (answer.isNull()) return false;
        text = answer;
        return true;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    QInputDialog box;
    box.setLabelText(prompt);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (box.exec() != QDialog::Accepted) return false;
    text = box.textValue().isNull() ? QStringLiteral("") : box.textValue();
    return true;
}
