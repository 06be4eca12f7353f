/*
 * Checks the student progress lists, first as bare queries and then through the windows that show
 * them. Rows go into a temporary database through the fixture's helpers, the code under test fills
 * one of the shared dbhouse query objects, and names() reads the listed students back in order.
 * The window tests open a window through its entry function or the menu, set its edits and radio
 * buttons, click, and read the same query again. Since the query objects outlive the windows,
 * several tests end by checking that closing the window also closed its query.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/helpers/ConversionError.h"
#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "students/ProgressQueries.h"
#include "students/TFormxyhzcx.h"
#include "students/TFormxyjdcx.h"
#include "students/TFormxyjdcx2.h"
#include "students/TFormxzxyqk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

// googletest finds PrintTo by argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one, and not in the anonymous namespace below. It is inline because
// another test source defines the same function, and both may be linked into one program.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Dates relative to today, in ISO form: the windows work out their default period from the current
// date, so fixed dates would drop out of it as time passes.
QString daysAgo(int n)
{
    return QDate::currentDate().addDays(-n).toString(Qt::ISODate);
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers each question with yes, so that no message box opens and waits for an operator.
        // The messages are still recorded in Msg::log().
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
    }
    // The answerer is global state and would otherwise stay in force for the tests that run after
    // this one.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // register students: name, coach of subject two, of subject three, licence issue date (null: QVariant())
    void addRegister(const QString &name, const QString &jlxm, const QString &jlxm3, const QVariant &jszcbrq,
                     const QString &bmrq)
    {
        // The ID number is derived from the name: student "A" gets "IDA". Tests use that to attach
        // receipts and balances to a student.
        p.exec("insert into xjx_xyb(xyxm,pyzjh,sfzh,jlxm,jlxm3,jszcbrq,bmrq) "
               "values(:xyxm,'xy',:sfzh,:jlxm,:jlxm3,:jszcbrq,:bmrq)",
               {{"xyxm", name}, {"sfzh", "ID" + name}, {"jlxm", jlxm}, {"jlxm3", jlxm3}, {"jszcbrq", jszcbrq},
                {"bmrq", QDate::fromString(bmrq, Qt::ISODate)}});
    }
    // Each value of extra switches one column away from its default, so a row differs from the
    // others in a single criterion. With "coach" the row gets 王教练 instead of 李教练 and keeps DA1,
    // 快班, 自动 and 否; an empty extra leaves all five defaults.
    void addLegacy(const QString &name, const QString &sfby, const QString &bmrq, const QString &extra = QString())
    {
        p.exec("insert into jx_xyb(xybh,xyxm,pyzjh,sfzh,sfby,bmrq,dah,jlxm,Fwlb,xxcx,Sflqjz) "
               "values(:xybh,:xyxm,'ly',:sfzh,:sfby,:bmrq,:dah,:jlxm,:fwlb,:xxcx,:sflqjz)",
               {{"xybh", "B" + name}, {"xyxm", name}, {"sfzh", "ID" + name}, {"sfby", sfby},
                {"bmrq", QDate::fromString(bmrq, Qt::ISODate)}, {"dah", extra == "dah" ? "DA9" : "DA1"},
                {"jlxm", extra == "coach" ? QStringLiteral("王教练") : QStringLiteral("李教练")},
                {"fwlb", extra == "fwlb" ? QStringLiteral("普通") : QStringLiteral("快班")},
                {"xxcx", extra == "xxcx" ? QStringLiteral("手动") : QStringLiteral("自动")},
                {"sflqjz", extra == "sflqjz" ? QStringLiteral("是") : QStringLiteral("否")}});
    }
    // Walks the query from its first record to the end and puts it back on the first, so the
    // caller loses the record it stood on. The names come in the query's order, which means that
    // comparing the list also checks the sorting.
    static QStringList names(db::Query &q)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.text("xyxm");
        q.first();
        return out;
    }

    TempProgram p;
};

TEST_F(ProgressTest, CoachStudentsBySubjectAndFinished)
{
    // A coach counts for a student through either subject column, so B is found by jlxm3 alone.
    // Finished asks for an issue date and Unfinished for an empty text; C holds a null there,
    // which is neither, and shows up under All alone. With an empty start date E joins the list,
    // in last place although its date is the earliest.
    const QString wang = QStringLiteral("王教练");
    addRegister("A", wang, "", "2024-01-01", "2024-03-01");   // finished
    addRegister("B", "", wang, "", "2024-03-02");             // subject three only, not finished
    addRegister("C", wang, wang, QVariant(), "2024-03-03");   // null issue date
    addRegister("D", QStringLiteral("李教练"), "", "", "2024-03-04");
    addRegister("E", wang, "", "", "2023-12-01");             // before the period
    using F = ProgressQueries::CoachFilter;
    struct Case {
        F filter;
        QString from;
        QStringList expected;
    } cases[] = {
        {F::All, "2024-01-01", {"A", "B", "C"}},
        {F::Finished, "2024-01-01", {"A"}},
        {F::Unfinished, "2024-01-01", {"B"}},
        {F::All, "", {"A", "B", "C", "E"}},
    };
    for (const Case &c : cases) {
        ProgressQueries::openCoachStudents(dbhouse->qcxxyx, {"", c.from, "2024-12-31", wang, c.filter});
        EXPECT_EQ(names(dbhouse->qcxxyx), c.expected) << int(c.filter);
    }
    // A start that is not a date is refused with an exception instead of being treated as no
    // limit.
    EXPECT_THROW(ProgressQueries::openCoachStudents(dbhouse->qcxxyx, {"", "x", "", wang, F::All}), ConversionError);
}

TEST_F(ProgressTest, LegacyProgressNeverListsFinished)
{
    addLegacy("A", QStringLiteral("否"), "2024-03-01");
    addLegacy("B", QStringLiteral("在训"), "2024-03-02", "coach");
    addLegacy("C", QStringLiteral("是"), "2024-03-03", "coach");
    addLegacy("D", QStringLiteral("否"), "2024-03-04", "dah");
    // D registered after the period; C lies inside it but is finished (sfby 是), so the list leaves
    // it out.
    ProgressQueries::openLegacyProgressPeriod(dbhouse->qjdcx, QDate(2024, 3, 1), QDate(2024, 3, 3));
    EXPECT_EQ(names(dbhouse->qjdcx), QStringList({"A", "B"}));
    // The criteria are filled by position: name, start, end, dah, coach. The name also matches the
    // pinyin code without regard to case: "L" finds the three unfinished rows, whose code is "ly",
    // while "x" finds none. The range of 2 to 3 March yields B alone, because C is finished.
    struct Case {
        ProgressQueries::LegacyProgressCriteria c;
        QStringList expected;
    } cases[] = {
        {{}, {"A", "B", "D"}},
        {{"", "", "", "", QStringLiteral("王教练")}, {"B"}},
        {{"", "", "", "DA9"}, {"D"}},
        {{"", "2024-03-02", "2024-03-03"}, {"B"}},
        {{"L"}, {"A", "B", "D"}},
        {{"x"}, {}},
    };
    for (const Case &c : cases) {
        ProgressQueries::openLegacyProgress(dbhouse->qjdcx, c.c);
        EXPECT_EQ(names(dbhouse->qjdcx), c.expected) << c.c.name.toStdString();
    }
}

TEST_F(ProgressTest, LegacySummaryCriteria)
{
    addLegacy("A", QStringLiteral("否"), "2024-03-01", "fwlb");
    addLegacy("B", QStringLiteral("在训"), "2024-03-02", "xxcx");
    addLegacy("C", QStringLiteral("是"), "2024-03-03", "sflqjz");
    using S = ProgressQueries::SummaryFilter;
    // Unlike the progress list, the summary includes finished students. The cases set one
    // criterion at a time: the second text is the start date, the fourth the ID number, then fwlb,
    // xxcx and sflqjz, each matched by the one row that addLegacy made different.
    struct Case {
        ProgressQueries::SummaryCriteria c;
        QStringList expected;
    } cases[] = {
        {{"", "", "", "", "", "", "", S::All}, {"A", "B", "C"}},
        {{"", "", "", "", "", "", "", S::Passed}, {"C"}},
        // students in training only under "所有学员"
        {{"", "", "", "", "", "", "", S::Unfinished}, {"A"}},
        {{"", "", "", "IDB", "", "", "", S::All}, {"B"}},
        {{"", "", "", "", QStringLiteral("普通"), "", "", S::All}, {"A"}},
        {{"", "", "", "", "", QStringLiteral("手动"), "", S::All}, {"B"}},
        {{"", "", "", "", "", "", QStringLiteral("是"), S::All}, {"C"}},
        {{"", "2024-03-02", "", "", "", "", "", S::All}, {"B", "C"}},
    };
    for (const Case &c : cases) {
        ProgressQueries::openSummary(dbhouse->qhzcx, c.c);
        EXPECT_EQ(names(dbhouse->qhzcx), c.expected);
    }
    // A period that begins and ends on the same day still finds that day's student, so both ends
    // belong to it.
    ProgressQueries::openSummaryPeriod(dbhouse->qhzcx, QDate(2024, 3, 2), QDate(2024, 3, 2));
    EXPECT_EQ(names(dbhouse->qhzcx), QStringList({"B"}));
}

TEST_F(ProgressTest, CoachWindowQueriesWhenShownAndChecksDates)
{
    const QString wang = QStringLiteral("王教练");
    addRegister("A", wang, "", "2024-01-01", daysAgo(10));
    addRegister("B", "", wang, "", daysAgo(20));
    addRegister("C", wang, "", "", daysAgo(200));
    bool checked = false;
    // The callback has to be registered before the window opens, because OpenCoachStudentsProgress
    // returns only when the modal window is closed. A failed ASSERT in here leaves just the
    // lambda, which is why the flag is checked afterwards.
    whenModal([&](QWidget *d) {
        auto *w = qobject_cast<TFormxyjdcx2 *>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("学员进度查询信息"));
        EXPECT_EQ(w->Edit4->text(), wang);
        EXPECT_FALSE(w->Edit4->isVisible());
        EXPECT_TRUE(w->rbb1->isChecked());
        // The period starts 180 days back by default, so C, registered 200 days ago, is missing
        // from the first list.
        EXPECT_EQ(w->Edit2->text(), daysAgo(180));
        EXPECT_EQ(names(dbhouse->qcxxyx), QStringList({"A", "B"}));
        EXPECT_EQ(w->sb1->text(1), "2");
        // rbb3 lists the unfinished: A has an issue date, B an empty text.
        w->rbb3->setChecked(true);
        w->spSkinButton1->click();
        EXPECT_EQ(names(dbhouse->qcxxyx), QStringList({"B"}));
        w->Edit2->clear();
        w->spSkinButton1->click();
        // A valid start is put back before the end is cleared, so that the second click complains
        // about the end and not about the start again. The same start, 300 days back, later brings
        // C into the list.
        w->Edit2->setText(daysAgo(300));
        w->Edit3->clear();
        w->spSkinButton1->click();
        w->Edit3->setText(daysAgo(0));
        w->rbb1->setChecked(true);
        w->spSkinButton1->click();
        EXPECT_EQ(names(dbhouse->qcxxyx), QStringList({"A", "B", "C"}));
        checked = true;
        w->spSkinButton2->click();
    });
    OpenCoachStudentsProgress(wang);
    EXPECT_TRUE(checked);
    QStringList texts;
    for (const Msg::Shown &s : Msg::log())
        texts << s.text;
    // Comparing the whole log shows that the two empty dates gave one message each, in this order,
    // and that nothing else was reported.
    EXPECT_EQ(texts, QStringList({QStringLiteral("报名日期从不能为空！"), QStringLiteral("报名日期到不能为空！")}));
    EXPECT_FALSE(dbhouse->qcxxyx.isOpen());
}

TEST_F(ProgressTest, DetailsOpenTheEditorOnTheCurrentStudentWithTotals)
{
    const QString wang = QStringLiteral("王教练");
    addRegister("A", wang, "", "", daysAgo(10));
    addRegister("B", wang, "", "", daysAgo(20));
    // The totals expected for B follow from these rows: tuition 3000 less the receipt of 1000
    // leaves 2000 owed, the retake fees are 0, and the opening balance of 50 counts as other fees.
    p.exec("update xjx_xyb set xfje=3000 where xyxm='B'");
    p.exec("insert into jx_fyb(djh,sfzh,sfbk,zje) values('CW1','IDB','否',1000)");
    p.exec("insert into x_qcjeb(sfzh,sfbk,qcje) values('IDB','其它',50)");
    QString loadedName;
    int rowAfter = -1;
    whenModal([&](QWidget *d) {
        auto *w = qobject_cast<TFormxyjdcx2 *>(d);
        ASSERT_NE(w, nullptr);
        w->DBGrid1->setCurrentRow(1);
        // Nested for the same reason as the outer call: the click below opens the editor modally
        // and comes back after it was closed.
        whenModal([&](QWidget *e) {
            auto *editor = qobject_cast<TFormxzxyqk *>(e);
            ASSERT_NE(editor, nullptr);
            loadedName = editor->findChild<QLineEdit *>("Edit1")->text();
            editor->reject();
        });
        w->spSkinButton3->click();
        rowAfter = w->DBGrid1->currentRow();
        EXPECT_TRUE(dbhouse->qcxxyx.isOpen());
        w->reject();
    });
    OpenCoachStudentsProgress(wang);
    EXPECT_EQ(loadedName, "B");
    EXPECT_GE(rowAfter, 0);
    // all four totals stored, the other fees too
    EXPECT_EQ(p.scalar("select yfkje||'/'||qkje||'/'||bkje||'/'||qtje from xjx_xyb where xyxm='B'"),
              "1000.0/2000.0/0.0/50.0");
}

TEST_F(ProgressTest, CoachWindowEmptyListDoesNothing)
{
    whenModal([&](QWidget *d) {
        auto *w = qobject_cast<TFormxyjdcx2 *>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->sb1->text(1), "0");
        w->spSkinButton3->click();
        w->spSkinButton6->click();
        // With no current student neither button may open a window, so the list itself is still
        // the topmost modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        w->reject();
    });
    OpenCoachStudentsProgress(QStringLiteral("无人"));
    EXPECT_TRUE(Msg::log().isEmpty());
}

TEST_F(ProgressTest, LegacyProgressFromTheGalleryShowsThePeriodFirst)
{
    addLegacy("A", QStringLiteral("否"), daysAgo(5));
    addLegacy("B", QStringLiteral("在训"), daysAgo(6), "coach");
    OpenLegacyStudentProgress(QStringLiteral("王教练"));
    ASSERT_NE(Formxyjdcx, nullptr);
    // This window is not modal. Its events have to be processed here before the first list can be
    // read.
    QApplication::processEvents();
    // the first list is the period's, not the coach's
    EXPECT_EQ(names(dbhouse->qjdcx), QStringList({"A", "B"}));
    EXPECT_EQ(Formxyjdcx->Edit5->text(), QStringLiteral("王教练"));
    EXPECT_FALSE(Formxyjdcx->Edit5->isReadOnly());
    // The coach's name stands in Edit5 from the start but narrows the list only with this click.
    Formxyjdcx->spSkinButton1->click();
    EXPECT_EQ(names(dbhouse->qjdcx), QStringList({"B"}));
    EXPECT_EQ(Formxyjdcx->StatusBar1->text(1), "1");
    Formxyjdcx->close();
    // The closed window is deleted through a posted event. Delivering it here makes the global
    // pointer null and closes the query before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Formxyjdcx, nullptr);
    EXPECT_FALSE(dbhouse->qjdcx.isOpen());
}

TEST_F(ProgressTest, SummaryWindowFromTheMenu)
{
    p.exec("insert into jx_fwlxb(Lxmc) values('快班')");
    p.exec("insert into jx_fwlxb(Lxmc) values('普通')");
    p.exec("insert into jx_xxcxb(xxcx) values('自动')");
    addLegacy("A", QStringLiteral("否"), daysAgo(5), "fwlb");
    addLegacy("B", QStringLiteral("在训"), daysAgo(400));
    Dispatch("s_xyzlhzcx");
    ASSERT_NE(Formxyhzcx, nullptr);
    TFormxyhzcx *w = Formxyhzcx;
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("学员汇总查询信息"));
    EXPECT_EQ(w->ComboBox1->count(), 2);
    EXPECT_EQ(w->ComboBox1->itemText(1), QStringLiteral("普通"));
    EXPECT_EQ(w->ComboBox1->currentText(), "");
    EXPECT_EQ(w->ComboBox2->count(), 1);
    EXPECT_TRUE(w->rbb3->isChecked());
    EXPECT_EQ(names(dbhouse->qhzcx), QStringList({"A"}));
    // Without a start date B, registered 400 days ago, is listed too. B is in training, a state
    // that the summary shows under All, which is what rbb3 selects.
    w->Edit2->clear();
    w->spSkinButton1->click();
    EXPECT_EQ(w->StatusBar1->text(1), "2");
    w->ComboBox1->setCurrentIndex(1);
    w->spSkinButton1->click();
    EXPECT_EQ(names(dbhouse->qhzcx), QStringList({"A"}));
    // A text that is no date gives one message, the only one of the whole test.
    w->Edit3->setText("bad");
    w->spSkinButton1->click();
    EXPECT_EQ(Msg::log().size(), 1);
    CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Formxyhzcx, nullptr);
    EXPECT_FALSE(dbhouse->qhzcx.isOpen());
}

} // namespace
