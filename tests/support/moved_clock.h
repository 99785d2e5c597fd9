#pragma once
// A counter's program started with its clock moved, as on the day a shop meets: libfaketime is loaded before the
// program (LD_PRELOAD), so its clock reads the moment given when it starts and runs on from there. Its timers keep
// the real clock, and nothing it does not start (the database server) is moved.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

namespace vktest {

// The library's path (Debian's package faketime), empty when it is not installed.
inline QString fakeTimeLibrary()
{
    for (const QString &lib : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs))
        if (const QString path = QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1").arg(lib); QFile::exists(path)) return path;
    const QString plain = QStringLiteral("/usr/lib/faketime/libfaketime.so.1");
    return QFile::exists(plain) ? plain : QString();
}

inline QString clockText(const QDateTime &at) { return at.toString(QStringLiteral("'@'yyyy-MM-dd HH:mm:ss")); }

inline void preloadFakeTime(QProcessEnvironment &env)
{
    const QString before = env.value(QStringLiteral("LD_PRELOAD"));
    env.insert(QStringLiteral("LD_PRELOAD"), before.isEmpty() ? fakeTimeLibrary() : fakeTimeLibrary() + u':' + before);
    // Waits and timers stay on the real clock, so a bounded wait is bounded.
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
}

// `env` made to start a program whose clock reads `at` (local time) when it starts.
inline void moveClock(QProcessEnvironment &env, const QDateTime &at)
{
    preloadFakeTime(env);
    env.insert(QStringLiteral("FAKETIME"), clockText(at));
}

// The clock read from the file `clockFile`, looked at again whenever the program reads its clock: a program
// started with `env` so made moves its own clock when it writes the file (setClockFile), at the step chosen.
inline void clockFromFile(QProcessEnvironment &env, const QString &clockFile)
{
    preloadFakeTime(env);
    env.remove(QStringLiteral("FAKETIME"));
    env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), clockFile);
    env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
}
inline bool setClockFile(const QString &clockFile, const QDateTime &at)
{
    QFile f(clockFile);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(clockText(at).toLatin1() + '\n') > 0;
}

} // namespace vktest

// In a test function whose counters run with their clock moved: skipped, saying why, without the library.
#define VK_NEED_MOVED_CLOCK()                                                                                  \
    do {                                                                                                       \
        if (vktest::fakeTimeLibrary().isEmpty())                                                               \
            QSKIP("libfaketime is not installed (Debian package faketime): a counter's clock cannot be moved"); \
    } while (0)
