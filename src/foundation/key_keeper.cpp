#include "foundation/key_keeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "platform/x11_keys.h"

namespace {

// A window whose buttons are picked by the characters typed (a digit names one): its Enter follows no code.
const char *const kPicksByKeys = "vkPicksByKeys";

const char *const kSwallows = "vkSwallowsTypedAhead";
// The typing time at which a window that swallows typed-ahead keys showed (0: unknown).
const char *const kShownAt = "vkShownAt";
const char *const kBeeped = "vkBeeped";
// The order in which modal windows and pop-ups showed: a key being handled lets the keys behind it go only to a
// window shown after it was handed on.
const char *const kShowOrder = "vkShowOrder";

// How long keys wait for a window that was shown to take the keyboard before it is given the keyboard all the
// same, and how often the keys look again for a window to go to.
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
    // The widget the key was typed at, when it was one (not a window of the window system).
    QPointer<QWidget> aimedAt;

    static HeldKey of(const QKeyEvent *e, QObject *at)
    {
        return {e->type(),          e->key(),         e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                e->nativeModifiers(), e->text(),      e->isAutoRepeat(), quint16(e->count()), e->timestamp(),
                at->isWidgetType() ? static_cast<QWidget *>(at) : nullptr};
    }
    bool press() const { return type == QEvent::KeyPress; }
    // A character of a code (Space presses a button, it is none).
    bool typesCharacter() const { return !text.isEmpty() && text.at(0).isLetterOrNumber(); }
    bool enter() const { return key == Qt::Key_Return || key == Qt::Key_Enter; }
};

// Typing times are the window system's milliseconds, which wrap; 0 is a key without one. A key typed in the
// millisecond the window showed was typed before anyone could see it.
bool typedBefore(quint64 ts, quint64 shownAt) { return ts != 0 && shownAt != 0 && qint32(quint32(ts) - quint32(shownAt)) <= 0; }

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

