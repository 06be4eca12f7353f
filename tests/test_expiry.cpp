/*
 * Checks which students count as due, the window that lists them, and what that window does to the
 * rest of the program. A test inserts students through the fixture, runs the query either straight
 * through ExpiryReminder or by clicking the window's buttons, and compares the names that come
 * out. The advance in days travels through GlobalSettings->str_tqs, so the fixture resets it along
 * with the message log. The later tests open the window from the main window and check that the
 * register's own query, dbhouse->qcxxyx, keeps its rows and its position.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/DbGrid.h"
#include "core/ExpiryReminder.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/PopupNotice.h"
#include "core/TFormmainjx.h"
#include "students/StudentEditorState.h"
#include "students/RegisterQuery.h"
#include "students/TFormlnts.h"
#include "students/TFormxyzlx.h"
#include "students/TFormtxgl.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// Lets gtest print a QString as readable text when a comparison fails. The quotes make an empty
// string or a trailing blank visible.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class ExpiryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Msg::log().clear();
        // Answers every message with yes at once, so that no test waits for a user.
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        GlobalSettings->str_tqs = QStringLiteral("0");
    }
    void TearDown() override
    {
        // The window goes before the fixture's members do, while the database in p still exists.
        if (Formlnts)
            delete Formlnts;
        Msg::setAnswerer(nullptr);
        Msg::log().clear();
    }
    // The name is stored as sfzh too, so a test can compare sfzh with a name. The tuition xfje is
    // 3000, which the hand-off test expects back as the debt. An invalid QVariant for bmrq gives a
    // student without a date.
    void student(const QString &name, const QVariant &sflq, const QVariant &bmrq)
    {
        p.exec("insert into xjx_xyb(xyxm,sfzh,sflq,bmrq,xfje) values(:n,:n,:f,:b,3000)",
               {{"n", name}, {"f", sflq}, {"b", bmrq}});
    }
    // Without an argument this reads dbhouse->qcxxyx, otherwise the query given. The names are
    // sorted, so the order of the query is not tested here. A closed query gives the same empty
    // list as one without rows; a test that must tell them apart asks isOpen() itself.
    QStringList listed(db::Query *list = nullptr)
    {
        QStringList out;
        db::Query &q = list ? *list : dbhouse->qcxxyx;
        if (!q.isOpen())
            return out;
        const int f = q.fieldIndex("xyxm");
        for (int r = 0; r < q.recordCount(); ++r)
            out << db::Query::displayText(q.valueAt(r, f));
        out.sort();
        return out;
    }
    QStringList messages() const
    {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    }

    TempProgram p;
};

TEST_F(ExpiryTest, DueRuleAtItsBoundaries)
{
    // The cases fit a count of days: a student is due when the days since bmrq plus the advance
    // come to 1096 or more. On this date d0610 is 1096 days back and d0710 is 1066, so d0710 is
    // missing at 29 (1095) and listed at 30 (1096).
    const QDate today(2024, 6, 10);
    student("d0610", "否", QDate(2021, 6, 10));
    student("d0611", "否", QDate(2021, 6, 11));
    student("d0710", "否", QDate(2021, 7, 10));
    student("d0711", "否", QDate(2021, 7, 11));
    // This student and the next two must stay out at every advance, however old the date: the flag
    // has to be 否, an empty one is not enough, and a date has to be there.
    student("collected", "是", QDate(2001, 1, 1));
    student("emptyflag", "", QDate(2001, 1, 1));
    student("nodate", "否", QVariant());
    struct Case {
        int lead;
        const char *names;
    } cases[] = {{0, "d0610"}, {29, "d0610 d0611"}, {30, "d0610 d0611 d0710"}, {31, "d0610 d0611 d0710 d0711"}};
    for (const Case &c : cases) {
        ExpiryReminder::openDue(dbhouse->qcxxyx, c.lead, today);
        EXPECT_EQ(listed().join(' '), QString::fromLatin1(c.names)) << c.lead;
        // the main window's count sees the same students
        EXPECT_EQ(ExpiryReminder::countDue(p.dbh(), c.lead, today), int(listed().size()));
    }
}

TEST_F(ExpiryTest, WindowQueriesWithTheAdvanceOfItsField)
{
    const QDate today = QDate::currentDate();
    student("a1096", "否", today.addDays(-1096));
    student("a1095", "否", today.addDays(-1095));
    student("a1066", "否", today.addDays(-1066));
    // Set before the window is made, because both day fields take their first text from it.
    GlobalSettings->str_tqs = QStringLiteral("30");

    TFormlnts w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("到期提示"));
    EXPECT_EQ(w.Edit1->text(), "30");
    EXPECT_EQ(w.Edit2->text(), "30");
    EXPECT_EQ(w.PageControl1->tabText(0), QStringLiteral("到期提示"));
    EXPECT_EQ(w.PageControl1->tabText(1), QStringLiteral("提前天数设置"));
    // isVisibleTo gives the button's own state, which works although this window is never shown.
    EXPECT_FALSE(w.BitBtn1->isVisibleTo(&w));
    EXPECT_FALSE(w.BitBtn2->isVisibleTo(&w));
    EXPECT_EQ(w.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    EXPECT_EQ(w.DBGrid1->model()->headerData(18, Qt::Horizontal).toString(), QStringLiteral("备注"));

    // Text that gives no usable number falls back to 0, and the field shows that 0 afterwards.
    // 99999999999 is such a case, being beyond a 32-bit int. With 30 days a1066 just reaches 1096.
    struct Case {
        const char *typed;
        const char *after;
        const char *names;
    } cases[] = {{"0", "0", "a1096"},
                 {"30", "30", "a1066 a1095 a1096"},
                 {"", "0", "a1096"},
                 {"abc", "0", "a1096"},
                 {"99999999999", "0", "a1096"}};
    for (const Case &c : cases) {
        w.Edit1->setText(c.typed);
        w.spSkinButton1->click();
        EXPECT_EQ(w.Edit1->text(), QString::fromLatin1(c.after)) << c.typed;
        EXPECT_EQ(listed(&w.list()).join(' '), QString::fromLatin1(c.names)) << c.typed;
    }
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ExpiryTest, AdvanceDaysFieldsTakeDigitsOnlyAndSave)
{
    TFormlnts w;
    showActive(&w);
    w.Edit2->clear();
    w.Edit2->setFocus();
    // Typed characters are judged one by one, so the digits 1, 2 and 5 get through and the rest is
    // dropped.
    QTest::keyClicks(w.Edit2, "1a-2.5");
    EXPECT_EQ(w.Edit2->text(), "125");
    w.Edit1->clear();
    QTest::keyClicks(w.Edit1, "x7");
    EXPECT_EQ(w.Edit1->text(), "7");
    // what cannot be typed cannot be pasted either
    for (const char *pasted : {"-5", "1e3", "2.5", "inf"}) {
        // A paste is taken or refused whole: "-5" leaves the field empty, not with a 5.
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        w.Edit2->clear();
        w.Edit2->paste();
        EXPECT_EQ(w.Edit2->text(), "") << pasted;
    }

    w.Edit2->setText("45");
    w.spSkinButton3->click();
    EXPECT_EQ(GlobalSettings->str_tqs, "45");
    EXPECT_EQ(w.Edit1->text(), "7"); // the query field keeps its value
    w.Edit2->clear();
    w.spSkinButton3->click();
    EXPECT_EQ(w.Edit2->text(), "0");
    EXPECT_EQ(GlobalSettings->str_tqs, "0");
    EXPECT_EQ(messages(), (QStringList{"保存成功", "保存成功"}));
}

TEST_F(ExpiryTest, ExportAndHandOffOnAnEmptyListDoNothing)
{
    TFormlnts w;
    // These two clicks meet a list that was not queried yet, the later pair one that was queried
    // and has no rows.
    w.spSkinButton2->click();
    w.spSkinButton4->click();
    w.spSkinButton1->click(); // nobody due
    w.spSkinButton2->click();
    w.spSkinButton4->click();
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ExpiryTest, ToolButtonAndPopUpOpenTheWindowOnceBesideOthers)
{
    student("due", "否", QDate::currentDate().addDays(-2000));
    student("notyet", "否", QDate::currentDate());
    auto *main = new TFormmainjx;
    main->show();
    // Stopped so that the login it would start does not come in between.
    main->loginTimer()->stop();

    Dispatch(QStringLiteral("N24"));
    ASSERT_NE(Formtxgl, nullptr);

    Dispatch(QStringLiteral("spSkinSpeedButton12"));
    ASSERT_NE(Formlnts, nullptr);
    TFormlnts *first = Formlnts;
    EXPECT_NE(Formtxgl, nullptr); // the other window stays open
    EXPECT_EQ(first->PageControl1->currentWidget(), first->TabSheet1);
    EXPECT_EQ(listed(&first->list()), QStringList{"due"}); // queried at once
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);

    // A second opening while it is open does nothing; neither does the pop-up.
    first->Edit1->setText("5");
    Dispatch(QStringLiteral("spSkinSpeedButton12"));
    Q_EMIT main->popupNotice()->clicked();
    EXPECT_EQ(Formlnts, first);
    EXPECT_EQ(first->Edit1->text(), "5");
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);

    first->close();
    // The window is gone only once the pending events have run, so the pointer is checked after
    // this.
    QApplication::processEvents();
    EXPECT_EQ(Formlnts, nullptr);

    Q_EMIT main->popupNotice()->clicked();
    ASSERT_NE(Formlnts, nullptr);
    EXPECT_EQ(listed(&Formlnts->list()), QStringList{"due"});
    EXPECT_TRUE(messages().isEmpty());
    delete main;
    QApplication::processEvents();
}

} // namespace

namespace {

TEST_F(ExpiryTest, RecordHandOffRecomputesTotalsAndReopensTheList)
{
    student("old", "否", QDate::currentDate().addDays(-1500));
    student("elder", "否", QDate::currentDate().addDays(-1600));
    // 9 is a value no recomputation would give here. Without receipts the chosen student gets 0
    // paid and 3000 owed, while the other one must keep his 9.
    p.exec("update xjx_xyb set yfkje=9,qkje=9,bkje=9");
    TFormlnts w;
    showActive(&w);
    w.spSkinButton1->click();
    ASSERT_EQ(w.DBGrid1->model()->rowCount(), 2);
    w.DBGrid1->setCurrentRow(1);
    // Read back from the list, so the test does not depend on which of the two stands second.
    const QString chosen = w.list().text("sfzh");
    const QString other = chosen == "old" ? "elder" : "old";
    SelectedStudentId = chosen;

    QString editorClass;
    bool idReadOnly = false;
    // Registered before the click, because the click returns only after the editor has been
    // closed.
    whenModal([&](QWidget *d) {
        editorClass = QString::fromLatin1(d->metaObject()->className());
        if (auto *id = d->findChild<QLineEdit *>("Edit4"))
            idReadOnly = id->isReadOnly();
        d->close();
    });
    w.spSkinButton4->click();
    EXPECT_EQ(editorClass, QStringLiteral("TFormxzxyqk"));
    EXPECT_TRUE(idReadOnly);
    for (const char *col : {"yfkje", "qkje", "bkje"})
        EXPECT_EQ(p.scalar(QStringLiteral("select %1 from xjx_xyb where sfzh=:s").arg(col), {{"s", chosen}}),
                  QString::fromLatin1(col) == "qkje" ? "3000" : "0")
            << col;
    EXPECT_EQ(p.scalar("select yfkje from xjx_xyb where sfzh=:s", {{"s", other}}), "9");
    // re-queried and back on the student last chosen
    EXPECT_TRUE(w.list().isOpen());
    EXPECT_EQ(w.list().text("sfzh"), chosen);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('/').toStdString();

    // A double click on the list runs the same hand-off.
    editorClass.clear();
    whenModal([&](QWidget *d) {
        editorClass = QString::fromLatin1(d->metaObject()->className());
        d->close();
    });
    Q_EMIT w.DBGrid1->doubleClicked(w.DBGrid1->model()->index(0, 1));
    EXPECT_EQ(editorClass, QStringLiteral("TFormxzxyqk"));
}

} // namespace

namespace {

TEST_F(ExpiryTest, ItsQueryAndHandOffLeaveTheRegisterListAsItWas)
{
    student("due", "否", QDate::currentDate().addDays(-2000));
    student("young1", "否", QDate::currentDate().addDays(-10));
    student("young2", "否", QDate::currentDate().addDays(-20));
    auto *main = new TFormmainjx;
    main->show();
    main->loginTimer()->stop();

    Dispatch(QStringLiteral("s_xydj")); // 学员登记
    ASSERT_NE(Formxyzlx, nullptr);
    // The register reads this shared query, while the reminder window has its own behind list().
    // The checks below would fail if the reminder used this one.
    db::Query &reg = dbhouse->qcxxyx;
    const QStringList before = listed();
    // The student of 2000 days ago is not in the register's list, so the two lists have no name in
    // common.
    ASSERT_EQ(before, (QStringList{"young1", "young2"}));
    Formxyzlx->grid()->setCurrentRow(1);
    const QString current = reg.text("sfzh");

    Dispatch(QStringLiteral("spSkinSpeedButton12"));
    ASSERT_NE(Formlnts, nullptr);
    EXPECT_EQ(listed(&Formlnts->list()), QStringList{"due"});
    whenModal([](QWidget *d) { d->close(); });
    Formlnts->spSkinButton4->click();
    Formlnts->close();
    QApplication::processEvents();

    // the register still shows its own students, on the row it stood on
    ASSERT_TRUE(reg.isOpen());
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(reg.text("sfzh"), current);
    // and its 修改 opens that student
    QString opened;
    whenModal([&](QWidget *d) {
        opened = d->findChild<QLineEdit *>("Edit4")->text();
        d->close();
    });
    Formxyzlx->BitBtn2Click();
    EXPECT_EQ(opened, current);
    delete main;
    QApplication::processEvents();
}

} // namespace
