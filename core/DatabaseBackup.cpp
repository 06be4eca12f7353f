#include "core/DatabaseBackup.h"

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <filesystem>
#include <system_error>

namespace {

void settle()
{
    QThread::msleep(80);
}

QString stripped(QString path)
{
    path = path.trimmed();
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path = path.left(path.size() - 1).trimmed();
    return path;
}

// Copies src to a temporary name beside dest, proves the copy, then puts it in
// dest's place in one rename. dest is untouched unless everything worked.
bool copyOver(const QString &src, const QString &dest, bool (*proves)(const QString &))
{
    const QString temp = dest + QStringLiteral(".part");
    QFile::remove(temp);
    bool ok = QFile::copy(src, temp) && QFileInfo(temp).size() == QFileInfo(src).size()
        && proves(temp);
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                                std::filesystem::path(dest.toStdU16String()), ec);
        ok = !ec;
    }
    if (!ok)
        QFile::remove(temp);
    return ok;
}

} // namespace

namespace DatabaseBackup {

QString fileName()
{
    return QStringLiteral("redazaz.mdb");
}

QString defaultFolder()
{
    return AppPaths::programFile(QStringLiteral("backup"));
}

QString resolveFolder(const QString &typed)
{
    QString path = stripped(typed);
    if (path.isEmpty())
        return path;
    if (QDir::isRelativePath(path))
        path = AppPaths::programFile(path);
    return QDir::cleanPath(path);
}

bool isDataFolder(const QString &folder)
{
    const QString f = resolveFolder(folder);
    const QString data = QDir::cleanPath(AppPaths::programFile(QStringLiteral("dat")));
    if (f.toUpper() == data.toUpper())
        return true;
    const QString a = QFileInfo(f).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(data).canonicalFilePath();
}

bool isDatabaseFile(const QString &file)
{
    const QString f = QDir::cleanPath(file.trimmed());
    const QString db = QDir::cleanPath(AppPaths::databaseFile());
    if (f.toUpper() == db.toUpper())
        return true;
    const QString a = QFileInfo(f).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(db).canonicalFilePath();
}

bool isAdmin(const QString &operatorCode)
{
    return operatorCode.trimmed().toUpper() == QLatin1String("ADMIN");
}

bool isWritableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probeXXXXXX")));
    return probe.open();
}

static bool checkFile(const QString &file, const QStringList &tables)
{
    if (!QFileInfo(file).isFile())
        return false;
    db::Connection c;
    try {
        c.open(file, DatabaseKey::password());
        bool ok = false;
        {
            db::Query q(&c);
            q.setSql(QStringLiteral("pragma quick_check"));
            q.open();
            ok = !q.isEmpty() && db::Query::displayText(q.valueAt(0, 0)) == QLatin1String("ok");
        }
        for (const QString &t : tables) {
            if (!ok)
                break;
            db::Query q(&c);
            q.setSql(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = :name"));
            q.setParam(QStringLiteral("name"), t);
            q.open();
            ok = !q.isEmpty() && q.valueAt(0, 0).toInt() == 1;
        }
        c.close();
        return ok;
    } catch (const db::DbError &) {
        c.close();
        return false;
    }
}

bool opensWithKey(const QString &file)
{
    return checkFile(file, {});
}

bool isProgramDatabase(const QString &file)
{
    // an empty file opens with any key and passes the check: only our tables tell
    return checkFile(file, {QStringLiteral("userk"), QStringLiteral("xjx_xyb"), QStringLiteral("jx_fyb")});
}

Result backup(Tdbhouse &dbh, const QString &folder)
{
    const QString dir = resolveFolder(folder);
    if (dir.isEmpty())
        return Result::NoFolder;
    // Checked before anything is made: a differently spelt dat must not appear beside it.
    if (isDataFolder(dir))
        return Result::DataFolder;
    if (!QFileInfo(dir).isDir())
        QDir().mkdir(dir);
    if (!QFileInfo(dir).isDir())
        return Result::NoFolder;

    dbh.adoacccon.close();
    settle();
    bool ok = (QFileInfo(dir).isDir() || QDir().mkdir(dir))
        && copyOver(AppPaths::databaseFile(), QDir(dir).filePath(fileName()), opensWithKey);
    settle();
    dbh.openConnection();
    return ok ? Result::Ok : Result::CopyFailed;
}

Result restore(Tdbhouse &dbh, const QString &file, const QString &operatorCode)
{
    if (!isAdmin(operatorCode))
        return Result::NotAdmin;
    const QString src = file.trimmed();
    if (!QFileInfo(src).isFile())
        return Result::NoSource;
    if (isDatabaseFile(src))
        return Result::SourceIsDatabase;
    if (!isProgramDatabase(src))
        return Result::BadSource;

    dbh.adoacccon.close();
    settle();
    bool ok = copyOver(src, AppPaths::databaseFile(), isProgramDatabase);
    settle();
    try {
        dbh.openConnection();
    } catch (const db::DbError &) {
        ok = false;
    }
    return ok ? Result::Ok : Result::ReplaceFailed;
}

} // namespace DatabaseBackup
