/*
 * Drives the login dialog and CheckLogin against the program set up by TempProgram, and compares
 * the messages, the operator globals, the saved settings and the main window's menus with what
 * each input must produce. Most tests share a fixture that seeds an extra operator, resets the
 * globals and answers every message in code. They click through the dialog or call CheckLogin
 * directly, then read the outcome back from the global state. Tests of an unusable database stand
 * outside the fixture and install and remove the message answerer themselves. Since the globals,
 * the message log and the answerer outlive a single test, whatever a test relies on has to be set
 * before its dialog is used.
 */
#include "AdminFixture.h"

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/LoginCheck.h"
#include "core/LoginState.h"
#include "core/MenuDefinition.h"
#include "core/MenuRights.h"
#include "core/Msg.h"
#include "core/PasswordHash.h"
#include "core/TFormmainjx.h"
#include "core/Tloginfm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
// These texts are compared with whole messages, so full-width and ASCII punctuation both matter.
const QString CodeUnknown = QStringLiteral("用户或密码输入不对！");
const QString WrongPassword = QStringLiteral("口令错误!,请核对后重新输入！");
const QString EmptyFields = QStringLiteral("请输和用户名和密码");
const QString NotNumeric = QStringLiteral("密码必须为数字值！");
// the third counted failure says so before the program ends
const QString ThirdUnknown = QStringLiteral("用户或密码输入不对！\n已经3次登录不成功，程序将退出！");
// Which of the two closing texts appears depends on the third failure alone: two wrong passwords
// followed by an unknown code end with ThirdUnknown.
const QString ThirdWrong = QStringLiteral("口令错误!\n已经3次登录不成功，程序将退出！");

// The second operator, clerk, has another id and a plain digit password, which lets tests tell his
// login from that of admin.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an operator code that no test logs in with, so a later "admin" or "clerk" in
        // this global must have come from the login.
        CurrentOperatorCode = QStringLiteral("qmr");
        CurrentOperatorId = QStringLiteral("001");
        CurrentOperatorName.clear();
        LoginSucceeded = false;
        // Messages get their answer here instead of from a user, so a click that raises one can
        // run through to its end.
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        tp.exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values(:dm,:n,:pd,:id)"),
                {{"dm", "clerk"}, {"n", "王会计"}, {"pd", "4711"}, {"id", "002"}});
    }
    // The answerer is global and would otherwise stay installed for tests that run after this
    // fixture is gone.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // Types into the dialog and clicks 登录; returns the messages it showed.
    QStringList attempt(Tloginfm &dlg, const QString &code, const QString &password)
    {
        // Without this, the result would also hold the messages of earlier attempts on the same
        // dialog.
        Msg::log().clear();
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(code);
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(password);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }

    // GoogleTest builds a new fixture object for each test, so rows inserted by one test are not
    // carried over through this member. It exists before SetUp, which needs it for the insert.
    TempProgram tp;
};
} // namespace

TEST_F(LoginTest, DialogShowsCaptionFieldsAndLastCode)
{
    // Has to be set before the dialog is built, because the field is expected to hold the code
    // right after construction.
    GlobalSettings->strjczy = QStringLiteral("clerk");
    Tloginfm dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("用户登录"));
    EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("clerk"));
    EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("用户代码："));
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("口    令:"));
    QString hint = dlg.findChild<QLabel *>(QStringLiteral("Label3"))->text();
    EXPECT_TRUE(hint.contains(QStringLiteral("admin")) && hint.contains(QStringLiteral("1")));
    EXPECT_EQ(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("登录"));
    EXPECT_EQ(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->text(), QStringLiteral("退出"));
}

