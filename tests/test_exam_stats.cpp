/*
 * Runs the exam statistics end to end on a temporary program: students go in through the fixture,
 * a service run fills a result table, and the tests read back the returned counts and the list
 * query that the run leaves open in dbhouse. One half covers exam results in a date range, the
 * other the attempts per subject. A run has to come before the list is read, and a bad date must
 * throw without losing the rows of the run before. The window tests repeat this through the
 * visible controls.
 */
#include "ExamFixture.h"
#include "ModalHelper.h"

#include "core/helpers/ConversionError.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "students/AttemptCountService.h"
#include "students/ExamResultsService.h"
#include "students/StudentExamSlots.h"
#include "students/TFormxycscx.h"
#include "students/TFormxyksqk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// ---- exam results ----

class ExamResultsTest : public ::testing::Test {
protected:
    // The filter's fields come in another order than these parameters: name, dates, file number,
    // coach, subject. The second argument is the operator text that turns up again in column czy.
    ExamResultsCounts run(const QString &from, const QString &to, const QString &subject = QString(),
                          const QString &name = QString(), const QString &fileNo = QString(),
                          const QString &coach = QString())
    {
        return service.run({name, from, to, fileNo, coach, subject}, QStringLiteral("op7"));
    }
    // Listed rows as "xyxm|kmmc|ksrq|ksjg".
    QStringList listed()
    {
        QStringList out;
        db::Query &q = dbhouse->qtjcx;
        // setRecNo returning false past the last row ends the walk. The cursor has moved by then,
        // so go back to a row before reading single columns.
        for (int r = 0; q.setRecNo(r); ++r)
            out << q.text("xyxm") + "|" + q.text("kmmc") + "|" + q.text("ksrq") + "|" + q.text("ksjg");
        return out;
    }

    // Has to stay above service: members are initialised in declaration order, and service takes
    // p.dbh() in its initialiser.
    TempProgram p;
    ExamResultsService service{p.dbh()};
};

// One student record can yield several exams. Here the first exam of subject 2 fails and its first
// retake passes, so 1 of 2 gives 50%.
TEST_F(ExamResultsTest, FailedThenPassedRetakeGivesHalf)
{
    // An exam slot is a date column plus a result column: km2yyksrq with km2yyksjgf, or km2bkksrq1
    // with km2bkksjgf1 for retake 1. Name, file number and phone are not passed, so the values
    // expected below come from the fixture.
    addStudent(p, {{"km2yyksrq", D("2024-05-10")}, {"km2yyksjgf", "否"}, {"km2bkksrq1", D("2024-05-25")},
                   {"km2bkksjgf1", "是"}, {"jlxm", "王教练"}, {"jlxm3", "赵教练"}});
    ExamResultsCounts c = run("2024-05-01", "2024-05-31");
    EXPECT_EQ(c.total, 2);
    EXPECT_EQ(c.passed, 1);
    EXPECT_EQ(c.failed, 1);
    EXPECT_EQ(ExamResultsService::passRateText(c.passed, c.total), "50%");
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("张三|科目2|2024-05-10|否"), QStringLiteral("张三|科目2|2024-05-25|是")}));
    db::Query &q = dbhouse->qtjcx;
    q.first();
    EXPECT_EQ(q.text("jlxm"), QStringLiteral("王教练"));
    EXPECT_EQ(q.text("jlxm3"), QStringLiteral("赵教练"));
    EXPECT_EQ(q.text("dabh"), "D001");
    EXPECT_EQ(q.text("lxdh"), "13800000001");
    EXPECT_EQ(q.text("czy"), "op7");

    c = run("2024-05-01", "2024-05-31", QStringLiteral("科目3"));
    EXPECT_EQ(c.total, 0);
    EXPECT_EQ(c.passed, 0);
    EXPECT_TRUE(listed().isEmpty());
}

