/*
 * Tests the window that empties the working tables of the database, and the way the maintenance
 * windows open and close inside the main window. The fixture puts rows into a temporary database,
 * opens the window and replaces message boxes with an answerer and a log. Tests then click the
 * window's buttons and compare row counts, logged messages and the progress bar before and after.
 * The table list comes from DatabaseInitializer::steps(), so the checks follow the code under
 * test. The last test works without the fixture and drives four windows through one shared helper.
 */
#include "AdminFixture.h"
#include "core/AppPaths.h"
#include "core/AutoBackup.h"
#include "core/ChildWindows.h"
#include "core/DatabaseInitializer.h"
#include "core/Msg.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"
#include "core/TFormcsh.h"
#include "core/TFormmainjx.h"
#include "core/TFormxtbf.h"
#include "core/Tuserfm.h"
#include "core/Tyhsqglfm.h"

#include <QDateTime>
#include <QDir>
#include <QMdiArea>
#include <QRegularExpression>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Tables the initialisation keeps, besides the operators.
const char *const KeptTables[] = {"yhqxb", "jx_bjb", "jx_fymcb", "jx_fylxb", "x_khqkb", "tb_khb"};

class InitWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads the member at the moment a message is shown, so a test can still switch
        // to "no" by setting answer after SetUp has run.
        Msg::setAnswerer([this](const Msg::Shown &) { return answer; });
        for (const DatabaseInitializer::Step &s : DatabaseInitializer::steps())
            fill(QString::fromLatin1(s.table));
        for (const char *t : KeptTables)
            fill(QString::fromLatin1(t));
        prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('bob','王五','002',:pd)"),
                  {{QStringLiteral("pd"), PasswordHash::make(QStringLiteral("246"))}});
        w = new TFormcsh();
        // The window is created directly here, so the global pointer is set by hand;
        // ClosingClearsThePointer relies on it being non-null beforehand.
        Formcsh = w;
        w->show();
    }
    void TearDown() override
    {
        // Deleting null is harmless, which lets a test that has already destroyed the window set w
        // to nullptr. The answerer is reset afterwards because the one from SetUp captures this
        // fixture.
        delete w;
        Msg::setAnswerer(nullptr);
    }
    // Adds two rows made only of column defaults. The table name is joined into the text because
    // SQL parameters can stand for values but not for table names.
    void fill(const QString &table)
    {
        prog.exec(QStringLiteral("insert into ") + table + QStringLiteral(" default values"));
        prog.exec(QStringLiteral("insert into ") + table + QStringLiteral(" default values"));
    }
    // Takes a snapshot that tests compare as a whole. Tables from the steps may be missing and
    // then count as -1, while a missing kept table or userk lets the error through and fails the
    // test.
    QMap<QString, int> counts()
    {
        QMap<QString, int> m;
        for (const DatabaseInitializer::Step &s : DatabaseInitializer::steps())
            m[QString::fromLatin1(s.table)] = countOrMissing(QString::fromLatin1(s.table));
        for (const char *t : KeptTables)
            m[QString::fromLatin1(t)] = prog.count(QString::fromLatin1(t));
        m[QStringLiteral("userk")] = prog.count(QStringLiteral("userk"));
        return m;
    }
    int countOrMissing(const QString &table)
    {
        try {
            return prog.count(table);
        } catch (const db::DbError &) {
            // -1 keeps a missing table distinct from an empty one, so a snapshot also notices a
            // table that appears or disappears.
            return -1;
        }
    }
    bool logsIn(const QString &code, const QString &password)
    {
        return PasswordHash::check(password, prog.scalar(QStringLiteral("select pd from userk where dm=:dm"),
                                                         {{QStringLiteral("dm"), code}}));
    }

    TempProgram prog;
    TFormcsh *w = nullptr;
    bool answer = true;
};

TEST_F(InitWindowTest, NoChangesNothing)
{
    const auto before = counts();
    answer = false;
    w->BitBtn1->click();
    // Exactly one entry means the question was asked and no completion or error message followed.
    // The assertion stops the test before first() could be called on an empty log.
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().first().text, QStringLiteral("您确定要初始化吗？"));
    EXPECT_EQ(Msg::log().first().title, QStringLiteral("提示"));
    EXPECT_TRUE(Msg::log().first().yesNo);
    EXPECT_EQ(counts(), before);
}