class KeyKeeper final : public QObject {
public:
    explicit KeyKeeper(QObject *parent) : QObject(parent)
    {
        m_wait.setInterval(kWindowWaitMs);
        connect(&m_wait, &QTimer::timeout, this, [this] { waited(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return keyEvent(watched, static_cast<QKeyEvent *>(event));
        case QEvent::WindowActivate:
            if (QWidget *w = windowOf(watched)) {
                m_opening.remove(w);
                pumpSoon();
            }
            return false;
        case QEvent::Show:
            if (QWidget *w = windowOf(watched)) {
                if (w->isModal() || w->windowType() == Qt::Popup) w->setProperty(kShowOrder, ++m_shown);
                if (w->isModal()) m_opening.insert(w);
                if (w->property(kSwallows).toBool()) {
                    w->setProperty(kShownAt, typingNow());
                    w->setProperty(kBeeped, false);
                }
            }
            return false;
        case QEvent::Hide:
            if (QWidget *w = windowOf(watched)) {
                m_opening.remove(w);
                // Once the window's own code has run on from its closing (it may put the keyboard somewhere
                // itself, or clear what the keys left): handing the keyboard over during the hide would move
                // it under that code's feet. Keys wait for it.
                if (w->isModal()) {
                    ++m_closing;
                    QTimer::singleShot(0, this, [this, closed = QPointer<QWidget>(w)] {
                        --m_closing;
                        keyboardBack(closed);
                    });
                }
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

    // Every typed key, wherever the window system aimed it, joins the queue; keys the program sends itself go
    // where it sends them.
    bool keyEvent(QObject *watched, QKeyEvent *e)
    {
        if (!e->spontaneous() || m_delivering.contains(e)) return false;
        noteTypingTime(e->timestamp());
        m_held.append(HeldKey::of(e, watched));
        e->accept();
        pump();
        return true;
    }

    // The window system's clock against ours: a key reaches the program no sooner than it was typed, so the
    // largest difference seen is the closest to the true one (and never more).
    void noteTypingTime(quint64 ts)
    {
        if (ts == 0) return;
        const quint32 offset = quint32(ts) - quint32(monotonicMs());
        if (!m_haveOffset || qint32(offset - m_offset) > 0) m_offset = offset;
        m_haveOffset = true;
    }
    quint64 typingNow() const
    {
        if (!m_haveOffset) return 0;
        const quint32 now = quint32(monotonicMs()) + m_offset;
        return now ? now : 1;
    }

    // Where the next key goes now; null while it must wait: a window is closing or opening, no window holds
    // the keyboard, or a key handed on before is still being handled (it stores, waits on a server) and has
    // opened no window of its own.
    QWidget *target() const
    {
        if (m_closing > 0) return nullptr;
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *front = popup ? popup : modal;
        if (!m_handling.isEmpty()) {
            if (!front || front->property(kShowOrder).toULongLong() <= m_handling.last()) return nullptr;
        }
        if (popup) return popup->focusWidget() ? popup->focusWidget() : popup;
        if (!front) front = QApplication::activeWindow();
        if (!front || !front->isVisible()) return nullptr;
        if (m_opening.contains(front) && QApplication::activeWindow() != front) return nullptr;
        QWidget *to = QApplication::focusWidget();
        if (!to || to->window() != front) to = front->focusWidget() ? front->focusWidget() : front;
        return to;
    }

    // Hands the keys on while they may go; a key that opens a window hands on the keys behind it from that
    // window's own event loop.
    void pump()
    {
        while (!m_held.isEmpty()) {
            QWidget *to = target();
            if (!to) {
                if (!m_wait.isActive()) m_wait.start();
                return;
            }
            handOn(to, m_held.takeFirst());
        }
        m_wait.stop();
        // Keys the window system still holds may come now.
        if (target()) x11KeysMayGoOn();
    }

public:
    // No key may be handed on now: one waits, or the program is not free to take one.
    bool waiting() const { return !m_held.isEmpty() || !target(); }

private:
    void pumpSoon()
    {
        if (m_pumpAsked) return;
        m_pumpAsked = true;
        // Twice through the event loop: what the window's own focus handling posts when it takes the keyboard
        // (a box selecting its text) comes before the keys.
        QTimer::singleShot(0, this, [this] {
            QTimer::singleShot(0, this, [this] {
                m_pumpAsked = false;
                pump();
            });
        });
    }

    void handOn(QWidget *to, const HeldKey &k)
    {
        // A key typed at a widget of the window that takes it goes to that widget.
        if (k.aimedAt && k.aimedAt->window() == to->window() && k.aimedAt->isVisible()) to = k.aimedAt;
        QWidget *window = to->window();
        if (window->property(kSwallows).toBool() && typedBefore(k.timestamp, window->property(kShownAt).toULongLong())) {
            if (k.press() && !window->property(kBeeped).toBool()) {
                window->setProperty(kBeeped, true);
                QApplication::beep();
            }
            return;
        }
        if (k.press()) {
            const bool afterCharacterAtButton = std::exchange(m_charAtButton, false);
            if (k.typesCharacter()) to = homeForCode(to);
            if (k.typesCharacter() && qobject_cast<QAbstractButton *>(to) && !to->window()->property(kPicksByKeys).toBool()) m_charAtButton = true;
            // The Enter ending a code typed at a button presses nothing.
            if (k.enter() && afterCharacterAtButton && qobject_cast<QAbstractButton *>(to)) {
                QApplication::beep();
                return;
            }
        }
        QKeyEvent e(k.type, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text, k.autoRepeat, k.count);
        e.setTimestamp(k.timestamp);
        m_delivering.insert(&e);
        m_handling.append(m_shown);
        QCoreApplication::sendEvent(to, &e);
        m_handling.removeLast();
        m_delivering.remove(&e);
    }

    // A code reaching the main screen while the keyboard rests on one of its buttons goes to the home (the
    // sales grid) with the keyboard.
    static QWidget *homeForCode(QWidget *to)
    {
        if (!g_home || !qobject_cast<QAbstractButton *>(to)) return to;
        QWidget *home = g_home();
        if (!home || home == to || home->window() != to->window() || qobject_cast<QAbstractButton *>(home) || !home->isVisible()
            || !home->isEnabled())
            return to;
        home->setFocus(Qt::OtherFocusReason);
        return home;
    }

    // Keys have waited a while: a window shown that never took the keyboard is given it, and the main screen
    // when no window has it. Nothing typed is ever dropped for want of a window.
    void waited()
    {
        if (m_held.isEmpty()) {
            m_wait.stop();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && m_opening.contains(modal)) {
            m_opening.remove(modal);
            giveKeyboard(modal, nullptr);
        } else if (!modal && !QApplication::activeWindow() && m_closing == 0) {
            keyboardBack(nullptr);
        }
        pump();
    }

    static void giveKeyboard(QWidget *window, QWidget *focus)
    {
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            QApplication::setActiveWindow(window);
        }
        if (focus && focus->window() == window && focus->isVisible() && focus->isEnabled() && QApplication::focusWidget() != focus)
            focus->setFocus(Qt::OtherFocusReason);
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
        if (below && below->isVisible()) giveKeyboard(below, focus);
        pumpSoon();
    }

    QList<HeldKey> m_held;
    // For each key being handled (a key that opens a window is handled while the window is open), the last
    // window shown when it was handed on.
    QList<quint64> m_handling;
    quint64 m_shown = 0;
    // Modal windows shown that have not yet held the keyboard.
    QSet<const QObject *> m_opening;
    // Modal windows hidden whose keyboard has not been given back yet.
    int m_closing = 0;
    QSet<const QEvent *> m_delivering;
    // The last key handed on typed a character at a button.
    bool m_charAtButton = false;
    bool m_pumpAsked = false;
    quint32 m_offset = 0;
    bool m_haveOffset = false;
    QTimer m_wait;
};

QPointer<KeyKeeper> g_installed;

} // namespace

void installKeyKeeper(QApplication &app)
{
    if (g_installed) return;
    g_installed = new KeyKeeper(&app);
    app.installEventFilter(g_installed);
    setX11KeysHeldWhile([] { return g_installed && g_installed->waiting(); });
}

void setKeyboardHome(std::function<QWidget *()> home) { g_home = std::move(home); }

void setSwallowsTypedAhead(QWidget *window) { window->setProperty(kSwallows, true); }

void setPicksByKeys(QWidget *window) { window->setProperty(kPicksByKeys, true); }
