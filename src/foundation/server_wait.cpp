#include "foundation/server_wait.h"

#include <QApplication>
#include <QLabel>

namespace {

// The notice that shows now; a nested wait leaves it to the outer one.
QPointer<QLabel> g_shown;

} // namespace

QString ShopWaitNotice::text() { return QStringLiteral("매장 서버의 응답을 기다리고 있습니다. 잠시만 기다려 주십시오."); }

QString ShopWaitNotice::lockText()
{
    return QStringLiteral("다른 계산대가 같은 전표나 거래처를 저장하고 있어, 끝나기를 기다리고 있습니다. 잠시만 기다려 주십시오.");
}

ShopWaitNotice::ShopWaitNotice(bool when, const QString &what)
{
    if (!when || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    if (g_shown) {
        if (what.isEmpty()) return;
        m_told = g_shown;
        m_toldBefore = g_shown->text();
        g_shown->setText(what);
        g_shown->repaint();
        return;
    }
    QWidget *window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    if (!window) return;
    auto *label = new QLabel(what.isEmpty() ? text() : what, window);
    label->setObjectName(QStringLiteral("lblShopWait"));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: rgb(255,255,128); color: rgb(0,0,128); font-weight: bold; padding: 4px;"));
    label->setWordWrap(true);
    // Along the foot of the window, over its buttons: none of them acts while the counter waits.
    const int h = qMax(label->heightForWidth(window->width()), 2 * label->fontMetrics().height() + 8);
    label->setGeometry(0, window->height() - h, window->width(), h);
    label->show();
    label->raise();
    // Painted now: the wait that follows runs no event loop.
    label->repaint();
    m_label = label;
    g_shown = label;
}

ShopWaitNotice::~ShopWaitNotice()
{
    if (m_told) m_told->setText(m_toldBefore);
    if (!m_label) return;
    if (g_shown == m_label) g_shown = nullptr;
    delete m_label.data();
}

void ShopWaitNotice::endAll()
{
    if (g_shown) g_shown->hide();
}
