/*
 * Tests the main window from its first showing through login, menu rights, working windows and the
 * due-student reminder to the backup made at exit, and tests the automatic backup by itself. The
 * usual order is showMain(), login(), then the action under test, because showing prepares the
 * settings and items open nothing before a login. Blocking dialogs are answered by a callback
 * queued beforehand. Messages are answered by a function and read back from Msg::log().
 * GlobalSettings and the pointers to working windows are shared globals, so a test that swaps the
 * settings puts them back. Closed windows are deleted later, so tests deliver those deletions
 * before counting.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/AutoBackup.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseKey.h"
#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/ExpiryReminder.h"
#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/MenuDefinition.h"
#include "core/MenuRights.h"
#include "core/Msg.h"
#include "core/PopupNotice.h"
#include "core/TFormmainjx.h"
#include "core/Tloginfm.h"
#include "core/helpers/TFormzxbz.h"
#include "fees/TFormfycx.h"
#include "students/TFormlnts.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// gtest makes a new fixture object for each test, so each starts with its own TempProgram and its
// own main window. Globals are not renewed that way, which is why SetUp() and TearDown() reset the
// ones named there.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are process-wide values that an earlier test's login may have changed; a test that
        // logs in must start from the logged-out state.
        CurrentOperatorCode = QStringLiteral("qmr");
        LoginSucceeded = false;
        // With an answerer set, a message is answered with true at once instead of waiting for a
        // click, so a test cannot hang on one. The text still reaches Msg::log(), where the tests
        // look for it.
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        main = new TFormmainjx;
    }
    void TearDown() override
    {
        // The window goes while tp still exists: fixture members are destroyed only after
        // TearDown(), so the window's destructor still finds the program folder and the connection
        // in place.
        delete main;
        Msg::setAnswerer(nullptr);
    }

    // Runs the login timer's work with the dialog answered by code and password
    // (empty password: the dialog's 退出).
    bool login(const QString &code, const QString &password)
    {
        // runLogin() blocks in the dialog's own event loop, so the answer has to be queued first;
        // the zero timer then fires inside that loop, when the dialog is the active modal widget.
        // The ASSERT leaves only this lambda, not the test, so callers must also check login()'s
        // result.
        QTimer::singleShot(0, [code, password] {
            auto *dlg = qobject_cast<Tloginfm *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            if (password.isEmpty()) {
                QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
                return;
            }
            dlg->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(code);
            dlg->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(password);
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        });
        return main->runLogin();
    }

    // Showing the window starts the login timer. It is stopped here so that no login dialog opens
    // by itself while a test runs the event loop; tests that need a login call login() at the
    // moment they choose.
    void showMain()
    {
        main->show();
        main->loginTimer()->stop();
    }

    // Adds a row with only the name and the two columns the reminder's count depends on: sflq,
    // where 否 can be due and 是 is left out, and the date bmrq from which the days are counted.
    void addStudent(const QString &name, const QString &sflq, const QDate &bmrq)
    {
        tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,sflq,bmrq) values(:xm,:sflq,:bmrq)"),
                {{"xm", name}, {"sflq", sflq}, {"bmrq", bmrq}});
    }

    // Built with the fixture, so the temporary program is ready before SetUp() creates the window
    // that relies on it.
    TempProgram tp;
    TFormmainjx *main = nullptr;
};

// A working window as the other windows are: freed on close.
class TestChild : public QWidget {
public:
    TestChild() { setObjectName(QStringLiteral("TestChild")); }
};
// OpenChildWindow() fills this pointer with the window it makes, and closing the window sets it
// back to null. Tests therefore read it as "is this window open", before the object itself has
// been deleted.
TestChild *testChild = nullptr;

class OtherChild : public QWidget {
};
OtherChild *otherChild = nullptr;
} // namespace

// Walks the definition table and the real menu bar side by side. The size check comes first
// because tops[i] is read for each index of the table.
TEST_F(MainWindowTest, MenuFollowsTheDefinitionInDisplayOrder)
{
    QMenuBar *bar = main->menuBar();
    const QList<QAction *> tops = bar->actions();
    const QVector<TopMenuDef> &def = MainMenuDefinition();
    ASSERT_EQ(tops.size(), def.size());
    for (int i = 0; i < def.size(); ++i) {
        SCOPED_TRACE(def[i].name);
        QMenu *menu = tops[i]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(def[i].name));
        EXPECT_EQ(menu->title(), QString::fromUtf8(def[i].caption));
        EXPECT_EQ(tops[i]->isVisible(), !def[i].hidden);
        EXPECT_EQ(bar->findChild<QMenu *>(QString::fromLatin1(def[i].name)), menu);
        QList<QAction *> items = menu->actions();
        // k counts actions, not table items: an item with separatorBefore uses up two actions, the
        // separator and then itself. Two items of which the second has a separator end with k at
        // 3. Comparing k with the number of actions at the end shows that the menu holds nothing
        // beyond the table.
        int k = 0;
        for (const MenuItemDef &item : def[i].items) {
            SCOPED_TRACE(item.name);
            if (item.separatorBefore) {
                ASSERT_LT(k, items.size());
                EXPECT_TRUE(items[k++]->isSeparator());
            }
            ASSERT_LT(k, items.size());
            QAction *a = items[k++];
            EXPECT_EQ(a->objectName(), QString::fromLatin1(item.name));
            EXPECT_EQ(a->text(), QString::fromUtf8(item.caption));
            EXPECT_EQ(a->isVisible(), !item.hidden);
            EXPECT_EQ(main->findChild<QAction *>(QString::fromLatin1(item.name)), a);
        }
        EXPECT_EQ(k, items.size());
    }
    // The loop above only compares the menu with its own table, so a changed table would still
    // pass it. These three facts are stated here independently of the table.
    EXPECT_EQ(main->menuItem("N9")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_FALSE(main->menuItem("m_cxcjbb")->isVisible());
    EXPECT_FALSE(main->menuItem("N6")->isVisible());
}

TEST_F(MainWindowTest, ToolPanelAndStatusBar)
{
    // The flag says whether the button is to be seen. The order matters too: the visible ones must
    // stand in this order from top to bottom, while hidden ones are left out of the position
    // check.
    const QVector<QPair<QString, bool>> buttons = {
        {"spSkinSpeedButton1", true}, {"spSkinSpeedButton4", true}, {"spSkinSpeedButton2", true},
        {"spSkinSpeedButton6", true}, {"spSkinSpeedButton7", true}, {"spSkinSpeedButton8", true},
        {"spSkinSpeedButton12", true}, {"spSkinSpeedButton5", true}, {"spSkinSpeedButton3", false},
        {"BitBtn1", false}};
    // A child widget reports itself visible only once its window is shown, so the flags cannot be
    // checked before this.
    showMain();
    int lastY = -1;
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.first.toStdString());
        auto *w = main->findChild<QAbstractButton *>(b.first);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->isVisible(), b.second);
        if (b.second) {
            EXPECT_GT(w->y(), lastY); // top to bottom
            lastY = w->y();
        }
    }
    EXPECT_EQ(main->findChild<QWidget *>(QStringLiteral("spSkinPanel1"))->width(), 140);
    // Panels 1 and 3 are still empty at this point; a login fills them with the operator's code
    // and the day's date.
    const QStringList captions = {"当前操作员：", "", "日期：", ""};
    for (int i = 0; i < 4; ++i) {
        auto *l = main->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), captions[i]);
        EXPECT_EQ(l->width(), 160);
    }
    EXPECT_TRUE(qobject_cast<QMdiArea *>(main->centralWidget()));
}

TEST_F(MainWindowTest, FirstShowingPreparesFoldersSettingsAndCaption)
{
    // Emptied so that the showing has to supply the default folder itself; the missing jlpic
    // folder is checked beforehand for the same reason.
    GlobalSettings->strautopath.clear();
    GlobalSettings->str_jxmc = QStringLiteral("平安驾校");
    EXPECT_FALSE(QFileInfo(tp.file("jlpic")).isDir());
    main->show();
    // Checked before the timer is stopped: the login is started by a timer after the showing, not
    // from within it.
    EXPECT_TRUE(main->loginTimer()->isActive());
    EXPECT_EQ(main->loginTimer()->interval(), 1000);
    main->loginTimer()->stop();
    EXPECT_TRUE(QFileInfo(tp.file("jlpic")).isDir());
    // the program folder's own, wherever the folder is copied or moved
    EXPECT_EQ(GlobalSettings->strautopath, QStringLiteral("backup"));
    // A second TGlobal read from the same file shows that the default was saved and not only set
    // in memory. What is stored is the relative name; resolveFolder() turns it into a path below
    // the program folder when it is needed.
    TGlobal reread(GlobalSettings->SettingsFilePath);
    EXPECT_EQ(reread.strautopath, QStringLiteral("backup"));
    EXPECT_EQ(DatabaseBackup::resolveFolder(reread.strautopath), tp.dir() + QStringLiteral("/backup"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("平安驾校"));
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);

    // a folder already set is kept, one inside the program folder as its own
    QTemporaryDir outside;
    // set is the value before the showing, kept the value wanted afterwards. An absolute path
    // outside the program folder stays as it is, one inside it is shortened, so <program
    // folder>/elsewhere becomes elsewhere, and a value of blanks counts as none and becomes
    // backup.
    const struct {
        QString set;
        QString kept;
    } cases[] = {
        {outside.path(), outside.path()},
        {QStringLiteral("elsewhere"), QStringLiteral("elsewhere")},
        {tp.file("elsewhere"), QStringLiteral("elsewhere")},
        {QStringLiteral("  "), QStringLiteral("backup")},
    };
    // Each case needs a new window, since the folder setting is prepared on a window's first
    // showing. The setting is put in after construction and before show(), so the result comes
    // from the showing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        TFormmainjx second;
        GlobalSettings->strautopath = c.set;
        second.show();
        second.loginTimer()->stop();
        EXPECT_EQ(GlobalSettings->strautopath, c.kept);
        EXPECT_EQ(TGlobal(GlobalSettings->SettingsFilePath).strautopath, c.kept);
    }
    EXPECT_TRUE(Msg::log().isEmpty()) << Msg::log().value(0).text.toStdString();
}

// An earlier release stored the automatic-backup folder absolute. A copy of
// such a folder, started before its original, backs up into its own folder
// and is told so once; the original's start makes its own folder relative
// without a word.
TEST_F(MainWindowTest, AnEarlierReleasesAbsoluteBackupFolderBecomesTheFoldersOwn)
{
    // The absolute path is saved to the settings file so that the copied folder carries it along,
    // still pointing into the original. The connection is closed before copying so that the
    // database is copied as a file no longer in use.
    const QString absolute = tp.file("backup");
    GlobalSettings->strautopath = absolute;
    ASSERT_TRUE(GlobalSettings->SaveSettings());
    tp.conn().close();
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), tp.dir(), copy}), 0);
    // The program folder has to be switched before the TGlobal below is constructed, as that
    // object takes its settings file from there.
    AppPaths::setProgramDir(copy);
    TGlobal *original = GlobalSettings;
    // The first start finds the foreign absolute path, replaces it and names both folders in one
    // message. The second start reads the relative name saved by the first and so has nothing to
    // report.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Msg::log().clear();
        TGlobal settings;
        GlobalSettings = &settings;
        TFormmainjx copyMain;
        copyMain.show();
        copyMain.loginTimer()->stop();
        EXPECT_EQ(settings.strautopath, QStringLiteral("backup"));
        EXPECT_EQ(TGlobal(settings.SettingsFilePath).strautopath, QStringLiteral("backup"));
        if (start == 0) {
            ASSERT_EQ(Msg::log().size(), 1);
            EXPECT_TRUE(Msg::log()[0].text.contains(absolute)) << Msg::log()[0].text.toStdString();
            EXPECT_TRUE(Msg::log()[0].text.contains(copy + QStringLiteral("/backup"))) << Msg::log()[0].text.toStdString();
        } else {
            EXPECT_TRUE(Msg::log().isEmpty()) << Msg::log().value(0).text.toStdString();
        }
        copyMain.close();
        // Put back before settings leaves its scope; otherwise the global would point at a
        // destroyed object in the next round and in the rest of the test.
        GlobalSettings = original;
    }
    AppPaths::setProgramDir(tp.dir());
    // Both starts ended with a backup, but two exits in the same hour write the same file name, so
    // one file is left. The original's backup folder was never created, which shows that the copy
    // did not write there.
    EXPECT_EQ(QDir(copy + QStringLiteral("/backup")).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(absolute));

    // The original's settings object still holds the absolute path in memory. Since that path lies
    // inside its own program folder, it is shortened without a message.
    Msg::log().clear();
    showMain();
    EXPECT_EQ(GlobalSettings->strautopath, QStringLiteral("backup"));
    EXPECT_EQ(TGlobal(GlobalSettings->SettingsFilePath).strautopath, QStringLiteral("backup"));
    EXPECT_TRUE(Msg::log().isEmpty()) << Msg::log().value(0).text.toStdString();
}

// runLogin() returns true for accepted details, fills the status panels and starts the reminder's
// timer. The empty log shows that a successful login raises no message on its way.
TEST_F(MainWindowTest, LoginTimerLogsInAndStartsTheReminder)
{
    showMain();
    EXPECT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->statusPanel(1)->text(), QStringLiteral("admin"));
    EXPECT_EQ(main->statusPanel(3)->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_TRUE(main->reminderTimer()->isActive());
    EXPECT_EQ(main->reminderTimer()->interval(), 3000);
    EXPECT_TRUE(Msg::log().isEmpty());
}

TEST_F(MainWindowTest, CancelledLoginClosesTheWindowAndStillBacksUp)
{
    showMain();
    // Set after the showing, because showing would shorten a path inside the program folder to a
    // relative name. The empty password in the next call makes login() press the dialog's BitBtn2.
    GlobalSettings->strautopath = tp.file("auto");
    EXPECT_FALSE(login(QString(), QString()));
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(main->reminderTimer()->isActive());
    EXPECT_FALSE(tp.conn().isOpen());
    QStringList backups = QDir(tp.file("auto")).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].endsWith(QStringLiteral("redazaz.mdb")));
    // Ten digits for year, month, day and hour, as in 2024030510, followed by the eleven
    // characters of redazaz.mdb.
    EXPECT_EQ(backups[0].size(), 10 + 11);
}

TEST_F(MainWindowTest, SingleGrantedItemLeavesOnlyItEnabled)
{
    // The operator gets one right, a row whose funcename equals the menu item's object name. Both
    // rows must exist before the login, which is when rights are applied to the menu.
    tp.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('clerk','王会计','002','7')"));
    tp.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('clerk','s_xtbmsz','系统编码设置')"));
    showMain();
    ASSERT_TRUE(login(QStringLiteral("clerk"), QStringLiteral("7")));
    // These items stay enabled after a login although the operator has no row for them.
    const QStringList alwaysOn = {"N9", "N4", "s_tc"};
    for (const TopMenuDef &top : MainMenuDefinition()) {
        EXPECT_TRUE(MenuItemEnabled(main->menuItem(top.name))) << top.name; // top-level items stay
        for (const MenuItemDef &item : top.items) {
            QString name = QString::fromLatin1(item.name);
            bool expected = name == QLatin1String("s_xtbmsz") || alwaysOn.contains(name);
            EXPECT_EQ(MenuItemEnabled(main->menuItem(name)), expected) << item.name;
        }
    }

    // the tool buttons that test a right refuse; the ones that click an item stay silent
    Msg::log().clear();
    // Each of these two buttons checks the right itself and logs a refusal, which gives two
    // messages. The pair further down triggers a menu item instead, and a disabled QAction ignores
    // a trigger, so nothing is logged.
    QTest::mouseClick(main->toolButton("spSkinSpeedButton6"), Qt::LeftButton);
    QTest::mouseClick(main->toolButton("spSkinSpeedButton8"), Qt::LeftButton);
    ASSERT_EQ(Msg::log().size(), 2);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("您没有此使用权限，请和管理员联系！"));
    Msg::log().clear();
    QTest::mouseClick(main->toolButton("spSkinSpeedButton4"), Qt::LeftButton);
    QTest::mouseClick(main->toolButton("spSkinSpeedButton2"), Qt::LeftButton);
    EXPECT_TRUE(Msg::log().isEmpty());
}

TEST_F(MainWindowTest, RightsPasses)
{
    // rows are the rights stored under code, and enabled lists the sub-items that must be on after
    // ApplyMenuRights() has run for that same code; an item not listed must be off. Top-level
    // menus are expected on in each case.
    struct Case {
        const char *what;
        QStringList rows;
        QStringList enabled; // sub-items enabled afterwards; "*" all
        const char *code = "CLERK"; // the code compares like every text column
    };
    // N9 and N4 are missing from the operators' lists because this pass alone switches them off
    // without a row; they are on only after a full login. The top-level cases show that a menu's
    // own row does not pass its right down to its items. "Admin " with a capital and a trailing
    // blank is held to its rows, so only the exact admin gets everything.
    const QVector<Case> cases = {
        {"no rows, no item", {}, {"s_tc"}},
        {"top-level row alone enables no sub-item", {"m_xtwh"}, {"s_tc"}},
        {"top-level with its items", {"m_xtwh", "s_czygl", "s_sqgl"}, {"s_czygl", "s_sqgl", "s_tc"}},
        {"items of two menus", {"N13", "s_sjbf"}, {"N13", "s_sjbf", "s_tc"}},
        {"names compare exactly", {"S_XTBMSZ"}, {"s_tc"}},
        {"rights of the exit menu are not looked at", {"s_tc", "s_xydj"}, {"s_xydj", "s_tc"}},
        {"admin without rows has everything", {}, {"*"}, "admin"},
        {"admin's rows are not applied", {"s_xtbmsz"}, {"*"}, "admin"},
        {"a look-alike of admin is an operator like any other", {"s_xtbmsz"}, {"s_xtbmsz", "s_tc"}, "Admin "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tp.exec(QStringLiteral("delete from yhqxb"));
        for (const QString &r : c.rows)
            tp.exec(QStringLiteral("insert into yhqxb(loginuser,funcename) values(:c,:f)"),
                    {{"c", QString::fromLatin1(c.code)}, {"f", r}});
        // Each case starts with everything enabled. Otherwise the admin cases, which expect all
        // items on, would meet items that an operator's case before them had switched off.
        for (QAction *a : main->findChildren<QAction *>())
            a->setEnabled(true);
        ApplyMenuRights(main, QString::fromLatin1(c.code));
        for (const TopMenuDef &top : MainMenuDefinition()) {
            EXPECT_TRUE(MenuItemEnabled(main->menuItem(top.name)));
            for (const MenuItemDef &item : top.items) {
                QString name = QString::fromLatin1(item.name);
                bool expected = c.enabled == QStringList{"*"} || c.enabled.contains(name);
                EXPECT_EQ(MenuItemEnabled(main->menuItem(name)), expected) << item.name;
            }
        }
    }
}

// A student is due once the days since bmrq plus the lead exceed 1095, three years of 365 days.
// With lead 30, 1066 days give 1096 and count, while 1065 give exactly 1095 and do not. A student
// with 是 in sflq is never counted, even after 2000 days.
TEST_F(MainWindowTest, ReminderBoundary)
{
    const QDate today = QDate::currentDate();
    struct Case {
        int lead;
        int daysAgo;
        const char *sflq;
        int count;
    };
    const QVector<Case> cases = {
        {0, 1096, "否", 1}, {0, 1095, "否", 0}, {0, 2000, "是", 0},
        {30, 1066, "否", 1}, {30, 1065, "否", 0}, {30, 1096, "否", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("lead %1, %2 days").arg(c.lead).arg(c.daysAgo).toStdString());
        tp.exec(QStringLiteral("delete from xjx_xyb"));
        addStudent(QStringLiteral("张三"), QString::fromUtf8(c.sflq), today.addDays(-c.daysAgo));
        EXPECT_EQ(ExpiryReminder::countDue(tp.dbh(), c.lead, today), c.count);
        // countDue() leaves the shared query closed, so the next user of qts does not find a
        // result set still open.
        EXPECT_FALSE(tp.dbh().qts.isOpen());
    }
}

TEST_F(MainWindowTest, ReminderLeadDaysTextAndQueryFailure)
{
    // leadDays() also rewrites the text it is given: anything that is not a whole number yields 0
    // and leaves "0" behind, so "abc", "3.5" and the empty text all become "0". A valid number,
    // negative ones included, keeps its text.
    const QVector<QPair<QString, int>> cases = {{"0", 0}, {"30", 30}, {"abc", 0}, {"", 0}, {"3.5", 0}, {"-5", -5}};
    for (const auto &c : cases) {
        QString s = c.first;
        EXPECT_EQ(ExpiryReminder::leadDays(s), c.second) << c.first.toStdString();
        EXPECT_EQ(s, c.second == 0 ? QStringLiteral("0") : c.first);
    }
    // A failing query must be told apart from "nobody is due", hence -1 and not 0.
    tp.exec(QStringLiteral("drop table xjx_xyb"));
    EXPECT_EQ(ExpiryReminder::countDue(tp.dbh(), 0, QDate::currentDate()), -1);
}

TEST_F(MainWindowTest, ReminderPopsUpOnlyWhenStudentsAreDue)
{
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    // An unreadable lead makes the reminder count with 0 days and write "0" back into the setting.
    // With lead 0 the student of 1095 days is one day short, so no notice appears; the timer is
    // stopped all the same, as the reminder runs once per start.
    GlobalSettings->str_tqs = QStringLiteral("x");
    addStudent(QStringLiteral("李四"), QStringLiteral("否"), QDate::currentDate().addDays(-1095));
    main->runReminder();
    EXPECT_FALSE(main->reminderTimer()->isActive());
    EXPECT_FALSE(main->popupNotice()->isVisible());
    EXPECT_EQ(GlobalSettings->str_tqs, QStringLiteral("0"));

    // Now two of three students are due, those of 1200 and 1096 days; the one of 1095 still is
    // not. The notice must therefore say 2.
    addStudent(QStringLiteral("王五"), QStringLiteral("否"), QDate::currentDate().addDays(-1200));
    addStudent(QStringLiteral("赵六"), QStringLiteral("否"), QDate::currentDate().addDays(-1096));
    main->runReminder();
    PopupNotice *p = main->popupNotice();
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->title(), QStringLiteral("到期提示(学员3年快到期)"));
    EXPECT_EQ(p->text(), QStringLiteral("到期提示:2位学员快到期，请点击进入\n\n"));
    EXPECT_EQ(p->size(), QSize(300, 200));
    EXPECT_EQ(p->timeout(), 900000000);
    Msg::log().clear();
    // A click hides the notice without closing the main window or raising a message.
    QTest::mouseClick(p, Qt::LeftButton);
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Msg::log().isEmpty());
}

// Minutes and seconds are dropped from the name: 10:00:00 and 10:59:59 on 5 March 2024 both give
// 2024030510, and 11:00 starts a new name. Month, day and hour are padded to two digits.
TEST(AutoBackupNaming, FileOfTheHour)
{
    const QString f = QStringLiteral("/b");
    const QDate d(2024, 3, 5);
    EXPECT_EQ(AutoBackup::fileName(f, QDateTime(d, QTime(10, 59, 59))), QStringLiteral("/b/2024030510redazaz.mdb"));
    EXPECT_EQ(AutoBackup::fileName(f, QDateTime(d, QTime(10, 0, 0))), AutoBackup::fileName(f, QDateTime(d, QTime(10, 59, 59))));
    EXPECT_NE(AutoBackup::fileName(f, QDateTime(d, QTime(10, 59, 0))), AutoBackup::fileName(f, QDateTime(d, QTime(11, 0, 0))));
    EXPECT_EQ(AutoBackup::fileName(f, QDateTime(QDate(2024, 12, 31), QTime(23, 1))), QStringLiteral("/b/2024123123redazaz.mdb"));
}

TEST(AutoBackupRun, WithinAndAcrossAnHour)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("redazaz.mdb"));
    // Opening with WriteOnly empties the file first, so each call replaces the content whole. The
    // QFile closes when the lambda ends, so the data is on disk before run() copies it.
    auto writeDb = [&](const QByteArray &content) {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    const QString folder = dir.filePath(QStringLiteral("backup"));
    const QDate d(2024, 3, 5);

    writeDb("first");
    QString a = AutoBackup::run(db, folder, QDateTime(d, QTime(10, 5)));
    writeDb("second");
    QString b = AutoBackup::run(db, folder, QDateTime(d, QTime(10, 59)));
    EXPECT_EQ(a, b);
    ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    QFile f(b);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second")); // the later exit of the hour wins

    // A new hour gives a new name, so the backup of 10 o'clock stays beside the one of 11 o'clock.
    writeDb("third");
    QString c = AutoBackup::run(db, folder, QDateTime(d, QTime(11, 0)));
    EXPECT_NE(c, b);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST(AutoBackupRun, FolderIsCreatedOneLevelOnly)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("redazaz.mdb"));
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 0));
    // run() returns the path it wrote, or an empty string when it could not. It creates the last
    // folder of the path if its parent exists; for no/such/folder the parent is missing, so it
    // fails and leaves no half-made "no" behind. An empty folder name is refused as well.
    EXPECT_FALSE(AutoBackup::run(db, dir.filePath(QStringLiteral("new")), now).isEmpty());
    EXPECT_TRUE(AutoBackup::run(db, dir.filePath(QStringLiteral("no/such/folder")), now).isEmpty());
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("no"))).exists());
    EXPECT_TRUE(AutoBackup::run(db, QString(), now).isEmpty());
    // An hour later, so the target name differs from the file already written at 9 o'clock and the
    // empty result can only come from the missing source.
    EXPECT_TRUE(AutoBackup::run(dir.filePath(QStringLiteral("missing.mdb")), dir.filePath(QStringLiteral("new")),
                                now.addSecs(3600)).isEmpty());
}

TEST_F(MainWindowTest, ChildWindowsComeAndGo)
{
    showMain();
    OpenChildWindow(testChild);
    ASSERT_NE(testChild, nullptr);
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow *sub = main->mdiArea()->subWindowList().first();
    EXPECT_EQ(sub->widget(), testChild);
    EXPECT_EQ(sub->pos(), QPoint(ChildFormLeft, ChildFormTop));

    // a top-level window that is not a working window goes too
    auto *loose = new QWidget;
    loose->setAttribute(Qt::WA_DeleteOnClose);
    loose->show();
    QPointer<QWidget> looseGuard(loose);

    // opening another closes the first; its pointer is clear at once
    QPointer<TestChild> first(testChild);
    OpenChildWindow(otherChild);
    EXPECT_EQ(testChild, nullptr);
    EXPECT_NE(otherChild, nullptr);
    EXPECT_TRUE(main->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(looseGuard.isNull());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);

    // the same window again is made anew
    QPointer<OtherChild> before(otherChild);
    OpenChildWindow(otherChild);
    EXPECT_NE(otherChild, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);

    // a window closing itself clears its pointer and takes its frame along
    otherChild->close();
    EXPECT_EQ(otherChild, nullptr);
    // Two rounds, since the frame around the window may be queued for deletion only while the
    // window's own deletion is being delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());

    CloseChildForms(); // nothing left but the main window
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, InspectionModeIsSetBeforeTheWindowIsMade)
{
    showMain();
    // Starts as true so that the test also fails if the callback is never called.
    // OpenChildWindow() runs the callback after closing the earlier windows and before filling the
    // pointer, so a mode set there is already in place for the window being made.
    bool seen = true;
    InspectionMode = true;
    OpenChildWindow(testChild, [&] {
        InspectionMode = false;
        seen = testChild != nullptr;
    });
    EXPECT_FALSE(seen); // the earlier window was already gone
    EXPECT_FALSE(InspectionMode);
    testChild->close();
}

namespace {
// Takes the parent as its only argument, which is how ShowModalDialog() hands over the main window
// as owner.
class TestDialog : public QDialog {
public:
    explicit TestDialog(QWidget *parent) : QDialog(parent) {}
};
} // namespace

TEST_F(MainWindowTest, ModalDialogClosesChildWindowsAndIsOwnedByTheMainWindow)
{
    showMain();
    OpenChildWindow(testChild);
    QWidget *owner = nullptr;
    bool childGone = false;
    // The callback gets the finished dialog before it is run. accept() is queued with a zero timer
    // so that it arrives inside the dialog's event loop and ends it; the result of that loop is
    // what ShowModalDialog() returns.
    int rc = ShowModalDialog<TestDialog>([&](TestDialog &d) {
        owner = d.parentWidget();
        childGone = testChild == nullptr;
        QTimer::singleShot(0, &d, &QDialog::accept);
    });
    EXPECT_EQ(rc, int(QDialog::Accepted));
    EXPECT_EQ(owner, main);
    EXPECT_TRUE(childGone);
}

TEST_F(MainWindowTest, ReceiptListHoldsTheLast360Days)
{
    // Both ends of the range belong to it: 360 days back is listed and 361 is not, today is listed
    // and tomorrow is not. The rows are inserted out of order, so the expected sequence must come
    // from the query and not from the order of insertion.
    const QDate today = QDate::currentDate();
    const QVector<QPair<QString, int>> rows = {{"0004", -361}, {"0003", -360}, {"0001", 0}, {"0002", -10}, {"0005", 1}};
    for (const auto &r : rows)
        tp.exec(QStringLiteral("insert into jx_fyb(djh,djrq) values(:h,:d)"), {{"h", r.first}, {"d", today.addDays(r.second)}});
    PrepareReceiptList(today);
    db::Query &q = tp.dbh().qfycx;
    ASSERT_TRUE(q.isOpen());
    QStringList got;
    for (q.first(); !q.eof(); q.next())
        got << q.text(QStringLiteral("djh"));
    EXPECT_EQ(got, (QStringList{"0001", "0002", "0003"}));
}

TEST_F(MainWindowTest, DispatchTableNamesEveryItemAndButton)
{
    for (const TopMenuDef &top : MainMenuDefinition())
        for (const MenuItemDef &item : top.items)
            EXPECT_NE(FindDispatchEntry(QString::fromLatin1(item.name)), nullptr) << item.name;
    // Only buttons with these names are looked up. findChildren() also returns buttons that Qt
    // widgets create for themselves, which have no place in the table.
    for (QAbstractButton *b : main->findChildren<QAbstractButton *>())
        if (b->objectName().startsWith(QLatin1String("spSkinSpeedButton")) || b->objectName() == QLatin1String("BitBtn1"))
            EXPECT_NE(FindDispatchEntry(b->objectName()), nullptr) << b->objectName().toStdString();
}

TEST_F(MainWindowTest, MenuItemOpensItsChildWindowOnce)
{
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    // A working window is open beforehand to show that the menu item closes it by the same path as
    // OpenChildWindow(). Its frame is still waiting for deletion, so the deferred deletes are
    // delivered before the frames are counted.
    OpenChildWindow(testChild);
    main->menuItem("N4")->trigger();
    ASSERT_NE(Formzxbz, nullptr);
    EXPECT_EQ(testChild, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->subWindowList().first()->widget(), Formzxbz);
    Formzxbz->close();
    EXPECT_EQ(Formzxbz, nullptr);
}

// Leaving by the menu takes the same way as closing the window: the database connection is closed
// and one backup lands in the default folder that the showing had set.
TEST_F(MainWindowTest, ExitItemClosesTheWindow)
{
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    main->menuItem("s_tc")->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(tp.conn().isOpen());
    EXPECT_EQ(QDir(tp.file("backup")).entryList(QDir::Files).size(), 1);
}

// A program folder copied after its first start: at exit each backs up its
// own database into its own folder, also when both exit in the same hour.
TEST_F(MainWindowTest, ACopiedProgramFolderBacksUpIntoItsOwnBackupFolder)
{
    showMain();
    // Showing has already stored the relative folder name, so the copy inherits a setting that
    // fits it as well. The connection is closed so that cp takes a database that is not in use.
    tp.conn().close();
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), tp.dir(), copy}), 0);
    {
        // One student is added to the copy alone, so that the two backups can be told apart by
        // counting: 0 in the original's and 1 in the copy's. The inner scope ends this connection
        // before the copy is opened as a program.
        db::Connection c;
        c.open(copy + QStringLiteral("/dat/redazaz.mdb"), DatabaseKey::password());
        c.exec(QStringLiteral("insert into xjx_xyb(xyxm) values('只在副本')"));
    }
    main->close();
    AppPaths::setProgramDir(copy);
    {
        TGlobal settings;
        TGlobal *original = GlobalSettings;
        GlobalSettings = &settings;
        TFormmainjx copyMain;
        copyMain.show();
        copyMain.loginTimer()->stop();
        copyMain.close();
        // The global must leave settings before the block ends and destroys it. AppPaths is set
        // back below as well, since tp's own files are looked up afterwards.
        GlobalSettings = original;
    }
    AppPaths::setProgramDir(tp.dir());
    EXPECT_TRUE(Msg::log().isEmpty()) << Msg::log().value(0).text.toStdString();
    const QStringList ours = QDir(tp.file("backup")).entryList(QDir::Files);
    const QStringList theirs = QDir(copy + QStringLiteral("/backup")).entryList(QDir::Files);
    // Exactly one file in each folder: neither program wrote into the other's, even though the
    // file names are the same within the hour.
    ASSERT_EQ(ours.size(), 1);
    ASSERT_EQ(theirs.size(), 1);
    EXPECT_EQ(StudentsIn(tp.file("backup/") + ours[0]), 0);
    EXPECT_EQ(StudentsIn(copy + QStringLiteral("/backup/") + theirs[0]), 1);
}

TEST_F(MainWindowTest, AnAutomaticBackupThatCannotBeWrittenSaysSo)
{
    // a file where the folder should be: the folder cannot be made
    QFile blocker(tp.file("auto"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    // Set after the showing, so the path is still the absolute one when the backup runs. The exit
    // must go through although the backup fails, with one message that names the folder.
    GlobalSettings->strautopath = tp.file("auto");
    Msg::log().clear();
    main->menuItem("s_tc")->trigger();
    EXPECT_FALSE(main->isVisible());
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_TRUE(Msg::log().first().text.startsWith(QStringLiteral("退出时的自动备份没有完成：")))
        << Msg::log().first().text.toStdString();
    EXPECT_TRUE(Msg::log().first().text.contains(tp.file("auto"))) << Msg::log().first().text.toStdString();
}

// The window after a login as a picture; for the documentation run
// DEVADURUDU_SCREENSHOT=docs/mainwindow.png ./test_mainwindow --gtest_filter=*Screenshot*
TEST_F(MainWindowTest, Screenshot)
{
    QString target = qEnvironmentVariable("DEVADURUDU_SCREENSHOT");
    if (target.isEmpty())
        target = tp.file("mainwindow.png");
    GlobalSettings->str_jxmc = QStringLiteral("朗程驾校培训学校");
    main->resize(1024, 700);
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    // Stopped so that the reminder cannot put its notice into the picture during the waits.
    main->reminderTimer()->stop();
    QTest::qWait(50);
    main->menuBar()->setActiveAction(main->menuItem("m_jcsjgl"));
    QTest::qWait(100);
    QImage shot = main->grab().toImage();
    // An open menu is a window of its own and is not part of what grab() takes from the main
    // window. It is drawn in afterwards, with its screen position converted to the main window's
    // coordinates.
    if (QMenu *m = main->topMenu("m_jcsjgl"); m && m->isVisible()) {
        QPainter p(&shot);
        p.drawPixmap(main->mapFromGlobal(m->pos()), m->grab());
    }
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(target));
}

namespace {
// Lets deferred deletes and the caption's update run.
void settle()
{
    // Several rounds because handling one event can queue the next deletion or update. Deferred
    // deletes are sent explicitly, as processEvents() alone does not deliver those queued at the
    // current loop level.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

TEST_F(MainWindowTest, NothingOpensBeforeTheLogin)
{
    showMain();
    QStringList modals;
    QTimer closer;
    // If an item did open a modal dialog, its trigger would block for good. This timer runs inside
    // that dialog's loop, records the class name and closes it, so the test fails with a name
    // instead of hanging. reject() also ends a dialog that turns down close().
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            modals << QString::fromLatin1(w->metaObject()->className());
            w->close();
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        }
    });
    closer.start(10);
    // Called after each attempt: no working window, no dialog, no message and no other visible
    // top-level window may have appeared, menus excepted. The list of dialogs is emptied so that a
    // finding is reported only for the action that caused it.
    auto nothingOpened = [&](const QString &what) {
        settle();
        EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty()) << what.toStdString();
        EXPECT_TRUE(modals.isEmpty()) << what.toStdString() << ": " << modals.join(',').toStdString();
        EXPECT_TRUE(Msg::log().isEmpty()) << what.toStdString() << ": " << Msg::log().value(0).text.toStdString();
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w != main && w->isVisible() && !w->inherits("QMenu"))
                << what.toStdString() << " showed " << w->metaObject()->className();
        EXPECT_TRUE(main->isVisible()) << what.toStdString();
        modals.clear();
    };
    for (const TopMenuDef &top : MainMenuDefinition())
        for (const MenuItemDef &item : top.items) {
            if (item.name == QLatin1String("s_tc"))
                continue; // ends the program, opens nothing
            main->menuItem(QString::fromLatin1(item.name))->trigger();
            nothingOpened(QString::fromLatin1(item.name));
        }
    for (QAbstractButton *b : main->findChildren<QAbstractButton *>())
        if (FindDispatchEntry(b->objectName())) {
            b->click();
            nothingOpened(b->objectName());
        }
    // The signal is emitted directly, since the notice is not showing before a login and could not
    // be clicked.
    Q_EMIT main->popupNotice()->clicked();
    nothingOpened(QStringLiteral("the reminder notice"));
    // A shortcut is only acted on in the active window, so the key press would prove nothing
    // without this.
    ASSERT_TRUE(showActive(main));
    QTest::keyClick(main, Qt::Key_F1);
    nothingOpened(QStringLiteral("F1"));

    // after the login the same item opens its window
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    main->toolButton("spSkinSpeedButton7")->click();
    settle();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    closer.stop();
}

// The temporary program has no help folder, so F1 must answer with one message that gives the full
// path it looked for, in the platform's own notation.
TEST_F(MainWindowTest, F1WithoutTheHelpFolderSaysSo)
{
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    ASSERT_TRUE(showActive(main));
    Msg::log().clear();
    QTest::keyClick(main, Qt::Key_F1);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(Msg::log()[0].text.contains(QStringLiteral("帮助文件夹"))) << Msg::log()[0].text.toStdString();
    EXPECT_TRUE(Msg::log()[0].text.contains(QDir::toNativeSeparators(tp.file(QStringLiteral("帮助说明")))))
        << Msg::log()[0].text.toStdString();
}

TEST_F(MainWindowTest, CaptionNamesTheWindowThatFillsTheWorkspace)
{
    GlobalSettings->str_jxmc = QStringLiteral("平安驾校");
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    main->reminderTimer()->stop();
    // each opens maximised and replaces the one before, but 教练(职工)登记, which opens at its own size
    for (const char *item : {"s_xtbmsz", "s_fwlxsz", "N19", "s_xydj", "s_jldj", "s_xtbmsz"}) {
        SCOPED_TRACE(item);
        Dispatch(QString::fromLatin1(item));
        settle();
        ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow *sub = main->mdiArea()->subWindowList().first();
        const QString expected = sub->isMaximized()
            ? QStringLiteral("平安驾校 - [%1]").arg(sub->widget()->windowTitle())
            : QStringLiteral("平安驾校");
        EXPECT_EQ(item == QLatin1String("s_jldj"), !sub->isMaximized());
        EXPECT_FALSE(sub->widget()->windowTitle().isEmpty());
        EXPECT_EQ(main->windowTitle().toStdString(), expected.toStdString());
    }
    CloseChildForms();
    settle();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("平安驾校"));
}

TEST_F(MainWindowTest, MessageBoxesShowTheirTitleWhole)
{
    // The real message boxes are wanted here, so the fixture's answerer is taken out. Each box
    // then blocks, which is why whenModal() has to be armed before c.show() is called.
    Msg::setAnswerer(nullptr);
    struct Case {
        const char *what;
        std::function<void()> show;
        QString title;
    };
    const Case cases[] = {
        {"a short message", [] { Msg::show(nullptr, QStringLiteral("好")); }, QStringLiteral("提示")},
        {"a short question", [this] { Msg::ask(main, QStringLiteral("删除？")); }, QStringLiteral("询问")},
        {"a long title", [] { Msg::warning(nullptr, QStringLiteral("好"), QStringLiteral("退出时的自动备份没有完成")); },
         QStringLiteral("退出时的自动备份没有完成")},
        {"a long text", [] { Msg::show(nullptr, QString(60, QChar(0x5b57))); }, QStringLiteral("提示")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString title;
        int width = 0, textWidth = 0, titleWidth = 0;
        whenModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            // The measurements are copied out while the box exists; it is gone once show()
            // returns.
            title = box->windowTitle();
            width = box->width();
            titleWidth = box->fontMetrics().horizontalAdvance(title);
            textWidth = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->sizeHint().width();
            box->close();
        });
        c.show();
        EXPECT_EQ(title, c.title);
        // room for the window's icon and close button beside the title, as a title bar has
        EXPECT_GE(width, titleWidth + 150);
        // Beyond 500 the text may wrap, so it can only claim that much: a text 300 wide needs a
        // box of at least 300, one 900 wide needs only 500.
        EXPECT_GE(width, qMin(textWidth, 500)); // the text keeps its room
    }
}

TEST_F(MainWindowTest, ReminderNoticeNeverStandsOverAModalDialog)
{
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    main->reminderTimer()->stop();
    addStudent(QStringLiteral("王五"), QStringLiteral("否"), QDate::currentDate().addDays(-1200));
    PopupNotice *p = main->popupNotice();
    // Polls every 10 ms for up to about three seconds and returns as soon as the condition holds.
    // The notice reacts through the event loop, so its state cannot be read right after the
    // action.
    auto waitFor = [](const std::function<bool()> &ok) {
        for (int i = 0; i < 300 && !ok(); ++i)
            QTest::qWait(10);
        return ok();
    };

    // the reminder falls due while the student editor is open: the notice
    // waits until it is closed
    Dispatch(QStringLiteral("spSkinSpeedButton12"));
    ASSERT_NE(Formlnts, nullptr);
    QString editorClass;
    // Filled inside the callback and checked after the editor has closed. Hidden alone would not
    // be enough: isPending() tells a notice that is waiting from one that was dropped.
    bool hiddenWhileOpen = false, pendingWhileOpen = false;
    whenModal([&](QWidget *w) {
        editorClass = QString::fromLatin1(w->metaObject()->className());
        main->runReminder();
        QTest::qWait(50);
        hiddenWhileOpen = !p->isVisible();
        pendingWhileOpen = p->isPending();
        w->close();
    });
    Formlnts->spSkinButton4->click(); // 详细信息
    EXPECT_EQ(editorClass, QStringLiteral("TFormxzxyqk"));
    EXPECT_TRUE(hiddenWhileOpen);
    EXPECT_TRUE(pendingWhileOpen);
    EXPECT_TRUE(waitFor([p] { return p->isVisible(); }));
    const QRect where = p->geometry();

    // a modal dialog opened while it shows: it steps aside and comes back
    QDialog editor(main);
    bool hiddenLater = false;
    // Armed before exec(), which blocks. The dialog stays open until the notice has hidden itself
    // or the wait runs out, and then ends itself.
    whenModal([&](QWidget *) {
        hiddenLater = waitFor([p] { return !p->isVisible(); });
        editor.reject();
    });
    editor.exec();
    EXPECT_TRUE(hiddenLater);
    EXPECT_TRUE(waitFor([p] { return p->isVisible(); }));
    EXPECT_EQ(p->geometry().topLeft(), where.topLeft());

    // Esc in the main window is the window's (a menu, a working window):
    // the notice stays
    ASSERT_TRUE(showActive(main));
    QTest::keyClick(main, Qt::Key_Escape);
    QTest::keyClick(main->mdiArea(), Qt::Key_Escape);
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->isPending());
    // Esc closes it when it has the focus, for good
    p->activateWindow();
    p->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(p->isPending());
    // A notice that is still pending comes back by itself after a while, as seen above. The wait
    // gives it the time to do so and shows that Esc has ended it.
    QTest::qWait(300);
    EXPECT_FALSE(p->isVisible());

    // and so does its close button, without opening anything
    CloseChildForms();
    settle();
    main->runReminder();
    ASSERT_TRUE(p->isVisible());
    QTest::mouseClick(p->findChild<QToolButton *>(QStringLiteral("PopupClose")), Qt::LeftButton);
    EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(p->isPending());
    settle();
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, ReminderNoticeLeavesTheTotalsAndTheLastRowsOfTheWorkingWindowInSight)
{
    // The main window gets the whole usable screen, so that the notice lies over it and has to
    // move out of the way of the working window's contents.
    main->resize(main->screen()->availableGeometry().size());
    showMain();
    ASSERT_TRUE(login(QStringLiteral("admin"), QStringLiteral("1")));
    main->reminderTimer()->stop();
    addStudent(QStringLiteral("王五"), QStringLiteral("否"), QDate::currentDate().addDays(-1200));
    PopupNotice *p = main->popupNotice();
    main->runReminder();
    ASSERT_TRUE(p->isVisible());
    // The resting place with no working window open, kept to check that the notice returns to it
    // at the end.
    const QRect alone = p->geometry();

    // the receipts hub opens under it: the notice steps off its 总金额 and
    // off the last lines of its lists
    Dispatch(QStringLiteral("s_fycxtj"));
    ASSERT_NE(Formfycx, nullptr);
    const auto onScreen = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    // The strip along the lower edge of a list, 3 * 22 = 66 pixels high: for a view 300 high the
    // top edge moves down by 234 and the lower edge stays. All rectangles are in screen
    // coordinates, as the notice is a window of its own.
    const auto lastRows = [&](QAbstractItemView *v) {
        const QRect r = onScreen(v);
        return r.adjusted(0, r.height() - 3 * 22, 0, 0);
    };
    const auto covers = [&] {
        const QRect n = p->geometry();
        return n.intersects(onScreen(Formfycx->StatusBar1)) || n.intersects(lastRows(Formfycx->DBGrid1))
               || n.intersects(lastRows(Formfycx->DBGrid2));
    };
    // The notice moves on its own time, so up to about two seconds are allowed. The visibility
    // check after it rules out that the notice solved the matter by hiding.
    for (int i = 0; i < 100 && covers(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(covers()) << "notice at " << p->x() << "," << p->y() << " over the hub's totals or last rows";
    EXPECT_TRUE(p->isVisible());

    // without a working window it goes back to where such notices are looked for
    CloseChildForms();
    settle();
    // The notice is closed and raised again, so it is placed anew with the workspace empty and
    // must end up exactly where it first stood.
    p->closeNotice();
    main->runReminder();
    for (int i = 0; i < 100 && p->pos() != alone.topLeft(); ++i)
        QTest::qWait(20);
    EXPECT_EQ(p->geometry(), alone);
}
