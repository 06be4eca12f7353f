// A save that meets a lock, a read-only or full file, or a file that is not
// ours: a brief lock is waited out; otherwise the operator reads the cause in
// Chinese with the engine's text, nothing is written and the typed text stays.

#include "TestSupport.h"

#include "basedata/TFormxzxtbm.h"
#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/Msg.h"
#include "core/helpers/DurableFile.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Another program puts a copy of the database in its place, as a restore does.
void replaceDatabaseFile(TempProgram &p)
{
    // QFile::copy refuses to write over an existing file, so a copy left by an earlier call has to
    // go first.
    const QString copy = p.file(QStringLiteral("dat/other-copy.mdb"));
    QFile::remove(copy);
    // A failed assertion here leaves just this helper. The caller still goes on to its insert or
    // click, with the failure already recorded.
    ASSERT_TRUE(QFile::copy(AppPaths::databaseFile(), copy));
    ASSERT_TRUE(DurableFile::replace(copy, AppPaths::databaseFile()));
}

// One way to make the database fail. The provoke function gets a fresh program with its open
// connection and has to end in a DbError; chinese is the start of the expected text, not the whole
// of it.
struct CauseCase {
    const char *name;
    std::function<void(TempProgram &, db::Connection &)> provoke; // throws the failure
    db::DbError::Cause cause;
    QString chinese;
};

TEST(SaveFailures, EachCauseIsNamedInChineseBeforeTheEnginesText)
{
    const QVector<CauseCase> cases = {
        {"read-only",
         [](TempProgram &, db::Connection &c) {
             c.exec(QStringLiteral("pragma query_only = 1"));
             c.exec(QStringLiteral("insert into jx_bjb(bjmc) values('C1')"));
         },
         db::DbError::Cause::ReadOnly, QStringLiteral("数据库文件是只读的")},
        {"disk full",
         [](TempProgram &p, db::Connection &c) {
             // The page limit is set to the pages the file already has, so it cannot grow. The
             // 200000-byte picture then finds no room: with pages of 4096 bytes it would need
             // about 49 more.
             c.exec(QStringLiteral("pragma max_page_count = %1").arg(p.scalar(QStringLiteral("pragma page_count"))));
             db::Query q(&c);
             q.setSql(QStringLiteral("insert into x_xpb(sfzh, xp) values('1', :xp)"));
             q.setParam(QStringLiteral("xp"), QByteArray(200000, 'x'));
             q.execSql();
         },
         db::DbError::Cause::DiskFull, QStringLiteral("磁盘已满")},
        {"not ours",
         [](TempProgram &p, db::Connection &c) {
             QFile f(p.file(QStringLiteral("other.mdb")));
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(8192, 'x'));
             f.close();
             // No statement follows the open, so the open itself must throw on a file that is
             // filled with one repeated letter.
             c.open(p.file(QStringLiteral("other.mdb")), DatabaseKey::password());
         },
         db::DbError::Cause::NotOurDatabase, QStringLiteral("数据库文件不是本系统的数据库")},
        {"replaced under the program",
         [](TempProgram &p, db::Connection &c) {
             // The connection was opened before the swap and belongs to the earlier file. The
             // insert has to notice this, or the row would go where no later start of the program
             // looks for it.
             replaceDatabaseFile(p);
             c.exec(QStringLiteral("insert into jx_bjb(bjmc) values('C1')"));
         },
         db::DbError::Cause::Replaced, QStringLiteral("数据库已被另一个程序改变，这次没有保存。请退出本系统，再重新启动。")},
        // another tool sharing the file with a trigger or an index of its own
        {"refused by another tool's trigger",
         [](TempProgram &, db::Connection &c) {
             // The insert is valid in itself; the trigger's raise(abort) stops it, and the
             // engine's message is then the tool's own words.
             c.exec(QStringLiteral("create trigger mytool_guard before insert on jx_bjb "
                                   "begin select raise(abort, 'mytool refuses'); end"));
             c.exec(QStringLiteral("insert into jx_bjb(bjmc) values('C1')"));
         },
         db::DbError::Cause::Refused, Msg::refusedText()},
        {"refused by another tool's unique index",
         [](TempProgram &, db::Connection &c) {
             // The first insert meets an empty class table and is stored. The second repeats the
             // name C1 and is the one refused.
             c.exec(QStringLiteral("create unique index mytool_one_name on jx_bjb(bjmc)"));
             c.exec(QStringLiteral("insert into jx_bjb(bjmc) values('C1')"));
             c.exec(QStringLiteral("insert into jx_bjb(bjmc) values('C1')"));
         },
         db::DbError::Cause::Refused, Msg::refusedText()},
    };
    for (const CauseCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgram p;
        try {
            c.provoke(p, p.conn());
            // Reached only when provoke returns normally. Without it a case that raised nothing
            // would pass unseen, as all the checks sit in the catch block.
            ADD_FAILURE() << "no failure";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.cause(), c.cause);
            const QString text = Msg::databaseErrorText(e);
            // The cause must come first and the engine's text last; what stands between them is
            // left open here and pinned line by line in the next test.
            EXPECT_TRUE(text.startsWith(c.chinese)) << text.toStdString();
            EXPECT_TRUE(text.endsWith(e.message())) << text.toStdString();
            // Any string ends with an empty one, so the check above proves something only if the
            // engine's message has text.
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // any other failure shows the engine's text as it is
    TempProgram p;
    try {
        p.conn().exec(QStringLiteral("select * from no_such_table"));
        ADD_FAILURE() << "no failure";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.cause(), db::DbError::Cause::Other);
        EXPECT_EQ(Msg::databaseErrorText(e), e.message());
    }
}

