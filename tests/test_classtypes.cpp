/*
 * Checks class types (jx_bjb) and fee items (jx_fymcb), first through the ClassTypes and FeeItems
 * functions and then through the windows whose buttons lead to the same tables. Results are mostly
 * read back with SQL, so a test sees what was stored and not just what a window shows. The window
 * tests answer messages through Msg::setAnswerer and put nullptr back at the end, because that
 * setting outlives the test. The last two tests install SQLite triggers that swallow a write and
 * expect the tables, and the text in the window, to stay as they were.
 */
#include "StudentFixture.h"

#include "basedata/ClassTypes.h"

#include <gtest/gtest.h>

namespace {
// gtest builds a new fixture object for each test, so p and its tables start fresh; the exact row
// counts below depend on that.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { fixture::createTables(p); }
    TempProgram p;
};
} // namespace

// The name is the key: saving C1 twice changes one row from 0 to 2800. An empty return value means
// success, and other text is the message for the operator.
TEST_F(CatalogueTest, ClassTypeSaveReplacesByName)
{
    EXPECT_EQ(ClassTypes::save(p.conn(), "", "100"), "班型名称不能为空！");
    // An empty amount is accepted and stored as 0, while an empty name is refused.
    EXPECT_EQ(ClassTypes::save(p.conn(), "C1", ""), "");
    EXPECT_EQ(p.scalar("select dj from jx_bjb where bjmc='C1'"), "0");
    EXPECT_EQ(ClassTypes::save(p.conn(), "C1", "2800"), "");
    EXPECT_EQ(ClassTypes::save(p.conn(), "B2", "2850.5"), "");
    EXPECT_EQ(p.scalar("select count(*) from jx_bjb where bjmc='C1'"), "1");
    EXPECT_EQ(ClassTypes::tuitionText(p.conn(), "C1"), "2800");
    EXPECT_EQ(ClassTypes::tuitionText(p.conn(), "B2"), "2850.5");
    // An empty name and a name with no row both give "0", so the result can be used as an amount
    // either way.
    EXPECT_EQ(ClassTypes::tuitionText(p.conn(), ""), "0");
    EXPECT_EQ(ClassTypes::tuitionText(p.conn(), "没有"), "0");
    // The names come back sorted, not in the order of saving: C1 was stored before B2.
    EXPECT_EQ(ClassTypes::names(p.conn()), QStringList({"B2", "C1"}));
    // a bad amount is refused before anything is written
    EXPECT_FALSE(ClassTypes::save(p.conn(), "C1", "28OO").isEmpty());
    // The refused text above ends in two letters O, not zeros; the old 2800 must survive it.
    EXPECT_EQ(ClassTypes::tuitionText(p.conn(), "C1"), "2800");
    ClassTypes::remove(p.conn(), "C1");
    EXPECT_EQ(ClassTypes::names(p.conn()), QStringList({"B2"}));
}

// Mind the argument orders: add takes name, unit, price, initials, while update takes id, name,
// initials, unit, price.
TEST_F(CatalogueTest, FeeItemsKeepInitialsOfTheirName)
{
    EXPECT_EQ(FeeItems::add(p.conn(), "", "本", "5", ""), "费用名称不能为空！");
    EXPECT_EQ(FeeItems::add(p.conn(), "教材费", "本", "50", "jcf"), "");
    // The same name with another unit becomes a second row, unlike a class type, which is replaced
    // by name. The empty price is stored as 0.
    EXPECT_EQ(FeeItems::add(p.conn(), "教材费", "套", "", "jcf"), "");
    EXPECT_EQ(p.scalar("select count(*) from jx_fymcb where mc='教材费' and pyzjh='jcf'"), "2");
    EXPECT_EQ(p.scalar("select dj from jx_fymcb where dw='套'"), "0");
    EXPECT_EQ(FeeItems::units(p.conn()).size(), 2);
    // Both rows share name and initials, so the unit is what picks out the one to change.
    const qint64 iid = p.scalar("select iid from jx_fymcb where dw='本'").toLongLong();
    EXPECT_EQ(FeeItems::update(p.conn(), iid, "体检费", "tjf", "次", "30.5"), "");
    EXPECT_EQ(p.scalar("select mc||pyzjh||dw||dj from jx_fymcb where iid=:i", {{"i", iid}}), "体检费tjf次30.5");
    EXPECT_EQ(p.scalar("select count(*) from jx_fymcb where pyzjh like 'tj%'"), "1");
    // Letters, an exponent, a thousands comma, infinity and a third decimal are refused, and the
    // message quotes the text as typed. 30.5 passed just above.
    for (const char *bad : {"abc", "1e3", "1,000", "inf", "12.345"})
        EXPECT_EQ(FeeItems::update(p.conn(), iid, "体检费", "tjf", "次", bad),
                  QStringLiteral("单价：“%1”不是有效的金额！").arg(QLatin1String(bad)));
    EXPECT_EQ(p.scalar("select dj from jx_fymcb where iid=:i", {{"i", iid}}), "30.5");
    FeeItems::remove(p.conn(), iid);
    EXPECT_EQ(p.count("jx_fymcb"), 1);
}

