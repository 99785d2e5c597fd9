#include "platform/window_close.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void CloseWindowByTitle(const QString &text)
{
    if (text.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    // Closing one window may delete others; every window is visited through a guarded pointer.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) windows << w;
    for (const QPointer<QWidget> &w : windows) {
        if (w && w->isWindow() && w->windowTitle().left(255).contains(text, Qt::CaseSensitive)) w->close();
    }
}
