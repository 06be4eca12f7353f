/*
 * Drives the operator window, its OperatorEditor and the two password dialogs against a temporary
 * database. The tests compare the messages shown with what is then stored in userk, the operators,
 * and yhqxb, their rights. Rights are tied to an operator by his code alone, so renaming, deleting
 * or reusing a code has to take care of them too. A dialog is answered by a handler that must be
 * set up before the click that opens it. Messages collect in Msg::log, which a test clears when it
 * wants to look at one step alone.
 */
#include "AdminFixture.h"
#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/LoginCheck.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"
#include "core/TDialogfm.h"
#include "core/Tmmlr1_fm.h"
#include "core/TFormmainjx.h"
#include "core/Tuserfm.h"
#include "core/Tyhsqglfm.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Holds the database, the window and the helpers that act as the user. TearDown deletes w, so a
// test whose window has closed and freed itself must set w to null first.
class OperatorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is a global and would carry the selection of an earlier test into this one.
        SelectedOperatorCode.clear();
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
    }
    void TearDown() override
    {
        ++modalGeneration();
        // The window goes while an answerer is still installed, and deleting a null pointer is
        // harmless.
        delete w;
        Msg::setAnswerer(nullptr);
    }
    // Writes directly to the table and so bypasses the window's checks. Tests use it for rows the
    // window would not store, such as a password in clear text or a code with a trailing blank.
    void addOperator(const QString &dm, const QString &name, const QString &id, const QString &pd)
    {
        prog.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values(:dm,:n,:id,:pd)"),
                  {{QStringLiteral("dm"), dm}, {QStringLiteral("n"), name}, {QStringLiteral("id"), id},
                   {QStringLiteral("pd"), pd}});
    }
    // Does not free a window opened earlier; whoever opens a second one must delete w first. It
    // also sets the global userfm, which the window is expected to clear when it goes.
    Tuserfm *open()
    {
        w = new Tuserfm();
        userfm = w;
        w->show();
        return w;
    }
    // locate only moves the current row, so gridClick has to follow for the window to take the
    // operator over. A failed ASSERT here leaves just this helper, and the calling test runs on.
    void clickRow(const QString &code)
    {
        ASSERT_TRUE(w->DBGrid1->locate(QStringLiteral("dm"), code));
        w->gridClick();
    }
    // Returns the password exactly as stored, hashed or clear.
    QString pd(const QString &dm)
    {
        return prog.scalar(QStringLiteral("select pd from userk where dm=:dm"), {{QStringLiteral("dm"), dm}});
    }
    void grant(const QString &code, const QString &item)
    {
        prog.exec(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:c,:f,:f)"),
                  {{QStringLiteral("c"), code}, {QStringLiteral("f"), item}});
    }
    // Types a new code over a listed operator's and saves it.
    void rename(const QString &from, const QString &to)
    {
        clickRow(from);
        w->modifyClick();
        w->DBEdit1->setText(to);
        // Qt emits textEdited only for changes made by the user, not for setText, so the signal is
        // sent by hand. Without it the window would not learn that the listed row is being edited.
        Q_EMIT w->DBEdit1->textEdited(w->DBEdit1->text());
        answerPassword(QStringLiteral("7"));
        w->BitBtn5->click();
    }
    // Sorting makes the result independent of the order the rows were written in. With no rows the
    // query gives an empty text, and SkipEmptyParts turns that into an empty list instead of one
    // empty entry.
    QStringList rightsOf()
    {
        return prog.scalar(QStringLiteral("select group_concat(r, '|') from (select loginuser||':'||funcename as r "
                                          "from yhqxb order by r)"))
            .split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    }
    // Types the password into TDialogfm when it shows and closes it with the button.
    void answerPassword(const QString &password, bool ok = true, bool *shown = nullptr)
    {
        // The handler runs after this helper has returned, so it copies its values. The flag
        // behind shown belongs to the caller and must live until the dialog has had its chance to
        // appear.
        whenModal<TDialogfm>([=](TDialogfm *d) {
            if (shown)
                *shown = true;
            d->Edit1->setText(password);
            (ok ? d->OKBtn : d->CancelBtn)->click();
        });
    }
    // Types a new operator into the window and saves him.
    void addThroughWindow(const QString &dm, const QString &name, const QString &id, const QString &password)
    {
        w->newClick();
        w->DBEdit1->setText(dm);
        w->DBEdit2->setText(name);
        w->DBEdit3->setText(id);
        answerPassword(password);
        w->BitBtn5->click();
    }
    void answerPasswordChange(const QString &oldPw, const QString &newPw)
    {
        // The new password goes into both edits, so the dialog's own comparison passes and the
        // test reaches the check of the old password.
        whenModal<Tmmlr1_fm>([=](Tmmlr1_fm *d) {
            d->Edit1->setText(oldPw);
            d->Edit2->setText(newPw);
            d->Edit3->setText(newPw);
            d->BitBtn1->click();
        });
    }

    TempProgram prog;
    Tuserfm *w = nullptr;
};

TEST_F(OperatorWindowTest, OpensReadyForANewOperatorAndSavesIt)
{
    open();
    // Opening puts the editor into the New state at once, so typing can start without a click on
    // 新增.
    EXPECT_EQ(w->editor().state(), OperatorEditor::State::New);
    w->DBEdit1->setText(QStringLiteral("bob"));
    w->DBEdit2->setText(QStringLiteral("王五"));
    w->DBEdit3->setText(QStringLiteral("002"));
    answerPassword(QStringLiteral("2468"));
    w->BitBtn5->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prog.scalar(QStringLiteral("select loginuser from userk where dm='bob'")), QStringLiteral("王五"));
    EXPECT_TRUE(PasswordHash::check(QStringLiteral("2468"), pd(QStringLiteral("bob"))));
    EXPECT_FALSE(PasswordHash::isLegacyClear(pd(QStringLiteral("bob"))));
    EXPECT_EQ(w->editor().state(), OperatorEditor::State::Browse);
    EXPECT_TRUE(w->DBEdit2->isReadOnly());
    EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("bob"));
    // The second operator is admin, who is in the file from the start.
    EXPECT_EQ(dbhouse->quserk.recordCount(), 2);
}

