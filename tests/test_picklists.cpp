/*
 * Drives the pick list dialogs and the date range dialog as a user would, with keys, clicks and
 * wheel events, and checks the outcome in the database. Pick lists display queries owned by
 * dbhouse: some load themselves when shown, the others expect the caller to have opened the query,
 * which fill() imitates. The row chosen is the query's current row, so the tests read it from the
 * query after the dialog closes. Modal runs register their callback before exec(), and message
 * boxes are answered by the fixture and read from Msg::log().
 */
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/DateField.h"
#include "core/helpers/PickList.h"
#include "core/helpers/SchoolSettings.h"
#include "core/helpers/TBrDateForm.h"
#include "core/helpers/TFormdcbkyy.h"
#include "core/helpers/TFormdcclxx.h"
#include "core/helpers/TFormdcjlxx.h"
#include "core/helpers/TFormdckhxx.h"
#include "core/helpers/TFormdcsp.h"
#include "core/helpers/TFormdcxy.h"
#include "core/helpers/TFormdczyxx.h"
#include "core/helpers/TFormgjcx.h"
#include "core/helpers/Tformdcxyxx.h"

#include "ModalHelper.h"
#include "TestSupport.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The tables the lists read, until the full schema creates them.
void createTables(TempProgram &p)
{
    // A table that already exists is left as it is, because of "if not exists". Each table has an
    // iid key, and text columns compare without regard to ASCII case.
    const char *tables[] = {
        "create table if not exists xjx_xyb (iid integer primary key autoincrement, xyxm text collate nocase, "
        "sfzh text collate nocase, bkcx text collate nocase, pyzjh text collate nocase, lxdh text collate nocase)",
        "create table if not exists jx_jlb (iid integer primary key autoincrement, jlxm text collate nocase, "
        "cphm text collate nocase, lxdh text collate nocase)",
        "create table if not exists jx_clb (iid integer primary key autoincrement, cphm text collate nocase, "
        "cx text collate nocase, clmc text collate nocase, gmrq datetime, syr text collate nocase)",
        "create table if not exists jx_fymcb (iid integer primary key autoincrement, mc text collate nocase, "
        "pyzjh text collate nocase, dw text collate nocase, dj double)",
        "create table if not exists xjx_bkyyb (iid integer primary key autoincrement, bkyy text collate nocase)",
        "create table if not exists x_zyb (iid integer primary key autoincrement, zymc text collate nocase)",
    };
    for (const char *sql : tables)
        p.exec(QString::fromUtf8(sql));
}

// Opens a list query the way a caller would before showing a dialog. The query is shared and may
// still carry the statement and parameters of an earlier search, so it is closed and its
// parameters are cleared before it is opened again.
void fill(db::Query &q, const QString &sql)
{
    q.close();
    q.setSql(sql);
    q.clearParams();
    q.open();
}

// Returns null when the dialog has no such button, which one test uses to prove that a list offers
// no delete.
QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}

DbGrid *grid(QWidget *w)
{
    return w->findChild<DbGrid *>(QStringLiteral("DBGrid1"));
}

// Creates the tables before any dialog is built and answers every message box with the current
// value of answer. The callback reads the member when it is called, so a test can switch from no
// to yes halfway through.
class PickListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        createTables(p);
        Msg::setAnswerer([this](const Msg::Shown &) { return answer; });
    }
    // Removes the callback, which points into this fixture, before the fixture is destroyed.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // Licence class and phone are the same for every student, so searches in the tests can tell
    // students apart only by name, code and id number.
    void addStudent(const char *xyxm, const char *pyzjh, const char *sfzh)
    {
        p.exec(QStringLiteral("insert into xjx_xyb(xyxm,pyzjh,sfzh,bkcx,lxdh) values(:x,:p,:s,'C1','139')"),
               {{QStringLiteral("x"), QString::fromUtf8(xyxm)},
                {QStringLiteral("p"), QString::fromUtf8(pyzjh)},
                {QStringLiteral("s"), QString::fromUtf8(sfzh)}});
    }
    void addFeeItem(const char *mc, const char *pyzjh)
    {
        p.exec(QStringLiteral("insert into jx_fymcb(mc,pyzjh,dw,dj) values(:m,:p,'本',12.5)"),
               {{QStringLiteral("m"), QString::fromUtf8(mc)}, {QStringLiteral("p"), QString::fromUtf8(pyzjh)}});
    }
    // Reads one column by row index, so the current row, which the tests also check, is not moved
    // on purpose. A closed query gives an empty list.
    QStringList column(db::Query &q, const QString &field)
    {
        QStringList out;
        if (!q.isOpen())
            return out;
        const int f = q.fieldIndex(field);
        // Called for its effect and not its value: the loop runs up to fetchedCount(), so the rows
        // have to be fetched first.
        q.recordCount();
        for (int r = 0; r < q.fetchedCount(); ++r)
            out << db::Query::displayText(q.valueAt(r, f));
        return out;
    }

    TempProgram p;
    bool answer = true;
};

