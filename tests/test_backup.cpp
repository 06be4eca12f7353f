/*
 * Drives the backup and restore window, the folder choosers and the hourly automatic backup
 * against a real database file in a temporary program folder. The fixture stores one student,
 * answers message boxes from a flag and reads them back from Msg::log(), so a test clicks,
 * compares the texts and then looks at the files. Student counts tell which state a database file
 * holds, and file hashes show that a file was left alone. A window step that succeeds destroys the
 * window, so windowClosed() has to run before the next open(). AutoBackup::run is called directly
 * with a chosen time, after the program's own connection has been closed.
 */
#include "AdminFixture.h"
#include "ModalHelper.h"
#include "StudentFixture.h"
#include "core/AutoBackup.h"
#include "core/AppPaths.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseKey.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/StudentNameOrder.h"
#include "core/TFormqdlj2.h"
#include "core/TFormxtbf.h"
#include "core/DbGrid.h"
#include "students/TFormxyzlx.h"
#include "core/Tqdljfm.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <functional>
#include <latch>
#include <thread>

namespace {

// A file that cannot be opened gives an empty array, while even an empty file gives a 32-byte
// digest. Comparing with a digest taken earlier therefore also fails when the file has
// disappeared, not just when its bytes changed.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Keeps one window at a time in w and one program folder in prog. Tests change the global operator
// code, the global settings and the message log, so each step that reads texts() for one action
// alone has to clear the log first.
class BackupWindowTest : public ::testing::Test {
protected:
    // Starts as the administrator, because the restore controls are hidden from others, and with
    // one student. That student is the baseline for the counts below: a 1 means the data as set up
    // here, a 2 means one more was added.
    void SetUp() override
    {
        CurrentOperatorCode = QStringLiteral("admin");
        // The lambda reads the flag at the moment a box appears, so a test can set answer to false
        // halfway and the next question is declined. No box waits for a user.
        Msg::setAnswerer([this](const Msg::Shown &) { return answer; });
        addStudent(QStringLiteral("张三"));
    }
    // Runs before the members are destroyed, so the window goes while the database in prog still
    // exists. The answerer holds this fixture's address and has to be taken out before the fixture
    // ends; the operator code is global and would otherwise carry over into the next test of the
    // same process.
    void TearDown() override
    {
        // After windowClosed() has returned true this pointer is null and the delete does nothing.
        delete w;
        Msg::setAnswerer(nullptr);
        CurrentOperatorCode = QStringLiteral("qmr");
    }
    void addStudent(const QString &name)
    {
        // with its name key, as the program writes a student
        prog.exec(QStringLiteral("insert into xjx_xyb(xyxm,pypx) values(:n,:k)"),
                  {{QStringLiteral("n"), name}, {QStringLiteral("k"), StudentNameOrder::keyOf(name)}});
    }
    TFormxtbf *open()
    {
        // The window is held twice: w is used to reach its controls, while the global Formxtbf is
        // what windowClosed() looks at to learn whether the window still exists.
        w = new TFormxtbf();
        Formxtbf = w;
        w->show();
        return w;
    }
    // Chooses the free folder before filling it in, since Edit1 is disabled under the default
    // choice. setText does not pass through key events, so slashes, dots and blanks reach the
    // field although typing them is filtered out, as the last test shows.
    void backupInto(const QString &folder)
    {
        w->RadioButton2->click();
        w->Edit1->setText(folder);
        w->BitBtn1->click();
    }
    // The click returns when the whole restore is over, because the confirmation is answered by
    // the fixture's answerer. A restore that asks for a password opens a modal dialog inside this
    // click, so its whenModal handler has to be registered beforehand.
    void restoreFrom(const QString &file)
    {
        w->RadioButton3->click();
        w->Edit2->setText(file);
        w->BitBtn2->click();
    }
    // The window frees itself after a successful step.
    bool windowClosed()
    {
        // A deleteLater() waits for an event loop, which a test body does not run. Sending the
        // deferred deletions by hand, for all receivers, destroys the window now, so the check of
        // the global pointer sees the final state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Formxtbf != nullptr)
            return false;
        // The object is gone, so the pointer is dropped here to keep TearDown from deleting it a
        // second time.
        w = nullptr;
        return true;
    }
    // Comparing this list with an expected one checks the wording, the number and the order of the
    // boxes in one go, so an extra message fails a test as well as a wrong one.
    QStringList texts() const
    {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    }

    TempProgram prog;
    // Null before open() and after windowClosed() has returned true. When windowClosed() returns
    // false it stays valid, and loops over several failures go on using the same window.
    TFormxtbf *w = nullptr;
    // The reply to every message box shown during the test; true confirms a restore.
    bool answer = true;
};

// A backup is written as redazaz.mdb, the name of the live database in dat, so a backup into that
// folder would aim at the live file itself. The refusal has to come before any work: no folder
// made, no partial copy, the connection still open.
TEST_F(BackupWindowTest, BackupIntoTheDataFolderIsRefusedInEverySpelling)
{
    const QString dat = prog.dir() + QStringLiteral("/dat");
    // Covers a relative name, other letter case, blanks at either end and a closing slash. The
    // last entry combines a leading blank with a slash and a blank behind the path.
    const QStringList spellings = {QStringLiteral("dat"),         QStringLiteral("DAT"),
                                   dat,                           prog.dir() + QStringLiteral("/DAT  "),
                                   prog.dir() + QStringLiteral("/Dat/"), QStringLiteral(" ") + dat + QStringLiteral("/ ")};
    open();
    for (const QString &folder : spellings) {
        Msg::log().clear();
        backupInto(folder);
        EXPECT_EQ(texts(), QStringList{QStringLiteral("备份路径不对，不能备份！")}) << folder.toStdString();
        EXPECT_TRUE(DatabaseBackup::isDataFolder(folder)) << folder.toStdString();
    }
    EXPECT_EQ(Msg::log().last().title, QStringLiteral("提示"));
    // On a file system that tells case apart, DAT would be a second folder beside dat. Its absence
    // shows that the spelling was refused before a folder was created for it.
    EXPECT_FALSE(QFileInfo::exists(prog.dir() + QStringLiteral("/DAT")));
    EXPECT_FALSE(QFileInfo::exists(dat + QStringLiteral("/redazaz.mdb.part")));
    EXPECT_TRUE(prog.conn().isOpen());
    // The name data begins with dat, so a comparison of mere beginnings would refuse it too; the
    // folder has to match as a whole.
    EXPECT_FALSE(DatabaseBackup::isDataFolder(prog.dir() + QStringLiteral("/data")));
}

// The old file is plain text, not a database, so opening the result with the key proves that
// nothing of it remained. Two students are expected in the copy and in the live database, which
// shows that the backup took the latest row and that the connection was opened again afterwards.
TEST_F(BackupWindowTest, BackupReplacesAnEarlierFileWithACompleteCopy)
{
    const QString folder = prog.file(QStringLiteral("saved"));
    QDir().mkpath(folder);
    QFile old(folder + QStringLiteral("/redazaz.mdb"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();
    addStudent(QStringLiteral("李四"));
    open();
    backupInto(folder);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("数据备份完毕")});
    EXPECT_EQ(Msg::log().first().icon, Msg::Icon::Information);
    EXPECT_TRUE(windowClosed());
    EXPECT_TRUE(DatabaseBackup::opensWithKey(folder + QStringLiteral("/redazaz.mdb")));
    EXPECT_EQ(StudentsIn(folder + QStringLiteral("/redazaz.mdb")), 2);
    // The finished file stands alone: the copy's temporary name must not stay behind in the
    // folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("redazaz.mdb")});
    ASSERT_TRUE(prog.conn().isOpen());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
}

// With the default choice the folder is shown but cannot be edited, and it does not exist yet. The
// click has to create it before the copy can be written.
TEST_F(BackupWindowTest, DefaultBackupMakesTheBackupFolder)
{
    open();
    EXPECT_EQ(w->Edit1->text(), prog.dir() + QStringLiteral("/backup"));
    EXPECT_FALSE(w->Edit1->isEnabled());
    w->BitBtn1->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("数据备份完毕")});
    EXPECT_EQ(StudentsIn(prog.file(QStringLiteral("backup/redazaz.mdb"))), 1);
}