#include "basedata/TFormbjgl.h"
#include "basedata/TFormfymcgl.h"
#include "basedata/TFormxgmc.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TEST_F(CatalogueTest, WindowsSaveAndRenameThroughTheirButtons)
{
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    auto *bj = new TFormbjgl;
    bj->show();
    bj->findChild<QLineEdit *>("Edit1")->setText("C1");
    bj->findChild<QLineEdit *>("Edit2")->setText("");
    bj->findChild<QPushButton *>("BitBtn1")->click();
    EXPECT_EQ(p.scalar("select dj from jx_bjb where bjmc='C1'"), "0");
    // The successful save cleared the name field, so the same click now runs into the empty-name
    // check.
    bj->findChild<QPushButton *>("BitBtn1")->click(); // empty name now
    EXPECT_EQ(Msg::log().last().text, "班型名称不能为空！");
    delete bj;

    auto *fy = new TFormfymcgl;
    fy->show();
    auto *name = fy->findChild<QLineEdit *>("Edit1");
    name->setText("教材费");
    // Setting the name alone fills in the initials: 教材费 gives jcf.
    EXPECT_EQ(fy->findChild<QLineEdit *>("Edit2")->text(), "jcf");
    fy->findChild<QLineEdit *>("Edit3")->setText("50");
    fy->findChild<QPushButton *>("BitBtn1")->click();
    // No unit was chosen. It has to be stored as an empty string, since in SQL a null would turn
    // the whole concatenation into null.
    EXPECT_EQ(p.scalar("select mc||pyzjh||dw from jx_fymcb"), "教材费jcf");
    EXPECT_EQ(p.scalar("select dj from jx_fymcb"), "50");
    p.dbh().qmccx.first();
    // The click on BitBtn3 does not return until the dialog closes, so the work inside the dialog
    // is queued first and runs in the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TFormxgmc *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Edit2->text(), "jcf");
        dlg->Edit1->setText("资料费");
        dlg->findChild<QPushButton *>("BitBtn1")->click();
    });
    fy->findChild<QPushButton *>("BitBtn3")->click();
    // Only the name was edited in the dialog; the initials followed from jcf to zlf.
    EXPECT_EQ(p.scalar("select mc||pyzjh from jx_fymcb"), "资料费zlf");
    delete fy;
    Msg::setAnswerer(nullptr);
}

#include "ModalHelper.h"

#include <QClipboard>

