/*
 * Checks that changing the database password moves the stored key and the database file together,
 * or moves neither. Each test builds a TempProgram as its program folder, closes that program's
 * connection, runs a change, and then compares password(), the key and pending-key files, and what
 * the database opens with. Interruption is tried in two ways: a hook that throws between steps
 * inside this process, and SIGKILL on the real program. The tests that start the real program are
 * compiled only where DEVADURUDU_EXE is defined; they hand the password over on standard input.
 */
#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseKey.h"
#include "core/LoginCheck.h"
#include "core/Schema.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <functional>
#include <optional>

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

TEST(DatabaseKey, DefaultUntilChangedThenKeptInAnOwnerOnlyKeyFile)
{
    TempProgram p;
    // The default is written out here instead of being compared with defaultPassword(), so
    // altering the default by accident fails the test.
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("k7m2p9r4t6w8"));
    // The test's own connection is closed before the change, because the change puts a re-keyed
    // copy in the place of the database file.
    p.conn().close();
    EXPECT_EQ(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), QString());
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("n3w-Pass"));
    QFile key(DatabaseKey::keyFile());
    // The mask keeps only the group and other read bits, so the comparison with an empty set holds
    // when neither is set, whatever the owner's bits are.
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    db::Connection c;
    // The old password has to be turned away by the file itself: this shows the database was
    // re-keyed and not just the key file written. The same connection is then opened again, so a
    // failed open must leave it usable.
    EXPECT_THROW(c.open(AppPaths::databaseFile(), DatabaseKey::defaultPassword()), db::DbError);
    c.open(AppPaths::databaseFile(), DatabaseKey::password());
    EXPECT_TRUE(c.isOpen());
}

