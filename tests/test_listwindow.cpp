// The list window base and the form kit: a list opens maximised in the main
// window without border icons, its grid fills it, and its totals follow every
// change it makes or hands off.
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/ListWindow.h"
#include "core/Msg.h"
#include "core/SelectedRowId.h"
#include "core/LoginState.h"
#include "core/TFormmainjx.h"
#include "basedata/TFormclcx.h"
#include "basedata/TFormfwlx.h"
#include "basedata/TFormfymcgl.h"
#include "basedata/TFormjlcx.h"
#include "basedata/TFormnjcx.h"
#include "basedata/TFormxgfwlx.h"
#include "basedata/TFormxgjl.h"
#include "basedata/TFormxgmc.h"
#include "basedata/TFormxtbmcx.h"
#include "basedata/TFormxxcx.h"
#include "basedata/TFormxzcl2.h"
#include "basedata/TFormxzcx.h"
#include "basedata/TFormxzfwlx.h"
#include "basedata/TFormxzjl.h"
#include "basedata/TFormxznj.h"
#include "basedata/TFormxzxtbm.h"
#include "fees/TFormfycx.h"
#include "students/TFormbjtx.h"
#include "students/TFormhggl.h"
#include "students/TFormtxgl.h"
#include "students/TFormxytkglcx.h"
#include "students/TFormxyzlx.h"
#include "students/TFormxzhgl.h"
#include "students/TFormxztk.h"
#include "students/TFormxzxyqk.h"
#include "students/TFormyycx.h"
#include "students/TFormyykwkscx.h"
#include "fees/TFormfyzcgl.h"
#include "fees/TFormqcjegl.h"
#include "fees/TFormxgqcje.h"
#include "fees/TFormxysfgl.h"
#include "fees/TFormxzfy.h"
#include "fees/TFormxzqcje.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A list of the system codes with a count and a second panel: the rows of one kind.
class CodesList : public ListWindow {
public:
    // The first argument is a pointer to a Tdbhouse member, so two CodesList windows work on the
    // same query and must not close it under one another. The braces at the end describe four
    // status panels in caption and figure pairs: captions at 0 and 2, figures at 1 and 3. The
    // fixture's count() and kinds() depend on those positions.
    CodesList()
        : ListWindow({&Tdbhouse::qbmcx, QStringLiteral("CodesList"), QStringLiteral("编码"),
                      QStringLiteral("DBGrid1"), QStringLiteral("StatusBar1"),
                      {QStringLiteral("记录数："), QString(), QStringLiteral("民族："), QString()}},
                     nullptr)
    {
        // The edit has to exist before the window is first shown, because firstShown() runs
        // open(), which reads its text.
        search = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("名称"));
        addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
        // The grid is bound to the list while the query is still closed. It takes the columns from
        // this table of field names and captions, and open() supplies the rows later.
        DBGrid1->setQuery(&list(), {{QStringLiteral("xtbm"), QStringLiteral("编码")},
                                    {QStringLiteral("bmmc"), QStringLiteral("名称")},
                                    {QStringLiteral("bz"), QStringLiteral("类别")}});
    }

    // Runs the query again with the current search text. It does not touch the totals itself: a
    // caller outside runDialog() and deleteCurrent() follows it with listReopened().
    void open()
    {
        // The old result and its parameters go before the new SQL is set, so open() can be called
        // repeatedly with a different search text.
        list().close();
        list().clearParams();
        // Ordering by iid keeps the rows in the order they were inserted, which the tests rely on
        // when they address rows by number.
        list().setSql(QStringLiteral("select * from jx_xtbmb where bmmc like :m order by iid"));
        // The text is a prefix: "回" becomes "回%" and finds 回族, while an empty box becomes "%" and
        // lists the rows whatever their name.
        list().setParam(QStringLiteral("m"), search->text() + QLatin1Char('%'));
        list().open();
    }

    // Extends the base totals with a second figure, the number of listed rows whose bz is 民族. With
    // the fixture's three rows that is 2, since 工程师 is stored as 职称.
    void refreshTotals() override
    {
        // The base runs first and fills the record count; panel 3 is this class's own addition.
        ListWindow::refreshTotals();
        int kind = 0;
        // A closed list has no rows to read, so the loop is skipped and the figure becomes 0. The
        // comparison yields true or false, which adds 1 or 0.
        if (list().isOpen())
            for (int r = 0; r < list().recordCount(); ++r)
                kind += list().valueAt(r, list().fieldIndex(QStringLiteral("bz"))).toString() == QStringLiteral("民族");
        StatusBar1->setText(3, QString::number(kind));
    }

    // Public so that a test can type a search text and call open() as the 查询 button of a real
    // window would.
    QLineEdit *search;
    // the rows showCurrentRow() was run for: what a window shows beside its list
    QVector<QString> shown;

protected:
    // The first showing fills the list, so a test finds it open without asking for it.
    void firstShown() override { open(); }
    // Keeps a record of the calls: the name in the current row, or an empty string when nothing is
    // listed. Tests read its last entry to see what a side panel would show, and its length to see
    // whether a row was announced twice.
    void showCurrentRow() override { shown << (listHasRows() ? list().text(QStringLiteral("bmmc")) : QString()); }
};

// A running program in small: a database with three codes, a main window and one CodesList
// attached to it as a child window. Tests change the rows through tp and read the results through
// w.
struct Fixture {
    // Declared first, so it is built before the main window and destroyed after it. The windows
    // can thus use the database for as long as they live.
    TempProgram tp;
    TFormmainjx main;
    // A plain pointer: the window is closed through CloseChildForms() and freed by a deferred
    // delete, not by the fixture. A test may point it at a newer window.
    CodesList *w = nullptr;

    Fixture()
    {
        // The code is made from the number of rows already present, giving 00, 01 and 02. Names
        // ending in 族 get the kind 民族 and the other one 职称, so the opening figures are 3 rows and
        // 2 of the kind.
        for (const char *name : {"汉族", "回族", "工程师"})
            tp.exec(QStringLiteral("insert into jx_xtbmb(xtbm,bmmc,bz) values(:c,:m,:b)"),
                    {{QStringLiteral("c"), QStringLiteral("0%1").arg(tp.count(QStringLiteral("jx_xtbmb")))},
                     {QStringLiteral("m"), QString::fromUtf8(name)},
                     {QStringLiteral("b"), QString::fromUtf8(name).endsWith(QStringLiteral("族"))
                                               ? QStringLiteral("民族")
                                               : QStringLiteral("职称")}});
        main.resize(1000, 700);
        main.show();
        // Stopped before events are pumped, so that the login timer cannot fire in the middle of a
        // test.
        main.loginTimer()->stop();
        w = new CodesList;
        ChildWindows::attach(w, [] {});
        // Lets the pending show and layout events run, so that the list is open and the window has
        // its final size when the test body starts.
        QCoreApplication::processEvents();
    }
    // Clears up in the order the objects depend on each other: child windows first, then their
    // postponed deletion, and after the body the main window and the database.
    ~Fixture()
    {
        CloseChildForms();
        // A deleteLater() called outside an event loop stays queued, even through processEvents().
        // Sending the DeferredDelete events by hand frees the windows while the main window and
        // database still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The answerer is shared by the whole process. Left in place, it would answer the next
        // test's questions, possibly through references to locals that are gone.
        Msg::setAnswerer(nullptr);
    }
    // Panel 1 holds the record count written by the base class, as text; a closed list leaves it
    // blank.
    QString count() const { return w->StatusBar1->text(1); }
    // Panel 3 holds the figure that CodesList::refreshTotals() adds.
    QString kinds() const { return w->StatusBar1->text(3); }
};

} // namespace

