#include "core/DatabaseKey.h"

#include "core/AppPaths.h"
#include "core/Database.h"

#include <QFile>
#include <QSaveFile>

QString DatabaseKey::defaultPassword()
{
    return QStringLiteral("k7m2p9r4t6w8");
}

QString DatabaseKey::keyFile()
{
    return AppPaths::programFile(QStringLiteral("dat/redazaz.key"));
}

QString DatabaseKey::password()
{
    QByteArray env = qgetenv("DEVADURUDU_DB_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    QFile f(keyFile());
    if (f.open(QIODevice::ReadOnly)) {
        QString p = QString::fromUtf8(f.readAll()).trimmed();
        if (!p.isEmpty())
            return p;
    }
    return defaultPassword();
}

bool DatabaseKey::storePassword(const QString &password)
{
    QSaveFile f(keyFile());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(password.toUtf8() + "\n");
    return f.commit();
}

QString DatabaseKey::changePassword(const QString &newPassword)
{
    if (newPassword.isEmpty())
        return QStringLiteral("the new password is empty");
    // The variable would still win over the new key file, and the next start
    // could not open the re-keyed database.
    if (!qgetenv("DEVADURUDU_DB_PASSWORD").isEmpty())
        return QStringLiteral("DEVADURUDU_DB_PASSWORD is set: unset it before changing the database password");
    // Prepare the key file first: a re-keyed database whose key was not kept
    // would be lost.
    QSaveFile f(keyFile());
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 cannot be written").arg(keyFile());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(newPassword.toUtf8() + "\n");
    const QString oldPassword = password();
    db::Connection c;
    try {
        c.open(AppPaths::databaseFile(), oldPassword);
        c.rekey(newPassword);
        if (!f.commit()) {
            c.rekey(oldPassword);
            return QStringLiteral("%1 cannot be written").arg(keyFile());
        }
        c.close();
    } catch (const db::DbError &e) {
        f.cancelWriting();
        return e.message();
    }
    return QString();
}