TEST(DatabaseKey, FailedChangeLeavesKeyAndDatabaseAsTheyWere)
{
    TempProgram p(false); // no database file: the re-key fails
    // An empty string means success and any other text is the problem. A key file left behind by a
    // failed change would make password() return something the database was never given.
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
    // The whole file is kept so that the refusal can be compared byte for byte: the change has to
    // stop before it touches the database.
    const QByteArray before = db.readAll();
    db.close();
    // The variable holds the password the database really has, so the refusal must come from the
    // variable being set and not from a password that doesn't fit.
    qputenv("DEVADURUDU_DB_PASSWORD", DatabaseKey::defaultPassword().toUtf8());
    const QString err = DatabaseKey::changePassword(QStringLiteral("n3w-Pass"));
    // Unset before the first check. The environment belongs to the whole test process, and an
    // ASSERT that returned early would otherwise leave the variable set for the tests that follow.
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

// Thrown by the change hook to stop changePassword() between two steps. Having its own type keeps
// EXPECT_THROW from accepting a database error in its place. Destructors still run on the way out,
// unlike in the SIGKILL test further down.
struct CutOff {};

// Copies of the database left by changes.
QStringList rekeyedCopies()
{
    // The trailing * matches the bare ".rekey" name as well as ".rekey-" followed by a process
    // number. With no match the list is empty, which is what the callers compare with.
    return QDir(AppPaths::programFile(QStringLiteral("dat"))).entryList({QStringLiteral("redazaz.mdb.rekey*")}, QDir::Files);
}

// What the next start does: the login opens the database and checks admin.
bool nextStartLogsIn(TempProgram &p)
{
    // The login has a side effect the callers rely on: it leaves the program's connection open, so
    // rows can be counted afterwards, and it must be closed again before another change.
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
    // After CopyInPlace the database already has the new key, but KeyStored has not been reached.
    // The next start can then learn the new password only from the pending key file. Before that
    // point the old password must still hold and the pending key is dropped.
    const QVector<Case> cases = {{Step::PendingKeyWritten, false},
                                 {Step::CopyWritten, false},
                                 {Step::CopyInPlace, true},
                                 {Step::KeyStored, true}};
    // In the first round the old password is the built-in default with no key file; in the second
    // it comes from a key file written by an earlier change, which an interrupted change must not
    // lose.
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
            // Installed after the optional first change, so that one runs to its end. The lambda
            // refers to the loop's own case, so it must not outlive this round.
            DatabaseKey::setChangeHook([&](Step s) {
                if (s == c.stop)
                    throw CutOff{};
            });
            EXPECT_THROW(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), CutOff);
            // Without this the later change to "third" would be cut off at the same step.
            DatabaseKey::setChangeHook({});
            // the automatic backup of an exit before any login still takes it
            EXPECT_EQ(DatabaseBackup::wholeDatabaseProblem(AppPaths::databaseFile()), QString());

            ASSERT_TRUE(nextStartLogsIn(p));
            EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), 1);
            // the folder is as after a whole change or none
            const QString key = c.newKeyAfter ? QStringLiteral("n3w-Pass") : old;
            EXPECT_EQ(DatabaseKey::password(), key);
            EXPECT_FALSE(QFile::exists(DatabaseKey::pendingKeyFile()));
            EXPECT_EQ(rekeyedCopies(), QStringList());
            // The file is opened directly with the expected key, because password() alone would
            // only show what the folder claims and not what the database accepts.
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
    // Deleting the newest row leaves 1 as the highest iid while the counter stands at 2. A copy
    // that carried over only the rows would hand out 2 next; the row added at the end must get 3.
    p.exec(QStringLiteral("delete from xjx_xyb where xyxm='李四'"));
    p.exec(QStringLiteral("pragma user_version = 7"));
    // An open may set the version itself, so the expected value is read after one instead of being
    // taken as the 7 written above.
    p.dbh().openConnection(); // the version as an open leaves it
    const QString version = p.scalar(QStringLiteral("pragma user_version"));
    const QStringList indexes = p.rows(QStringLiteral("select name from sqlite_master where type='index' order by name"));
    p.conn().close();
    ASSERT_EQ(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), QString());
    {
        // Read through a bare connection before any login, since the open done by a login could
        // put the version right and hide that the change had lost it. The block closes the
        // connection before the next start.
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

TEST(DatabaseKey, APasswordIsTheUtf8TextGivenWithoutTheBlanksAroundIt)
{
    struct Case {
        QByteArray line;
        // No value means the input is refused; an empty string means it was read without trouble
        // but holds nothing. Turning an empty password down is left to changePassword(), as the
        // end of this test shows.
        std::optional<QString> password;
    };
    // Only the blanks at both ends go, so the one inside "n3w Pass" stays. The byte C4 opens a
    // two-byte UTF-8 sequence and needs a byte from 80 to BF after it; E3 is outside that range,
    // so the line is refused instead of becoming a password with replacement characters.
    const QVector<Case> cases = {
        {"n3w-Pass\n", QStringLiteral("n3w-Pass")},
        {"  n3w Pass \t\r\n", QStringLiteral("n3w Pass")},
        {QStringLiteral("密码\n").toUtf8(), QStringLiteral("密码")},
        {"   \n", QString()},
        // 你好, 张三 and a lone byte as a GBK terminal sends them
        {"\xC4\xE3\xBA\xC3\n", std::nullopt},
        {"\xD5\xC5\xC8\xFD", std::nullopt},
        {"ab\xFF", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toHex().toStdString());
        QString problem;
        const std::optional<QString> got = DatabaseKey::passwordFromInput(c.line, &problem);
        EXPECT_EQ(got, c.password);
        // The problem text is filled exactly when no password comes back, so a caller may test
        // either one.
        EXPECT_EQ(problem.isEmpty(), c.password.has_value());
    }
    // the change reads a typed password the same way
    TempProgram p;
    p.conn().close();
    ASSERT_EQ(DatabaseKey::changePassword(QStringLiteral(" n3w-Pass ")), QString());
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("n3w-Pass"));
    EXPECT_NE(DatabaseKey::changePassword(QStringLiteral("  ")), QString());
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("n3w-Pass"));
}

// A change runs under the folder's lock, so a copy of an earlier run is left
// over whatever process now has the number in its name (after a reboot, or
// another user's process).
TEST(DatabaseKey, AChangeRemovesTheCopiesOfEveryEarlierRun)
{
    TempProgram p;
    p.conn().close();
    QProcess running;
    // This process has to live until the change is over: its number in a copy's name must not
    // protect that copy. It is killed only after the checks.
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    QProcess ended; // says its own number, then ends
    ended.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(ended.waitForFinished());
    const QString endedPid = QString::fromLatin1(ended.readAll()).trimmed();
    ASSERT_FALSE(endedPid.isEmpty());
    const QString of = AppPaths::databaseFile() + QStringLiteral(".rekey-");
    // Three leftovers: one with the number of a live process, one with that of an ended process,
    // and one with no number. Opening each for writing is enough to create it, and the QFile
    // closes it at the end of the round.
    for (const QString &f : {of + QString::number(running.processId()), of + endedPid,
                             AppPaths::databaseFile() + QStringLiteral(".rekey")}) {
        QFile copy(f);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), QString());
    EXPECT_EQ(rekeyedCopies(), QStringList());
    running.kill();
    running.waitForFinished();
}

