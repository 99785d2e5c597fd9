#include "platform/x11_keys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QLibrary>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdint>

namespace {

// A key as the X protocol carries it: 32 bytes, the same for a press and a release.
struct XKeyEvent {
    uint8_t response_type;
    uint8_t detail; // the key's code
    uint16_t sequence;
    uint32_t time;
    uint32_t root, event, child;
    int16_t root_x, root_y, event_x, event_y;
    uint16_t state;
    uint8_t same_screen;
    uint8_t pad;
};
static_assert(sizeof(XKeyEvent) == 32, "an X event is 32 bytes");

constexpr uint8_t kKeyPress = 2, kKeyRelease = 3;
// Set on an event another client (or this one) sent.
constexpr uint8_t kSentEvent = 0x80;
constexpr uint32_t kNoWindow = 0, kNoEventMask = 0;

// The two calls of the X connection's own library that send a key again. Qt's X11 platform has loaded that
// library already; it is looked up at run time so that the program builds without its development files.
struct XcbCookie {
    unsigned int sequence;
};
using SendEvent = XcbCookie (*)(void *connection, uint8_t propagate, uint32_t destination, uint32_t eventMask, const char *event);
using Flush = int (*)(void *connection);
SendEvent g_sendEvent = nullptr;
Flush g_flush = nullptr;
std::function<bool()> g_waiting;
bool programWaits() { return g_waiting && g_waiting(); }

// How long a key let through may take to reach the program before the keys behind it go on without it (Qt
// drops a key no window may take).
constexpr int kReachMs = 200;
// How long a key sent again may take to come back.
constexpr int kBackMs = 1000;
// Held keys look for a window that takes them this often.
constexpr int kWaitMs = 300;

QWindow *topOf(QWindow *w)
{
    while (w && w->parent()) w = w->parent();
    return w;
}

QWindow *windowOf(uint32_t id)
{
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id) return w;
    return nullptr;
}

// The window a key would go to now: the one with the keyboard, else the one the window system named.
QWindow *keyWindow(uint32_t named)
{
    QWindow *w = QGuiApplication::focusWindow();
    return topOf(w ? w : windowOf(named));
}

// No window takes a key aimed at w: there is none, it is gone from the screen, or the modal window in front
// keeps it from the keyboard (as Qt judges when it drops the key; a pop-up takes the keys itself).
bool nowhere(QWindow *w)
{
    if (!w || !w->isVisible()) return true;
    if (QApplication::activePopupWidget()) return false;
    QWindow *modal = QGuiApplication::modalWindow();
    return modal && w != modal && !modal->isAncestorOf(w, QWindow::IncludeTransients);
}

class Holder final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Holder(QApplication &app) : QObject(&app)
    {
        m_reach.setSingleShot(true);
        connect(&m_reach, &QTimer::timeout, this, [this] { reached(); });
        m_wait.setSingleShot(true);
        m_wait.setInterval(kWaitMs);
        connect(&m_wait, &QTimer::timeout, this, [this] { waited(); });
        connect(&app, &QGuiApplication::focusWindowChanged, this, [this] { next(); });
        app.installNativeEventFilter(this);
        app.installEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t") return false;
        // Every X event starts with its kind.
        const uint8_t kind = *static_cast<const uint8_t *>(message) & ~kSentEvent;
        if (kind != kKeyPress && kind != kKeyRelease) return false;
        auto *k = static_cast<XKeyEvent *>(message);
        // A key sent again comes back marked as sent; only one is on its way at a time.
        const bool back = (k->response_type & kSentEvent) && m_sent;
        if (back) {
            m_sent = false;
            m_reach.stop();
        }
        const QByteArray bytes(reinterpret_cast<const char *>(k), sizeof(*k));
        if (!back && (m_reaching || m_sent || !m_held.isEmpty())) {
            m_held.append(bytes);
            waitForTheKeyboard();
            return true;
        }
        QWindow *to = keyWindow(k->event);
        // A key let through while the program's queue is not free would meet Qt's window checks at a moment no
        // one can foresee (a window the key before opens then would make Qt drop it): it waits here instead.
        if (nowhere(to) || programWaits()) {
            // A key come back is the oldest of those held.
            if (back) m_held.prepend(bytes);
            else m_held.append(bytes);
            waitForTheKeyboard();
            return true;
        }
        // Aimed at the window that has the keyboard now, whichever it was sent to (one gone meanwhile, a payment
        // window closed, would make Qt drop it).
        k->event = uint32_t(to->winId());
        m_reaching = true;
        m_reachingKind = kind;
        m_reachingCode = k->detail;
        m_reach.start(kReachMs);
        return false;
    }