TEST_F(LoginTest, CodeMatchesWithoutCaseAndKeepsStoredSpelling)
{
    Tloginfm dlg;
    dlg.show();
    EXPECT_TRUE(attempt(dlg, QStringLiteral("ADMIN"), QStringLiteral("1")).isEmpty());
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The operator code takes the stored spelling "admin", while the settings file keeps "ADMIN"
    // as it was typed.
    EXPECT_EQ(CurrentOperatorCode, QStringLiteral("admin"));
    EXPECT_EQ(CurrentOperatorId, QStringLiteral("001"));
    EXPECT_EQ(CurrentOperatorName, QStringLiteral("admin"));
    // the typed code is what the next start offers, saved at the attempt
    TGlobal reread(GlobalSettings->SettingsFilePath);
    // Read through a second settings object built from the file, so the value must have reached
    // the disk and not just the object in memory.
    EXPECT_EQ(reread.strjczy, QStringLiteral("ADMIN"));
}

TEST_F(LoginTest, SequencesOfAttempts)
{
    struct Try {
        const char *code;
        const char *password;
        QString message; // empty: none
    };
    // The tries of one case run on a single dialog, and failures is the count that dialog must
    // report at the end.
    struct Case {
        const char *what;
        QVector<Try> tries;
        bool succeeded;
        int failures;
    };
    // In the second case only the tries with passwords 2 and 3 and the unknown code count, giving
    // 3; the five empty or non-numeric inputs between them leave the count alone. 99999999999
    // consists of digits but is above 2147483647, the largest 32-bit signed integer, and is
    // answered as not numeric. In the first case a successful login leaves the count at 2 instead
    // of clearing it.
    const QVector<Case> cases = {
        {"two wrong then right",
         {{"admin", "2", WrongPassword}, {"nobody", "1", CodeUnknown}, {"admin", "1", {}}},
         true, 2},
        {"mistakes in between do not count",
         {{"admin", "2", WrongPassword},
          {"", "1", EmptyFields},
          {"admin", "", EmptyFields},
          {"admin", "abc", NotNumeric},
          {"admin", "1.5", NotNumeric},
          {"admin", "3", WrongPassword},
          {"admin", "99999999999", NotNumeric},
          {"nobody", "1", ThirdUnknown}},
         false, 3},
        {"three unknown codes", {{"x", "1", CodeUnknown}, {"y", "1", CodeUnknown}, {"z", "1", ThirdUnknown}}, false, 3},
        {"three wrong passwords", {{"admin", "2", WrongPassword}, {"clerk", "1", WrongPassword}, {"admin", "3", ThirdWrong}},
         false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once per test and not once per case, so the success of the first case would
        // leak into the next ones.
        LoginSucceeded = false;
        Tloginfm dlg;
        dlg.show();
        for (int i = 0; i < c.tries.size(); ++i) {
            SCOPED_TRACE(i);
            // The dialog has to stay open until the last try of the case; a dialog that closed
            // early stops the test here instead of being clicked while hidden.
            ASSERT_TRUE(dlg.isVisible());
            const Try &t = c.tries[i];
            QStringList shown = attempt(dlg, QString::fromUtf8(t.code), QString::fromUtf8(t.password));
            // An exact list comparison: one message with this text, or none at all for an empty
            // entry.
            EXPECT_EQ(shown, t.message.isEmpty() ? QStringList() : QStringList{t.message});
        }
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(LoginSucceeded, c.succeeded);
        EXPECT_EQ(dlg.failedAttempts(), c.failures);
        EXPECT_EQ(dlg.result(), c.succeeded ? QDialog::Accepted : QDialog::Rejected);
    }
}

// What is typed after a slip replaces the slip: the next attempt is the
// operator's second, not his typing appended to the first.
TEST_F(LoginTest, ASlipCostsOneTry)
{
    Tloginfm dlg;
    dlg.show();
    auto *code = dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *pw = dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    auto *login = dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    // Keys replace the text only if the dialog left it selected. The focus check comes first
    // because the dialog itself must have moved to the field at fault; focusWidget() reports that
    // field even when the window is not active.
    auto typeInto = [&](QLineEdit *e, const char *text) {
        ASSERT_EQ(dlg.focusWidget(), e);
        e->setFocus();
        QTest::keyClicks(e, QString::fromLatin1(text));
    };

    code->setText(QStringLiteral("admin"));
    pw->setText(QStringLiteral("2"));
    QTest::mouseClick(login, Qt::LeftButton);
    // With the 2 selected, typing 1 gives "1"; without the selection the field would hold both
    // digits and the next try would fail.
    EXPECT_EQ(pw->selectedText(), QStringLiteral("2"));
    typeInto(pw, "1");
    EXPECT_EQ(pw->text(), QStringLiteral("1"));

    code->setText(QStringLiteral("nobody"));
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_EQ(code->selectedText(), QStringLiteral("nobody"));
    typeInto(code, "admin");
    EXPECT_EQ(code->text(), QStringLiteral("admin"));

    // Only the code was retyped, so this login also needs the password field to have kept its 1
    // through the unknown-code failure.
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_EQ(dlg.failedAttempts(), 2);
    EXPECT_EQ(CurrentOperatorCode, QStringLiteral("admin"));
}

TEST_F(LoginTest, NonNumericPasswordIsShownUnderTitleHint)
{
    Tloginfm dlg;
    dlg.show();
    attempt(dlg, QStringLiteral("admin"), QStringLiteral("abc"));
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].title, QStringLiteral("提示"));
    // Input refused for its form does not count as an attempt at all, which is more than leaving
    // the failure count unchanged.
    EXPECT_FALSE(dlg.loginAttempted());
}

