/*
 * Checks which students are offered for an exam booking, first through ExamBookingService and then
 * through the windows built on it. The service picks students from xjx_xyb by their exam dates and
 * results and puts the list into the work table jx_yyksb, which the windows show through the
 * shared query dbhouse->qyycx. Every run replaces that table, so one window's query changes what
 * another would show. The reference day is passed in or set on the window, which keeps the day
 * counts independent of the real date.
 */
#include "ExamFixture.h"
#include "ModalHelper.h"

#include "core/helpers/ConversionError.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/ChildWindows.h"
#include "core/TFormmainjx.h"
#include "core/MainDispatch.h"
#include "core/TGlobal.h"
#include "students/ExamBookingService.h"
#include "students/TFormyycx.h"
#include "students/TFormyycx2.h"
#include "students/TFormxzxyqk.h"
#include "students/TFormyykwkscx.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Base for the service tests, and through BookingWindowTest for the window tests too.
class BookingTest : public ::testing::Test {
protected:
    // The work table as "xyxm|km1gsj|sfbk|scbkrq" lines, in iid order.
    QStringList rows()
    {
        QStringList out;
        // Borrows the shared list query and leaves it closed. A test that wants to see the state
        // in which the service left qyycx has to look before calling rows().
        db::Query &q = dbhouse->qyycx;
        q.close();
        q.clearParams();
        q.setSql("select * from jx_yyksb order by iid");
        q.open();
        // setRecNo() returns false beyond the last row, which ends the loop; an empty table gives
        // an empty list.
        for (int r = 0; q.setRecNo(r); ++r)
            out << q.text("xyxm") + "|" + q.text("km1gsj") + "|" + q.text("sfbk") + "|" + q.text("scbkrq");
        q.close();
        return out;
    }

    TempProgram p;
    // Built from p.dbh(), so p has to stay declared above it: members are constructed in the order
    // of declaration.
    ExamBookingService service{p.dbh()};
};

// One student, one query and the expected outcome. Days are text, as the user types them, so
// blanks and invalid input can be covered too.
struct BookingCase {
    const char *what;
    QVariantHash student;
    BookingQuery kind;
    int subject;
    const char *days;
    const char *today;
    const char *row; // expected "km1gsj|sfbk|scbkrq", nullptr: not listed
};