// Both ends of the range are inclusive: 05-01 and 05-31 are in, 04-30 and 06-01 are out. The list
// sorts by name before date, since A's row of 05-05 precedes B's of 05-01.
TEST_F(ExamResultsTest, RangeEndsResultsAndOrder)
{
    // subject 1's first exam on the from date, subject 4's last retake on the to date
    addStudent(p, {{"xyxm", "B"}, {"km1yyksrq", D("2024-05-01")}, {"km1yyksjgf", "是"}, {"km4bkksrq2", D("2024-05-31")},
                   {"km4bkksjgf2", "否"}, {"km3yyksrq", D("2024-04-30")}, {"km3yyksjgf", "是"},
                   {"km3bkksrq4", D("2024-06-01")}, {"km3bkksjgf4", "是"}});
    // booked without a result: written, neither listed nor counted; another text counts in T only
    addStudent(p, {{"xyxm", "A"}, {"sfzh", "X2"}, {"km1yyksjgf", QVariant()}, {"km2yyksrq", D("2024-05-20")},
                   {"km2bkksrq1", D("2024-05-05")}, {"km2bkksjgf1", "缺考"}, {"km1bkksjgf1", "否"}});
    const ExamResultsCounts c = run("2024-05-01", "2024-05-31");
    // Two rows for B and two for A, whose booking of 05-20 has no result. A's retake 1 of subject
    // 1 has a result but no date and writes nothing.
    EXPECT_EQ(p.count("x_ksjgb"), 4);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("A|科目2|2024-05-05|缺考"), QStringLiteral("B|科目1|2024-05-01|是"),
                                     QStringLiteral("B|科目4|2024-05-31|否")}));
    // Total is not passed plus failed: 缺考 adds to the total alone.
    EXPECT_EQ(c.total, 3);
    EXPECT_EQ(c.passed, 1);
    EXPECT_EQ(c.failed, 1);
    // the subject filter is a prefix of the subject name
    EXPECT_EQ(run("2024-05-01", "2024-05-31", QStringLiteral("科目4")).total, 1);
}

// The rate is rounded to two decimals and trailing zeros are cut: 2/3 is 66.666... and reads
// 66.67%, 1/8 reads 12.5%. A total of zero is left to the window test.
TEST_F(ExamResultsTest, PassRateTexts)
{
    struct Case {
        int passed, total;
        const char *text;
    } cases[] = {{2, 3, "66.67%"}, {1, 2, "50%"}, {1, 3, "33.33%"}, {3, 3, "100%"}, {0, 4, "0%"}, {1, 8, "12.5%"},
                 {1, 7, "14.29%"}};
    for (const Case &c : cases)
        EXPECT_EQ(ExamResultsService::passRateText(c.passed, c.total), QString::fromLatin1(c.text))
            << c.passed << "/" << c.total;
}

