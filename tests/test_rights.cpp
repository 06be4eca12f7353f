/*
 * Drives the operator rights window, the rights rows behind it and the menus and tool buttons
 * those rows enable, against a temporary program database. Tests seed `userk` (operators) and
 * `yhqxb` (one row per operator and function), act through the window's buttons and lists or
 * directly through `OperatorRights`, then check the table, the window's own datasets and the
 * message log. Many finish with a real login, so a right counts only if the menu honours it. The
 * window, the database and the current operator sit behind globals, so a test that logs in or adds
 * operators must delete or rebuild the window in the right order.
 */
#include "AdminFixture.h"
#include "core/ChildWindows.h"
#include "core/DatabaseKey.h"
#include "core/DbGrid.h"
#include "core/MainDispatch.h"
#include "core/OperatorRights.h"
#include "core/LoginState.h"
#include "core/MenuDefinition.h"
#include "core/MenuRights.h"
#include "core/Msg.h"
#include "core/OperatorEditor.h"
#include "core/PopupNotice.h"
#include "core/TFormmainjx.h"
#include "core/Tloginfm.h"
#include "core/Tyhsqglfm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh database with the operator `bob` added and the rights window already
// shown. `w` owns the window: a test that destroys it early must set `w` to null or point it at a
// replacement before `TearDown` runs.
class RightsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the window is built, because the code list is filled as it opens. Tests
        // that add further operators and want to choose them build a second window for the same
        // reason.
        prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('bob','王五','002','7')"));
        // Answers each message with yes, so clicks run through without a person at the screen. The
        // messages still land in `Msg::log()`, which is where the tests read them.
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        w = new Tyhsqglfm();
        yhsqglfm = w;
        w->show();
    }
    void TearDown() override
    {
        // Deleting null does nothing, so tests that have already destroyed the window pass through
        // here. `prog` is a member and outlives this call, so the window goes while its database
        // still exists.
        delete w;
        Msg::setAnswerer(nullptr);
    }
    // `findText` matches the whole text and letter case, so "li" and "li " are different entries.
    // An unknown code gives index -1, which clears the choice and makes the assertion fail. A
    // failed `ASSERT` leaves only this helper; the calling test carries on.
    void chooseCode(const QString &code)
    {
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(code));
        ASSERT_EQ(w->ComboBox1->currentText(), code);
    }
    // Counts in the table itself rather than in the window's dataset, so it shows what was really
    // stored. The code is bound as a parameter with its blanks kept.
    int rows(const QString &code)
    {
        return prog.scalar(QStringLiteral("select count(*) from yhqxb where loginuser=:c"), {{QStringLiteral("c"), code}})
            .toInt();
    }
    // Rows of every operator.
    int operatorRows()
    {
        return prog.scalar(QStringLiteral("select count(*) from yhqxb")).toInt();
    }
    // Counts operator and function pairs that occur more than once, not the surplus rows: three
    // copies of one pair give 1, not 2.
    int duplicates()
    {
        return prog.scalar(QStringLiteral("select count(*) from (select loginuser, funcename from yhqxb "
                                          "group by loginuser, funcename having count(*) > 1)"))
            .toInt();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    }
    // Moving to a main function also changes what `look3` lists, so call this before locating a
    // sub function there.
    void selectMain(const QString &name)
    {
        ASSERT_TRUE(w->Look1->locate(QStringLiteral("ownerename"), name));
    }
    TempProgram prog;
    Tyhsqglfm *w = nullptr;
};

// The combo holds two codes but starts with none chosen, and all four buttons stay off. Choosing a
// code fills in the name and opens the list of granted functions.
TEST_F(RightsWindowTest, OpensWithCodesAndButtonsDisabled)
{
    EXPECT_EQ(w->ComboBox1->count(), 2);
    EXPECT_TRUE(w->ComboBox1->currentText().isEmpty());
    for (QPushButton *b : {w->SB1, w->sb2, w->SB3, w->SB4})
        EXPECT_FALSE(b->isEnabled());
    chooseCode(QStringLiteral("bob"));
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("王五"));
    EXPECT_TRUE(dbhouse->yhgrant.isOpen());
}