// Three places where a backup fails: a path that cannot be created, an existing folder that takes
// no new file, and a target name that is already a folder. The first has a message of its own, the
// other two share one. Afterwards the user can try another folder in the same window, on an open
// connection.
TEST_F(BackupWindowTest, BackupFailuresKeepTheWindowAndTheConnection)
{
    struct Case {
        QString folder;
        QString message;
    };
    // a folder whose redazaz.mdb is a folder cannot take the copy
    const QString blocked = prog.file(QStringLiteral("blocked"));
    QDir().mkpath(blocked + QStringLiteral("/redazaz.mdb"));
    const QVector<Case> cases = {
        {QStringLiteral("/proc/nosuchfolder/backup"), QStringLiteral("路径不存在，不能备份！")},
        {QStringLiteral("/proc/self"), QStringLiteral("数据备份出错，请确定退出了所有应用程序！")},
        {blocked, QStringLiteral("数据备份出错，请确定退出了所有应用程序！")},
    };
    open();
    for (const Case &c : cases) {
        Msg::log().clear();
        backupInto(c.folder);
        EXPECT_EQ(texts(), QStringList{c.message}) << c.folder.toStdString();
        EXPECT_TRUE(prog.conn().isOpen());
        EXPECT_FALSE(windowClosed());
    }
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/redazaz.mdb")).isDir());
    // The copy could be written into this folder but not put in place, so an empty file list shows
    // that the failed attempt cleaned up after itself.
    EXPECT_EQ(QDir(blocked).entryList(QDir::Files), QStringList());
}

// The backup button works on the two backup choices. With the restore choice selected it asks for
// a folder and writes nothing; the single text in the log shows that no backup was reported.
TEST_F(BackupWindowTest, BackupWithTheRestoreChoiceAsksForABackupFolder)
{
    open();
    w->RadioButton3->click();
    w->BitBtn1->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("请您先选择备份路径！")});
}

// The operator code is compared without regard to letter case but with its blanks: ADMIN is the
// administrator, while the same word with blanks around it is not. A longer code such as admin1
// does not match either.
TEST_F(BackupWindowTest, RestoreControlsOnlyForAdmin)
{
    const QVector<QPair<QString, bool>> cases = {{QStringLiteral("admin"), true},
                                                 {QStringLiteral(" Admin "), false}, // an operator of his own
                                                 {QStringLiteral("ADMIN"), true},
                                                 {QStringLiteral("bob"), false},
                                                 {QStringLiteral("admin1"), false}};
    for (const auto &c : cases) {
        CurrentOperatorCode = c.first;
        // Each code gets a window created while it is the current one, because a window made under
        // an earlier code could not show what the next operator sees. These windows live on the
        // stack and do not go through w.
        TFormxtbf win;
        win.show();
        EXPECT_EQ(win.RadioButton3->isVisible(), c.second) << c.first.toStdString();
        EXPECT_EQ(win.Edit2->isVisible(), c.second) << c.first.toStdString();
        EXPECT_EQ(win.BitBtn2->isVisible(), c.second) << c.first.toStdString();
    }
}

TEST_F(BackupWindowTest, RestoreBringsBackTheBackup)
{
    const QString folder = prog.file(QStringLiteral("saved"));
    // Calls the backup without the window, so the message log later holds just the two boxes of
    // the restore. The copy has one student; the one added next exists only in the live database
    // and has to vanish with the restore.
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, folder), DatabaseBackup::Result::Ok);
    addStudent(QStringLiteral("李四"));
    ASSERT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
    open();
    restoreFrom(folder + QStringLiteral("/redazaz.mdb"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"),
                                    QStringLiteral("数据已经恢复!")}));
    EXPECT_TRUE(Msg::log().first().yesNo);
    EXPECT_TRUE(windowClosed());
    ASSERT_TRUE(prog.conn().isOpen());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 1);
    // The restore builds the new database beside the live one under this temporary name. After
    // success the name has to be free again.
    EXPECT_FALSE(QFileInfo::exists(AppPaths::databaseFile() + QStringLiteral(".part")));
}

// The register open while the connection is closed and opened again around a
// backup or a restore: coming back to it, it shows what is stored.
TEST_F(BackupWindowTest, AnOpenRegisterListShowsWhatIsStoredAfterABackupAndARestore)
{
    // addStudent leaves bmrq unset, so the date is filled in afterwards. The update has no where
    // clause and is repeated after each later insert; rows that already have the date get the same
    // value again.
    prog.exec(QStringLiteral("update xjx_xyb set bmrq = :d"), {{QStringLiteral("d"), QDate::currentDate()}});
    addStudent(QStringLiteral("李四"));
    prog.exec(QStringLiteral("update xjx_xyb set bmrq = :d"), {{QStringLiteral("d"), QDate::currentDate()}});
    const QString folder = prog.file(QStringLiteral("saved"));
    // The copy is taken with two students and the third is added after it. A list showing three
    // therefore reads the live data, and a list showing two reads the restored data.
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, folder), DatabaseBackup::Result::Ok);
    addStudent(QStringLiteral("王五"));
    prog.exec(QStringLiteral("update xjx_xyb set bmrq = :d"), {{QStringLiteral("d"), QDate::currentDate()}});
    auto *list = new TFormxyzlx;
    list->show();
    ASSERT_EQ(list->shownCount(), 3);
    // Looks the column up by its field name, so the test does not depend on the grid's layout; if
    // the field were missing, the column would stay -1 and the names would come out empty. Sorting
    // goes by character code, here 张 (5F20), 李 (674E), 王 (738B), which is the order of the
    // expected lists whatever order the grid shows.
    const auto names = [list] {
        int column = -1;
        const QVector<GridColumn> &cols = list->grid()->queryModel()->columns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].field == QLatin1String("xyxm"))
                column = c;
        QStringList out;
        QAbstractItemModel *m = list->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        out.sort();
        return out;
    };
    // Delivers the activation directly, since a test cannot rely on a window manager to send it.
    // Sending is synchronous, so the list has handled it when the next line reads the grid.
    const auto comeBack = [list] {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(list, &activate);
    };
    open();
    backupInto(prog.file(QStringLiteral("manual")));
    ASSERT_TRUE(windowClosed());
    // The backup closed and reopened the connection under the list. The list has to show the same
    // three students again, not an empty or stale grid.
    comeBack();
    EXPECT_EQ(list->shownCount(), 3);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));

    open();
    restoreFrom(folder + QStringLiteral("/redazaz.mdb"));
    ASSERT_TRUE(windowClosed());
    comeBack();
    EXPECT_EQ(list->shownCount(), 2);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    // The list has no parent, so the test deletes it, while the database it reads from still
    // exists.
    delete list;
}

