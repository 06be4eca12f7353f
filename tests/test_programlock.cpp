// One copy of the program on one program folder: the program and its
// command-line steps, run as the real executable in processes of their own.

#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/Msg.h"
#include "core/ProgramLock.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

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
