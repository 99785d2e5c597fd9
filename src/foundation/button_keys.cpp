#include "foundation/button_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

bool isPlainEnter(const QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A held key repeats no sooner than this after it went down (a keyboard's repeat delay is far longer). X11 also
// calls a press a repeat when the release before it has the same typing time, as two Enters typed 0 ms apart
// have: such a "repeat" that soon is a key of its own.
constexpr qint32 kRepeatDelayMs = 150;

// Check and option boxes keep their own keys: Space switches them, Enter does not.
QAbstractButton *clickable(QObject *o)
{
    if (!qobject_cast<QPushButton *>(o) && !qobject_cast<QToolButton *>(o)) return nullptr;
    return static_cast<QAbstractButton *>(o);
}

// Application filters run before the filters of the receiver, so the click cannot happen when the key
// reaches the button. Qt hands a key the focused widget left unaccepted on to its parent, with the
// application filters asked again: that second sight of the same event is the moment to click.
class ButtonKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: break;
        // A new key (every press is preceded by its shortcut check) or its release ends the one we follow.
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease: forget(); return false;
        default: return false;
        }
        auto *ke = static_cast<QKeyEvent *>(event);
        if (event == m_event && m_button && watched == m_button->parentWidget()) {
            QPointer<QAbstractButton> b = m_button;
            forget();
            if (!b->isEnabled() || !b->isVisible() || b->window()->focusWidget() != b) return false;
            b->click();
            return true;
        }
        forget();
        // A held Enter must not press the button again and again (a record button stores a sale).
        if (!isPlainEnter(ke) || held(ke)) return false;
        if (QAbstractButton *b = clickable(watched); b && b->isEnabled()) {
            m_event = event;
            m_button = b;
        }
        return false;
    }

private:
    // Typing times wrap; 0 is a key without one, whose repeat mark is taken as it is.
    bool held(const QKeyEvent *e)
    {
        const quint64 at = e->timestamp();
        if (e->isAutoRepeat() && (at == 0 || m_enterDownAt == 0 || qint32(quint32(at) - quint32(m_enterDownAt)) >= kRepeatDelayMs))
            return true;
        m_enterDownAt = at;
        return false;
    }
    void forget()
    {
        m_event = nullptr;
        m_button = nullptr;
    }
    const QEvent *m_event = nullptr;
    QPointer<QAbstractButton> m_button;
    // The typing time of the last Enter that went down (not a repeat).
    quint64 m_enterDownAt = 0;
};

QPointer<ButtonKeys> g_installed;

} // namespace

void installButtonKeys(QApplication &app)
{
    if (g_installed) return;
    g_installed = new ButtonKeys(&app);
    app.installEventFilter(g_installed);
}