// A failure that broke off a save says that nothing was saved, after its
// cause and before the engine's text.
TEST(SaveFailures, AFailureInsideASaveSaysNothingWasSaved)
{
    // insertRow is used instead of a plain exec because it also checks how many rows were written.
    // The last case below depends on that count.
    auto insertClass = [](db::Connection &c) {
        db::Query q(&c);
        q.insertRow(QStringLiteral("jx_bjb"), {{QStringLiteral("bjmc"), QStringLiteral("C1")}});
    };
    struct Case {
        const char *name;
        const char *setup;
        std::function<void(db::Connection &)> provoke;
        QStringList lines; // the engine's text last
    };
    const QVector<Case> cases = {
        {"another tool's trigger writing into a table it dropped",
         "create table tlog (x); create trigger mytool_log after insert on jx_bjb "
         "begin insert into tlog values(new.bjmc); end; drop table tlog",
         insertClass, {Msg::nothingSavedText(), QStringLiteral("no such table: main.tlog")}},
        {"a read inside a save", "",
         [](db::Connection &c) {
             // The transaction is still open when the read fails, and this alone adds the line
             // that nothing was saved. The same kind of failure outside a transaction shows the
             // engine's text by itself, as the test above checks.
             db::Transaction t(c);
             c.exec(QStringLiteral("select * from mytool_gone"));
         },
         {Msg::nothingSavedText(), QStringLiteral("no such table: mytool_gone")}},
        {"a read-only file", "pragma query_only = 1", insertClass,
         {QStringLiteral("数据库文件是只读的，不能写入。"), Msg::nothingSavedText(),
          QStringLiteral("attempt to write a readonly database")}},
        {"a write another tool's trigger dropped",
         "create trigger mytool_skip before insert on jx_bjb begin select raise(ignore); end", insertClass,
         {Msg::notWrittenText(), QStringLiteral("0 row(s) changed where 1 were meant")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgram p;
        if (*c.setup)
            p.conn().exec(QString::fromUtf8(c.setup));
        try {
            c.provoke(p.conn());
            ADD_FAILURE() << "no failure";
        } catch (const db::DbError &e) {
            // The whole text is compared, so order and number of lines count. A read-only file
            // gives three: the cause, that nothing was saved, and the engine's message.
            EXPECT_EQ(Msg::databaseErrorText(e), c.lines.join(QLatin1Char('\n')));
        }
    }
}

// Runs the real form against a temporary database. Tests fill the fields, click BitBtn1 and then
// look at the message log, the fields and the table.
class SaveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers each message at once with yes. A message box waiting for the operator would
        // otherwise hold up the click and the test with it.
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        dlg.show();
    }
    // The answerer is set through a static function and outlives the fixture, so it is taken away
    // for the tests that follow.
    void TearDown() override { Msg::setAnswerer(nullptr); }
    void type()
    {
        dlg.Edit1->setText(QStringLiteral("01"));
        dlg.Edit2->setText(QStringLiteral("汉族"));
        dlg.Edit3->setText(QStringLiteral("hz"));
        dlg.ComboBox1->setEditText(QStringLiteral("民族"));
    }
    bool typedTextKept()
    {
        return dlg.Edit1->text() == QStringLiteral("01") && dlg.Edit2->text() == QStringLiteral("汉族")
            && dlg.Edit3->text() == QStringLiteral("hz") && dlg.ComboBox1->currentText() == QStringLiteral("民族");
    }

    // Declared before the form so that the database exists when the form is built and outlives it:
    // members are destroyed in reverse order.
    TempProgram p;
    TFormxzxtbm dlg;
};