// The rule behind the table: more than N days must have passed since the base date. With N = 10
// and today 2024-06-20, an exam on 2024-06-09 is 11 days back and counts, one on 2024-06-10 is
// only 10 days back and does not.
TEST_F(BookingTest, WhoIsListedAndFromWhichDate)
{
    const auto first = BookingQuery::FirstBooking;
    const auto retake = BookingQuery::Retake;
    const auto failed = BookingQuery::RetakeAfterFailedFirst;
    // Cases give only what matters to them; addStudent() supplies the rest, such as the name 张三
    // expected in the rows.
    const QVariantHash km1{{"km1yyksrq", D("2024-06-09")}};
    const QVariantHash km2Failed{{"km1yyksrq", D("2024-05-01")}, {"km2yyksrq", D("2024-06-01")}, {"km2yyksjgf", "否"}};
    // The first retake is booked but has no result yet. This is what separates the two retake
    // queries: the plain one leaves the student out, the second window counts from the booked
    // date.
    QVariantHash km2RetakeOpen = km2Failed;
    km2RetakeOpen["km2bkksrq1"] = D("2024-06-15");
    QVariantHash allRetakes = km2Failed;
    // Fills all four retake slots with failed exams on 2024-06-03 to 2024-06-06, so no slot is
    // left to book.
    for (int n = 1; n <= 4; ++n) {
        allRetakes[QString("km2bkksrq%1").arg(n)] = D("2024-06-02").addDays(n);
        allRetakes[QString("km2bkksjgf%1").arg(n)] = "否";
    }
    // Two failed retakes in a row. The wait then starts at the later one, 2024-06-08, and no
    // longer at the first exam.
    QVariantHash chain = km2Failed;
    chain["km2bkksrq1"] = D("2024-06-05");
    chain["km2bkksjgf1"] = "否";
    chain["km2bkksrq2"] = D("2024-06-08");
    chain["km2bkksjgf2"] = "否";
    QVariantHash chainOpen = chain;
    chainOpen.remove("km2bkksjgf2");
    // Passed in slot 3 while slots 1 and 2 are empty: a pass in a later slot must count even if
    // the slots before it were never used.
    QVariantHash passedLater = km2Failed;
    passedLater["km2bkksrq3"] = D("2024-06-10");
    passedLater["km2bkksjgf3"] = "是";
    // Takes the student by value, so the shared base records stay unchanged while a case overrides
    // or adds fields.
    auto with = [](QVariantHash h, const QVariantHash &more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            h[it.key()] = it.value();
        return h;
    };

    // A first booking fills km1gsj with the subject 1 date and marks 否, while a retake fills
    // scbkrq with the last exam date and marks 是. For subject 1 the last dated slot is the base: a
    // first exam on 2024-05-01 and a retake on 2024-06-05 give 2024-06-05. Without any base date a
    // student is never listed, not even with N = 0.
    const BookingCase cases[] = {
        {"ten days are not enough", {{"km1yyksrq", D("2024-06-10")}}, first, 2, "10", "2024-06-20", nullptr},
        {"eleven days are", km1, first, 2, "10", "2024-06-20", "2024-06-09|否|"},
        {"first exam already booked", with(km1, {{"km2yyksrq", D("2024-06-30")}}), first, 2, "10", "2024-06-20", nullptr},
        {"booked with a result", with(km1, {{"km2yyksrq", D("2024-06-12")}, {"km2yyksjgf", "否"}}), first, 2, "10",
         "2024-06-20", nullptr},
        {"subject 2 passed: no first booking", with(km1, {{"km2bkksjgf2", "是"}}), first, 2, "10", "2024-06-20", nullptr},
        {"subject 2 passed: no retake", passedLater, retake, 2, "10", "2024-07-20", nullptr},
        {"subject 2 passed: not in the second window", passedLater, failed, 2, "10", "2024-07-20", nullptr},
        {"subject 3 waits from subject 1", with(km1, {{"km2yyksrq", D("2024-06-15")}, {"km2yyksjgf", "是"}}), first, 3,
         "10", "2024-06-20", "2024-06-09|否|"},
        {"the last subject-1 slot counts", {{"km1yyksrq", D("2024-05-01")}, {"km1yyksjgf", "否"},
                                             {"km1bkksrq1", D("2024-06-05")}, {"km1bkksjgf1", "是"}},
         first, 2, "10", "2024-06-20", "2024-06-05|否|"},
        {"even a later slot without result", {{"km1bkksrq1", D("2024-05-05")}, {"km1bkksjgf1", "是"},
                                               {"km1bkksrq2", D("2024-06-15")}},
         first, 2, "10", "2024-06-20", nullptr},
        {"no subject-1 date: no base", {{"km1yyksjgf", "是"}}, first, 2, "10", "2024-06-20", nullptr},
        {"retake: ten days after the failed first", km2Failed, retake, 2, "10", "2024-06-11", nullptr},
        {"retake: eleven days", km2Failed, retake, 2, "10", "2024-06-12", "|是|2024-06-01"},
        {"retake booked, no result yet", km2RetakeOpen, retake, 2, "10", "2024-07-30", nullptr},
        {"second window: from the booked retake", km2RetakeOpen, failed, 2, "10", "2024-06-26", "|是|2024-06-15"},
        {"second window: not on the tenth day", km2RetakeOpen, failed, 2, "10", "2024-06-25", nullptr},
        {"retake after two failed retakes", chain, retake, 2, "10", "2024-06-30", "|是|2024-06-08"},
        {"last retake without a result", chainOpen, retake, 2, "10", "2024-06-30", nullptr},
        {"every retake used", allRetakes, retake, 2, "0", "2025-01-01", nullptr},
        {"every retake used: second window", allRetakes, failed, 2, "0", "2025-01-01", nullptr},
        {"first exam without result: retake", with(km2Failed, {{"km2yyksjgf", ""}}), retake, 2, "0", "2025-01-01",
         nullptr},
        {"first exam without result: second window", with(km2Failed, {{"km2yyksjgf", QVariant()}}), failed, 2, "0",
         "2025-01-01", nullptr},
        {"second window wants exactly 否", with(km2Failed, {{"km2yyksjgf", "缺考"}}), failed, 2, "0", "2025-01-01",
         nullptr},
        {"first window takes any result as failed", with(km2Failed, {{"km2yyksjgf", "缺考"}}), retake, 2, "0",
         "2025-01-01", "|是|2024-06-01"},
        {"subject 3 retake", {{"km3yyksrq", D("2024-06-01")}, {"km3yyksjgf", "否"}}, retake, 3, "10", "2024-06-12",
         "|是|2024-06-01"},
        {"licence collected", with(km1, {{"sflq", "是"}}), first, 2, "10", "2024-06-20", nullptr},
        {"licence state empty", with(km1, {{"sflq", ""}}), first, 2, "10", "2024-06-20", nullptr},
        {"subject 1 not passed", with(km1, {{"km1yyksjgf", "否"}}), first, 2, "10", "2024-06-20", nullptr},
        {"subject 1 passed in retake 2", with(km1, {{"km1yyksjgf", "否"}, {"km1bkksjgf2", "是"}}), first, 2, "10",
         "2024-06-20", "2024-06-09|否|"},
        {"N = 0: the day after", {{"km1yyksrq", D("2024-06-19")}}, first, 2, "0", "2024-06-20", "2024-06-19|否|"},
        {"N = 0: not the same day", {{"km1yyksrq", D("2024-06-20")}}, first, 2, "0", "2024-06-20", nullptr},
        {"days with blanks around", {{"km1yyksrq", D("2024-06-09")}}, first, 2, " 10 ", "2024-06-20", "2024-06-09|否|"},
        {"no base with N = 0: never today's date", {{"km1yyksjgf", "是"}}, first, 2, "0", "2024-06-20", nullptr},
        {"retake without a base, N = 0", {{"km2yyksjgf", "否"}}, retake, 2, "0", "2024-06-20", nullptr},
    };
    for (const BookingCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the case's own student may be in the table, so the count is either 0 or 1.
        p.exec("delete from xjx_xyb");
        addStudent(p, c.student);
        const int listed = service.runBooking(c.kind, c.subject, c.days, D(c.today));
        if (c.row) {
            EXPECT_EQ(listed, 1);
            // Compares the returned count and the stored rows separately, since the windows read
            // the rows and not the count.
            EXPECT_EQ(rows(), QStringList{QStringLiteral("张三|") + QString::fromUtf8(c.row)});
        } else {
            EXPECT_EQ(listed, 0);
            EXPECT_TRUE(rows().isEmpty());
        }
    }
}