TEST(ListWindow, OpensMaximisedWithoutBorderIconsAndTheGridFillsIt)
{
    Fixture f;
    // Attaching wraps the list in an MDI sub-window, so the frame with the window flags is its
    // parent and not the list itself.
    auto *frame = qobject_cast<QMdiSubWindow *>(f.w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    // The 40 pixels leave room for margins and frames, so the check does not depend on the style's
    // exact spacing.
    EXPECT_GE(f.w->DBGrid1->width(), f.w->width() - 40);
    // Half the height is enough of a demand here, because the search row and the status bar share
    // the window with the grid.
    EXPECT_GE(f.w->DBGrid1->height(), f.w->height() / 2);
    EXPECT_EQ(f.count(), QStringLiteral("3"));
}

// Each kind of change: the totals in the panels afterwards.
TEST(ListWindow, TotalsAreFreshAfterEveryChange)
{
    // One fixture serves the whole sequence, so a case starts from the rows its predecessor left.
    // The figures run 3/2 at the start, then 1/1, 4/3, 4/3, 4/3, 3/2 and 0/0. Moving or adding a
    // case changes what the later ones expect.
    Fixture f;
    // A step and the two figures that must stand in the panels right after it, kept as text
    // because the panels hold text.
    struct Case {
        const char *what;
        std::function<void(Fixture &)> change;
        QString count, kinds;
    };
    const Case cases[] = {
        {"search", [](Fixture &f) {
             f.w->search->setText(QStringLiteral("回"));
             f.w->open();
             // open() has merely rerun the query; this call tells the window about it, and the
             // totals and the current row follow.
             f.w->listReopened();
         }, QStringLiteral("1"), QStringLiteral("1")},
        {"dialog that saves and reopens the list", [](Fixture &f) {
             // Emptied before the dialog reopens the list. With "回%" still in force the new 壮族 row
             // would not be listed and the count would stay 1.
             f.w->search->clear();
             QDialog dlg(f.w);
             // The answer has to be arranged before runDialog(), which returns after the dialog
             // has closed. The lambda plays the operator: it saves a row, reopens the list and
             // accepts.
             whenModal([&](QWidget *) {
                 f.tp.exec(QStringLiteral("insert into jx_xtbmb(xtbm,bmmc,bz) values('09','壮族','民族')"));
                 f.w->open();
                 dlg.accept();
             });
             // No listReopened() follows here on purpose: the case checks that runDialog() brings
             // the totals up to date by itself.
             f.w->runDialog(dlg);
         }, QStringLiteral("4"), QStringLiteral("3")},
        {"dialog closed without a change", [](Fixture &f) {
             QDialog dlg(f.w);
             // A rejected dialog changes no row, so the figures must come through unaltered at
             // 4/3.
             whenModal([&](QWidget *) { dlg.reject(); });
             f.w->runDialog(dlg);
         }, QStringLiteral("4"), QStringLiteral("3")},
        {"delete answered No", [](Fixture &f) {
             f.w->open();
             f.w->listReopened();
             // Returning false answers the question with No.
             Msg::setAnswerer([](const Msg::Shown &) { return false; });
             // The first callback removes the row and the second reopens the list. After No the
             // first must not run, and it reports a failure if it does.
             f.w->deleteCurrent(QStringLiteral("删除吗？"), [&] { ADD_FAILURE() << "removed on No"; },
                                [&] { f.w->open(); });
         }, QStringLiteral("4"), QStringLiteral("3")},
        {"delete answered Yes", [](Fixture &f) {
             Msg::setAnswerer([](const Msg::Shown &) { return true; });
             // Row 0 is 汉族, which is of the counted kind, so both figures drop by one: 4/3 becomes
             // 3/2.
             f.w->DBGrid1->setCurrentRow(0);
             f.w->deleteCurrent(QStringLiteral("删除吗？"), [&] {
                 // The iid is read inside the callback, so deleteCurrent() must leave the chosen
                 // row current until the removal has run.
                 f.tp.exec(QStringLiteral("delete from jx_xtbmb where iid=:i"),
                           {{QStringLiteral("i"), f.w->list().value(QStringLiteral("iid"))}});
             }, [&] { f.w->open(); });
         }, QStringLiteral("3"), QStringLiteral("2")},
        {"delete that fails half way", [](Fixture &f) {
             Msg::setAnswerer([](const Msg::Shown &) { return true; });
             // The first statement empties the table and the second fails for want of its table.
             // The expected 0/0 shows that the list is still reopened after a failure and that the
             // totals tell what is really left.
             f.w->deleteCurrent(QStringLiteral("删除吗？"), [&] {
                 f.tp.exec(QStringLiteral("delete from jx_xtbmb"));
                 f.tp.exec(QStringLiteral("delete from no_such_table"));
             }, [&] { f.w->open(); });
         }, QStringLiteral("0"), QStringLiteral("0")},
    };
    // The same number is checked twice, in the panel and in the grid's model, so a correct total
    // above a stale grid would fail too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change(f);
        EXPECT_EQ(f.count(), c.count);
        EXPECT_EQ(f.kinds(), c.kinds);
        EXPECT_EQ(f.w->DBGrid1->model()->rowCount(), c.count.toInt());
    }
}

