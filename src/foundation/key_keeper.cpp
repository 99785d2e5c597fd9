#include "foundation/key_keeper.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <utility>

namespace {

const char *const kSwallows = "vkSwallowsTypedAhead";
// The typing time of the burst's last key while the box swallows it; 0 once a key came after a pause.
const char *const kBurstAt = "vkBurstAt";
const char *const kNoBurst = "vkTakesNoBurst";

// How long typed-ahead keys wait for the window in front to take the keyboard before they are given to it
// all the same: a window that never becomes active must not keep every later key from the program.
constexpr int kWindowWaitMs = 300;

std::function<QWidget *()> g_home;

struct HeldKey {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode, virtualKey, nativeModifiers;
    QString text;
    bool autoRepeat;
    quint16 count;
    quint64 timestamp;

    static HeldKey of(const QKeyEvent *e)
    {
        return {e->type(),          e->key(),         e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                e->nativeModifiers(), e->text(),      e->isAutoRepeat(), quint16(e->count()), e->timestamp()};
    }
};

// The window w belongs to is kept from the keyboard by the modal window in front (a window of the modal's own
// is not).
bool blockedBy(const QWidget *modal, const QWidget *w)
{
    for (const QWidget *p = w->window(); p; p = p->parentWidget())
        if (p->window() == modal) return false;
    return true;
}

// Typing times are the window system's milliseconds, which wrap; 0 is a key without one (made by the program).
bool withinBurst(quint64 at, quint64 ts) { return at != 0 && ts != 0 && qint32(quint32(ts) - quint32(at)) <= qint32(kKeyBurstGapMs); }

class KeyKeeper final : public QObject {
public:
    explicit KeyKeeper(QObject *parent) : QObject(parent)
    {
        m_wait.setSingleShot(true);
        m_wait.setInterval(kWindowWaitMs);
        connect(&m_wait, &QTimer::timeout, this, [this] {
            m_force = true;
            drain();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return keyEvent(watched, static_cast<QKeyEvent *>(event));
        // Every press is preceded by its shortcut check: the event followed so far has ended.
        case QEvent::ShortcutOverride: m_event = nullptr; return false;
        case QEvent::WindowActivate:
            if (QWidget *w = windowOf(watched)) {
                m_opening.remove(w);
                if (!m_held.isEmpty()) drainSoon();
            }
            return false;
        case QEvent::Show:
            if (QWidget *w = windowOf(watched)) {
                if (w->isModal()) m_opening.insert(w);
                if (w->property(kSwallows).toBool()) w->setProperty(kBurstAt, m_lastPress);
            }
            return false;
        case QEvent::Hide:
            if (QWidget *w = windowOf(watched)) {
                m_opening.remove(w);
                // Once the window's own code has run on from its closing (it may put the keyboard somewhere
                // itself, or clear what the keys left): handing the keyboard over during the hide would move
                // it under that code's feet.
                if (w->isModal()) QTimer::singleShot(0, this, [this, closed = QPointer<QWidget>(w)] { keyboardBack(closed); });
            }
            return false;
        default: return false;
        }
    }

private:
    static QWidget *windowOf(QObject *o)
    {
        if (!o->isWidgetType()) return nullptr;
        auto *w = static_cast<QWidget *>(o);
        return w->isWindow() ? w : nullptr;
    }

    bool keyEvent(QObject *watched, QKeyEvent *e)
    {
        if (!watched->isWidgetType() || m_delivering.contains(e)) return false;
        auto *w = static_cast<QWidget *>(watched);
        // The same key passed on to the parents of the widget that had it first: decided there already.
        if (e == m_event && e->type() == m_eventType && m_eventAt && w->isAncestorOf(m_eventAt)) return false;
        m_event = e;
        m_eventType = e->type();
        m_eventAt = w;
        // Only what was typed; keys the program sends itself go where it sends them.
        if (!e->spontaneous()) return false;
        const quint64 pressBefore = m_lastPress;
        if (e->type() == QEvent::KeyPress) m_lastPress = e->timestamp();
        releasesAtHead();
        if (holds(w)) {
            m_held.append(HeldKey::of(e));
            e->accept();
            drainSoon();
            return true;
        }
        if (swallowed(w->window(), e->type(), e->timestamp())) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::KeyPress && w->property(kNoBurst).toBool() && withinBurst(pressBefore, e->timestamp())) {
            e->accept();
            return true;
        }
        return false;
    }

    // A key waits while keys before it wait, or while the window in front has not taken the keyboard yet
    // (it is opening), or when it was typed at a window the one in front keeps from the keyboard.
    bool holds(const QWidget *w) const
    {
        // A pop-up (a list, a menu) takes the keys itself.
        if (QApplication::activePopupWidget()) return false;
        if (!m_held.isEmpty()) return true;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return false;
        // Typed at the window in front: it waits only while that window is opening (shown, never yet active);
        // a window that had the keyboard before takes it at once, as it always did.
        if (w->window() == modal) return m_opening.contains(modal) && QApplication::activeWindow() != modal;
        return blockedBy(modal, w);
    }