TEST_F(InitWindowTest, FullRunEmptiesTheWorkingTablesAndKeepsTheRest)
{
    const auto before = counts();
    int barAtMessage = -1;
    Msg::setAnswerer([&](const Msg::Shown &) {
        // Runs for the question and again for the closing message, so the value left over is the
        // one at the closing message: 100 there, and 0 once the click has returned.
        barAtMessage = w->ProgressBar1->value();
        return true;
    });
    w->BitBtn1->click();
    ASSERT_EQ(Msg::log().size(), 2);
    EXPECT_EQ(Msg::log().last().text, QStringLiteral("系统初始化完毕!"));
    EXPECT_EQ(Msg::log().last().title, QStringLiteral("系统提示"));
    EXPECT_EQ(Msg::log().last().icon, Msg::Icon::Information);
    EXPECT_EQ(barAtMessage, 100);
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    for (const DatabaseInitializer::Step &s : DatabaseInitializer::steps())
        EXPECT_EQ(prog.count(QString::fromLatin1(s.table)), 0) << s.table;
    for (const char *t : KeptTables)
        EXPECT_EQ(prog.count(QString::fromLatin1(t)), before[QString::fromLatin1(t)]) << t;
    EXPECT_TRUE(logsIn(QStringLiteral("admin"), Schema::defaultAdminPassword()));
    EXPECT_TRUE(logsIn(QStringLiteral("bob"), QStringLiteral("246")));
}

// The data an initialisation empties stays in a backup file the exit of the
// same hour does not replace; one that cannot keep it empties nothing.
TEST_F(InitWindowTest, TheDataBeforeAnInitialisationOutlivesTheExitOfTheHour)
{
    const auto before = counts();
    GlobalSettings->strautopath = QStringLiteral("blocked");
    // A plain file now occupies the path where the backup folder would have to be, so no backup
    // can be written there. The temporary QFile closes at the end of the statement.
    QFile(prog.file(QStringLiteral("blocked"))).open(QIODevice::WriteOnly);
    w->BitBtn1->click();
    ASSERT_EQ(Msg::log().size(), 2);
    EXPECT_TRUE(Msg::log().last().text.startsWith(QStringLiteral("初始化前的数据不能备份到自动备份目录，没有初始化！")))
        << Msg::log().last().text.toStdString();
    EXPECT_TRUE(Msg::log().last().text.contains(prog.file(QStringLiteral("blocked"))));
    EXPECT_EQ(counts(), before);
    ASSERT_TRUE(prog.conn().isOpen());

    // The same window is used again with a usable folder name. The log is cleared first because it
    // still holds the two messages of the refused attempt.
    GlobalSettings->strautopath = QStringLiteral("auto");
    Msg::log().clear();
    w->BitBtn1->click();
    EXPECT_EQ(Msg::log().last().text, QStringLiteral("系统初始化完毕!"));
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 0);
    prog.conn().close();
    QString problem;
    const QString exitFile =
        AutoBackup::run(AppPaths::databaseFile(), GlobalSettings->strautopath, QDateTime::currentDateTime(), &problem);
    ASSERT_FALSE(exitFile.isEmpty()) << problem.toStdString();
    // The backup made on exit copies the emptied database, so it holds no students. The old rows
    // must therefore be found in a different file.
    EXPECT_EQ(StudentsIn(exitFile), 0);
    const QDir folder(prog.file(QStringLiteral("auto")));
    // Selects files by the name form of the kept backup, fourteen digits and a fixed ending.
    // Exactly one may match, and its student count must equal the count taken before the first
    // click.
    const QStringList kept =
        folder.entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("^\\d{14}redazaz\\.mdb$")));
    ASSERT_EQ(kept.size(), 1) << folder.entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(StudentsIn(folder.filePath(kept[0])), before[QStringLiteral("xjx_xyb")]);
}

TEST_F(InitWindowTest, ProgressFollowsTheTables)
{
    QVector<int> seen;
    DatabaseInitializer::run(*dbhouse, [&](int v) { seen << v; });
    // Twenty tables give only seven reports, and 30 comes twice, so progress is reported at chosen
    // points and not once per table.
    EXPECT_EQ(seen, (QVector<int>{10, 30, 30, 50, 60, 70, 100}));
    ASSERT_EQ(DatabaseInitializer::steps().size(), 20);
    EXPECT_STREQ(DatabaseInitializer::steps().first().table, "jx_clb");
    EXPECT_STREQ(DatabaseInitializer::steps().last().table, "jx_ykdyb");
}

TEST_F(InitWindowTest, AnOlderDatabaseWithoutTheToleratedTablesStillCompletes)
{
    prog.exec(QStringLiteral("drop table jx_fymxb"));
    prog.exec(QStringLiteral("drop table jx_fybzc"));
    w->BitBtn1->click();
    EXPECT_EQ(Msg::log().last().text, QStringLiteral("系统初始化完毕!"));
    // These are the last and the first table of the steps, so both being empty shows that the run
    // carried on past the two dropped tables.
    EXPECT_EQ(prog.count(QStringLiteral("jx_ykdyb")), 0);
    EXPECT_EQ(prog.count(QStringLiteral("jx_clb")), 0);
}

