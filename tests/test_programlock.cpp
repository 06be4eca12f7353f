// One copy of the program on one program folder: the program and its
// command-line steps, run as the real executable in processes of their own.

#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/Msg.h"
#include "core/ProgramLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString runningText(const QString &dir)
{
    return QStringLiteral("本系统已经在程序目录 %1 上运行，不能再启动一个。").arg(dir);
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Whether some process holds the folder's lock, asked as a second start
// would: only while no program is starting, or the probe could be what
// turns it away.
bool folderLocked()
{
    ProgramLock probe;
    return !probe.acquire();
}

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The program as an operator starts it; it runs until it is killed.
void startProgram(QProcess &proc, const QString &dir, const QStringList &extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(DEVADURUDU_EXE), QStringList{QStringLiteral("--program-dir"), dir} + extra);
}

void kill9(QProcess &proc)
{
    ::kill(pid_t(proc.processId()), SIGKILL);
    proc.waitForFinished();
}

// A command-line step run to its end: exit code and everything it printed.
int runStep(const QString &dir, const QString &option, const QByteArray &input, QString *output)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    startProgram(proc, dir, {option});
    if (!proc.waitForStarted())
        return -2;
    proc.write(input);
    proc.closeWriteChannel();
    if (!proc.waitForFinished(60000)) {
        kill9(proc);
        return -1;
    }
    *output = QString::fromUtf8(proc.readAll());
    return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
}

} // namespace

TEST(ProgramLock, ASecondStartOnARunningFolderRefusesAndAStartAfterAKillRuns)
{
    TempProgram p;
    p.conn().close();
    const QByteArray before = fileHash(AppPaths::databaseFile());
    const QString said = runningText(p.dir());

    // the program writes its settings once its window is shown, after it took the lock
    const QString settings = p.file(QStringLiteral("devadurudu.ini"));
    QFile::remove(settings);
    QProcess first;
    startProgram(first, p.dir());
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(settings); })) << "the program did not start";
    ASSERT_TRUE(folderLocked()) << "the program does not hold its folder";

    // the start of a second program: the message in a box, and no start
    {
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        ProgramLock second;
        EXPECT_FALSE(second.acquireOrSay(true));
        ASSERT_EQ(Msg::log().size(), 1);
        EXPECT_EQ(Msg::log()[0].text, said);
        EXPECT_EQ(Msg::log()[0].icon, Msg::Icon::Error);
        Msg::setAnswerer(nullptr);
    }
    // the real second program says it before anything else, then waits for
    // its box to be closed
    {
        QProcess second;
        second.setProcessChannelMode(QProcess::MergedChannels);
        startProgram(second, p.dir());
        ASSERT_TRUE(second.waitForStarted());
        QByteArray err;
        EXPECT_TRUE(waitFor([&] {
            second.waitForReadyRead(50);
            err += second.readAll();
            return err.contains(said.toUtf8()) || second.state() == QProcess::NotRunning;
        })) << err.toStdString();
        EXPECT_TRUE(err.contains(said.toUtf8())) << err.toStdString();
        kill9(second);
    }
    // the command-line steps refuse and change nothing
    struct Step {
        const char *option;
        QByteArray input;
    };
    for (const Step &s : {Step{"--change-db-password", "n3w-Pass\n"}, Step{"--init-database", {}}}) {
        SCOPED_TRACE(s.option);
        QString out;
        EXPECT_EQ(runStep(p.dir(), QString::fromLatin1(s.option), s.input, &out), 1);
        EXPECT_TRUE(out.contains(said)) << out.toStdString();
    }
    EXPECT_FALSE(QFile::exists(p.file(QStringLiteral("dat/redazaz.key"))));
    EXPECT_FALSE(QFile::exists(p.file(QStringLiteral("dat/redazaz.key.new"))));

    // killed, the program leaves its folder free
    kill9(first);
    ASSERT_TRUE(waitFor([] { return !folderLocked(); }, 5000));
    QFile::remove(settings);
    QProcess again;
    startProgram(again, p.dir());
    ASSERT_TRUE(again.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return QFile::exists(settings); })) << "the program did not start";
    EXPECT_TRUE(folderLocked());
    EXPECT_EQ(again.state(), QProcess::Running);
    kill9(again);

    // and a step runs once nothing else does
    QString out;
    EXPECT_EQ(runStep(p.dir(), QStringLiteral("--change-db-password"), "n3w-Pass\n", &out), 0) << out.toStdString();
    EXPECT_NE(fileHash(AppPaths::databaseFile()), before);
}

TEST(ProgramLock, TwoHoldersExcludeEachOtherUntilOneReleases)
{
    TempProgram p;
    ProgramLock a;
    ASSERT_TRUE(a.acquire());
    EXPECT_TRUE(a.held());
    // a second open of the file in the same process is a second holder too
    ProgramLock b;
    EXPECT_FALSE(b.acquire());
    EXPECT_EQ(b.problem(), runningText(p.dir()));
    a.release();
    EXPECT_TRUE(b.acquire());
    // the database stays reachable to the program holding the lock
    EXPECT_EQ(p.count(QStringLiteral("userk")), 1);
}

