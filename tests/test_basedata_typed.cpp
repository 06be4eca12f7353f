// What the base-data windows take from typed and pasted text: a text the field
// cannot hold cannot be pasted, a typed text that is no value is refused by
// name, and either way the database stays as it was.

#include "ModalHelper.h"
#include "TestSupport.h"

#include "basedata/ServiceTypes.h"
#include "basedata/TFormbjgl.h"
#include "basedata/TFormdqts.h"
#include "basedata/TFormxzbx.h"
#include "basedata/TFormxzcl2.h"
#include "basedata/TFormxzcx.h"
#include "basedata/TFormxzfwlx.h"
#include "basedata/TFormxzjl.h"
#include "basedata/TFormxznj.h"
#include "basedata/TFormxzwb.h"
#include "basedata/TFormxzxtbm.h"
#include "core/ChildWindows.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Must be global, as QString is, for googletest to find it and print readable text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Fills a field by its object name, so one table of cases can serve windows of different classes.
// A combo box with a fixed list can only select: a text it does not offer gives index -1 and
// leaves nothing selected.
void setField(QWidget *w, const QString &name, const QString &text)
{
    if (auto *c = w->findChild<QComboBox *>(name)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
        return;
    }
    auto *e = w->findChild<QLineEdit *>(name);
    // The assertion leaves only this function. The test is marked as failed, but the caller goes
    // on with its next field.
    ASSERT_NE(e, nullptr) << name.toStdString();
    e->setText(text);
}

class TypedTextWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are variables of the whole program and not of a window, so they are set again
        // before every test, ahead of any window being made.
        CurrentOperatorCode = QStringLiteral("op1");
        CurrentOperatorId = QStringLiteral("007");
        InspectionMode = true;
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
    }
    void TearDown() override { Msg::setAnswerer(nullptr); }
    TempProgram p;
};

// Describes one field of one window, with both texts it has to turn down. The window is made by a
// function so that it is built only when its turn comes, after the table has been prepared.
struct Case {
    const char *what;
    std::function<QWidget *()> make;
    const char *table;
    QVector<QPair<QString, QString>> fill; // the other fields a save needs
    const char *field;                     // the field under test
    const char *pasted;                    // refused by the field
    const char *typed;                     // let through by the field, refused by the save
    const char *save;                      // the button
    QString refusal;
};

} // namespace