TEST_F(InitWindowTest, AFailurePartWayLeavesEveryTableAsBefore)
{
    struct Case {
        const char *label;
        const char *sabotage;
        const char *undo;
        QString says;   // in Chinese, first
        QString engine; // the engine's text, last
    };
    // a missing table, a table that refuses deletes and another tool's trigger
    // that fails otherwise, late in the order; a table an older database may
    // lack is passed over only when it is missing
    const Case cases[] = {
        {"refusing table", "create trigger keep_ykb before delete on jx_ykb begin select raise(abort, 'kept'); end",
         "drop trigger keep_ykb", Msg::refusedText(), QStringLiteral("kept")},
        {"refusing receipt lines",
         "create trigger mytool_keep before delete on jx_fymxb begin select raise(abort, 'mytool refuses'); end",
         "drop trigger mytool_keep", Msg::refusedText(), QStringLiteral("mytool refuses")},
        {"a trigger writing into a table its tool dropped",
         "create table tlog (x); create trigger mytool_log after delete on jx_xytfb "
         "begin insert into tlog values(old.xybh); end; drop table tlog",
         "drop trigger mytool_log", Msg::nothingSavedText(), QStringLiteral("no such table: main.tlog")},
        {"missing table", "drop table jx_xyb", nullptr, Msg::nothingSavedText(), QStringLiteral("no such table: jx_xyb")},
    };
    for (const Case &c : cases) {
        prog.conn().exec(QString::fromLatin1(c.sabotage));
        // Taken anew each round because the insert at the end of a round adds a row to jx_clb: it
        // holds 2 rows in the first round, 3 in the second, and so on.
        const auto before = counts();
        Msg::log().clear();
        // -1 can't come from the bar in a normal run, so the later check for 0 also proves that
        // the answerer was called.
        int barAtMessage = -1;
        Msg::setAnswerer([&](const Msg::Shown &) {
            barAtMessage = w->ProgressBar1->value();
            return true;
        });
        w->BitBtn1->click();
        ASSERT_EQ(Msg::log().size(), 2) << c.label;
        EXPECT_EQ(barAtMessage, 0) << c.label;
        EXPECT_EQ(w->ProgressBar1->value(), 0) << c.label;
        EXPECT_NE(Msg::log().last().text, QStringLiteral("系统初始化完毕!")) << c.label;
        EXPECT_EQ(Msg::log().last().icon, Msg::Icon::Error) << c.label;
        EXPECT_TRUE(Msg::log().last().text.startsWith(c.says)) << c.label;
        EXPECT_TRUE(Msg::log().last().text.endsWith(c.engine)) << Msg::log().last().text.toStdString();
        EXPECT_EQ(counts(), before) << c.label;
        // Equal counts alone could be read inside a transaction still open; depth 0 shows that it
        // has ended.
        EXPECT_EQ(prog.conn().transactionDepth(), 0) << c.label;
        // the database takes the next statement as usual
        EXPECT_NO_THROW(prog.exec(QStringLiteral("insert into jx_clb default values"))) << c.label;
        if (c.undo)
            prog.exec(QString::fromLatin1(c.undo));
    }
}

TEST_F(InitWindowTest, ClosingClearsThePointer)
{
    w->BitBtn2->click();
    // No event loop runs in the test, so a deletion posted by the close has to be delivered
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Formcsh, nullptr);
    // The window is already gone, and TearDown would otherwise delete it a second time.
    w = nullptr;
}

} // namespace

namespace {

// The main window opens the maintenance windows as MDI children; each one's own
// close button must take its sub-window with it and clear its pointer.
template <class W>
void openAndReturn(TFormmainjx &main, W *&pointer, QPushButton *(*returnButton)(W *))
{
    // The pointer is a reference to the window's global variable, so the helper sees both the
    // opening that sets it and the destruction that clears it.
    OpenChildWindow(pointer);
    ASSERT_NE(pointer, nullptr);
    QMdiArea *mdi = main.findChild<QMdiArea *>();
    // Counts on the area being empty beforehand, which the last check of the previous call covers.
    // A failed assertion leaves only this helper, and the test goes on with the next window.
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    EXPECT_EQ(mdi->subWindowList().first()->widget(), pointer);
    returnButton(pointer)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

TEST(MaintenanceWindows, OpenAsChildWindowsAndCloseThemselves)
{
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    // Declared before the main window and so destroyed after it, which keeps the database
    // available while the windows are torn down.
    TempProgram prog;
    TFormmainjx main;
    main.loginTimer()->stop();
    main.show();
    // The window type is spelled out because it can't be deduced from a lambda; once it is known,
    // the captureless lambda converts to the function pointer the helper takes.
    openAndReturn<Tuserfm>(main, userfm, [](Tuserfm *w) { return w->BitBtn7; });
    openAndReturn<Tyhsqglfm>(main, yhsqglfm, [](Tyhsqglfm *w) { return w->BitBtn1; });
    openAndReturn<TFormxtbf>(main, Formxtbf, [](TFormxtbf *w) { return w->BitBtn3; });
    openAndReturn<TFormcsh>(main, Formcsh, [](TFormcsh *w) { return w->BitBtn2; });
    Msg::setAnswerer(nullptr);
}

} // namespace
