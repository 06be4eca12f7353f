#include "core/AutoBackup.h"

#include "core/DatabaseBackup.h"
#include "core/helpers/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString partName(const QString &target)
{
    return target + QStringLiteral(".part");
}

// The same file however it is spelt.
QString identity(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

QByteArray record(const QString &databaseFile, const QString &target)
{
    return (identity(databaseFile) + QLatin1Char('\n') + identity(target) + QLatin1Char('\n')).toUtf8();
}

// Whether the hour's file there is the backup this database made last. A
// copied program folder carries the record of the folder it was copied
// from, which names the other database.
bool madeOfThisDatabase(const QString &databaseFile, const QString &target)
{
    QFile f(AutoBackup::recordFile(databaseFile));
    return f.open(QIODevice::ReadOnly) && f.readAll() == record(databaseFile, target);
}

// Copies cut off by a kill in an earlier hour; one of this hour may be
// another program's exit writing into a shared folder right now.
void removeEarlierParts(const QString &folder, const QDateTime &now)
{
    static const QRegularExpression part(QStringLiteral("^\\d{10}redazaz\\.mdb\\.part$"));
    const QString own = QFileInfo(partName(AutoBackup::fileName(folder, now))).fileName();
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name != own && part.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

} // namespace

QString AutoBackup::recordFile(const QString &databaseFile)
{
    return QFileInfo(databaseFile).absolutePath() + QStringLiteral("/autobackup.last");
}

QString AutoBackup::defaultFolder()
{
    return QStringLiteral("backup");
}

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
    removeEarlierParts(folder, now);
    const QString target = fileName(folder, now);
    if (QFileInfo::exists(target) && !madeOfThisDatabase(databaseFile, target)) {
        *problem = QStringLiteral("本小时的自动备份文件%1是另一个数据库的备份，没有替换它。"
                                  "请在“数据备份恢复”中为本系统设置它自己的自动备份目录。")
                       .arg(QDir::toNativeSeparators(target));
        return QString();
    }
    // Copy beside the target first, so a failed copy keeps the hour's earlier backup.
    const QString partial = partName(target);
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
    // without the record a later exit of this hour leaves the file alone
    DurableFile::write(recordFile(databaseFile), record(databaseFile, target));
    return target;
}
