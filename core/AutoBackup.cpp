#include "core/AutoBackup.h"

#include "core/DatabaseBackup.h"
#include "core/helpers/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString AutoBackup::fileName(const QString &folder, const QDateTime &now)
{
    QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss")).left(10);
    return folder + QLatin1Char('/') + stamp + QStringLiteral("redazaz.mdb");
}

QString AutoBackup::run(const QString &databaseFile, const QString &setFolder, const QDateTime &now, QString *problem,
                        const CopyCheck &check)
{
    QString ignored;
    if (!problem)
        problem = &ignored;
    problem->clear();
    // a relative folder is the program's, as for the manual backup, not the
    // folder the program happened to be started from
    const QString folder = DatabaseBackup::resolveFolder(setFolder);
    if (folder.isEmpty() || !QFileInfo::exists(databaseFile))
        return QString();
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder); // one level only, as the folder setting names it
    if (!QFileInfo(folder).isDir()) {
        *problem = QStringLiteral("自动备份目录%1不存在，也不能建立。").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    const QString target = fileName(folder, now);
    // Copy beside the target first, so a failed copy keeps the hour's earlier backup.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(databaseFile, partial) || QFileInfo(partial).size() != QFileInfo(databaseFile).size()
        || !DurableFile::sync(partial)) {
        QFile::remove(partial);
        *problem = QStringLiteral("不能写入自动备份文件%1。").arg(QDir::toNativeSeparators(target));
        return QString();
    }
    if (check) {
        const QString why = check(partial);
        if (!why.isEmpty()) {
            QFile::remove(partial);
            *problem = QStringLiteral("数据库文件不是本系统完整的数据库，没有替换本小时的自动备份。\n") + why;
            return QString();
        }
    }
    if (!DurableFile::replace(partial, target)) {
        QFile::remove(partial);
        *problem = QStringLiteral("不能写入自动备份文件%1。").arg(QDir::toNativeSeparators(target));
        return QString();
    }
    return target;
}