// Runs one window through a table of files that must not be restored, each with the refusal it
// should give. The messages separate four situations: the live file itself, a file that is not
// this program's database, a damaged or locked one, and a missing one. After the whole run the
// database file must have the same hash as before.
TEST_F(BackupWindowTest, RestoreRefusalsSayWhatIsWrongAndLeaveTheDatabaseAsItWas)
{
    auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString file = prog.file(name);
        QFile f(file);
        // EXPECT and not ASSERT, because a lambda that returns a value cannot hold a fatal
        // assertion, which leaves with a plain return.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    };
    // Makes a sound database under the given key whose tables each have a single column. The files
    // differ just in key and table names, so a refusal can be traced to one of the two.
    auto keyed = [&](const QString &name, const QString &key, const QStringList &tables) {
        const QString file = prog.file(name);
        db::Connection c;
        c.open(file, key, true);
        for (const QString &t : tables)
            c.exec(QStringLiteral("create table %1 (a text)").arg(t));
        c.close();
        return file;
    };
    const QString junk = write(QStringLiteral("junk.mdb"), QByteArray(4096, 'x'));
    const QString text = write(QStringLiteral("notes.mdb"), QStringLiteral("学员名单\n张三 李四\n").toUtf8().repeated(100));
    QByteArray jet(4096, '\0');
    // The text is 15 characters long and replaces 15 bytes from offset 4, so the file keeps its
    // 4096 bytes. This is where Access files carry this name, which makes the file recognisable as
    // an Access database without being a usable one.
    jet.replace(4, 15, "Standard Jet DB");
    const QString access = write(QStringLiteral("access.mdb"), jet);
    // a sound database under another password: asked for, then judged by its tables
    const QString foreign = keyed(QStringLiteral("foreign.mdb"), QStringLiteral("another-key"), {QStringLiteral("t")});
    // an empty file and databases under our key without our tables open and pass the page check
    const QString empty = write(QStringLiteral("empty.mdb"), {});
    const QString plain = keyed(QStringLiteral("plain.mdb"), QString(), {QStringLiteral("userk")});
    const QString strange = keyed(QStringLiteral("strange.mdb"), DatabaseKey::password(), {QStringLiteral("t")});
    // Has three of the needed tables. The expected detail is x_xpb, so the refusal has to name a
    // table that is absent, not just reject the file.
    const QString partial = keyed(QStringLiteral("partial.mdb"), DatabaseKey::password(),
                                  {QStringLiteral("userk"), QStringLiteral("xjx_xyb"), QStringLiteral("jx_fyb")});
    // a whole database of ours that lost a column
    const QString narrow = prog.file(QStringLiteral("narrow.mdb"));
    ASSERT_TRUE(QFile::copy(AppPaths::databaseFile(), narrow));
    {
        db::Connection c;
        c.open(narrow, DatabaseKey::password());
        // The table comes back under its own name but without cx, so a check of table names alone
        // would accept the file. The expected detail, jx_clb.cx, shows that columns are checked as
        // well and reported as table and column.
        c.exec(QStringLiteral("drop table jx_clb"));
        c.exec(QStringLiteral("create table jx_clb (iid integer primary key, cphm text)"));
        c.close();
    }
    // a backup of ours cut short
    const QString cut = prog.file(QStringLiteral("cut.mdb"));
    ASSERT_TRUE(QFile::copy(AppPaths::databaseFile(), cut));
    // Integer division rounds half the size down to a multiple of 1024. For 99328 bytes, half is
    // 49664, which holds 48 whole blocks, so 49152 bytes remain. The beginning stays intact and
    // the key still fits; what is missing is the rest of the data.
    ASSERT_TRUE(QFile(cut).resize(QFileInfo(cut).size() / 2 / 1024 * 1024));
    // a backup of ours whose first page was overwritten: no key opens it
    const QString scrambled = prog.file(QStringLiteral("scrambled.mdb"));
    ASSERT_TRUE(QFile::copy(AppPaths::databaseFile(), scrambled));
    {
        QFile f(scrambled);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray page = f.read(1024);
        // Exclusive-or with a value other than zero changes every byte it touches, so these 200
        // bytes are certain to differ from the original whatever they held.
        for (int i = 100; i < 300; ++i)
            page[i] = char(page[i] ^ 0x5A);
        // Reading moved the position to 1024. Without going back, the altered page would be
        // written over the second one and the first would stay readable.
        f.seek(0);
        f.write(page);
    }
    // the database file under another name is still the database file
    const QString link = prog.file(QStringLiteral("link.mdb"));
    // A link has another path but leads to the live file, so comparing path texts would let a
    // restore copy the database onto itself. The test expects the same refusal as for the real
    // path.
    ASSERT_TRUE(QFile::link(AppPaths::databaseFile(), link));

    const QString sameFile = QStringLiteral("以前备份的路径或文件不对，不能备份！");
    const QString notOurs = QStringLiteral("所选文件不是本系统的数据库，不能恢复！");
    // a first page damaged beyond reading and a wrong key cannot be told apart
    const QString wrongPassword = QStringLiteral("备份文件已损坏，或者密码不对，不能恢复！");
    const QString damaged = QStringLiteral("备份文件已损坏，不能恢复！");
    // An entry gives just what differs. An empty typed means no password question is expected, and
    // an empty detail is contained in any text, so that check passes by itself.
    struct Case {
        QString file;
        QString message;    // the start of the refusal
        QString typed = {}; // the password typed when one is asked for
        QString detail = {};
    };
    // The foreign file appears twice. With not-it it cannot be opened and gets the password
    // message; with another-key it opens, and then the missing xjx_xyb makes it a database of some
    // other program. The scrambled file is given the built-in password and still does not open.
    const QVector<Case> cases = {
        {AppPaths::databaseFile(), sameFile},
        {QStringLiteral(" ") + prog.dir() + QStringLiteral("/dat/../dat/redazaz.mdb "), sameFile},
        {link, sameFile},
        {junk, notOurs},
        {text, notOurs},
        {access, notOurs},
        {plain, notOurs},
        {foreign, wrongPassword, QStringLiteral("not-it")},
        {scrambled, wrongPassword, DatabaseKey::defaultPassword()},
        {foreign, notOurs, QStringLiteral("another-key"), QStringLiteral("xjx_xyb")},
        {empty, notOurs, {}, QStringLiteral("xjx_xyb")},
        {strange, notOurs},
        {partial, notOurs, {}, QStringLiteral("x_xpb")},
        {narrow, notOurs, {}, QStringLiteral("jx_clb.cx")},
        {cut, damaged},
        {prog.file(QStringLiteral("missing.mdb")), QStringLiteral("以前备份的路径或文件找不到,不能恢复！")},
    };
    // Taken before the first attempt and compared after the last one, so a change made by any of
    // the cases would show.
    const QByteArray before = fileHash(AppPaths::databaseFile());
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        Msg::log().clear();
        bool asked = false;
        if (!c.typed.isEmpty())
            whenModal([&](QWidget *dlg) {
                auto *pw = dlg->findChild<QLineEdit *>(QStringLiteral("Edit1"));
                ASSERT_NE(pw, nullptr);
                asked = true;
                pw->setText(c.typed);
                dlg->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            });
        restoreFrom(c.file);
        EXPECT_EQ(asked, !c.typed.isEmpty());
        // The first box is the confirmation and the second the refusal, so the question comes
        // before the file is judged, even for a file that does not exist.
        ASSERT_EQ(Msg::log().size(), 2);
        EXPECT_TRUE(Msg::log().last().text.startsWith(c.message)) << Msg::log().last().text.toStdString();
        EXPECT_TRUE(Msg::log().last().text.contains(c.detail)) << Msg::log().last().text.toStdString();
        EXPECT_FALSE(windowClosed());
        EXPECT_TRUE(prog.conn().isOpen());
    }
    EXPECT_EQ(fileHash(AppPaths::databaseFile()), before);
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 1);
    // No partial copy may remain beside the database after all these refused attempts.
    EXPECT_EQ(QDir(prog.dir() + QStringLiteral("/dat")).entryList(QDir::Files),
              QStringList{QStringLiteral("redazaz.mdb")});
}

