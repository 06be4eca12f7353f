#include "core/ProgramLock.h"

#include "core/AppPaths.h"
#include "core/Msg.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

ProgramLock::~ProgramLock()
{
    release();
}

QString ProgramLock::lockFile()
{
    return AppPaths::programFile(QStringLiteral("dat/redazaz.lock"));
}

namespace {
// The system's reason in the operator's words: its own text is English.
QString reasonText(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    default:
        return QStringLiteral("系统错误号 %1").arg(err);
    }
}

QString notItsOwnText(const QString &file)
{
    return QStringLiteral("%1 不是普通文件，本系统不能启动。请删除它后再启动本系统。").arg(QDir::toNativeSeparators(file));
}
} // namespace

bool ProgramLock::acquire()
{
    if (held())
        return true;
    m_problem.clear();
    const QString file = lockFile();
    const QByteArray path = QFile::encodeName(file);
    // the folder a new database goes into; a program folder that is not there is not made
    QDir(AppPaths::programDir()).mkdir(QStringLiteral("dat"));
    // Read-only is enough for flock, and lets every user who may run the
    // program open the file. Close-on-exec: a workbook reader started by the
    // program must not keep the folder locked after the program has gone.
    // Non-blocking: a named pipe in the lock's place would hold the open
    // until some writer came. No following of links: a link would make the
    // lock (or, dangling, a new file) somewhere else. Anything but the
    // folder's own plain file is refused.
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        m_problem = ::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)
            ? notItsOwnText(file)
            : QStringLiteral("不能建立文件 %1（%2），本系统不能启动。")
                  .arg(QDir::toNativeSeparators(file), reasonText(err));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_problem = notItsOwnText(file);
        return false;
    }
    // a second name of one file would lock two folders as one
    if (st.st_nlink > 1) {
        ::close(fd);
        m_problem = QStringLiteral("%1 另有名字链接到它，不是本程序目录自己的文件，本系统不能启动。"
                                   "请删除它后再启动本系统。")
                        .arg(QDir::toNativeSeparators(file));
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        m_problem = err == EWOULDBLOCK
            ? QStringLiteral("本系统已经在程序目录 %1 上运行，不能再启动一个。")
                  .arg(QDir::toNativeSeparators(AppPaths::programDir()))
            : QStringLiteral("不能锁定文件 %1（%2），本系统不能启动。")
                  .arg(QDir::toNativeSeparators(file), reasonText(err));
        return false;
    }
    m_fd = fd;
    return true;
}

void ProgramLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // the lock goes with the last descriptor of this open
    m_fd = -1;
}

bool ProgramLock::acquireOrSay(bool windows)
{
    if (acquire())
        return true;
    std::fprintf(stderr, "%s\n", m_problem.toLocal8Bit().constData());
    if (windows)
        Msg::error(nullptr, m_problem);
    return false;
}