TEST_F(OperatorWindowTest, ASaveTheDatabaseRefusesNamesTheCauseAndKeepsWhatWasTyped)
{
    open();
    w->DBEdit1->setText(QStringLiteral("bob"));
    w->DBEdit2->setText(QStringLiteral("王五"));
    w->DBEdit3->setText(QStringLiteral("002"));
    // With query_only SQLite refuses writes on this connection but still reads, so the window
    // works normally until the save. It is switched off again before the checks so that later
    // writes are not blocked.
    prog.conn().exec(QStringLiteral("pragma query_only = 1"));
    answerPassword(QStringLiteral("2468"));
    w->BitBtn5->click();
    prog.conn().exec(QStringLiteral("pragma query_only = 0"));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().startsWith(QStringLiteral("数据库文件是只读的"))) << texts().first().toStdString();
    EXPECT_EQ(prog.count(QStringLiteral("userk")), 1);
    // The editor must stay in the New state with its text in place, so that the operator can try
    // again without typing everything anew.
    EXPECT_EQ(w->editor().state(), OperatorEditor::State::New);
    EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("bob"));
    EXPECT_EQ(w->DBEdit2->text(), QStringLiteral("王五"));
    EXPECT_EQ(w->DBEdit3->text(), QStringLiteral("002"));
}

TEST_F(OperatorWindowTest, CancelInThePasswordDialogStillSavesWithWhatWasTyped)
{
    open();
    w->newClick();
    w->DBEdit1->setText(QStringLiteral("amy"));
    w->DBEdit2->setText(QStringLiteral("李四"));
    w->DBEdit3->setText(QStringLiteral("003"));
    // false presses the cancel button. That closes the dialog but does not stop the save, and the
    // password typed before still counts.
    answerPassword(QStringLiteral("135"), false);
    w->BitBtn5->click();
    EXPECT_TRUE(PasswordHash::check(QStringLiteral("135"), pd(QStringLiteral("amy"))));
}

TEST_F(OperatorWindowTest, AModifyWithoutAPasswordKeepsTheStoredOne)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    open();
    // Both ways out of the dialog are tried with no password typed. The name changes back and
    // forth between the passes, so each one has something to save.
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "确定 with nothing typed" : "取消");
        clickRow(QStringLiteral("bob"));
        w->modifyClick();
        w->DBEdit2->setText(ok ? QStringLiteral("王小五") : QStringLiteral("王五"));
        Q_EMIT w->DBEdit2->textEdited(w->DBEdit2->text());
        answerPassword(QString(), ok);
        w->BitBtn5->click();
        EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(pd(QStringLiteral("bob")), QStringLiteral("7"));
    }
    EXPECT_EQ(prog.scalar(QStringLiteral("select loginuser from userk where dm='bob'")), QStringLiteral("王五"));
    // A login with the old password shows that it still works, not merely that the stored text
    // looks the same.
    EXPECT_EQ(CheckLogin(*dbhouse, nullptr, QStringLiteral("bob"), QStringLiteral("7")).outcome, LoginOutcome::Success);
    // This global outlives the test, so it is set back for the tests that follow.
    CurrentOperatorCode = QStringLiteral("qmr");
}

TEST_F(OperatorWindowTest, ANewOperatorIsSavedOnlyWithAPasswordTheLoginTakes)
{
    open();
    // The second pass needs no new window and no 新增, because a refused save leaves the editor in
    // the New state.
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "确定 with nothing typed" : "取消");
        Msg::log().clear();
        w->DBEdit1->setText(QStringLiteral("amy"));
        w->DBEdit2->setText(QStringLiteral("李四"));
        w->DBEdit3->setText(QStringLiteral("003"));
        answerPassword(QString(), ok);
        w->BitBtn5->click();
        EXPECT_EQ(texts(), QStringList{QStringLiteral("请输入数字密码（最长7位），用户没有保存!")});
        EXPECT_EQ(prog.count(QStringLiteral("userk")), 1);
        EXPECT_EQ(w->editor().state(), OperatorEditor::State::New);
        EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("amy"));
    }
    struct Case {
        const char *password;
        bool accepted;
    };
    // A password is one to seven digits, and a single 0 is enough.
    const Case cases[] = {{"", false}, {"12a", false}, {"0", true}, {"1234567", true}};
    for (const Case &c : cases) {
        // The editor and the login have separate checks, which must agree on every row here. If
        // the editor took more than the login, an operator could be saved who can never log in.
        EXPECT_EQ(w->editor().checkPassword(QString::fromLatin1(c.password)) == OperatorEditor::Check::Ok, c.accepted)
            << c.password;
        EXPECT_EQ(PasswordAccepted(QString::fromLatin1(c.password)), c.accepted) << c.password;
    }
}