TEST_F(SaveWindowTest, ABriefLockByAnotherProgramIsWaitedOut)
{
    // Turns true only once the other connection holds the lock. Without this signal the click
    // could come first and save without having to wait.
    std::atomic<bool> locked{false};
    // Path and key are fetched before the thread starts, and the thread reads them by reference.
    // They stay alive because join comes before the end of the test.
    const QString path = AppPaths::databaseFile();
    const QString key = DatabaseKey::password();
    std::thread other([&] {
        db::Connection c;
        c.open(path, key);
        c.exec(QStringLiteral("begin exclusive"));
        locked = true;
        // Nothing is written under the lock; the commit one second later simply releases it while
        // the click is still waiting on the main thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        c.exec(QStringLiteral("commit"));
        c.close();
    });
    while (!locked)
        std::this_thread::yield();
    type();
    QElapsedTimer t;
    t.start();
    dlg.BitBtn1->click();
    const qint64 waited = t.elapsed();
    other.join();
    EXPECT_TRUE(Msg::log().isEmpty()) << Msg::log().value(0).text.toStdString();
    // The clock starts a little after the lock is taken, so the wait is somewhat under 1000 ms.
    // Half of that is enough to show that the save waited.
    EXPECT_GE(waited, 500);
    EXPECT_EQ(p.count(QStringLiteral("jx_xtbmb")), 1);
}

TEST_F(SaveWindowTest, AFailedSaveNamesTheCauseWritesNothingAndKeepsTheText)
{
    // before brings the cause about and after takes it away again. All cases share one form and
    // one database, so anything left behind would reach the next round.
    struct Case {
        const char *name;
        std::function<void()> before;
        std::function<void()> after;
        QString chinese;
        QString engine;
    };
    // Lives outside the cases because the lock opened in one function must last through the click
    // and be released in another.
    db::Connection other;
    const QVector<Case> cases = {
        {"held by another program",
         [&] {
             other.open(AppPaths::databaseFile(), DatabaseKey::password());
             other.exec(QStringLiteral("begin exclusive"));
         },
         [&] {
             other.exec(QStringLiteral("rollback"));
             other.close();
         },
         QStringLiteral("另一个程序正在使用数据库"), QStringLiteral("database is locked")},
        {"read-only", [&] { p.conn().exec(QStringLiteral("pragma query_only = 1")); },
         [&] { p.conn().exec(QStringLiteral("pragma query_only = 0")); }, QStringLiteral("数据库文件是只读的"),
         QStringLiteral("readonly")},
        // a restart opens the file that took its place
        {"replaced under the program", [&] { replaceDatabaseFile(p); }, [&] { p.dbh().openConnection(); },
         QStringLiteral("数据库已被另一个程序改变"), QStringLiteral("readonly")},
        {"refused by another tool's trigger",
         [&] {
             p.exec(QStringLiteral("create trigger mytool_guard before insert on jx_xtbmb "
                                   "begin select raise(abort, 'mytool refuses'); end"));
         },
         [&] { p.exec(QStringLiteral("drop trigger mytool_guard")); }, Msg::refusedText(),
         QStringLiteral("mytool refuses")},
        {"dropped by another tool's trigger",
         [&] {
             // With raise(ignore) the engine drops the row and reports success. Only the count of
             // changed rows tells the save that nothing was stored.
             p.exec(QStringLiteral("create trigger mytool_skip before insert on jx_xtbmb "
                                   "begin select raise(ignore); end"));
         },
         [&] { p.exec(QStringLiteral("drop trigger mytool_skip")); }, Msg::notWrittenText(),
         QStringLiteral("0 row(s) changed where 1 were meant")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log gathers messages over the rounds; emptied here, its size of 1 below means one
        // message for this click.
        Msg::log().clear();
        type();
        c.before();
        QElapsedTimer t;
        t.start();
        dlg.BitBtn1->click();
        const qint64 waited = t.elapsed();
        // Undone before the first assertion: a failing ASSERT leaves the test at once, and the
        // count below needs the lock gone and the current file open.
        c.after();
        ASSERT_EQ(Msg::log().size(), 1);
        const QString text = Msg::log().first().text;
        EXPECT_TRUE(text.startsWith(c.chinese)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.engine)) << text.toStdString();
        EXPECT_TRUE(typedTextKept());
        EXPECT_EQ(p.count(QStringLiteral("jx_xtbmb")), 0);
        // Only a held lock makes the engine wait before giving up. The 500 ms taken off the
        // timeout leave room for inexact timing.
        if (c.engine == QStringLiteral("database is locked"))
            EXPECT_GE(waited, db::BusyTimeoutMs - 500);
    }
    // once the cause is gone the same text saves
    dlg.BitBtn1->click();
    EXPECT_EQ(p.count(QStringLiteral("jx_xtbmb")), 1);
}

} // namespace