// Every pick list, its query, whether the grid presses select on an empty
// list and whether select itself wants a row.
struct ListKind {
    const char *name;
    std::function<PickListDialog *()> make;
    // A function instead of a pointer, because the table below is built before any test runs and
    // dbhouse must be looked up only while a test has its program set up.
    db::Query *(*query)();
    const char *fillSql; // what a caller would open; empty: the dialog loads itself
    // Says whether Enter or a double click in the grid reaches select when there are no rows.
    // Select can still refuse, so this flag alone does not mean the dialog closes.
    bool gridAcceptsEmpty;
    bool selectAcceptsEmpty;
};

// Two of the lists share the query qty, so a test has to fill it again for each kind and cannot
// prepare all the queries in advance.
const ListKind kinds[] = {
    {"TFormdcbkyy", [] { return new TFormdcbkyy; }, [] { return &dbhouse->qdcbk; }, "", false, true},
    {"TFormdcjlxx", [] { return new TFormdcjlxx; }, [] { return &dbhouse->qdcjl; }, "", false, true},
    {"TFormdcxy", [] { return new TFormdcxy; }, [] { return &dbhouse->qdcxy; }, "select * from xjx_xyb", false, true},
    {"TFormdcsp", [] { return new TFormdcsp; }, [] { return &dbhouse->qdcsp; }, "select * from jx_fymcb", true, false},
    {"TFormdckhxx", [] { return new TFormdckhxx; }, [] { return &dbhouse->qdckh; }, "select * from jx_clb", false, true},
    {"TFormdcclxx", [] { return new TFormdcclxx; }, [] { return &dbhouse->qty; }, "select * from jx_clb", true, true},
    {"TFormdczyxx", [] { return new TFormdczyxx; }, [] { return &dbhouse->qzy; }, "select * from x_zyb", false, true},
    {"Tformdcxyxx", [] { return new Tformdcxyxx; }, [] { return &dbhouse->qty; }, "select * from xjx_xyb", false, true},
};

enum class How { Enter, DoubleClick, SelectButton };

// Runs the dialog modally, acts on it, and tells whether it closed with Yes,
// stayed open (then closes it with the back button and reports -1).
int runWith(PickListDialog *d, How how)
{
    int outcome = 0;
    // Runs while exec() below is blocking, so it may safely write to the local outcome.
    whenModal([how, &outcome](QWidget *w) {
        auto *dlg = static_cast<PickListDialog *>(w);
        switch (how) {
        case How::Enter: QTest::keyClick(grid(w), Qt::Key_Return); break;
        case How::DoubleClick: QTest::mouseDClick(grid(w)->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); break;
        case How::SelectButton: QTest::mouseClick(button(w, "btnSelect"), Qt::LeftButton); break;
        }
        // Still visible means the action was refused. The back button then has to end the dialog,
        // or exec() would never return.
        if (dlg->isVisible()) {
            outcome = -1;
            QTest::mouseClick(button(w, "btnBack"), Qt::LeftButton);
        }
    });
    const int r = d->exec();
    // The back button would make exec() return Rejected. The -1 keeps a refused action distinct
    // from a dialog that the action itself closed.
    return outcome == -1 ? -1 : r;
}

} // namespace