TEST_F(OperatorWindowTest, TheLoggedInOperatorKeepsHisRowCodeAndId)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    addOperator(QStringLiteral("carl"), QStringLiteral("赵六"), QStringLiteral("003"), QStringLiteral("7"));
    // The two globals say who is logged in, and the window compares the edited row with them. They
    // are set back at the end of the test.
    CurrentOperatorCode = QStringLiteral("bob");
    CurrentOperatorId = QStringLiteral("002");
    open();
    const QString before = prog.scalar(QStringLiteral("select group_concat(dm||'/'||loginuser||'/'||userid, ';') from userk"));

    clickRow(QStringLiteral("bob"));
    w->BitBtn3->click();
    // The question comes first and is answered Yes here, so it is the rule that keeps the row and
    // not the answer.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("您确定要删除该记录吗？!"), QStringLiteral("当前登录的用户不能删除!")}));

    struct Case {
        const char *dm, *id;
        const char *message;
        const char *focus;
    };
    // Even BOB is refused, although the database takes it for the same code as bob.
    const Case cases[] = {
        {"robert", "002", "当前登录的用户不能修改用户代号!", "DBEdit1"},
        {"BOB", "002", "当前登录的用户不能修改用户代号!", "DBEdit1"},
        {"bob", "009", "当前登录的用户不能修改用户ID!", "DBEdit3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dm);
        Msg::log().clear();
        clickRow(QStringLiteral("bob"));
        w->modifyClick();
        w->DBEdit1->setText(QString::fromLatin1(c.dm));
        w->DBEdit3->setText(QString::fromLatin1(c.id));
        Q_EMIT w->DBEdit3->textEdited(w->DBEdit3->text());
        // No password handler is set up, because these refusals come before the password dialog. A
        // dialog that opened here would wait for an answer.
        w->BitBtn5->click();
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)});
        // The focus goes back to the edit that caused the refusal.
        EXPECT_EQ(w->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        w->cancelClick();
    }
    EXPECT_EQ(prog.scalar(QStringLiteral("select group_concat(dm||'/'||loginuser||'/'||userid, ';') from userk")), before);

    // his name may change, and another operator may still be deleted
    Msg::log().clear();
    clickRow(QStringLiteral("bob"));
    w->modifyClick();
    w->DBEdit2->setText(QStringLiteral("王小五"));
    Q_EMIT w->DBEdit2->textEdited(w->DBEdit2->text());
    // An empty password keeps the stored one, so just the name changes.
    answerPassword(QString());
    w->BitBtn5->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prog.scalar(QStringLiteral("select loginuser from userk where dm='bob'")), QStringLiteral("王小五"));
    clickRow(QStringLiteral("carl"));
    w->BitBtn3->click();
    // admin and bob are left.
    EXPECT_EQ(prog.count(QStringLiteral("userk")), 2);
    CurrentOperatorCode = QStringLiteral("qmr");
    CurrentOperatorId = QStringLiteral("001");
}

// A typed operator goes only when the operator says so; No keeps him typing.
TEST_F(OperatorWindowTest, ATypedOperatorIsNotDroppedUnasked)
{
    // The grid needs a second row for the mouse click below: admin is row 0 and bob is row 1.
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    // leave performs one way of abandoning the typed text, and left tells whether it took effect.
    // The expected result of left is simply the answer given to the question.
    struct Case {
        const char *way;
        std::function<void()> leave;
        std::function<bool()> left;
    };
    const QVector<Case> cases = {
        {"返回", [this] { w->BitBtn7->click(); }, [this] { return !w->isVisible(); }},
        {"a grid row clicked",
         [this] {
             // A real mouse click is used here instead of gridClick, because the grid itself has
             // to hold the row change back until the question is answered.
             const QRect r = w->DBGrid1->visualRect(w->DBGrid1->model()->index(1, 0));
             QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
         },
         [this] { return w->DBEdit1->text() == QLatin1String("bob"); }},
        {"新增", [this] { w->BitBtn1->click(); }, [this] { return w->DBEdit1->text().isEmpty(); }},
    };
    for (const Case &c : cases) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.way) + (yes ? " / Yes" : " / No"));
            // The window of the pass before must be gone before open replaces the pointer. Each
            // pass starts from a new window in the New state.
            delete w;
            w = nullptr;
            Msg::log().clear();
            Msg::setAnswerer([yes](const Msg::Shown &) { return yes; });
            open();
            w->DBEdit1->setText(QStringLiteral("amy"));
            w->DBEdit2->setText(QStringLiteral("李四"));
            w->DBEdit3->setText(QStringLiteral("003"));
            c.leave();
            EXPECT_EQ(texts(), QStringList{QStringLiteral("录入的内容还没有保存，确定要放弃吗？")});
            EXPECT_EQ(c.left(), yes);
            // A closed window is freed by deferred deletion, which has to be forced here. After
            // that w must be null, or the next delete would free it a second time.
            if (!w->isVisible()) { // closed: it frees itself
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                w = nullptr;
            }
            if (!yes) {
                EXPECT_EQ(w->editor().state(), OperatorEditor::State::New);
                EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("amy"));
                // After No the clicked row must not stay selected, or the grid would point at one
                // operator while the edits show another.
                EXPECT_EQ(w->DBGrid1->currentRow(), -1);
            }
        }
    }
    // nothing typed: nothing to ask
    delete w;
    w = nullptr;
    Msg::log().clear();
    open();
    w->BitBtn7->click();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = nullptr;
}