TEST_F(LoginTest, LegacyDigitsPasswordAcceptsExactlyItself)
{
    // "04711" has the same numeric value as "4711" and is still refused, so the comparison is by
    // text and not by number. "471" and "47110" rule out a match on a prefix in either direction.
    const QVector<QPair<QString, bool>> cases = {
        {"4711", true}, {"471", false}, {"47110", false}, {"04711", false}, {"1", false}, {"-4711", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        // Called without the dialog, so no limit of three applies: the five wrong passwords in a
        // row each still return WrongPassword.
        LoginCheckResult r = CheckLogin(tp.dbh(), GlobalSettings, QStringLiteral("clerk"), c.first);
        EXPECT_EQ(r.outcome == LoginOutcome::Success, c.second);
        EXPECT_EQ(r.outcome, c.second ? LoginOutcome::Success : LoginOutcome::WrongPassword);
        // Holds for the wrong passwords too: finding the operator's row is enough to set the
        // operator globals, so they do not prove a login. LoginSucceeded or the outcome does.
        EXPECT_EQ(CurrentOperatorCode, QStringLiteral("clerk"));
        EXPECT_EQ(CurrentOperatorId, QStringLiteral("002"));
    }
}

TEST_F(LoginTest, HashedPasswordIsCheckedAgainstItsHash)
{
    // The pd column holds either plain digits, as for clerk, or the result of PasswordHash::make,
    // as here; CheckLogin has to handle both.
    tp.exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values('kj','kj',:pd,'003')"),
            {{"pd", PasswordHash::make(QStringLiteral("2024"))}});
    EXPECT_EQ(CheckLogin(tp.dbh(), GlobalSettings, QStringLiteral("KJ"), QStringLiteral("2024")).outcome,
              LoginOutcome::Success);
    EXPECT_EQ(CheckLogin(tp.dbh(), GlobalSettings, QStringLiteral("kj"), QStringLiteral("2025")).outcome,
              LoginOutcome::WrongPassword);
}

TEST_F(LoginTest, ExitButtonEndsWithoutLoginAndKeepsLastTriedCode)
{
    // Saves a different code first, so that finding "clerk" in the file later proves the attempt
    // wrote it.
    GlobalSettings->strjczy = QStringLiteral("admin");
    GlobalSettings->SaveSettings();
    Tloginfm dlg;
    dlg.show();
    attempt(dlg, QStringLiteral("clerk"), QStringLiteral("1"));
    // Changes the field after the attempt; leaving through the exit button must not save this
    // text.
    dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("typed-not-tried"));
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(LoginSucceeded);
    TGlobal reread(GlobalSettings->SettingsFilePath);
    EXPECT_EQ(reread.strjczy, QStringLiteral("clerk"));
}

