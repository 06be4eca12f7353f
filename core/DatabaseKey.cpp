#include "core/DatabaseKey.h"

#include "core/AppPaths.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/helpers/DurableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringDecoder>
#include <QStringList>

namespace {

std::function<void(DatabaseKey::ChangeStep)> g_hook;

void reached(DatabaseKey::ChangeStep step)
{
    if (g_hook)
        g_hook(step);
}

QString environmentPassword()
{
    return QString::fromUtf8(qgetenv("DEVADURUDU_DB_PASSWORD"));
}

QString readKey(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The copy under the new key while a change writes it, named after the
// process that writes it: a run never takes another run's copy for its own.
QString rekeyedCopyStem(const QString &path)
{
    return QFileInfo(path).fileName() + QStringLiteral(".rekey");
}

QString rekeyedCopy(const QString &path)
{
    return path + QStringLiteral(".rekey-") + QString::number(QCoreApplication::applicationPid());
}

// Copies left by changes that were cut off. A change runs under the folder's
// lock, as every open does: no copy can be another run's work in progress,
// whatever process now has the number in its name.
void removeLeftoverCopies(const QString &path)
{
    const QDir dir = QFileInfo(path).absoluteDir();
    for (const QString &name : dir.entryList({rekeyedCopyStem(path) + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

// A file without these is not a database of this program: the login, the
// rights and the register read them from the first window on.
const char *const CoreTables[] = {"userk", "yhqxb", "fcd", "scd", "xjx_xyb"};

QString missingCoreTable(db::Connection &c)
{
    for (const char *t : CoreTables)
        if (!db::tableExists(c, QLatin1String(t)))
            return QLatin1String(t);
    return QString();
}

// Rows of every table, sqlite_sequence included: the counters go with the rows.
QMap<QString, qint64> rowCounts(db::Connection &c)
{
    QStringList tables;
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select name from sqlite_master where type = 'table'"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            tables << q.text(QStringLiteral("name"));
    }
    QMap<QString, qint64> counts;
    for (const QString &t : std::as_const(tables)) {
        db::Query q(&c);
        const QString quoted = QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\""));
        q.setSql(QStringLiteral("select count(*) as n from \"%1\"").arg(quoted));
        q.open();
        counts.insert(t, q.value(QStringLiteral("n")).toLongLong());
    }
    return counts;
}

// Removes the file only while it still holds what this run wrote into it.
void removeIfHolds(const QString &file, const QByteArray &content)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const bool ours = f.readAll() == content;
    f.close();
    if (ours)
        QFile::remove(file);
}

} // namespace

QString DatabaseKey::defaultPassword()
{
    return QStringLiteral("k7m2p9r4t6w8");
}

QString DatabaseKey::keyFile()
{
    return AppPaths::programFile(QStringLiteral("dat/redazaz.key"));
}

QString DatabaseKey::pendingKeyFile()
{
    return keyFile() + QStringLiteral(".new");
}

QString DatabaseKey::typedPassword(const QString &typed)
{
    return typed.trimmed();
}

std::optional<QString> DatabaseKey::passwordFromInput(QByteArray line, QString *problem)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(line);
    if (utf8.hasError()) {
        // a GBK terminal's 你好 would become replacement characters: another key than the one typed
        if (problem)
            *problem = QStringLiteral("the new password is not UTF-8 text (type it in a UTF-8 terminal); nothing was changed");
        return std::nullopt;
    }
    return typedPassword(text);
}

QString DatabaseKey::password()
{
    const QString env = environmentPassword();
    if (!env.isEmpty())
        return env;
    const QString stored = readKey(keyFile());
    return stored.isEmpty() ? defaultPassword() : stored;
}

QStringList DatabaseKey::keysToTry()
{
    const QString env = environmentPassword();
    if (!env.isEmpty())
        return {env};
    QStringList keys;
    for (const QString &k : {readKey(keyFile()), readKey(pendingKeyFile()), defaultPassword()})
        if (!k.isEmpty() && !keys.contains(k))
            keys << k;
    return keys;
}

void DatabaseKey::openDatabase(db::Connection &c, const QString &path)
{
    const QString stored = readKey(keyFile());
    const QString pending = readKey(pendingKeyFile());
    std::optional<db::DbError> first;
    for (const QString &k : keysToTry()) {
        try {
            c.open(path, k);
        } catch (const db::DbError &e) {
            if (!first)
                first = e;
            continue;
        }
        // an empty file opens under any key: one without our tables is not
        // ours, and is left unwritten
        const QString missing = missingCoreTable(c);
        if (!missing.isEmpty()) {
            c.close();
            throw db::DbError::notOurDatabase(QStringLiteral("%1 has no table %2").arg(path, missing));
        }
        if (!environmentPassword().isEmpty())
            return;
        // A change cut off: the database took the pending key, so the change
        // finishes; or it still has its old key, so the change is undone.
        // Either way the folder is left as after a whole change or none.
        if (!pending.isEmpty() && k == pending && k != stored)
            DurableFile::replace(pendingKeyFile(), keyFile());
        else if (QFile::exists(pendingKeyFile()))
            QFile::remove(pendingKeyFile());
        QFile::remove(DurableFile::tempOf(pendingKeyFile())); // a pending key cut off while written
        removeLeftoverCopies(path);
        return;
    }
    throw first ? *first : db::DbError(QStringLiteral("no database password"));
}