// Tries the three actions on each empty list. Enter and double click need both flags, the button
// only the second. So TFormdcsp refuses all three, TFormdcclxx accepts all three, and the other
// lists close only through the button.
TEST_F(PickListTest, EmptyListsAcceptOnlyWhereTheRulesSay)
{
    for (const ListKind &k : kinds) {
        // An empty statement marks a list that loads itself, so there is nothing to open for it.
        if (*k.fillSql)
            fill(*k.query(), QString::fromUtf8(k.fillSql));
        const struct {
            How how;
            bool accepts;
        } cases[] = {{How::Enter, k.gridAcceptsEmpty && k.selectAcceptsEmpty},
                     {How::DoubleClick, k.gridAcceptsEmpty && k.selectAcceptsEmpty},
                     {How::SelectButton, k.selectAcceptsEmpty}};
        for (const auto &c : cases) {
            // A fresh dialog for each action, so that the way one run ended cannot affect the
            // next.
            std::unique_ptr<PickListDialog> d(k.make());
            const int r = runWith(d.get(), c.how);
            EXPECT_EQ(r, c.accepts ? int(QDialog::Accepted) : -1) << k.name << " how " << int(c.how);
        }
    }
}

// Both ways out must give Rejected, which callers take as nothing chosen. The same dialog object
// is run twice, so this also covers showing it again after it was closed.
TEST_F(PickListTest, BackAndEscapeCloseWithNo)
{
    for (const ListKind &k : kinds) {
        std::unique_ptr<PickListDialog> d(k.make());
        whenModal([](QWidget *w) { QTest::mouseClick(button(w, "btnBack"), Qt::LeftButton); });
        EXPECT_EQ(d->exec(), QDialog::Rejected) << k.name;
        whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        EXPECT_EQ(d->exec(), QDialog::Rejected) << k.name;
    }
}

TEST_F(PickListTest, EnterAndDoubleClickAcceptTheCurrentRow)
{
    addStudent("张三", "zs", "110");
    addStudent("李四", "ls", "220");
    addStudent("王五", "ww", "330");
    for (How how : {How::Enter, How::DoubleClick, How::SelectButton}) {
        // Ordered by iid so that the row positions used below match the order of insertion.
        fill(dbhouse->qdcxy, QStringLiteral("select * from xjx_xyb order by iid"));
        TFormdcxy d;
        whenModal([how](QWidget *w) {
            // For the double click the current row is set to 0 while row 1 is clicked, so
            // accepting the second student proves that the click moved the selection. The other
            // two actions must take the last row, which is already current.
            grid(w)->setCurrentRow(how == How::DoubleClick ? 0 : 2);
            // Key_Enter is the keypad key. The Return key is covered by runWith().
            if (how == How::Enter)
                QTest::keyClick(grid(w), Qt::Key_Enter);
            else if (how == How::DoubleClick) {
                // a real double click starts with a press on the row
                const QPoint at = grid(w)->visualRect(grid(w)->model()->index(1, 1)).center();
                QTest::mousePress(grid(w)->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(grid(w)->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid(w)->viewport(), Qt::LeftButton, {}, at);
            }
            else
                QTest::mouseClick(button(w, "btnSelect"), Qt::LeftButton);
        });
        ASSERT_EQ(d.exec(), QDialog::Accepted) << int(how);
        // the double click picks the row clicked
        EXPECT_EQ(dbhouse->qdcxy.text(QStringLiteral("xyxm")),
                  how == How::DoubleClick ? QStringLiteral("李四") : QStringLiteral("王五"));
    }
}

TEST_F(PickListTest, StudentListShowsItsColumnsAndStartsWithTheGridFocused)
{
    addStudent("张三", "zs", "110");
    fill(dbhouse->qdcxy, QStringLiteral("select * from xjx_xyb"));
    TFormdcxy d;
    // The window has to be active, because hasFocus() is false for widgets in an inactive window.
    ASSERT_TRUE(showActive(&d));
    EXPECT_EQ(d.objectName(), QStringLiteral("Formdcxy"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("学员信息查询"));
    EXPECT_EQ(button(&d, "btnSelect")->text(), QStringLiteral("确定"));
    EXPECT_EQ(button(&d, "btnDelete"), nullptr);
    EXPECT_TRUE(grid(&d)->hasFocus());
    QAbstractItemModel *m = grid(&d)->model();
    const QStringList titles{QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("身份证号"),
                             QStringLiteral("报考车型")};
    ASSERT_EQ(m->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), titles[c]);
    // Column 0 holds the running number, so the name is in column 1.
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("张三"));
}

