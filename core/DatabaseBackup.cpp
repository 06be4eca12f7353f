#include "core/DatabaseBackup.h"

#include "core/AppPaths.h"
#include "core/AutoBackup.h"
#include "core/DatabaseKey.h"
#include "core/OperatorRights.h"
#include "core/Schema.h"
#include "core/helpers/DurableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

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

// Copies src to temp beside dest, proves the copy, then puts it in dest's
// place in one rename. dest is untouched unless everything worked; a temp a
// killed backup left is replaced.
bool copyOver(const QString &src, const QString &dest, const QString &temp, bool (*proves)(const QString &))
{
    QFile::remove(temp);
    const bool ok = QFile::copy(src, temp) && QFileInfo(temp).size() == QFileInfo(src).size()
        && proves(temp) && DurableFile::sync(temp) && DurableFile::replace(temp, dest);
    if (!ok)
        QFile::remove(temp);
    return ok;
}

// "pragma quick_check"'s first complaint; empty when the pages are sound.
QString quickCheckProblem(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("pragma quick_check"));
    q.open();
    const QString first = q.isEmpty() ? QStringLiteral("no result") : db::Query::displayText(q.valueAt(0, 0));
    q.close();
    return first == QLatin1String("ok") ? QString() : first;
}

QString missingText(const QStringList &missing)
{
    if (missing.isEmpty())
        return QString();
    const int shown = 6;
    QString text = missing.mid(0, shown).join(QStringLiteral(", "));
    if (missing.size() > shown)
        text += QStringLiteral(" …(共%1项)").arg(missing.size());
    return text;
}

// Files that cannot be a database of ours whatever the password: a database
// of ours is encrypted from its first byte, so it is neither a plain SQLite
// file nor an Access file, and its first page looks like noise.
bool looksForeign(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(1024);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3")))
        return true;
    if (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"))
        return true;
    if (head.size() < 1024)
        return false; // an empty file is told by its missing tables
    bool seen[256] = {};
    int distinct = 0;
    for (char ch : head)
        if (!seen[uchar(ch)]) {
            seen[uchar(ch)] = true;
            ++distinct;
        }
    // 1024 random bytes hold about 250 different values; text or an
    // unencrypted format far fewer
    return distinct < 200;
}

} // namespace

namespace DatabaseBackup {

QString fileName()
{
    return QStringLiteral("redazaz.mdb");
}

QString restoreCopy()
{
    return AppPaths::databaseFile() + QStringLiteral(".part");
}

QString partialCopy(const QString &folder)
{
    return QDir(folder).filePath(fileName()) + QStringLiteral(".part");
}

QString defaultFolder()
{
    return AppPaths::programFile(AutoBackup::defaultFolder());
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
    return OperatorRights::isSuperUser(operatorCode);
}

bool isWritableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probeXXXXXX")));
    return probe.open();
}

bool opensWithKey(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    db::Connection c;
    try {
        c.open(file, DatabaseKey::password());
        return quickCheckProblem(c).isEmpty();
    } catch (const db::DbError &) {
        return false;
    }
}

QString wholeDatabaseProblem(const QString &file)
{
    // a copy of the database opens with a key an open of the database would try
    QString problem;
    for (const QString &key : DatabaseKey::keysToTry()) {
        db::Connection c;
        try {
            c.open(file, key);
            return missingText(Schema::missingParts(c));
        } catch (const db::DbError &e) {
            if (problem.isEmpty())
                problem = e.message();
        }
    }
    return problem;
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
        && copyOver(AppPaths::databaseFile(), QDir(dir).filePath(fileName()), partialCopy(dir), opensWithKey);
    settle();
    dbh.openConnection();
    return ok ? Result::Ok : Result::CopyFailed;
}

// With the connection closed: the file is whole.
static bool keepClosed(QString *problem)
{
    AutoBackup::keep(AppPaths::databaseFile(), AutoBackup::folderSetting(), QDateTime::currentDateTime(), problem);
    return problem->isEmpty();
}

