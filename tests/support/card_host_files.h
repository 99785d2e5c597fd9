#pragma once
// The simulated card host's files in a counter's program folder: the script a person leaves for it, and its
// record of what it did with each line.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include "foundation/program_folder.h"

namespace vktest {

// A file of the host's folder in the program folder `folder` (empty: the program's own).
inline QString cardHostFile(const char *name, const QString &folder = QString())
{
    const QString relative = QStringLiteral("CardHost/") + QLatin1String(name);
    return folder.isEmpty() ? ProgramFolder::file(relative) : folder + u'/' + relative;
}

// The host's next answers, as a person leaves them in its script file.
inline bool writeCardHostScript(const QString &text, const QString &folder = QString())
{
    const QString path = cardHostFile("script.txt", folder);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    const QByteArray bytes = text.toUtf8();
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What the host did with its script so far.
inline QString cardHostRecord(const QString &folder = QString())
{
    QFile f(cardHostFile("script-used.txt", folder));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One request the host received, as its record keeps it: the library call, the request's bytes, the result and
// the reply's bytes (bytes outside printable ASCII written as \xNN).
struct HostRequest {
    QString call, request, result, reply;
};

// Every request the host received so far, in order.
inline QList<HostRequest> hostRequests(const QString &folder = QString())
{
    QList<HostRequest> out;
    QFile f(cardHostFile("requests.txt", folder));
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        const QList<QByteArray> p = line.split('\t');
        if (p.size() < 4) continue;
        out << HostRequest{QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromUtf8(p[3]), QString::fromUtf8(p.value(4))};
    }
    return out;
}

} // namespace vktest