// The wheel has to move the current record and not just scroll, so the query is checked together
// with the grid.
TEST_F(PickListTest, WheelMovesTheCurrentRowOneRowPerNotch)
{
    for (const char *name : {"a", "b", "c", "d"})
        addStudent(name, name, name);
    fill(dbhouse->qdcxy, QStringLiteral("select * from xjx_xyb order by iid"));
    TFormdcxy d;
    ASSERT_TRUE(showActive(&d));
    DbGrid *g = grid(&d);
    auto wheel = [g](int delta) {
        // Only the angle delta is set and the pixel delta stays empty, as with an ordinary mouse
        // wheel. Qt reports 120 for one notch.
        QWheelEvent e(QPointF(5, 5), g->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g->viewport(), &e);
    };
    EXPECT_EQ(g->currentRow(), 0);
    wheel(-120); // towards the user: down
    EXPECT_EQ(g->currentRow(), 1);
    // Two notches in a single event must move two rows, from 1 to 3.
    wheel(-240);
    EXPECT_EQ(g->currentRow(), 3);
    EXPECT_EQ(dbhouse->qdcxy.text(QStringLiteral("xyxm")), QStringLiteral("d"));
    wheel(120);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(dbhouse->qdcxy.text(QStringLiteral("xyxm")), QStringLiteral("c"));
}

// The student search matches from the start: "zs" finds the one whose name begins with it and the
// one with the code zs, but not the one with lzs. The fee item search matches anywhere, so the
// code jczs is found as well.
TEST_F(PickListTest, SearchesMatchFromTheStartOrAnywhereAsEachListDoes)
{
    addStudent("zs张", "zsz", "1");
    addStudent("张三", "zs", "2");
    addStudent("李zs", "lzs", "3");
    addFeeItem("zs教材", "zsjc");
    addFeeItem("教材", "jczs");
    addFeeItem("体检费", "tjf");

    fill(dbhouse->qdcxy, QStringLiteral("select * from xjx_xyb"));
    TFormdcxy students;
    students.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("zs"));
    QTest::mouseClick(button(&students, "btnQuery"), Qt::LeftButton);
    EXPECT_EQ(column(dbhouse->qdcxy, QStringLiteral("xyxm")), (QStringList{QStringLiteral("zs张"), QStringLiteral("张三")}));
    EXPECT_EQ(grid(&students)->model()->rowCount(), 2);

    fill(dbhouse->qdcsp, QStringLiteral("select * from jx_fymcb"));
    TFormdcsp items;
    items.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("zs"));
    QTest::mouseClick(button(&items, "btnQuery"), Qt::LeftButton);
    EXPECT_EQ(column(dbhouse->qdcsp, QStringLiteral("mc")), (QStringList{QStringLiteral("zs教材"), QStringLiteral("教材")}));

    // typed text is bound, never spliced into the statement
    items.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("' or 1=1 --"));
    QTest::mouseClick(button(&items, "btnQuery"), Qt::LeftButton);
    // With the text spliced in, the quote would end the literal and "or 1=1" could return all the
    // items. Here the statement runs without an error and finds nothing, as no item contains that
    // text.
    EXPECT_TRUE(Msg::log().isEmpty());
    EXPECT_TRUE(dbhouse->qdcsp.isOpen());
    EXPECT_EQ(column(dbhouse->qdcsp, QStringLiteral("mc")), QStringList());
}

TEST_F(PickListTest, SelfLoadingListsFillOnShowAndSearch)
{
    p.exec(QStringLiteral("insert into jx_jlb(jlxm,cphm,lxdh) values('王教练','粤A123','1'),('李教练','粤B456','2')"));
    p.exec(QStringLiteral("insert into xjx_bkyyb(bkyy) values('倒库失败'),('坡起熄火'),('侧方停车失败')"));
    // Makes sure that the rows seen below come from showing the dialog and not from an earlier
    // opening of the query.
    dbhouse->qdcjl.close();
    TFormdcjlxx coaches;
    coaches.show();
    EXPECT_EQ(column(dbhouse->qdcjl, QStringLiteral("jlxm")), (QStringList{QStringLiteral("王教练"), QStringLiteral("李教练")}));
    // This text occurs only in the plate number, so the coach search has to look at cphm too.
    coaches.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("粤B"));
    QTest::mouseClick(button(&coaches, "btnQuery"), Qt::LeftButton);
    EXPECT_EQ(column(dbhouse->qdcjl, QStringLiteral("jlxm")), QStringList{QStringLiteral("李教练")});

    TFormdcbkyy reasons;
    reasons.show();
    EXPECT_EQ(column(dbhouse->qdcbk, QStringLiteral("bkyy")).size(), 3);
    // The text stands at the end of both matching reasons, so this list must search anywhere and
    // not just from the start.
    reasons.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("失败"));
    QTest::mouseClick(button(&reasons, "btnQuery"), Qt::LeftButton);
    EXPECT_EQ(column(dbhouse->qdcbk, QStringLiteral("bkyy")),
              (QStringList{QStringLiteral("倒库失败"), QStringLiteral("侧方停车失败")}));
}

