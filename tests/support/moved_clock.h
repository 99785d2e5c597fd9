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

// `env` made to start a program whose clock reads `at` (local time) when it starts.
inline void moveClock(QProcessEnvironment &env, const QDateTime &at)
{
    const QString before = env.value(QStringLiteral("LD_PRELOAD"));
    env.insert(QStringLiteral("LD_PRELOAD"), before.isEmpty() ? fakeTimeLibrary() : fakeTimeLibrary() + u':' + before);
    env.insert(QStringLiteral("FAKETIME"), at.toString(QStringLiteral("'@'yyyy-MM-dd HH:mm:ss")));
    // Waits and timers stay on the real clock, so a bounded wait is bounded.
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
}

} // namespace vktest

// In a test function whose counters run with their clock moved: skipped, saying why, without the library.
#define VK_NEED_MOVED_CLOCK()                                                                                  \
    do {                                                                                                       \
        if (vktest::fakeTimeLibrary().isEmpty())                                                               \
            QSKIP("libfaketime is not installed (Debian package faketime): a counter's clock cannot be moved"); \
    } while (0)