void DatabaseKey::removeLeftovers()
{
    removeLeftoverCopies(AppPaths::databaseFile());
}

void DatabaseKey::setChangeHook(std::function<void(ChangeStep)> hook)
{
    g_hook = std::move(hook);
}

QString DatabaseKey::changePassword(const QString &typed)
{
    const QString newPassword = typedPassword(typed);
    if (newPassword.isEmpty())
        return QStringLiteral("the new password is empty");
    // The variable would still win over the new key file, and the next start
    // could not open the re-keyed database.
    if (!environmentPassword().isEmpty())
        return QStringLiteral("DEVADURUDU_DB_PASSWORD is set: unset it before changing the database password");
    const QString path = AppPaths::databaseFile();
    const QString copy = rekeyedCopy(path);
    db::Connection c;
    QMap<QString, qint64> rows;
    try {
        openDatabase(c, path); // also settles a change cut off earlier
        // as every open does: the copy is made of a file in this release's form
        Schema::upgrade(c);
        rows = rowCounts(c);
    } catch (const db::DbError &e) {
        return e.message();
    }
    // The new key is on the disk before any file has it: whatever moment the
    // change is cut off at, one of the keys tried at open opens the database.
    const QByteArray pending = newPassword.toUtf8() + "\n";
    if (!DurableFile::write(pendingKeyFile(), pending))
        return QStringLiteral("%1 cannot be written").arg(pendingKeyFile());
    const auto undo = [&] {
        QFile::remove(copy);
        removeIfHolds(pendingKeyFile(), pending);
    };
    reached(ChangeStep::PendingKeyWritten);
    // The database is re-keyed as a copy, never in place: the file that is
    // opened holds one key, whole, at every moment.
    try {
        QFile::remove(copy);
        // an attach creates no file on a connection opened without create
        QFile empty(copy);
        if (!empty.open(QIODevice::WriteOnly))
            throw db::DbError(QStringLiteral("%1 cannot be written").arg(copy));
        empty.close();
        db::Query q(&c);
        q.setSql(QStringLiteral("attach database :file as rekeyed key :key"));
        q.setParam(QStringLiteral("file"), copy);
        q.setParam(QStringLiteral("key"), newPassword);
        q.execSql();
        // the copy counts only once it is whole and synced below: no journal
        // and no sync per statement while it is written
        c.exec(QStringLiteral("pragma rekeyed.journal_mode = off"));
        c.exec(QStringLiteral("pragma rekeyed.synchronous = off"));
        q.setSql(QStringLiteral("select sqlcipher_export('rekeyed')"));
        q.open();
        q.close();
        // the export copies the tables only: the header values the program keeps go along
        for (const QString &value : {QStringLiteral("user_version"), QStringLiteral("application_id")}) {
            q.setSql(QStringLiteral("pragma %1").arg(value));
            q.open();
            const int kept = q.integer(q.fieldName(0));
            q.close();
            c.exec(QStringLiteral("pragma rekeyed.%1 = %2").arg(value).arg(kept));
        }
        c.exec(QStringLiteral("detach database rekeyed"));
        c.close();
        if (!DurableFile::sync(copy))
            throw db::DbError(QStringLiteral("%1 cannot be written").arg(copy));
        // the copy replaces nothing until a connection of its own finds it
        // opens with the new key, holds our tables and every row
        db::Connection check;
        check.open(copy, newPassword);
        const QStringList missing = Schema::missingParts(check);
        if (!missing.isEmpty())
            throw db::DbError(QStringLiteral("the re-keyed copy lacks %1").arg(missing.join(QStringLiteral(", "))));
        if (rowCounts(check) != rows)
            throw db::DbError(QStringLiteral("the re-keyed copy does not hold every row"));
        check.close();
    } catch (const db::DbError &e) {
        c.close();
        undo();
        return e.message();
    }
    reached(ChangeStep::CopyWritten);
    if (!DurableFile::replace(copy, path)) {
        undo();
        return QStringLiteral("%1 cannot be replaced").arg(path);
    }
    reached(ChangeStep::CopyInPlace);
    // From here the database has the new key; the next open finishes the
    // change should this rename not happen.
    if (!DurableFile::replace(pendingKeyFile(), keyFile()))
        return QStringLiteral("%1 cannot be written; the new password is kept in %2 until the next start")
            .arg(keyFile(), pendingKeyFile());
    reached(ChangeStep::KeyStored);
    // the change is reported done only once the folder opens as the next
    // start opens it: under the stored password, with every row
    if (password() != newPassword)
        return QStringLiteral("%1 does not hold the new password").arg(keyFile());
    try {
        db::Connection after;
        after.open(path, newPassword);
        if (rowCounts(after) != rows)
            return QStringLiteral("%1 does not hold every row after the change").arg(path);
    } catch (const db::DbError &e) {
        return e.message();
    }
    return QString();
}