// Builds two backups under two different keys and a live database under a third. era1 has one
// student and the built-in key, era2 has two students and first-Key, and the live database has
// three students and n3w-Pass. The student count after a restore therefore tells which backup came
// back.
TEST_F(BackupWindowTest, ABackupUnderAnEarlierPasswordIsRestoredUnderTheCurrentOne)
{
    // made before any change of the password: under the built-in key, which
    // the operator has never seen
    // each era: a backup, then the password changed and one more student
    const auto era = [&](const QString &folder, const QString &nextKey, const QString &student) {
        EXPECT_EQ(DatabaseBackup::backup(*dbhouse, prog.file(folder)), DatabaseBackup::Result::Ok);
        // The password is changed on the file while the program has no connection to it; an empty
        // result means success. The following openConnection() has to find the new key by itself.
        prog.conn().close();
        EXPECT_EQ(DatabaseKey::changePassword(nextKey), QString());
        dbhouse->openConnection();
        addStudent(student);
        return prog.file(folder);
    };
    const QString eraOne = era(QStringLiteral("era1"), QStringLiteral("first-Key"), QStringLiteral("李四"));
    const QString eraTwo = era(QStringLiteral("era2"), QStringLiteral("n3w-Pass"), QStringLiteral("王五"));
    const QByteArray before = fileHash(AppPaths::databaseFile());
    open();

    // under a key no open tries any more: asked for; cancelled, nothing said or changed
    whenModal([](QWidget *dlg) { dlg->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click(); });
    restoreFrom(eraTwo + QStringLiteral("/redazaz.mdb"));
    // The one box is the confirmation. Cancelling the password question adds no message, and the
    // hash shows that the live file was not touched.
    EXPECT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(fileHash(AppPaths::databaseFile()), before);

    // typed with blanks around it, as the change of the password takes it
    QString shown;
    whenModal([&](QWidget *dlg) {
        auto *pw = dlg->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        ASSERT_NE(pw, nullptr);
        // The blanks are part of what is typed but not of the password: the backup was made under
        // first-Key, so the restore can succeed only if they are removed before the key is used.
        pw->setText(QStringLiteral(" first-Key  "));
        // displayText() gives what the user sees. One leading blank, nine characters and two
        // trailing blanks make twelve, so twelve asterisks are expected below and no readable
        // character.
        shown = pw->displayText();
        dlg->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    Msg::log().clear();
    restoreFrom(eraTwo + QStringLiteral("/redazaz.mdb"));
    EXPECT_EQ(shown, QString(12, QLatin1Char('*')));
    EXPECT_EQ(texts().last(), QStringLiteral("数据已经恢复!"));
    EXPECT_TRUE(windowClosed());
    ASSERT_TRUE(prog.conn().isOpen());
    // Two students are those of era2; the third, added after that backup, is gone.
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);

    // the built-in key is tried as an open tries it: no question
    bool asked = false;
    // Hands back no password and records that it was called. A restore that succeeds with the flag
    // still false found the key without the operator's help.
    const auto asker = [&] {
        asked = true;
        return std::optional<QString>();
    };
    EXPECT_EQ(DatabaseBackup::restore(*dbhouse, eraOne + QStringLiteral("/redazaz.mdb"), QStringLiteral("admin"), asker),
              DatabaseBackup::Result::Ok);
    EXPECT_FALSE(asked);
    ASSERT_TRUE(prog.conn().isOpen());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 1);

    // the restored database has the current password, not the backup's
    EXPECT_EQ(DatabaseKey::password(), QStringLiteral("n3w-Pass"));
    prog.conn().close();
    db::Connection c;
    EXPECT_THROW(c.open(AppPaths::databaseFile(), DatabaseKey::defaultPassword()), db::DbError);
    c.open(AppPaths::databaseFile(), QStringLiteral("n3w-Pass"));
    c.close();
    // the backups themselves are left as they were
    EXPECT_THROW(c.open(eraOne + QStringLiteral("/redazaz.mdb"), QStringLiteral("n3w-Pass")), db::DbError);
    c.open(eraOne + QStringLiteral("/redazaz.mdb"), DatabaseKey::defaultPassword());
    c.close();
}

TEST_F(BackupWindowTest, ABackupOfAnEarlierReleaseIsRestoredAndConverted)
{
    // an earlier release lacked today's indexes and kept one that is gone
    const QString folder = prog.file(QStringLiteral("saved"));
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, folder), DatabaseBackup::Result::Ok);
    const QString backup = folder + QStringLiteral("/redazaz.mdb");
    {
        db::Connection c;
        c.open(backup, DatabaseKey::password());
        db::Query q(&c);
        // In a LIKE pattern the underscore stands for any one character, so this finds names that
        // begin with ix and have something after it. SQLite's own automatic indexes begin with
        // sqlite_ and are left out, which matters because they cannot be dropped.
        q.setSql(QStringLiteral("select name from sqlite_master where type='index' and name like 'ix_%'"));
        q.open();
        QStringList names;
        for (q.first(); !q.eof(); q.next())
            names << q.text(QStringLiteral("name"));
        q.close();
        // The names are collected and the query is closed before the first drop, because SQLite
        // refuses to drop an index while a statement is still reading.
        for (const QString &n : names)
            c.exec(QStringLiteral("drop index %1").arg(n));
        c.exec(QStringLiteral("create index ix_jx_fyb_djrq on jx_fyb (djrq)"));
        c.close();
    }
    // Taken from the live database before the restore, so it is today's full set. Equality
    // afterwards means that the missing indexes were made again and that ix_jx_fyb_djrq was
    // removed.
    const QStringList indexes = prog.rows(QStringLiteral("select name from sqlite_master where type='index' order by name"));
    addStudent(QStringLiteral("李四"));
    open();
    restoreFrom(backup);
    EXPECT_EQ(texts().last(), QStringLiteral("数据已经恢复!"));
    ASSERT_TRUE(prog.conn().isOpen());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 1);
    EXPECT_EQ(prog.rows(QStringLiteral("select name from sqlite_master where type='index' order by name")), indexes);
}

// A backup of an earlier release whose register another tool gave a column:
// the restore converts the register and the column keeps its definition.
TEST_F(BackupWindowTest, AnotherToolsColumnInAnEarlierBackupKeepsItsDefinition)
{
    const QString folder = prog.file(QStringLiteral("saved"));
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, folder), DatabaseBackup::Result::Ok);
    const QString backup = folder + QStringLiteral("/redazaz.mdb");
    {
        db::Connection c;
        c.open(backup, DatabaseKey::password());
        c.exec(QStringLiteral("drop table xjx_xyb"));
        // The register is rebuilt with the fixture's columns and one more that has both a NOT NULL
        // rule and a default. Both parts of that definition are tested after the restore.
        c.exec(QStringLiteral("create table xjx_xyb (%1, mytool_flag integer not null default 7)")
                   .arg(fixture::registerColumns()));
        // Stores 1 and not the default 7, so the restored row shows whether the value was carried
        // over or merely filled in from the default.
        c.exec(QStringLiteral("insert into xjx_xyb(xyxm, sfzh, mytool_flag) values('王五', 'S1', 1)"));
        c.close();
    }
    open();
    restoreFrom(backup);
    EXPECT_EQ(texts().last(), QStringLiteral("数据已经恢复!"));
    ASSERT_TRUE(prog.conn().isOpen());
    EXPECT_EQ(prog.rows(QStringLiteral("select xyxm, mytool_flag from xjx_xyb")), QStringList{QStringLiteral("王五|1")});
    // Leaves the column out, so it has to take 7 from the kept default; the update below has to
    // fail because of the kept NOT NULL.
    prog.exec(QStringLiteral("insert into xjx_xyb(xyxm, sfzh) values('李四', 'S2')"));
    EXPECT_EQ(prog.scalar(QStringLiteral("select mytool_flag from xjx_xyb where sfzh = 'S2'")), QStringLiteral("7"));
    EXPECT_THROW(prog.exec(QStringLiteral("update xjx_xyb set mytool_flag = null")), db::DbError);
}

