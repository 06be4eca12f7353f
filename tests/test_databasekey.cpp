#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(DatabaseKey, DefaultUntilChangedThenKeptInAnOwnerOnlyKeyFile)
{
    TempProgram p;
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("k7m2p9r4t6w8"));
    p.conn().close();
    EXPECT_EQ(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), QString());
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("n3w-Pass"));
    QFile key(DatabaseKey::keyFile());
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    db::Connection c;
    EXPECT_THROW(c.open(AppPaths::databaseFile(), DatabaseKey::defaultPassword()), db::DbError);
    c.open(AppPaths::databaseFile(), DatabaseKey::password());
    EXPECT_TRUE(c.isOpen());
}

TEST(DatabaseKey, FailedChangeLeavesKeyAndDatabaseAsTheyWere)
{
    TempProgram p(false); // no database file: the re-key fails
    EXPECT_NE(DatabaseKey::changePassword(QStringLiteral("other")), QString());
    EXPECT_FALSE(QFile::exists(DatabaseKey::keyFile()));
    EXPECT_EQ(DatabaseKey::password(), DatabaseKey::defaultPassword());
    EXPECT_NE(DatabaseKey::changePassword(QString()), QString());
}

TEST(DatabaseKey, ChangeIsRefusedWhileThePasswordComesFromTheEnvironment)
{
    TempProgram p;
    p.conn().close();
    QFile db(AppPaths::databaseFile());
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();
    qputenv("DEVADURUDU_DB_PASSWORD", DatabaseKey::defaultPassword().toUtf8());
    const QString err = DatabaseKey::changePassword(QStringLiteral("n3w-Pass"));
    qunsetenv("DEVADURUDU_DB_PASSWORD");
    EXPECT_TRUE(err.contains(QStringLiteral("DEVADURUDU_DB_PASSWORD"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(DatabaseKey::keyFile()));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(db.readAll(), before);
    db::Connection c;
    c.open(AppPaths::databaseFile(), DatabaseKey::defaultPassword());
    EXPECT_TRUE(c.isOpen());
}