// The fee and student windows through their own buttons and dialogs: each
// kind of change and the status figures right after it, without another 查询.
TEST(ListWindow, FeeWindowTotalsAreFreshAfterEveryChange)
{
    TempProgram tp;
    CurrentOperatorId = QStringLiteral("007");
    // This ID ties the student 张三 to the receipt CW1 and is typed again in the dialogs below.
    const QString id = QStringLiteral("110101199001011234");
    tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,pyzjh,sfzh,xfje,bmrq) values('张三','ZS',:s,3000,:d)"),
            {{QStringLiteral("s"), id}, {QStringLiteral("d"), QDate::currentDate()}});
    // The single opening balance of 300, hence "1/300" in the first case.
    tp.exec(QStringLiteral("insert into x_qcjeb(sfzh,xm,qcje,sfbk) values('110101199202022345','李四',300,'是')"));
    tp.exec(QStringLiteral("insert into jx_fybzc(djh,djrq,sqr,fylx,je,zje,jsr,sfzf,fybz) "
                           "values('ZC1',:d,'王教练','工资',100,100,'qmr','否','支出')"),
            {{QStringLiteral("d"), QDate::currentDate()}});
    // A receipt is stored in two tables: the head here with a total of 500 and its one line below
    // with 1 × 500. The two amounts agree, so the listed sum is 500 whichever of them it is taken
    // from.
    tp.exec(QStringLiteral("insert into jx_fyb(djh,djrq,sqr,sfzh,bkcx,sfbk,zje,jsr,fybz,sfzf) "
                           "values('CW1',:d,'张三',:s,'C1','否',500,'qmr','收入','否')"),
            {{QStringLiteral("d"), QDate::currentDate()}, {QStringLiteral("s"), id}});
    tp.exec(QStringLiteral("insert into jx_fymxb(djh,xyxm,cx,mc,dw,sl,dj,je,drq,sfzf) "
                           "values('CW1','张三','C1','培训费','次',1,500,500,:d,'否')"),
            {{QStringLiteral("d"), QDate::currentDate()}});
    // Yes to every question but the receipt's print
    Msg::setAnswerer([](const Msg::Shown &s) { return s.text != QStringLiteral("您确定要打印收款收据吗？"); });

    // a legacy student to refund, a candidate for the booking list
    tp.exec(QStringLiteral("insert into jx_xyb(xybh,xyxm,sfzh,bmrq,Sfbz) values('X001','赵老','110101195001011111',:d,3000)"),
            {{QStringLiteral("d"), QDate::currentDate()}});
    // The second student in xjx_xyb, so the register opens with 2. The dates are counted from
    // today to keep the test independent of the day it runs on. This student is also the one
    // entered as a drop-out further down.
    tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,sfzh,xfje,bmrq,km1yyksrq,km1yyksjgf,km2yyksrq,sflq) "
                           "values('钱七','110101199303033456',3000,:d,:k1,'是',:k2,'否')"),
            {{QStringLiteral("d"), QDate::currentDate().addDays(-100)},
             {QStringLiteral("k1"), QDate::currentDate().addDays(-60)},
             {QStringLiteral("k2"), QDate::currentDate().addDays(-5)}});

    TFormqcjegl balances;
    TFormfyzcgl expenses;
    TFormfycx hub;
    TFormxyzlx students;
    TFormtxgl dropOuts;
    TFormxytkglcx refunds;
    TFormhggl passRates;
    TFormyycx booking;
    for (ListWindow *w : std::initializer_list<ListWindow *>{&balances, &expenses, &hub, &students, &dropOuts, &refunds,
                                                             &passRates, &booking}) {
        // These windows are local variables. With the attribute left on, closing one would make Qt
        // delete an object on the stack.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(w);
    }
    // the status panels that hold figures: count and sum, or the total alone
    auto figures = [](ListWindow *w) {
        // Four panels are two caption and figure pairs, joined as count/sum, for example "1/300".
        // Other bars have one figure in panel 1, for example "100". A blank second figure leaves a
        // trailing slash, as in "1/" for the refunds before money is paid back.
        return w->StatusBar1->panelCount() == 4 ? w->StatusBar1->text(1) + QLatin1Char('/') + w->StatusBar1->text(3)
                                                : w->StatusBar1->text(1);
    };

    // A step on one of the windows and the figures it must leave there. The steps take no argument
    // because they capture the windows by reference.
    struct Case {
        const char *what;
        ListWindow *window;
        std::function<void()> change;
        QString figures;
    };
    // The steps share one database and run in order, window by window. The opening balances show
    // how they build on each other: 300, plus 500 is 800, the 500 raised to 800 makes 1100, and
    // deleting the 300 leaves 800. A "as opened" step changes nothing and checks the starting
    // figures.
    const Case cases[] = {
        {"opening balances as opened", &balances, [] {}, QStringLiteral("1/300")},
        {"new opening balance", &balances, [&] {
             // Set up before the button is clicked, because the click opens a modal dialog and
             // returns when it has closed. The cast makes sure the button opened the dialog meant
             // here.
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormxzqcje *>(d);
                 ASSERT_NE(dlg, nullptr);
                 dlg->Edit1->setText(id);
                 dlg->Edit2->setText(QStringLiteral("张三"));
                 dlg->Edit3->setText(QStringLiteral("500"));
                 dlg->ComboBox1->setCurrentIndex(0);
                 // The first button saves and the second leaves the dialog, which stays open after
                 // a new entry so that another can follow.
                 dlg->BitBtn1->click();
                 dlg->BitBtn2->click();
             });
             balances.BitBtn2->click();
         }, QStringLiteral("2/800")},
        {"modified opening balance", &balances, [&] {
             // Row 1 is the balance of 500 just entered. Raising it to 800 gives 300 + 800 = 1100.
             balances.DBGrid1->setCurrentRow(1);
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormxgqcje *>(d);
                 ASSERT_NE(dlg, nullptr);
                 dlg->Edit3->setText(QStringLiteral("800"));
                 dlg->BitBtn1->click();
             });
             balances.BitBtn3->click();
         }, QStringLiteral("2/1100")},
        {"deleted opening balance", &balances, [&] {
             // The installed answerer says Yes to the delete question. Row 0 is the original 300,
             // so 800 remains.
             balances.DBGrid1->setCurrentRow(0);
             balances.BitBtn4->click();
         }, QStringLiteral("1/800")},
        {"expenses as opened", &expenses, [] {}, QStringLiteral("100")},
        {"new expense voucher", &expenses, [&] {
             // A voucher of 50 joins the 100 of ZC1, giving 150.
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormxzfy *>(d);
                 ASSERT_NE(dlg, nullptr);
                 dlg->ComboBox1->setEditText(QStringLiteral("王教练"));
                 dlg->ComboBox2->setEditText(QStringLiteral("工资"));
                 dlg->Edit4->setText(QStringLiteral("50"));
                 dlg->BitBtn1->click();
                 dlg->BitBtn2->click();
             });
             expenses.BitBtn2->click();
         }, QStringLiteral("150")},
        {"modified expense voucher", &expenses, [&] {
             expenses.DBGrid1->setCurrentRow(0); // ZC1
             whenModal([&](QWidget *d) {
                 // The dialog class that takes a new voucher also serves for changing one. A total
                 // of 120 proves that ZC1 was altered to 70 beside the other 50, where a second
                 // voucher would have made 220.
                 auto *dlg = qobject_cast<TFormxzfy *>(d);
                 ASSERT_NE(dlg, nullptr);
                 dlg->Edit4->setText(QStringLiteral("70"));
                 dlg->BitBtn1->click();
             });
             expenses.BitBtn3->click();
         }, QStringLiteral("120")},
        {"deleted expense voucher", &expenses, [&] {
             // Removes ZC1 with its 70, leaving the 50 of the new voucher.
             expenses.DBGrid1->setCurrentRow(0);
             expenses.BitBtn4->click();
         }, QStringLiteral("50")},
        {"receipts as opened", &hub, [] {}, QStringLiteral("1/500")},
        {"new receipt", &hub, [&] {
             whenModal([&](QWidget *d) {
                 auto *fee = qobject_cast<TFormxysfgl *>(d);
                 ASSERT_NE(fee, nullptr);
                 fee->Edit3->setText(QStringLiteral("张三"));
                 fee->Edit4->setText(id);
                 fee->ComboBox1->setEditText(QStringLiteral("C1"));
                 fee->ComboBox2->setCurrentIndex(0);
                 // One line of 1 × 200 is entered, so the sum grows from 500 to 700 and the number
                 // of receipts from 1 to 2.
                 fee->lines[0].name->setText(QStringLiteral("资料费"));
                 fee->lines[0].quantity->setText(QStringLiteral("1"));
                 fee->lines[0].price->setText(QStringLiteral("200"));
                 // Saving comes first, then the second button leaves the form. The question about
                 // printing is answered No by the answerer above, so nothing is printed.
                 fee->spSkinButton2->click();
                 fee->spSkinButton1->click();
             });
             hub.BitBtn4->click();
         }, QStringLiteral("2/700")},
        {"modified receipt", &hub, [&] {
             hub.DBGrid1->setCurrentRow(0); // CW1
             whenModal([&](QWidget *d) {
                 auto *fee = qobject_cast<TFormxysfgl *>(d);
                 ASSERT_NE(fee, nullptr);
                 // The quantity of 1 is left alone, so CW1 becomes 600 and the sum 600 + 200 =
                 // 800. The count staying at 2 shows that the receipt was changed and not added
                 // again.
                 fee->lines[0].price->setText(QStringLiteral("600"));
                 fee->spSkinButton2->click();
             });
             hub.BitBtn5->click();
         }, QStringLiteral("2/800")},
        {"register as opened", &students, [] {}, QStringLiteral("2")},
        {"new student", &students, [&] {
             whenModal([&](QWidget *d) {
                 auto *e = qobject_cast<TFormxzxyqk *>(d);
                 ASSERT_NE(e, nullptr);
                 // The form's fields are reached by object name, so renaming a control in the form
                 // breaks this step without a compile error.
                 e->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("孙八"));
                 e->findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(QStringLiteral("110101199404044567"));
                 e->findChild<QLineEdit *>(QStringLiteral("Edit8"))->setText(QStringLiteral("3000"));
                 QImage photo(8, 8, QImage::Format_RGB32);
                 // A new QImage has undefined pixels until it is filled.
                 photo.fill(Qt::gray);
                 e->setPhoto(photo);
                 e->findChild<QPushButton *>(QStringLiteral("BitBtn16"))->click();
                 // The form stays open after a new student is saved, so the test has to leave it.
                 e->reject();
             });
             students.findChild<QPushButton *>(QStringLiteral("spSkinButton3"))->click();
         }, QStringLiteral("3")},
        {"student moved out of the listed period", &students, [&] {
             students.DBGrid1->setCurrentRow(0);
             whenModal([&](QWidget *d) {
                 auto *e = qobject_cast<TFormxzxyqk *>(d);
                 ASSERT_NE(e, nullptr);
                 QImage photo(8, 8, QImage::Format_RGB32);
                 photo.fill(Qt::gray);
                 e->setPhoto(photo);
                 // The date moves the student out of the range the register lists. The row still
                 // exists, but the count must fall from 3 to 2.
                 e->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("2001-01-01"));
                 e->findChild<QPushButton *>(QStringLiteral("BitBtn16"))->click();
                 // The save may already have closed the form, so it is rejected just when it is
                 // still showing.
                 if (e->isVisible())
                     e->reject();
             });
             students.findChild<QPushButton *>(QStringLiteral("spSkinButton4"))->click();
         }, QStringLiteral("2")},
        {"drop-outs as opened", &dropOuts, [] {}, QStringLiteral("0/0")},
        {"new drop-out", &dropOuts, [&] {
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormbjtx *>(d);
                 ASSERT_NE(dlg, nullptr);
                 dlg->Edit1->setText(QStringLiteral("钱七"));
                 dlg->Edit2->setText(QStringLiteral("110101199303033456"));
                 // The amount 100 is what the second figure must show: 0/0 becomes 1/100.
                 dlg->Edit5->setText(QStringLiteral("100"));
                 dlg->BitBtn2->click();
                 dlg->reject(); // a new drop-out leaves the dialog open for the next
             });
             dropOuts.BitBtn1->click();
         }, QStringLiteral("1/100")},
        {"modified drop-out", &dropOuts, [&] {
             // The changed amount replaces the old one, so the sum is 260 and not 360, with the
             // count still 1. This row also stays current for the delete step that follows.
             dropOuts.DBGrid1->setCurrentRow(0);
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormbjtx *>(d);
                 ASSERT_NE(dlg, nullptr);
                 dlg->Edit5->setText(QStringLiteral("260"));
                 dlg->BitBtn2->click();
             });
             dropOuts.BitBtn2->click();
         }, QStringLiteral("1/260")},
        {"deleted drop-out", &dropOuts, [&] { dropOuts.BitBtn4->click(); }, QStringLiteral("0/0")},
        {"refunds as opened", &refunds, [] {}, QStringLiteral("1/")},
        {"refund", &refunds, [&] {
             // The legacy student is listed before any refund, with a blank sum. Paying back 500
             // leaves the count at 1 and fills in the sum, so "1/" becomes "1/500".
             refunds.DBGrid1->setCurrentRow(0);
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormxztk *>(d);
                 ASSERT_NE(dlg, nullptr);
                 dlg->Edit3->setText(QStringLiteral("500"));
                 // The save handler is called directly here, without a click on its button.
                 dlg->spSkinButton2Click();
             });
             refunds.spSkinButton9->click();
         }, QStringLiteral("1/500")},
        {"pass rates as opened", &passRates, [] {}, QStringLiteral("0")},
        {"new pass-rate record", &passRates, [&] {
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormxzhgl *>(d);
                 ASSERT_NE(dlg, nullptr);
                 dlg->Edit1->setText(QStringLiteral("王教练"));
                 // The panel adds up this field: the expected figure is 7, neither the 6 of the
                 // next field nor the number of records, which is 1.
                 dlg->Edit2->setText(QStringLiteral("7"));
                 dlg->Edit3->setText(QStringLiteral("6"));
                 dlg->ComboBox1->setEditText(QStringLiteral("科目二"));
                 dlg->ComboBox2->setEditText(QStringLiteral("总校"));
                 dlg->BitBtn2->click();
                 dlg->reject();
             });
             passRates.spSkinButton3->click();
         }, QStringLiteral("7")},
        {"modified pass-rate record", &passRates, [&] {
             passRates.DBGrid1->setCurrentRow(0);
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormxzhgl *>(d);
                 ASSERT_NE(dlg, nullptr);
                 // Changing the 7 to 10 must give 10, not 17. The record remains current and is
                 // the one removed by the next step.
                 dlg->Edit2->setText(QStringLiteral("10"));
                 dlg->BitBtn2->click();
             });
             passRates.spSkinButton4->click();
         }, QStringLiteral("10")},
        {"deleted pass-rate record", &passRates, [&] { passRates.spSkinButton5->click(); }, QStringLiteral("0")},
        {"booking list of subject 3", &booking, [&] {
             // Both combos are set before the query button is clicked, because the query reads
             // them at that moment.
             booking.ComboBox1->setCurrentIndex(1);
             booking.ComboBox2->setCurrentIndex(0);
             booking.BitBtn1->click();
         }, QStringLiteral("1")},
        {"booked-not-examined dialog closed", &booking, [&] {
             whenModal([&](QWidget *d) {
                 auto *dlg = qobject_cast<TFormyykwkscx *>(d);
                 ASSERT_NE(dlg, nullptr);
                 // The dialog runs its own query and shows one row in its own status bar. It is
                 // then left by its third button, after which the window underneath must show 0.
                 dlg->BitBtn1->click();
                 EXPECT_EQ(dlg->sb1->text(1), QStringLiteral("1"));
                 dlg->BitBtn3->click();
             });
             booking.BitBtn5->click();
         }, QStringLiteral("0")}, // the dialog closed the shared list: nothing is listed
    };
    // The figures are read directly after the change, with no event processing in between, so a
    // total that is updated later by a timer or a queued call would fail.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(figures(c.window), c.figures);
    }
    // The answerer outlives the test unless it is taken out here.
    Msg::setAnswerer(nullptr);
}

