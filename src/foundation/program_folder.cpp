#include "foundation/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
QString g_dir;
QString g_made;
}

namespace ProgramFolder {

QString init(const QStringList &args)
{
    QString dir;
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--home")) dir = args[i + 1];
    if (dir.isEmpty()) dir = qEnvironmentVariable("VOKKEMRA_HOME");
    if (dir.isEmpty()) {
        QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        if (xdg.isEmpty()) xdg = QDir::homePath() + QStringLiteral("/.local/share");
        dir = xdg + QStringLiteral("/VokKemra");
    }
    set(dir);
    return g_dir;
}

void set(const QString &dir)
{
    // The folder holds the cashiers' passwords, the customers and the sales: everything this program creates
    // from now on (the folder itself, databases with their journals, receipts, logs, backups) is its user's alone.
    ::umask(S_IRWXG | S_IRWXO);
    g_made.clear();
    for (QString p = QDir::cleanPath(QDir(dir).absolutePath()); !QFileInfo::exists(p);) {
        g_made = p;
        const QString up = QFileInfo(p).path();
        if (up == p) break;
        p = up;
    }
    QDir().mkpath(dir);
    g_dir = QDir(dir).absolutePath();
}

QString made() { return g_made; }

QString path()
{
    if (g_dir.isEmpty()) init({});
    return g_dir;
}

QString file(const QString &relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    while (rel.startsWith(u'/')) rel.remove(0, 1);
    return path() + u'/' + rel;
}

} // namespace ProgramFolder