TEST_F(BookingTest, RowsCarryTheStudentAndFollowTheEnrolmentOrder)
{
    // Added in the reverse of their enrolment order, so the expected order cannot come from the
    // order of insertion.
    addStudent(p, {{"xyxm", "后"}, {"bmrq", D("2024-03-01")}, {"km1yyksrq", D("2024-01-01")}});
    addStudent(p, {{"xyxm", "前"}, {"bmrq", D("2024-02-01")}, {"km1yyksrq", D("2024-01-01")}, {"sfzh", "X2"},
                   {"dabh", QVariant()}, {"xb", "女"}});
    EXPECT_EQ(service.runBooking(BookingQuery::FirstBooking, 2, "10", D("2024-06-20")), 2);
    db::Query &q = dbhouse->qyycx;
    ASSERT_TRUE(q.isOpen());
    EXPECT_EQ(q.text("xyxm"), QStringLiteral("前"));
    // A NULL file number arrives as empty text.
    EXPECT_EQ(q.text("dabh"), "");
    EXPECT_EQ(q.text("xb"), QStringLiteral("女"));
    EXPECT_EQ(q.text("sfzh"), "X2");
    q.next();
    EXPECT_EQ(q.text("xyxm"), QStringLiteral("后"));
    EXPECT_EQ(q.text("bkcx"), "C1");
    EXPECT_EQ(q.text("lxdh"), "13800000001");
    EXPECT_EQ(q.text("jlcph"), QStringLiteral("粤A1234学"));
    // a rerun replaces the rows
    EXPECT_EQ(service.runBooking(BookingQuery::FirstBooking, 2, "1000", D("2024-06-20")), 0);
    EXPECT_EQ(p.count("jx_yyksb"), 0);
}