    // The release of a key that closed its window stays behind it in the queue; it opens nothing, so once no
    // window is opening it is handed over at once instead of holding up keys typed at a window that has the
    // keyboard.
    void releasesAtHead()
    {
        if (m_held.isEmpty() || m_held.first().type != QEvent::KeyRelease) return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && m_opening.contains(modal) && QApplication::activeWindow() != modal) return;
        while (!m_held.isEmpty() && m_held.first().type == QEvent::KeyRelease) {
            const HeldKey k = m_held.takeFirst();
            if (QWidget *to = QApplication::focusWidget()) deliver(to, k);
        }
        if (m_held.isEmpty()) m_wait.stop();
    }

    // A box that swallows typed-ahead keys takes no key of the burst that was being typed when it showed.
    static bool swallowed(QWidget *window, QEvent::Type type, quint64 ts)
    {
        if (!window->property(kSwallows).toBool()) return false;
        const quint64 at = window->property(kBurstAt).toULongLong();
        if (!withinBurst(at, ts)) {
            if (type == QEvent::KeyPress) window->setProperty(kBurstAt, quint64(0));
            return false;
        }
        if (type == QEvent::KeyPress && qint32(quint32(ts) - quint32(at)) > 0) window->setProperty(kBurstAt, ts);
        return true;
    }

    void drainSoon()
    {
        if (!m_wait.isActive()) m_wait.start();
        if (m_drainAsked) return;
        m_drainAsked = true;
        // Twice through the event loop: what the window's own focus handling posts when it takes the keyboard
        // (a box selecting its text) comes before the keys.
        QTimer::singleShot(0, this, [this] {
            QTimer::singleShot(0, this, [this] {
                m_drainAsked = false;
                drain();
            });
        });
    }

    void drain()
    {
        // A wait that ran out lets this drain give the keys to a window that has not taken the keyboard; a
        // window opened by one of them is waited for again.
        const bool force = std::exchange(m_force, false);
        while (!m_held.isEmpty()) {
            QWidget *front = QApplication::activeModalWidget();
            if (!front) front = QApplication::activeWindow();
            if (!front && force && g_home) {
                if (QWidget *home = g_home()) front = home->window();
            }
            if (!front) {
                // No window takes the keyboard: once the wait has run out there is nowhere left for them.
                if (!force) {
                    if (!m_wait.isActive()) m_wait.start();
                    return;
                }
                m_held.clear();
                break;
            }
            if (QApplication::activeWindow() != front && !force) {
                front->activateWindow();
                if (!m_wait.isActive()) m_wait.start();
                return;
            }
            QWidget *to = QApplication::focusWidget();
            if (!to || to->window() != front) to = front->focusWidget() ? front->focusWidget() : front;
            const QWidget *modalBefore = QApplication::activeModalWidget();
            const QPointer<QWidget> frontAlive = front;
            deliver(to, m_held.takeFirst());
            // The key closed the window in front (its loop ends once this returns) or opened one: the next key
            // waits for the event loop, as every typed key does.
            if (QApplication::activeModalWidget() != modalBefore || !frontAlive || !frontAlive->isVisible()) {
                if (!m_held.isEmpty()) drainSoon();
                return;
            }
        }
        m_wait.stop();
    }

    void deliver(QWidget *to, const HeldKey &k)
    {
        if (swallowed(to->window(), k.type, k.timestamp)) return;
        QKeyEvent e(k.type, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text, k.autoRepeat, k.count);
        e.setTimestamp(k.timestamp);
        m_delivering.insert(&e);
        QCoreApplication::sendEvent(to, &e);
        m_delivering.remove(&e);
    }

    // A modal window has closed: the keyboard goes to the window below it, and to the main screen's home when
    // none is left, without waiting for the window system (a platform without a window manager hands it to
    // nobody).
    void keyboardBack(const QPointer<QWidget> &closed)
    {
        // Shown again meanwhile: it keeps the keyboard.
        if (closed && closed->isVisible()) return;
        QWidget *below = QApplication::activeModalWidget();
        QWidget *focus = nullptr;
        if (below && below == closed.data()) below = nullptr;
        if (!below && g_home) {
            focus = g_home();
            below = focus ? focus->window() : nullptr;
        }
        if (!below || !below->isVisible()) return;
        if (QApplication::activeWindow() != below) {
            below->activateWindow();
            QApplication::setActiveWindow(below);
        }
        if (focus && focus->window() == below && focus->isVisible() && focus->isEnabled() && QApplication::focusWidget() != focus)
            focus->setFocus(Qt::OtherFocusReason);
        if (!m_held.isEmpty()) drainSoon();
    }

    QList<HeldKey> m_held;
    // Modal windows shown that have not yet held the keyboard.
    QSet<const QObject *> m_opening;
    QSet<const QEvent *> m_delivering;
    const QEvent *m_event = nullptr;
    QEvent::Type m_eventType = QEvent::None;
    QPointer<QWidget> m_eventAt;
    quint64 m_lastPress = 0;
    bool m_drainAsked = false;
    bool m_force = false;
    QTimer m_wait;
};

QPointer<KeyKeeper> g_installed;

} // namespace

void installKeyKeeper(QApplication &app)
{
    if (g_installed) return;
    g_installed = new KeyKeeper(&app);
    app.installEventFilter(g_installed);
}

void setKeyboardHome(std::function<QWidget *()> home) { g_home = std::move(home); }

void setSwallowsTypedAhead(QWidget *box) { box->setProperty(kSwallows, true); }

void setTakesNoBurst(QWidget *control) { control->setProperty(kNoBurst, true); }
