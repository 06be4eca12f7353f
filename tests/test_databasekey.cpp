#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseKey.h"
#include "core/LoginCheck.h"
#include "core/Schema.h"

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>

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

namespace {

struct CutOff {};

// What the next start does: the login opens the database and checks admin.
bool nextStartLogsIn(TempProgram &p)
{
    return CheckLogin(p.dbh(), nullptr, QStringLiteral("admin"), Schema::defaultAdminPassword()).outcome
        == LoginOutcome::Success;
}

} // namespace

TEST(DatabaseKey, AChangeCutOffAfterAnyStepLeavesADatabaseTheNextStartOpens)
{
    using Step = DatabaseKey::ChangeStep;
    struct Case {
        Step stop;
        bool newKeyAfter; // the change counts once the copy is in the database's place
    };
    const QVector<Case> cases = {{Step::PendingKeyWritten, false},
                                 {Step::CopyWritten, false},
                                 {Step::CopyInPlace, true},
                                 {Step::KeyStored, true}};
    for (bool fromKeyFile : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "step " << int(c.stop) << (fromKeyFile ? " after a first change" : ""));
            TempProgram p;
            p.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('张三')"));
            p.conn().close();
            QString old = DatabaseKey::defaultPassword();
            if (fromKeyFile) {
                ASSERT_EQ(DatabaseKey::changePassword(QStringLiteral("first-Key")), QString());
                old = QStringLiteral("first-Key");
            }
            DatabaseKey::setChangeHook([&](Step s) {
                if (s == c.stop)
                    throw CutOff{};
            });
            EXPECT_THROW(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), CutOff);
            DatabaseKey::setChangeHook({});
            // the automatic backup of an exit before any login still takes it
            EXPECT_EQ(DatabaseBackup::wholeDatabaseProblem(AppPaths::databaseFile()), QString());

            ASSERT_TRUE(nextStartLogsIn(p));
            EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), 1);
            // the folder is as after a whole change or none
            const QString key = c.newKeyAfter ? QStringLiteral("n3w-Pass") : old;
            EXPECT_EQ(DatabaseKey::password(), key);
            EXPECT_FALSE(QFile::exists(DatabaseKey::pendingKeyFile()));
            EXPECT_FALSE(QFile::exists(AppPaths::databaseFile() + QStringLiteral(".rekey")));
            p.conn().close();
            db::Connection check;
            check.open(AppPaths::databaseFile(), key);
            check.close();

            // and the next change goes through
            ASSERT_EQ(DatabaseKey::changePassword(QStringLiteral("third")), QString());
            ASSERT_TRUE(nextStartLogsIn(p));
            EXPECT_EQ(DatabaseKey::password(), QStringLiteral("third"));
            EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), 1);
        }
    }
}

TEST(DatabaseKey, TheChangeKeepsEveryRowCounterIndexAndVersion)
{
    TempProgram p;
    p.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('张三')"));
    p.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('李四')"));
    p.exec(QStringLiteral("delete from xjx_xyb where xyxm='李四'"));
    p.exec(QStringLiteral("pragma user_version = 7"));
    p.dbh().openConnection(); // the version as an open leaves it
    const QString version = p.scalar(QStringLiteral("pragma user_version"));
    const QStringList indexes = p.rows(QStringLiteral("select name from sqlite_master where type='index' order by name"));
    p.conn().close();
    ASSERT_EQ(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), QString());
    {
        db::Connection c;
        c.open(AppPaths::databaseFile(), QStringLiteral("n3w-Pass"));
        db::Query q(&c);
        q.setSql(QStringLiteral("pragma user_version"));
        q.open();
        EXPECT_EQ(q.text(q.fieldName(0)), version);
    }
    ASSERT_TRUE(nextStartLogsIn(p));
    EXPECT_EQ(p.rows(QStringLiteral("select name from sqlite_master where type='index' order by name")), indexes);
    // the counter goes on where it was: a deleted row's number is not given again
    p.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('王五')"));
    EXPECT_EQ(p.rows(QStringLiteral("select iid, xyxm from xjx_xyb order by iid")),
              (QStringList{QStringLiteral("1|张三"), QStringLiteral("3|王五")}));
}

#ifdef DEVADURUDU_EXE
namespace {

// Runs the program's --change-db-password; killAfterMs >= 0 kills it then.
int runChange(const QString &dir, const QString &password, int killAfterMs = -1, QByteArray *output = nullptr)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(QStringLiteral(DEVADURUDU_EXE),
               {QStringLiteral("--program-dir"), dir, QStringLiteral("--change-db-password")});
    if (!proc.waitForStarted())
        return -2;
    proc.write(password.toUtf8() + "\n");
    proc.closeWriteChannel();
    if (killAfterMs >= 0 && !proc.waitForFinished(killAfterMs)) {
        ::kill(pid_t(proc.processId()), SIGKILL);
        proc.waitForFinished();
        return -1;
    }
    proc.waitForFinished();
    if (output)
        *output = proc.readAll();
    return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
}

} // namespace

TEST(DatabaseKey, TheRealCommandChangesThePasswordWithoutShowingIt)
{
    TempProgram p;
    p.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('张三')"));
    p.conn().close();
    QByteArray out;
    ASSERT_EQ(runChange(p.dir(), QStringLiteral("Secret-77"), -1, &out), 0) << out.toStdString();
    EXPECT_FALSE(out.contains("Secret-77"));
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("Secret-77"));
    EXPECT_EQ(QFile(DatabaseKey::keyFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(nextStartLogsIn(p));
    EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), 1);
}

TEST(DatabaseKey, TheRealCommandKilledAtAnyMomentLeavesADatabaseTheNextStartOpens)
{
    TempProgram p;
    // enough rows that the copy takes a while
    p.exec(QStringLiteral("insert into xjx_xyb(xyxm, bzsm) values('张三', :b)"),
           {{QStringLiteral("b"), QString(2000, QLatin1Char('x'))}});
    for (int i = 0; i < 10; ++i)
        p.exec(QStringLiteral("insert into xjx_xyb(xyxm, bzsm) select xyxm, bzsm from xjx_xyb"));
    const int rows = p.count(QStringLiteral("xjx_xyb"));
    p.conn().close();
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(runChange(p.dir(), QStringLiteral("whole-run")), 0);
    const int whole = int(t.elapsed());
    // kills spread over the whole run, each followed by a start
    const int kills = 16;
    for (int i = 0; i < kills; ++i) {
        const int at = whole * i / kills;
        SCOPED_TRACE(testing::Message() << "killed after " << at << " ms of " << whole);
        runChange(p.dir(), QStringLiteral("kill-%1").arg(i), at);
        ASSERT_TRUE(nextStartLogsIn(p));
        EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), rows);
        EXPECT_FALSE(QFile::exists(DatabaseKey::pendingKeyFile()));
        p.conn().close();
    }
}
#endif