TEST_F(BackupWindowTest, TheHoursAutomaticBackupIsNotReplacedByAFileThatIsNotOurs)
{
    const QString folder = prog.file(QStringLiteral("auto"));
    const QDateTime now = QDateTime::currentDateTime();
    QString problem;
    prog.conn().close();
    // Both runs use the same time and so aim at the same file. The last argument is the check
    // applied to the database before its copy may take the place of an earlier one.
    const QString hour = AutoBackup::run(AppPaths::databaseFile(), folder, now, &problem,
                                         DatabaseBackup::wholeDatabaseProblem);
    ASSERT_FALSE(hour.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(problem.isEmpty());
    const QByteArray good = fileHash(hour);
    // the database file was replaced behind the program's back by a stranger
    {
        QFile::remove(AppPaths::databaseFile());
        db::Connection c;
        // The new file opens with the program's key and even has one of its tables, userk. Neither
        // the key nor a single known table may be enough to overwrite a good backup.
        c.open(AppPaths::databaseFile(), DatabaseKey::password(), true);
        c.exec(QStringLiteral("create table userk (a text)"));
        c.close();
    }
    EXPECT_TRUE(AutoBackup::run(AppPaths::databaseFile(), folder, now, &problem, DatabaseBackup::wholeDatabaseProblem)
                    .isEmpty());
    EXPECT_TRUE(problem.startsWith(QStringLiteral("数据库文件不是本系统完整的数据库"))) << problem.toStdString();
    EXPECT_EQ(fileHash(hour), good);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(hour).fileName()});
}

// Two program folders set to one automatic-backup folder outside both: a
// backup of the one database never replaces the hour's backup of the other;
// its own it replaces.
TEST_F(BackupWindowTest, TheHoursAutomaticBackupOfAnotherDatabaseIsNotReplaced)
{
    QTemporaryDir sharedDir;
    const QString shared = sharedDir.path();
    // A fixed time keeps the run inside known hours: 10:05 gives the hour 10, 600 seconds later is
    // 10:15 and the same file, 3600 seconds later is 11:05 and the next one.
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 5));
    prog.conn().close();
    QString problem;
    const QString hour = AutoBackup::run(AppPaths::databaseFile(), shared, now, &problem);
    ASSERT_FALSE(hour.isEmpty()) << problem.toStdString();
    const QByteArray ours = fileHash(hour);
    // the copied folder, with its database gone its own way
    QTemporaryDir other;
    // The connection was closed above, so the file is complete when it is copied. The copy starts
    // out the same as the first database, and the insert that follows makes the two differ.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), prog.file(QStringLiteral("dat")),
                                                       other.filePath(QStringLiteral("dat"))}),
              0);
    const QString otherDatabase = other.filePath(QStringLiteral("dat/redazaz.mdb"));
    {
        db::Connection c;
        c.open(otherDatabase, DatabaseKey::password());
        c.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('李四')"));
    }
    // The refusal is an empty file name together with a text in problem. The hash and the folder
    // listing then show that the other database's file was kept and that no partial copy was left
    // beside it.
    EXPECT_TRUE(AutoBackup::run(otherDatabase, shared, now.addSecs(600), &problem).isEmpty());
    EXPECT_TRUE(problem.contains(QStringLiteral("另一个数据库的备份"))) << problem.toStdString();
    EXPECT_EQ(fileHash(hour), ours);
    EXPECT_EQ(QDir(shared).entryList(QDir::Files), QStringList{QFileInfo(hour).fileName()});
    // the next hour is its own
    EXPECT_FALSE(AutoBackup::run(otherDatabase, shared, now.addSecs(3600), &problem).isEmpty());
    EXPECT_EQ(StudentsIn(AutoBackup::fileName(shared, now.addSecs(3600))), 2);
    // the first database replaces its own backup of the hour, also after the
    // folder was switched away and back within the hour
    QTemporaryDir away;
    // At 10:20 the first database is backed up somewhere else, so its latest backup is no longer
    // the one in the shared folder. At 10:25 it still has to recognise the file of 10:05 as its
    // own.
    EXPECT_FALSE(AutoBackup::run(AppPaths::databaseFile(), away.path(), now.addSecs(900), &problem).isEmpty());
    prog.dbh().openConnection();
    addStudent(QStringLiteral("王五"));
    prog.conn().close();
    EXPECT_EQ(AutoBackup::run(AppPaths::databaseFile(), shared, now.addSecs(1200), &problem), hour)
        << problem.toStdString();
    // The two students are 张三 and 王五, so the file of the hour was really rewritten and not just
    // reported as written.
    EXPECT_EQ(StudentsIn(hour), 2);
    // once more: the file it wrote last is still its own
    EXPECT_EQ(AutoBackup::run(AppPaths::databaseFile(), shared, now.addSecs(1800), &problem), hour)
        << problem.toStdString();
}

// The hour's file in a folder inside the program folder is the folder's own,
// whatever else says otherwise: the exit replaces it without a word.
TEST_F(BackupWindowTest, TheHoursBackupInTheProgramsOwnFolderIsReplacedWithoutAWord)
{
    // Every run below happens at 10:15 and aims at the one file of the hour 10. What changes from
    // case to case is the record about earlier backups, which must not stop the replacement in the
    // program's own folder.
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 5));
    const QString hourFile = AutoBackup::fileName(prog.file(QStringLiteral("backup")), now);
    prog.conn().close();
    struct Case {
        const char *what;
        // Called before the student is added, while no connection is open, so the database file
        // can be copied as it is.
        std::function<void()> leave; // what is in place before the exit
    };
    const QVector<Case> cases = {
        {"an earlier release's backup of the hour and no record",
         [&] {
             QDir().mkpath(prog.file(QStringLiteral("backup")));
             // QFile::copy does not overwrite, so this case has to come first, while the hour's
             // file does not exist yet.
             QFile::copy(AppPaths::databaseFile(), hourFile);
             QFile::remove(AutoBackup::recordFile(AppPaths::databaseFile()));
         }},
        {"a record naming another database and another file",
         [&] {
             QFile f(AutoBackup::recordFile(AppPaths::databaseFile()));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("/elsewhere/dat/redazaz.mdb\n/elsewhere/backup/2024030510redazaz.mdb\n");
         }},
        {"a record naming this database and the hour's file with another key",
         [&] {
             QFile f(AutoBackup::recordFile(AppPaths::databaseFile()));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write((QFileInfo(AppPaths::databaseFile()).canonicalFilePath() + QStringLiteral("\n") + hourFile
                      + QStringLiteral("\t1:1\n"))
                         .toUtf8());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        prog.dbh().openConnection();
        addStudent(QStringLiteral("李四"));
        // The count grows with each case: 2, then 3, then 4. A file left from an earlier case
        // would have fewer students, so the comparison at the end cannot pass by accident.
        const int students = prog.count(QStringLiteral("xjx_xyb"));
        prog.conn().close();
        QString problem;
        // the default, relative folder, and the same folder spelt absolute
        for (const QString &folder : {AutoBackup::defaultFolder(), prog.file(QStringLiteral("backup"))}) {
            // The second spelling replaces the file that the first has just written. Both have to
            // return the same absolute path and leave problem empty.
            EXPECT_EQ(AutoBackup::run(AppPaths::databaseFile(), folder, now.addSecs(600), &problem,
                                      DatabaseBackup::wholeDatabaseProblem),
                      hourFile);
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
        EXPECT_EQ(StudentsIn(hourFile), students);
    }
}

// A program folder copied after its first start and exited within the same
// hour: the copy's backup folder came along with the hour's file, and the
// copy's exit puts its own database there.
TEST_F(BackupWindowTest, AFolderCopiedAfterAStartBacksUpItsOwnWorkInTheSameHour)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 5));
    prog.conn().close();
    QString problem;
    const QString original = AutoBackup::run(AppPaths::databaseFile(), AutoBackup::defaultFolder(), now, &problem);
    ASSERT_FALSE(original.isEmpty()) << problem.toStdString();
    const QByteArray originalBackup = fileHash(original);
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy"));
    // The target does not exist yet, so cp makes it the copied program folder itself instead of
    // putting a folder inside it. The hour's backup and everything else in the folder come along.
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), prog.dir(), copy}), 0);
    const QString copyDatabase = copy + QStringLiteral("/dat/redazaz.mdb");
    {
        db::Connection c;
        c.open(copyDatabase, DatabaseKey::password());
        c.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('只在副本')"));
    }
    // The default folder is relative and is resolved against the program folder, so the copy has
    // to be made the current one for this run. It is set back at once, before the checks, because
    // the fixture goes on using the first folder.
    AppPaths::setProgramDir(copy);
    const QString written = AutoBackup::run(copyDatabase, AutoBackup::defaultFolder(), now.addSecs(900), &problem,
                                            DatabaseBackup::wholeDatabaseProblem);
    AppPaths::setProgramDir(prog.dir());
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // The run is at 10:20 and the name is computed from 10:05, which gives the same file in the
    // copy's own backup folder. Its two students are the original one and the one added to the
    // copy.
    EXPECT_EQ(written, AutoBackup::fileName(copy + QStringLiteral("/backup"), now));
    EXPECT_EQ(StudentsIn(written), 2);
    EXPECT_EQ(fileHash(original), originalBackup);
}