TEST_F(BookingTest, DaysThatAreNoNumberKeepTheTableAsItWas)
{
    addStudent(p, {{"km1yyksrq", D("2024-01-01")}});
    // Leaves one row in the table and the list query open, the state that every refused call below
    // has to preserve.
    ASSERT_EQ(service.runBooking(BookingQuery::FirstBooking, 2, "10", D("2024-06-20")), 1);
    EXPECT_THROW(service.runBooking(BookingQuery::FirstBooking, 2, "abc", D("2024-06-20")), ConversionError);
    EXPECT_EQ(p.count("jx_yyksb"), 1);
    // the list shows the rows it showed before
    EXPECT_TRUE(dbhouse->qyycx.isOpen());
    EXPECT_EQ(dbhouse->qyycx.recordCount(), 1);
    // days are whole and never negative: a negative wait would list students on
    // the day of their exam; each is refused before the table is touched
    for (const char *days : {"-1", "-10", "9.5", "inf", "1e1", ""}) {
        // Each of these must be refused while the text is being converted, before the old rows are
        // deleted. Otherwise a typing error would wipe the list on screen.
        EXPECT_THROW(service.runBooking(BookingQuery::FirstBooking, 2, days, D("2024-06-20")), ConversionError)
            << days;
        EXPECT_THROW(service.runBooking(BookingQuery::RetakeAfterFailedFirst, 2, days, D("2024-06-20")),
                     ConversionError)
            << days;
        EXPECT_EQ(p.count("jx_yyksb"), 1) << days;
    }
}

// Each slot with a date but no result gives a row of its own, so one student can appear several
// times.
TEST_F(BookingTest, BookedButNotExamined)
{
    struct Case {
        const char *what;
        QVariantHash student;
        QStringList expected; // scbkrq of the rows
    };
    // Rows come in slot order, not by date: the first exam on 2024-07-01 stands before retake 2 on
    // 2024-05-01. Any result closes a slot, 缺考 included, and a result without a date gives no row.
    // A pass in the first exam does not hide a later slot that is still open.
    const Case cases[] = {
        {"first exam booked", {{"km2yyksrq", D("2024-07-01")}}, {"2024-07-01"}},
        {"retake 1 booked after a failed first",
         {{"km2yyksrq", D("2024-06-01")}, {"km2yyksjgf", "否"}, {"km2bkksrq1", D("2024-06-20")}},
         {"2024-06-20"}},
        {"two open slots, first exam first", {{"km2bkksrq2", D("2024-05-01")}, {"km2yyksrq", D("2024-07-01")}},
         {"2024-07-01", "2024-05-01"}},
        {"results give no row",
         {{"km2yyksrq", D("2024-06-01")}, {"km2yyksjgf", "是"}, {"km2bkksrq1", D("2024-06-02")},
          {"km2bkksjgf1", "否"}, {"km2bkksrq2", D("2024-06-03")}, {"km2bkksjgf2", "缺考"}, {"km2bkksjgf3", ""}},
         {}},
        {"a result without a date", {{"km2bkksjgf4", "否"}}, {}},
        {"passed still lists the open slot", {{"km2yyksjgf", "是"}, {"km2bkksrq4", D("2024-08-01")}}, {"2024-08-01"}},
        {"subject 1 not passed", {{"km1yyksjgf", "否"}, {"km2yyksrq", D("2024-07-01")}}, {}},
        {"licence collected", {{"sflq", "是"}, {"km2yyksrq", D("2024-07-01")}}, {}},
        {"subject 3 slots are not subject 2", {{"km3yyksrq", D("2024-07-01")}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        p.exec("delete from xjx_xyb");
        addStudent(p, c.student);
        const int listed = service.runBookedNotExamined(2);
        QStringList expected;
        // These rows carry no subject 1 date and are marked 否 even when the open slot is a retake;
        // the booked date goes into scbkrq.
        for (const QString &d : c.expected)
            expected << QStringLiteral("张三||否|") + d;
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(listed, expected.size());
    }
}

// ---- windows ----

class BookingWindowTest : public BookingTest {
protected:
    // The windows take their starting values from these settings when they open and write them
    // back on closing, so each test begins from known ones. A test that wants others has to set
    // them before opening the window.
    void SetUp() override
    {
        GlobalSettings->strgts = "10";
        GlobalSettings->strkm = QStringLiteral("科目2");
        GlobalSettings->strbk = QStringLiteral("否");
    }
    TFormyycx *openWindow()
    {
        auto *w = new TFormyycx;
        // The unique_ptr owns the window, so Qt must not delete it on close as well. It also lets
        // tests read the window after closing it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        window.reset(w);
        // Fixed before the window is shown and before any query; all day counts in these tests are
        // based on it.
        w->today = D("2024-06-20");
        showActive(w);
        return w;
    }
    MsgRecorder msgs;
    // Declared last, so the window is destroyed first, while the message recorder and the base
    // fixture still exist.
    std::unique_ptr<TFormyycx> window;
};

TEST_F(BookingWindowTest, OpensOnTheLastRowsAndThePresets)
{
    // Rows left in the work table by an earlier query are shown as soon as the window opens,
    // without a new query.
    p.exec("insert into jx_yyksb(xyxm) values('甲')");
    p.exec("insert into jx_yyksb(xyxm) values('乙')");
    GlobalSettings->strgts = "7";
    GlobalSettings->strkm = QStringLiteral("科目3");
    GlobalSettings->strbk = QStringLiteral("是");
    TFormyycx *w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("学员约考查询(可预约考试的学员记录)"));
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(w->StatusBar1->text(0), QStringLiteral("总记录数："));
    EXPECT_EQ(w->StatusBar1->text(1), "2");
    EXPECT_EQ(w->Edit1->text(), "7");
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("科目3"));
    EXPECT_EQ(w->ComboBox2->currentText(), QStringLiteral("是"));
    EXPECT_EQ(w->DBGrid1->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("科目1通过时间"));
}