TEST(OperatorWindowInTheMainWindow, AnotherWindowFromTheMenuAsksFirst)
{
    TempProgram prog;
    TFormmainjx main;
    main.show();
    // The timer is stopped so that it cannot start a login in the middle of the test;
    // LoginSucceeded is set by hand instead.
    main.loginTimer()->stop();
    LoginSucceeded = true;
    bool answer = false;
    // The answerer refers to the local variable, so changing answer later changes the reply. It
    // must be removed before the variable goes out of scope.
    Msg::setAnswerer([&answer](const Msg::Shown &) { return answer; });
    Dispatch(QStringLiteral("s_czygl"));
    ASSERT_NE(userfm, nullptr);
    userfm->DBEdit1->setText(QStringLiteral("amy"));
    // The answer is No, so the first window must stay and the second must not be created. The same
    // command after a Yes swaps them.
    Dispatch(QStringLiteral("s_sqgl"));
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().first().text, QStringLiteral("录入的内容还没有保存，确定要放弃吗？"));
    EXPECT_NE(userfm, nullptr);
    EXPECT_EQ(yhsqglfm, nullptr);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    answer = true;
    Dispatch(QStringLiteral("s_sqgl"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(userfm, nullptr);
    EXPECT_NE(yhsqglfm, nullptr);
    // The child window is closed and freed while the main window and the database still exist.
    CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LoginSucceeded = false;
    Msg::setAnswerer(nullptr);
}

// One attempt to save that must be refused, with the values typed and the single message expected.
struct SaveCase {
    const char *label;
    bool modify;  // edit the operator bob instead of adding one
    const char *dm, *name, *id;
    const char *message;
};

// Joins the fixture with the table of cases, so each row runs as a test of its own with a new
// window and database.
class SaveRefusalTest : public OperatorWindowTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveRefusalTest, RefusesAndWritesNothing)
{
    const SaveCase c = GetParam();
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    open();
    if (c.modify) {
        clickRow(QStringLiteral("bob"));
        w->modifyClick();
    } else {
        w->newClick();
    }
    w->DBEdit1->setText(QString::fromUtf8(c.dm));
    w->DBEdit2->setText(QString::fromUtf8(c.name));
    w->DBEdit3->setText(QString::fromUtf8(c.id));
    Q_EMIT w->DBEdit3->textEdited(w->DBEdit3->text()); // typing puts a listed row into edit
    bool dialogShown = false;
    // A repeated code is found after the password dialog, while the other refusals come before it.
    // Whether a dialog is expected is read from the message, so a change to the wording in the
    // table must be made here as well.
    const bool reachesDialog = QString::fromUtf8(c.message) == QStringLiteral("用户重复，请重新输入!");
    if (reachesDialog)
        answerPassword(QStringLiteral("1"), true, &dialogShown);
    // The password is part of the snapshot, so a refused save that still changed it would be
    // noticed.
    const QString before = prog.scalar(QStringLiteral("select group_concat(dm||'/'||loginuser||'/'||userid||'/'||pd, ';') from userk"));
    w->BitBtn5->click();
    EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)}) << c.label;
    EXPECT_EQ(dialogShown, reachesDialog) << c.label;
    EXPECT_EQ(prog.scalar(QStringLiteral("select group_concat(dm||'/'||loginuser||'/'||userid||'/'||pd, ';') from userk")),
              before)
        << c.label;
}

// Codes are compared without surrounding blanks and without regard to case, so " Admin " repeats
// admin. An ID has exactly three characters and must be unique, where 004 is free and 001 belongs
// to admin. Tests are named by index, because the labels contain blanks and colons, which test
// names may not have.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusalTest,
    ::testing::Values(SaveCase{"no code", false, "", "张三", "004", "请输入用户代号!"},
                      SaveCase{"no name", false, "zs", "", "004", "请输入用户姓名!"},
                      SaveCase{"code of blanks", false, "   ", "张三", "004", "请输入用户代号!"},
                      SaveCase{"name of blanks", false, "zs", " \t ", "004", "请输入用户姓名!"},
                      SaveCase{"code taken, with blanks", false, " bob  ", "张三", "004", "用户重复，请重新输入!"},
                      SaveCase{"no id", false, "zs", "张三", "", "请输入用户ID号!"},
                      SaveCase{"id of two characters", false, "zs", "张三", "04", "输入用户ID号长度应为3位!"},
                      SaveCase{"id of admin", false, "zs", "张三", "001", "用户ID不能重复！"},
                      SaveCase{"code taken, other case", false, "BOB", "张三", "004", "用户重复，请重新输入!"},
                      SaveCase{"code of admin with spaces", false, " Admin ", "张三", "004", "用户重复，请重新输入!"},
                      SaveCase{"modify: id of another operator", true, "bob", "王五", "001", "用户ID不能重复！"},
                      SaveCase{"modify: id too short", true, "bob", "王五", "02", "输入用户ID号长度应为3位!"},
                      SaveCase{"modify: code of another operator", true, "ADMIN", "王五", "002", "用户重复，请重新输入!"}),
    [](const auto &info) { return std::to_string(info.index); });