namespace {
// Types into a field found by its object name, trying line edits first and then combos. For a
// combo it sets the edit text, which Qt ignores unless the combo is editable; one with a fixed
// list has to be set by index. A missing field is reported and the remaining ones are still filled
// in.
void typeInto(QWidget *w, const char *name, const QString &text)
{
    if (auto *e = w->findChild<QLineEdit *>(QLatin1String(name)))
        e->setText(text);
    else if (auto *c = w->findChild<QComboBox *>(QLatin1String(name)))
        c->setEditText(text);
    else
        ADD_FAILURE() << "no field " << name;
}

// Clicks the button of that name. When there is none, the assertion reports the name and returns
// before the null pointer is used; that needs a function returning void.
void press(QWidget *w, const char *name)
{
    auto *b = w->findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// The next modal dialog of class D: fields typed, its save pressed, then
// closed when it stays open for the next entry.
template <class D>
void answerWith(const QVector<QPair<const char *, QString>> &fields, const char *save = "BitBtn1")
{
    // The fields and the button name are captured by value, because the lambda runs when a dialog
    // appears, after answerWith() has returned. Its caller therefore calls answerWith() first and
    // presses the opening button second.
    whenModal([fields, save](QWidget *m) {
        // Another dialog than the expected class gives a null pointer here and a failure that
        // names the class.
        auto *d = qobject_cast<D *>(m);
        ASSERT_NE(d, nullptr) << D::staticMetaObject.className();
        for (const auto &f : fields)
            typeInto(d, f.first, f.second);
        press(d, save);
        // Some dialogs close on saving and others wait for the next entry. The check serves both
        // and keeps the opening click from waiting for ever.
        if (d->isVisible())
            d->reject();
    });
}
} // namespace

// The base-data windows through their own buttons and dialogs: the count right
// after each kind of change, without another 查询.
TEST(ListWindow, BaseDataWindowTotalsAreFreshAfterEveryChange)
{
    TempProgram tp;
    // The operator's code and id and the mode below are globals. They are set before the windows
    // are constructed, so that construction already sees them.
    CurrentOperatorCode = QStringLiteral("admin");
    CurrentOperatorId = QStringLiteral("001");
    InspectionMode = true;
    // One row for six of the seven windows; the inspections get none. Their first expected count
    // is therefore 0 and that of the others 1, including windows without an "as opened" step,
    // whose first addition leads straight to 2.
    tp.exec(QStringLiteral("insert into jx_xtbmb(xtbm,bmmc,bz) values('01','汉族','民族')"));
    tp.exec(QStringLiteral("insert into jx_fwlxb(lxmc,pyzjh,sfbz) values('普通班','ptb',100)"));
    tp.exec(QStringLiteral("insert into jx_xxcxb(xxcx,sfbz,sx) values('C1',3000,5)"));
    tp.exec(QStringLiteral("insert into jx_fymcb(mc,dw,dj,pyzjh) values('培训费','次',500,'pxf')"));
    tp.exec(QStringLiteral("insert into jx_jlb(jlbh,Jlxm,Xb,Sgrq,Zzzt,Sfzh,Sfjl) "
                           "values('JL1','王教练','男',:d,'在职','110101197001011234','是')"),
            {{QStringLiteral("d"), QDate::currentDate()}});
    tp.exec(QStringLiteral("insert into jx_clb(cphm,Djrq) values('粤A1',:d)"), {{QStringLiteral("d"), QDate::currentDate()}});
    Msg::setAnswerer([](const Msg::Shown &) { return true; });

    TFormxtbmcx codes;
    TFormfwlx services;
    TFormxxcx learnerTypes;
    TFormfymcgl feeItems;
    TFormjlcx coaches;
    TFormclcx vehicles;
    TFormnjcx inspections;
    for (ListWindow *w : std::initializer_list<ListWindow *>{&codes, &services, &learnerTypes, &feeItems, &coaches,
                                                            &vehicles, &inspections}) {
        // Local variables again: Qt must not delete them on close.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(w);
    }
    // A date field is filled as text, so today's date is written out in this format once and typed
    // into the inspection dialog.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    // The expected count is a number here, since it is compared with the panel as text and with
    // the grid's model as a number.
    struct Case {
        const char *what;
        ListWindow *window;
        std::function<void()> change;
        int count;
    };
    // The steps share one database and run in order. Additions raise the count by one, deletions
    // lower it by one and modifications must keep it. The delete steps choose no row: they remove
    // whichever one the previous step left current.
    const Case cases[] = {
        {"codes as opened", &codes, [] {}, 1},
        {"new code", &codes, [&] {
             // Arranged before the button is pressed. The dialog's save is the default BitBtn1.
             answerWith<TFormxzxtbm>({{"Edit2", QStringLiteral("回族")}, {"ComboBox1", QStringLiteral("民族")}});
             press(&codes, "BitBtn2");
         }, 2},
        {"deleted code", &codes, [&] { press(&codes, "BitBtn3"); }, 1},
        {"new service type", &services, [&] {
             answerWith<TFormxzfwlx>({{"Edit2", QStringLiteral("快班")}, {"Edit4", QStringLiteral("200")}});
             press(&services, "BitBtn2");
         }, 2},
        {"modified service type", &services, [&] {
             // A change keeps the count at 2. The step would fail if the save added a row or if
             // the list came back short.
             answerWith<TFormxgfwlx>({{"Edit4", QStringLiteral("300")}});
             press(&services, "BitBtn3");
         }, 2},
        {"deleted service type", &services, [&] { press(&services, "BitBtn4"); }, 1},
        {"new learner-vehicle type", &learnerTypes, [&] {
             answerWith<TFormxzcx>({{"Edit1", QStringLiteral("C2")}, {"Edit2", QStringLiteral("2800")},
                                    {"Edit4", QStringLiteral("3")}});
             press(&learnerTypes, "BitBtn2");
         }, 2},
        {"deleted learner-vehicle type", &learnerTypes, [&] { press(&learnerTypes, "BitBtn3"); }, 1},
        {"fee items as opened", &feeItems, [] {}, 1},
        {"saved fee item", &feeItems, [&] {
             // A new fee item is typed into the window itself and saved by its own button, so no
             // dialog answer is arranged. Changing one does go through a dialog.
             typeInto(&feeItems, "Edit1", QStringLiteral("教材费"));
             typeInto(&feeItems, "Edit3", QStringLiteral("50"));
             press(&feeItems, "BitBtn1");
         }, 2},
        {"modified fee item", &feeItems, [&] {
             answerWith<TFormxgmc>({{"Edit3", QStringLiteral("60")}});
             press(&feeItems, "BitBtn3");
         }, 2},
        {"deleted fee item", &feeItems, [&] { press(&feeItems, "BitBtn2"); }, 1},
        {"coaches as opened", &coaches, [] {}, 1},
        {"new coach", &coaches, [&] {
             // Written out instead of using answerWith(), because one combo is chosen by index and
             // the form is left with close().
             whenModal([](QWidget *m) {
                 auto *d = qobject_cast<TFormxzjl *>(m);
                 ASSERT_NE(d, nullptr);
                 d->Edit2->setText(QStringLiteral("张教练"));
                 d->ComboBox1->setEditText(QStringLiteral("男"));
                 d->Edit6->setText(QStringLiteral("110101198001011234"));
                 d->ComboBox3->setCurrentIndex(0);
                 d->BitBtn3->click();
                 d->close();
             });
             press(&coaches, "BitBtn2");
         }, 2},
        {"modified coach", &coaches, [&] {
             // The save button of this dialog has another name than the default, so it is passed
             // along.
             answerWith<TFormxgjl>({{"Edit4", QStringLiteral("广东")}}, "BitBtn3");
             press(&coaches, "BitBtn3");
         }, 2},
        {"vehicles as opened", &vehicles, [] {}, 1},
        {"new vehicle", &vehicles, [&] {
             // Object names are matched exactly, including case: the field is "cphm" here and
             // "Cphm" in the inspection dialog below.
             answerWith<TFormxzcl2>({{"cphm", QStringLiteral("粤A2")}});
             press(&vehicles, "BitBtn2");
         }, 2},
        {"deleted vehicle", &vehicles, [&] { press(&vehicles, "BitBtn4"); }, 1},
        {"inspections as opened", &inspections, [] {}, 0},
        {"new inspection", &inspections, [&] {
             // The inspection is entered for 粤A1, the vehicle inserted at the start of the test.
             answerWith<TFormxznj>({{"Cphm", QStringLiteral("粤A1")}, {"Njh", QStringLiteral("N1")},
                                    {"Njfy", QStringLiteral("100")}, {"Dqrq", today}});
             press(&inspections, "BitBtn2");
         }, 1},
        {"deleted inspection", &inspections, [&] { press(&inspections, "BitBtn4"); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied per step, so that an error found below belongs to the step named in the trace.
        Msg::log().clear();
        c.change();
        // Messages are answered automatically and would otherwise go by unseen. A step that failed
        // with an error box is reported with its text, which says more than a wrong count.
        for (const Msg::Shown &m : Msg::log())
            EXPECT_NE(m.icon, Msg::Icon::Error) << m.text.toStdString();
        EXPECT_EQ(c.window->StatusBar1->text(1), QString::number(c.count));
        EXPECT_EQ(c.window->DBGrid1->model()->rowCount(), c.count);
    }
    Msg::setAnswerer(nullptr);
}

// A list closed and opened again at once: the first window, freed later,
// leaves the second one's list open.
TEST(ListWindow, AClosedWindowFreedLaterLeavesTheNextWindowsList)
{
    Fixture f;
    // The window is closed, but its deletion is still queued and processEvents() below does not
    // carry it out. Old and new window therefore exist side by side for a while, both on the same
    // shared query.
    CloseChildForms();
    f.w = new CodesList;
    ChildWindows::attach(f.w, [] {});
    QCoreApplication::processEvents();
    // The old window is freed now, after the new one has opened the list. Were its destructor to
    // close the shared query, the next two checks would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.w->list().isOpen());
    EXPECT_EQ(f.w->DBGrid1->model()->rowCount(), 3);
    // Counts again from the live query, so a figure left in the panel from before cannot pass for
    // a working list.
    f.w->refreshTotals();
    EXPECT_EQ(f.count(), QStringLiteral("3"));
}

// After a dialog the list shows the row current before it, the row last
// clicked, or the row the reopened list stands on.
TEST(ListWindow, DialogsRelocateAsTheWindowAsks)
{
    Fixture f;
    // Makes a row current in the grid and reads its iid from the query, which works because the
    // query's position follows the grid.
    const auto iidAt = [&](int row) {
        f.w->DBGrid1->setCurrentRow(row);
        return f.w->list().value(QStringLiteral("iid")).toLongLong();
    };
    const qint64 first = iidAt(0), second = iidAt(1);
    struct Case {
        ListWindow::Relocate relocate;
        int currentRow;
        // A value of -1 stands for the row that was current before the dialog, whose iid is not
        // known when the table is written.
        qint64 selectedAfter;
        int rowAfter;
    };
    // SelectedRowId names the current row, however it became current; a
    // dialog that reopened the list leaves it on that row or on the first
    const Case cases[] = {
        {ListWindow::Relocate::CurrentRow, 2, -1, 2},
        {ListWindow::Relocate::None, 2, first, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.relocate));
        // First a different row, to show that SelectedRowId follows a row set from code and to
        // give the next line a real change to make.
        f.w->DBGrid1->setCurrentRow(1);
        EXPECT_EQ(SelectedRowId, second);
        f.w->DBGrid1->setCurrentRow(c.currentRow);
        const qint64 current = f.w->list().value(QStringLiteral("iid")).toLongLong();
        QDialog dlg(f.w);
        // The dialog's save moves the list to its first row. With CurrentRow the window must go
        // back to row 2; with None it stays on row 0 and SelectedRowId has to follow it there.
        whenModal([&](QWidget *) {
            f.w->open(); // a save reopens the list on its first row
            dlg.accept();
        });
        f.w->runDialog(dlg, c.relocate);
        EXPECT_EQ(SelectedRowId, c.selectedAfter < 0 ? current : c.selectedAfter);
        EXPECT_EQ(f.w->DBGrid1->currentRow(), c.rowAfter);
    }
    // Guards the checks above: with equal ids they could not tell one row from another.
    EXPECT_NE(first, second);
}

TEST(ListWindow, WhatStandsBesideTheListFollowsTheCurrentRowHoweverItMoved)
{
    Fixture f;
    DbGrid *g = f.w->DBGrid1;
    // Looks the id up in the database by name, independently of the grid and the list, so that the
    // comparison with SelectedRowId does not test a value against itself.
    const auto iidOf = [&](const QString &name) {
        return f.tp.scalar(QStringLiteral("select iid from jx_xtbmb where bmmc=:m"), {{QStringLiteral("m"), name}})
            .toLongLong();
    };
    // The first showing must have announced a row already, the first one.
    ASSERT_FALSE(f.w->shown.isEmpty());
    EXPECT_EQ(f.w->shown.last(), QStringLiteral("汉族"));

    // a click, the arrow keys, the wheel: each row once, the last one current
    f.w->shown.clear();
    // The click goes to the viewport, which is what receives the mouse in an item view, in the
    // middle of the cell at row 1, column 1.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Right); // another column of the same row is no other row
    QTest::keyClick(g, Qt::Key_Up);
    // The click gives row 1, Down row 2, Right nothing and Up row 1 again: three entries for four
    // actions. The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(f.w->shown, (QVector<QString>{QStringLiteral("回族"), QStringLiteral("工程师"), QStringLiteral("回族")}));
    EXPECT_EQ(SelectedRowId, iidOf(QStringLiteral("回族")));
    // An angle delta of -120 is one notch downwards. It has to move the current row from 1 to 2,
    // not merely scroll the view.
    QWheelEvent wheel(QPointF(5, 5), g->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(g->viewport(), &wheel);
    EXPECT_EQ(f.w->shown.last(), QStringLiteral("工程师"));
    EXPECT_EQ(SelectedRowId, iidOf(QStringLiteral("工程师")));

    // a dialog reached by keyboard: the list comes back to the row the keys reached
    QDialog dlg(f.w);
    // Row 2 was reached by the wheel, without a click. The dialog's reopening puts the list on row
    // 0, and runDialog() must bring it back to 2.
    whenModal([&](QWidget *) {
        f.w->open(); // a save reopens the list on its first row
        dlg.accept();
    });
    f.w->runDialog(dlg);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(f.w->shown.last(), QStringLiteral("工程师"));
    EXPECT_EQ(SelectedRowId, iidOf(QStringLiteral("工程师")));

    // a query that lists nothing empties what stood beside the list
    f.w->search->setText(QStringLiteral("无此"));
    // No name begins with this text, so the list is open but empty. The window must still announce
    // that, and showCurrentRow() then records an empty string.
    f.w->open();
    f.w->listReopened();
    EXPECT_EQ(f.w->shown.last(), QString());
}

TEST(ListWindow, EnterInAQueryFieldRunsTheQuery)
{
    Fixture f;
    // The list keeps no member for the button, so it is found by name. The test connects its own
    // query to it and counts the runs.
    auto *query = f.w->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    int runs = 0;
    QObject::connect(query, &QPushButton::clicked, [&] {
        ++runs;
        f.w->open();
        f.w->listReopened();
    });
    // Keyboard focus needs an active window, and the list is a child of the main one.
    ASSERT_TRUE(showActive(&f.main));
    f.w->search->setFocus();
    f.w->search->setText(QStringLiteral("回"));
    // One press must cause exactly one click. A count of 2 would mean that both the field and the
    // window had reacted to it.
    QTest::keyClick(f.w->search, Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f.count(), QStringLiteral("1"));
    // Return and the keypad's Enter are different key codes in Qt, so both are tried.
    QTest::keyClick(f.w->search, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(runs, 2);
    // the list itself: Enter opens the row, it runs no query
    f.w->DBGrid1->setFocus();
    QTest::keyClick(f.w->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(runs, 2);
}

TEST(ListWindow, DeleteQuestionDefaultsToNoAndNothingHappensOnAnEmptyList)
{
    Fixture f;
    Msg::setAnswerer([](const Msg::Shown &) { return false; });
    // The callbacks are empty because this part is about the question itself: one is asked, with
    // Yes and No, and No is the preselected answer.
    f.w->deleteCurrent(QStringLiteral("您确定要删除你选择的这条记录吗？"), [] {}, [] {});
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_TRUE(Msg::log().first().yesNo);
    EXPECT_TRUE(Msg::log().first().defaultNo);
    EXPECT_EQ(Msg::log().first().title, QStringLiteral("询问"));

    // A closed list has no current row and is treated like an empty one.
    f.w->list().close();
    f.w->listReopened();
    Msg::log().clear();
    // With nothing to delete the call returns false at once, asks no question and does not run the
    // removal. The count panel is blank afterwards rather than 0.
    EXPECT_FALSE(f.w->deleteCurrent(QStringLiteral("删除吗？"), [] { ADD_FAILURE(); }, [] {}));
    EXPECT_TRUE(Msg::log().isEmpty());
    EXPECT_EQ(f.count(), QString());
}

TEST(ListWindow, RowCurrentBeforeADialogIsCurrentAgainAfterTheListWasReopened)
{
    Fixture f;
    f.w->DBGrid1->setCurrentRow(2);
    const qint64 third = f.w->list().value(QStringLiteral("iid")).toLongLong();
    QDialog dlg(f.w);
    whenModal([&](QWidget *) {
        f.w->open(); // a save reopens the list on its first row
        dlg.accept();
    });
    // No relocation argument is given, so this covers the default, which returns to the row
    // current before the dialog.
    f.w->runDialog(dlg);
    // Three places must agree on the row: the global id, the grid's current row and the position
    // of the query.
    EXPECT_EQ(SelectedRowId, third);
    EXPECT_EQ(f.w->DBGrid1->currentRow(), 2);
    EXPECT_EQ(f.w->list().value(QStringLiteral("iid")).toLongLong(), third);
}

TEST(FormKit, BuildersNameTheirControlsAndLayOutRows)
{
    QWidget w;
    auto *grid = new QGridLayout(&w);
    // The 18 belongs to the ID of 18 digits whose width is measured further down.
    QLineEdit *id = FormKit::edit(&w, QStringLiteral("Edit1"), 18);
    QLineEdit *day = FormKit::edit(&w, QStringLiteral("Edit2"));
    QComboBox *kind = FormKit::combo(&w, QStringLiteral("ComboBox1"));
    QPushButton *pick = FormKit::dateButton(day, QStringLiteral("Button1"));
    FormKit::addRow(grid, 0, QStringLiteral("身份证号"), id);
    FormKit::addRow(grid, 1, QStringLiteral("日期"), day, pick);
    // The last argument is the column the row starts in. The label goes to column 3 and the field
    // to column 4, next to the first pair in the same grid row. Without it a row starts at 0,
    // which puts the extra button of the date row in column 2.
    FormKit::addRow(grid, 0, QStringLiteral("类别"), kind, nullptr, 3);
    FormKit::fill(kind, {QStringLiteral("民族"), QStringLiteral("职称")});

    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("Edit2")), day);
    EXPECT_EQ(grid->itemAtPosition(1, 2)->widget(), pick);
    EXPECT_EQ(grid->itemAtPosition(0, 4)->widget(), kind);
    EXPECT_EQ(kind->count(), 2);
    // Filling a combo leaves it showing nothing, although it has two items, so that no choice is
    // made for the operator.
    EXPECT_EQ(kind->currentText(), QString());
    // In a dialog an auto-default button would take the Enter key as soon as it had the focus.
    EXPECT_FALSE(FormKit::button(&w, QStringLiteral("b"), QStringLiteral("保存"))->autoDefault());

    // an 18-digit ID is not clipped once the form is laid out
    id->setText(QStringLiteral("110101199003074514"));
    // Widths mean something after the window has been shown and laid out, so the measuring comes
    // last.
    w.show();
    w.adjustSize();
    EXPECT_GE(id->width(), id->fontMetrics().horizontalAdvance(id->text()) + 4);
    // the longest entry of a combo is shown whole
    kind->addItem(QStringLiteral("大型客车(A1)增驾小型汽车(C1)"));
    w.adjustSize();
    EXPECT_GE(kind->width(), kind->fontMetrics().horizontalAdvance(kind->itemText(2)));
}

TEST(FormKit, ReadOnlyFieldsAreNoTabStopsButAClickStillFocusesThem)
{
    QDialog d;
    auto *grid = new QGridLayout(&d);
    QLineEdit *name = FormKit::edit(&d, QStringLiteral("Edit1"));
    QLineEdit *number = FormKit::edit(&d, QStringLiteral("Edit2"));
    QLineEdit *amount = FormKit::edit(&d, QStringLiteral("Edit3"));
    QPushButton *save = FormKit::button(&d, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    // Made read-only before the reading order is set up, and switched back later to test that the
    // chain follows such changes.
    number->setReadOnly(true);
    FormKit::addRow(grid, 0, QStringLiteral("姓名"), name);
    FormKit::addRow(grid, 1, QStringLiteral("单据编号"), number);
    FormKit::addRow(grid, 2, QStringLiteral("金额"), amount);
    grid->addWidget(save, 3, 1);
    number->setText(QStringLiteral("CW2503010010001"));
    // Called when the rows and the button are in place. The order then runs name, amount, save,
    // with the read-only number left out.
    FormKit::setReadingOrder(&d);
    ASSERT_TRUE(showActive(&d));
    EXPECT_TRUE(name->hasFocus());

    // Puts the focus on a control, sends it a Tab and returns the control that has the focus
    // afterwards.
    const auto tabFrom = [](QWidget *w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tabFrom(name), amount);
    EXPECT_EQ(tabFrom(amount), save);
    // the mouse still reaches it, to copy the number
    QTest::mouseClick(number, Qt::LeftButton);
    // Being no tab stop must not make the field refuse the focus altogether.
    EXPECT_TRUE(number->hasFocus());

    // a field made editable takes its place in the chain again, and one made
    // read-only leaves it
    number->setReadOnly(false);
    // The two fields change roles and setReadingOrder() is not called again, so the chain has to
    // react to the read-only property itself: name now leads to number, and number skips amount to
    // save.
    amount->setReadOnly(true);
    EXPECT_EQ(tabFrom(name), number);
    EXPECT_EQ(tabFrom(number), save);
}

TEST(FormKit, DateButtonShowsWhileItsEditIsEntered)
{
    QWidget w;
    auto *grid = new QGridLayout(&w);
    QLineEdit *first = FormKit::edit(&w, QStringLiteral("Edit1"));
    QLineEdit *day = FormKit::edit(&w, QStringLiteral("Edit2"));
    // The button is made for its edit and needs no further connection here: it appears and
    // disappears with the edit's focus.
    QPushButton *pick = FormKit::dateButton(day, QStringLiteral("Button1"));
    FormKit::addRow(grid, 0, QStringLiteral("姓名"), first);
    FormKit::addRow(grid, 1, QStringLiteral("日期"), day, pick);
    ASSERT_TRUE(showActive(&w));
    EXPECT_FALSE(pick->isVisible());
    day->setFocus();
    // Events are run before looking, so that the button's appearance may be queued instead of
    // immediate.
    QCoreApplication::processEvents();
    EXPECT_TRUE(pick->isVisible());
    first->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pick->isVisible());
}

TEST(FormKit, EnterMovesTheFocusAlongTheChain)
{
    // Both ways of treating Enter on the last field, with a fresh dialog per round so that the
    // focus and the pressed flag start anew.
    for (const bool swallow : {false, true}) {
        SCOPED_TRACE(swallow);
        QDialog d;
        auto *grid = new QGridLayout(&d);
        QLineEdit *a = FormKit::edit(&d, QStringLiteral("a"));
        QLineEdit *b = FormKit::edit(&d, QStringLiteral("b"));
        QPushButton *ok = new QPushButton(QStringLiteral("确定"), &d);
        // The dialog's default button is what an unhandled Enter would press, so it shows whether
        // the key got through.
        ok->setDefault(true);
        bool pressed = false;
        QObject::connect(ok, &QPushButton::clicked, [&] { pressed = true; });
        grid->addWidget(a, 0, 0);
        grid->addWidget(b, 1, 0);
        grid->addWidget(ok, 2, 0);
        // The list gives the order: Enter in a goes to b. The flag decides what happens at b,
        // where no next field exists.
        FormKit::enterMovesFocus({a, b}, swallow);
        ASSERT_TRUE(showActive(&d));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        EXPECT_TRUE(b->hasFocus());
        // Moving on must use the key up; otherwise Enter in the first field would also confirm the
        // dialog.
        EXPECT_FALSE(pressed);
        QTest::keyClick(b, Qt::Key_Return);
        // On the last field the key is either swallowed, and nothing is pressed, or left to the
        // dialog, which presses its default button.
        EXPECT_EQ(pressed, !swallow);
    }
}

TEST(FormKit, PanelsAndProgress)
{
    PanelBar bar(QStringLiteral("sb1"), {QStringLiteral("记录数："), QString()});
    ASSERT_EQ(bar.panelCount(), 2);
    // Without names of their own, panels are called after the bar and their index: sb1 and 1 give
    // sb1_1. The second bar passes explicit names, which take the place of that scheme.
    EXPECT_EQ(bar.panel(1)->objectName(), QStringLiteral("sb1_1"));
    bar.setText(1, QStringLiteral("12"));
    EXPECT_EQ(bar.text(1), QStringLiteral("12"));
    PanelBar named(QStringLiteral("StatusBar1"), {QString(), QString()}, nullptr,
                   {QStringLiteral("StatusPanel0"), QStringLiteral("StatusPanel1")});
    EXPECT_EQ(named.panel(1)->objectName(), QStringLiteral("StatusPanel1"));

    QProgressBar pg;
    // Returns a function taking the steps done and the total, to be handed to a long-running job.
    auto step = FormKit::progressOf(&pg);
    // The call with 0 starts a run and sets the range to the total.
    step(0, 7);
    EXPECT_EQ(pg.maximum(), 7);
    step(1, 7); // quicker than 50 ms after the start: not shown yet
    EXPECT_EQ(pg.value(), 0);
    step(7, 7); // the run is over
    // At the end the bar goes back to its minimum instead of stopping full at 7.
    EXPECT_EQ(pg.value(), pg.minimum());
    pg.setValue(5);
    FormKit::resetProgress(&pg);
    EXPECT_EQ(pg.value(), pg.minimum());

    QWidget w;
    // The last argument limits the length of the input to 7 characters.
    QLineEdit *pw = FormKit::passwordEdit(&w, QStringLiteral("Edit1"), 7);
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pw->maxLength(), 7);
}

// In the keyboard chain a list is one control: the arrows move inside it, Tab
// and Shift+Tab go on to the window's next and previous control, and Enter on
// a row does what a double click does.
TEST(DbGrid, TabLeavesTheListTheArrowsMoveInsideAndEnterOpensTheRow)
{
    TempProgram tp;
    // The rows share one code and differ in name, so the name tells which row is current.
    for (const char *name : {"汉族", "回族", "满族"})
        tp.exec(QStringLiteral("insert into jx_xtbmb(xtbm,bmmc,bz) values('01',:m,'民族')"),
                {{QStringLiteral("m"), QString::fromUtf8(name)}});
    // Declared before the window, so it is destroyed after it and the grid does not outlive the
    // query it shows.
    db::Query q(&tp.conn());
    q.setSql(QStringLiteral("select * from jx_xtbmb order by iid"));
    q.open();
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    // Edit, grid and button are created in this order, which is Qt's tab order unless something
    // changes it.
    QLineEdit *before = FormKit::edit(&w, QStringLiteral("Edit1"));
    auto *grid = new DbGrid(&w);
    QPushButton *after = FormKit::button(&w, QStringLiteral("BitBtn1"), QStringLiteral("新增"));
    lay->addWidget(before);
    lay->addWidget(grid);
    lay->addWidget(after);
    grid->setQuery(&q, {{QStringLiteral("xtbm"), QStringLiteral("编码")}, {QStringLiteral("bmmc"), QStringLiteral("名称")}});
    QList<int> opened;
    // Records the row of a double click. The Enter presses below are expected to arrive through
    // this same signal, so a window needs just one handler for both.
    QObject::connect(grid, &QAbstractItemView::doubleClicked, [&](const QModelIndex &i) { opened << i.row(); });
    ASSERT_TRUE(showActive(&w));

    grid->setFocus();
    grid->setCurrentRow(0);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1);
    // The query moves along with the grid, so code reading its fields gets the row the operator
    // sees.
    EXPECT_EQ(q.text(QStringLiteral("bmmc")), QStringLiteral("回族"));
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(grid->hasFocus());

    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    // Return and the keypad's Enter have opened row 1 once each.
    EXPECT_EQ(opened, (QList<int>{1, 1}));

    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Leaving the list must not move the current row, although Tab steps from cell to cell in a
    // plain table view.
    EXPECT_EQ(grid->currentRow(), 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());

    // Enter on an empty list opens nothing
    q.close();
    // The condition is false for any row, which gives an open query with no rows.
    q.setSql(QStringLiteral("select * from jx_xtbmb where 1=0"));
    q.open();
    // The query was reopened without the grid's knowledge, so the grid has to be told to read it
    // again.
    grid->refresh();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    // Still the two entries from before.
    EXPECT_EQ(opened.size(), 2);
}

// Ctrl+Tab in a list switches the main window's child windows, as it does elsewhere.
TEST(DbGrid, CtrlTabInAListSwitchesChildWindows)
{
    Fixture f;
    // A second window next to the fixture's, so that there is one to switch to. The main window
    // frees it like the first.
    auto *second = new CodesList;
    ChildWindows::attach(second, [] {});
    QCoreApplication::processEvents();
    QMdiArea *area = f.main.mdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    ASSERT_TRUE(showActive(&f.main));
    // The area activates frames, so the frame is reached through the list's parent.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
    second->DBGrid1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(second->DBGrid1->hasFocus());
    // Ctrl goes down, stays held for the Tab and comes up at the end, the sequence a keyboard
    // sends.
    QTest::keyPress(second->DBGrid1, Qt::Key_Control);
    QTest::keyClick(second->DBGrid1, Qt::Key_Tab, Qt::ControlModifier);
    // The release goes to the widget that has the focus by now, since the switch may already have
    // moved it to the other window.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
    QCoreApplication::processEvents();
    // With two windows, one step from the second leads to the first.
    EXPECT_EQ(area->activeSubWindow(), f.w->parentWidget());
}

// A column is as wide as its caption and the values of its field, the usual
// long ones even before a row is listed; the columns fill the grid's width;
// a width the operator gave a column is kept.
TEST(DbGrid, ColumnsShowCaptionsAndValuesWholeAndFillTheWidth)
{
    TempProgram tp;
    const QString licence = QStringLiteral("410105198812120035");
    const QString address = QStringLiteral("新疆维吾尔自治区乌鲁木齐市天山区解放南路88号");
    // The row is stored from the start, but the first query lists none, so the first half of the
    // test sees the grid without it.
    tp.exec(QStringLiteral("insert into jx_jlb(jlbh,Jlxm,Jzbh,Zsaddr,Sfjl) values('JL26062000100001','阿卜杜热合曼·买买提明',:j,:a,'是')"),
            {{QStringLiteral("j"), licence}, {QStringLiteral("a"), address}});
    db::Query q(&tp.conn());
    q.setSql(QStringLiteral("select * from jx_jlb where 1=0"));
    q.open();
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    auto *grid = new DbGrid(&w);
    lay->addWidget(grid);
    // widths a window may state, too narrow for what the columns show
    grid->setQuery(&q, {{QStringLiteral("jlbh"), QStringLiteral("教练编号"), 30},
                        {QStringLiteral("Jlxm"), QStringLiteral("教练姓名"), 30},
                        {QStringLiteral("Sfjl"), QStringLiteral("教练否"), 20, false},
                        {QStringLiteral("Jzbh"), QStringLiteral("驾照编号"), 30},
                        {QStringLiteral("Zsaddr"), QStringLiteral("住所地址"), 30},
                        {QStringLiteral("Xb"), QStringLiteral("是否为本校在职教练员"), 10}});
    // Wide enough for the full contents of all the columns, so that the last checks are about
    // spreading spare width and not about a shortage.
    w.resize(1800, 300);
    w.show();
    QCoreApplication::processEvents();
    // Cells and header may use different fonts, so they are measured separately.
    const QFontMetrics fm = grid->fontMetrics();
    const QFontMetrics head = grid->horizontalHeader()->fontMetrics();
    // A column is wide enough when the text fits with 4 pixels to spare.
    auto wide = [&](int column, const QString &text) {
        return grid->columnWidth(column) >= fm.horizontalAdvance(text) + 4;
    };
    // Column 2 is left out because it was declared hidden. The last column matters most here: its
    // caption is far wider than the stated 10.
    for (int c : {0, 1, 3, 4, 5})
        EXPECT_GE(grid->columnWidth(c), head.horizontalAdvance(grid->model()->headerData(c, Qt::Horizontal).toString()) + 4)
            << c;
    EXPECT_TRUE(wide(3, licence)) << "an empty list still fits an 18-digit licence number";
    EXPECT_TRUE(wide(0, QStringLiteral("JL26062000100001")));

    q.close();
    q.setSql(QStringLiteral("select * from jx_jlb order by iid"));
    q.open();
    grid->refresh();
    QCoreApplication::processEvents();
    // The name and the address are longer than what the empty list had to allow for, so these
    // columns are checked once the row is listed.
    EXPECT_TRUE(wide(1, QStringLiteral("阿卜杜热合曼·买买提明")));
    EXPECT_TRUE(wide(3, licence));
    EXPECT_TRUE(wide(4, address));
    int sum = 0;
    // Hidden columns take up no room and count as 0.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        sum += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
    EXPECT_EQ(sum, grid->viewport()->width()) << "the columns fill the list";
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    // the window's size follows what the columns need, not the filled width
    EXPECT_LT(grid->columnsWidth(), grid->width());

    // Stands for the operator dragging the column. The following refresh would normally size the
    // columns again, but must leave this one at 500.
    grid->setColumnWidth(4, 500);
    grid->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(4), 500);
}