// A lock path that is not the folder's own plain file: a named pipe (it would
// hold the open until some writer came), a folder, a symbolic link (dangling,
// it would make a file wherever it points), a second name of another
// folder's lock. The start says so in Chinese, naming the path, makes
// nothing elsewhere, and ends.
TEST(ProgramLock, ALockPathThatIsNoPlainFileIsSaidAndTheStartEnds)
{
    TempProgram p;
    p.conn().close();
    QTemporaryDir elsewhere;
    const QString othersLock = elsewhere.filePath(QStringLiteral("redazaz.lock"));
    {
        QFile f(othersLock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString dangling = elsewhere.filePath(QStringLiteral("made-by-the-lock"));
    const QString lock = ProgramLock::lockFile();
    const QByteArray lockName = QFile::encodeName(lock);
    const auto linkTo = [&](const QString &target) {
        return ::symlink(QFile::encodeName(target).constData(), lockName.constData()) == 0;
    };
    const QVector<std::pair<const char *, std::function<bool()>>> cases = {
        {"named pipe", [&] { return ::mkfifo(lockName.constData(), 0644) == 0; }},
        {"folder", [&] { return QDir().mkdir(lock); }},
        {"dangling symbolic link", [&] { return linkTo(dangling); }},
        {"symbolic link to another folder's lock", [&] { return linkTo(othersLock); }},
        {"symbolic link to a folder", [&] { return linkTo(elsewhere.path()); }},
        {"second name of another folder's lock",
         [&] { return ::link(QFile::encodeName(othersLock).constData(), lockName.constData()) == 0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        ::unlink(lockName.constData());
        ::rmdir(lockName.constData());
        ASSERT_TRUE(c.second());
        ProgramLock l;
        EXPECT_FALSE(l.acquire());
        EXPECT_TRUE(l.problem().contains(lock) && l.problem().contains(QStringLiteral("本系统不能启动")))
            << l.problem().toStdString();
        // Chinese only: no text of the system's in English
        EXPECT_FALSE(QString(l.problem()).remove(lock).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << l.problem().toStdString();
        EXPECT_FALSE(QFileInfo::exists(dangling));
        QString out;
        EXPECT_EQ(runStep(p.dir(), QStringLiteral("--change-db-password"), "n3w-Pass\n", &out), 1);
        EXPECT_TRUE(out.contains(l.problem())) << out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dangling));
    }
    ::unlink(lockName.constData());
    EXPECT_FALSE(QFile::exists(p.file(QStringLiteral("dat/redazaz.key"))));
    // the folder's own file again: the start takes it
    ProgramLock own;
    EXPECT_TRUE(own.acquire()) << own.problem().toStdString();
}

// What steps killed part way left is gone once the program has started; what
// only looks like it stays.
TEST(ProgramLock, AStartRemovesWhatKilledStepsLeft)
{
    TempProgram p;
    p.conn().close();
    QProcess running; // its number is in use while the program starts
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    const QStringList leftovers = {
        QStringLiteral("dat/redazaz.mdb.part"),        QStringLiteral("dat/redazaz.mdb.part-journal"),
        QStringLiteral("dat/redazaz.mdb.init"),        QStringLiteral("dat/redazaz.mdb.init-journal"),
        QStringLiteral("devadurudu.ini.aB3xY9"),       QStringLiteral("dat/autobackup.last.tmp"),
        QStringLiteral("devadurudu.ini.tmp"),          QStringLiteral("backup/redazaz.mdb.part"),
        QStringLiteral("dat/redazaz.mdb.rekey-") + QString::number(running.processId()),
    };
    const QStringList kept = {QStringLiteral("devadurudu.ini.bak"), QStringLiteral("devadurudu.ini.2024-01-01")};
    QDir(p.dir()).mkdir(QStringLiteral("backup"));
    for (const QString &f : leftovers + kept) {
        QFile file(p.file(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.toStdString();
        file.write("left");
    }
    const QString settings = p.file(QStringLiteral("devadurudu.ini"));
    QFile::remove(settings);
    QProcess program;
    startProgram(program, p.dir());
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(settings); })) << "the program did not start";
    for (const QString &f : leftovers)
        EXPECT_FALSE(QFile::exists(p.file(f))) << f.toStdString();
    for (const QString &f : kept)
        EXPECT_TRUE(QFile::exists(p.file(f))) << f.toStdString();
    kill9(program);
    running.kill();
    running.waitForFinished();
}

// --init-database makes the database under another name: a run killed part
// way leaves that file, and the next run makes the database whole.
TEST(ProgramLock, InitDatabaseAfterAKilledRunMakesTheDatabase)
{
    TempProgram p(false);
    for (const char *f : {"dat/redazaz.mdb.init", "dat/redazaz.mdb.init-journal"}) {
        QFile file(p.file(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'x'));
    }
    QString out;
    ASSERT_EQ(runStep(p.dir(), QStringLiteral("--init-database"), {}, &out), 0) << out.toStdString();
    EXPECT_FALSE(QFile::exists(p.file(QStringLiteral("dat/redazaz.mdb.init"))));
    EXPECT_FALSE(QFile::exists(p.file(QStringLiteral("dat/redazaz.mdb.init-journal"))));
    p.dbh().openConnection();
    EXPECT_EQ(p.count(QStringLiteral("userk")), 1);
}
