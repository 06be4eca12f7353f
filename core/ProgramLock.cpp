#include "core/ProgramLock.h"

#include "core/AppPaths.h"
#include "core/Msg.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

bool ProgramLock::acquire()
{
    if (held())
        return true;
    m_problem.clear();
    const QString file = lockFile();
    // the folder a new database goes into; a program folder that is not there is not made
    QDir(AppPaths::programDir()).mkdir(QStringLiteral("dat"));
    // Read-only is enough for flock, and lets every user who may run the
    // program open the file. Close-on-exec: a workbook reader started by the
    // program must not keep the folder locked after the program has gone.
    // Non-blocking: a named pipe in the lock's place would hold the open
    // until some writer came; it, like any other file that is not a plain
    // one, is refused below.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int err = errno;
        m_problem = QStringLiteral("不能建立文件 %1（%2），本系统不能启动。")
                        .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(err)));
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_problem = QStringLiteral("%1 不是普通文件，本系统不能启动。请删除它后再启动本系统。")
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
                  .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(err)));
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