TEST_F(LoginTest, EnterMovesToPasswordThenLogsIn)
{
    Tloginfm dlg;
    dlg.show();
    auto *code = dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *pw = dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    code->setText(QStringLiteral("admin"));
    pw->clear();
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    // A login with the empty password would have shown the empty-fields message, so an empty log
    // shows that Return in the code field did not try one.
    EXPECT_TRUE(Msg::log().isEmpty());
    QTest::keyClick(pw, Qt::Key_Return); // empty password: nothing happens
    EXPECT_TRUE(Msg::log().isEmpty());
    pw->setText(QStringLiteral("1"));
    QTest::keyClick(pw, Qt::Key_Return);
    EXPECT_TRUE(LoginSucceeded);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(LoginTest, AttemptWritesStatusBarAndKeepsHelpAndExitUsable)
{
    TFormmainjx main;
    // Keeps the window's own login timer from firing while the test works with its own dialog.
    main.loginTimer()->stop();
    // Switched off beforehand so that finding them enabled later can only be the work of the
    // attempt.
    for (QAction *a : {main.menuItem("N9"), main.menuItem("N4"), main.menuItem("s_tc"), main.menuItem("About")})
        a->setEnabled(false);
    // Declared after the window it points to, so it is destroyed before that window.
    Tloginfm dlg(&main);
    dlg.show();
    // a failed attempt still fills the state
    EXPECT_EQ(attempt(dlg, QStringLiteral("CLERK"), QStringLiteral("5")), QStringList{WrongPassword});
    EXPECT_EQ(main.statusPanel(0)->text(), QStringLiteral("当前操作员："));
    // The stored spelling appears although CLERK was typed and the password was wrong.
    EXPECT_EQ(main.statusPanel(1)->text(), QStringLiteral("clerk"));
    EXPECT_EQ(main.statusPanel(2)->text(), QStringLiteral("日期："));
    EXPECT_EQ(main.statusPanel(3)->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // m_tcgl was not disabled above; it is included because the attempt must not switch it off
    // either.
    for (const char *n : {"N9", "N4", "s_tc", "About", "m_tcgl"})
        EXPECT_TRUE(main.menuItem(n)->isEnabled()) << n;
}

namespace {
// admin's login: "data error", and the dialog closes without a login.
void expectDataError()
{
    // Callers must have installed an answerer and have a TempProgram alive. The reset is needed
    // because the plain tests have no SetUp to do it.
    LoginSucceeded = false;
    Msg::log().clear();
    Tloginfm dlg;
    dlg.show();
    dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("admin"));
    dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("1"));
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    // A failed ASSERT leaves only this helper, and the calling test carries on after it.
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("data error"));
    // One data error closes the dialog at the first attempt; there are no three tries as with
    // wrong input.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(LoginSucceeded);
}
} // namespace

// Does not use the fixture, whose SetUp inserts a row and so needs a working database.
TEST(LoginDataError, MissingDatabaseShowsDataErrorAndEnds)
{
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    TempProgram tp(false);
    expectDataError();
    Msg::setAnswerer(nullptr);
}