TEST_F(PickListTest, DeleteAsksAndRemovesTheCurrentRowByIid)
{
    p.exec(QStringLiteral("insert into xjx_bkyyb(bkyy) values('一'),('二'),('三')"));
    TFormdcbkyy d;
    d.show();
    // The middle row is chosen so that a delete of the first or last row instead of the current
    // one would be noticed.
    grid(&d)->setCurrentRow(1);

    answer = false;
    QTest::mouseClick(button(&d, "btnDelete"), Qt::LeftButton);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("您确定要删除此条记录吗？"));
    EXPECT_EQ(Msg::log()[0].title, QStringLiteral("询问"));
    EXPECT_EQ(Msg::log()[0].icon, Msg::Icon::Question);
    EXPECT_TRUE(Msg::log()[0].yesNo);
    EXPECT_EQ(p.count(QStringLiteral("xjx_bkyyb")), 3);
    // Refusing must also leave the selection where it was, so that the same row is deleted when
    // the answer is yes.
    EXPECT_EQ(dbhouse->qdcbk.text(QStringLiteral("bkyy")), QStringLiteral("二"));

    answer = true;
    QTest::mouseClick(button(&d, "btnDelete"), Qt::LeftButton);
    EXPECT_EQ(p.scalar(QStringLiteral("select group_concat(bkyy) from xjx_bkyyb")), QStringLiteral("一,三"));
    // The open list has to be read again after the delete; checking the table alone would not show
    // a stale grid.
    EXPECT_EQ(column(dbhouse->qdcbk, QStringLiteral("bkyy")), (QStringList{QStringLiteral("一"), QStringLiteral("三")}));
    EXPECT_EQ(grid(&d)->model()->rowCount(), 2);
}

TEST_F(PickListTest, FeeItemDeleteKeepsTheLastSearch)
{
    addFeeItem("教材费", "jcf");
    addFeeItem("教练费", "jlf");
    addFeeItem("体检费", "tjf");
    fill(dbhouse->qdcsp, QStringLiteral("select * from jx_fymcb order by mc"));
    TFormdcsp d;
    d.show();
    d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("j"));
    QTest::mouseClick(button(&d, "btnQuery"), Qt::LeftButton);
    // All three codes contain j: jcf, jlf and tjf. The next search narrows this to two items,
    // which makes the two searches distinguishable after the delete.
    ASSERT_EQ(column(dbhouse->qdcsp, QStringLiteral("mc")).size(), 3);
    d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("教"));
    QTest::mouseClick(button(&d, "btnQuery"), Qt::LeftButton);
    ASSERT_TRUE(grid(&d)->locate(QStringLiteral("mc"), QStringLiteral("教练费")));

    QTest::mouseClick(button(&d, "btnDelete"), Qt::LeftButton);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("您确定要删除你选择的这条记录吗"));
    EXPECT_EQ(p.count(QStringLiteral("jx_fymcb")), 2);
    // Only one item is left in the list although two are left in the table. That proves the last
    // search was repeated, not the first one and not the unfiltered statement.
    EXPECT_EQ(column(dbhouse->qdcsp, QStringLiteral("mc")), QStringList{QStringLiteral("教材费")});
}

