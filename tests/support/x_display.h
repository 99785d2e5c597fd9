#pragma once
// An X server of the program's own (Xvfb, 1024x768) and the keyboard and mouse of its test extension, as a
// keyboard, a keyboard scanner and a mouse make keys and clicks: each goes to the window that holds the X
// keyboard focus when the server hands it on.
#include <QFile>
#include <QLibrary>
#include <QList>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vktest {

// Started on a display number it picks itself (-displayfd), so runs side by side never meet; DISPLAY and
// QT_QPA_PLATFORM are set for it, before the application object is made. Nothing is set when none starts.
class OwnXServer {
public:
    OwnXServer()
    {
        const QByteArray told = m_dir.filePath(QStringLiteral("display")).toLocal8Bit();
        m_server = fork();
        if (m_server == 0) {
            // The server ends with the program, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int fd = ::open(told.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, 3) < 0) _exit(127);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        QString display;
        for (int waited = 0; m_server > 0 && waited < 10000 && display.isEmpty(); waited += 20) {
            QFile f(QString::fromLocal8Bit(told));
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray number = f.readAll();
                if (number.endsWith('\n')) display = u':' + QString::fromLatin1(number.trimmed());
            }
            if (waitpid(m_server, nullptr, WNOHANG) == m_server) break;
            if (display.isEmpty()) usleep(20000);
        }
        if (!display.isEmpty()) {
            qputenv("DISPLAY", display.toLocal8Bit());
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
    }
    ~OwnXServer()
    {
        if (m_server <= 0) return;
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
    OwnXServer(const OwnXServer &) = delete;
    OwnXServer &operator=(const OwnXServer &) = delete;

private:
    QTemporaryDir m_dir;
    pid_t m_server = -1;
};

// The keyboard and mouse of the X server's test extension, reached through the X client libraries Qt itself loads.
class XInput {
public:
    bool open()
    {
        QLibrary x11(QStringLiteral("X11"), 6), xtst(QStringLiteral("Xtst"), 6);
        m_open = reinterpret_cast<OpenDisplay>(x11.resolve("XOpenDisplay"));
        m_code = reinterpret_cast<KeysymToKeycode>(x11.resolve("XKeysymToKeycode"));
        m_flush = reinterpret_cast<Flush>(x11.resolve("XFlush"));
        m_key = reinterpret_cast<FakeKey>(xtst.resolve("XTestFakeKeyEvent"));
        m_motion = reinterpret_cast<FakeMotion>(xtst.resolve("XTestFakeMotionEvent"));
        m_button = reinterpret_cast<FakeButton>(xtst.resolve("XTestFakeButtonEvent"));
        if (!m_open || !m_code || !m_flush || !m_key || !m_motion || !m_button) return false;
        m_display = m_open(qgetenv("DISPLAY").constData());
        return m_display != nullptr;
    }
    // A key and the time since the one before.
    struct Typed {
        QChar key;
        unsigned long gapMs;
    };
    // Keys pressed and released one after another, `msApart` between presses as the server takes them (0: all
    // at once), handed to the server now. Digits, '/', and the keys of keySym().
    void type(const QString &keys, unsigned long msApart = 0)
    {
        QList<Typed> typed;
        for (QChar c : keys) typed.append({c, typed.isEmpty() ? 0 : msApart});
        type(typed);
    }
    // Each key `gapMs` after the one before.

    void type(const QList<Typed> &keys)
    {
        for (const Typed &t : keys) {
            const unsigned int code = m_code(m_display, keySym(t.key));
            m_key(m_display, code, 1, t.gapMs);
            m_key(m_display, code, 0, 0);
        }
        m_flush(m_display);
    }
    // '\r' Enter, '\x1b' Esc, '\x7f' Delete, kF2 F2.
    static unsigned long keySym(QChar c)
    {
        switch (c.unicode()) {
        case u'\r': return 0xff0d;
        case 0x1b: return 0xff1b;
        case 0x7f: return 0xffff;
        case kF2: return 0xffbf;
        default: return c.unicode();
        }
    }
    static constexpr char16_t kF2 = 0xe002;
    // A left click at the middle of `w`.
    void click(const QWidget *w)
    {
        const QPoint at = w->mapToGlobal(w->rect().center());
        m_motion(m_display, -1, at.x(), at.y(), 0);
        m_button(m_display, 1, 1, 0);
        m_button(m_display, 1, 0, 0);
        m_flush(m_display);
    }

private:
    using OpenDisplay = void *(*)(const char *);
    using KeysymToKeycode = unsigned char (*)(void *, unsigned long);
    using Flush = int (*)(void *);
    using FakeKey = int (*)(void *, unsigned int, int, unsigned long);
    using FakeMotion = int (*)(void *, int, int, int, unsigned long);
    using FakeButton = int (*)(void *, unsigned int, int, unsigned long);
    OpenDisplay m_open = nullptr;
    KeysymToKeycode m_code = nullptr;
    Flush m_flush = nullptr;
    FakeKey m_key = nullptr;
    FakeMotion m_motion = nullptr;
    FakeButton m_button = nullptr;
    void *m_display = nullptr;
};

} // namespace vktest
