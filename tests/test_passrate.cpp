/*
 * Checks the pass rate records at three levels: the pure calculation and validation functions,
 * saving and listing against a temporary database, and the list window with its edit dialog. The
 * plain tests need no database. The fixture tests put rows into jx_hgtjb, act through
 * PassRateRecords or the widgets, then read the table back with SQL, so screen and storage are
 * compared separately. Message boxes are answered by an installed callback and read from the log.
 * A modal dialog is driven by a callback that has to be registered before the click that opens it,
 * since that click returns only after the dialog has closed.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/helpers/ConversionError.h"
#include "core/DbGrid.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/helpers/PickListDialog.h"
#include "students/PassRateRecords.h"
#include "core/FormKit.h"
#include "students/TFormhggl.h"
#include "students/TFormxzhgl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// Stands outside the anonymous namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, which searches the global namespace where QString is declared. Inside the anonymous
// namespace it would not be found for failure output.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using PassRateRecords::Counts;

// Only total and passed drive the result. With 7 and 6, failed is 7 - 6 = 1 and the rate is 6 / 7
// * 100 = 85.714, kept as 85.71. Whatever failed and rate held before is overwritten, as the row
// with 9 and 1 shows, and trailing zeros are dropped, so 6 of 8 gives 75. Two empty counts turn
// into 1 and 0.
TEST(PassRateRecompute, Cases)
{
    struct Case {
        Counts in;
        Counts out;
    } cases[] = {
        {{"7", "6", "", ""}, {"7", "6", "1", "85.71"}},
        {{"8", "6", "1", "85.71"}, {"8", "6", "2", "75"}},
        {{"3", "2", "9", "1"}, {"3", "2", "1", "66.67"}},
        {{"8", "1", "", ""}, {"8", "1", "7", "12.5"}},
        {{"", "", "", ""}, {"1", "0", "1", "0"}},
        // a total of 0 has no rate: the rate keeps what it had
        {{"0", "0", "5", "40"}, {"0", "0", "0", "40"}},
        // text that is no number stops before anything is computed
        {{"abc", "1", "3", "9"}, {"abc", "1", "3", "9"}},
    };
    for (const Case &c : cases) {
        // recompute() changes its argument in place, so a copy keeps the table's input available
        // for the failure text.
        Counts got = c.in;
        PassRateRecords::recompute(got);
        EXPECT_EQ(got.total, c.out.total);
        EXPECT_EQ(got.passed, c.out.passed);
        EXPECT_EQ(got.failed, c.out.failed) << c.in.total.toStdString() << "/" << c.in.passed.toStdString();
        EXPECT_EQ(got.rate, c.out.rate) << c.in.total.toStdString() << "/" << c.in.passed.toStdString();
    }
}

// Validation reports one problem at a time, so the order of its checks is part of what is tested.
// Several rows break two fields at once: without coach and subject the coach message must win, and
// a total of 0 must be reported before a missing branch.
TEST(PassRateValidate, FirstFailureInOrder)
{
    // The baseline has to pass by itself, otherwise a case could fail for a reason other than its
    // own change. Its counts agree: 7 - 6 = 1 and 6 / 7 gives 85.71.
    const PassRateRecords::Record good{"HG1", QStringLiteral("王教练"), {"7", "6", "1", "85.71"},
                                       "2024-03-07", QStringLiteral("科目二"), QStringLiteral("总校")};
    EXPECT_FALSE(PassRateRecords::validate(good).has_value());
    // Each change is applied to a fresh copy of the good record. In the row with 8 passed out of
    // 7, failed and rate are set to the matching -1 and 114.29, so the comparison of the two
    // counts is what gets reported.
    struct Case {
        std::function<void(PassRateRecords::Record &)> change;
        QString message;
    } cases[] = {
        {[](auto &r) { r.coach.clear(); r.subject.clear(); }, QStringLiteral("教练姓名不能为空！")},
        {[](auto &r) { r.counts.total.clear(); }, QStringLiteral("总人数不能为空！")},
        {[](auto &r) { r.counts.total = "0"; r.branch.clear(); }, QStringLiteral("总人数不能为0！")},
        {[](auto &r) { r.subject.clear(); r.branch.clear(); }, QStringLiteral("科目名称不能为空！")},
        {[](auto &r) { r.branch.clear(); }, QStringLiteral("分校名称不能为空！")},
        {[](auto &r) { r.counts.total = "inf"; }, QStringLiteral("总人数：“inf”不是有效的整数！")},
        {[](auto &r) { r.counts.total = "nan"; }, QStringLiteral("总人数：“nan”不是有效的整数！")},
        {[](auto &r) { r.counts.total = "-7"; }, QStringLiteral("总人数：“-7”不是有效的整数！")},
        {[](auto &r) { r.counts.total = "7.5"; }, QStringLiteral("总人数：“7.5”不是有效的整数！")},
        {[](auto &r) { r.counts.passed = "-1"; }, QStringLiteral("合格人数：“-1”不是有效的整数！")},
        {[](auto &r) { r.counts = {"7", "8", "-1", "114.29"}; }, QStringLiteral("合格人数不能大于总人数！")},
        {[](auto &r) { r.counts.failed = "2"; }, QStringLiteral("未合格人数与总人数、合格人数不符！")},
        {[](auto &r) { r.counts.rate = "90"; }, QStringLiteral("合格率与总人数、合格人数不符！")},
        {[](auto &r) { r.counts.rate = ""; }, QStringLiteral("合格率：“”不是有效的数字！")},
        {[](auto &r) { r.date = "-2024-03-07"; }, QStringLiteral("登记日期：“-2024-03-07”不是有效的日期！")},
    };
    for (const Case &c : cases) {
        PassRateRecords::Record r = good;
        c.change(r);
        auto problem = PassRateRecords::validate(r);
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->message, c.message);
    }
}

// Gives each test its own TempProgram, a fixed operator and scripted answers to message boxes.
// Tests set answerYes to choose how a yes/no question is answered; other messages are simply
// confirmed.
class PassRateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The operator id becomes part of generated record numbers, so it is fixed here to make
        // the expected number predictable.
        CurrentOperatorId = QStringLiteral("007");
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
    }
    // The answerer captures this, so it has to be removed before the fixture object is destroyed.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // Inserts straight into the table, without the checks and rounding of PassRateRecords::save().
    // Failed and rate are derived here: 10 examinees with 7 passed store 3 and 70. The rate
    // divides by zrs, so zrs must not be 0, and drq must be an ISO date.
    void add(const QString &djh, const QString &coach, double zrs, double hgrs, const QString &drq,
             const QString &kmmc = QStringLiteral("科目二"), const QString &fdmc = QStringLiteral("总校"))
    {
        p.exec("insert into jx_hgtjb(djh,jlxm,kmmc,fdmc,zrs,hgrs,whgrs,hgl,drq) "
               "values(:djh,:jlxm,:kmmc,:fdmc,:zrs,:hgrs,:whgrs,:hgl,:drq)",
               {{"djh", djh}, {"jlxm", coach}, {"kmmc", kmmc}, {"fdmc", fdmc}, {"zrs", zrs}, {"hgrs", hgrs},
                {"whgrs", zrs - hgrs}, {"hgl", hgrs / zrs * 100}, {"drq", QDate::fromString(drq, Qt::ISODate)}});
    }
    QStringList messages()
    {
        QStringList out;
        for (const Msg::Shown &s : Msg::log())
            out << s.text;
        return out;
    }

    TempProgram p;
    bool answerYes = true;
};

// save() returns whether it replaced a record: false for the first call, which inserts, and true
// for the second, which finds the same number. The row count of 1 proves that no second row was
// added.
TEST_F(PassRateTest, SaveAddsThenReplacesByNumber)
{
    PassRateRecords::Record r{"HG240307007001", QStringLiteral("王教练"), {"7", "6", "1", "85.71"},
                              "2024-03-07", QStringLiteral("科目二"), QStringLiteral("总校")};
    EXPECT_FALSE(PassRateRecords::save(*dbhouse, r));
    r.counts = {"8", "6", "2", "75"};
    EXPECT_TRUE(PassRateRecords::save(*dbhouse, r));
    EXPECT_EQ(p.count("jx_hgtjb"), 1);
    // The counts are stored as floating point, so SQLite joins them into the text as 8.0 rather
    // than 8.
    EXPECT_EQ(p.scalar("select jlxm||'|'||zrs||'|'||hgrs||'|'||whgrs||'|'||hgl||'|'||drq||'|'||kmmc||'|'||fdmc "
                       "from jx_hgtjb"),
              QStringLiteral("王教练|8.0|6.0|2.0|75.0|2024-03-07|科目二|总校"));
}

// An empty number cannot identify a record, so a change or delete keyed on djh alone would hit
// both rows. The test proves that exactly one row is touched each time.
TEST_F(PassRateTest, RowsWithoutANumberAreChangedAndDeletedOneByOne)
{
    // two old records share an empty number
    add("", QStringLiteral("王教练"), 10, 7, "2024-03-01");
    add("", QStringLiteral("李教练"), 5, 5, "2024-03-02");
    PassRateRecords::openList(*dbhouse, {"", "", "", "", QStringLiteral("所有")});
    db::Query &list = dbhouse->qhgtj;
    ASSERT_EQ(list.recordCount(), 2);
    list.first();
    TFormxzhgl dlg;
    // iniClick() prepares the dialog and comes before loadFrom(), which then fills in the chosen
    // row.
    dlg.iniClick();
    dlg.loadFrom(list);
    // The coach is read from the dialog instead of assumed, so the test does not depend on which
    // row the list puts first.
    const QString changed = dlg.Edit1->text();
    dlg.Edit2->setText("20");
    Msg::log().clear();
    dlg.BitBtn2Click();
    EXPECT_EQ(messages(), QStringList{"修改成功！"});
    EXPECT_EQ(p.count("jx_hgtjb"), 2);
    EXPECT_EQ(p.scalar("select zrs from jx_hgtjb where jlxm=:j", {{"j", changed}}), "20");
    // Guards the other direction: the row that was meant did change, and no second row changed
    // with it.
    EXPECT_EQ(p.scalar("select count(*) from jx_hgtjb where zrs=20"), "1");

    PassRateRecords::openList(*dbhouse, {"", "", "", "", QStringLiteral("所有")});
    list.first();
    EXPECT_TRUE(PassRateRecords::deleteCurrent(*dbhouse));
    EXPECT_EQ(p.count("jx_hgtjb"), 1);
}

TEST_F(PassRateTest, RefusedValueKeepsTheStoredRecord)
{
    PassRateRecords::Record r{"HG1", QStringLiteral("王教练"), {"7", "6", "1", "85.71"}, "2024-03-07",
                              QStringLiteral("科目二"), QStringLiteral("总校")};
    PassRateRecords::save(*dbhouse, r);
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
    // its own type and the braced list could not be deduced.
    for (auto change : {+[](PassRateRecords::Record &x) { x.counts.rate.clear(); },
                        +[](PassRateRecords::Record &x) { x.counts.passed = "六"; },
                        +[](PassRateRecords::Record &x) { x.date = "2024-02-31"; },
                        +[](PassRateRecords::Record &x) { x.counts.total = "inf"; },
                        +[](PassRateRecords::Record &x) { x.counts.total = "nan"; },
                        +[](PassRateRecords::Record &x) { x.counts.passed = "-2"; }}) {
        PassRateRecords::Record bad = r;
        // The total is moved from 7 to 9 before the bad value goes in. A save that wrote some
        // fields before failing would then show up in zrs. The two cases that set the total
        // themselves overwrite the 9.
        bad.counts.total = "9";
        change(bad);
        EXPECT_THROW(PassRateRecords::save(*dbhouse, bad), ConversionError);
        EXPECT_EQ(p.scalar("select zrs from jx_hgtjb where djh='HG1'"), "7");
    }
}

TEST_F(PassRateTest, ListTotalsAndFilters)
{
    add("HG1", QStringLiteral("王教练"), 10, 7, "2024-03-01");
    add("HG2", QStringLiteral("王老师"), 5, 5, "2024-03-05", QStringLiteral("科目三"));
    add("HG3", QStringLiteral("李教练"), 3, 1, "2024-03-06", QStringLiteral("科目二"), QStringLiteral("分校"));
    add("HG4", QStringLiteral("王教练"), 4, 4, "2023-12-31");
    // For the first row, 7 + 5 passed out of 10 + 5 gives 80%, where averaging the row rates of 70
    // and 100 would give 85. HG4 drops out there because it is dated 2023. The range ending on
    // 2024-03-05 still finds HG2, so the last day is included. No match must give 0% instead of
    // dividing by zero.
    struct Case {
        PassRateRecords::Criteria c;
        int rows;
        QStringList panels;
    } cases[] = {
        // the overall rate is the sum passed over the sum of examinees
        {{QStringLiteral("王"), "2024-01-01", "2024-12-31", "", QStringLiteral("所有")}, 2, {"15", "12", "3", "80%"}},
        {{"", "", "", "", QStringLiteral("所有")}, 4, {"22", "17", "5", "77.27%"}},
        {{"", "", "", QStringLiteral("科目二"), QStringLiteral("所有")}, 3, {"17", "12", "5", "70.59%"}},
        {{"", "", "", "", QStringLiteral("分校")}, 1, {"3", "1", "2", "33.33%"}},
        {{"", "2024-03-02", "2024-03-05", "", QStringLiteral("所有")}, 1, {"5", "5", "0", "100%"}},
        {{QStringLiteral("赵"), "", "", "", QStringLiteral("所有")}, 0, {"0", "0", "0", "0%"}},
    };
    for (const Case &c : cases) {
        const auto totals = PassRateRecords::openList(*dbhouse, c.c);
        EXPECT_EQ(dbhouse->qhgtj.recordCount(), c.rows);
        EXPECT_EQ(PassRateRecords::totalsTexts(totals), c.panels);
        // The query used for the sums must not stay open once the totals have been returned.
        EXPECT_FALSE(dbhouse->qsum.isOpen());
    }
    // HG4 has the oldest date yet is expected last, so the list is not in date order.
    PassRateRecords::openList(*dbhouse, {"", "", "", "", QStringLiteral("所有")});
    QStringList order;
    for (dbhouse->qhgtj.first(); !dbhouse->qhgtj.eof(); dbhouse->qhgtj.next())
        order << dbhouse->qhgtj.text("djh");
    EXPECT_EQ(order, QStringList({"HG1", "HG2", "HG3", "HG4"}));
}

// Both 0.125 and 0.375 are exact in binary, so they are true ties at two decimals. Rounding halves
// up would give 0.13 for the first; the second gives 0.38 under either rule. Each list is filtered
// by coach so that the two rows are not summed together.
TEST_F(PassRateTest, StatusRateRoundsTiesToEven)
{
    // 1/8 = 12.5% exactly: no tie; 0.125% -> 0.12, 0.375% -> 0.38
    add("HG1", QStringLiteral("甲"), 800, 1, "2024-03-01");
    auto t = PassRateRecords::openList(*dbhouse, {QStringLiteral("甲"), "", "", "", QStringLiteral("所有")});
    EXPECT_EQ(PassRateRecords::totalsTexts(t).at(3), "0.12%");
    add("HG2", QStringLiteral("乙"), 800, 3, "2024-03-01");
    t = PassRateRecords::openList(*dbhouse, {QStringLiteral("乙"), "", "", "", QStringLiteral("所有")});
    EXPECT_EQ(PassRateRecords::totalsTexts(t).at(3), "0.38%");
}

// Adds the list window on top of two stored records. They are dated one and two days ago, which
// keeps them inside the window's default period of 180 days whenever the tests run.
class PassRateWindowTest : public PassRateTest {
protected:
    void SetUp() override
    {
        // The base part runs first so that operator and answerer are in place, and the rows are
        // added before the window exists so that its first list already contains them.
        PassRateTest::SetUp();
        add("HG1", QStringLiteral("王教练"), 10, 7, DateToday(-1), QStringLiteral("科目二"), QStringLiteral("总校"));
        add("HG2", QStringLiteral("李教练"), 5, 5, DateToday(-2), QStringLiteral("科目三"), QStringLiteral("分校"));
        w = new TFormhggl();
        Formhggl = w;
        showActive(w);
    }
    void TearDown() override
    {
        // The window goes before the base TearDown() removes the answerer and before the temporary
        // program is destroyed with the fixture.
        delete w;
        PassRateTest::TearDown();
    }
    static QString DateToday(int days) { return QDate::currentDate().addDays(days).toString(Qt::ISODate); }
    // In the tests below, panels 1, 3, 5 and 7 hold total, passed, failed and rate; panel 0 is the
    // caption of the total.
    QString panel(int i) { return w->StatusBar1->text(i); }

    TFormhggl *w = nullptr;
};

TEST_F(PassRateWindowTest, ShownWithThePeriodAndTotals)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("合格率管理"));
    EXPECT_EQ(w->Edit2->text(), DateToday(-180));
    EXPECT_EQ(w->Edit3->text(), DateToday(0));
    EXPECT_EQ(w->ComboBox1->count(), 3);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("所有"));
    EXPECT_EQ(w->ComboBox1->itemText(1), QStringLiteral("分校"));
    EXPECT_EQ(dbhouse->qhgtj.recordCount(), 2);
    EXPECT_EQ(panel(0), QStringLiteral("总人数"));
    EXPECT_EQ(panel(1), "15");
    EXPECT_EQ(panel(3), "12");
    EXPECT_EQ(panel(5), "3");
    EXPECT_EQ(panel(7), "80%");
    EXPECT_FALSE(w->BitBtn3->isVisible());
}

TEST_F(PassRateWindowTest, NewRecordThroughTheDialog)
{
    // Captured by reference in the callback. They can be checked after the click because the
    // callback has finished by then.
    QString number, rate, failed, messageAfterSave;
    QStringList subjects, opened;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzhgl *>(d);
        ASSERT_NE(dlg, nullptr);
        number = dlg->edjh->text();
        opened = QStringList{dlg->Edit2->text(), dlg->Edit3->text(), dlg->Edit4->text(), dlg->Edit5->text()};
        dlg->Edit1->setText(QStringLiteral("赵教练"));
        dlg->Edit2->setText("7");
        dlg->Edit3->setText("6");
        // Read before saving, which shows that typing the counts is enough to update the failed
        // count and the rate.
        failed = dlg->Edit4->text();
        rate = dlg->Edit5->text();
        dlg->ComboBox1->setEditText(QStringLiteral("科目一"));
        dlg->ComboBox2->setEditText(QStringLiteral("东校"));
        dlg->BitBtn2->click();
        messageAfterSave = Msg::log().isEmpty() ? QString() : Msg::log().last().text;
        // cleared for the next record, the new subject offered
        for (int i = 0; i < dlg->ComboBox1->count(); ++i)
            subjects << dlg->ComboBox1->itemText(i);
        // A successful add leaves the dialog open with a new number and the starting counts, so
        // the next record can be typed at once.
        EXPECT_NE(dlg->edjh->text(), number);
        EXPECT_EQ(dlg->Edit2->text(), "1");
        EXPECT_EQ(dlg->Edit3->text(), "0");
        EXPECT_EQ(dlg->Edit4->text(), "1");
        EXPECT_EQ(dlg->Edit5->text(), "0");
        dlg->BitBtn3->click();
    });
    w->spSkinButton3->click();
    // a new record starts as 1 examinee, 0 passed, 1 failed, and their rate
    EXPECT_EQ(opened, (QStringList{"1", "0", "1", "0"}));
    // The number is HG, the date as yyMMdd, the operator id 007 set by the fixture, and 001.
    EXPECT_EQ(number, "HG" + QDate::currentDate().toString("yyMMdd") + "007001");
    EXPECT_EQ(failed, "1");
    EXPECT_EQ(rate, "85.71");
    EXPECT_EQ(messageAfterSave, QStringLiteral("新增成功！"));
    EXPECT_EQ(subjects, QStringList({QStringLiteral("科目二"), QStringLiteral("科目三"), QStringLiteral("科目一")}));
    EXPECT_EQ(p.scalar("select hgl from jx_hgtjb where jlxm='赵教练'"), "85.71");
    EXPECT_EQ(dbhouse->qhgtj.recordCount(), 3); // the list ran again
    // The two seeded rows have 10 + 5 examinees and the new one adds 7.
    EXPECT_EQ(panel(1), "22");
}

// The stored failed count and rate must follow from the counts whether these were typed, left as
// opened, or the rate field was emptied before saving. For 3 and 2 that is 66.67, rounded from
// 66.666.
TEST_F(PassRateWindowTest, RateFollowsTheCountsShownFromTheStart)
{
    struct Case {
        const char *total, *passed; // nullptr: left as the dialog opened
        bool clearRate;
        QString stored; // zrs/hgrs/whgrs/hgl
    } cases[] = {
        {nullptr, nullptr, false, "1.0/0.0/1.0/0.0"},
        {nullptr, nullptr, true, "1.0/0.0/1.0/0.0"},
        {"8", "1", false, "8.0/1.0/7.0/12.5"},
        {"3", "2", false, "3.0/2.0/1.0/66.67"},
        {"7", "6", true, "7.0/6.0/1.0/85.71"},
    };
    for (const Case &c : cases) {
        // Removes the row of the previous case, so the query at the end of the loop reads a single
        // row that belongs to this case.
        p.exec("delete from jx_hgtjb where jlxm='赵教练'");
        QStringList shown;
        whenModal([&](QWidget *d) {
            auto *dlg = qobject_cast<TFormxzhgl *>(d);
            ASSERT_NE(dlg, nullptr);
            dlg->Edit1->setText(QStringLiteral("赵教练"));
            if (c.total)
                dlg->Edit2->setText(c.total);
            if (c.passed)
                dlg->Edit3->setText(c.passed);
            if (c.clearRate)
                dlg->Edit5->clear();
            dlg->ComboBox1->setEditText(QStringLiteral("科目一"));
            dlg->ComboBox2->setEditText(QStringLiteral("东校"));
            Msg::log().clear();
            dlg->BitBtn2->click();
            shown = messages();
            dlg->BitBtn3->click();
        });
        w->spSkinButton3->click();
        EXPECT_EQ(shown, QStringList{QStringLiteral("新增成功！")}) << c.stored.toStdString();
        EXPECT_EQ(p.scalar("select zrs||'/'||hgrs||'/'||whgrs||'/'||hgl from jx_hgtjb where jlxm='赵教练'"), c.stored);
    }

    // a stored rate that disagrees with its counts is shown as the counts give it
    p.exec("update jx_hgtjb set hgl=50 where djh='HG1'");
    // HG1 has 7 passed out of 10, so the dialog must show 70 and not the 50 written to the table.
    w->DBGrid1->setCurrentRow(0);
    ASSERT_EQ(dbhouse->qhgtj.text("djh"), "HG1");
    QString rate;
    whenModal([&](QWidget *d) {
        rate = qobject_cast<TFormxzhgl *>(d)->Edit5->text();
        qobject_cast<TFormxzhgl *>(d)->BitBtn3->click();
    });
    w->spSkinButton4->click();
    EXPECT_EQ(rate, "70");
}

// Raising the total of HG2 from 5 to 8 while 5 stay passed must store 8 - 5 = 3 failed and 5 / 8 =
// 62.5. The other row must stay, so the count is still 2.
TEST_F(PassRateWindowTest, ChangeLoadsTheRowAndReportsModified)
{
    w->DBGrid1->setCurrentRow(1); // HG2
    QStringList loaded;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzhgl *>(d);
        ASSERT_NE(dlg, nullptr);
        loaded << dlg->edjh->text() << dlg->Edit1->text() << dlg->ComboBox1->currentText() << dlg->Edit2->text()
               << dlg->Edit3->text() << dlg->Edit4->text() << dlg->Edit5->text() << dlg->ComboBox2->currentText();
        dlg->Edit2->setText("8");
        dlg->BitBtn2->click();
    });
    w->spSkinButton4->click();
    EXPECT_EQ(loaded, QStringList({"HG2", QStringLiteral("李教练"), QStringLiteral("科目三"), "5", "5", "0", "100",
                                   QStringLiteral("分校")}));
    EXPECT_EQ(messages(), QStringList({QStringLiteral("修改成功！")}));
    EXPECT_EQ(p.count("jx_hgtjb"), 2);
    EXPECT_EQ(p.scalar("select zrs||'/'||whgrs||'/'||hgl from jx_hgtjb where djh='HG2'"), "8.0/3.0/62.5");
}

// In SQLite, raise(ignore) in a before trigger skips the row without an error, so a statement can
// succeed and write nothing. Saving and deleting have to notice this instead of reporting success.
TEST_F(PassRateWindowTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    const QString rows = QStringLiteral("select djh||'|'||zrs||'|'||hgrs from jx_hgtjb order by djh");
    const QStringList before = p.rows(rows);
    // HG3 is not stored yet, so saving it takes the insert path. The copy numbered HG1 matches a
    // stored row and takes the update path.
    PassRateRecords::Record r{"HG3", QStringLiteral("赵教练"), {"7", "6", "1", "85.71"}, "2024-03-07",
                              QStringLiteral("科目二"), QStringLiteral("总校")};
    PassRateRecords::Record changed = r;
    changed.number = "HG1";
    changed.counts = {"8", "6", "2", "75"};
    ExpectDroppedWritesSaveNothing(p, {
        {"before insert on jx_hgtjb", [&] { PassRateRecords::save(*dbhouse, r); }},
        {"before update on jx_hgtjb", [&] { PassRateRecords::save(*dbhouse, changed); }},
        {"before delete on jx_hgtjb", [&] {
             // Deleting works on the current row of the list, so one has to be selected first.
             dbhouse->qhgtj.first();
             PassRateRecords::deleteCurrent(*dbhouse);
         }},
    }, [&] { return p.rows(rows); });

    // the dialog says why instead of reporting the record changed
    p.exec("create trigger mytool_skip before update on jx_hgtjb begin select raise(ignore); end");
    w->DBGrid1->setCurrentRow(0);
    QStringList shown;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzhgl *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit2->setText("8");
        dlg->BitBtn2->click();
        // Copied while the dialog is still open, so that nothing shown on closing can be counted
        // with the message of the failed save.
        shown = messages();
        EXPECT_TRUE(dlg->isVisible()); // what was typed stays for another try
        dlg->reject();
    });
    w->spSkinButton4->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("什么也没有保存"))) << shown.first().toStdString();
    EXPECT_EQ(p.rows(rows), before);
}

// Each save attempt corrects the previous problem and runs into the next one. A total of 4 with
// the starting 0 passed is consistent, which lets the check go on to the subject.
TEST_F(PassRateWindowTest, DialogChecks)
{
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzhgl *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->BitBtn2->click(); // no coach
        dlg->Edit1->setText(QStringLiteral("赵"));
        dlg->Edit2->setText("0");
        dlg->BitBtn2->click();
        dlg->Edit2->setText("4");
        dlg->BitBtn2->click(); // no subject
        dlg->ComboBox1->setEditText(QStringLiteral("科目二"));
        dlg->BitBtn2->click(); // no branch
        dlg->ComboBox2->setEditText(QStringLiteral("总校"));
        dlg->Edit6->setText("2024-02-30");
        dlg->BitBtn2->click(); // no date
        dlg->BitBtn3->click();
    });
    w->spSkinButton3->click();
    const QStringList m = messages();
    // 返回 asks before it drops what was typed
    ASSERT_EQ(m.size(), 6);
    EXPECT_EQ(m.at(5), QStringLiteral("录入的内容还没有保存，确定要放弃吗？"));
    EXPECT_EQ(m.mid(0, 4), QStringList({QStringLiteral("教练姓名不能为空！"), QStringLiteral("总人数不能为0！"),
                                        QStringLiteral("科目名称不能为空！"), QStringLiteral("分校名称不能为空！")}));
    EXPECT_TRUE(m.at(4).contains("2024-02-30"));
    EXPECT_EQ(p.count("jx_hgtjb"), 2);
}

TEST_F(PassRateWindowTest, DeleteAsksFirst)
{
    w->DBGrid1->setCurrentRow(0);
    // The first click is answered with no and must leave both rows; the second is answered with
    // yes and removes HG1, so only the 5 examinees of HG2 remain in the total.
    answerYes = false;
    w->spSkinButton5->click();
    EXPECT_EQ(p.count("jx_hgtjb"), 2);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().at(0).text, QStringLiteral("您确定要删除你选择的这条记录吗？"));
    EXPECT_EQ(Msg::log().at(0).title, QStringLiteral("询问"));
    answerYes = true;
    w->spSkinButton5->click();
    EXPECT_EQ(p.scalar("select djh from jx_hgtjb"), "HG2");
    EXPECT_EQ(dbhouse->qhgtj.recordCount(), 1);
    EXPECT_EQ(panel(1), "5");
}

// With no current row, change, delete and export must do nothing, not even show a message. No
// modal callback is registered, since no dialog is expected.
TEST_F(PassRateWindowTest, EmptyListIgnoresChangeDeleteExport)
{
    w->Edit1->setText(QStringLiteral("没有"));
    w->spSkinButton1->click();
    EXPECT_EQ(dbhouse->qhgtj.recordCount(), 0);
    EXPECT_EQ(panel(7), "0%");
    w->spSkinButton4->click();
    w->spSkinButton5->click();
    w->spSkinButton6->click();
    EXPECT_TRUE(Msg::log().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Picking a coach only fills the filter field. The list is narrowed by the separate search click,
// which leaves HG1 alone.
TEST_F(PassRateWindowTest, CoachPickFillsTheFilter)
{
    p.exec("insert into jx_jlb(jlbh,Jlxm,Cphm) values('JL1','王教练','湘A1234')");
    whenModal([&](QWidget *d) {
        auto *pick = qobject_cast<PickListDialog *>(d);
        ASSERT_NE(pick, nullptr);
        pick->select();
    });
    w->BitBtn4->click();
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("王教练"));
    // The pick list's query has to be closed again once the dialog is done.
    EXPECT_FALSE(dbhouse->qdcjl.isOpen());
    w->spSkinButton1->click();
    EXPECT_EQ(dbhouse->qhgtj.recordCount(), 1);
}

} // namespace