TEST_F(RightsWindowTest, GrantAllGivesOneRowPerMenuFunction)
{
    chooseCode(QStringLiteral("bob"));
    w->enterList(w->Look1);
    w->sb2->click();
    // The second click repeats the grant on purpose: the expected count is one row for each entry
    // of `fcd` and `scd`, so a grant that only appended would leave twice as many.
    w->sb2->click();
    const int expected = prog.count(QStringLiteral("fcd")) + prog.count(QStringLiteral("scd"));
    EXPECT_GT(expected, 0);
    EXPECT_EQ(rows(QStringLiteral("bob")), expected);
    // Equal totals for bob and for the whole table show that no other operator received rows; the
    // dataset count shows that the window was refreshed too.
    EXPECT_EQ(operatorRows(), expected);
    EXPECT_EQ(dbhouse->yhgrant.recordCount(), expected);
}

// Starts from three rows, with `s_xydj` present twice, and grants the main function twice. What
// remains is one row per sub function plus one for the main function itself, hence `subs + 1`, so
// the grant also collapses duplicates that were there before it.
TEST_F(RightsWindowTest, GrantingAMainFunctionTwiceLeavesOneRowPerItem)
{
    // some of the items are there already, one of them twice
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('bob','s_xydj','学员登记')"));
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('bob','s_xydj','学员登记')"));
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('bob','m_rccl','日常处理')"));
    chooseCode(QStringLiteral("bob"));
    selectMain(QStringLiteral("m_rccl"));
    w->enterList(w->Look1);
    ASSERT_TRUE(w->SB1->isEnabled());
    w->SB1->click();
    w->SB1->click();
    const int subs = prog.scalar(QStringLiteral("select count(*) from scd where ownerename='m_rccl'")).toInt();
    EXPECT_EQ(rows(QStringLiteral("bob")), subs + 1);
    EXPECT_EQ(duplicates(), 0);
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(RightsWindowTest, GrantingASubFunctionGivesItAndItsMainFunctionOnly)
{
    chooseCode(QStringLiteral("bob"));
    selectMain(QStringLiteral("m_jcsjgl"));
    ASSERT_TRUE(w->look3->locate(QStringLiteral("funcename"), QStringLiteral("s_jldj")));
    // Entering a list makes it the active one, and `SB1` grants from the active list. Here that
    // means the one sub function and not everything under `m_jcsjgl`.
    w->enterList(w->look3);
    EXPECT_EQ(w->activeList(), w->look3);
    w->SB1->click();
    // Both names are compared in one string, so a missing row, an extra row or the sub function
    // coming before its main function fails the test.
    EXPECT_EQ(prog.scalar(QStringLiteral("select group_concat(funcename, ',') from yhqxb where loginuser='bob'")),
              QStringLiteral("m_jcsjgl,s_jldj"));
    EXPECT_EQ(dbhouse->yhgrant.recordCount(), 2);
}

TEST_F(RightsWindowTest, SubFunctionsFollowTheMainFunction)
{
    selectMain(QStringLiteral("m_xtwh"));
    EXPECT_EQ(dbhouse->subfunk.recordCount(), 4);
    dbhouse->subfunk.first();
    EXPECT_EQ(dbhouse->subfunk.text(QStringLiteral("funcename")), QStringLiteral("s_czygl"));
}

TEST_F(RightsWindowTest, RevokeOneAndRevokeAll)
{
    chooseCode(QStringLiteral("bob"));
    w->enterList(w->Look1);
    w->sb2->click();
    const int all = rows(QStringLiteral("bob"));
    // The buttons follow the active list: in the list of granted functions, granting is off and
    // revoking is on.
    w->enterList(w->Look2);
    EXPECT_FALSE(w->SB1->isEnabled());
    EXPECT_TRUE(w->SB3->isEnabled());
    ASSERT_TRUE(w->Look2->locate(QStringLiteral("funcename"), QStringLiteral("s_csh")));
    w->SB3->click();
    EXPECT_EQ(rows(QStringLiteral("bob")), all - 1);
    EXPECT_EQ(prog.scalar(QStringLiteral("select count(*) from yhqxb where funcename='s_csh'")), QStringLiteral("0"));
    w->SB4->click();
    // Exactly one message is expected although `SB3` was clicked earlier, so revoking a single
    // item is silent and only revoking all reports success.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("用户权限删除成功！")});
    EXPECT_EQ(rows(QStringLiteral("bob")), 0);
    EXPECT_EQ(dbhouse->yhgrant.recordCount(), 0);
}

// Each pair holds the head of a trigger that silently skips a write and the operation run under
// it. `state` supplies the rows to compare, and they must be the same afterwards: a grant or
// revoke is saved whole or not at all. The delete cases need rows already present, since a row
// trigger fires only for rows that a statement touches; the two inserts at the top provide them.
TEST_F(RightsWindowTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('bob','m_rccl','日常处理')"));
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('bob','s_csh','初始化')"));
    const QString sub = prog.scalar(QStringLiteral("select funcename from scd where ownerename='m_rccl' order by rowid"));
    ASSERT_FALSE(sub.isEmpty());
    OperatorRights rights(prog.dbh());
    // Sorting by both columns makes the comparison independent of the order in which rows were
    // written.
    auto state = [this] { return prog.rows(QStringLiteral("select loginuser, funcename from yhqxb order by 1, 2")); };
    ExpectDroppedWritesSaveNothing(prog, {
        {"before insert on yhqxb", [&] { rights.grantMain(QStringLiteral("bob"), QStringLiteral("m_rccl"), QStringLiteral("日常处理")); }},
        {"before delete on yhqxb", [&] { rights.grantMain(QStringLiteral("bob"), QStringLiteral("m_rccl"), QStringLiteral("日常处理")); }},
        {"before insert on yhqxb", [&] {
             // `sub` is passed for both of the last two arguments. `state` reads only the operator
             // and function columns, so the text given last has no bearing on the comparison.
             rights.grantSub(QStringLiteral("bob"), QStringLiteral("m_rccl"), QStringLiteral("日常处理"), sub, sub);
         }},
        {"before delete on yhqxb", [&] { rights.grantAll(QStringLiteral("bob")); }},
        // one row of the many is enough to make the grant untrue
        {"before insert on yhqxb when new.funcename='s_csh'", [&] { rights.grantAll(QStringLiteral("bob")); }},
        {"before insert on yhqxb when new.funcename='m_rccl'", [&] { rights.grantAll(QStringLiteral("bob")); }},
        {"before delete on yhqxb", [&] { rights.revokeItem(QStringLiteral("bob"), QStringLiteral("s_csh")); }},
        {"before delete on yhqxb when old.funcename='s_csh'", [&] { rights.revokeAll(QStringLiteral("bob")); }},
    }, state);

    // the window says why instead of reporting the rights deleted
    const QStringList before = state();
    // `raise(ignore)` skips the row without raising an SQL error, so the delete statement itself
    // succeeds. The window can report the truth only by noticing that the rows are still there.
    prog.exec(QStringLiteral("create trigger mytool_skip before delete on yhqxb begin select raise(ignore); end"));
    chooseCode(QStringLiteral("bob"));
    w->enterList(w->Look2);
    // Clears earlier messages so that the single text checked below is the one from `SB4`.
    Msg::log().clear();
    w->SB4->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains(QStringLiteral("什么也没有保存"))) << texts().first().toStdString();
    EXPECT_EQ(state(), before);
}