// Two exits at the same moment into one folder outside both program folders:
// each writes a copy of its own, one takes the hour's file, the other is told
// and replaces nothing; the file holds the one database whole.
TEST_F(BackupWindowTest, TwoExitsAtOnceIntoOneSharedFolder)
{
    QTemporaryDir sharedDir;
    const QString shared = sharedDir.path();
    QTemporaryDir other;
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), prog.file(QStringLiteral("dat")),
                                                       other.filePath(QStringLiteral("dat"))}),
              0);
    const QString databases[2] = {AppPaths::databaseFile(), other.filePath(QStringLiteral("dat/redazaz.mdb"))};
    {
        db::Connection c;
        c.open(databases[1], DatabaseKey::password());
        // One more student makes the two databases differ in their bytes, so a hash of the shared
        // file tells which of them it holds.
        c.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('李四')"));
    }
    prog.conn().close();
    const QByteArray contents[2] = {fileHash(databases[0]), fileHash(databases[1])};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Starts at 00:30 and moves on one hour per round, up to 11:30. Each round has a file of
        // its own, and the later runs after 60 and 120 seconds stay within its hour.
        const QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(0, 30)).addSecs(3600 * round);
        QString written[2], problems[2];
        // Both threads wait here until the other has arrived, so the two runs start together and
        // have a real chance to overlap. Twelve rounds repeat that chance.
        std::latch start(2);
        std::thread exits[2];
        for (int i = 0; i < 2; ++i)
            exits[i] = std::thread([&, i] {
                // The index is captured by value because the loop variable moves on. Each thread
                // writes to its own element of the two result arrays, and the arrays are read
                // after join(), so they need no lock.
                start.arrive_and_wait();
                written[i] = AutoBackup::run(databases[i], shared, now, &problems[i]);
            });
        for (std::thread &t : exits)
            t.join();
        const QString target = AutoBackup::fileName(shared, now);
        // Exactly one of the two names may be empty. Two empty names would mean that no backup was
        // made, two filled ones that the second replaced the first.
        ASSERT_NE(written[0].isEmpty(), written[1].isEmpty()) << problems[0].toStdString() << problems[1].toStdString();
        const int winner = written[0].isEmpty() ? 1 : 0;
        EXPECT_EQ(written[winner], target);
        EXPECT_TRUE(problems[winner].isEmpty());
        EXPECT_TRUE(problems[1 - winner].contains(QStringLiteral("另一个数据库的备份")))
            << problems[1 - winner].toStdString();
        // Compares with the hash of the winner's whole database, so a file mixed from both copies
        // or cut short would fail.
        EXPECT_EQ(fileHash(target), contents[winner]);
        // the loser's later exit of the hour still replaces nothing, the winner's replaces its own
        EXPECT_TRUE(AutoBackup::run(databases[1 - winner], shared, now.addSecs(60), &problems[0]).isEmpty());
        EXPECT_EQ(fileHash(target), contents[winner]);
        EXPECT_EQ(AutoBackup::run(databases[winner], shared, now.addSecs(120), &problems[0]), target);
    }
    // One file per round and nothing more. Hidden files are counted too, so a partial copy under
    // any name would be noticed.
    EXPECT_EQ(QDir(shared).entryList(QDir::Files | QDir::Hidden).size(), 12);
}

// An exit or a backup killed while it copied left its copy: the next exit
// removes what an earlier hour's exit left, and in the program's own folder a
// manual backup's copy too; another program's exit of this hour may still be
// writing its copy into a shared folder.
TEST_F(BackupWindowTest, ACopyLeftByAKilledAutomaticBackupIsRemovedAtTheNextExit)
{
    QTemporaryDir sharedDir;
    struct Case {
        QString folder;
        QStringList removed;
        QStringList kept;
    };
    // The exit runs at 10:05, so names stamped with hour 09 are old and names stamped with hour 10
    // may still be in use. The program's own folder also loses the unstamped redazaz.mdb.part,
    // which in a shared folder is kept because it may belong to another program. A file such as
    // notes.part does not fit the pattern and stays.
    const QVector<Case> cases = {
        {prog.file(QStringLiteral("auto")),
         {QStringLiteral("2024030509redazaz.mdb.part"), QStringLiteral("2024030509redazaz.mdb.Ab3xY9.part"),
          QStringLiteral("20240305091500redazaz.mdb.Ab3xY9.part"), QStringLiteral("redazaz.mdb.part")},
         {QStringLiteral("2024030510redazaz.mdb.Qr7tZ1.part"), QStringLiteral("notes.part")}},
        {sharedDir.path(),
         {QStringLiteral("2024030509redazaz.mdb.Ab3xY9.part")},
         {QStringLiteral("2024030510redazaz.mdb.Qr7tZ1.part"), QStringLiteral("redazaz.mdb.part")}},
    };
    prog.conn().close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QDir().mkpath(c.folder);
        for (const QString &name : c.removed + c.kept) {
            QFile f(c.folder + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        QString problem;
        const QString written = AutoBackup::run(AppPaths::databaseFile(), c.folder,
                                                QDateTime(QDate(2024, 3, 5), QTime(10, 5)), &problem);
        EXPECT_FALSE(written.isEmpty()) << problem.toStdString();
        // What should remain is the kept files plus the backup just written. The new name belongs
        // before the longer partial name of the same hour, so the list is sorted to match the
        // listing by name.
        QStringList expected = c.kept;
        expected << QFileInfo(written).fileName();
        expected.sort();
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }
}

// A manual backup killed while it copied left its copy in the folder: the
// next backup there takes its place.
TEST_F(BackupWindowTest, AManualBackupsLeftoverGoesAtTheNextBackupThere)
{
    QTemporaryDir folder;
    // Asks the program for the temporary name instead of spelling it out, so the leftover sits
    // where the next backup writes its own copy.
    const QString left = DatabaseBackup::partialCopy(folder.path());
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, folder.path()), DatabaseBackup::Result::Ok);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{DatabaseBackup::fileName()});
    EXPECT_EQ(StudentsIn(QDir(folder.path()).filePath(DatabaseBackup::fileName())), 1);
}