TEST_F(OperatorWindowTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    // SQLite triggers fire once for each row, so a trigger on yhqxb does nothing unless there are
    // rows to touch. This row is the one a rename moves and a delete removes; the two below give a
    // new amy and a rename to robert some leftovers to clear.
    grant(QStringLiteral("bob"), QStringLiteral("s_xydj"));
    // rows an earlier version left under codes nobody has now
    grant(QStringLiteral("amy"), QStringLiteral("s_sfgl"));
    grant(QStringLiteral("robert"), QStringLiteral("s_jldj"));
    // The editor is used without the window here, so that no dialog or message stands between a
    // call and its writes.
    OperatorEditor ed(prog.dbh());
    auto add = [&] {
        ed.append();
        ed.post({QStringLiteral("amy"), QStringLiteral("李四"), QStringLiteral("003")}, QStringLiteral("135"));
    };
    auto modify = [&](const QString &code) {
        // Each call begins the edit again, and the empty password in post leaves the stored one
        // alone.
        ed.beginEdit(QStringLiteral("bob"));
        ed.post({code, QStringLiteral("王七"), QStringLiteral("002")}, QString());
    };
    // Operators with their passwords and all rights go into one list, so a write that was only
    // half undone shows in one of them.
    auto state = [this] {
        return prog.rows(QStringLiteral("select dm, loginuser, userid, pd from userk order by dm"))
            + rightsOf();
    };
    // Each entry pairs a write for a trigger to drop with the step that makes it. A rename to
    // robert touches three things: the operator's row, the leftovers under the new code and his
    // own rights. Losing one of these must undo the others.
    ExpectDroppedWritesSaveNothing(prog, {
        {"before insert on userk", add},
        {"before delete on yhqxb", add},
        {"before update on userk", [&] { modify(QStringLiteral("bob")); }},
        {"before update on userk", [&] { modify(QStringLiteral("robert")); }},
        {"before delete on yhqxb", [&] { modify(QStringLiteral("robert")); }},
        {"before update on yhqxb", [&] { modify(QStringLiteral("robert")); }},
        {"before delete on userk", [&] { ed.remove(QStringLiteral("bob")); }},
        {"before delete on yhqxb", [&] { ed.remove(QStringLiteral("bob")); }},
        {"before update on userk", [&] {
             ed.changePassword(QStringLiteral("bob"), QStringLiteral("7"), QStringLiteral("8642"));
         }},
    }, state);
    // Ends the edit that a refused post left open.
    ed.cancel();

    // the window says why instead of taking the operator for a repeated one
    // or the password for changed
    const QStringList before = state();
    prog.exec(QStringLiteral("create trigger mytool_skip before insert on userk begin select raise(ignore); end"));
    open();
    addThroughWindow(QStringLiteral("carl"), QStringLiteral("赵六"), QStringLiteral("004"), QStringLiteral("246"));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains(QStringLiteral("什么也没有保存"))) << texts().first().toStdString();
    EXPECT_EQ(w->editor().state(), OperatorEditor::State::New);
    EXPECT_EQ(w->DBEdit1->text(), QStringLiteral("carl"));
    // The next trigger has the same name, so this one has to go first.
    prog.exec(QStringLiteral("drop trigger mytool_skip"));

    prog.exec(QStringLiteral("create trigger mytool_skip before update on userk begin select raise(ignore); end"));
    // The refused operator is still in the edits. Cancelling drops him without the question that a
    // click on a row would bring up.
    w->cancelClick();
    clickRow(QStringLiteral("bob"));
    Msg::log().clear();
    answerPasswordChange(QStringLiteral("7"), QStringLiteral("8642"));
    w->BitBtn6->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains(QStringLiteral("什么也没有保存"))) << texts().first().toStdString();
    EXPECT_EQ(state(), before);
}

TEST_F(OperatorWindowTest, ModifyKeepsOwnIdAndSetsThePasswordAnew)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    open();
    clickRow(QStringLiteral("bob"));
    w->modifyClick();
    w->DBEdit2->setText(QStringLiteral("王小五"));
    Q_EMIT w->DBEdit2->textEdited(w->DBEdit2->text());
    answerPassword(QStringLiteral("99"));
    w->BitBtn5->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    // Name and ID are read as one text. The ID is unchanged, and an operator's own ID must not
    // count as repeated.
    EXPECT_EQ(prog.scalar(QStringLiteral("select loginuser||userid from userk where dm='bob'")), QStringLiteral("王小五002"));
    EXPECT_TRUE(PasswordHash::check(QStringLiteral("99"), pd(QStringLiteral("bob"))));
    EXPECT_EQ(prog.count(QStringLiteral("userk")), 2);
}

TEST_F(OperatorWindowTest, AdminCannotBeModifiedEvenThroughTheIdEdit)
{
    open();
    clickRow(QStringLiteral("admin"));
    EXPECT_EQ(SelectedOperatorCode, QStringLiteral("admin"));
    EXPECT_TRUE(w->DBEdit1->isReadOnly());
    w->modifyClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("超级用户不能修改！")});
    EXPECT_EQ(Msg::log().last().title, Msg::defaultTitle());

    const QString before = pd(QStringLiteral("admin"));
    Msg::log().clear();
    // This is the second way into an edit: typing in an edit of the listed row without pressing
    // the modify button. It must meet the same refusal.
    w->DBEdit3->setText(QStringLiteral("009"));
    Q_EMIT w->DBEdit3->textEdited(w->DBEdit3->text());
    bool dialogShown = false;
    answerPassword(QStringLiteral("5"), true, &dialogShown);
    w->BitBtn5->click();
    // Gives the handler time to run, so a dialog that opened late would still set the flag.
    QTest::qWait(30);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("超级用户不能修改！")});
    EXPECT_EQ(pd(QStringLiteral("admin")), before);
    EXPECT_EQ(prog.scalar(QStringLiteral("select userid from userk where dm='admin'")), QStringLiteral("001"));
}

TEST_F(OperatorWindowTest, DeleteRefusals)
{
    struct Case {
        const char *label;
        QStringList extraOperators; // besides admin
        bool removeAdmin;
        const char *select;
        QString message;
    };
    const QVector<Case> cases = {
        {"admin alone", {}, false, "admin", QStringLiteral("系统至少要有一条用户登录记录!")},
        {"another operator alone", {QStringLiteral("bob")}, true, "bob", QStringLiteral("系统至少要有一条用户登录记录!")},
        {"admin among others", {QStringLiteral("bob")}, false, "admin", QStringLiteral("超级用户，不能删除!")},
    };
    for (const Case &c : cases) {
        // Each case builds its own database, since the number of operators is what the rule
        // depends on.
        TempProgram p;
        // 001 belongs to admin, so the extra operators start at 002.
        int id = 2;
        for (const QString &dm : c.extraOperators)
            p.exec(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values(:dm,:dm,:id,'1')"),
                   {{QStringLiteral("dm"), dm}, {QStringLiteral("id"), QStringLiteral("00%1").arg(id++)}});
        // admin is removed with SQL because the window refuses to delete him, as the last case
        // shows.
        if (c.removeAdmin)
            p.exec(QStringLiteral("delete from userk where dm='admin'"));
        const int before = p.count(QStringLiteral("userk"));
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        Tuserfm win;
        win.show();
        ASSERT_TRUE(win.DBGrid1->locate(QStringLiteral("dm"), QString::fromUtf8(c.select)));
        win.gridClick();
        win.BitBtn3->click();
        // The refusal is the last message, as a question may come before it. For admin alone the
        // rule about the last operator wins over the one about admin.
        EXPECT_EQ(Msg::log().last().text, c.message) << c.label;
        EXPECT_EQ(p.count(QStringLiteral("userk")), before) << c.label;
    }
}