TEST_F(PickListTest, MemoDeleteAsksNothingAndIgnoresAnEmptyList)
{
    p.exec(QStringLiteral("insert into x_zyb(zymc) values('押金'),('欠款')"));
    fill(dbhouse->qzy, QStringLiteral("select * from x_zyb order by zymc"));
    TFormdczyxx d;
    d.show();
    grid(&d)->setCurrentRow(0);
    // The name is read from the query because the sort order of the two texts is not assumed.
    const QString first = dbhouse->qzy.text(QStringLiteral("zymc"));
    QTest::mouseClick(button(&d, "btnDelete"), Qt::LeftButton);
    EXPECT_TRUE(Msg::log().isEmpty());
    EXPECT_EQ(p.count(QStringLiteral("x_zyb")), 1);
    EXPECT_FALSE(column(dbhouse->qzy, QStringLiteral("zymc")).contains(first));

    d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("无此摘要"));
    QTest::mouseClick(button(&d, "btnQuery"), Qt::LeftButton);
    // The search before it found nothing, so there is no current row. The delete must then leave
    // the table alone and stay silent.
    QTest::mouseClick(button(&d, "btnDelete"), Qt::LeftButton);
    EXPECT_EQ(p.count(QStringLiteral("x_zyb")), 1);
    EXPECT_TRUE(Msg::log().isEmpty());
}

TEST_F(PickListTest, DatabaseErrorsShowAndKeepTheDialogOpen)
{
    fill(dbhouse->qdckh, QStringLiteral("select * from jx_clb"));
    TFormdckhxx d;
    d.show();
    // Dropping the table behind the open dialog makes the next search fail in the database. The
    // error must appear as a message, with an empty grid and the dialog still usable.
    p.exec(QStringLiteral("drop table jx_clb"));
    QTest::mouseClick(button(&d, "btnQuery"), Qt::LeftButton);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].icon, Msg::Icon::Error);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(grid(&d)->model()->rowCount(), 0);
}

// A trigger with raise(ignore) makes SQLite skip a write without reporting an error. Every delete
// and add listed here has to notice that and leave the three tables as they were.
TEST_F(PickListTest, ADeleteOrAddAnotherToolsTriggerDropsChangesNothing)
{
    p.exec(QStringLiteral("insert into xjx_bkyyb(bkyy) values('一'),('二')"));
    p.exec(QStringLiteral("insert into jx_fylxb(fylx) values('油费')"));
    addFeeItem("教材费", "jcf");
    fill(dbhouse->qdcbk, QStringLiteral("select * from xjx_bkyyb order by iid"));
    fill(dbhouse->qdcsp, QStringLiteral("select * from jx_fymcb"));
    // Deleting an expense type works on the current row of its list, so the list has to be opened
    // first.
    SchoolSettings::openExpenseTypes();
    // Builds the action for one list. The query is captured by reference, which holds because
    // dbhouse keeps it for the whole test, and the table name is a string literal.
    auto remove = [](db::Query &list, const char *table) {
        return [&list, table] { PickList::deleteCurrent(list, dbhouse->qup, QString::fromLatin1(table)); };
    };
    ExpectDroppedWritesSaveNothing(p, {
        {"before delete on xjx_bkyyb", remove(dbhouse->qdcbk, "xjx_bkyyb")},
        {"before delete on jx_fymcb", remove(dbhouse->qdcsp, "jx_fymcb")},
        {"before delete on jx_fylxb", [] { SchoolSettings::deleteCurrentExpenseType(); }},
        {"before insert on jx_fylxb", [] { SchoolSettings::addExpenseType(QStringLiteral("电费")); }},
    }, [&] { return p.rowsOf({"xjx_bkyyb", "jx_fymcb", "jx_fylxb"}); });
    // the current row another program deleted meanwhile is no failure
    p.exec(QStringLiteral("delete from xjx_bkyyb where bkyy='一'"));
    // Here too the delete affects no row, just as with the trigger, but the record really is gone.
    // deleteCurrent() must tell the two apart, return true and refresh the list.
    EXPECT_TRUE(PickList::deleteCurrent(dbhouse->qdcbk, dbhouse->qup, QStringLiteral("xjx_bkyyb")));
    EXPECT_EQ(column(dbhouse->qdcbk, QStringLiteral("bkyy")), QStringList{QStringLiteral("二")});
}