// The three students sit the same exam on the same day, so only the filters decide who is listed.
// D10 and D100, like 张三 and 张三丰, tell an exact match from a prefix match.
TEST_F(ExamResultsTest, StudentFilters)
{
    const QVariantHash exam{{"km1yyksrq", D("2024-05-10")}, {"km1yyksjgf", "是"}};
    auto with = [&](const QVariantHash &more) {
        QVariantHash h = exam;
        for (auto it = more.begin(); it != more.end(); ++it)
            h[it.key()] = it.value();
        return h;
    };
    addStudent(p, with({{"xyxm", "张三"}, {"pyzjh", "ZS"}, {"dabh", "D10"}, {"jlxm", "王一"}, {"jlxm3", "李二"}}));
    addStudent(p, with({{"xyxm", "张三丰"}, {"pyzjh", "ZSF"}, {"dabh", "D100"}, {"jlxm", "赵六"}, {"jlxm3", "王七"}}));
    addStudent(p, with({{"xyxm", "李四"}, {"pyzjh", "LS"}, {"dabh", "D2"}, {"jlxm", "孙八"}, {"jlxm3", QVariant()}}));
    struct Case {
        const char *what;
        QString name, fileNo, coach;
        // In list order: 李 precedes 张 although its code point is higher, so this is not a plain
        // code point sort.
        QStringList names;
    } cases[] = {
        {"everybody", "", "", "", {"李四", "张三", "张三丰"}},
        {"name prefix", "张三", "", "", {"张三", "张三丰"}},
        {"pinyin prefix, any case", "zsf", "", "", {"张三丰"}},
        {"not the middle of a name", "三", "", "", {}},
        {"file number exact", "", "D10", "", {"张三"}},
        {"coach of subject 2 or 3", "", "", "王", {"张三", "张三丰"}},
        {"coach of subject 3", "", "", "李二", {"张三"}},
        {"coach prefix only", "", "", "八", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        run("2024-05-01", "2024-05-31", QString(), c.name, c.fileNo, c.coach);
        QStringList names;
        for (const QString &row : listed())
            names << row.section('|', 0, 0);
        QStringList expected = c.names;
        EXPECT_EQ(names, expected);
    }
}

// A date that cannot be converted has to throw before the table is rewritten, so the rows of the
// last good run survive.
TEST_F(ExamResultsTest, DatesThatAreNoDatesKeepTheTable)
{
    addStudent(p, {{"km1yyksrq", D("2024-05-10")}});
    run("2024-05-01", "2024-05-31");
    ASSERT_EQ(p.count("x_ksjgb"), 1);
    EXPECT_THROW(run("2024-13-01", "2024-05-31"), ConversionError);
    EXPECT_EQ(p.count("x_ksjgb"), 1);
    // an empty field sets no bound; a slot without a date is never an exam
    addStudent(p, {{"sfzh", "X2"}, {"km2yyksjgf", "否"}, {"km2bkksrq1", D("2030-01-01")}, {"km2bkksjgf1", "否"}});
    // The first student was given a date only, so the result that makes it count comes from the
    // fixture. The second counts for the retake of 2030, not for its undated first exam.
    EXPECT_EQ(run(QString(), QString()).total, 2);
    EXPECT_EQ(p.count("x_ksjgb"), 2);
    EXPECT_EQ(run("2025-01-01", QString()).total, 1);
    // no student: the dates are never read
    p.exec("delete from xjx_xyb");
    EXPECT_EQ(run("x", "y").total, 0);
}

class ExamResultsWindowTest : public ExamResultsTest {
protected:
    MsgRecorder msgs;
};

TEST_F(ExamResultsWindowTest, PanelsAndAnEmptyRateWhenNothingCounts)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Dates hang on the current day because the window fills in its own range, the last 30 days. A
    // fail three days ago and two passes today give 2 of 3.
    addStudent(p, {{"km2yyksrq", QDate::currentDate().addDays(-3)}, {"km2yyksjgf", "否"},
                   {"km2bkksrq1", QDate::currentDate()}, {"km2bkksjgf1", "是"}, {"km2bkksrq2", QDate::currentDate()},
                   {"km2bkksjgf2", "是"}});
    auto w = std::make_unique<TFormxyksqk>();
    // unique_ptr owns the window; with delete on close left on, close() would free it and
    // unique_ptr would free it again.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    showActive(w.get());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("学员考试情况查询"));
    EXPECT_EQ(w->Edit2->text(), QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
    EXPECT_EQ(w->Edit3->text(), today);
    EXPECT_FALSE(w->BitBtn3->isVisible());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);

    w->spSkinButton1->click();
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 3);
    // Panels alternate caption and value, so values sit at odd indexes: 1 total, 3 passed, 5
    // failed, 7 rate.
    QStringList texts;
    for (int i = 0; i < w->StatusBar1->panelCount(); ++i)
        texts << w->StatusBar1->text(i);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("总记录数："), "3", QStringLiteral("合格记录数："), "2",
                                  QStringLiteral("不合格记录数："), "1", QStringLiteral("通过率："), "66.67%"}));

    w->ComboBox1->setEditText(QStringLiteral("科目3"));
    w->spSkinButton1->click();
    EXPECT_EQ(w->StatusBar1->text(1), "0");
    EXPECT_EQ(w->StatusBar1->text(7), ""); // nothing counted, no rate: not the last query's

    w->Edit2->setText("bad");
    w->spSkinButton1->click();
    // Exactly one message, so the two good queries said nothing. The panels keep the figures of
    // the query before.
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(w->StatusBar1->text(1), "0");

    w->close();
    EXPECT_FALSE(dbhouse->qtjcx.isOpen());
    // Closing shuts the query but leaves the table. It holds 3 rows even after the query for 科目3,
    // so the subject narrows the list and the counts, not what is written.
    EXPECT_EQ(p.count("x_ksjgb"), 3);
}

// ---- attempt counts ----

class AttemptTest : public ::testing::Test {
protected:
    // Listed rows as "xyxm|sfzh|km1cs km2cs km3cs km4cs".
    QStringList listed()
    {
        QStringList out;
        db::Query &q = dbhouse->qcscx;
        for (int r = 0; q.setRecNo(r); ++r)
            out << QStringLiteral("%1|%2|%3 %4 %5 %6")
                       .arg(q.text("xyxm"), q.text("sfzh"))
                       .arg(q.integer("km1cs"))
                       .arg(q.integer("km2cs"))
                       .arg(q.integer("km3cs"))
                       .arg(q.integer("km4cs"));
        return out;
    }