// A preset that matches no item must leave the box without a choice rather than fall back to the
// first item, so the user has to decide.
TEST_F(BookingWindowTest, StoredValuesThatAreNoItemLeaveTheChoiceEmpty)
{
    GlobalSettings->strkm = QStringLiteral("科目9");
    GlobalSettings->strbk = "x";
    TFormyycx *w = openWindow();
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(w->ComboBox2->currentIndex(), -1);

    // the checks in order; the work table is untouched
    p.exec("insert into jx_yyksb(xyxm) values('甲')");
    w->Edit1->clear();
    w->BitBtn1->click();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("科目名称不能为空！")});
    // The empty day count is replaced by 10 even though the subject check then stops the query.
    EXPECT_EQ(w->Edit1->text(), "10");
    w->ComboBox1->setCurrentIndex(0);
    w->BitBtn1->click();
    // With the subject chosen, the next check in order speaks up. Each click reports only the
    // first problem it meets.
    EXPECT_EQ(msgs.texts().last(), QStringLiteral("是否补考不能为空！"));
    EXPECT_EQ(p.count("jx_yyksb"), 1);
}

TEST_F(BookingWindowTest, QueryListsAndClosingSavesThePresets)
{
    // Seen from 2024-06-20 the exams are 19 and 5 days back: a wait of 10 days lists one student,
    // a wait of 3 days lists both.
    addStudent(p, {{"km1yyksrq", D("2024-06-01")}});
    addStudent(p, {{"xyxm", "李四"}, {"sfzh", "X2"}, {"km1yyksrq", D("2024-06-15")}});
    TFormyycx *w = openWindow();
    w->Edit1->setText("10");
    w->BitBtn1->click();
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w->StatusBar1->text(1), "1");
    // The progress bar must be back at zero once the query is done.
    EXPECT_EQ(w->pg1->value(), 0);
    w->Edit1->setText("3");
    w->BitBtn1->click();
    EXPECT_EQ(w->StatusBar1->text(1), "2");

    // An emptied day count is stored as 10 on closing, while the two choices are stored as they
    // stand.
    w->Edit1->clear();
    w->ComboBox1->setCurrentIndex(1);
    w->ComboBox2->setCurrentIndex(1);
    w->close();
    EXPECT_FALSE(dbhouse->qyycx.isOpen());
    // A second settings object reads the file again, which proves that the values reached the disk
    // and not just the object in memory.
    TGlobal reread(GlobalSettings->SettingsFilePath);
    reread.LoadSettings();
    EXPECT_EQ(reread.strgts, "10");
    EXPECT_EQ(reread.strkm, QStringLiteral("科目3"));
    EXPECT_EQ(reread.strbk, QStringLiteral("是"));
}

