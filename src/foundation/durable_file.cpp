/*
 * Puts a file's bytes on disk, either by replacing the target through a temporary file or by
 * creating it under a name that must be free. Both functions write all, fsync, close and only then
 * sync the folder; a failure before the folder sync removes the file they made.
 */
#include "foundation/durable_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            // An interrupted write took no byte, so it is simply repeated. A short write only
            // moves p on: 10 bytes taken as 6 and 4 need two rounds.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A new or renamed entry of the folder is only kept once the folder itself is.
void syncFolderOf(const QString &path)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

bool gbWriteFileDurably(const QString &path, const QByteArray &data)
{
    const QByteArray target = QFile::encodeName(path);
    // mkstemp fills in the six X's in place, so tmp holds the real name for the rename and unlink
    // below.
    QByteArray tmp = target + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data()); // created 0600
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when ok is
    // already false.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(tmp.constData());
        return false;
    }
    syncFolderOf(path);
    return true;
}

bool gbCreateFileDurably(const QString &path, const QByteArray &data, bool *existed)
{
    if (existed) *existed = false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (existed) *existed = errno == EEXIST;
        return false;
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // O_EXCL made sure that this call created the file, so the unlink does not remove an earlier
    // one.
    if (!ok) {
        ::unlink(name.constData());
        return false;
    }
    syncFolderOf(path);
    return true;
}