TEST(DatabaseKey, AFileWithoutOurTablesIsNeitherOpenedNorChangedNorWritten)
{
    TempProgram p;
    p.conn().close();
    // The word "missing" keeps an absent file apart from an empty one, whose content is an empty
    // array too.
    auto bytes = [] {
        QFile f(AppPaths::databaseFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    const QVector<Case> cases = {
        {"an empty file", [] { QFile f(AppPaths::databaseFile()); f.open(QIODevice::WriteOnly); }},
        {"another program's database under our key",
         [] {
             db::Connection c;
             c.open(AppPaths::databaseFile(), DatabaseKey::password(), true);
             c.exec(QStringLiteral("create table notes (a text)"));
         }},
        {"ours without its operators",
         [] {
             db::Connection c;
             c.open(AppPaths::databaseFile(), DatabaseKey::password(), true);
             Schema::createTables(c);
             // The other tables are still there, so finding some of them must not be enough for
             // the file to count as ours.
             c.exec(QStringLiteral("drop table userk"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one program folder, so the file of the round before goes first. The
        // connections inside make() end with it, which means the bytes read next are those of a
        // closed database.
        QFile::remove(AppPaths::databaseFile());
        c.make();
        const QByteArray before = bytes();
        db::Connection conn;
        try {
            DatabaseKey::openDatabase(conn, AppPaths::databaseFile());
            ADD_FAILURE() << "opened";
        } catch (const db::DbError &e) {
            // The cause matters as well as the throw: a file that opens under our key but lacks
            // the tables must be told apart from other database errors.
            EXPECT_EQ(e.cause(), db::DbError::Cause::NotOurDatabase);
        }
        EXPECT_FALSE(conn.isOpen());
        EXPECT_NE(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), QString());
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(DatabaseKey::password(), DatabaseKey::defaultPassword());
        // Neither the refused open nor the refused change may leave a key file, a pending key or a
        // copy beside the database.
        EXPECT_EQ(QDir(AppPaths::programFile(QStringLiteral("dat"))).entryList(QDir::Files),
                  QStringList{QStringLiteral("redazaz.mdb")});
    }
}

#ifdef DEVADURUDU_EXE
namespace {

void startChange(QProcess &proc, const QString &dir)
{
    // Both output streams arrive as one, so a check that some text is absent covers error messages
    // too.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(QStringLiteral(DEVADURUDU_EXE),
               {QStringLiteral("--program-dir"), dir, QStringLiteral("--change-db-password")});
}

// Runs the program's --change-db-password with the bytes as its input;
// killAfterMs >= 0 kills it then.
int runChangeBytes(const QString &dir, const QByteArray &input, QByteArray *output = nullptr, int killAfterMs = -1)
{
    QProcess proc;
    startChange(proc, dir);
    if (!proc.waitForStarted())
        return -2;
    proc.write(input);
    // Ends the program's input, so it can't go on waiting for more after the password line.
    proc.closeWriteChannel();
    // A run that finishes within the time is not killed and falls through to give its exit code.
    // SIGKILL can't be caught, so no destructor or handler of the program gets to tidy up.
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

int runChange(const QString &dir, const QString &password, int killAfterMs = -1, QByteArray *output = nullptr)
{
    return runChangeBytes(dir, password.toUtf8() + "\n", output, killAfterMs);
}

// Enough rows that a change takes a while: 2^doublings students of 2000
// characters each. Returns the number of students.
int fillLarge(TempProgram &p, int doublings)
{
    p.exec(QStringLiteral("insert into xjx_xyb(xyxm, bzsm) values('张三', :b)"),
           {{QStringLiteral("b"), QString(2000, QLatin1Char('x'))}});
    // Each round inserts the table into itself: 10 doublings turn 1 row into 1024, about 2 million
    // characters of bzsm.
    for (int i = 0; i < doublings; ++i)
        p.exec(QStringLiteral("insert into xjx_xyb(xyxm, bzsm) select xyxm, bzsm from xjx_xyb"));
    return p.count(QStringLiteral("xjx_xyb"));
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
    // Asked in this process although the child made the change, so the answer has to come from the
    // program folder.
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("Secret-77"));
    EXPECT_EQ(QFile(DatabaseKey::keyFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(nextStartLogsIn(p));
    EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), 1);
}

TEST(DatabaseKey, TheRealCommandKilledAtAnyMomentLeavesADatabaseTheNextStartOpens)
{
    TempProgram p;
    const int rows = fillLarge(p, 10);
    p.conn().close();
    QElapsedTimer t;
    t.start();
    // A full run first, to measure how long a change takes on this machine; the kill times are
    // fractions of it.
    ASSERT_EQ(runChange(p.dir(), QStringLiteral("whole-run")), 0);
    const int whole = int(t.elapsed());
    // kills spread over the whole run, each followed by a start
    const int kills = 16;
    for (int i = 0; i < kills; ++i) {
        // With a whole run of 800 ms the kills come at 0, 50, 100 and so on up to 750 ms.
        const int at = whole * i / kills;
        SCOPED_TRACE(testing::Message() << "killed after " << at << " ms of " << whole);
        // The result is ignored because a run may end before its kill. Either password may be in
        // force afterwards; what counts is that the login works and every row is there.
        runChange(p.dir(), QStringLiteral("kill-%1").arg(i), at);
        ASSERT_TRUE(nextStartLogsIn(p));
        EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), rows);
        EXPECT_FALSE(QFile::exists(DatabaseKey::pendingKeyFile()));
        p.conn().close();
    }
}

TEST(DatabaseKey, TheRealCommandRefusesAPasswordThatIsNotUtf8)
{
    TempProgram p;
    p.conn().close();
    for (const QByteArray &typed : {QByteArray("\xC4\xE3\xBA\xC3"), QByteArray("\xC3\xDC\xC2\xEB")}) {
        SCOPED_TRACE(typed.toHex().toStdString());
        QByteArray out;
        EXPECT_EQ(runChangeBytes(p.dir(), typed + "\n", &out), 1);
        EXPECT_TRUE(out.contains("not UTF-8")) << out.toStdString();
        EXPECT_FALSE(out.contains("changed;")) << out.toStdString();
        // The input is refused before anything is written, so both rounds begin and end with the
        // default password.
        EXPECT_FALSE(QFile::exists(DatabaseKey::keyFile()));
        EXPECT_FALSE(QFile::exists(DatabaseKey::pendingKeyFile()));
        EXPECT_EQ(DatabaseKey::password(), DatabaseKey::defaultPassword());
    }
    ASSERT_TRUE(nextStartLogsIn(p));
}

TEST(DatabaseKey, TwoChangesStartedTogetherEndWithOnePasswordAWholeDatabaseAndTrueMessages)
{
    TempProgram p;
    const int rows = fillLarge(p, 9);
    p.conn().close();
    const QByteArray refused = QStringLiteral("本系统已经在程序目录").toUtf8();
    // Starting both at once is repeated because the winner depends on scheduling. The longer gaps
    // let the first change get further, or finish, before the second begins.
    for (int gapMs : {0, 0, 0, 10, 30, 100, 300}) {
        SCOPED_TRACE(testing::Message() << "second started " << gapMs << " ms after the first");
        const QStringList passwords = {QStringLiteral("first-%1").arg(gapMs), QStringLiteral("second-%1").arg(gapMs)};
        QProcess procs[2];
        for (int i = 0; i < 2; ++i) {
            if (i == 1)
                QThread::msleep(gapMs);
            startChange(procs[i], p.dir());
            procs[i].write(passwords[i].toUtf8() + "\n");
            procs[i].closeWriteChannel();
        }
        QStringList changed;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(procs[i].waitForFinished(60000));
            const QByteArray out = procs[i].readAll();
            ASSERT_EQ(procs[i].exitStatus(), QProcess::NormalExit);
            if (procs[i].exitCode() == 0) {
                EXPECT_TRUE(out.contains("database password changed")) << out.toStdString();
                changed << passwords[i];
            } else {
                // the other change held the folder
                EXPECT_EQ(procs[i].exitCode(), 1);
                EXPECT_TRUE(out.contains(refused)) << out.toStdString();
                EXPECT_FALSE(out.contains("changed;")) << out.toStdString();
            }
        }
        // Both may succeed, one after the other, but both being refused would mean that each
        // blocked the other.
        ASSERT_FALSE(changed.isEmpty());
        // one change, or two one after the other: the last one said is in force
        EXPECT_TRUE(changed.contains(DatabaseKey::password())) << DatabaseKey::password().toStdString();
        ASSERT_TRUE(nextStartLogsIn(p));
        EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), rows);
        p.conn().close();
        // The lock file stays after a change, while pending keys and copies must be gone.
        // entryList sorts by name, which gives the order key, lock, mdb.
        EXPECT_EQ(QDir(AppPaths::programFile(QStringLiteral("dat"))).entryList(QDir::Files),
                  (QStringList{QStringLiteral("redazaz.key"), QStringLiteral("redazaz.lock"), QStringLiteral("redazaz.mdb")}));
    }
}
#endif
