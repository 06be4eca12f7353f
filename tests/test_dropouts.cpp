/*
 * Follows a student's drop-out and refund from the DropOuts functions up to the windows that call
 * them: listing, checking, saving, removing and printing the notice. Each test starts with two
 * enrolled students and a message log that answers questions by itself, so no message box waits
 * for a user. The service tests compare rows in x_txb, x_txbdy and xjx_xyb, and the window tests
 * click buttons and read back widgets, messages and the same tables. The queries in dbhouse are
 * shared by service, windows and tests, which is why several tests also assert whether one is left
 * open or closed.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/DbGrid.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/helpers/PickListDialog.h"
#include "core/report/ReportDesigner.h"
#include "core/report/ReportPreview.h"
#include "students/DropOutService.h"
#include "core/FormKit.h"
#include "students/TFormbjtx.h"
#include "students/TFormtxgl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// gtest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace beside QString. With it a failing comparison prints readable text in quotes instead of
// gtest's generic dump of the value.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Both numbers begin with 4301 and differ only in the last digit, so the list test can find the
// pair by prefix while the third person, 110101..., stays out.
const QString kId1 = QStringLiteral("430101199001010001");
const QString kId2 = QStringLiteral("430101199001010002");

// Shared ground for all drop-out tests: two students who have not dropped out, a fixed operator
// and scripted answers to messages.
class DropOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The operator's name, not the code, is what the tests expect in the czy column.
        CurrentOperatorName = QStringLiteral("李会计");
        CurrentOperatorCode = QStringLiteral("lkj");
        Msg::log().clear();
        // Yes/no questions get the current value of answerYes, everything else is confirmed. The
        // lambda captures this fixture, so it must be taken out again in TearDown before the
        // fixture is destroyed.
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
        // 王五 has an enrolment date and 赵六 has none, so a lookup can be checked with both a filled
        // and an empty date.
        student("王五", "ww", kId1, "C1", "2023-03-01");
        student("赵六", "zl", kId2, "C2", QString());
    }
    void TearDown() override
    {
        Msg::setAnswerer(nullptr);
        Msg::log().clear();
    }

    // Adds a student whose drop-out flag sftx is 否. An empty bmrq is bound as NULL rather than as
    // an empty string.
    void student(const QString &name, const QString &py, const QString &id, const QString &cls, const QString &bmrq)
    {
        p.exec("insert into xjx_xyb(xyxm,pyzjh,sfzh,bkcx,bmrq,sftx) values(:n,:py,:id,:c,:b,'否')",
               {{"n", name}, {"py", py}, {"id", id}, {"c", cls}, {"b", bmrq.isEmpty() ? QVariant() : QVariant(bmrq)}});
    }
    // Puts a row straight into x_txb, past the service. The student's sftx flag is not touched, so
    // a test that depends on it has to set it as well.
    void dropOut(const QString &id, const QString &name, const QString &drq, double tkje)
    {
        p.exec("insert into x_txb(sfzh,xyxm,bmrq,drq,bkcx,txsm,tkje,czy) values(:id,:n,'2023-03-01',:d,'C1','',:t,'x')",
               {{"id", id}, {"n", name}, {"d", drq}, {"t", tkje}});
    }
    // A form that passes every check for 王五. Tests spoil or change one field of it, so a refusal
    // can only come from that field.
    static DropOutForm form(const QString &amount = QStringLiteral("1200.5"),
                            const QString &date = QStringLiteral("2024-05-06"))
    {
        DropOutForm f;
        f.name = QStringLiteral("王五");
        f.idNumber = kId1;
        f.enrolDate = QStringLiteral("2023-03-01");
        f.licenceClass = QStringLiteral("C1");
        f.note = QStringLiteral("搬家");
        f.amount = amount;
        f.date = date;
        return f;
    }
    // Texts of the messages shown since the log was last cleared, in order. Comparing the whole
    // list also catches an unexpected extra message.
    QStringList messages() const
    {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    }
    // Called only by tests that need a notice with contents; the preview test first runs without
    // the template on purpose.
    void installTemplate() { ASSERT_TRUE(InstallReportTemplate(p, QStringLiteral("sttz.rmf"))); }

    TempProgram p;
    // Read anew at every question, so a test can answer No first and Yes later in the same run.
    bool answerYes = true;
};

TEST_F(DropOutTest, ListFiltersAndTotalsTheShownRows)
{
    // These amounts have no exact binary form, so expected totals such as 300.6 also check that no
    // long tail of decimals reaches the text.
    dropOut(kId1, QStringLiteral("王五"), "2024-05-01", 100.1);
    dropOut(kId2, QStringLiteral("赵六"), "2024-05-20", 200.2);
    dropOut("110101198001010003", QStringLiteral("王小二"), "2024-06-15", 0.3);

    // Both bounds include their own day: from 2024-05-20 keeps 200.2 + 0.3 = 200.5, and up to
    // 2024-05-20 keeps 100.1 + 200.2 = 300.3. The text matches the name as well as the ID number,
    // and an empty text or bound does not filter.
    struct Case {
        const char *text, *from, *to;
        int count;
        const char *total;
        const char *first;
    } cases[] = {
        {"", "", "", 3, "300.6", "王五"},
        {"王", "", "", 2, "100.4", "王五"},
        {"4301", "", "", 2, "300.3", "王五"},
        {"", "2024-05-20", "", 2, "200.5", "赵六"},
        {"", "", "2024-05-20", 2, "300.3", "王五"},
        {"", "2024-05-02", "2024-05-31", 1, "200.2", "赵六"},
        {"nobody", "", "", 0, "0", ""},
    };
    for (const Case &c : cases) {
        QString problem;
        const auto t = DropOuts::runList(p.dbh(), QString::fromUtf8(c.text), c.from, c.to, &problem);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(t->count, c.count) << c.text << c.from << c.to;
        EXPECT_EQ(t->total, QString::fromLatin1(c.total)) << c.text << c.from << c.to;
        // The query for the totals has to be closed again, while the list query stays open because
        // the grid reads from it.
        EXPECT_FALSE(dbhouse->qsum.isOpen());
        db::Query &q = dbhouse->qtxcx;
        ASSERT_TRUE(q.isOpen());
        // An empty result has no current record, so recNo() is tested before a field is read; the
        // expected name is then empty too.
        EXPECT_EQ(q.recNo() >= 0 ? q.text("xyxm") : QString(), QString::fromUtf8(c.first)) << c.text;
    }

    QString problem;
    // A bound that is no date gives no result at all, and the problem text names the bound that
    // was wrong.
    EXPECT_FALSE(DropOuts::runList(p.dbh(), "", "2024-13-01", "", &problem).has_value());
    EXPECT_EQ(problem, QStringLiteral("退学日期从：“2024-13-01”不是有效的日期！"));
}

TEST_F(DropOutTest, ChecksInOrderAndConversionsBeforeAnyWrite)
{
    // One field of a valid form is replaced per case. Amounts take neither thousands separators,
    // exponents nor a minus sign. Blanks alone count as an empty amount, whereas an empty date is
    // reported as an invalid date.
    struct Case {
        const char *field;
        const char *value;
        const char *message;
    } cases[] = {
        {"name", "", "学员姓名不能为空！"},
        {"id", "", "身份证号不能为空！"},
        {"amount", "", "退款金额不能为空！"},
        {"amount", "12a", "退款金额：“12a”不是有效的金额！"},
        {"amount", "1,000", "退款金额：“1,000”不是有效的金额！"},
        {"amount", "1e3", "退款金额：“1e3”不是有效的金额！"},
        {"amount", "-50", "退款金额：“-50”不是有效的金额！"},
        {"amount", "  ", "退款金额不能为空！"},
        {"date", "", "日期：“”不是有效的日期！"},
        {"date", "2024-02-30", "日期：“2024-02-30”不是有效的日期！"},
        {"date", "-2024-03-07", "日期：“-2024-03-07”不是有效的日期！"},
    };
    for (const Case &c : cases) {
        DropOutForm f = form();
        const QString v = QString::fromUtf8(c.value);
        if (!strcmp(c.field, "name"))
            f.name = v;
        else if (!strcmp(c.field, "id"))
            f.idNumber = v;
        else if (!strcmp(c.field, "amount"))
            f.amount = v;
        else
            f.date = v;
        // check() returns a value only when something is wrong, hence has_value() here and its
        // opposite for the untouched form further down.
        const auto problem = DropOuts::check(f);
        ASSERT_TRUE(problem.has_value()) << c.field << c.value;
        EXPECT_EQ(problem->message, QString::fromUtf8(c.message));
    }
    // Name missing beats a bad amount: the emptiness checks come first.
    DropOutForm f = form("x");
    // Two faults at once, an empty name and the amount "x", show which check wins.
    f.name.clear();
    EXPECT_EQ(DropOuts::check(f)->message, QStringLiteral("学员姓名不能为空！"));
    EXPECT_FALSE(DropOuts::check(form()).has_value());

    // A save that cannot convert keeps the student's earlier row and flag.
    DropOuts::save(p.dbh(), form("300"), CurrentOperatorName);
    // save() converts the amount itself and throws, even though check() was not called first. The
    // conversion has to come before any write: the row must still hold 300 afterwards.
    EXPECT_THROW(DropOuts::save(p.dbh(), form("abc"), CurrentOperatorName), db::DbError);
    EXPECT_EQ(p.scalar("select tkje from x_txb where sfzh=:s", {{"s", kId1}}), "300");
    EXPECT_EQ(p.count("x_txb"), 1);
}

// Walks one student through adding, changing and removing, and follows both the x_txb row and the
// sftx flag at each step.
TEST_F(DropOutTest, SaveChangesTheStudentsRowAndMarksHim)
{
    EXPECT_EQ(DropOuts::save(p.dbh(), form("1200.5"), CurrentOperatorName), DropOuts::Saved::Added);
    EXPECT_EQ(p.count("x_txb"), 1);
    EXPECT_EQ(p.scalar("select sftx from xjx_xyb where sfzh=:s", {{"s", kId1}}), QStringLiteral("是"));
    // The other student's flag must stay as it was, which shows that the update is limited to the
    // one ID number.
    EXPECT_EQ(p.scalar("select sftx from xjx_xyb where sfzh=:s", {{"s", kId2}}), QStringLiteral("否"));
    // In SQL, joining with || yields NULL as soon as one part is NULL, so this single comparison
    // also proves that every column was filled.
    EXPECT_EQ(p.scalar("select xyxm||'|'||bmrq||'|'||drq||'|'||bkcx||'|'||txsm||'|'||tkje||'|'||czy from x_txb"),
              QStringLiteral("王五|2023-03-01|2024-05-06|C1|搬家|1200.5|李会计"));

    // Same ID number again: a change, still one row, whatever the dialog was
    // opened for; the row stays, with another tool's column on it.
    p.exec("alter table x_txb add column mytool_case text");
    // A value the service knows nothing about. Deleting and re-inserting the row would lose it, so
    // its survival proves that a change is a real update.
    p.exec("update x_txb set mytool_case = 'T-7'");
    DropOutForm again = form("800");
    again.note = QStringLiteral("改");
    EXPECT_EQ(DropOuts::save(p.dbh(), again, CurrentOperatorName), DropOuts::Saved::Changed);
    EXPECT_EQ(p.count("x_txb"), 1);
    EXPECT_EQ(p.scalar("select mytool_case from x_txb"), "T-7");
    EXPECT_EQ(p.scalar("select txsm from x_txb"), QStringLiteral("改"));
    EXPECT_EQ(p.scalar("select tkje from x_txb"), "800");

    // Removing undoes both halves of a save: the row goes and the flag returns to 否.
    DropOuts::remove(p.dbh(), kId1);
    EXPECT_EQ(p.count("x_txb"), 0);
    EXPECT_EQ(p.scalar("select sftx from xjx_xyb where sfzh=:s", {{"s", kId1}}), QStringLiteral("否"));
}

// In SQLite, raise(ignore) skips a row without reporting an error, so the service has to notice
// the dropped write by itself. Saving and removing each touch two tables, and losing either write
// must leave both as they were.
TEST_F(DropOutTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    dropOut(kId2, QStringLiteral("赵六"), "2024-05-01", 80);
    p.exec("update xjx_xyb set sftx='是' where sfzh=:s", {{"s", kId2}});
    // Covers both tables the service writes, in a fixed order, so a half-finished save shows up as
    // a difference.
    auto snapshot = [this] {
        return p.rows("select sfzh, tkje from x_txb order by sfzh") + p.rows("select sfzh, sftx from xjx_xyb order by sfzh");
    };
    const QStringList before = snapshot();
    // 赵六 already has a row, so saving this form takes the update path, while the plain form() for
    // 王五 takes the insert path.
    DropOutForm changed = form();
    changed.idNumber = kId2;
    changed.name = QStringLiteral("赵六");
    // Each pair names the statement a trigger drops and the call that issues it. The flag update
    // appears twice because both saving and removing make it.
    ExpectDroppedWritesSaveNothing(p, {
        {"before insert on x_txb", [&] { DropOuts::save(p.dbh(), form(), "x"); }},
        {"before update on xjx_xyb", [&] { DropOuts::save(p.dbh(), form(), "x"); }},
        {"before update on x_txb", [&] { DropOuts::save(p.dbh(), changed, "x"); }},
        {"before update on xjx_xyb", [&] { DropOuts::remove(p.dbh(), kId2); }},
        {"before delete on x_txb", [&] { DropOuts::remove(p.dbh(), kId2); }},
    }, snapshot);

    // the dialog says why instead of reporting the drop-out added
    p.exec("create trigger mytool_skip before insert on x_txb begin select raise(ignore); end");
    TFormbjtx d;
    d.BitBtn1Click();
    d.Edit1->setText(QStringLiteral("王五"));
    // The ID field is read-only for the user, who gets it from the lookup; setText() from code
    // still works and spares the lookup here.
    d.Edit2->setText(kId1);
    d.Edit5->setText("500");
    d.BitBtn2->click();
    // Exactly one message: the refusal must not be followed by a success message.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("什么也没有保存"))) << messages().first().toStdString();
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("王五")); // what was typed stays for another try
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DropOutTest, NoticeBufferHoldsOneRowWithTheStoredAmountInCapitals)
{
    // The typed amount is brought to a plain number before it is spelled out: blanks, leading
    // zeros and a plus sign vanish, and 10.50 reads the same as 10.5. In 1005 the skipped places
    // become one 零. 整 closes an amount without 分, so 1234.56 ends in 陆分 without it.
    struct Case {
        const char *amount;
        const char *capitals;
    } cases[] = {{" 1000 ", "壹仟元整"}, {"007", "柒元整"}, {"+20", "贰拾元整"}, {"1005", "壹仟零伍元整"},
                 {"10.50", "壹拾元伍角整"}, {"10.5", "壹拾元伍角整"}, {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"}};
    for (const Case &c : cases) {
        // Opened before each fill so that the check below means something: fillNotice() has to
        // close the report dataset when it renews the row.
        dbhouse->openReportDataset(dbhouse->qkdst2);
        DropOuts::fillNotice(p.dbh(), form(c.amount), CurrentOperatorName);
        EXPECT_FALSE(dbhouse->qkdst2.isOpen());
        // Still one row after every pass, so each fill replaces the last one instead of adding to
        // it.
        EXPECT_EQ(p.count("x_txbdy"), 1);
        EXPECT_EQ(p.scalar("select jedx from x_txbdy"), QString::fromUtf8(c.capitals)) << c.amount;
    }
    // The row left over is that of the last case, 1234.56.
    EXPECT_EQ(p.scalar("select xyxm||'|'||drq||'|'||czy||'|'||tkje from x_txbdy"),
              QStringLiteral("王五|2024-05-06|李会计|1234.56"));
    EXPECT_EQ(p.count("x_txb"), 0); // the notice prints what the dialog holds, saved or not
}

TEST_F(DropOutTest, DialogLooksUpTheStudent)
{
    // Uses the dialog without showing it; button clicks and field contents work all the same.
    TFormbjtx d;
    d.BitBtn1Click();
    EXPECT_EQ(d.Edit6->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(d.Edit2->isReadOnly() && d.Edit3->isReadOnly() && d.Edit4->isReadOnly());
    // isVisible() would be false for any child of a dialog that is not shown. isVisibleTo() asks
    // whether the button would appear along with it.
    EXPECT_TRUE(d.BitBtn5->isVisibleTo(&d));

    d.Edit1->setText(QStringLiteral("钱"));
    d.BitBtn4->click();
    EXPECT_EQ(messages(), QStringList{"没有查询到您要的数据！"});

    // zl is the stored pyzjh of 赵六. A single match fills the fields at once, with no pick list.
    d.Edit1->setText("zl");
    d.BitBtn4->click();
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("赵六"));
    EXPECT_EQ(d.Edit2->text(), kId2);
    EXPECT_EQ(d.Edit3->text(), QString()); // no enrolment date
    EXPECT_EQ(d.Edit4->text(), "C2");

    // An empty name finds everybody: the pick list decides.
    d.Edit1->clear();
    int listed = 0;
    // Must be set up before the click, because the click does not return until the modal list is
    // closed. Choosing row 0 picks 王五.
    whenModal([&](QWidget *w) {
        auto *list = qobject_cast<PickListDialog *>(w);
        ASSERT_NE(list, nullptr);
        listed = list->list()->recordCount();
        list->grid()->setCurrentRow(0);
        list->select();
    });
    d.BitBtn4->click();
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("王五"));
    EXPECT_EQ(d.Edit3->text(), "2023-03-01");
    // The lookup query must not stay open once a student has been taken over.
    EXPECT_FALSE(dbhouse->qdcxy.isOpen());
}

TEST_F(DropOutTest, DialogSaveNewStaysOpenAndChangeCloses)
{
    QString problem;
    // Opens the shared list query with no filter, so the grid has an open, still empty result to
    // show.
    DropOuts::runList(p.dbh(), "", "", "", &problem);
    DbGrid grid;
    grid.setQuery(&dbhouse->qtxcx);
    grid.refresh();

    TFormbjtx d;
    // Gives the dialog the grid to refresh after a save; the row count further down depends on it.
    d.setListGrid(&grid);
    d.BitBtn1Click();
    d.BitBtn2->click();
    EXPECT_EQ(messages(), QStringList{"学员姓名不能为空！"});

    Msg::log().clear();
    d.Edit1->setText(QStringLiteral("王五"));
    d.Edit2->setText(kId1);
    d.Edit5->setText("500");
    d.Memo1->setPlainText(QStringLiteral("说明"));
    // Shown this time, because the test is about whether the dialog stays open or closes, and
    // isVisible() needs it shown first.
    d.show();
    d.BitBtn2->click();
    EXPECT_EQ(messages(), QStringList{"新增成功！"});
    EXPECT_TRUE(d.isVisible());
    // After adding, the fields are emptied for the next student and the date goes back to today.
    EXPECT_TRUE(d.Edit1->text().isEmpty() && d.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(d.Edit6->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(grid.model()->rowCount(), 1); // the list's query was re-opened

    Msg::log().clear();
    // The same ID number is entered again in the dialog that was opened for adding. The existing
    // row decides: it counts as a change, and the dialog closes.
    d.Edit1->setText(QStringLiteral("王五"));
    d.Edit2->setText(kId1);
    d.Edit5->setText("700");
    d.BitBtn2->click();
    EXPECT_EQ(messages(), QStringList{"修改成功！"});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(p.scalar("select tkje from x_txb"), "700");
}

TEST_F(DropOutTest, PreviewFillsTheBufferAndShowsTheNotice)
{
    TFormbjtx d;
    d.BitBtn1Click();
    d.Edit1->setText(QStringLiteral("王五"));
    d.Edit2->setText(kId1);
    // A bad amount has to stop the preview before the print buffer is written, so x_txbdy stays
    // empty.
    d.Edit5->setText("bad");
    d.BitBtn6->click();
    EXPECT_EQ(messages(), QStringList{"退款金额：“bad”不是有效的金额！"});
    EXPECT_EQ(p.count("x_txbdy"), 0);

    // No template: no error, an empty preview.
    Msg::log().clear();
    d.Edit5->setText("3500");
    // Stays at -1 if no preview ever opens, so a page count of 0 or more proves that one did.
    int pages = -1;
    whenModal([&](QWidget *w) {
        auto *preview = qobject_cast<report::ReportPreview *>(w);
        ASSERT_NE(preview, nullptr);
        pages = preview->pageCount();
        w->close();
    });
    d.BitBtn6->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("/").toStdString();
    EXPECT_GE(pages, 0);
    EXPECT_EQ(p.scalar("select jedx from x_txbdy"), QStringLiteral("叁仟伍佰元整"));

    installTemplate();
    whenModal([&](QWidget *w) {
        auto *preview = qobject_cast<report::ReportPreview *>(w);
        ASSERT_NE(preview, nullptr);
        pages = preview->pageCount();
        w->close();
    });
    d.BitBtn6->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("/").toStdString();
    EXPECT_EQ(pages, 1);

    // The prepared notice prints the buffer's row.
    report::ReportEngine e;
    // The resolver connects the engine to the datasets in dbhouse, so the notice is prepared from
    // the row the dialog has just written.
    e.setResolver(report::dbhouseResolver());
    ASSERT_TRUE(e.loadTemplate(report::templatePath("sttz")));
    ASSERT_TRUE(e.prepare()) << e.errorText().toStdString();
    QStringList texts;
    // value(0) yields an empty page if nothing was prepared, so the test then fails on the texts
    // below instead of on an index.
    for (const report::ReportObject &o : e.prepared().pages.value(0).items)
        texts << o.text;
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("叁仟伍佰元整"))) << all.toStdString();
    // The amount was typed as 3500 but is printed with two decimals.
    EXPECT_TRUE(all.contains(QStringLiteral("3500.00"))) << all.toStdString();
    EXPECT_TRUE(all.contains(kId1));

    QString opened;
    whenModal([&](QWidget *w) {
        opened = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    d.BitBtn7->click();
    EXPECT_EQ(opened, QStringLiteral("report::ReportDesigner"));
}

// Changes the paper in an open preview and checks that the whole notice, footer included, still
// fits on one page inside the new margins.
TEST_F(DropOutTest, AfterAPageSetupToAShorterPaperTheNoticeLiesOnIt)
{
    installTemplate();
    TFormbjtx d;
    d.BitBtn1Click();
    d.Edit1->setText(QStringLiteral("王五"));
    d.Edit2->setText(kId1);
    d.Edit5->setText("3500");
    const report::PageSetup papers[] = {
        {QStringLiteral("A5"), true, QMarginsF(12, 25, 12, 25)}, // half an A4 across, wide top and bottom margins
        {QStringLiteral("210x120"), true, QMarginsF(12, 10, 12, 10)},
    };
    for (const report::PageSetup &paper : papers) {
        const std::string name = paper.paper.toStdString();
        // Declared inside the loop, so a preview that never opens cannot pass on results from the
        // previous paper.
        double scaleBefore = 0;
        bool asked = false, accepted = false, footer = false;
        int pages = -1;
        QStringList outside;
        whenModal([&](QWidget *w) {
            auto *preview = qobject_cast<report::ReportPreview *>(w);
            ASSERT_NE(preview, nullptr);
            scaleBefore = preview->report().scale; // each preview starts on the notice's own paper
            Msg::log().clear();
            // Choosing a paper that is too small asks a yes/no question, which the fixture answers
            // with Yes. Exactly one such question is expected.
            accepted = preview->choosePageSetup(paper);
            asked = Msg::log().size() == 1 && Msg::log()[0].yesNo;
            const report::PreparedReport &r = preview->report();
            pages = preview->pageCount();
            const QMarginsF &m = paper.margins;
            // The printable area in millimetres, widened by 0.01 to allow for rounding. On paper
            // 210 wide and 120 high with margins 12, 10, 12, 10 it runs from 12 to 198 across and
            // from 10 to 110 down.
            const QRectF room = QRectF(m.left(), m.top(), r.paperMm.width() - m.left() - m.right(),
                                       r.paperMm.height() - m.top() - m.bottom())
                                    .adjusted(-0.01, -0.01, 0.01, 0.01);
            for (const report::ReportPage &page : r.pages)
                for (const report::ReportObject &o : page.items) {
                    // An object lies inside only if both opposite corners do. Offenders are
                    // collected with their text and bottom edge, so a failure says what sticks
                    // out.
                    if (!room.contains(o.rect.topLeft()) || !room.contains(o.rect.bottomRight()))
                        outside << QStringLiteral("%1 at %2 mm").arg(o.text).arg(o.rect.bottom());
                    // Without this, a notice that lost its footer would pass the position check.
                    footer = footer || o.text.startsWith(QStringLiteral("打印日期："));
                }
            w->close();
        });
        d.BitBtn6->click();
        // The scale is 1 again for the second paper, so the first page setup did not carry over.
        EXPECT_EQ(scaleBefore, 1) << name;
        EXPECT_TRUE(accepted && asked) << name;
        EXPECT_EQ(pages, 1) << name;
        EXPECT_TRUE(footer) << name;
        EXPECT_EQ(outside, QStringList()) << name;
    }
}

TEST_F(DropOutTest, ListWindowQueriesDeletesAndOpensTheDialog)
{
    const QDate today = QDate::currentDate();
    // The window opens on the last 30 days: the row from 3 days ago is listed and the one from 40
    // days ago is not. Dates are relative to today so that this holds whenever the test runs.
    dropOut(kId1, QStringLiteral("王五"), today.addDays(-3).toString("yyyy-MM-dd"), 100);
    dropOut(kId2, QStringLiteral("赵六"), today.addDays(-40).toString("yyyy-MM-dd"), 50);
    p.exec("update xjx_xyb set sftx='是'");

    auto *w = new TFormtxgl;
    // Set by hand because the window is not opened through the menu here; closing it is expected
    // to reset the pointer.
    Formtxgl = w;
    showActive(w);
    EXPECT_EQ(w->Edit1->text(), QString());
    EXPECT_EQ(w->Edit2->text(), today.addDays(-30).toString("yyyy-MM-dd"));
    EXPECT_EQ(w->Edit3->text(), today.toString("yyyy-MM-dd"));
    EXPECT_EQ(w->StatusBar1->text(0), QStringLiteral("总记录数"));
    EXPECT_EQ(w->StatusBar1->text(1), "1");
    EXPECT_EQ(w->StatusBar1->text(2), QStringLiteral("总金额"));
    EXPECT_EQ(w->StatusBar1->text(3), "100");
    EXPECT_EQ(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("身份证号"));

    // Change: the dialog comes filled from the current row.
    QStringList filled;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormbjtx *>(d);
        ASSERT_NE(dlg, nullptr);
        filled = QStringList{dlg->Edit1->text(), dlg->Edit2->text(), dlg->Edit3->text(), dlg->Edit4->text(),
                             dlg->Edit5->text(), dlg->Edit6->text()};
        dlg->reject();
    });
    w->BitBtn2->click();
    EXPECT_EQ(filled, (QStringList{QStringLiteral("王五"), kId1, "2023-03-01", "C1", "100",
                                   today.addDays(-3).toString("yyyy-MM-dd")}));

    // A changed refund: the total follows the save.
    whenModal([](QWidget *d) {
        auto *dlg = qobject_cast<TFormbjtx *>(d);
        dlg->Edit5->setText("260");
        dlg->BitBtn2->click();
    });
    w->BitBtn2->click();
    EXPECT_EQ(w->StatusBar1->text(1), "1");
    EXPECT_EQ(w->StatusBar1->text(3), "260");
    Msg::log().clear();

    // Delete: No keeps everything, Yes resets the flag and re-runs the query.
    answerYes = false;
    w->BitBtn4->click();
    EXPECT_EQ(messages(), QStringList{"您确定要删除你选择的这条记录吗？"});
    EXPECT_EQ(Msg::log().value(0).title, QStringLiteral("询问"));
    EXPECT_EQ(p.count("x_txb"), 2);
    answerYes = true;
    w->BitBtn4->click();
    // One row is left in the table while the window shows 0, because the remaining row of 赵六 lies
    // outside the date range.
    EXPECT_EQ(p.count("x_txb"), 1);
    EXPECT_EQ(p.scalar("select sftx from xjx_xyb where sfzh=:s", {{"s", kId1}}), QStringLiteral("否"));
    EXPECT_EQ(p.scalar("select sftx from xjx_xyb where sfzh=:s", {{"s", kId2}}), QStringLiteral("是"));
    EXPECT_EQ(w->StatusBar1->text(1), "0");
    EXPECT_EQ(w->StatusBar1->text(3), "0");

    // Change, delete and export on an empty list do nothing.
    Msg::log().clear();
    w->BitBtn2->click();
    w->BitBtn4->click();
    w->BitBtn5->click();
    EXPECT_TRUE(messages().isEmpty());

    // A date bound that is no date stops the query with the conversion message.
    w->Edit2->setText("abc");
    w->BitBtn8->click();
    EXPECT_EQ(messages(), QStringList{"退学日期从：“abc”不是有效的日期！"});

    w->close();
    // Lets the events that follow the close run before the global pointer is checked.
    QApplication::processEvents();
    EXPECT_EQ(Formtxgl, nullptr);
    EXPECT_FALSE(dbhouse->qtxcx.isOpen());
}

TEST_F(DropOutTest, MenuItemOpensTheList)
{
    // Goes through the menu dispatch by item name, so it covers the entry as well as the window.
    Dispatch(QStringLiteral("N24"));
    ASSERT_NE(Formtxgl, nullptr);
    TFormtxgl *first = Formtxgl;
    EXPECT_EQ(first->windowTitle(), QStringLiteral("退学管理"));
    first->close();
    QApplication::processEvents();
    EXPECT_EQ(Formtxgl, nullptr);
}

} // namespace

// Stands after the unnamed namespace but in the same source file, so it still sees and shares the
// DropOutTest fixture.
TEST_F(DropOutTest, DialogTrimsTheNameAndIdBeforeTheChecks)
{
    // The first case adds a row. The second is reported as a change only if its ID is trimmed
    // before the lookup; its name starts with U+3000, the full-width blank, which has to go as
    // well. Blanks alone count as empty.
    struct Case {
        QString name, id;
        QString message; // empty: stored trimmed and the student marked
    } cases[] = {
        {" 王五 ", kId1 + "  ", "新增成功！"},
        {QStringLiteral("\u3000王五"), " " + kId1, "修改成功！"},
        {"   ", kId1, "学员姓名不能为空！"},
        {QStringLiteral("王五"), "  ", "身份证号不能为空！"},
    };
    for (const Case &c : cases) {
        TFormbjtx d;
        d.BitBtn1Click();
        d.Edit1->setText(c.name);
        d.Edit2->setText(c.id);
        d.Edit5->setText("500");
        d.show();
        Msg::log().clear();
        d.BitBtn2->click();
        EXPECT_EQ(messages(), QStringList{c.message}) << c.name.toStdString() << "/" << c.id.toStdString();
    }
    // One row for all four cases: the first two met on the same trimmed ID, and the two refused
    // ones wrote nothing.
    EXPECT_EQ(p.scalar("select xyxm||'|'||sfzh||'|'||count(*) from x_txb"), QStringLiteral("王五|") + kId1 + "|1");
    EXPECT_EQ(p.scalar("select sftx from xjx_xyb where sfzh=:id", {{"id", kId1}}), QStringLiteral("是"));
}
