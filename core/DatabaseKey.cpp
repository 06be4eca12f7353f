#include "core/DatabaseKey.h"

#include "core/AppPaths.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/helpers/DurableFile.h"

#include <QFile>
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

// The copy under the new key while a change writes it.
QString rekeyedCopy(const QString &path)
{
    return path + QStringLiteral(".rekey");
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
        if (!environmentPassword().isEmpty())
            return;
        // A change cut off: the database took the pending key, so the change
        // finishes; or it still has its old key, so the change is undone.
        // Either way the folder is left as after a whole change or none.
        if (!pending.isEmpty() && k == pending && k != stored)
            DurableFile::replace(pendingKeyFile(), keyFile());
        else if (QFile::exists(pendingKeyFile()))
            QFile::remove(pendingKeyFile());
        QFile::remove(pendingKeyFile() + QStringLiteral(".tmp")); // a pending key cut off while written
        QFile::remove(rekeyedCopy(path));
        return;
    }
    throw first ? *first : db::DbError(QStringLiteral("no database password"));
}

void DatabaseKey::setChangeHook(std::function<void(ChangeStep)> hook)
{
    g_hook = std::move(hook);
}

QString DatabaseKey::changePassword(const QString &newPassword)
{
    if (newPassword.isEmpty())
        return QStringLiteral("the new password is empty");
    // The variable would still win over the new key file, and the next start
    // could not open the re-keyed database.
    if (!environmentPassword().isEmpty())
        return QStringLiteral("DEVADURUDU_DB_PASSWORD is set: unset it before changing the database password");
    const QString path = AppPaths::databaseFile();
    const QString copy = rekeyedCopy(path);
    db::Connection c;
    try {
        openDatabase(c, path); // also settles a change cut off earlier
        // as every open does: the copy is made of a file in this release's form
        Schema::upgrade(c);
    } catch (const db::DbError &e) {
        return e.message();
    }
    // The new key is on the disk before any file has it: whatever moment the
    // change is cut off at, one of the keys tried at open opens the database.
    if (!DurableFile::write(pendingKeyFile(), newPassword.toUtf8() + "\n"))
        return QStringLiteral("%1 cannot be written").arg(pendingKeyFile());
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
        q.setSql(QStringLiteral("pragma user_version"));
        q.open();
        const int version = q.integer(q.fieldName(0));
        q.close();
        c.exec(QStringLiteral("pragma rekeyed.user_version = %1").arg(version));
        c.exec(QStringLiteral("detach database rekeyed"));
        c.close();
        if (!DurableFile::sync(copy))
            throw db::DbError(QStringLiteral("%1 cannot be written").arg(copy));
        // the copy must open with the new key before it replaces anything
        db::Connection check;
        check.open(copy, newPassword);
        check.close();
    } catch (const db::DbError &e) {
        c.close();
        QFile::remove(copy);
        QFile::remove(pendingKeyFile());
        return e.message();
    }
    reached(ChangeStep::CopyWritten);
    if (!DurableFile::replace(copy, path)) {
        QFile::remove(copy);
        QFile::remove(pendingKeyFile());
        return QStringLiteral("%1 cannot be replaced").arg(path);
    }
    reached(ChangeStep::CopyInPlace);
    // From here the database has the new key; the next open finishes the
    // change should this rename not happen.
    if (!DurableFile::replace(pendingKeyFile(), keyFile()))
        return QStringLiteral("%1 cannot be written; the new password is kept in %2 until the next start")
            .arg(keyFile(), pendingKeyFile());
    reached(ChangeStep::KeyStored);
    return QString();
}