// The data a restore replaces stays in a backup file the exit of the same
// hour does not replace; a restore that cannot keep it restores nothing.
TEST_F(BackupWindowTest, TheDataBeforeARestoreOutlivesTheExitOfTheHour)
{
    const QString saved = prog.file(QStringLiteral("saved"));
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, saved), DatabaseBackup::Result::Ok);
    GlobalSettings->strautopath = QStringLiteral("auto");
    const QString autoFolder = prog.file(QStringLiteral("auto"));
    prog.conn().close();
    QString problem;
    // Makes the exit backup of the current hour while the database has one student. The restore
    // later in the test has to store its safety copy under another name, or the next exit would
    // overwrite it.
    ASSERT_FALSE(
        AutoBackup::run(AppPaths::databaseFile(), GlobalSettings->strautopath, QDateTime::currentDateTime(), &problem)
            .isEmpty())
        << problem.toStdString();
    prog.dbh().openConnection();
    addStudent(QStringLiteral("李四"));

    // a file where the folder should be: nothing can be kept, nothing is restored
    GlobalSettings->strautopath = QStringLiteral("blocked");
    // Opening for writing creates an empty file, and a folder of the same name can then no longer
    // be made. The restore has to stop before it changes anything: two students remain, the window
    // stays open and the restore's working copy is gone.
    QFile(prog.file(QStringLiteral("blocked"))).open(QIODevice::WriteOnly);
    open();
    restoreFrom(saved + QStringLiteral("/redazaz.mdb"));
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().last().startsWith(QStringLiteral("恢复前的数据不能备份到自动备份目录，没有恢复！")))
        << texts().last().toStdString();
    EXPECT_TRUE(texts().last().contains(prog.file(QStringLiteral("blocked")))) << texts().last().toStdString();
    EXPECT_FALSE(windowClosed());
    ASSERT_TRUE(prog.conn().isOpen());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
    EXPECT_FALSE(QFileInfo::exists(DatabaseBackup::restoreCopy()));

    GlobalSettings->strautopath = QStringLiteral("auto");
    w->Edit3->setText(GlobalSettings->strautopath); // what the window stores when it closes
    Msg::log().clear();
    // The same window is used again after the failed attempt, now with a folder that can be
    // written to.
    restoreFrom(saved + QStringLiteral("/redazaz.mdb"));
    EXPECT_EQ(texts().last(), QStringLiteral("数据已经恢复!"));
    EXPECT_TRUE(windowClosed());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 1);
    prog.conn().close();
    const QString exitFile =
        AutoBackup::run(AppPaths::databaseFile(), GlobalSettings->strautopath, QDateTime::currentDateTime(), &problem);
    ASSERT_FALSE(exitFile.isEmpty()) << problem.toStdString();
    EXPECT_EQ(StudentsIn(exitFile), 1);
    // The pattern *redazaz.mdb finds both kinds of backup. The hour's file has 10 digits in front,
    // the copy made before a restore has 14, so the expression keeps the second kind alone.
    const QStringList kept = QDir(autoFolder)
                                 .entryList({QStringLiteral("*redazaz.mdb")}, QDir::Files)
                                 .filter(QRegularExpression(QStringLiteral("^\\d{14}redazaz\\.mdb$")));
    ASSERT_EQ(kept.size(), 1) << QDir(autoFolder).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    // Two students are the data from just before the restore, while the exit file above has the
    // one that was restored.
    EXPECT_EQ(StudentsIn(QDir(autoFolder).filePath(kept[0])), 2);
}

// A relative automatic-backup folder is inside the program folder, as for
// the manual backup, whatever folder the program was started from.
TEST_F(BackupWindowTest, RelativeAutomaticBackupFolderIsInsideTheProgramFolder)
{
    QTemporaryDir startedFrom;
    const QString before = QDir::currentPath();
    // Moves the working directory to an empty folder, so a relative path resolved against it would
    // leave a backup there. It is set back before the checks, because it applies to the whole
    // process.
    ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
    prog.conn().close();
    QString problem;
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 30));
    // The trailing blank in the folder name is removed: the file is expected in 自动备份 without it.
    // The time 10:30 gives the stamp 2024030510, with the minutes left out.
    const QString written = AutoBackup::run(AppPaths::databaseFile(), QStringLiteral("自动备份 "), now, &problem,
                                            DatabaseBackup::wholeDatabaseProblem);
    QDir::setCurrent(before);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(written, prog.file(QStringLiteral("自动备份/2024030510redazaz.mdb")));
    EXPECT_EQ(StudentsIn(written), 1);
    EXPECT_TRUE(QDir(startedFrom.path()).isEmpty());
}

// A restore that fails while copying must leave the live file byte for byte as it was and open the
// connection again, so that the operator can go on working with both students.
TEST_F(BackupWindowTest, AFailedReplacementLeavesTheDatabaseUnchanged)
{
    const QString folder = prog.file(QStringLiteral("saved"));
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, folder), DatabaseBackup::Result::Ok);
    addStudent(QStringLiteral("李四"));
    // the copy's temporary name is taken by a folder, so the copy cannot be made
    QDir().mkpath(AppPaths::databaseFile() + QStringLiteral(".part"));
    const QByteArray before = fileHash(AppPaths::databaseFile());
    open();
    restoreFrom(folder + QStringLiteral("/redazaz.mdb"));
    EXPECT_EQ(Msg::log().last().text,
              QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!"));
    EXPECT_EQ(fileHash(AppPaths::databaseFile()), before);
    ASSERT_TRUE(prog.conn().isOpen());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
}

TEST_F(BackupWindowTest, RestoreByANonAdminIsRefused)
{
    const QString folder = prog.file(QStringLiteral("saved"));
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, folder), DatabaseBackup::Result::Ok);
    addStudent(QStringLiteral("李四"));
    CurrentOperatorCode = QStringLiteral("bob");
    // The restore controls are hidden for this operator, but a hidden button still reacts to
    // click(). The empty log shows that the window stops even before the confirmation.
    open();
    restoreFrom(folder + QStringLiteral("/redazaz.mdb"));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
    // Calls the restore without the window, so the administrator rule is enforced in the function
    // itself as well as in the form.
    EXPECT_EQ(DatabaseBackup::restore(*dbhouse, folder + QStringLiteral("/redazaz.mdb"), QStringLiteral("bob")),
              DatabaseBackup::Result::NotAdmin);
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
}

// Two separate conditions guard a restore. With the backup choice still selected the button just
// asks for the source path, although one is filled in; with the right choice, a declined
// confirmation leaves the data and the window as they are.
TEST_F(BackupWindowTest, RestoreNeedsTheChoiceAndAYes)
{
    const QString folder = prog.file(QStringLiteral("saved"));
    ASSERT_EQ(DatabaseBackup::backup(*dbhouse, folder), DatabaseBackup::Result::Ok);
    addStudent(QStringLiteral("李四"));
    open();
    w->Edit2->setText(folder + QStringLiteral("/redazaz.mdb"));
    w->BitBtn2->click(); // the backup choice is still selected
    EXPECT_EQ(texts(), QStringList{QStringLiteral("请您先选择需恢复的源数据路径！")});
    answer = false;
    restoreFrom(folder + QStringLiteral("/redazaz.mdb"));
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
    EXPECT_FALSE(windowClosed());
}

TEST_F(BackupWindowTest, AutomaticBackupFolderIsPresetAndStoredOnClose)
{
    // With no folder set, opening the window fills in the default, in the field and in the
    // settings in memory. It is a relative name.
    GlobalSettings->strautopath.clear();
    open();
    // the program folder's own, wherever the folder is copied
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("backup"));
    EXPECT_EQ(GlobalSettings->strautopath, QStringLiteral("backup"));
    w->Edit3->setText(prog.file(QStringLiteral("auto")));
    w->BitBtn3->click();
    EXPECT_TRUE(windowClosed());
    // Reads the settings file into a second object, so the check covers what was saved on disk.
    // The absolute path inside the program folder comes back shortened to auto.
    TGlobal reread(GlobalSettings->SettingsFilePath);
    EXPECT_EQ(reread.strautopath, QStringLiteral("auto"));
}