bool keepCurrent(Tdbhouse &dbh, QString *problem)
{
    dbh.adoacccon.close();
    settle();
    const bool kept = keepClosed(problem);
    dbh.openConnection();
    return kept;
}

// Proves the copy of a backup and brings it to the form the database must
// have: keyed with the database password, converted, every table and column.
static Result prepareCopy(const QString &copy, const PasswordAsker &askPassword, QString *detail)
{
    if (looksForeign(copy))
        return Result::NotOurs;
    const QString key = DatabaseKey::password();
    db::Connection c;
    // Every key an open of the database would try, the built-in one included,
    // before the operator is asked: a backup made before a change of the
    // password has a key he has never seen.
    bool opened = false;
    bool otherKey = false;
    for (const QString &tried : DatabaseKey::keysToTry()) {
        try {
            c.open(copy, tried);
        } catch (const db::DbError &e) {
            if (e.cause() != db::DbError::Cause::NotOurDatabase) {
                *detail = e.message();
                return Result::Damaged;
            }
            continue;
        }
        opened = true;
        otherKey = tried != key;
        break;
    }
    if (!opened) {
        if (!askPassword)
            return Result::WrongPassword;
        const std::optional<QString> given = askPassword();
        if (!given)
            return Result::Cancelled;
        try {
            c.open(copy, *given);
        } catch (const db::DbError &e) {
            if (e.cause() != db::DbError::Cause::NotOurDatabase) {
                *detail = e.message();
                return Result::Damaged;
            }
            return Result::WrongPassword;
        }
        otherKey = *given != key;
    }
    try {
        // a file of an earlier release is converted as an open would; what
        // the conversion cannot give, a file of ours never lacks
        QString conversionError;
        try {
            Schema::upgrade(c);
        } catch (const db::DbError &e) {
            conversionError = e.message();
        }
        *detail = quickCheckProblem(c);
        if (!detail->isEmpty())
            return Result::Damaged;
        *detail = missingText(Schema::missingParts(c));
        if (!detail->isEmpty())
            return Result::NotOurs;
        if (!conversionError.isEmpty()) {
            *detail = conversionError;
            return Result::Damaged;
        }
        if (otherKey)
            c.rekey(key);
        c.close();
    } catch (const db::DbError &e) {
        // its first page opened with the key: a page that fails later is damage
        *detail = e.message();
        return Result::Damaged;
    }
    return DurableFile::sync(copy) ? Result::Ok : Result::ReplaceFailed;
}

Result restore(Tdbhouse &dbh, const QString &file, const QString &operatorCode, const PasswordAsker &askPassword,
               QString *detail)
{
    QString ignored;
    if (!detail)
        detail = &ignored;
    detail->clear();
    if (!isAdmin(operatorCode))
        return Result::NotAdmin;
    const QString src = file.trimmed();
    if (!QFileInfo(src).isFile())
        return Result::NoSource;
    if (isDatabaseFile(src))
        return Result::SourceIsDatabase;

    // Everything is proved and converted on a copy beside the database; the
    // database is only ever replaced by that copy, whole, in one rename.
    const QString copy = restoreCopy();
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
    if (!QFile::copy(src, copy) || QFileInfo(copy).size() != QFileInfo(src).size()) {
        QFile::remove(copy);
        return Result::ReplaceFailed;
    }
    const Result prepared = prepareCopy(copy, askPassword, detail);
    if (prepared != Result::Ok) {
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
        return prepared;
    }

    dbh.adoacccon.close();
    settle();
    // the data it replaces stays in a backup no exit replaces
    const bool kept = keepClosed(detail);
    bool ok = kept && DurableFile::replace(copy, AppPaths::databaseFile());
    if (!ok)
        QFile::remove(copy);
    settle();
    try {
        dbh.openConnection();
    } catch (const db::DbError &e) {
        *detail = e.message();
        ok = false;
    }
    if (!kept)
        return Result::NotKept;
    return ok ? Result::Ok : Result::ReplaceFailed;
}

} // namespace DatabaseBackup