TEST_F(RightsWindowTest, GrantsAndRevokesForAdminAreRefused)
{
    // rows an earlier version let an administrator grant to admin
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('admin','s_xtbmsz','系统编码设置')"));
    chooseCode(QStringLiteral("admin"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("超级用户拥有全部功能，不需授权。"));
    selectMain(QStringLiteral("m_xtwh"));
    w->enterList(w->Look1);
    w->SB1->click();
    w->sb2->click();
    w->look1DoubleClick();
    w->enterList(w->look3);
    w->look3DoubleClick();
    w->enterList(w->Look2);
    w->SB3->click();
    w->revokeClick();
    w->SB4->click();
    // Seven actions were tried above: four buttons, a double click in each of the two function
    // lists, and a direct `revokeClick`. Each must be refused with its own message, and the seeded
    // row must survive.
    EXPECT_EQ(texts(), QStringList(7, QStringLiteral("超级用户不能修改!")));
    EXPECT_EQ(rows(QStringLiteral("admin")), 1);

    // and whatever rows he has, admin logs in with every function
    delete w;
    w = nullptr;
    // Called with two arguments, `usableAfterLogin` returns the items the operator lacks, so an
    // empty list means full rights. With `false` as the third argument it returns the items he can
    // use, leaving out those that need no right. The tests below depend on this difference.
    for (const QString &item : usableAfterLogin(QStringLiteral("admin"), QStringLiteral("1")))
        ADD_FAILURE() << "admin lacks " << item.toStdString();
}

TEST_F(RightsWindowTest, ASingleGrantedSubItemIsAllBobKeepsAfterLogin)
{
    chooseCode(QStringLiteral("bob"));
    selectMain(QStringLiteral("m_jcsjgl"));
    ASSERT_TRUE(w->look3->locate(QStringLiteral("funcename"), QStringLiteral("s_xtbmsz")));
    w->enterList(w->look3);
    w->SB1->click();
    delete w;
    w = nullptr;

    TFormmainjx main;
    // Stopping the timer keeps the main window from acting by itself while the test works through
    // a login dialog of its own.
    main.loginTimer()->stop();
    Tloginfm dlg(&main);
    dlg.show();
    dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("bob"));
    dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("7"));
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    ASSERT_TRUE(LoginSucceeded);
    // `s_xtbmsz` is the granted item; the other three are enabled without any row in `yhqxb`.
    const QStringList usable = {QStringLiteral("s_xtbmsz"), QStringLiteral("N9"), QStringLiteral("N4"),
                                QStringLiteral("s_tc")};
    for (const TopMenuDef &top : MainMenuDefinition()) {
        // Each top menu is expected to be enabled although bob's rows name only one main function;
        // the restriction shows on the items beneath.
        EXPECT_TRUE(MenuItemEnabled(main.menuItem(QString::fromLatin1(top.name)))) << top.name;
        for (const MenuItemDef &item : top.items)
            EXPECT_EQ(MenuItemEnabled(main.menuItem(QString::fromLatin1(item.name))),
                      usable.contains(QString::fromLatin1(item.name)))
                << item.name;
    }
    // These globals outlive the test, so they are reset here; otherwise a later test would start
    // as if bob were logged in.
    CurrentOperatorCode = QStringLiteral("qmr");
    LoginSucceeded = false;
}