// What is typed as the automatic-backup folder is stored as the exit reads
// it; what the settings file cannot hold, or blanks, are refused and the
// folder stays.
TEST_F(BackupWindowTest, TypedAutomaticBackupFolderIsStoredAsTheExitReadsIt)
{
    QTemporaryDir outside;
    // A path inside the program folder is stored relative and tidied, so x/../backup2/ becomes
    // backup2. A path outside stays absolute. For the last entry the message names 한, the first
    // character that GBK lacks.
    const struct {
        QString typed;
        QString stored; // empty: refused
        QString said;
    } cases[] = {
        {prog.file(QStringLiteral("auto")), QStringLiteral("auto"), {}},
        {QStringLiteral(" 自动备份 "), QStringLiteral("自动备份"), {}},
        {prog.dir() + QStringLiteral("/x/../backup2/"), QStringLiteral("backup2"), {}},
        {outside.path(), outside.path(), {}},
        {QStringLiteral("   "), {}, QStringLiteral("自动备份目录不能为空！")},
        {QStringLiteral("bk한글"), {}, QStringLiteral("“한”不是GBK字符")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Saves a known value before each case, so a refused folder can be recognised by before
        // still being in the file.
        GlobalSettings->strautopath = QStringLiteral("before");
        ASSERT_TRUE(GlobalSettings->SaveSettings());
        Msg::log().clear();
        open();
        w->Edit3->setText(c.typed);
        w->BitBtn3->click();
        // The window closes after a refusal too; the operator is told, and the earlier folder
        // stays in force.
        EXPECT_TRUE(windowClosed());
        const TGlobal reread(GlobalSettings->SettingsFilePath);
        if (c.stored.isEmpty()) {
            ASSERT_EQ(texts().size(), 1);
            EXPECT_TRUE(texts()[0].contains(c.said)) << texts()[0].toStdString();
            EXPECT_EQ(reread.strautopath, QStringLiteral("before"));
        } else {
            EXPECT_TRUE(texts().isEmpty()) << texts().value(0).toStdString();
            EXPECT_EQ(reread.strautopath, c.stored);
        }
        EXPECT_EQ(GlobalSettings->strautopath, reread.strautopath);
    }
}

// 选择备份目录 shows the folder the exit backs up into, the relative default
// inside the program folder, and stores the folder chosen as the exit reads it.
TEST_F(BackupWindowTest, TheAutomaticFolderChooserStoresTheFolderItShows)
{
    GlobalSettings->strautopath = AutoBackup::defaultFolder();
    open();
    QString shown;
    // Registered before the click because the chooser is modal and the click does not return until
    // it closes. The handler notes the folder shown and accepts it unchanged.
    whenModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<TFormqdlj2 *>(modal);
        ASSERT_NE(chooser, nullptr);
        shown = chooser->currentFolder();
        chooser->okClick();
    });
    w->BitBtn4->click();
    // The chooser shows the absolute folder while the field and the settings keep the relative
    // name, so accepting without a change does not turn the default into a fixed path.
    EXPECT_EQ(shown, prog.file(QStringLiteral("backup")));
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("backup"));
    EXPECT_EQ(TGlobal(GlobalSettings->SettingsFilePath).strautopath, QStringLiteral("backup"));

    QTemporaryDir outside;
    QDir().mkpath(prog.file(QStringLiteral("sub/deeper")));
    QDir().mkpath(prog.file(QStringLiteral("bk한글")));
    const struct {
        QString chosen;
        QString stored; // empty: refused
    } cases[] = {
        {prog.dir(), QStringLiteral(".")},
        {prog.file(QStringLiteral("sub/deeper")), QStringLiteral("sub/deeper")},
        {outside.path(), outside.path()},
        {prog.file(QStringLiteral("bk한글")), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        Msg::log().clear();
        QLineEdit field;
        TFormqdlj2 chooser(&field, nullptr);
        chooser.setCurrentFolder(c.chosen);
        const TGlobal stored(GlobalSettings->SettingsFilePath);
        // Read from the file before the click, because each accepted case changes the stored
        // folder and a refusal has to leave the latest one.
        const QString before = stored.strautopath;
        chooser.okClick();
        const TGlobal reread(GlobalSettings->SettingsFilePath);
        if (c.stored.isEmpty()) {
            ASSERT_EQ(texts().size(), 1);
            EXPECT_TRUE(texts()[0].contains(QStringLiteral("“한”不是GBK字符"))) << texts()[0].toStdString();
            EXPECT_TRUE(field.text().isEmpty());
            EXPECT_EQ(reread.strautopath, before);
        } else {
            EXPECT_TRUE(texts().isEmpty());
            EXPECT_EQ(field.text(), c.stored);
            EXPECT_EQ(reread.strautopath, c.stored);
            // Checks the way back: resolving the stored name has to give the folder that was
            // chosen, since that is how a relative name finds its place again.
            EXPECT_EQ(DatabaseBackup::resolveFolder(reread.strautopath), QDir::cleanPath(c.chosen));
        }
    }
}

// Compares the two choosers. The manual one puts an absolute path in its field; the automatic one
// puts in the path relative to the program folder and also saves it in the settings. A folder that
// cannot be written to is refused by both, and the refusals leave the manual field unchanged.
TEST_F(BackupWindowTest, FolderChoosers)
{
    QLineEdit field;
    field.setText(QStringLiteral("unchanged"));
    Tqdljfm manual(&field, nullptr);
    EXPECT_EQ(manual.windowTitle(), QStringLiteral("确定路径"));

    manual.setCurrentFolder(QStringLiteral("/proc"));
    manual.okClick();
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().last().text, QStringLiteral("软盘不可写，请检查软盘是否写保护!"));
    EXPECT_EQ(Msg::log().last().title, QStringLiteral("提示"));
    EXPECT_EQ(Msg::log().last().icon, Msg::Icon::Error);
    manual.setCurrentFolder(prog.dir() + QStringLiteral("/dat"));
    manual.okClick();
    EXPECT_EQ(Msg::log().last().text, QStringLiteral("备份路径不对，不能备份！"));
    EXPECT_EQ(field.text(), QStringLiteral("unchanged"));

    manual.setCurrentFolder(prog.dir());
    // Replaces the question for a name, which would otherwise wait for input. The new folder is
    // made inside the folder currently selected, here the program folder.
    manual.askFolderName = [](QWidget *) { return QStringLiteral("新备份"); };
    manual.newFolderClick();
    EXPECT_TRUE(QFileInfo(prog.file(QStringLiteral("新备份"))).isDir());
    manual.setCurrentFolder(prog.file(QStringLiteral("新备份")));
    manual.okClick();
    EXPECT_EQ(field.text(), prog.file(QStringLiteral("新备份")));

    QLineEdit autoField;
    TFormqdlj2 automatic(&autoField, nullptr);
    automatic.setCurrentFolder(QStringLiteral("/proc"));
    automatic.okClick();
    EXPECT_EQ(Msg::log().last().title, QStringLiteral("软件提示"));
    automatic.setCurrentFolder(prog.dir());
    automatic.okClick();
    // The dot in the field and in the reread settings shows that accepting stores the folder at
    // once, without the backup window being involved.
    EXPECT_EQ(autoField.text(), QStringLiteral("."));
    TGlobal reread(GlobalSettings->SettingsFilePath);
    EXPECT_EQ(reread.strautopath, QStringLiteral("."));
}

} // namespace

// The filter works on key presses: of the seven typed characters the slash, the blank and the dot
// are dropped, which leaves ab1c. Tab and Shift+Tab have to pass through that filter, or the
// keyboard could not leave the field.
TEST_F(BackupWindowTest, FolderFieldTakesLettersAndDigitsAndTabLeavesIt)
{
    open();
    // Focus and key events go to the active window, and a test run does not activate one by
    // itself.
    QApplication::setActiveWindow(w);
    w->RadioButton2->click();
    ASSERT_EQ(w->focusWidget(), w->Edit1);
    w->Edit1->clear();
    QTest::keyClicks(w->Edit1, QStringLiteral("ab/1 .c"));
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("ab1c"));
    QTest::keyClick(w->Edit1, Qt::Key_Tab);
    EXPECT_NE(w->focusWidget(), w->Edit1);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("ab1c"));
    w->Edit1->setFocus();
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so it is tested separately from Tab.
    QTest::keyClick(w->Edit1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(w->focusWidget(), w->Edit1);
}