TEST_F(PickListTest, ADeleteAnotherToolsTriggerDropsShowsTheErrorAndKeepsTheRow)
{
    p.exec(QStringLiteral("insert into xjx_bkyyb(bkyy) values('一'),('二')"));
    TFormdcbkyy d;
    d.show();
    grid(&d)->setCurrentRow(1);
    p.exec(QStringLiteral("create trigger mytool_skip before delete on xjx_bkyyb begin select raise(ignore); end"));
    QTest::mouseClick(button(&d, "btnDelete"), Qt::LeftButton);
    // Removed as soon as the click is done, so the checks below look at a table without the
    // trigger.
    p.exec(QStringLiteral("drop trigger mytool_skip"));
    // Asserted before indexing, because the second entry is read next.
    ASSERT_EQ(Msg::log().size(), 2); // the question, then the failure
    EXPECT_TRUE(Msg::log()[1].text.startsWith(Msg::notWrittenText())) << Msg::log()[1].text.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(p.count(QStringLiteral("xjx_bkyyb")), 2);
    EXPECT_EQ(grid(&d)->model()->rowCount(), 2);
}

// The advanced-query criteria dialog.
TEST(DateRangeDialog, PresetsThirtyDaysAndAllClasses)
{
    // Uses no fixture and no temporary program, as this dialog works without the database.
    TFormgjcx d;
    d.show();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("时间段查询 "));
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("Edit2"))->text(), today.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(d.dateFrom(), today.addDays(-30));
    EXPECT_EQ(d.dateTo(), today);
    auto *combo = d.findChild<QComboBox *>(QStringLiteral("ComboBox2"));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(d.licenceClass(), QStringLiteral("所有"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The order counts, and so does the empty entry at the end.
    EXPECT_EQ(items, (QStringList{"所有", "C1", "C2", "B1", "B2", "A1", "A2", "A3", "增C1", "增B2", "增A2", ""}));
    // it opens on the "from" date, whose ">>>" shows while it has the focus
    EXPECT_EQ(d.focusWidget(), d.findChild<QLineEdit *>(QStringLiteral("Edit1")));
    EXPECT_TRUE(button(&d, "BitBtn3")->isVisible());
    EXPECT_FALSE(button(&d, "BitBtn4")->isVisible());
}

TEST(DateRangeDialog, ReturnsWhatWasEnteredOnYes)
{
    TFormgjcx d;
    whenModal([](QWidget *w) {
        // Month and day without leading zeros must be understood, as the check for 5 January
        // shows.
        w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("2024-1-5"));
        w->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("2024-02-30"));
        w->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("D001"));
        w->findChild<QComboBox *>(QStringLiteral("ComboBox2"))->setCurrentText(QStringLiteral("增B2"));
        QTest::mouseClick(button(w, "BitBtn1"), Qt::LeftButton);
    });
    ASSERT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.dateFrom(), QDate(2024, 1, 5));
    // The dialog closes with Accepted even though 30 February does not exist. A caller therefore
    // has to test isValid(), and dateToText() still returns what was typed so that it can be
    // quoted.
    EXPECT_FALSE(d.dateTo().isValid()); // the caller refuses it
    EXPECT_EQ(d.dateToText(), QStringLiteral("2024-02-30"));
    EXPECT_EQ(d.fileNo(), QStringLiteral("D001"));
    EXPECT_EQ(d.licenceClass(), QStringLiteral("增B2"));

    whenModal([](QWidget *w) { QTest::mouseClick(button(w, "BitBtn2"), Qt::LeftButton); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
}

TEST(DateRangeDialog, DateButtonsShowOnEnterAndMoveOnAfterPicking)
{
    TFormgjcx d;
    // Needs an active window, since the date buttons follow focus changes and those reach only the
    // active window.
    ASSERT_TRUE(showActive(&d));
    auto *edit1 = d.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *edit2 = d.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    QPushButton *b3 = button(&d, "BitBtn3");
    edit1->setFocus();
    EXPECT_TRUE(b3->isVisible());
    edit2->setFocus();
    EXPECT_FALSE(b3->isVisible());
    EXPECT_TRUE(button(&d, "BitBtn4")->isVisible());

    // Brings the button of the first field back, because a hidden button cannot be clicked.
    edit1->setFocus();
    // Handles the calendar that the button opens, so it is registered before the click below.
    whenModal([](QWidget *w) {
        w->findChild<QCalendarWidget *>(QStringLiteral("Calendar"))->setSelectedDate(QDate(2024, 3, 7));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    QTest::mouseClick(b3, Qt::LeftButton);
    EXPECT_EQ(edit1->text(), QStringLiteral("2024-03-07"));
    // After a date is picked the focus goes on to the second field, which in turn hides the button
    // of the first.
    EXPECT_EQ(d.focusWidget(), edit2);
    EXPECT_FALSE(b3->isVisible());
}