    TempProgram p;
    AttemptCountService service{p.dbh()};
};

// An attempt is a slot with a real date, whatever its result. The figure counts such slots and is
// not the retake's number: a lone retake 2 gives 1.
TEST_F(AttemptTest, CountsPerSubject)
{
    // five fills the first exam and four retakes of subject 2. four stands for subject 4, not for
    // a number of slots: one first exam and two retakes make 3.
    QVariantHash five{{"km2yyksrq", D("2024-01-01")}}, four{{"km4yyksrq", D("2024-01-01")}};
    for (int n = 1; n <= 4; ++n)
        five[QString("km2bkksrq%1").arg(n)] = D("2024-02-01").addDays(n);
    for (int n = 1; n <= 2; ++n)
        four[QString("km4bkksrq%1").arg(n)] = D("2024-03-01").addDays(n);
    struct Case {
        const char *what;
        QVariantHash student;
        const char *row; // "km1cs km2cs km3cs km4cs", nullptr: no row
    } cases[] = {
        {"first exam and retake 1 of subject 1",
         {{"km1yyksrq", D("2024-01-01")}, {"km1bkksrq1", D("2024-02-01")}, {"km1yyksjgf", "否"}}, "2 0 0 0"},
        {"the zero date is no attempt", {{"km1yyksrq", D("1899-12-30")}, {"km3bkksrq2", D("2024-01-01")}}, "0 0 1 0"},
        {"the zero date with a time", {{"km1yyksrq", "1899-12-30 00:00:00"}, {"km1bkksrq2", D("2024-01-01")}},
         "1 0 0 0"},
        {"subject 2 in all five slots", five, "0 5 0 0"},
        {"subject 4 in all three slots", four, "0 0 0 3"},
        {"only subject 3, results not looked at", {{"km3yyksrq", D("2024-01-01")}, {"km3yyksjgf", "是"}}, "0 0 1 0"},
        {"no dated slot", {{"km2yyksjgf", "否"}}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the students are removed between cases. x_kscsb is left alone, so the zero count in
        // the last case also shows that a run drops the rows of the one before.
        p.exec("delete from xjx_xyb");
        addStudent(p, c.student);
        const int rows = service.run({QString(), QString(), QString()});
        if (c.row) {
            EXPECT_EQ(rows, 1);
            EXPECT_EQ(listed(), QStringList{QStringLiteral("张三|110101199001011234|") + QString::fromLatin1(c.row)});
        } else {
            EXPECT_EQ(rows, 0);
            EXPECT_EQ(p.count("x_kscsb"), 0);
        }
    }
}

// Rows are merged by ID number, subject by subject. A brings 2 attempts in subject 1 and 1 in
// subject 2; B's single attempt in subject 1 replaces the 2 rather than adding up to 3, and
// subject 2 keeps A's 1 because B has none. Name and bkcx stay those of the student read first.
TEST_F(AttemptTest, SameIdNumberSharesOneRow)
{
    // read by name: A first creates the row, B overwrites the subjects it has
    addStudent(p, {{"xyxm", "A"}, {"sfzh", "X1"}, {"bkcx", "C1"}, {"km1yyksrq", D("2024-01-01")},
                   {"km1bkksrq1", D("2024-01-02")}, {"km2yyksrq", D("2024-02-01")}});
    addStudent(p, {{"xyxm", "B"}, {"sfzh", "X1"}, {"bkcx", "B2"}, {"km1yyksrq", D("2024-03-01")}});
    EXPECT_EQ(service.run({QString(), QString(), QString()}), 1);
    EXPECT_EQ(listed(), QStringList{"A|X1|1 1 0 0"});
    EXPECT_EQ(dbhouse->qcscx.text("bkcx"), "C1");
    EXPECT_EQ(dbhouse->qcscx.text("bmrq"), "2024-01-01");
}

// Here the text matches anywhere in a name or ID number, unlike the prefix match of the results.
// Both enrolment bounds are inclusive, as 06-30 and 07-01 show in the last case, and 2024-7-1
// without zeros must convert too.
TEST_F(AttemptTest, SearchAndEnrolmentDates)
{
    const QVariantHash exam{{"km1yyksrq", D("2024-01-01")}};
    auto with = [&](const QVariantHash &more) {
        QVariantHash h = exam;
        for (auto it = more.begin(); it != more.end(); ++it)
            h[it.key()] = it.value();
        return h;
    };
    addStudent(p, with({{"xyxm", "欧阳明"}, {"sfzh", "440101199001010011"}, {"bmrq", D("2023-01-01")}}));
    addStudent(p, with({{"xyxm", "李明华"}, {"sfzh", "440101199505050022"}, {"bmrq", D("2024-06-30")}}));
    addStudent(p, with({{"xyxm", "王五"}, {"sfzh", "110101200001010033"}, {"bmrq", D("2024-07-01")}}));
    struct Case {
        const char *what;
        AttemptFilter f;
        QStringList names;
    } cases[] = {
        {"both dates empty", {"", "", ""}, {"李明华", "欧阳明", "王五"}},
        {"middle of a name", {"明", "", ""}, {"李明华", "欧阳明"}},
        {"middle of an ID number", {"19950505", "", ""}, {"李明华"}},
        {"from only", {"", "2024-01-01", ""}, {"李明华", "王五"}},
        {"to, inclusive", {"", "", "2024-06-30"}, {"李明华", "欧阳明"}},
        {"both", {"", "2024-06-30", "2024-7-1"}, {"李明华", "王五"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service.run(c.f);
        QStringList names;
        for (const QString &row : listed())
            names << row.section('|', 0, 0);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(AttemptTest, DatesThatAreNoDatesKeepTheTable)
{
    addStudent(p, {{"km1yyksrq", D("2024-01-01")}});
    ASSERT_EQ(service.run({QString(), QString(), QString()}), 1);
    // February 2024 ends on the 29th. The throw must come before the list is closed or its table
    // cleared.
    EXPECT_THROW(service.run({QString(), "2024-02-30", QString()}), ConversionError);
    EXPECT_EQ(p.count("x_kscsb"), 1);
    EXPECT_TRUE(dbhouse->qcscx.isOpen());
}

class AttemptWindowTest : public AttemptTest {
protected:
    MsgRecorder msgs;
};

TEST_F(AttemptWindowTest, CountShowsSuccessAndTheList)
{
    // The window's default range is the last 365 days by enrolment: 10 days ago is in, 400 is out,
    // which leaves one row though both students have an exam.
    addStudent(p, {{"bmrq", QDate::currentDate().addDays(-10)}, {"km1yyksrq", D("2024-01-01")}});
    addStudent(p, {{"sfzh", "X2"}, {"bmrq", QDate::currentDate().addDays(-400)}, {"km1yyksrq", D("2024-01-01")}});
    auto w = std::make_unique<TFormxycscx>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    showActive(w.get());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("学员考试次数查询"));
    EXPECT_EQ(w->Edit1->text(), "");
    EXPECT_EQ(w->Edit2->text(), QDate::currentDate().addDays(-365).toString("yyyy-MM-dd"));
    EXPECT_EQ(w->Edit3->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_FALSE(w->BitBtn4->isVisible());

    w->BitBtn2->click(); // nothing listed yet
    EXPECT_TRUE(msgs.texts().isEmpty());
    w->BitBtn1->click();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("统计成功！")});
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(w->DBGrid2->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("拷考车型"));
    EXPECT_FALSE(w->counting());
    w->close();
    EXPECT_FALSE(dbhouse->qcscx.isOpen());
}

// Checks the dispatch table first, then the swap of windows: button and menu item share one open
// function, and opening the attempt window makes the results window go away. The pointers are
// compared only after pending events have run.
TEST_F(AttemptWindowTest, OpenersOfTheStatisticsWindows)
{
    const DispatchEntry *six = FindDispatchEntry("spSkinSpeedButton6");
    ASSERT_NE(six, nullptr);
    EXPECT_STREQ(six->right, "s_fpjl");
    const DispatchEntry *seven = FindDispatchEntry("spSkinSpeedButton7");
    ASSERT_NE(seven, nullptr);
    EXPECT_STREQ(seven->right, "s_fpjl"); // the attempt counts are the same records as the results
    const DispatchEntry *menu = FindDispatchEntry("s_fpjl");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->open, six->open);

    menu->open();
    ASSERT_NE(Formxyksqk, nullptr);
    seven->open();
    QApplication::processEvents();
    EXPECT_EQ(Formxyksqk, nullptr);
    ASSERT_NE(Formxycscx, nullptr);
    Formxycscx->close();
    QApplication::processEvents();
    EXPECT_EQ(Formxycscx, nullptr);
}

} // namespace