TEST_F(OperatorWindowTest, DeleteRemovesTheOperatorAndHisRights)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    addOperator(QStringLiteral("carl"), QStringLiteral("赵六"), QStringLiteral("003"), QStringLiteral("7"));
    // an earlier file's operator whose code differs from bob's by a blank
    addOperator(QStringLiteral("bob "), QStringLiteral("王六"), QStringLiteral("004"), QStringLiteral("7"));
    grant(QStringLiteral("bob"), QStringLiteral("s_xydj"));
    grant(QStringLiteral("BOB"), QStringLiteral("s_sfgl")); // the same code to the database
    grant(QStringLiteral("carl"), QStringLiteral("s_xydj"));
    grant(QStringLiteral("bob "), QStringLiteral("s_jldj"));
    open();
    clickRow(QStringLiteral("bob"));
    w->BitBtn3->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("您确定要删除该记录吗？!")});
    EXPECT_TRUE(Msg::log().first().yesNo);
    // admin, carl and the operator whose code ends in a blank remain. Rights are matched without
    // regard to case, so those of BOB go too, but the blank makes a different code and its rights
    // must stay.
    EXPECT_EQ(prog.count(QStringLiteral("userk")), 3);
    EXPECT_EQ(rightsOf(), (QStringList{QStringLiteral("bob :s_jldj"), QStringLiteral("carl:s_xydj")}));
}

// Right after opening, and after 新增, the window stands on the empty row of
// a new operator: there is nothing to delete, and it says so unasked.
TEST_F(OperatorWindowTest, DeleteOnTheEmptyNewRowAsksNothing)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    open();
    for (bool afterNew : {false, true}) {
        SCOPED_TRACE(afterNew ? "新增" : "opened");
        if (afterNew) {
            // bob is selected first, so the second pass shows that 新增 forgets the selection. If it
            // did not, the button would offer to delete bob.
            clickRow(QStringLiteral("bob"));
            w->BitBtn1->click();
        }
        Msg::log().clear();
        w->BitBtn3->click();
        EXPECT_EQ(texts(), QStringList{QStringLiteral("请先在列表中选择要删除的用户!")});
        EXPECT_FALSE(Msg::log().first().yesNo);
        EXPECT_EQ(prog.count(QStringLiteral("userk")), 2);
        EXPECT_EQ(w->editor().state(), OperatorEditor::State::New);
    }
}