// The stored admin is the super user whatever spelling the login finds him
// by; an operator of an earlier file whose code only looks like his keeps
// exactly his own rows.
TEST(OperatorRights, SuperUserInAnySpelling)
{
    // codes compare as the database compares them: letter case aside, blanks count
    for (const char *code : {"admin", "ADMIN", "Admin"})
        EXPECT_TRUE(OperatorRights::isSuperUser(QString::fromUtf8(code))) << code;
    // A single blank before or after the word is enough to make it another operator, whatever the
    // letter case.
    for (const char *code : {"ADMIN ", " Admin", "admin  ", "bob", "admin1", ""})
        EXPECT_FALSE(OperatorRights::isSuperUser(QString::fromUtf8(code))) << code;

    TempProgram prog;
    for (const char *code : {"ADMIN ", " Admin"}) {
        // The id is the row count plus one, padded to three digits: with one operator stored, the
        // next gets 002 and the one after it 003, so the two inserts do not collide.
        prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values(:dm,'李四',:id,'5')"),
                  {{QStringLiteral("dm"), QString::fromUtf8(code)},
                   {QStringLiteral("id"), QString::number(prog.count(QStringLiteral("userk")) + 1).rightJustified(3, u'0')}});
        prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:dm,'s_xtbmsz','系统编码设置')"),
                  {{QStringLiteral("dm"), QString::fromUtf8(code)}});
    }
    // Each spelling reaches the stored admin with his password and lacks nothing. The two codes
    // with blanks log in with their own password and get only their own row.
    for (const char *typed : {"admin", "ADMIN", "Admin"})
        EXPECT_EQ(usableAfterLogin(QString::fromUtf8(typed), QStringLiteral("1")), QStringList()) << typed;
    for (const char *typed : {"ADMIN ", " Admin"})
        EXPECT_EQ(usableAfterLogin(QString::fromUtf8(typed), QStringLiteral("5"), false), QStringList{QStringLiteral("s_xtbmsz")})
            << typed;
}

// The rows go under the code the operator is stored with, blanks and all:
// the code the login finds him by.
TEST_F(RightsWindowTest, GrantAllStoresTheOperatorsStoredCode)
{
    prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('li ','李四','005','3')"));
    OperatorRights r(*dbhouse);
    r.grantAll(QStringLiteral("li "));
    EXPECT_EQ(rows(QStringLiteral("li ")), prog.count(QStringLiteral("fcd")) + prog.count(QStringLiteral("scd")));
    // Together with the count above, this shows that the blank was neither trimmed nor ignored:
    // all rows sit under "li " and none under "li".
    EXPECT_EQ(rows(QStringLiteral("li")), 0);
    EXPECT_EQ(usableAfterLogin(QStringLiteral("li "), QStringLiteral("3")), QStringList());
}