TEST_F(BookingWindowTest, NoNumberDaysAreStoredAsTypedAndFailTheQuery)
{
    addStudent(p, {{"km1yyksrq", D("2024-06-01")}});
    p.exec("insert into jx_yyksb(xyxm) values('旧')");
    TFormyycx *w = openWindow();
    // The service's refusal arrives as one message naming the field and the text, the focus moves
    // to the field, and the old row stays listed.
    w->Edit1->setText("-5");
    w->BitBtn1->click();
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(msgs.texts()[0], QStringLiteral("天数：“-5”不是有效的整数！"));
    EXPECT_EQ(w->focusWidget(), w->Edit1);
    EXPECT_EQ(p.scalar("select group_concat(xyxm) from jx_yyksb"), QStringLiteral("旧"));
    Msg::log().clear();
    w->Edit1->setText("abc");
    w->BitBtn1->click();
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts()[0].contains("abc"));
    w->close();
    TGlobal reread(GlobalSettings->SettingsFilePath);
    reread.LoadSettings();
    // Closing does not check the number: abc is stored as it was typed.
    EXPECT_EQ(reread.strgts, "abc");
}

TEST_F(BookingWindowTest, BookedDialogFillsTheSharedTableAndLeavesTheListEmpty)
{
    // One open slot for subject 2 and two for subject 3, so the counts 1 and 2 show which subject
    // was queried.
    addStudent(p, {{"km2yyksrq", D("2024-07-01")}, {"km3yyksrq", D("2024-07-02")}, {"km3bkksrq1", D("2024-07-09")}});
    p.exec("insert into jx_yyksb(xyxm) values('旧')");
    TFormyycx *w = openWindow();
    ASSERT_EQ(w->DBGrid1->model()->rowCount(), 1);
    QStringList seen;
    // Set up before the click, which returns only when the dialog has closed. The dialog opens
    // with no rows although the work table still holds the old one, and the first query then
    // replaces it.
    whenModal([&](QWidget *m) {
        auto *dlg = qobject_cast<TFormyykwkscx *>(m);
        ASSERT_NE(dlg, nullptr);
        seen << dlg->windowTitle() << dlg->ComboBox1->currentText()
             << QString::number(dlg->DBGrid1->model()->rowCount()) << QString::number(p.count("jx_yyksb"));
        dlg->BitBtn1->click();
        seen << dlg->sb1->text(1);
        dlg->ComboBox1->setCurrentIndex(1); // queries at once
        seen << dlg->sb1->text(1) << QString::number(dlg->DBGrid1->model()->rowCount());
        // The column may be hidden in the view or in its model; either will do.
        EXPECT_TRUE(dlg->DBGrid1->isColumnHidden(8) || !dlg->DBGrid1->queryModel()->isColumnVisible(8));
        dlg->BitBtn3->click();
    });
    w->BitBtn5->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("已约考未考试学员记录"), QStringLiteral("科目2"), "0", "1", "1", "2", "2"}));
    // The dialog has overwritten the shared work table, so the window closes its query and shows
    // an empty list instead of rows that belong to another question.
    EXPECT_FALSE(dbhouse->qyycx.isOpen());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(w->StatusBar1->text(1), "0"); // the count follows the emptied list
    // The two subject 3 rows from the dialog remain in the table; only the window's view of them
    // was closed.
    EXPECT_EQ(p.count("jx_yyksb"), 2);
}