// An earlier release left a deleted operator's rows in the file (here those
// of 操作授权管理 and 数据备份恢复): whoever takes his code, as a new operator
// or by a rename, has only what he was granted himself.
TEST_F(OperatorWindowTest, ACodeTakenAgainBringsNoRowsLeftUnderIt)
{
    // take is the way the code is acquired, and usable lists what the operator can use after
    // logging in with it.
    struct Case {
        const char *way;
        const char *code;
        const char *password;
        std::function<void()> take;
        QStringList usable;
    };
    const QVector<Case> cases = {
        {"a new operator", "ghost", "5",
         [this] { addThroughWindow(QStringLiteral("ghost"), QStringLiteral("鬼"), QStringLiteral("005"), QStringLiteral("5")); },
         {}},
        {"a new operator, in capitals", "GHOST", "5",
         [this] { addThroughWindow(QStringLiteral("GHOST"), QStringLiteral("鬼"), QStringLiteral("005"), QStringLiteral("5")); },
         {}},
        {"bob renamed", "ghost", "7", [this] { rename(QStringLiteral("bob"), QStringLiteral("ghost")); },
         {QStringLiteral("s_xydj")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        // All cases share the fixture's database, so both tables are brought back to the same
        // start.
        prog.exec(QStringLiteral("delete from yhqxb"));
        prog.exec(QStringLiteral("delete from userk where dm<>'admin'"));
        addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
        grant(QStringLiteral("bob"), QStringLiteral("s_xydj"));
        // These rows belong to nobody, since no operator has the code ghost yet.
        for (const char *left : {"m_xtwh", "s_sqgl", "s_sjbf"})
            grant(QStringLiteral("ghost"), QString::fromLatin1(left));
        delete w;
        Msg::log().clear();
        open();
        c.take();
        EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
        delete w;
        w = nullptr;
        // A new operator ends up with nothing and a renamed bob with the one item he brought
        // along. GHOST is the same code to the database, so the leftovers must be cleared for it
        // too.
        EXPECT_EQ(usableAfterLogin(QString::fromLatin1(c.code), QString::fromLatin1(c.password), false), c.usable);
    }
}

// Once an earlier file's operators have their rows, no operator step and no
// deleted row makes its first open happen again: an operator made without
// rows since keeps nothing, and a narrowed one keeps his one item.
TEST_F(OperatorWindowTest, NoOperatorStepOrDeletedRowGivesEveryFunctionAgain)
{
    struct Case {
        const char *step;
        std::function<void()> run;
    };
    const QVector<Case> cases = {
        {"the blank-code operator deleted",
         [this] {
             // The empty code selects the operator who was stored without one.
             clickRow(QString());
             w->BitBtn3->click();
             EXPECT_EQ(prog.count(QStringLiteral("userk where dm=''")), 0);
         }},
        {"the blank-code operator renamed", [this] { rename(QString(), QStringLiteral("blank")); }},
        {"a tool deletes the rows under the empty code",
         [this] { prog.exec(QStringLiteral("delete from yhqxb where loginuser=''")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        makeEarlierReleaseFile(prog);
        prog.exec(QStringLiteral("delete from yhqxb"));
        prog.exec(QStringLiteral("delete from userk where dm<>'admin'"));
        // The rows under this operator's empty code are what each step takes away, by deleting
        // him, by renaming him or directly in the table.
        addOperator(QString(), QStringLiteral("无名"), QStringLiteral("008"), QStringLiteral("8"));
        addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
        grant(QStringLiteral("bob"), QStringLiteral("s_xtbmsz"));
        // the first open of the earlier file
        EXPECT_EQ(usableAfterLogin(QStringLiteral("admin"), QStringLiteral("1")), QStringList());
        // The first open gave the empty code one row for each entry of fcd and of scd. This
        // confirms that it really happened, as the checks below would otherwise prove nothing.
        EXPECT_EQ(prog.count(QStringLiteral("yhqxb where loginuser=''")),
                  prog.count(QStringLiteral("fcd")) + prog.count(QStringLiteral("scd")));

        delete w;
        Msg::log().clear();
        open();
        // He is created after that first open and has no rows. If a later step caused it to be
        // repeated, he would gain every function.
        addThroughWindow(QStringLiteral("newbie"), QStringLiteral("新人"), QStringLiteral("009"), QStringLiteral("9"));
        c.run();
        delete w;
        w = nullptr;
        EXPECT_EQ(usableAfterLogin(QStringLiteral("newbie"), QStringLiteral("9"), false), QStringList());
        // bob had one item before the first open and must still have just that one.
        EXPECT_EQ(usableAfterLogin(QStringLiteral("bob"), QStringLiteral("7"), false), QStringList{QStringLiteral("s_xtbmsz")});
    }
}

// An edit that leaves an earlier file's code alone keeps it as stored, blank
// and all: he still logs in by it and keeps his rows.
TEST_F(OperatorWindowTest, AnEditThatLeavesTheCodeAloneKeepsItAsStored)
{
    addOperator(QStringLiteral("li "), QStringLiteral("李四"), QStringLiteral("005"), QStringLiteral("3"));
    grant(QStringLiteral("li "), QStringLiteral("s_xydj"));
    open();
    clickRow(QStringLiteral("li "));
    w->modifyClick();
    // Only the name is edited. A code that is typed anew gets trimmed, so trimming here as well
    // would turn "li " into a code he does not log in with and that his rights do not carry.
    w->DBEdit2->setText(QStringLiteral("李小四"));
    Q_EMIT w->DBEdit2->textEdited(w->DBEdit2->text());
    answerPassword(QString());
    w->BitBtn5->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prog.scalar(QStringLiteral("select loginuser from userk where dm='li '")), QStringLiteral("李小四"));
    EXPECT_EQ(rightsOf(), QStringList{QStringLiteral("li :s_xydj")});
    delete w;
    w = nullptr;
    // Logging in with the blank and finding the right shows that both tables still hold the same
    // code.
    EXPECT_EQ(usableAfterLogin(QStringLiteral("li "), QStringLiteral("3"), false), QStringList{QStringLiteral("s_xydj")});
}

TEST_F(OperatorWindowTest, AnOperatorChosenWithTheKeyboardIsTheOneDeleted)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    addOperator(QStringLiteral("carl"), QStringLiteral("赵六"), QStringLiteral("003"), QStringLiteral("7"));
    open(); // opens on a pending new operator, no row chosen
    w->DBGrid1->setFocus();
    // The loop is limited to three presses, so it ends even if bob is never reached, and the
    // ASSERT after it reports that. The edits have to follow the arrow keys just as they follow a
    // click.
    for (int i = 0; i < 3 && w->DBEdit1->text() != QLatin1String("bob"); ++i)
        QTest::keyClick(w->DBGrid1, Qt::Key_Down); // admin, then bob
    ASSERT_EQ(w->DBEdit1->text(), QStringLiteral("bob"));
    w->BitBtn3->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("您确定要删除该记录吗？!")});
    EXPECT_EQ(prog.scalar(QStringLiteral("select group_concat(dm) from (select dm from userk order by dm)")),
              QStringLiteral("admin,carl"));
}

TEST_F(OperatorWindowTest, RenamingAnOperatorMovesHisRights)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    addOperator(QStringLiteral("carl"), QStringLiteral("赵六"), QStringLiteral("003"), QStringLiteral("7"));
    grant(QStringLiteral("bob"), QStringLiteral("s_xydj"));
    grant(QStringLiteral("carl"), QStringLiteral("s_sfgl"));
    open();
    // The blanks around the new code are trimmed before it is stored, and the rights must move to
    // the trimmed code.
    rename(QStringLiteral("bob"), QStringLiteral(" robert "));
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prog.count(QStringLiteral("userk where dm='robert'")), 1);
    EXPECT_EQ(rightsOf(), (QStringList{QStringLiteral("carl:s_sfgl"), QStringLiteral("robert:s_xydj")}));
}

TEST_F(OperatorWindowTest, ARenameRefusedForATakenCodeLeavesTheRights)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    addOperator(QStringLiteral("carl"), QStringLiteral("赵六"), QStringLiteral("003"), QStringLiteral("7"));
    grant(QStringLiteral("bob"), QStringLiteral("s_xydj"));
    open();
    // Trimmed and compared without regard to case, this is carl's code. Had the rights been moved
    // before the refusal, bob's would now be mixed with carl's.
    rename(QStringLiteral("bob"), QStringLiteral("CARL "));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("用户重复，请重新输入!")});
    EXPECT_EQ(rightsOf(), QStringList{QStringLiteral("bob:s_xydj")});
}

TEST_F(OperatorWindowTest, DeleteAnsweredNoKeepsTheOperator)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("7"));
    // Replaces the fixture's answerer, which says yes to everything.
    Msg::setAnswerer([](const Msg::Shown &) { return false; });
    open();
    clickRow(QStringLiteral("bob"));
    w->BitBtn3->click();
    EXPECT_EQ(prog.count(QStringLiteral("userk")), 2);
}

