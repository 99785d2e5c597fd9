#pragma once
// A counter killed in the middle of a sale and started again, as a power cut leaves it: the test program plays
// both runs in processes of its own, on a copy of this counter's folder, and takes back the simulated card
// host's ledger those runs left.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>
#include <functional>

#include "foundation/program_folder.h"
#include "platform/card_libs.h"
#include "cards/card_lib_choice.h"

namespace vktest {

// The environment variables naming the copied folder: the first run is killed there, the second started on it.
inline const char *const kKilledHome = "VK_KILLED_HOME";
inline const char *const kRestartedHome = "VK_RESTARTED_HOME";

// The folder of the run this process plays; empty in the test program's own run.
inline QString childHome()
{
    return qEnvironmentVariableIsSet(kKilledHome) ? qEnvironmentVariable(kKilledHome) : qEnvironmentVariable(kRestartedHome);
}

} // namespace vktest

// The sample counter prepared in `home`; in a run of its own on a counter's folder copied as it was, that folder
// taken as it is (nothing prepared again).
#define VK_PREPARE_KILLABLE_COUNTER(home, port)                     \
    do {                                                            \
        if (!vktest::childHome().isEmpty()) {                       \
            ProgramFolder::set(vktest::childHome());                \
            LoadPosSet();                                           \
            frmMain::setScanPort(&(port));                          \
        } else {                                                    \
            VK_PREPARE_SAMPLE_COUNTER(home, port);                  \
        }                                                           \
    } while (0)

namespace vktest {

// The program folder copied as it is, but for the single-instance lock the running test program holds.
inline bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(from).relativeFilePath(it.next());
        if (rel == QLatin1String("VokKemra.lock")) continue;
        const QString target = QDir(to).filePath(rel);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(it.filePath(), target)) return false;
    }
    return true;
}

// This test program run again on `folder` as the run `which` (kKilledHome or kRestartedHome), for the test
// function `function` and the current data row; a killed run must end by a crash, the other normally.
inline void runOnCopy(const char *which, const QString &folder, const QString &function, bool killed)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(which), folder);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    p.start(QCoreApplication::applicationFilePath(), {tag.isEmpty() ? function : function + u':' + tag});
    if (!p.waitForFinished(180000)) {
        // A run stuck on a window: ended, with what it said on the way.
        p.kill();
        p.waitForFinished(30000);
        QVERIFY2(false, p.readAll().constData());
    }
    // The platform's warnings left out: a failure's message is cut, and what the run saw comes last.
    QByteArray out;
    for (const QByteArray &line : p.readAll().split('\n'))
        if (!line.startsWith("QWARN") && !line.contains("XDG_RUNTIME_DIR")) out += line + '\n';
    if (killed) QVERIFY2(p.exitStatus() == QProcess::CrashExit, out.constData());
    else QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out.constData());
}

// The run `kKilledHome` of `function` on `folder` killed by this test program (SIGKILL, as a power cut) the
// moment `instant` holds, which it checks every `everyMs` ms; the run must still be going then.
inline void runOnCopyKilledWhen(const QString &folder, const QString &function, const std::function<bool()> &instant, int everyMs = 20)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kKilledHome), folder);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    p.start(QCoreApplication::applicationFilePath(), {tag.isEmpty() ? function : function + u':' + tag});
    QElapsedTimer waited;
    waited.start();
    bool reached = false;
    while (p.state() != QProcess::NotRunning && waited.elapsed() < 120000 && !(reached = instant())) p.waitForFinished(everyMs);
    const bool running = p.state() != QProcess::NotRunning;
    p.kill();
    p.waitForFinished(30000);
    QVERIFY2(reached && running, p.readAll().constData());
}

// One host for both folders: this counter's host takes the ledger the runs on the copy left.
inline void takeLedgerOf(const QString &folder)
{
    const QString ledger = ProgramFolder::file(QStringLiteral("CardHost/ledger.txt"));
    const QString theirs = QDir(folder).filePath(QStringLiteral("CardHost/ledger.txt"));
    QFile::remove(ledger);
    // A host that never approved anything keeps no ledger.
    if (QFile::exists(theirs)) {
        QVERIFY(QDir().mkpath(QFileInfo(ledger).path()));
        QVERIFY(QFile::copy(theirs, ledger));
    }
    if (CardLibSimulator *host = gpCardLibSimulator()) {
        host->keepLedgerIn(QString());
        host->keepLedgerIn(ledger);
    }
}

} // namespace vktest