// Tries each field in two ways. The paste must leave the field empty, and the text put in
// afterwards must be refused by the save with a message naming the field and the text.
TEST_F(TypedTextWindowsTest, RefusedPastesAndTypedValuesWriteNothing)
{
    // The due dates get today's date, so the only field with an unusable value is the one under
    // test.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString money = QStringLiteral("金额"), date = QStringLiteral("日期");
    // A lone "." or "-" can be the start of an amount, and 2024-13-01 has the form of a date but
    // names no real day, so these are left for the save to refuse. 9999999999 is all digits but
    // does not fit a 32-bit integer.
    const Case cases[] = {
        {"service type", [this] { ServiceTypes::openAll(p.dbh().qfwcx); return new TFormxzfwlx; }, "jx_fwlxb", {{"Edit2", "普通班"}}, "Edit4", "1e3", ".",
         "BitBtn1", TypedText::refusal("收费标准", ".", money)},
        {"learner vehicle type", [] { return new TFormxzcx; }, "jx_xxcxb", {{"Edit1", "C1"}, {"Edit4", "3"}},
         "Edit2", "inf", "-", "BitBtn1", TypedText::refusal("收费标准", "-", money)},
        {"learner vehicle cap", [] { return new TFormxzcx; }, "jx_xxcxb", {{"Edit1", "C1"}, {"Edit2", "100"}},
         "Edit4", "1.5", "9999999999", "BitBtn1", TypedText::refusal("在训学员上限", "9999999999", "整数")},
        {"class type", [] { return new TFormbjgl; }, "jx_bjb", {{"Edit1", "C1"}}, "Edit2", "nan", ".", "BitBtn1",
         TypedText::refusal("金额", ".", money)},
        {"coach", [] { return new TFormxzjl; }, "jx_jlb",
         {{"Edit2", "张三"}, {"ComboBox1", "男"}, {"Edit6", "1101"}, {"ComboBox3", "在职"}}, "Edit3",
         "-2024-03-07", "2024-13-01", "BitBtn3", TypedText::refusal("上岗日期", "2024-13-01", date)},
        {"vehicle", [] { return new TFormxzcl2; }, "jx_clb", {{"cphm", "粤A1"}}, "Gmrq", "2024/03/07",
         "2024-02-30", "BitBtn1", TypedText::refusal("购买日期", "2024-02-30", date)},
        {"inspection", [] { return new TFormxznj; }, "cl_yjjlb",
         {{"Cphm", "粤A1"}, {"Njh", "N1"}, {"Dqrq", today}}, "Njfy", "1,000", ".", "BitBtn1",
         TypedText::refusal("年检费用", ".", money)},
        {"insurance", [] { return new TFormxzbx; }, "cl_bxjlb",
         {{"Cphm", "粤A1"}, {"Bsdh", "D1"}, {"Bszl", "商业保险"}, {"Dqrq", today}}, "Tbje", "inf", "nan",
         "BitBtn1", TypedText::refusal("金额", "nan", money)},
        {"insurance, negative", [] { return new TFormxzbx; }, "cl_bxjlb",
         {{"Cphm", "粤A1"}, {"Bsdh", "D1"}, {"Bszl", "商业保险"}, {"Dqrq", today}}, "Tbje", "-5", "-5",
         "BitBtn1", TypedText::refusal("金额", "-5", money)},
        {"repair", [] { return new TFormxzwb; }, "cl_wbjlb", {{"Cphm", "粤A1"}, {"Xlcmc", "一厂"}}, "sfje", "-5",
         "inf", "BitBtn1", TypedText::refusal("金额", "inf", money)},
        {"repair, pasted inf", [] { return new TFormxzwb; }, "cl_wbjlb", {{"Cphm", "粤A1"}, {"Xlcmc", "一厂"}},
         "sfje", "inf", ".", "BitBtn1", TypedText::refusal("金额", ".", money)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts a row in the table first, so that a save which changed or deleted something would
        // show as well as one that added a row.
        p.exec(QStringLiteral("insert into %1 default values").arg(QString::fromLatin1(c.table)));
        // Taken anew for each case, because tables used by two cases have gained a row since.
        const QStringList before = p.rows(QStringLiteral("select * from ") + QString::fromLatin1(c.table));
        std::unique_ptr<QWidget> w(c.make());
        // The window has to be the active one, or hasFocus() below would be false whichever field
        // had been chosen.
        ASSERT_TRUE(showActive(w.get()));
        for (const auto &f : c.fill)
            setField(w.get(), f.first, f.second);
        auto *edit = w->findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr);

        // pasted over an empty field: the field stays empty
        edit->clear();
        // paste() is held to what the field accepts, while setText() puts a text in regardless.
        // That is how "-5" can serve as both the pasted and the typed text of one insurance case.
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        edit->paste();
        EXPECT_EQ(edit->text(), QString()) << c.pasted;

        // a text that might still grow into a value, saved as it is
        edit->setText(QString::fromUtf8(c.typed));
        Msg::log().clear();
        w->findChild<QPushButton *>(QString::fromLatin1(c.save))->click();
        // Exactly one message means the save stopped at the refusal and reported no success after
        // it.
        ASSERT_EQ(Msg::log().size(), 1);
        EXPECT_EQ(Msg::log().first().text, c.refusal);
        // A click made by code does not move the focus, so it is the save that has to bring the
        // operator back to the refused field.
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(p.rows(QStringLiteral("select * from ") + QString::fromLatin1(c.table)), before);
    }
}

TEST_F(TypedTextWindowsTest, ReminderLeadDaysBeyondADateAreRefused)
{
    std::unique_ptr<TFormdqts> w(new TFormdqts);
    ASSERT_TRUE(showActive(w.get()));
    w->Edit1->clear();
    QApplication::clipboard()->setText(QStringLiteral("1e3"));
    w->Edit1->paste();
    EXPECT_EQ(w->Edit1->text(), QString());
    // A plain whole number, unlike the pasted 1e3, but too many days to be accepted as a lead
    // time.
    w->Edit1->setText(QStringLiteral("99999999"));
    Msg::log().clear();
    w->BitBtn1->click();
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().first().text, TypedText::refusal("提前天数", "99999999", "天数"));
    // The refusal has to come before the query for the reminder list is opened.
    EXPECT_FALSE(p.dbh().qbxdq.isOpen());
}

