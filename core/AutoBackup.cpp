#include "core/AutoBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString AutoBackup::fileName(const QString &folder, const QDateTime &now)
{
    QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss")).left(10);
    return folder + QLatin1Char('/') + stamp + QStringLiteral("redazaz.mdb");
}

QString AutoBackup::run(const QString &databaseFile, const QString &folder, const QDateTime &now)
{
    if (folder.isEmpty())
        return QString();
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder); // one level only, as the folder setting names it
    if (!QFileInfo(folder).isDir() || !QFileInfo::exists(databaseFile))
        return QString();
    QString target = fileName(folder, now);
    // Copy beside the target first, so a failed copy keeps the hour's earlier backup.
    QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(databaseFile, partial))
        return QString();
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return QString();
    }
    return target;
}