// An earlier file's operator "li " (a trailing blank) beside "li": what the
// window shows, grants and revokes for one of them is what he, and only he,
// has at his next login.
TEST_F(RightsWindowTest, WhatTheWindowDoesForAnOperatorIsWhatHeHasAtHisLogin)
{
    prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('li ','李四','005','3')"));
    prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('li','李五','006','4')"));
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('li','s_jldj','教练(职工)登记')"));
    const QString li = QStringLiteral("li ");
    // One window action and its expected outcome. `every` stands for full rights; otherwise
    // `usable` lists the sub functions left. It must be written in sorted order, because it is
    // compared with a sorted list: `s_xtbmsz` before `s_xydj`.
    struct Case {
        const char *step;
        std::function<void()> run;
        bool every;
        QStringList usable; // when not every function
    };
    const QVector<Case> cases = {
        {"全部授权",
         [&] {
             w->enterList(w->Look1);
             w->sb2->click();
         },
         true, {}},
        {"全部撤消",
         [&] {
             w->enterList(w->Look2);
             w->SB4->click();
             EXPECT_EQ(texts(), QStringList{QStringLiteral("用户权限删除成功！")});
         },
         false, {}},
        {"撤消 of his one item",
         [&] {
             w->enterList(w->Look2);
             ASSERT_TRUE(w->Look2->locate(QStringLiteral("funcename"), QStringLiteral("s_xtbmsz")));
             w->SB3->click();
         },
         false, {}},
        {"授权 of one more item",
         [&] {
             selectMain(QStringLiteral("m_rccl"));
             ASSERT_TRUE(w->look3->locate(QStringLiteral("funcename"), QStringLiteral("s_xydj")));
             w->enterList(w->look3);
             w->SB1->click();
         },
         false, {QStringLiteral("s_xtbmsz"), QStringLiteral("s_xydj")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        // Each round starts again from one row, `s_xtbmsz`, for the operator with the blank, so
        // the cases do not depend on their order. The window is rebuilt after the reset to read
        // these rows; on later rounds `w` is already null.
        prog.exec(QStringLiteral("delete from yhqxb where loginuser=:c"), {{QStringLiteral("c"), li}});
        prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:c,'s_xtbmsz','系统编码设置')"),
                  {{QStringLiteral("c"), li}});
        delete w;
        w = new Tyhsqglfm();
        yhsqglfm = w;
        w->show();
        Msg::log().clear();
        chooseCode(li);
        EXPECT_EQ(w->Edit1->text(), QStringLiteral("李四"));
        c.run();
        // The window's list is copied out before the window is deleted, since the login check that
        // follows opens the database anew and the dataset cannot be relied on after that.
        QStringList shown;
        db::Query &g = dbhouse->yhgrant;
        for (g.first(); !g.eof(); g.next())
            shown << g.text(QStringLiteral("funcename"));
        delete w;
        w = nullptr;
        if (c.every) {
            EXPECT_EQ(shown.size(), prog.count(QStringLiteral("fcd")) + prog.count(QStringLiteral("scd")));
            EXPECT_EQ(usableAfterLogin(li, QStringLiteral("3")), QStringList());
        } else {
            // the window lists each item he keeps with its main function
            const QStringList items = prog.rows(QStringLiteral("select funcename from scd"));
            QStringList subs;
            // Keeps only sub functions. In the last case the grant of `s_xydj` also brings in
            // `m_rccl`; dropping it leaves `s_xtbmsz` and `s_xydj`, the same items the login
            // reports.
            for (const QString &f : shown)
                if (items.contains(f))
                    subs << f;
            subs.sort();
            EXPECT_EQ(subs, c.usable);
            EXPECT_EQ(usableAfterLogin(li, QStringLiteral("3"), false), c.usable);
        }
        // The neighbour without the blank must keep exactly his one item after each case,
        // including the grant and the revoke of everything.
        EXPECT_EQ(usableAfterLogin(QStringLiteral("li"), QStringLiteral("4"), false), QStringList{QStringLiteral("s_jldj")});
    }
}

TEST_F(RightsWindowTest, EveryStepNeedsACode)
{
    w->enterList(w->Look1);
    for (QPushButton *b : {w->SB1, w->sb2, w->SB3, w->SB4}) {
        // With no code chosen the buttons may be off, and a disabled button ignores `click()`.
        // Enabling them by force shows that each handler checks for a code itself instead of
        // relying on the button state: four clicks, four messages.
        b->setEnabled(true);
        b->click();
    }
    EXPECT_EQ(texts(), QStringList(4, QStringLiteral("代号不能为空！")));
    EXPECT_EQ(operatorRows(), 0);
}

