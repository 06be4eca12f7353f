#include "core/helpers/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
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
    QFile::remove(temp);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly)) // empty yet: the permissions are set before anything is written
        return false;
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