TEST_F(OperatorWindowTest, AdminPasswordCanBeChanged)
{
    open();
    clickRow(QStringLiteral("admin"));
    // The rule that admin cannot be modified does not cover his password, which has a dialog of
    // its own.
    answerPasswordChange(Schema::defaultAdminPassword(), QStringLiteral("8642"));
    w->BitBtn6->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("密码成功更改！")});
    EXPECT_TRUE(PasswordHash::check(QStringLiteral("8642"), pd(QStringLiteral("admin"))));
    // The typed passwords must not stay behind in these globals once the change is done.
    EXPECT_TRUE(OldPasswordInput.isEmpty());
    EXPECT_TRUE(NewPasswordInput.isEmpty());
}

TEST_F(OperatorWindowTest, WrongOldPasswordChangesNothing)
{
    open();
    clickRow(QStringLiteral("admin"));
    const QString before = pd(QStringLiteral("admin"));
    answerPasswordChange(QStringLiteral("999"), QStringLiteral("8642"));
    w->BitBtn6->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("原密码输入不对！")});
    EXPECT_EQ(pd(QStringLiteral("admin")), before);
}

TEST_F(OperatorWindowTest, LeavingThePasswordDialogChangesNothing)
{
    open();
    clickRow(QStringLiteral("admin"));
    const QString before = pd(QStringLiteral("admin"));
    // Text is typed before leaving, so this shows that quit discards it. Neither the check of the
    // old password nor a message may follow.
    whenModal<Tmmlr1_fm>([](Tmmlr1_fm *d) {
        d->Edit1->setText(QStringLiteral("1"));
        d->Edit2->setText(QStringLiteral("2"));
        d->quit();
    });
    w->BitBtn6->click();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(pd(QStringLiteral("admin")), before);
}

TEST_F(OperatorWindowTest, LegacyClearPasswordIsReplacedByTheSafeForm)
{
    addOperator(QStringLiteral("bob"), QStringLiteral("王五"), QStringLiteral("002"), QStringLiteral("4321"));
    open();
    clickRow(QStringLiteral("bob"));
    // 432 is the beginning of the stored 4321. The whole password has to match, so this attempt
    // must fail and leave the stored value as it was.
    answerPasswordChange(QStringLiteral("432"), QStringLiteral("5555"));
    w->BitBtn6->click();
    EXPECT_EQ(pd(QStringLiteral("bob")), QStringLiteral("4321")); // a prefix is no match
    Msg::log().clear();
    answerPasswordChange(QStringLiteral("4321"), QStringLiteral("5555"));
    w->BitBtn6->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("密码成功更改！")});
    const QString stored = pd(QStringLiteral("bob"));
    // The prefix marks the hashed form that replaces the clear text. The new password must not be
    // readable in it, yet check must accept it.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("5555")));
    EXPECT_TRUE(PasswordHash::check(QStringLiteral("5555"), stored));
}

TEST(PasswordChangeDialog, ChecksInOrder)
{
    struct Case {
        const char *e1, *e2, *e3;
        QString message;
        const char *focus;
    };
    // The first three rows each leave one edit empty, in the order of the edits, and each must
    // bring its own message. The last row fills all three and fails because the new password and
    // its repetition differ.
    const QVector<Case> cases = {
        {"", "1", "1", QStringLiteral("请重输新密码！"), "Edit1"},
        {"1", "", "1", QStringLiteral("请输入新确认密码！"), "Edit2"},
        {"1", "2", "", QStringLiteral("请重输确认密码！"), "Edit3"},
        {"1", "2", "3", QStringLiteral("新密码与确认密码不相符,请重输！"), "Edit3"},
    };
    for (const Case &c : cases) {
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        // Both globals are emptied first, so what they hold afterwards can only come from confirm.
        // A refused confirm must store nothing and leave the dialog open.
        OldPasswordInput.clear();
        NewPasswordInput.clear();
        Tmmlr1_fm d;
        d.show();
        d.activateWindow();
        d.Edit1->setText(QString::fromUtf8(c.e1));
        d.Edit2->setText(QString::fromUtf8(c.e2));
        d.Edit3->setText(QString::fromUtf8(c.e3));
        d.confirm();
        ASSERT_EQ(Msg::log().size(), 1);
        EXPECT_EQ(Msg::log().first().text, c.message);
        EXPECT_EQ(Msg::log().first().title, QStringLiteral("提示"));
        EXPECT_EQ(Msg::log().first().icon, Msg::Icon::Information);
        EXPECT_TRUE(OldPasswordInput.isEmpty());
        EXPECT_TRUE(d.isVisible());
    }
    Msg::setAnswerer(nullptr);
}

TEST(PasswordDialog, DropsNonDigitsWithTheMessage)
{
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    TDialogfm d;
    d.show();
    QTest::keyClick(d.Edit1, Qt::Key_5);
    QTest::keyClick(d.Edit1, Qt::Key_A);
    QTest::keyClick(d.Edit1, Qt::Key_7);
    // The letter is dropped and the digits on either side of it stay. One message in the log means
    // that the digits were taken silently.
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("57"));
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().first().text, QStringLiteral("密码为数字且最大长度为7位"));
    Msg::setAnswerer(nullptr);
}

TEST_F(OperatorWindowTest, ClosingClearsTheWindowPointer)
{
    open();
    w->BitBtn7->click();
    // The window frees itself through deferred deletion, which does not happen until it is forced
    // here. Only then are the pointer and the query checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(userfm, nullptr);
    EXPECT_FALSE(dbhouse->quserk.isOpen());
    // The window is already gone, so TearDown must not delete it again.
    w = nullptr;
}

} // namespace