TEST_F(CatalogueTest, FeeItemInitialsStayTheOperatorsAndABadPriceKeepsTheDialog)
{
    // The log is shared between tests, and its first entry is read further down.
    Msg::log().clear();
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    auto *fy = new TFormfymcgl;
    showActive(fy);
    auto *initials = fy->findChild<QLineEdit *>("Edit2");
    EXPECT_FALSE(initials->isReadOnly());
    fy->findChild<QLineEdit *>("Edit1")->setText("教材费");
    initials->setText("JC");
    fy->findChild<QLineEdit *>("Edit3")->setText("50");
    fy->findChild<QPushButton *>("BitBtn1")->click();
    // Joining dj to text makes SQLite write the real number as 50.0; read by itself in the test
    // above it came back as 50.
    EXPECT_EQ(p.scalar("select mc||pyzjh||dj from jx_fymcb"), "教材费JC50.0");

    // the modify dialog: a bad price shows its message and the dialog stays as typed
    p.dbh().qmccx.first();
    QStringList seen;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxgmc *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->Edit2->isReadOnly());
        dlg->Edit2->setFocus();
        // Key events make QLineEdit emit textEdited, which setText does not, so this counts as the
        // operator's typing.
        QTest::keyClicks(dlg->Edit2, "x"); // typed by the operator: a rename keeps it
        dlg->Edit1->setText("资料费");
        dlg->Edit3->setText("1e3");
        dlg->findChild<QPushButton *>("BitBtn1")->click();
        seen << (dlg->isVisible() ? "open" : "closed") << dlg->Edit1->text() << dlg->Edit2->text()
             << dlg->Edit3->text();
        EXPECT_EQ(dlg->focusWidget(), dlg->Edit3);
        // a paste that is no price does not even reach the field
        QApplication::clipboard()->setText("-5,0");
        // Emptied first, so that the text recorded after the paste can come from the paste alone.
        dlg->Edit3->clear();
        dlg->Edit3->paste();
        seen << dlg->Edit3->text();
        dlg->Edit3->setText("60");
        // With a valid price this second click closes the dialog, which lets the BitBtn3 click
        // below return.
        dlg->findChild<QPushButton *>("BitBtn1")->click();
    });
    fy->findChild<QPushButton *>("BitBtn3")->click();
    EXPECT_EQ(seen, (QStringList{"open", "资料费", "JCx", "1e3", ""}));
    EXPECT_EQ(Msg::log().first().text, QStringLiteral("单价：“1e3”不是有效的金额！"));
    EXPECT_EQ(p.scalar("select mc||pyzjh||dj from jx_fymcb"), "资料费JCx60.0");

    // without typed initials a rename recomputes them
    p.dbh().qmccx.first();
    // The typed mark does not carry over to a new dialog: the stored JCx gives way to tjf.
    whenModal([](QWidget *d) {
        auto *dlg = qobject_cast<TFormxgmc *>(d);
        dlg->Edit1->setText("体检费");
        dlg->findChild<QPushButton *>("BitBtn1")->click();
    });
    fy->findChild<QPushButton *>("BitBtn3")->click();
    EXPECT_EQ(p.scalar("select mc||pyzjh from jx_fymcb"), "体检费tjf");
    delete fy;
    Msg::setAnswerer(nullptr);
}

TEST_F(CatalogueTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    // Both tables need a row beforehand, because an update or delete trigger fires per matching
    // row.
    ASSERT_EQ(ClassTypes::save(p.conn(), "C1", "2800"), "");
    ASSERT_EQ(FeeItems::add(p.conn(), "教材费", "本", "50", "jcf"), "");
    const qint64 item = p.scalar("select iid from jx_fymcb").toLongLong();
    db::Connection &c = p.conn();
    ExpectDroppedWritesSaveNothing(p, {
        // a save changes the class of its name, or adds one
        {"before update on jx_bjb", [&] { ClassTypes::save(c, " c1 ", "3000"); }},
        {"before insert on jx_bjb", [&] { ClassTypes::save(c, "B2", "3000"); }},
        {"before delete on jx_bjb", [&] { ClassTypes::remove(c, "C1"); }},
        {"before insert on jx_fymcb", [&] { FeeItems::add(c, "体检费", "次", "30", "tjf"); }},
        {"before update on jx_fymcb", [&] { FeeItems::update(c, item, "体检费", "tjf", "次", "30"); }},
        {"before delete on jx_fymcb", [&] { FeeItems::remove(c, item); }},
    }, [&] { return p.rowsOf({"jx_bjb", "jx_fymcb"}); });
}

TEST_F(CatalogueTest, AClassSaveAnotherToolsTriggerDropsShowsTheErrorAndKeepsTheText)
{
    Msg::log().clear();
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    ASSERT_EQ(ClassTypes::save(p.conn(), "C1", "2800"), "");
    // raise(ignore) skips the row without an SQL error, so the save has to notice by itself that
    // nothing was written.
    p.exec("create trigger mytool_skip before update on jx_bjb begin select raise(ignore); end");
    auto *bj = new TFormbjgl;
    bj->show();
    bj->findChild<QLineEdit *>("Edit1")->setText("C1");
    bj->findChild<QLineEdit *>("Edit2")->setText("3000");
    bj->findChild<QPushButton *>("BitBtn1")->click();
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_TRUE(Msg::log().first().text.startsWith(Msg::notWrittenText())) << Msg::log().first().text.toStdString();
    // A successful save empties this field; after a dropped one the operator's input must remain
    // for another try.
    EXPECT_EQ(bj->findChild<QLineEdit *>("Edit1")->text(), "C1");
    EXPECT_EQ(bj->findChild<QLineEdit *>("Edit2")->text(), "3000");
    EXPECT_EQ(p.rows("select bjmc, dj from jx_bjb"), QStringList{"C1|2800"});
    delete bj;
    p.exec("drop trigger mytool_skip");
    Msg::setAnswerer(nullptr);
}
