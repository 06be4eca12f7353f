/*
 * Writes, copies and renames files so that a crash leaves no half-written file under the final
 * name. Data goes to a separate file first, is forced to disk with fsync and only then takes its
 * name by a rename. The folder is synced after the rename, because the new name is an entry of the
 * folder and not part of the file.
 */
#include "core/helpers/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// write may take fewer bytes than asked. If the first call takes 300000 of 1048576, the next
// starts there with 748576 left. An interrupted call is simply repeated.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool copyContents(int from, int to)
{
    static constexpr ssize_t Chunk = 1 << 20;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), Chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(to, buffer.constData(), n))
            return false;
    }
}
} // namespace

bool DurableFile::sync(const QString &file)
{
    return syncPath(file, O_RDONLY);
}

QString DurableFile::tempOf(const QString &file)
{
    return file + QStringLiteral(".tmp");
}

bool DurableFile::write(const QString &file, const QByteArray &data, QFileDevice::Permissions permissions)
{
    const QString temp = tempOf(file);
    // A temp file left by an interrupted run must not pass its contents or permissions on.
    QFile::remove(temp);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly)) // empty yet: the permissions are set before anything is written
        return false;
    // The order matters: flush hands Qt's buffer to the system, and only then can fsync bring it
    // to the disk.
    bool ok = f.setPermissions(permissions) && f.write(data) == data.size() && f.flush()
        && ::fsync(f.handle()) == 0;
    f.close();
    ok = ok && replace(temp, file);
    if (!ok)
        QFile::remove(temp);
    return ok;
}

bool DurableFile::replace(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

QString DurableFile::copyToNew(const QString &src, const QString &before, const QString &after)
{
    const int in = ::open(QFile::encodeName(src).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return QString();
    struct stat st;
    // mkstemps fills in the six X and needs the length of what follows them in bytes, hence the
    // encoded size: 3 for ".db".
    QByteArray name = QFile::encodeName(before) + "XXXXXX" + QFile::encodeName(after);
    const int out = ::fstat(in, &st) == 0 ? ::mkstemps(name.data(), int(QFile::encodeName(after).size())) : -1;
    if (out < 0) {
        ::close(in);
        return QString();
    }
    // mkstemps creates the file for its owner only. The mask drops the file type: 0100644 becomes
    // 0644.
    bool ok = ::fchmod(out, st.st_mode & 07777) == 0 && copyContents(in, out) && ::fsync(out) == 0;
    // close comes first so that it runs even after a failed step.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) {
        ::unlink(name.constData());
        return QString();
    }
    return QFile::decodeName(name);
}

DurableFile::Taken DurableFile::renameNew(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const QString folder = QFileInfo(to).absolutePath();
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        syncPath(folder, O_RDONLY | O_DIRECTORY);
        return Taken::Yes;
    }
    if (errno == EEXIST)
        return Taken::Exists;
    // These three mean that the flag or call is not supported; any other error is a real failure.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Taken::Failed;
    // A file system without that rename (a network share): the name is taken
    // by creating it, which only one can, and then filled by the rename.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? Taken::Exists : Taken::Failed;
    ::close(fd);
    // Replaces the empty placeholder just created; if that fails, the placeholder is removed to
    // free the name.
    if (::rename(source.constData(), target.constData()) != 0) {
        ::unlink(target.constData());
        return Taken::Failed;
    }
    syncPath(folder, O_RDONLY | O_DIRECTORY);
    return Taken::Yes;
}