TEST_F(RightsWindowTest, DoubleClickWithoutGrantButtonIsRefused)
{
    chooseCode(QStringLiteral("bob"));
    w->enterList(w->Look2); // SB1 disabled
    // A double click counts as a grant, so it is refused while the grant button is off, even
    // though a code is chosen. Once `Look1` is the active list, the same call goes through.
    w->look1DoubleClick();
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().first().text, QStringLiteral("没有选择权限等级，操作无效!"));
    EXPECT_EQ(Msg::log().first().title, QStringLiteral("提示"));
    EXPECT_EQ(Msg::log().first().icon, Msg::Icon::Error);
    EXPECT_EQ(operatorRows(), 0);
    w->enterList(w->Look1);
    w->look1DoubleClick();
    EXPECT_GT(operatorRows(), 0);
}

TEST_F(RightsWindowTest, TheRedCaptionFollowsTheList)
{
    w->enterList(w->look3);
    EXPECT_TRUE(w->Label3->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(w->Label1->styleSheet().contains(QStringLiteral("red")));
    w->enterList(w->Look2);
    EXPECT_TRUE(w->Label2->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(w->Label3->styleSheet().contains(QStringLiteral("red")));
}

TEST_F(RightsWindowTest, ClosingClearsThePointerAndTheLists)
{
    w->BitBtn1->click();
    // Closing only schedules the deletion, and no event loop runs here to carry it out. Sending
    // the deferred deletes by hand destroys the window now, which is what clears the global
    // pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(yhsqglfm, nullptr);
    EXPECT_FALSE(dbhouse->funk.isOpen());
    EXPECT_FALSE(dbhouse->yhgrant.isOpen());
    // The window has already deleted itself, so `TearDown` must not delete it again.
    w = nullptr;
}

TEST_F(RightsWindowTest, NothingButWhatWasGrantedAfterARevokeOrForANewOperator)
{
    struct Case {
        const char *what;
        std::function<void()> step;
    };
    // Leaves bob with two rows, the sub function and its main function, as the starting point for
    // both revoke cases. Its assertions end only the lambda, not the test around it.
    auto grantOne = [this] {
        chooseCode(QStringLiteral("bob"));
        selectMain(QStringLiteral("m_jcsjgl"));
        ASSERT_TRUE(w->look3->locate(QStringLiteral("funcename"), QStringLiteral("s_xtbmsz")));
        w->enterList(w->look3);
        w->SB1->click();
        ASSERT_EQ(rows(QStringLiteral("bob")), 2);
    };
    const QVector<Case> cases = {
        {"revoke all",
         [&] {
             grantOne();
             w->enterList(w->Look2);
             w->SB4->click();
         }},
        {"revoke of the last item one by one",
         [&] {
             grantOne();
             w->enterList(w->Look2);
             // The list shrinks with each revoke, so row 0 is selected afresh each time until the
             // dataset is empty.
             while (dbhouse->yhgrant.recordCount() > 0) {
                 w->Look2->setCurrentRow(0);
                 w->SB3->click();
             }
         }},
        {"a new operator", [] {}},
        {"an operator re-created under a deleted code",
         [&] {
             // Grants everything first, so that `remove` has rows to take with the operator. If it
             // left them, the bob created next under the same code would inherit them and the
             // count of 0 below would fail.
             w->sb2->click();
             OperatorEditor(*dbhouse).remove(QStringLiteral("bob"));
             prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('bob','王五','002','7')"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prog.exec(QStringLiteral("delete from yhqxb where loginuser='bob'"));
        // the login below opens the database anew: the window starts again too
        delete w;
        w = new Tyhsqglfm();
        yhsqglfm = w;
        w->show();
        chooseCode(QStringLiteral("bob"));
        w->enterList(w->Look1);
        c.step();
        EXPECT_EQ(rows(QStringLiteral("bob")), 0);
        // Switching to another operator and back makes the window work out bob's caption anew from
        // the table.
        chooseCode(QStringLiteral("admin"));
        chooseCode(QStringLiteral("bob"));
        EXPECT_EQ(w->Label4->text(), QStringLiteral("没有授权任何功能：登录后只能使用帮助和退出。"));
        EXPECT_EQ(usableAfterLogin(QStringLiteral("bob"), QStringLiteral("7"), false), QStringList());
    }
}

TEST_F(RightsWindowTest, AStoredFilesOperatorsWithoutRowsKeepEveryFunction)
{
    // a file of an earlier version: carl without rows had every function, bob one item
    makeEarlierReleaseFile(prog);
    prog.exec(QStringLiteral("delete from yhqxb"));
    prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('carl','赵六','003','8')"));
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('bob','s_xtbmsz','系统编码设置')"));
    const int all = prog.count(QStringLiteral("fcd")) + prog.count(QStringLiteral("scd"));
    // Opening the file for this login writes carl's missing rows, so he lacks nothing and ends
    // with `all` rows. Bob already has a row and is not topped up, and admin gets none because he
    // needs none.
    EXPECT_EQ(usableAfterLogin(QStringLiteral("carl"), QStringLiteral("8")), QStringList());
    EXPECT_EQ(usableAfterLogin(QStringLiteral("bob"), QStringLiteral("7"), false), QStringList{QStringLiteral("s_xtbmsz")});
    EXPECT_EQ(rows(QStringLiteral("carl")), all);
    EXPECT_EQ(rows(QStringLiteral("bob")), 1);
    EXPECT_EQ(rows(QStringLiteral("admin")), 0);

    // written once: what is revoked afterwards stays revoked at the next open
    OperatorRights(*dbhouse).revokeAll(QStringLiteral("carl"));
    EXPECT_EQ(usableAfterLogin(QStringLiteral("carl"), QStringLiteral("8"), false), QStringList());
    EXPECT_EQ(rows(QStringLiteral("carl")), 0);
}

// A file whose rows were written while a row under no code said so: they are
// not written again, and that row, nobody's right, goes.
TEST_F(RightsWindowTest, RowsWrittenUnderTheEarlierMarkAreNotWrittenAgain)
{
    makeEarlierReleaseFile(prog);
    prog.exec(QStringLiteral("delete from yhqxb"));
    prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('','rights_kept','')"));
    // Before the login the table holds one row and bob has none. He gains nothing from the login,
    // and the count of 0 below shows that the marking row was removed as well.
    EXPECT_EQ(usableAfterLogin(QStringLiteral("bob"), QStringLiteral("7"), false), QStringList());
    EXPECT_EQ(operatorRows(), 0);
}

// The file keeps what says its rows were written through a change of the
// database password, which writes the file anew.
TEST_F(RightsWindowTest, AnOperatorWithoutRowsGainsNothingFromAPasswordChange)
{
    delete w;
    w = nullptr;
    // The window and the connection go first, so neither still holds the file open while it is
    // rewritten.
    prog.conn().close();
    ASSERT_EQ(DatabaseKey::changePassword(QStringLiteral("n3w-Pass")), QString());
    EXPECT_EQ(usableAfterLogin(QStringLiteral("bob"), QStringLiteral("7"), false), QStringList());
    EXPECT_EQ(operatorRows(), 0);
}

TEST_F(RightsWindowTest, TheNameShownIsTheChosenOperators)
{
    prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('bo','李四','003','7')"));
    delete w;
    w = new Tyhsqglfm();
    yhsqglfm = w;
    w->show();
    // One code is the beginning of the other, so a lookup by partial match could stop at the wrong
    // operator, for example at bob when "bo" was chosen. The order switches between the two in
    // both directions.
    const QVector<QPair<QString, QString>> cases = {
        {"bo", "李四"}, {"bob", "王五"}, {"bo", "李四"}, {"admin", "admin"}};
    for (const auto &c : cases) {
        chooseCode(c.first);
        EXPECT_EQ(w->Edit1->text(), c.second) << c.first.toStdString();
    }
}

TEST_F(RightsWindowTest, TheWindowSaysWhatAnOperatorWillHave)
{
    chooseCode(QStringLiteral("bob"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("没有授权任何功能：登录后只能使用帮助和退出。"));
    w->enterList(w->Look1);
    w->sb2->click();
    // The caption changes straight after the grant, without the code being chosen again.
    EXPECT_EQ(w->Label4->text(), QStringLiteral("登录后只能使用上面列出的功能。"));
    chooseCode(QStringLiteral("admin"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("超级用户拥有全部功能，不需授权。"));
}

} // namespace

// where the workspace has the room: the window at the size it asks for (a small
// screen narrows the lists, and they scroll sideways)
TEST_F(RightsWindowTest, EveryListShowsTheLongestCaptionWhole)
{
    w->resize(w->sizeHint());
    // Lets the new size reach the layout before the widths are measured.
    QCoreApplication::processEvents();
    int longest = 0;
    for (const TopMenuDef &top : MainMenuDefinition())
        for (const MenuItemDef &item : top.items)
            longest = qMax(longest, w->fontMetrics().horizontalAdvance(QString::fromUtf8(item.caption)));
    // The scroll bar's width is subtracted because it may take that room once a list is long. With
    // a viewport of 200 and a bar of 15, a caption of 185 still fits and one of 186 does not.
    for (DbGrid *list : {w->Look1, w->look3, w->Look2})
        EXPECT_GE(list->viewport()->width() - list->verticalScrollBar()->sizeHint().width(), longest)
            << list->objectName().toStdString();
}

// The tool buttons that open records follow the right of the menu item for
// the same records; admin has them all.
TEST(ToolButtonRights, EachNeedsTheRightOfItsMenuItem)
{
    TempProgram prog;
    prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values('bob','王五','002','7')"));
    // 1200 days is more than three years (about 1096 days), and counting back from today keeps the
    // record overdue whenever the test runs. The notice checked below needs such a student.
    prog.exec(QStringLiteral("insert into xjx_xyb(xyxm,sflq,bmrq) values('李四','否',:d)"),
              {{QStringLiteral("d"), QDate::currentDate().addDays(-1200)}});
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    struct Case {
        const char *button;
        const char *right;
        const char *opens;
    };
    const Case cases[] = {
        {"spSkinSpeedButton12", "s_xydj", "TFormlnts"},   // 3年快到期查询 opens the student editor
        {"spSkinSpeedButton1", "s_jldj", "TFormftgl"},    // 教练信息图
        {"spSkinSpeedButton7", "s_fpjl", "TFormxycscx"},  // 学员考试次数统计
        {"spSkinSpeedButton5", "N6", "TFormdwmcsz"},      // 使用本软件单位设置
    };
    const QString refusal = QStringLiteral("您没有此使用权限，请和管理员联系！");
    auto shown = [] {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        struct Phase {
            const char *who;
            const char *code;
            const char *password;
            const char *granted; // bob's one row
            bool opens;
        };
        // The first phase gives bob a right that none of the four buttons asks for, so he is
        // refused for lacking the right one rather than for having no rows. Admin needs no row,
        // hence the null.
        const Phase phases[] = {
            {"bob without the right", "bob", "7", "s_xtbmsz", false},
            {"bob with the right", "bob", "7", c.right, true},
            {"admin", "admin", "1", nullptr, true},
        };
        for (const Phase &ph : phases) {
            SCOPED_TRACE(ph.who);
            prog.exec(QStringLiteral("delete from yhqxb where loginuser='bob'"));
            if (ph.granted)
                prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename) values('bob',:f)"),
                          {{QStringLiteral("f"), QString::fromLatin1(ph.granted)}});
            // A new main window for each phase, so enabled items and open child windows do not
            // carry over from the previous operator.
            TFormmainjx main;
            main.loginTimer()->stop();
            {
                Tloginfm dlg(&main);
                dlg.show();
                dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QString::fromLatin1(ph.code));
                dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QString::fromLatin1(ph.password));
                QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
            }
            ASSERT_TRUE(LoginSucceeded);
            if (QString::fromLatin1(c.button) == QLatin1String("spSkinSpeedButton12")) {
                // the expiry notice after the login invites only who may open it
                main.runReminder();
                // The notice may appear only for someone who could open the records it points to,
                // so its visibility must match `opens`.
                EXPECT_EQ(main.popupNotice()->isVisible(), ph.opens);
                main.popupNotice()->closeNotice();
            }
            QString opened;
            QTimer closer;
            // A button that opens a modal dialog does not return from `click()` until the dialog
            // closes. The timer keeps firing inside the dialog's own event loop, notes the class
            // name and closes it, which lets the test continue.
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    opened = QString::fromLatin1(w->metaObject()->className());
                    w->close();
                }
            });
            closer.start(10);
            Msg::log().clear();
            main.toolButton(QString::fromLatin1(c.button))->click();
            closer.stop();
            // Windows opened inside the main window are not modal, so the timer does not see them;
            // their class is read from the workspace after the click.
            if (!main.mdiArea()->subWindowList().isEmpty())
                opened = QString::fromLatin1(main.mdiArea()->subWindowList().first()->widget()->metaObject()->className());
            if (ph.opens) {
                EXPECT_EQ(opened, QString::fromLatin1(c.opens));
                EXPECT_TRUE(shown().isEmpty()) << shown().join(',').toStdString();
            } else {
                EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
                EXPECT_EQ(shown(), QStringList{refusal});
            }
            CloseChildForms();
            // Carries out the pending deletions while `main` still exists, so no child window is
            // left over for the next phase.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    CurrentOperatorCode = QStringLiteral("qmr");
    Msg::setAnswerer(nullptr);
}