protected:
    // The key let through has reached the program (its shortcut check comes first).
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_reaching) return false;
        const QEvent::Type t = event->type();
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress && t != QEvent::KeyRelease) return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool press = t != QEvent::KeyRelease;
        if (!ke->spontaneous() || press != (m_reachingKind == kKeyPress) || ke->nativeScanCode() != m_reachingCode) return false;
        m_reaching = false;
        m_reach.stop();
        // Once its handling has begun (a window it opens is on the screen), the next may follow.
        QTimer::singleShot(0, this, [this] { next(); });
        return false;
    }

private:
    // A key let through never reached the program, or one sent again never came back: the next goes on.
    void reached()
    {
        m_reaching = false;
        m_sent = false;
        next();
    }

    // The oldest key held goes to the window that has the keyboard, through the window system, so that Qt aims
    // it there when it comes back.
public:
    void next()
    {
        if (m_held.isEmpty() || m_reaching || m_sent || programWaits()) return;
        QWindow *to = topOf(QGuiApplication::focusWindow());
        if (nowhere(to)) return;
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return;
        QByteArray bytes = m_held.takeFirst();
        auto *k = reinterpret_cast<XKeyEvent *>(bytes.data());
        k->event = uint32_t(to->winId());
        k->child = kNoWindow;
        // Sent to the window's own client, this program.
        g_sendEvent(x11->connection(), 0, k->event, kNoEventMask, bytes.constData());
        g_flush(x11->connection());
        m_sent = true;
        m_reach.start(kBackMs);
        if (m_held.isEmpty()) m_wait.stop();
    }

private:
    void waitForTheKeyboard()
    {
        if (!m_wait.isActive()) m_wait.start();
    }

    // Held keys not on their way yet: a window may take them without a change of the keyboard's window (the
    // modal window that kept them closed before it had it); the window in front is asked for the keyboard
    // again. A typed key is never dropped for want of a window.
    void waited()
    {
        next();
        if (m_held.isEmpty() || m_sent || m_reaching) return;
        if (QWindow *front = QGuiApplication::modalWindow()) front->requestActivate();
        m_wait.start();
    }

    QList<QByteArray> m_held;
    bool m_sent = false;      // one sent again, not back yet
    bool m_reaching = false;  // one let through, not at the program yet
    uint8_t m_reachingKind = 0;
    uint8_t m_reachingCode = 0;
    QTimer m_reach, m_wait;
};

QPointer<Holder> g_holder;

} // namespace

void installX11KeyHolder(QApplication &app)
{
    if (g_holder || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    QLibrary xcb(QStringLiteral("xcb"), 1);
    g_sendEvent = reinterpret_cast<SendEvent>(xcb.resolve("xcb_send_event"));
    g_flush = reinterpret_cast<Flush>(xcb.resolve("xcb_flush"));
    // Without them a held key could not go on: nothing is held.
    if (!g_sendEvent || !g_flush) return;
    g_holder = new Holder(app);
}

void setX11KeysHeldWhile(std::function<bool()> waiting) { g_waiting = std::move(waiting); }

void x11KeysMayGoOn()
{
    if (g_holder) g_holder->next();
}
