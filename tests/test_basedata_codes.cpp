/*
 * Exercises the code-table screens end to end: system codes, service types and learner-vehicle
 * types, from the plain check, insert and search functions up to the list windows and their
 * dialogs. The tests share one fixture, which answers message boxes by itself and lets a test read
 * back the texts that were shown. Window tests set the global form pointer, show the window, drive
 * its fields and buttons by name, then compare the database, the grid and the status bar. Dialogs
 * opened by a button run modally, so their script has to be registered before the click. The
 * closing tests cover writes that a database trigger silently drops, and the menu commands that
 * open the windows.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "basedata/LearnerVehicleTypes.h"
#include "core/SelectedRowId.h"
#include "basedata/ServiceTypes.h"
#include "basedata/SystemCodes.h"
#include "basedata/TFormfwlx.h"
#include "basedata/TFormxgfwlx.h"
#include "basedata/TFormxtbmcx.h"
#include "basedata/TFormxxcx.h"
#include "basedata/TFormxzcx.h"
#include "basedata/TFormxzfwlx.h"
#include "basedata/TFormxzxtbm.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/Pinyin.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// Has to stay in the global namespace: GoogleTest finds printers by argument-dependent lookup on
// QString, which would not look into the unnamed namespace below. Without it a failed comparison
// would not print as readable quoted text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// GoogleTest builds a new fixture object for each test, so a changed answerYes does not carry over
// to the next one.
class CodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // answerYes is read when the question comes up, not here, so a test can change its reply
        // between two clicks. Boxes that are not yes/no questions get true.
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
    }
    void TearDown() override
    {
        // windows closed by a test go before the data module does
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The answerer captured this fixture, so it has to be removed before the object is
        // destroyed.
        Msg::setAnswerer(nullptr);
    }

    // Returns the logged texts oldest first, confirmation questions included, so last() is the
    // latest box. Clear Msg::log() first when a test wants to prove that nothing was shown.
    QStringList messages()
    {
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }
    // Reads by row index and keeps the query's own row order, so callers can check sorting as well
    // as content.
    QStringList column(db::Query &q, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r)
            out << db::Query::displayText(q.valueAt(r, q.fieldIndex(field)));
        return out;
    }
    // Uses a query of its own, so the shared list query behind an open window keeps its rows and
    // position.
    QStringList column(const QString &sql, const QString &field)
    {
        db::Query q(&p.conn());
        q.setSql(sql);
        q.open();
        return column(q, field);
    }
    // Leaves a field the way an operator does: the focus moves elsewhere.
    static void leave(QWidget *from, QWidget *to)
    {
        // The field must really hold the focus first, otherwise moving on gives it no focus-out
        // and the on-leave logic does not run. Events are processed after each step so that both
        // changes are delivered.
        from->setFocus();
        QApplication::processEvents();
        to->setFocus();
        QApplication::processEvents();
    }
    // Finds a widget by object name, a push button unless T says otherwise. It uses EXPECT because
    // a fatal ASSERT cannot be used in a function that returns a value.
    template <class T = QPushButton>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    TempProgram p;
    // The reply to yes/no questions; set it to false before a click to play the operator who
    // declines.
    bool answerYes = true;
};

// ---- system codes ----

TEST_F(CodesTest, SystemCodeChecks)
{
    // The one stored name that the duplicate case collides with.
    p.exec("insert into jx_xtbmb(xtbm,bmmc,pyzjh,bz) values('01','汉族','hz','民族')");
    // The table also shows what is accepted: an empty code, initials already in use (hz), a code
    // already in use (01) and a category typed freely.
    struct Case {
        SystemCodes::Entry e;
        SystemCodes::Check want;
        QString message;
    } cases[] = {
        {{"02", "", "", "民族"}, SystemCodes::Check::NameEmpty, "名称不能为空！"},
        {{"02", "回族", "hz", ""}, SystemCodes::Check::CategoryEmpty, "名称类别不能为空！"},
        // unique over the whole table, whatever the category
        {{"09", "汉族", "hz", "职务"}, SystemCodes::Check::NameDuplicate, "名称重复，不能保存！"},
        {{"", "回族", "hz", "民族"}, SystemCodes::Check::Ok, ""},
        {{"01", "经理", "jl", "自定义类别"}, SystemCodes::Check::Ok, ""},
    };
    // Checks the result and its text separately; Ok maps to an empty message.
    for (const Case &c : cases) {
        EXPECT_EQ(SystemCodes::validate(p.conn(), c.e), c.want) << c.e.bmmc.toStdString();
        EXPECT_EQ(SystemCodes::message(c.want), c.message);
    }
}

// The counts pin down the matching rules. Code "1" finds only 11 and not 01, so codes match from
// the start. Name "h" finds hz, hz and hs, and "H" with code "0" still finds two, so case does not
// matter. The row with an empty code is found as long as no code is asked for.
TEST_F(CodesTest, SystemCodeSearchByCodeAndNameOrInitials)
{
    const char *rows[][4] = {{"01", "汉族", "hz", "民族"}, {"02", "回族", "hz", "民族"}, {"11", "经理", "jl", "职务"},
                             {"", "红色", "hs", "车辆颜色"}};
    for (auto &r : rows)
        p.exec("insert into jx_xtbmb(xtbm,bmmc,pyzjh,bz) values(:a,:b,:c,:d)",
               {{"a", QString(r[0])}, {"b", QString(r[1])}, {"c", QString(r[2])}, {"d", QString(r[3])}});
    db::Query &q = p.dbh().qbmcx;
    const QVector<std::tuple<QString, QString, int>> searches = {
        {"", "", 4}, {"0", "", 2}, {"1", "", 1}, {"", "h", 3}, {"", "汉", 1}, {"0", "H", 2}, {"", "jl", 1}, {"2", "", 0}};
    for (const auto &[code, name, n] : searches) {
        SystemCodes::search(q, code, name);
        EXPECT_EQ(q.recordCount(), n) << code.toStdString() << "/" << name.toStdString();
    }
    // The last search left no rows, so four rows here prove that openAll drops the earlier filter.
    SystemCodes::openAll(q);
    EXPECT_EQ(column(q, "bmmc").size(), 4);
}

// Follows one list window through search, a declined and an accepted delete, an empty result and
// closing. The window works on the shared qbmcx query, so the test can read its rows directly.
TEST_F(CodesTest, SystemCodeListSearchDeleteAndCount)
{
    p.exec("insert into jx_xtbmb(xtbm,bmmc,pyzjh,bz) values('01','汉族','hz','民族')");
    p.exec("insert into jx_xtbmb(xtbm,bmmc,pyzjh,bz) values('02','回族','hz','民族')");
    p.exec("insert into jx_xtbmb(xtbm,bmmc,pyzjh,bz) values('03','白色','bs','车辆颜色')");
    auto *w = new TFormxtbmcx;
    Formxtbmcx = w;
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("系统编码信息管理"));
    db::Query &q = p.dbh().qbmcx;
    ASSERT_TRUE(q.isOpen());
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(w->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));

    // Of hz, hz and bs, two initials match "h"; the 白色 row stays in the table but leaves the list.
    child<QLineEdit>(w, "Edit2")->setText("h");
    child(w, "BitBtn1")->click();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(w->StatusBar1->text(1), "2");

    // No keeps the row, Yes deletes the current one and reruns the search
    w->DBGrid1->locate("bmmc", QStringLiteral("回族"));
    // Declining must leave all three rows in the table.
    answerYes = false;
    child(w, "BitBtn3")->click();
    EXPECT_EQ(p.count("jx_xtbmb"), 3);
    answerYes = true;
    child(w, "BitBtn3")->click();
    EXPECT_EQ(messages().last(), QStringLiteral("您确定要删除回族记录吗？"));
    EXPECT_EQ(Msg::log().last().title, QStringLiteral("询问"));
    // Two rows remain in the table but one in the list, because the rerun search still filters on
    // "h" and 白色 does not match it.
    EXPECT_EQ(column("select * from jx_xtbmb order by bmmc", "bmmc"), (QStringList{"汉族", "白色"}));
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(w->StatusBar1->text(1), "1");

    // an empty list: delete and export do nothing
    child<QLineEdit>(w, "Edit1")->setText("zz");
    child(w, "BitBtn1")->click();
    // An unchanged log size shows that neither button asked a question or reported anything.
    const int shown = Msg::log().size();
    child(w, "BitBtn3")->click();
    child(w, "BitBtn4")->click();
    EXPECT_EQ(Msg::log().size(), shown);

    child(w, "BitBtn5")->click(); // 返回
    // The test runs no event loop of its own, so pending deletions are delivered by hand before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Formxtbmcx, nullptr);
    EXPECT_FALSE(q.isOpen());
}

// Covers the dialog's automatic initials, the order of its checks and repeated saving while the
// list window stays open behind it.
TEST_F(CodesTest, NewSystemCodeDialog)
{
    p.exec("insert into jx_xtbmb(xtbm,bmmc,pyzjh,bz) values('01','经理','jl','职务')");
    auto *list = new TFormxtbmcx;
    Formxtbmcx = list;
    list->show();
    // The dialog lives on the stack but has the list as its parent. It must go out of scope before
    // the list is deleted, since a Qt parent deletes its remaining children.
    TFormxzxtbm dlg(list);
    // Focus checks mean nothing unless the window is active, so the test stops here if it cannot
    // be activated.
    ASSERT_TRUE(showActive(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新增系统编码"));
    EXPECT_TRUE(dlg.ComboBox1->currentText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dlg.Edit1);
    for (const char *c : {"民族", "职称", "职务", "车型", "车辆颜色"})
        EXPECT_GE(dlg.ComboBox1->findText(QString::fromUtf8(c)), 0) << c;

    // leaving the name fills the initials
    dlg.Edit2->setText(QStringLiteral("汉族"));
    leave(dlg.Edit2, dlg.Edit3);
    EXPECT_EQ(dlg.Edit3->text(), "hz");
    // initials typed by hand are replaced when the field is left
    dlg.Edit3->setText("xx");
    // Edit2 still holds 汉族, so leaving the initials field computes hz again and overwrites xx.
    leave(dlg.Edit3, dlg.ComboBox1);
    EXPECT_EQ(dlg.Edit3->text(), "hz");

    // the checks in order, each focusing its field
    dlg.Edit2->clear();
    dlg.BitBtn1->click();
    EXPECT_EQ(messages().last(), QStringLiteral("名称不能为空！"));
    EXPECT_EQ(QApplication::focusWidget(), dlg.Edit2);
    // This name is already stored and the category is still empty, so both faults are present. The
    // category message comes first, and the duplicate shows only once the category is filled in.
    dlg.Edit2->setText(QStringLiteral("经理"));
    dlg.BitBtn1->click();
    EXPECT_EQ(messages().last(), QStringLiteral("名称类别不能为空！"));
    dlg.ComboBox1->setEditText(QStringLiteral("民族"));
    dlg.BitBtn1->click();
    EXPECT_EQ(messages().last(), QStringLiteral("名称重复，不能保存！"));
    EXPECT_EQ(p.count("jx_xtbmb"), 1);

    // saved: ready for the next entry in the same category; code may be empty and repeat
    Msg::log().clear();
    // Both names give the initials hz and both codes are empty, so the second round proves that
    // neither has to be unique. The category is not set again, because it survives a save.
    for (const char *name : {"汉族", "回族"}) {
        dlg.Edit1->setText("");
        dlg.Edit2->setText(QString::fromUtf8(name));
        leave(dlg.Edit2, dlg.Edit3);
        dlg.BitBtn1->click();
        EXPECT_TRUE(dlg.Edit1->text().isEmpty());
        EXPECT_TRUE(dlg.Edit2->text().isEmpty());
        EXPECT_TRUE(dlg.Edit3->text().isEmpty());
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("民族"));
        EXPECT_EQ(QApplication::focusWidget(), dlg.Edit1);
    }
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(column("select * from jx_xtbmb where bz='民族' order by iid", "pyzjh"), (QStringList{"hz", "hz"}));
    EXPECT_EQ(column("select * from jx_xtbmb where bz='民族' order by iid", "xtbm"), (QStringList{"", ""}));
    // the list shows the new rows at once
    EXPECT_EQ(p.dbh().qbmcx.recordCount(), 3);
    // One row from the setup plus the two just saved; the list was refreshed without any action in
    // its window.
    EXPECT_EQ(list->DBGrid1->model()->rowCount(), 3);
    dlg.close();
    list->close();
}

// Return must act like Tab from field to field.
TEST_F(CodesTest, EnterMovesThroughTheNewCodeFields)
{
    TFormxzxtbm dlg;
    ASSERT_TRUE(showActive(&dlg));
    QWidget *chain[] = {dlg.Edit1, dlg.Edit2, dlg.Edit3, dlg.ComboBox1};
    // Stops one short of the end because each step looks at chain[i + 1].
    for (int i = 0; i < 3; ++i) {
        chain[i]->setFocus();
        QTest::keyClick(chain[i], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), chain[i + 1]) << i;
    }
}

// The button's click does not return until the dialog has closed, so the dialog is filled in from
// a callback.
TEST_F(CodesTest, NewButtonShowsTheDialogModally)
{
    auto *w = new TFormxtbmcx;
    Formxtbmcx = w;
    w->show();
    bool seen = false;
    // Must be registered before the click below. Capturing by reference works because the callback
    // runs while this function is still waiting in that click.
    whenModal([&](QWidget *m) {
        auto *dlg = qobject_cast<TFormxzxtbm *>(m);
        seen = dlg && dlg->parentWidget() == w;
        if (!dlg)
            return;
        dlg->Edit2->setText(QStringLiteral("红色"));
        dlg->Edit3->setText("hs");
        dlg->ComboBox1->setEditText(QStringLiteral("车辆颜色"));
        dlg->BitBtn1->click();
        // A save leaves the dialog open for the next entry, so it has to be closed here or the
        // click on the list would not return.
        dlg->BitBtn2->click();
    });
    child(w, "BitBtn2")->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(p.scalar("select bz from jx_xtbmb where bmmc='红色'"), QStringLiteral("车辆颜色"));
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    w->close();
}

// ---- service types ----

TEST_F(CodesTest, ServiceTypeChecksAndConversions)
{
    // The name that the duplicate case collides with, and the fee that must survive the refused
    // writes further down.
    p.exec("insert into jx_fwlxb(lxmc,pyzjh,sfbz) values('普通班','ptb',3000)");
    // 普通班 appears twice on purpose: refused with the duplicate check on, accepted with it off, as
    // is needed when an existing row keeps its name.
    struct Case {
        ServiceTypes::Entry e;
        bool duplicateCheck;
        QString want;
    } cases[] = {
        {{"", "", "100", "", ""}, true, "类型名称不能为空！"},
        {{"周末班", "zmb", "", "", ""}, true, "收费标准不能为空！"},
        {{"普通班", "ptb", "100", "", ""}, true, "名称重复，不能保存！"},
        {{"普通班", "ptb", "100", "", ""}, false, ""},
        {{"周末班", "zmb", "-", "", ""}, true, ""}, // refused only by the conversion
    };
    for (const Case &c : cases)
        EXPECT_EQ(ServiceTypes::validate(p.conn(), c.e, c.duplicateCheck), c.want) << c.e.lxmc.toStdString();

    // a fee that is no number writes nothing
    for (const char *fee : {"-", ".", "1-2", "abc"}) {
        // Validation only refuses an empty fee, so a text such as "-" gets as far as the write and
        // is stopped there by an exception.
        EXPECT_THROW(ServiceTypes::insert(p.conn(), {"周末班", "zmb", fee, "", ""}), db::DbError) << fee;
        EXPECT_THROW(ServiceTypes::update(p.conn(), 1, {"普通班", "ptb", fee, "x", "y"}), db::DbError) << fee;
    }
    // Still one row with a fee of 3000: neither the inserts nor the updates left anything behind.
    EXPECT_EQ(p.count("jx_fwlxb"), 1);
    EXPECT_EQ(p.scalar("select sfbz from jx_fwlxb"), "3000");
    // A negative fee with decimals is a valid number and is stored as such.
    ServiceTypes::insert(p.conn(), {"周末班", "zmb", "-12.5", "周末", "备"});
    EXPECT_EQ(p.scalar("select sfbz from jx_fwlxb where lxmc='周末班'"), "-12.5");
}

// The full list has a sort order of its own, while a search returns its hits in entry order: "z"
// gives 周末班 before 早班, the reverse of the full list. "vip" finds VIP班, so case is ignored.
TEST_F(CodesTest, ServiceTypeSearchMatchesNameOrInitialsInEntryOrder)
{
    for (const char *n : {"周末班", "普通班", "早班", "VIP班"})
        ServiceTypes::insert(p.conn(), {QString::fromUtf8(n), GetPinyinInitials(QString::fromUtf8(n)), "1", "", ""});
    db::Query &q = p.dbh().qfwcx;
    ServiceTypes::openAll(q);
    EXPECT_EQ(column(q, "lxmc"), (QStringList{"VIP班", "普通班", "早班", "周末班"}));
    ServiceTypes::search(q, "z");
    EXPECT_EQ(column(q, "lxmc"), (QStringList{"周末班", "早班"}));
    ServiceTypes::search(q, QStringLiteral("普"));
    EXPECT_EQ(column(q, "lxmc"), (QStringList{"普通班"}));
    ServiceTypes::search(q, "vip");
    EXPECT_EQ(column(q, "lxmc"), (QStringList{"VIP班"}));
}

// Runs through typing filter, refusals, a successful save and Return navigation in one dialog, so
// later steps build on what earlier ones left in the fields.
TEST_F(CodesTest, NewServiceTypeDialog)
{
    p.exec("insert into jx_fwlxb(lxmc,pyzjh,sfbz) values('普通班','ptb',3000)");
    auto *list = new TFormfwlx;
    Formfwlx = list;
    list->show();
    EXPECT_EQ(list->StatusBar1->text(1), "1");
    TFormxzfwlx dlg(list);
    ASSERT_TRUE(showActive(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新增服务类型"));
    EXPECT_EQ(QApplication::focusWidget(), dlg.Edit2);

    // the fee field drops what can never make an amount
    dlg.Edit4->setFocus();
    // The a, the comma and the e are dropped and 3, 8, 0, 0 remain. Without the e no exponent can
    // be typed.
    QTest::keyClicks(dlg.Edit4, "3a8,0e0");
    EXPECT_EQ(dlg.Edit4->text(), "3800");

    // The fee still holds 3800 from the typing above, so only the name can be the reason for a
    // refusal.
    const QVector<QPair<QString, QString>> refusals = {
        {"", "类型名称不能为空！"}, {QStringLiteral("普通班"), "名称重复，不能保存！"}};
    for (const auto &[name, message] : refusals) {
        dlg.Edit2->setText(name);
        dlg.BitBtn1->click();
        EXPECT_EQ(messages().last(), message);
    }
    dlg.Edit2->setText(QStringLiteral("周末班"));
    dlg.Edit4->clear();
    dlg.BitBtn1->click();
    EXPECT_EQ(messages().last(), QStringLiteral("收费标准不能为空！"));
    // A lone minus sign is not empty, so it passes the field check and is refused by the
    // conversion, with that function's own wording.
    dlg.Edit4->setText("-");
    dlg.BitBtn1->click();
    EXPECT_EQ(Msg::log().last().text, TypedText::refusal("收费标准", "-", "金额"));
    EXPECT_EQ(p.count("jx_fwlxb"), 1);

    // leaving the name sets the initials; a save clears the fields for the next entry
    dlg.Edit2->setText(QStringLiteral("周末班"));
    leave(dlg.Edit2, dlg.Edit3);
    EXPECT_EQ(dlg.Edit3->text(), "zmb");
    dlg.Edit4->setText("4200.5");
    dlg.Edit5->setText(QStringLiteral("周六周日"));
    dlg.Edit6->setText(QStringLiteral("备注"));
    Msg::log().clear();
    dlg.BitBtn1->click();
    EXPECT_TRUE(messages().isEmpty());
    // Joins four columns to compare them at once. In SQL a single null would make the whole result
    // null, so this also proves that none is null.
    EXPECT_EQ(p.scalar("select pyzjh||'|'||sfbz||'|'||fwbz||'|'||bz from jx_fwlxb where lxmc='周末班'"),
              QStringLiteral("zmb|4200.5|周六周日|备注"));
    // Makes sure the fee was stored as a number and not as the text that was typed.
    EXPECT_EQ(p.scalar("select typeof(sfbz) from jx_fwlxb where lxmc='周末班'"), "real");
    for (QLineEdit *e : {dlg.Edit2, dlg.Edit3, dlg.Edit4, dlg.Edit5, dlg.Edit6})
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dlg.Edit2);
    EXPECT_EQ(list->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(list->StatusBar1->text(1), "2");

    QWidget *chain[] = {dlg.Edit2, dlg.Edit3, dlg.Edit4, dlg.Edit5, dlg.Edit6};
    for (int i = 0; i < 4; ++i) {
        chain[i]->setFocus();
        QTest::keyClick(chain[i], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), chain[i + 1]) << i;
    }
    dlg.close();
    list->close();
}

// Editing must return the list to the row that was clicked, and must not let the name or initials
// change. The middle row of three is used so that falling back to the first or last row would be
// noticed.
TEST_F(CodesTest, ModifyServiceTypeKeepsNameAndRelocatesTheRow)
{
    for (const char *n : {"A班", "B班", "C班"})
        ServiceTypes::insert(p.conn(), {QString::fromUtf8(n), "x", "100", "", ""});
    auto *w = new TFormfwlx;
    Formfwlx = w;
    w->show();
    ASSERT_TRUE(w->DBGrid1->locate("lxmc", QStringLiteral("B班")));
    // a click remembers the row
    const QModelIndex cell = w->DBGrid1->model()->index(1, 1);
    // A real mouse click is needed here, because this is what stores the row's id in
    // SelectedRowId.
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(cell).center());
    const qint64 bId = p.scalar("select iid from jx_fwlxb where lxmc='B班'").toLongLong();
    EXPECT_EQ(SelectedRowId, bId);

    // The script makes one refused and one accepted attempt in the same dialog. Nothing closes it
    // by hand: the successful save does, which lets the click below return.
    whenModal([&](QWidget *m) {
        auto *dlg = qobject_cast<TFormxgfwlx *>(m);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改服务类型"));
        EXPECT_EQ(dlg->Edit2->text(), QStringLiteral("B班"));
        EXPECT_FALSE(dlg->Edit2->isEnabled());
        EXPECT_FALSE(dlg->Edit3->isEnabled());
        EXPECT_EQ(dlg->Edit4->text(), "100");
        dlg->Edit4->clear();
        dlg->BitBtn1->click(); // refused, stays open
        dlg->Edit4->setText("250");
        dlg->Edit5->setText(QStringLiteral("新标准"));
        dlg->BitBtn1->click();
    });
    // the list stands elsewhere when the dialog closes: it goes back to the remembered row
    child(w, "BitBtn3")->click();
    // Compares the whole log, so an extra or missing box fails too.
    EXPECT_EQ(messages(), (QStringList{"收费标准不能为空！", "修改成功！"}));
    EXPECT_EQ(p.scalar("select lxmc||'|'||pyzjh||'|'||fwbz from jx_fwlxb where iid=" + QString::number(bId)),
              QStringLiteral("B班|x|新标准"));
    EXPECT_EQ(p.scalar("select sfbz from jx_fwlxb where iid=" + QString::number(bId)), "250");
    EXPECT_EQ(p.dbh().qfwcx.value("iid").toLongLong(), bId);
    // Row index 1 is B班 again, both in the query and in the grid.
    EXPECT_EQ(w->DBGrid1->currentRow(), 1);

    // delete asks with the name only
    child(w, "BitBtn4")->click();
    EXPECT_EQ(messages().last(), QStringLiteral("您确定要删除B班"));
    EXPECT_EQ(p.count("jx_fwlxb"), 2);
    EXPECT_EQ(w->StatusBar1->text(1), "2");
    w->close();
}

// ---- learner-vehicle types ----

TEST_F(CodesTest, LearnerVehicleTypeChecks)
{
    // This validate takes no connection, so it cannot look for duplicates; the same type may be
    // stored more than once.
    struct Case {
        LearnerVehicleTypes::Entry e;
        QString want;
    } cases[] = {
        {{"", "1", "", "5"}, "学习车型不能为空！"},
        {{"C1", "", "", "5"}, "收费标准不能为空！"},
        {{"C1", "1", "", ""}, "在训学员上限,不能为空！"},
        {{"C1", "1", "", "5"}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LearnerVehicleTypes::validate(c.e), c.want);
    // The first two pairs fail on the fee. The third has a valid fee but a cap of 99999999999, far
    // above the 32-bit limit of 2147483647.
    for (const auto &[fee, cap] : QVector<QPair<QString, QString>>{{"x", "5"}, {"-", "5"}, {"1", "99999999999"}})
        EXPECT_THROW(LearnerVehicleTypes::insert(p.conn(), {"C1", fee, "", cap}), db::DbError);
    EXPECT_EQ(p.count("jx_xxcxb"), 0);
}

// Differs from the service type dialog in two ways: the type may repeat, and the cap stays in its
// field after a save.
TEST_F(CodesTest, NewLearnerVehicleTypeDialog)
{
    auto *list = new TFormxxcx;
    Formxxcx = list;
    list->show();
    TFormxzcx dlg(list);
    ASSERT_TRUE(showActive(&dlg));
    EXPECT_EQ(QApplication::focusWidget(), dlg.Edit1);
    EXPECT_NE(dlg.findChild<QLabel *>(), nullptr);

    // the cap takes digits only
    dlg.Edit4->setFocus();
    // Only 1 and 2 get through; the letter, the minus sign and the point are dropped.
    QTest::keyClicks(dlg.Edit4, "1a-2.");
    EXPECT_EQ(dlg.Edit4->text(), "12");
    dlg.Edit4->clear();

    // A null focus means that the step does not check where the focus went.
    struct Step {
        QString type, fee, cap, message;
        QWidget *focus;
    } steps[] = {
        {"", "3800", "5", "学习车型不能为空！", dlg.Edit1},
        {"C1", "", "5", "收费标准不能为空！", dlg.Edit2},
        {"C1", "3800", "", "在训学员上限,不能为空！", nullptr},
    };
    for (const Step &s : steps) {
        // Starts each step in a field that no check points to, so finding the focus in the
        // expected field proves that the refusal moved it there.
        dlg.Edit3->setFocus();
        dlg.Edit1->setText(s.type);
        dlg.Edit2->setText(s.fee);
        dlg.Edit4->setText(s.cap);
        dlg.BitBtn1->click();
        EXPECT_EQ(messages().last(), s.message);
        if (s.focus)
            EXPECT_EQ(QApplication::focusWidget(), s.focus) << s.message.toStdString();
    }
    EXPECT_EQ(p.count("jx_xxcxb"), 0);

    // the same type twice; the cap stays for the next entry
    Msg::log().clear();
    dlg.Edit4->setText("8");
    // The second round stores C1 again with another fee and does not set the cap, which is still 8
    // from before the loop.
    for (const char *fee : {"3800", "3900"}) {
        dlg.Edit1->setText("C1");
        dlg.Edit2->setText(QString::fromLatin1(fee));
        dlg.Edit3->setText(QStringLiteral("小车"));
        dlg.BitBtn1->click();
        EXPECT_TRUE(dlg.Edit1->text().isEmpty());
        EXPECT_TRUE(dlg.Edit2->text().isEmpty());
        EXPECT_TRUE(dlg.Edit3->text().isEmpty());
        EXPECT_EQ(dlg.Edit4->text(), "8");
        EXPECT_EQ(QApplication::focusWidget(), dlg.Edit1);
    }
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(column("select * from jx_xxcxb order by iid", "sfbz"), (QStringList{"3800", "3900"}));
    EXPECT_EQ(p.scalar("select count(*) from jx_xxcxb where xxcx='C1' and sx=8 and bz='小车'"), "2");
    EXPECT_EQ(list->DBGrid1->model()->rowCount(), 2);

    // a fee that is no number: the engine's refusal, nothing written
    dlg.Edit1->setText("C2");
    dlg.Edit2->setText("-");
    dlg.BitBtn1->click();
    EXPECT_EQ(Msg::log().last().text, TypedText::refusal("收费标准", "-", "金额"));
    EXPECT_EQ(p.count("jx_xxcxb"), 2);

    QWidget *chain[] = {dlg.Edit1, dlg.Edit2, dlg.Edit3};
    for (int i = 0; i < 2; ++i) {
        chain[i]->setFocus();
        QTest::keyClick(chain[i], Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), chain[i + 1]) << i;
    }
    dlg.close();
    list->close();
}

// Rows are entered as C1, C2, B2, C1 and listed by type. Type and fee filters must both hold: "B"
// with 3800 finds nothing, because B2 costs 6500.
TEST_F(CodesTest, LearnerVehicleTypeListSearchAndDelete)
{
    for (const auto &[type, fee] : QVector<QPair<QString, double>>{{"C1", 3800}, {"C2", 3800}, {"B2", 6500}, {"C1", 4000}})
        p.exec("insert into jx_xxcxb(xxcx,sfbz,sx) values(:t,:f,5)", {{"t", type}, {"f", fee}});
    auto *w = new TFormxxcx;
    Formxxcx = w;
    w->show();
    db::Query &q = p.dbh().qxxcx;
    EXPECT_EQ(column(q, "xxcx"), (QStringList{"B2", "C1", "C1", "C2"}));

    // "3800.0" finds the same rows as "3800", so fees are compared as numbers and not as text;
    // "c1" shows that case is ignored.
    const QVector<std::tuple<QString, QString, int>> searches = {
        {"", "", 4}, {"C", "", 3}, {"c1", "", 2}, {"", "3800", 2}, {"C", "3800.0", 2}, {"B", "3800", 0}};
    for (const auto &[type, fee, n] : searches) {
        w->Edit1->setText(type);
        w->Edit2->setText(fee);
        w->BitBtn1->click();
        EXPECT_EQ(q.recordCount(), n) << type.toStdString() << "/" << fee.toStdString();
        EXPECT_EQ(w->StatusBar1->text(1), QString::number(n));
    }
    // a fee that is no number: the error, the list unchanged
    w->Edit2->setText("-");
    w->BitBtn1->click();
    EXPECT_EQ(Msg::log().last().text, TypedText::refusal("收费标准", "-", "金额"));

    // Replaces the bad fee with a working filter, so that there is a list to delete from.
    w->Edit1->setText("C");
    w->Edit2->setText("");
    w->BitBtn1->click();
    w->DBGrid1->locate("xxcx", "C2");
    w->BitBtn3->click();
    EXPECT_EQ(messages().last(), QStringLiteral("您确定要删除C2记录吗？"));
    // Only C2 is gone. The search is run again with "C", which leaves the two C1 rows in the list
    // while B2 stays only in the table.
    EXPECT_EQ(column("select * from jx_xxcxb order by iid", "xxcx"), (QStringList{"C1", "B2", "C1"}));
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(w->StatusBar1->text(1), "2");
    w->close();
}

// Fees stored by another program, with fractions of a cent or of great size:
// both lists show them to the cent, never in exponent form.
TEST_F(CodesTest, FeeStandardsAreShownToTheCent)
{
    // 2.675 has no exact binary form and is stored slightly below that value, so rounding the raw
    // double would give 2.67; the lists must show 2.68. 1e-6 rounds to 0, and 1e15 must appear
    // with all its digits.
    const double fees[] = {1e15, 1e-6, 2.675, 100.0 / 3};
    const QStringList shown = {"1000000000000000", "0", "2.68", "33.33"};
    int n = 0;
    for (double fee : fees) {
        // The names run from 1班 to 4班 in the order of the fees, so the rows can be compared with
        // the expected texts one by one.
        const QString name = QStringLiteral("%1班").arg(++n);
        p.exec("insert into jx_fwlxb(lxmc,pyzjh,sfbz) values(:n,'b',:f)", {{"n", name}, {"f", fee}});
        p.exec("insert into jx_xxcxb(xxcx,sfbz,sx) values(:n,:f,5)", {{"n", name}, {"f", fee}});
    }
    auto *services = new TFormfwlx;
    Formfwlx = services;
    services->show();
    // The same stored column has a different heading in each window: 收费金额 here and 收费标准 in the
    // other.
    EXPECT_EQ(ColumnTexts(services->DBGrid1, QStringLiteral("收费金额")), shown);
    services->close();
    auto *types = new TFormxxcx;
    Formxxcx = types;
    types->show();
    EXPECT_EQ(ColumnTexts(types->DBGrid1, QStringLiteral("收费标准")), shown);
    types->close();
}

// ---- menu ----

// ---- writes another tool's trigger drops ----

TEST_F(CodesTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    p.exec("insert into jx_xtbmb(xtbm,bmmc,pyzjh,bz) values('01','汉族','hz','民族')");
    p.exec("insert into jx_fwlxb(lxmc,pyzjh,sfbz,fwbz,bz) values('普通班','ptb',3000,'平日','')");
    p.exec("insert into jx_xxcxb(xxcx,sfbz,bz,sx) values('C1',4000,'',50)");
    // Works because each table holds exactly one row, so no condition is needed to pick it.
    auto iid = [&](const char *table) { return p.scalar(QStringLiteral("select iid from ") + table).toLongLong(); };
    db::Connection &c = p.conn();
    // Each pair names a trigger event and the write it hits. The last argument reads the rows of
    // all three tables, where no change may show.
    ExpectDroppedWritesSaveNothing(p, {
        {"before insert on jx_xtbmb", [&] { SystemCodes::insert(c, {"02", QStringLiteral("回族"), "hz", QStringLiteral("民族")}); }},
        {"before delete on jx_xtbmb", [&] { SystemCodes::remove(c, iid("jx_xtbmb")); }},
        {"before insert on jx_fwlxb", [&] { ServiceTypes::insert(c, {QStringLiteral("周末班"), "zmb", "4200", "", ""}); }},
        {"before update on jx_fwlxb", [&] { ServiceTypes::update(c, iid("jx_fwlxb"), {QStringLiteral("普通班"), "ptb", "3500", "", ""}); }},
        {"before delete on jx_fwlxb", [&] { ServiceTypes::remove(c, iid("jx_fwlxb")); }},
        {"before insert on jx_xxcxb", [&] { LearnerVehicleTypes::insert(c, {"C2", "4500", "", "30"}); }},
        {"before delete on jx_xxcxb", [&] { LearnerVehicleTypes::remove(c, iid("jx_xxcxb")); }},
    }, [&] { return p.rowsOf({"jx_xtbmb", "jx_fwlxb", "jx_xxcxb"}); });
    // a row another program deleted meanwhile is no failure
    const qint64 gone = iid("jx_fwlxb");
    // The id is kept from before the delete, so both calls below aim at a row that no longer
    // exists. They must return without throwing, unlike a write that was dropped while its row is
    // still there.
    p.exec("delete from jx_fwlxb");
    ServiceTypes::update(c, gone, {QStringLiteral("普通班"), "ptb", "3500", "", ""});
    ServiceTypes::remove(c, gone);
    EXPECT_EQ(p.count("jx_fwlxb"), 0);
}

// The same dropped write seen from the dialog: the operator must get the error, keep the typed
// text and be able to try again.
TEST_F(CodesTest, AModifyAnotherToolsTriggerDropsShowsTheErrorAndNoSuccess)
{
    ServiceTypes::insert(p.conn(), {QStringLiteral("普通班"), "ptb", "3000", "", ""});
    // The dialog loads its fields from this query, so it has to be open and on a row first.
    ServiceTypes::openAll(p.dbh().qfwcx);
    TFormxgfwlx dlg;
    dlg.loadFrom(p.dbh().qfwcx);
    dlg.show();
    dlg.Edit4->setText("3500");
    Msg::log().clear();
    // In SQLite raise(ignore) skips the row without raising an error, so the statement itself
    // appears to succeed and the loss must be noticed some other way.
    p.exec("create trigger mytool_skip before update on jx_fwlxb begin select raise(ignore); end");
    dlg.BitBtn1->click();
    // Stops the test if the log is empty, since first() below needs an entry. Exactly one message
    // also rules out a success box after the error.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(Msg::notWrittenText())) << messages().first().toStdString();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(p.scalar("select sfbz from jx_fwlxb"), "3000");
    // once the trigger is gone the same text saves
    p.exec("drop trigger mytool_skip");
    // Nothing is typed again: the dialog still holds 3500, and the second click alone must save
    // it.
    dlg.BitBtn1->click();
    EXPECT_EQ(messages().last(), QStringLiteral("修改成功！"));
    EXPECT_EQ(p.scalar("select sfbz from jx_fwlxb"), "3500");
}

// Opening one list window from the menu closes the one before it and resets its global pointer, so
// at each step only the newest is set.
TEST_F(CodesTest, MenuItemsOpenTheListWindows)
{
    Dispatch("s_xtbmsz");
    ASSERT_NE(Formxtbmcx, nullptr);
    EXPECT_TRUE(p.dbh().qbmcx.isOpen());
    Dispatch("s_fwlxsz"); // closes the first
    EXPECT_EQ(Formxtbmcx, nullptr);
    ASSERT_NE(Formfwlx, nullptr);
    // No rows were entered in this test, so the count shown is 0.
    EXPECT_EQ(Formfwlx->StatusBar1->text(1), "0");
    Dispatch("s_xxcx");
    EXPECT_EQ(Formfwlx, nullptr);
    ASSERT_NE(Formxxcx, nullptr);
    EXPECT_EQ(Formxxcx->windowTitle(), QStringLiteral("学习车型"));
    Formxxcx->close();
    EXPECT_EQ(Formxxcx, nullptr);
}

} // namespace
