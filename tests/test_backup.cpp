#include "AdminFixture.h"
#include "core/AppPaths.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseKey.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/StudentNameOrder.h"
#include "core/TFormqdlj2.h"
#include "core/TFormxtbf.h"
#include "core/Tqdljfm.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

int studentsIn(const QString &file)
{
    db::Connection c;
    c.open(file, DatabaseKey::password());
    db::Query q(&c);
    q.setSql(QStringLiteral("select count(*) as expr1000 from xjx_xyb"));
    q.open();
    int n = q.integer(QStringLiteral("expr1000"));
    q.close();
    c.close();
    return n;
}

class BackupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentOperatorCode = QStringLiteral("admin");
        Msg::setAnswerer([this](const Msg::Shown &) { return answer; });
        addStudent(QStringLiteral("张三"));
    }
    void TearDown() override
    {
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
        w = new TFormxtbf();
        Formxtbf = w;
        w->show();
        return w;
    }
    void backupInto(const QString &folder)
    {
        w->RadioButton2->click();
        w->Edit1->setText(folder);
        w->BitBtn1->click();
    }
    void restoreFrom(const QString &file)
    {
        w->RadioButton3->click();
        w->Edit2->setText(file);
        w->BitBtn2->click();
    }
    // The window frees itself after a successful step.
    bool windowClosed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Formxtbf != nullptr)
            return false;
        w = nullptr;
        return true;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    }

    TempProgram prog;
    TFormxtbf *w = nullptr;
    bool answer = true;
};

TEST_F(BackupWindowTest, BackupIntoTheDataFolderIsRefusedInEverySpelling)
{
    const QString dat = prog.dir() + QStringLiteral("/dat");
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
    EXPECT_FALSE(QFileInfo::exists(prog.dir() + QStringLiteral("/DAT")));
    EXPECT_FALSE(QFileInfo::exists(dat + QStringLiteral("/redazaz.mdb.part")));
    EXPECT_TRUE(prog.conn().isOpen());
    EXPECT_FALSE(DatabaseBackup::isDataFolder(prog.dir() + QStringLiteral("/data")));
}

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
    EXPECT_EQ(studentsIn(folder + QStringLiteral("/redazaz.mdb")), 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("redazaz.mdb")});
    ASSERT_TRUE(prog.conn().isOpen());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
}

TEST_F(BackupWindowTest, DefaultBackupMakesTheBackupFolder)
{
    open();
    EXPECT_EQ(w->Edit1->text(), prog.dir() + QStringLiteral("/backup"));
    EXPECT_FALSE(w->Edit1->isEnabled());
    w->BitBtn1->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("数据备份完毕")});
    EXPECT_EQ(studentsIn(prog.file(QStringLiteral("backup/redazaz.mdb"))), 1);
}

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
    EXPECT_EQ(QDir(blocked).entryList(QDir::Files), QStringList());
}

TEST_F(BackupWindowTest, BackupWithTheRestoreChoiceAsksForABackupFolder)
{
    open();
    w->RadioButton3->click();
    w->BitBtn1->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("请您先选择备份路径！")});
}

TEST_F(BackupWindowTest, RestoreControlsOnlyForAdmin)
{
    const QVector<QPair<QString, bool>> cases = {{QStringLiteral("admin"), true},
                                                 {QStringLiteral(" Admin "), true},
                                                 {QStringLiteral("ADMIN"), true},
                                                 {QStringLiteral("bob"), false},
                                                 {QStringLiteral("admin1"), false}};
    for (const auto &c : cases) {
        CurrentOperatorCode = c.first;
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
    EXPECT_FALSE(QFileInfo::exists(AppPaths::databaseFile() + QStringLiteral(".part")));
}

TEST_F(BackupWindowTest, RestoreRefusalsLeaveTheDatabaseAsItWas)
{
    const QString junk = prog.file(QStringLiteral("junk.mdb"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(4096, 'x'));
    j.close();
    // a sound database under another password is no backup of this one
    const QString foreign = prog.file(QStringLiteral("foreign.mdb"));
    {
        db::Connection c;
        c.open(foreign, QStringLiteral("another-key"), true);
        c.exec(QStringLiteral("create table t (a text)"));
        c.close();
    }
    // an empty file and databases under our key without our tables open and pass the check
    const QString empty = prog.file(QStringLiteral("empty.mdb"));
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    auto keyed = [&](const QString &name, const QStringList &tables) {
        const QString file = prog.file(name);
        db::Connection c;
        c.open(file, DatabaseKey::password(), true);
        for (const QString &t : tables)
            c.exec(QStringLiteral("create table %1 (a text)").arg(t));
        c.close();
        return file;
    };
    const QString strange = keyed(QStringLiteral("strange.mdb"), {QStringLiteral("t")});
    const QString partial = keyed(QStringLiteral("partial.mdb"), {QStringLiteral("userk"), QStringLiteral("xjx_xyb")});
    // the database file under another name is still the database file
    const QString link = prog.file(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(AppPaths::databaseFile(), link));
    const QString wrong = QStringLiteral("以前备份的路径或文件不对，不能备份！");
    const QVector<QPair<QString, QString>> cases = {
        {AppPaths::databaseFile(), wrong},
        {QStringLiteral(" ") + prog.dir() + QStringLiteral("/dat/../dat/redazaz.mdb "), wrong},
        {link, wrong},
        {junk, wrong},
        {foreign, wrong},
        {empty, wrong},
        {strange, wrong},
        {partial, wrong},
        {prog.file(QStringLiteral("missing.mdb")), QStringLiteral("以前备份的路径或文件找不到,不能恢复！")},
    };
    const QByteArray before = fileHash(AppPaths::databaseFile());
    open();
    for (const auto &c : cases) {
        Msg::log().clear();
        restoreFrom(c.first);
        ASSERT_EQ(Msg::log().size(), 2) << c.first.toStdString();
        EXPECT_EQ(Msg::log().last().text, c.second) << c.first.toStdString();
        EXPECT_FALSE(windowClosed());
        EXPECT_TRUE(prog.conn().isOpen());
    }
    EXPECT_EQ(fileHash(AppPaths::databaseFile()), before);
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 1);
}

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
    open();
    restoreFrom(folder + QStringLiteral("/redazaz.mdb"));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
    EXPECT_EQ(DatabaseBackup::restore(*dbhouse, folder + QStringLiteral("/redazaz.mdb"), QStringLiteral("bob")),
              DatabaseBackup::Result::NotAdmin);
    EXPECT_EQ(prog.count(QStringLiteral("xjx_xyb")), 2);
}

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
    GlobalSettings->strautopath.clear();
    open();
    EXPECT_EQ(w->Edit3->text(), prog.dir() + QStringLiteral("/backup"));
    EXPECT_EQ(GlobalSettings->strautopath, prog.dir() + QStringLiteral("/backup"));
    w->Edit3->setText(prog.file(QStringLiteral("auto")));
    w->BitBtn3->click();
    EXPECT_TRUE(windowClosed());
    TGlobal reread(GlobalSettings->SettingsFilePath);
    EXPECT_EQ(reread.strautopath, prog.file(QStringLiteral("auto")));
}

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
    EXPECT_EQ(autoField.text(), prog.dir());
    TGlobal reread(GlobalSettings->SettingsFilePath);
    EXPECT_EQ(reread.strautopath, prog.dir());
}

} // namespace

TEST_F(BackupWindowTest, FolderFieldTakesLettersAndDigitsAndTabLeavesIt)
{
    open();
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
    QTest::keyClick(w->Edit1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(w->focusWidget(), w->Edit1);
}