// ↓ in a combo that shows none of its items gives its first item, as a choice
// does (what follows the change runs); a combo that shows an item steps on.
TEST(FormKit, DownInAComboThatShowsNoItemGivesItsFirst)
{
    // A way of bringing a combo into a certain state, and the text it must show after one press of
    // ↓.
    struct Case {
        const char *what;
        bool editable;
        QStringList items;
        std::function<void(QComboBox *)> prepare;
        QString expected;
    };
    // Declared outside the table because one of its lambdas refers to it when it runs.
    const QStringList sexes = {QStringLiteral("男"), QStringLiteral("女")};
    // The first five combos show none of their items, for different reasons: text cleared, filled
    // without a choice, other text typed, or index -1. They must give the first item, even where
    // the index still points at another, as after "typed over". The last one shows 男 and steps on
    // to 女.
    const Case cases[] = {
        {"emptied after its items were added", true, sexes, [](QComboBox *c) { c->setEditText(QString()); },
         QStringLiteral("男")},
        {"filled by the form kit", true, sexes, [&](QComboBox *c) { FormKit::fill(c, sexes); }, QStringLiteral("男")},
        {"typed over", true, sexes, [](QComboBox *c) { c->setCurrentIndex(1); c->setEditText(QStringLiteral("x")); },
         QStringLiteral("男")},
        {"the one class type of a list", false, {QStringLiteral("普通班")}, [](QComboBox *c) { c->setCurrentIndex(-1); },
         QStringLiteral("普通班")},
        {"the one class type, emptied", true, {QStringLiteral("普通班")}, [](QComboBox *c) { c->setEditText(QString()); },
         QStringLiteral("普通班")},
        {"showing its first item", true, sexes, [](QComboBox *c) { c->setCurrentIndex(0); }, QStringLiteral("女")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        QComboBox *c = FormKit::combo(&w, QStringLiteral("ComboBox1"), k.editable);
        lay->addWidget(c);
        // Items come before prepare(). Adding the first item to an empty combo makes it current in
        // Qt, and prepare() then undoes or changes that.
        c->addItems(k.items);
        k.prepare(c);
        QString followed;
        // Connected after prepare(), so it catches the change made by the key and not those of the
        // preparation.
        QObject::connect(c, &QComboBox::currentTextChanged, [&](const QString &t) { followed = t; });
        ASSERT_TRUE(showActive(&w));
        c->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(c->currentText(), k.expected);
        // The index must move along with the text; setting the text alone would leave the combo
        // without a chosen item.
        EXPECT_EQ(c->currentIndex(), k.items.indexOf(k.expected));
        // The signal carries the new text, so code that depends on the choice runs as it does
        // after a pick from the list.
        EXPECT_EQ(followed, k.expected);
    }
}