// Names and codes are stored trimmed; a name of blanks is no name; a name
// already stored counts as taken whatever blanks surround it.
TEST_F(TypedTextWindowsTest, NamesAreTrimmedAndBlankNamesRefused)
{
    std::unique_ptr<TFormxzxtbm> codes(new TFormxzxtbm);
    ASSERT_TRUE(showActive(codes.get()));
    // The steps build on each other: the first stores 汉族 without its blanks, and only because of
    // that is "汉族  " in the third a duplicate.
    struct Step {
        const char *code, *name, *category;
        QString message; // empty: saved
    } steps[] = {
        {" 01 ", "  汉族 ", " 民族 ", QString()},
        {"02", "   ", "民族", QStringLiteral("名称不能为空！")},
        {"03", "汉族  ", "民族", QStringLiteral("名称重复，不能保存！")},
        {"04", "壮族", "  ", QStringLiteral("名称类别不能为空！")},
    };
    for (const Step &s : steps) {
        Msg::log().clear();
        codes->Edit1->setText(QString::fromUtf8(s.code));
        codes->Edit2->setText(QString::fromUtf8(s.name));
        codes->ComboBox1->setEditText(QString::fromUtf8(s.category));
        codes->BitBtn1->click();
        // A successful save shows no message, so an empty log stands for saved.
        EXPECT_EQ(Msg::log().isEmpty() ? QString() : Msg::log().first().text, s.message) << s.name;
    }
    EXPECT_EQ(p.scalar("select xtbm||'|'||bmmc||'|'||bz from jx_xtbmb"), QStringLiteral("01|汉族|民族"));

    ServiceTypes::openAll(p.dbh().qfwcx); // the list the dialog reopens
    std::unique_ptr<TFormxzfwlx> types(new TFormxzfwlx);
    ASSERT_TRUE(showActive(types.get()));
    // Written by SQL with its blanks, past the trimming in the window. The duplicate check must
    // therefore trim the stored name too, or 快班 would be taken as new.
    p.exec("insert into jx_fwlxb(lxmc,sfbz) values(' 快班 ',1)");
    struct Type {
        const char *name;
        QString message;
    } typeSteps[] = {
        {"  普通班  ", QString()},
        {"普通班", QStringLiteral("名称重复，不能保存！")},
        {"快班", QStringLiteral("名称重复，不能保存！")},
        {"  ", QStringLiteral("类型名称不能为空！")},
    };
    for (const Type &t : typeSteps) {
        Msg::log().clear();
        types->Edit2->setText(QString::fromUtf8(t.name));
        types->Edit4->setText(QStringLiteral("100"));
        types->BitBtn1->click();
        EXPECT_EQ(Msg::log().isEmpty() ? QString() : Msg::log().first().text, t.message) << t.name;
    }
    // Two rows in the order they were stored. The blanks around 快班 are still there, so the check
    // compared trimmed names without rewriting the row.
    EXPECT_EQ(p.scalar("select group_concat(lxmc,'/') from (select lxmc from jx_fwlxb order by iid)"),
              QStringLiteral(" 快班 /普通班"));

    std::unique_ptr<TFormbjgl> classes(new TFormbjgl);
    ASSERT_TRUE(showActive(classes.get()));
    // The first name is saved as C1, the second repeats it without blanks, and the third is blank.
    // Since the log is emptied in every pass, the message checked below belongs to the blank name.
    for (const char *name : {" C1 ", "C1", "   "}) {
        Msg::log().clear();
        setField(classes.get(), "Edit1", QString::fromUtf8(name));
        setField(classes.get(), "Edit2", QStringLiteral("2800"));
        classes->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    }
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().first().text, QStringLiteral("班型名称不能为空！"));
    // One row in all, so the repeated C1 added no second one. The price reads 2800.0 because it is
    // stored as a floating-point number.
    EXPECT_EQ(p.scalar("select group_concat(bjmc||'='||dj) from jx_bjb"), QStringLiteral("C1=2800.0"));
}