TEST_F(BookingWindowTest, ExportAndStudentInformationDoNothingOnAnEmptyList)
{
    TFormyycx *w = openWindow();
    ASSERT_EQ(w->DBGrid1->model()->rowCount(), 0);
    w->BitBtn2->click();
    w->BitBtn4->click();
    EXPECT_TRUE(msgs.texts().isEmpty());
    // No editor or file dialog may have been opened either, not just no message.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BookingWindowTest, StudentInformationOpensTheEditorOnTheCurrentRow)
{
    addStudent(p, {{"km1yyksrq", D("2024-06-01")}, {"bmrq", D("2024-01-01")}});
    addStudent(p, {{"xyxm", "李四"}, {"sfzh", "110101199202022222"}, {"bmrq", D("2024-02-01")},
                   {"km1yyksrq", D("2024-06-01")}});
    TFormyycx *w = openWindow();
    w->BitBtn1->click();
    ASSERT_EQ(w->DBGrid1->model()->rowCount(), 2);
    // Rows follow the enrolment date, so the second row is 李四. Picking it shows that the editor
    // opens on the current row and not merely on the first.
    w->DBGrid1->setCurrentRow(1);
    QStringList seen;
    whenModal([&](QWidget *m) {
        auto *e = qobject_cast<TFormxzxyqk *>(m);
        ASSERT_NE(e, nullptr);
        seen << e->values().get("sfzh") << e->values().get("xyxm");
        // Leaves the editor without saving, so the checks below see only the effects of opening
        // it.
        e->reject();
    });
    w->BitBtn4->click();
    EXPECT_EQ(seen, (QStringList{"110101199202022222", QStringLiteral("李四")}));
    // the student list holds just this student; the booking list keeps its rows
    EXPECT_EQ(dbhouse->qcxxyx.recordCount(), 1);
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(p.count("jx_yyksb"), 2);
}

TEST_F(BookingWindowTest, SecondWindowNeedsASubject)
{
    addStudent(p, {{"km2yyksrq", D("2024-06-01")}, {"km2yyksjgf", "否"}, {"km2bkksrq1", D("2024-06-05")}});
    auto w = std::make_unique<TFormyycx2>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // 2024-06-16 is 11 days after the booked retake of 2024-06-05, just past the wait of 10 days.
    // The date found in scbkrq confirms that the retake and not the first exam is the base.
    w->today = D("2024-06-16");
    showActive(w.get());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("科目考试没通过后超过10天的可以约考的学员查询"));
    EXPECT_EQ(w->Edit1->text(), "10");
    // The saved subject 科目2 is not taken over here, unlike in the first window.
    EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);
    w->BitBtn1->click();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("科目名称不能为空！")});
    w->ComboBox1->setCurrentIndex(0);
    w->BitBtn1->click();
    EXPECT_EQ(w->StatusBar1->text(1), "1");
    EXPECT_EQ(dbhouse->qyycx.text("scbkrq"), "2024-06-05");
    w->close();
    EXPECT_FALSE(dbhouse->qyycx.isOpen());
}

TEST_F(BookingWindowTest, MenuItemsOpenTheWindows)
{
    TFormmainjx main;
    main.show();
    // Stopped so that it cannot fire while events are processed below.
    main.loginTimer()->stop();
    for (const char *item : {"N20", "N101"}) {
        const DispatchEntry *e = FindDispatchEntry(QString::fromLatin1(item));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->open, nullptr) << item;
        // Neither entry names a right, so no permission stands in the way of opening them.
        EXPECT_EQ(e->right, nullptr);
        e->open();
    }
    // Opening the second window closes the first; its pointer is checked only after pending events
    // have run.
    QApplication::processEvents();
    EXPECT_EQ(Formyycx, nullptr); // closed by the second
    ASSERT_NE(Formyycx2, nullptr);
    // Inside the main window a child's parent is its MDI frame, and it is the frame that has to be
    // maximized.
    auto *frame = qobject_cast<QMdiSubWindow *>(Formyycx2->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    Formyycx2->close();
    QApplication::processEvents();
    EXPECT_EQ(Formyycx2, nullptr);
}

} // namespace