TEST(LoginDataError, ADatabaseWithoutOurTablesShowsDataErrorAndIsLeftUnwritten)
{
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    TempProgram tp;
    // Closed before the file is replaced, so the login has to open the new file instead of going
    // on with the old connection.
    tp.conn().close();
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    const QVector<Case> cases = {
        {"an empty file", [] { QFile f(AppPaths::databaseFile()); f.open(QIODevice::WriteOnly); }},
        {"another program's database",
         [] {
             db::Connection c;
             // Uses the program's own database password, so the login fails over the missing
             // tables and not over the key.
             c.open(AppPaths::databaseFile(), DatabaseKey::password(), true);
             c.exec(QStringLiteral("create table notes (a text)"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(AppPaths::databaseFile());
        c.make();
        QFile f(AppPaths::databaseFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes are taken after make() has returned and its connection is gone, so a later
        // difference comes from the login.
        const QByteArray before = f.readAll();
        f.close();
        expectDataError();
        // The login must not leave the refused file open on the shared connection.
        EXPECT_FALSE(tp.conn().isOpen());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        // Checks that the login left no additional file beside the database either.
        EXPECT_EQ(QDir(tp.file(QStringLiteral("dat"))).entryList(QDir::Files), QStringList{QStringLiteral("redazaz.mdb")});
    }
    Msg::setAnswerer(nullptr);
}

TEST(LoginDataError, WrongDatabasePasswordShowsDataError)
{
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    TempProgram tp;
    tp.conn().close();
    // Set only after the connection is closed, because the password matters when CheckLogin opens
    // the file again.
    qputenv("DEVADURUDU_DB_PASSWORD", "not-the-key-of-this-file");
    LoginCheckResult r = CheckLogin(tp.dbh(), GlobalSettings, QStringLiteral("admin"), QStringLiteral("1"));
    // The environment belongs to the whole process, so the wrong password would also reach the
    // tests that follow.
    qunsetenv("DEVADURUDU_DB_PASSWORD");
    EXPECT_EQ(r.outcome, LoginOutcome::DataError);
    Msg::setAnswerer(nullptr);
}

TEST_F(LoginTest, AFailedAttemptOfARestrictedOperatorLeavesTheNextOneEveryItem)
{
    // One granted item gives clerk a restricted menu, while admin must end up with everything
    // enabled.
    tp.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('clerk','s_xtbmsz','系统编码设置')"));
    TFormmainjx main;
    main.loginTimer()->stop();
    Tloginfm dlg(&main);
    dlg.show();
    EXPECT_EQ(attempt(dlg, QStringLiteral("clerk"), QStringLiteral("5")), QStringList{WrongPassword});
    // the failed attempt applied clerk's rights
    int disabled = 0;
    for (const TopMenuDef &top : MainMenuDefinition())
        for (const MenuItemDef &item : top.items)
            disabled += MenuItemEnabled(main.menuItem(QString::fromLatin1(item.name))) ? 0 : 1;
    // Guards the checks below: if clerk's attempt had disabled nothing, finding every item enabled
    // after admin's login would prove nothing.
    ASSERT_GT(disabled, 0);
    EXPECT_TRUE(MenuItemEnabled(main.menuItem("s_xtbmsz")));
    // Uses the same dialog and window, so admin's rights have to undo what clerk's failed attempt
    // switched off.
    EXPECT_EQ(attempt(dlg, QStringLiteral("admin"), QStringLiteral("1")), QStringList());
    ASSERT_TRUE(LoginSucceeded);
    for (const TopMenuDef &top : MainMenuDefinition()) {
        EXPECT_TRUE(MenuItemEnabled(main.menuItem(QString::fromLatin1(top.name)))) << top.name;
        for (const MenuItemDef &item : top.items)
            EXPECT_TRUE(MenuItemEnabled(main.menuItem(QString::fromLatin1(item.name)))) << item.name;
    }
    LoginSucceeded = false;
}

// The rights the login applies are those of the operator row it found, by his
// stored code: "clerk" typed in any letter case is clerk, and an earlier
// file's "clerk " (a trailing blank) is someone else with rows of his own.
TEST_F(LoginTest, RightsFollowTheStoredOperatorFound)
{
    // Differs from the fixture's clerk by the trailing blank alone, but has its own password, id
    // and granted item.
    tp.exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values('clerk ','李会计','5','003')"));
    tp.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('clerk','s_xtbmsz','系统编码设置')"));
    tp.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values('clerk ','s_jldj','教练(职工)登记')"));
    struct Case {
        const char *typed;
        const char *password;
        const char *usable;
    };
    // "CLERK" with 4711 finds clerk and his s_xtbmsz. "clerk " with 5 must find the other row and
    // s_jldj; if the blank were trimmed, 5 would be compared with 4711 and the login would fail.
    const Case cases[] = {{"clerk", "4711", "s_xtbmsz"}, {"CLERK", "4711", "s_xtbmsz"}, {"clerk ", "5", "s_jldj"}};
    for (const Case &c : cases)
        EXPECT_EQ(usableAfterLogin(QString::fromLatin1(c.typed), QString::fromLatin1(c.password), false),
                  QStringList{QString::fromLatin1(c.usable)})
            << c.typed;
}
