#include "core/AutoBackup.h"

#include "core/AppPaths.h"
#include "core/DatabaseBackup.h"
#include "core/IniFile.h"
#include "core/TGlobal.h"
#include "core/helpers/DurableFile.h"
#include "core/helpers/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

const QString DatabaseName = QStringLiteral("redazaz.mdb");

QString hourStamp(const QDateTime &now)
{
    return now.toString(QStringLiteral("yyyyMMddHH"));
}

// The path with the links of the part that exists resolved: one spelling
// for one folder, also for a folder still to be made.
QString realPath(const QString &path)
{
    QString head = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    for (;;) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty())
            return tail.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + tail);
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        tail = tail.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + tail;
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

// The file itself, not its name: a copy of the program folder or another
// database's file under the same name is another file.
QString fileKey(const QString &file)
{
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QString();
    return QStringLiteral("%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
}

// The record: the database's path on the first line, then one line per file
// of the hour it wrote outside its program folder, "path<TAB>file key".
QStringList recordedFiles(const QString &databaseFile)
{
    QFile f(AutoBackup::recordFile(databaseFile));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // a copied program folder carries the record of the folder it was copied from
    if (lines.isEmpty() || lines.takeFirst() != realPath(databaseFile))
        return {};
    return lines;
}

QString recordLine(const QString &target, const QString &key)
{
    return realPath(target) + QLatin1Char('\t') + key;
}

bool recorded(const QString &databaseFile, const QString &target)
{
    const QString key = fileKey(target);
    return !key.isEmpty() && recordedFiles(databaseFile).contains(recordLine(target, key));
}

// Claims the copy before it takes the hour's name, so that a kill between the
// two never leaves the hour's file unclaimed; what it claimed earlier of the
// same hour stays claimed while the file is still the one it wrote.
bool claim(const QString &databaseFile, const QString &target, const QString &copy)
{
    const QString hour = QFileInfo(target).fileName().left(10);
    QStringList lines{realPath(databaseFile)};
    for (const QString &line : recordedFiles(databaseFile)) {
        const QString file = line.section(QLatin1Char('\t'), 0, 0);
        if (QFileInfo(file).fileName().startsWith(hour) && line == recordLine(file, fileKey(file)))
            lines << line;
    }
    lines << recordLine(target, fileKey(copy));
    return DurableFile::write(AutoBackup::recordFile(databaseFile), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// Copies cut off by a kill in an earlier hour; one of this hour may be
// another program's exit writing into a shared folder right now. In the
// program folder's own folder a killed manual backup's copy goes too.
void removeEarlierParts(const QString &folder, const QDateTime &now, bool own)
{
    static const QRegularExpression part(
        QStringLiteral("^(\\d{10})(\\d{4})?redazaz\\.mdb(\\.[A-Za-z0-9]{6})?\\.part$"));
    const QString hour = hourStamp(now);
    const QString manual = QFileInfo(DatabaseBackup::partialCopy(folder)).fileName();
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = part.match(name);
        if ((m.hasMatch() && m.captured(1) != hour) || (own && name == manual))
            QFile::remove(dir.filePath(name));
    }
}

// The folder made one level, as the setting names it; empty and problem set when it cannot be.
QString preparedFolder(const QString &setFolder, QString *problem)
{
    // a relative folder is the program's, as for the manual backup, not the
    // folder the program happened to be started from
    const QString folder = DatabaseBackup::resolveFolder(setFolder);
    if (folder.isEmpty())
        return folder;
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    if (!QFileInfo(folder).isDir()) {
        *problem = QStringLiteral("自动备份目录%1不存在，也不能建立。").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    return folder;
}

QString anotherDatabasesText(const QString &target)
{
    return QStringLiteral("本小时的自动备份文件%1是另一个数据库的备份，没有替换它。"
                          "请在“数据备份恢复”中为本系统设置它自己的自动备份目录。")
        .arg(QDir::toNativeSeparators(target));
}

QString notWrittenText(const QString &target)
{
    return QStringLiteral("不能写入自动备份文件%1。").arg(QDir::toNativeSeparators(target));
}

// A copy of its own beside the target: a failed copy keeps the file there.
QString copyBeside(const QString &databaseFile, const QString &target)
{
    return DurableFile::copyToNew(databaseFile, target + QLatin1Char('.'), QStringLiteral(".part"));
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

QString AutoBackup::folderSetting()
{
    if (!GlobalSettings || GlobalSettings->strautopath.trimmed().isEmpty())
        return defaultFolder();
    return GlobalSettings->strautopath;
}

QString AutoBackup::fileName(const QString &folder, const QDateTime &now)
{
    return folder + QLatin1Char('/') + hourStamp(now) + DatabaseName;
}

QString AutoBackup::momentFileName(const QString &folder, const QDateTime &now)
{
    return folder + QLatin1Char('/') + now.toString(QStringLiteral("yyyyMMddHHmmss")) + DatabaseName;
}

QString AutoBackup::programFolderOf(const QString &databaseFile)
{
    return QDir::cleanPath(QFileInfo(databaseFile).absolutePath() + QStringLiteral("/.."));
}

bool AutoBackup::isInside(const QString &folder, const QString &programFolder)
{
    const QString f = realPath(folder);
    const QString p = realPath(programFolder);
    return f == p || f.startsWith(p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/'));
}

QString AutoBackup::settingFor(const QString &folder)
{
    const QString resolved = DatabaseBackup::resolveFolder(folder);
    if (resolved.isEmpty() || !isInside(resolved, AppPaths::programDir()))
        return resolved;
    const QString relative = QDir(realPath(AppPaths::programDir())).relativeFilePath(realPath(resolved));
    return relative.isEmpty() ? QStringLiteral(".") : relative;
}

QString AutoBackup::settingRefusal(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("自动备份目录不能为空！");
    if (IniFile::oneLine(text) != text)
        return QStringLiteral("自动备份目录中有换行符，设置文件保存不了，请另选一个文件夹！");
    // the settings file is GBK: such a character would come back as "?", another folder
    const QString missing = Gbk::firstMissing(text);
    if (!missing.isEmpty())
        return QStringLiteral("自动备份目录中的“%1”不是GBK字符，设置文件保存不了，请另选一个文件夹！").arg(missing);
    return QString();
}

QString AutoBackup::ownSetting(const QString &stored, QString *told)
{
    told->clear();
    if (stored.trimmed().isEmpty())
        return defaultFolder();
    if (QDir::isRelativePath(stored.trimmed()))
        return stored;
    const QString folder = DatabaseBackup::resolveFolder(stored);
    if (isInside(folder, AppPaths::programDir()))
        return settingFor(folder);
    // a program folder is a folder with a database of ours in it
    QDir up(folder);
    do {
        if (!QFileInfo::exists(up.filePath(QStringLiteral("dat/") + DatabaseName)))
            continue;
        const QString own = settingFor(AppPaths::programFile(up.relativeFilePath(folder)));
        *told = QStringLiteral("自动备份目录%1是另一个程序目录%2的，本系统改为备份到自己的目录%3中。")
                    .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(up.path()),
                         QDir::toNativeSeparators(DatabaseBackup::resolveFolder(own)));
        return own;
    } while (up.cdUp());
    return stored;
}

QString AutoBackup::run(const QString &databaseFile, const QString &setFolder, const QDateTime &now, QString *problem,
                        const CopyCheck &check)
{
    QString ignored;
    if (!problem)
        problem = &ignored;
    problem->clear();
    if (DatabaseBackup::resolveFolder(setFolder).isEmpty() || !QFileInfo::exists(databaseFile))
        return QString();
    const QString folder = preparedFolder(setFolder, problem);
    if (folder.isEmpty())
        return QString();
    // a folder inside the program folder is this database's own, whatever a
    // copy of the folder or an earlier release left in it
    const bool own = isInside(folder, programFolderOf(databaseFile));
    removeEarlierParts(folder, now, own);
    const QString target = fileName(folder, now);
    const auto mayReplace = [&] { return own || recorded(databaseFile, target); };
    if (QFileInfo::exists(target) && !mayReplace()) {
        *problem = anotherDatabasesText(target);
        return QString();
    }
    const QString copy = copyBeside(databaseFile, target);
    if (copy.isEmpty()) {
        *problem = notWrittenText(target);
        return QString();
    }
    if (check) {
        const QString why = check(copy);
        if (!why.isEmpty()) {
            QFile::remove(copy);
            *problem = QStringLiteral("数据库文件不是本系统完整的数据库，没有替换本小时的自动备份。\n") + why;
            return QString();
        }
    }
    if (!own && !claim(databaseFile, target, copy)) {
        QFile::remove(copy);
        *problem = notWrittenText(recordFile(databaseFile));
        return QString();
    }
    // of two exits at once only one takes the hour's name
    DurableFile::Taken taken = DurableFile::renameNew(copy, target);
    if (taken == DurableFile::Taken::Exists) {
        if (!mayReplace()) {
            QFile::remove(copy);
            *problem = anotherDatabasesText(target);
            return QString();
        }
        taken = DurableFile::replace(copy, target) ? DurableFile::Taken::Yes : DurableFile::Taken::Failed;
    }
    if (taken != DurableFile::Taken::Yes) {
        QFile::remove(copy);
        *problem = notWrittenText(target);
        return QString();
    }
    return target;
}

QString AutoBackup::keep(const QString &databaseFile, const QString &setFolder, const QDateTime &now, QString *problem)
{
    problem->clear();
    if (!QFileInfo::exists(databaseFile))
        return QString();
    const QString folder = preparedFolder(setFolder, problem);
    if (folder.isEmpty()) {
        if (problem->isEmpty())
            *problem = QStringLiteral("没有设置自动备份目录。");
        return QString();
    }
    QString target = momentFileName(folder, now);
    const QString copy = copyBeside(databaseFile, target);
    // never over another such file: a second step within the second takes the next free one
    for (int later = 0; !copy.isEmpty() && later < 60; ++later) {
        target = momentFileName(folder, now.addSecs(later));
        const DurableFile::Taken taken = DurableFile::renameNew(copy, target);
        if (taken == DurableFile::Taken::Yes)
            return target;
        if (taken == DurableFile::Taken::Failed)
            break;
    }
    QFile::remove(copy);
    *problem = notWrittenText(target);
    return QString();
}
