#include "foundation/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString g_dir;
QString g_made;

// Why a folder or file could not be written, as the cashier reads it.
QString cause(int err)
{
    switch (err) {
    case EROFS: return QStringLiteral("읽기 전용으로 연결된 디스크에 있습니다.");
    case EACCES: return QStringLiteral("이 사용자에게 쓰기 권한이 없습니다.");
    case EPERM: return QStringLiteral("변경할 수 없게 잠겨 있습니다.");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("디스크에 빈 공간이 없습니다.");
    case ENOTDIR: return QStringLiteral("폴더가 아니라 파일입니다.");
    default: return QStringLiteral("쓰기가 실패했습니다.");
    }
}

QString told(const QString &what, const QString &path, int err)
{
    // The system's own words only go to the terminal's error output: the folder may hold no log.
    qWarning("program folder: %s: %s", qPrintable(path), std::strerror(err));
    return what + QStringLiteral(": ") + path + u'\n' + cause(err);
}

// Writes a small file into the folder and removes it again; 0 when that worked, else the error.
int probeFolder(const QString &dir)
{
    QByteArray name = QFile::encodeName(dir + QStringLiteral("/.vokkemra-probe-XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return errno;
    // A block's worth, so a disk with no room left says so now rather than in the middle of a sale; a part
    // written is the room running out.
    const QByteArray block(4096, '\0');
    const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
    int err = n < 0 ? errno : n < block.size() ? ENOSPC : ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    ::unlink(name.constData());
    return err;
}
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

QString writeProblem(const QStringList &files)
{
    const QString dir = path();
    // The folder, or the nearest of its parents that is there when it could not be made.
    QString there = dir;
    while (!QFileInfo::exists(there) && QFileInfo(there).path() != there) there = QFileInfo(there).path();
    if (!QFileInfo(there).isDir()) return told(QStringLiteral("프로그램 폴더로 지정한 곳을 쓸 수 없습니다"), there, ENOTDIR);
    // Made when the folder was chosen; still missing, it could not be: what the parent refuses says why.
    if (there != dir) {
        const int err = probeFolder(there);
        return told(QStringLiteral("프로그램 폴더를 만들 수 없습니다"), dir, err != 0 ? err : EIO);
    }
    if (const int err = probeFolder(dir)) return told(QStringLiteral("프로그램 폴더에 쓸 수 없습니다"), dir, err);
    for (const QString &f : files) {
        if (!QFileInfo::exists(f)) continue;
        // Opened for writing without changing it: a file locked against change refuses even its owner.
        const int fd = ::open(QFile::encodeName(f).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (errno == EPERM || errno == EROFS) return told(QStringLiteral("프로그램 파일에 쓸 수 없습니다"), f, errno);
    }
    return {};
}

QString fileWriteProblem(const QString &what, const QString &file)
{
    if (!QFileInfo::exists(file)) return {};
    // Asked of the system, never opened: closing any descriptor of a database file drops every lock this
    // process holds on it, and another program then takes the file as unused and removes its log of recent
    // writes. Permissions, a read-only disk and a lock against change refuse here as they refuse the write.
    if (::access(QFile::encodeName(file).constData(), W_OK) == 0) return {};
    return told(what, file, errno);
}

} // namespace ProgramFolder
