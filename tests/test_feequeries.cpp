/*
 * Checks the fee windows and the queries behind them: the receipt hub, its line, statistics and
 * payment status queries, and the printed statistics. A test fills jx_fyb, jx_fymxb and sometimes
 * xjx_xyb through the fixture, then either calls the query classes or works the windows by clicks
 * and keys. The results are read from the shared queries of dbhouse, so a query must have run
 * before its grid, totals or print are looked at. Windows that open modally are handled by a
 * callback, which has to be registered before the click that opens them. Many cases turn on money:
 * voided receipts, sums to the cent, and the student's paid and owed amounts after a save.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/SelectedRowId.h"
#include "core/helpers/Money.h"
#include "core/helpers/VoucherNo.h"
#include "core/report/ReportEngine.h"
#include "fees/FeeQueries.h"
#include "fees/PaymentStatusQuery.h"
#include "fees/TFormfycx.h"
#include "fees/TFormgzsckbbtong1.h"
#include "fees/TFormjfmxcx.h"
#include "fees/TFormxyjfqkcx.h"
#include "fees/TFormxyjftj.h"
#include "fees/TFormxysfgl.h"
#include "fees/TFormxzfy.h"

#include <QComboBox>
#include <QSet>
#include <QFontMetricsF>
#include <QFont>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Kept outside the unnamed namespace below, because gtest finds it by looking in the namespace of
// QString, the global one.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The three numbers ascend, which the checks that sort by sfzh rely on, and the first twelve
// characters already tell them apart.
const QString kId1 = QStringLiteral("110101199001011234");
const QString kId2 = QStringLiteral("110101199202022345");
const QString kId3 = QStringLiteral("110101199303033456");

class FeeQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The code appears as the drawer or handler of new papers, the id inside receipt numbers:
        // CW, the date as yyMMdd, 007 and three digits.
        CurrentOperatorCode = QStringLiteral("qmr");
        CurrentOperatorId = QStringLiteral("007");
        // A global that outlives a test, so a row chosen in an earlier one is forgotten here.
        SelectedRowId = 0;
        // Yes/no questions get answerYes, other messages are accepted. The lambda holds this, so
        // TearDown has to take it out before the fixture is destroyed.
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
    }
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // Inserts one receipt head without its lines. Unless told otherwise it is income and not
    // voided. The drawer is fixed as lsj, unlike the operator qmr, so a test can tell a stored
    // drawer from a new one.
    void receipt(const QString &djh, const QString &date, const QString &payer, const QString &id, const QString &cls,
                 const QString &kind, double total, const QString &voided = QStringLiteral("否"),
                 const QString &flag = QStringLiteral("收入"))
    {
        p.exec("insert into jx_fyb(djh,djrq,sqr,sfzh,lxdh,bkcx,sfbk,zje,jsr,fybz,sfzf,fylx) "
               "values(:djh,:djrq,:sqr,:sfzh,'13900000000',:bkcx,:sfbk,:zje,'lsj',:fybz,:sfzf,'学员交费')",
               {{"djh", djh}, {"djrq", QDate::fromString(date, Qt::ISODate)}, {"sqr", payer}, {"sfzh", id},
                {"bkcx", cls}, {"sfbk", kind}, {"zje", total}, {"fybz", flag}, {"sfzf", voided}});
    }
    // The quantity is 1, so the price equals the amount. No sfzh is written; the test with two
    // receipts under one number needs it and inserts its lines itself.
    void line(const QString &djh, const QString &student, const QString &item, double amount, const QString &date,
              const QString &voided = QStringLiteral("否"))
    {
        p.exec("insert into jx_fymxb(djh,xyxm,cx,mc,dw,sl,dj,je,drq,bz,sfzf) "
               "values(:djh,:xyxm,'C1',:mc,'次',1,:je,:je,:drq,'',:sfzf)",
               {{"djh", djh}, {"xyxm", student}, {"mc", item}, {"je", amount},
                {"drq", QDate::fromString(date, Qt::ISODate)}, {"sfzf", voided}});
    }
    // Three receipts of two students, the second one voided.
    void sample()
    {
        // Entered before the receipt with the lower number, so a list in number order must have
        // been sorted by the query. The three totals give 3000 + 150 + 50 = 3200, or 3050 without
        // the voided one.
        receipt("CW250301007002", "2025-03-01", "张三", kId1, "C1", "否", 3000);
        line("CW250301007002", "张三", "培训费", 2800, "2025-03-01");
        line("CW250301007002", "张三", "资料费", 200, "2025-03-01");
        receipt("CW250301007001", "2025-03-01", "李四", kId2, "B2", "是", 150, "是");
        line("CW250301007001", "李四", "补考费", 150, "2025-03-01", "是");
        receipt("CW250305007001", "2025-03-05", "张三", kId1, "C1", "其它", 50);
        line("CW250305007001", "张三", "照相费", 50, "2025-03-05");
    }
    QStringList messages()
    {
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }
    // Reads by row number. A closed query gives an empty list, just like one without rows.
    static QStringList column(db::Query &q, const QString &field)
    {
        QStringList values;
        if (!q.isOpen())
            return values;
        for (int r = 0; r < q.recordCount(); ++r)
            values << db::Query::displayText(q.valueAt(r, q.fieldIndex(field)));
        return values;
    }
    // The shipped payment statistics layout over qmthzcx as it stands.
    void preparePaymentPrint(report::ReportEngine &engine)
    {
        const QString source = RepoFile("report/gzsckbbtong1.rmf");
        // A failed ASSERT leaves this helper only, not the test that called it. The callers
        // therefore ask HasFatalFailure() before they use the engine.
        ASSERT_TRUE(engine.loadTemplate(source)) << engine.errorText().toStdString();
        engine.setResolver(report::dbhouseResolver());
        ASSERT_TRUE(engine.prepare()) << engine.errorText().toStdString();
    }
    std::unique_ptr<TFormfycx> openHub()
    {
        std::unique_ptr<TFormfycx> hub(new TFormfycx);
        // The unique_ptr owns the window. If closing deleted it as well, it would be destroyed
        // twice.
        hub->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(hub.get());
        return hub;
    }

    TempProgram p;
    // No by default, so the question about printing is declined and a save goes on without a
    // print.
    bool answerYes = false;
};

TEST_F(FeeQueriesTest, HubListsEveryReceiptWithCountTotalAndFirstLines)
{
    sample();
    auto hub = openHub();
    EXPECT_EQ(hub->windowTitle(), QStringLiteral("费用信息管理"));
    EXPECT_EQ(hub->ComboBox1->currentText(), QStringLiteral("所有"));
    EXPECT_FALSE(hub->BitBtn11->isVisible());
    EXPECT_EQ(column(dbhouse->qfycx, "djh"),
              (QStringList{"CW250301007001", "CW250301007002", "CW250305007001"}));
    EXPECT_EQ(hub->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(hub->StatusBar1->text(0), QStringLiteral("记录数："));
    EXPECT_EQ(hub->StatusBar1->text(1), "3");
    EXPECT_EQ(hub->StatusBar1->text(2), QStringLiteral("总金额："));
    EXPECT_EQ(hub->StatusBar1->text(3), "3200"); // the voided receipt counts here
    // The first receipt becomes current on opening, so its line is already shown below.
    EXPECT_EQ(column(dbhouse->qfymx, "mc"), QStringList{QStringLiteral("补考费")});

    // the voided receipt is drawn red, the others black
    auto *paint = qobject_cast<VoidedReceiptDelegate *>(hub->DBGrid1->itemDelegate());
    ASSERT_NE(paint, nullptr);
    // Row 0 is the voided receipt, because its number sorts first.
    EXPECT_EQ(paint->rowColor(0), QColor(Qt::red));
    EXPECT_EQ(paint->rowColor(1), QColor(Qt::black));

    // the last column repeats the fee kind; the hidden ones stay hidden
    const int last = hub->DBGrid1->model()->columnCount() - 1;
    EXPECT_EQ(hub->DBGrid1->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("是否补考费"));
    EXPECT_FALSE(hub->DBGrid1->isColumnHidden(last));
    EXPECT_TRUE(hub->DBGrid1->isColumnHidden(10));
}

TEST_F(FeeQueriesTest, HubConditions)
{
    sample();
    // The text must equal the payer, the ID number or the class as a whole, so 张 finds nothing,
    // but letter case does not matter: c1 finds C1. Both end dates count as inside the range.
    struct Case {
        ReceiptFilter filter;
        QStringList numbers;
        double sum;
    } cases[] = {
        {{"", "", "C1", "所有"}, {"CW250301007002", "CW250305007001"}, 3050},
        {{"", "", "c1", "所有"}, {"CW250301007002", "CW250305007001"}, 3050},
        {{"", "", "张", "所有"}, {}, 0},
        {{"", "", kId2, "所有"}, {"CW250301007001"}, 150},
        {{"", "", "李四", "是"}, {"CW250301007001"}, 150},
        {{"", "", "", "其它"}, {"CW250305007001"}, 50},
        {{"2025-03-02", "", "", "所有"}, {"CW250305007001"}, 50},
        {{"", "2025-03-01", "", "所有"}, {"CW250301007001", "CW250301007002"}, 3150},
        {{"2025-03-01", "2025-03-05", "张三", "否"}, {"CW250301007002"}, 3000},
    };
    FeeQueries queries(p.dbh());
    for (const Case &c : cases) {
        SCOPED_TRACE((c.filter.from + "|" + c.filter.to + "|" + c.filter.text + "|" + c.filter.kind).toStdString());
        const FeeQueries::Totals t = queries.openReceipts(c.filter);
        EXPECT_EQ(column(dbhouse->qfycx, "djh"), c.numbers);
        EXPECT_EQ(t.count, c.numbers.size());
        EXPECT_DOUBLE_EQ(t.sum, c.sum);
        // The query that adds up the total is a helper and must be closed again when openReceipts
        // returns.
        EXPECT_FALSE(dbhouse->qsum.isOpen());
    }
}

TEST_F(FeeQueriesTest, HubWithoutMatchAndWithABadDate)
{
    sample();
    auto hub = openHub();
    // A payer who is in no receipt, to get an open query without rows.
    hub->Edit3->setText(QStringLiteral("王五"));
    hub->BitBtn3->click();
    EXPECT_EQ(hub->StatusBar1->text(1), "0");
    EXPECT_EQ(hub->StatusBar1->text(3), "0");
    EXPECT_EQ(hub->DBGrid2->model()->rowCount(), 0);
    // with no rows, modify and the exports stop without a word
    hub->BitBtn5->click();
    hub->BitBtn6->click();
    hub->BitBtn7->click();
    EXPECT_TRUE(messages().isEmpty());

    hub->Edit3->clear();
    // There is no month 13. The query must be reported and left closed, so that the rows of the
    // previous search are not taken for an answer to this one.
    hub->Edit1->setText(QStringLiteral("2025-13-01"));
    hub->BitBtn3->click();
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().first().icon, Msg::Icon::Error);
    EXPECT_TRUE(Msg::log().first().text.contains("2025-13-01"));
    EXPECT_FALSE(dbhouse->qfycx.isOpen());
    EXPECT_EQ(hub->DBGrid1->model()->rowCount(), 0);
}

TEST_F(FeeQueriesTest, TheLinesShownAreThoseOfTheReceiptUnderTheCursor)
{
    sample();
    auto hub = openHub();
    const auto iidOf = [this](const char *djh) {
        return p.scalar(QStringLiteral("select iid from jx_fyb where djh='%1'").arg(QLatin1String(djh))).toLongLong();
    };
    // into 收据汇总 by Tab, then the arrows: the lines follow the receipt highlighted
    hub->Edit3->setFocus();
    // The limit of 40 ends the loop when the grid cannot be reached by Tab; the assertion after it
    // then fails instead of the test hanging.
    for (int i = 0; i < 40 && !hub->DBGrid1->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(hub->DBGrid1->hasFocus());
    // From row 0 two steps down lead to the third receipt. Cursor, SelectedRowId and the lines
    // below must move together, since modify works on the receipt shown as current.
    QTest::keyClick(hub->DBGrid1, Qt::Key_Down);
    QTest::keyClick(hub->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(dbhouse->qfycx.text("djh"), "CW250305007001");
    EXPECT_EQ(SelectedRowId, iidOf("CW250305007001"));
    EXPECT_EQ(column(dbhouse->qfymx, "mc"), QStringList{QStringLiteral("照相费")});
    EXPECT_EQ(hub->DBGrid2->model()->rowCount(), 1);
    QTest::keyClick(hub->DBGrid1, Qt::Key_Up);
    EXPECT_EQ(column(dbhouse->qfymx, "mc"), (QStringList{QStringLiteral("培训费"), QStringLiteral("资料费")}));

    // a click does the same
    const QRect cell = hub->DBGrid1->visualRect(hub->DBGrid1->model()->index(0, 1));
    // Sent to the viewport, because that is the part of an item view that receives the mouse.
    QTest::mouseClick(hub->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(SelectedRowId, iidOf("CW250301007001"));
    EXPECT_EQ(column(dbhouse->qfymx, "mc"), QStringList{QStringLiteral("补考费")});

    // Enter in 身份证号或姓名或车型 runs the query
    hub->Edit3->setText(QStringLiteral("C1"));
    hub->Edit3->setFocus();
    QTest::keyClick(hub->Edit3, Qt::Key_Return);
    // C1 matches the two receipts of 张三, and the lines shown are those of the first match.
    EXPECT_EQ(hub->StatusBar1->text(1), "2");
    EXPECT_EQ(column(dbhouse->qfymx, "mc"), (QStringList{QStringLiteral("培训费"), QStringLiteral("资料费")}));
}

TEST_F(FeeQueriesTest, ModifyFillsTheFeeWindowWithEveryLine)
{
    receipt("CW250301007009", "2025-03-01", "赵六", kId3, "B2", "是", 60);
    // Six lines are the most the fee window can hold, so this is the largest receipt that may
    // still be modified.
    for (int i = 1; i <= 6; ++i)
        line("CW250301007009", "赵六", QStringLiteral("项目%1").arg(i), 10, "2025-03-01");
    auto hub = openHub();
    QStringList names;
    QString date, number, drawer, address, kind;
    whenModal([&](QWidget *d) {
        auto *fee = qobject_cast<TFormxysfgl *>(d);
        ASSERT_NE(fee, nullptr);
        for (const TFormxysfgl::Line &l : fee->lines)
            names << l.name->text();
        date = fee->Edit1->text();
        number = fee->Edit5->text();
        drawer = fee->Edit2->text();
        address = fee->Edit43->text();
        kind = fee->ComboBox2->currentText();
        fee->spSkinButton1->click();
    });
    hub->BitBtn5->click();
    EXPECT_EQ(names, (QStringList{"项目1", "项目2", "项目3", "项目4", "项目5", "项目6"}));
    EXPECT_EQ(date, "2025-03-01");
    EXPECT_EQ(number, "CW250301007009");
    EXPECT_EQ(drawer, "lsj");
    EXPECT_EQ(kind, QStringLiteral("是"));
    // The address comes from the student register, where this test has entered nobody.
    EXPECT_TRUE(address.isEmpty()); // not in the register
}

TEST_F(FeeQueriesTest, ModifyRefusesWhatTheWindowCannotHoldWhole)
{
    receipt("CW250301007009", "2025-03-01", "赵六", kId3, "B2", "是", 80);
    // Eight lines are two more than fit. Opened all the same, the window would show a part of the
    // receipt, and a save could lose the rest.
    for (int i = 1; i <= 8; ++i)
        line("CW250301007009", "赵六", QStringLiteral("项目%1").arg(i), 10, "2025-03-01");
    receipt("CW250301007010", "2025-03-01", "钱七", kId2, "C1", "否", 50, "是");
    line("CW250301007010", "钱七", "培训费", 50, "2025-03-01", "是");
    const QStringList refusals = {QStringLiteral("单据CW250301007009有8条收费明细，本窗口只能显示6条，不能在此修改！"),
                                  QStringLiteral("单据CW250301007010已作废，不能修改！")};
    auto hub = openHub();
    // Row 0 is the receipt that is too long, row 1 the voided one, in the order of their numbers
    // and of the refusals.
    for (int row = 0; row < 2; ++row) {
        Msg::log().clear();
        hub->DBGrid1->setCurrentRow(row);
        hub->BitBtn5->click(); // refused before the window is made: nothing modal to answer
        EXPECT_EQ(messages(), QStringList{refusals[row]});
    }
    EXPECT_EQ(p.scalar("select count(*) from jx_fymxb where djh='CW250301007009'"), "8");
    // The total reads 50.0 because SQLite writes a real number with its decimal point when it is
    // joined to text.
    EXPECT_EQ(p.scalar("select sfzf||zje from jx_fyb where djh='CW250301007010'"), QStringLiteral("是50.0"));
}

TEST_F(FeeQueriesTest, ModifyKeepsTheStoredTotalUnlessALineOrTheTotalChanges)
{
    enum Change { None, Quantity, Total };
    // The stored total need not equal the sum of the lines, and opening and saving must not put it
    // right unasked: 3000 stays over a line of 2500. Changing the quantity to 2 does compute it
    // anew, 2 x 2500 = 5000, and a total typed by hand is taken as it is. The student's yfkje
    // follows the stored total.
    struct Case {
        const char *what;
        bool withLine; // one line of 2500 under a total of 3000
        Change change;
        QString stored; // zje after the save
        QString paid;   // the student's yfkje after the save
    } cases[] = {
        {"unchanged, total above its line", true, None, "3000", "3000"},
        {"unchanged, a total without lines", false, None, "3000", "3000"},
        {"quantity changed", true, Quantity, "5000", "5000"},
        {"total typed over", true, Total, "2800", "2800"},
    };
    for (const Case &c : cases) {
        // The cases share one database, so each starts from empty tables.
        p.exec("delete from jx_fyb");
        p.exec("delete from jx_fymxb");
        p.exec("delete from xjx_xyb");
        p.exec("insert into xjx_xyb(xyxm,sfzh,xfje,yfkje,qkje,bkje,qtje) values('张三',:id,3000,3000,0,0,0)",
               {{"id", kId1}});
        receipt("CW250301007001", "2025-03-01", "张三", kId1, "C1", "否", 3000);
        if (c.withLine)
            line("CW250301007001", "张三", "培训费", 2500, "2025-03-01");
        auto hub = openHub();
        QString shownTotal;
        QStringList shown;
        whenModal([&](QWidget *d) {
            auto *fee = qobject_cast<TFormxysfgl *>(d);
            ASSERT_NE(fee, nullptr);
            shownTotal = fee->Edit46->text();
            if (c.change == Quantity)
                fee->lines[0].quantity->setText("2");
            else if (c.change == Total)
                fee->Edit46->setText("2800");
            // Cleared here so that shown holds the messages of the save alone.
            Msg::log().clear();
            fee->spSkinButton2->click();
            shown = messages();
            // The window is still open if the save was refused. It has to be closed then, or the
            // click that opened it would not return.
            if (fee->isVisible())
                fee->spSkinButton1->click();
        });
        hub->BitBtn5->click();
        EXPECT_EQ(shownTotal, "3000") << c.what;
        EXPECT_EQ(shown, (QStringList{QStringLiteral("您确定要打印收款收据吗？"), QStringLiteral("修改成功！")})) << c.what;
        EXPECT_EQ(p.scalar("select zje from jx_fyb"), c.stored) << c.what;
        EXPECT_EQ(p.scalar("select yfkje from xjx_xyb"), c.paid) << c.what;
    }
}

TEST_F(FeeQueriesTest, DaysLastNumberInTheHub)
{
    sample();
    // The running part of a number has three digits, so 999 is the last one this operator has
    // today, and no number is left for a new receipt.
    const QString stem = QStringLiteral("CW") + QDate::currentDate().toString("yyMMdd") + "007";
    receipt(stem + "999", QDate::currentDate().toString("yyyy-MM-dd"), "孙八", kId3, "C1", "否", 10);
    auto hub = openHub();

    // 新增: an empty number, the reason, and a save that stores nothing
    QString number;
    QStringList shown;
    whenModal([&](QWidget *d) {
        auto *fee = qobject_cast<TFormxysfgl *>(d);
        ASSERT_NE(fee, nullptr);
        number = fee->Edit5->text();
        fee->Edit3->setText(QStringLiteral("周九"));
        fee->Edit4->setText(kId3);
        fee->ComboBox1->setEditText(QStringLiteral("C1"));
        fee->ComboBox2->setCurrentIndex(0);
        fee->lines[0].name->setText(QStringLiteral("培训费"));
        fee->lines[0].quantity->setText("1");
        fee->lines[0].price->setText("100");
        Msg::log().clear();
        fee->spSkinButton2->click();
        shown = messages();
        // 返回 asks before it drops the receipt typed: Yes drops it
        const bool answer = answerYes;
        // Leaving asks whether to drop what was typed. With the fixture's No the window would stay
        // open, so Yes is given for this one click and the old answer put back.
        answerYes = true;
        fee->spSkinButton1->click();
        answerYes = answer;
    });
    hub->BitBtn4->click();
    EXPECT_TRUE(number.isEmpty());
    EXPECT_EQ(shown, QStringList{QStringLiteral("单据编号不能为空，今日已没有可用的单据编号！")});
    // The three receipts of sample() and the one numbered 999, so the refused one was not stored.
    EXPECT_EQ(p.count("jx_fyb"), 4);
    EXPECT_EQ(p.scalar("select count(*) from jx_fyb where djh=''"), "0");

    // 修改 needs no new number
    Msg::log().clear();
    hub->DBGrid1->setCurrentRow(1); // CW250301007002
    whenModal([&](QWidget *d) {
        auto *fee = qobject_cast<TFormxysfgl *>(d);
        ASSERT_NE(fee, nullptr);
        // The second line goes from 200 to 300, which makes the receipt 2800 + 300 = 3100.
        fee->lines[1].price->setText("300");
        fee->spSkinButton2->click();
    });
    hub->BitBtn5->click();
    EXPECT_EQ(messages(), (QStringList{"您确定要打印收款收据吗？", "修改成功！"}));
    EXPECT_EQ(p.scalar("select zje from jx_fyb where djh='CW250301007002'"), "3100");
    // the status follows the change
    EXPECT_EQ(hub->StatusBar1->text(3), "3310");
}

TEST_F(FeeQueriesTest, ModifiedReceiptIsChangedInPlaceAndTheListRefreshes)
{
    sample();
    auto hub = openHub();
    // the second receipt current: remembered as the list moves
    hub->DBGrid1->setCurrentRow(1);
    // Taken before the save, to show that the row is updated and not deleted and inserted again,
    // which would give it another iid.
    const qint64 oldIid = SelectedRowId;
    ASSERT_EQ(oldIid, p.scalar("select iid from jx_fyb where djh='CW250301007002'").toLongLong());
    whenModal([](QWidget *d) {
        auto *fee = qobject_cast<TFormxysfgl *>(d);
        ASSERT_NE(fee, nullptr);
        fee->lines[1].price->setText("300");
        fee->spSkinButton2->click();
    });
    hub->BitBtn5->click();
    EXPECT_TRUE(messages().contains(QStringLiteral("修改成功！")));
    EXPECT_EQ(p.scalar("select count(*) from jx_fyb where djh='CW250301007002'"), "1");
    EXPECT_EQ(p.scalar("select zje from jx_fyb where djh='CW250301007002'"), "3100");
    // the stored row changed in place: another tool's columns on it stay
    EXPECT_EQ(p.scalar("select iid from jx_fyb where djh='CW250301007002'").toLongLong(), oldIid);
    // the hub's own query was re-opened: still every receipt, in number order
    EXPECT_TRUE(dbhouse->qfycx.sql().contains("1=1"));
    EXPECT_EQ(hub->DBGrid1->model()->rowCount(), 3);
    // The refresh must leave a current row, for the lines and the next modify depend on it.
    EXPECT_GE(hub->DBGrid1->currentRow(), 0);
}

// An earlier release, run twice on one folder, left receipts of two students
// under one number: each row of the hub opens and saves its own receipt.
TEST_F(FeeQueriesTest, ModifyOfOneOfTwoReceiptsUnderOneNumberChangesThatOneOnly)
{
    const QString no = QStringLiteral("CW250301007001");
    // The two students share the number but not the ID number, and have different amounts and line
    // counts, so any mix-up shows in the results.
    struct Student {
        QString name, id;
        double total;
        QStringList lines;
    } const students[] = {{QStringLiteral("张三"), kId1, 3000, {QStringLiteral("培训费")}},
                          {QStringLiteral("李四"), kId2, 300, {QStringLiteral("资料费"), QStringLiteral("照相费")}}};
    // Builds the two receipts anew with lines that carry sfzh, the one thing that assigns a line
    // to its receipt here. The total is split evenly: 300 over two lines gives 150 each. The
    // register gets what is paid and the rest of 3000 as the debt.
    auto fixture = [&] {
        for (const char *t : {"jx_fyb", "jx_fymxb", "xjx_xyb"})
            p.exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        for (const Student &st : students) {
            receipt(no, "2025-03-01", st.name, st.id, "C1", "否", st.total);
            p.exec("insert into xjx_xyb(xyxm,sfzh,xfje,yfkje,qkje) values(:n,:s,3000,:t,3000-:t)",
                   {{"n", st.name}, {"s", st.id}, {"t", st.total}});
            for (const QString &item : st.lines)
                p.exec("insert into jx_fymxb(djh,xyxm,sfzh,cx,mc,dw,sl,dj,je,drq,sfzf) "
                       "values(:d,:n,:s,'C1',:m,'次',1,:je,:je,'2025-03-01','否')",
                       {{"d", no}, {"n", st.name}, {"s", st.id}, {"m", item}, {"je", st.total / st.lines.size()}});
        }
    };
    // Puts payer, total, line names and number of each receipt into one text. Comparing it before
    // and after a save shows a change to either receipt, also to the one that was not opened.
    auto stored = [&] {
        return p.rows("select sqr||'/'||zje||'/'||(select group_concat(mc) from (select mc from jx_fymxb m "
                      "where m.djh=f.djh and m.sfzh=f.sfzh order by iid))||'/'||djh from jx_fyb f order by sqr");
    };
    for (const Student &st : students) {
        fixture();
        const QStringList before = stored();
        auto hub = openHub();
        // Located by iid, because the number would find whichever receipt comes first.
        ASSERT_TRUE(hub->DBGrid1->locate("iid", p.scalar("select iid from jx_fyb where sqr=:n", {{"n", st.name}})));
        EXPECT_EQ(column(dbhouse->qfymx, "mc"), st.lines);
        QStringList shown;
        whenModal([&](QWidget *d) {
            auto *fee = qobject_cast<TFormxysfgl *>(d);
            ASSERT_NE(fee, nullptr);
            shown << fee->Edit3->text() << fee->Edit4->text() << fee->Edit46->text();
            for (const TFormxysfgl::Line &l : fee->lines)
                if (!l.name->text().isEmpty())
                    shown << l.name->text();
            fee->spSkinButton2->click(); // unchanged
        });
        Msg::log().clear();
        hub->BitBtn5->click();
        EXPECT_EQ(shown, QStringList({st.name, st.id, ShortestNumberText(st.total)}) + st.lines) << st.name.toStdString();
        EXPECT_EQ(messages(), (QStringList{QStringLiteral("您确定要打印收款收据吗？"), QStringLiteral("修改成功！")}));
        EXPECT_EQ(stored(), before) << st.name.toStdString();
        // Ordered by ID number: 张三 with 3000, then 李四 with 300. Adding up by receipt number
        // instead would give both students the same sum.
        EXPECT_EQ(p.rows("select yfkje from xjx_xyb order by sfzh"), (QStringList{"3000", "300"}));
        // the hub stands on the receipt just saved, with its lines below
        EXPECT_EQ(dbhouse->qfycx.text("sqr"), st.name);
        EXPECT_EQ(dbhouse->qfycx.text("iid"), p.scalar("select iid from jx_fyb where sqr=:n", {{"n", st.name}}));
        EXPECT_EQ(column(dbhouse->qfymx, "mc"), st.lines) << st.name.toStdString();
    }

    // 李四's receipt given 张三's ID number would be his twin: it goes under a free number
    fixture();
    auto hub = openHub();
    ASSERT_TRUE(hub->DBGrid1->locate("iid", p.scalar("select iid from jx_fyb where sqr='李四'")));
    whenModal([&](QWidget *d) {
        auto *fee = qobject_cast<TFormxysfgl *>(d);
        ASSERT_NE(fee, nullptr);
        // After this both receipts would have the same number and the same ID number, and nothing
        // would be left to tell their lines apart.
        fee->Edit4->setText(kId1);
        fee->spSkinButton2->click();
    });
    Msg::log().clear();
    hub->BitBtn5->click();
    // Today has no receipts yet, so the free number is the operator's first one of the day.
    const QString next = QStringLiteral("CW") + QDate::currentDate().toString("yyMMdd") + "007001";
    EXPECT_EQ(messages().value(0), RenumberedNotice(no, next));
    // The old receipt keeps its number and amount, and the moved one takes its two lines along
    // under the new ID number. 张三 has now paid 3000 + 300 = 3300 against a tuition of 3000, hence
    // a debt of -300; 李四 owes his full 3000 again.
    EXPECT_EQ(p.rows("select djh||'/'||sfzh||'/'||zje from jx_fyb order by djh"),
              (QStringList{no + "/" + kId1 + "/3000.0", next + "/" + kId1 + "/300.0"}));
    EXPECT_EQ(p.scalar("select count(*) from jx_fymxb where djh=:d and sfzh=:s", {{"d", next}, {"s", kId1}}), "2");
    // both students follow: 李四 paid nothing now, 张三 both receipts
    EXPECT_EQ(p.rows("select yfkje||'/'||qkje from xjx_xyb order by sfzh"), (QStringList{"3300.0/-300.0", "0.0/3000.0"}));

    // two receipts of one number and one ID number cannot be told apart: refused, nothing changes
    p.exec("update jx_fyb set djh=:d", {{"d", no}});
    p.exec("update jx_fymxb set djh=:d", {{"d", no}});
    const QStringList twins = stored();
    // Run again so that the hub shows the numbers just changed behind its back.
    hub->queryClick();
    Msg::log().clear();
    hub->BitBtn5->click(); // refused before the window is made
    EXPECT_EQ(messages(), QStringList{QStringLiteral("单据编号%1下有多张收据无法分辨，不能修改！").arg(no)});
    EXPECT_EQ(stored(), twins);
}

TEST_F(FeeQueriesTest, NewReceiptKeepsTheHubQuery)
{
    sample();
    auto hub = openHub();
    // Narrows the hub to a single receipt. Opening and leaving the window for a new one must not
    // bring the others back.
    hub->ComboBox1->setCurrentText(QStringLiteral("否"));
    hub->BitBtn3->click();
    ASSERT_EQ(hub->StatusBar1->text(1), "1");
    QString number, date, drawer;
    whenModal([&](QWidget *d) {
        auto *fee = qobject_cast<TFormxysfgl *>(d);
        ASSERT_NE(fee, nullptr);
        number = fee->Edit5->text();
        date = fee->Edit1->text();
        drawer = fee->Edit2->text();
        fee->spSkinButton1->click();
    });
    hub->BitBtn4->click();
    // The receipts of sample() are of other days, so today's count starts at 001.
    EXPECT_EQ(number, QStringLiteral("CW") + QDate::currentDate().toString("yyMMdd") + "007001");
    EXPECT_EQ(date, QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(drawer, "qmr");
    EXPECT_TRUE(dbhouse->qfycx.isOpen());
    EXPECT_EQ(column(dbhouse->qfycx, "djh"), QStringList{"CW250301007002"});
}

TEST_F(FeeQueriesTest, LineQuery)
{
    sample();
    // The names fill the choice after 所有; 培训费, entered second, is expected ahead of 资料费.
    p.exec("insert into jx_fymcb(mc) values('资料费')");
    p.exec("insert into jx_fymcb(mc) values('培训费')");
    TFormjfmxcx dlg;
    showActive(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("交费明细查询"));
    EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("所有"));
    EXPECT_EQ(dlg.ComboBox1->count(), 3);
    EXPECT_EQ(dlg.ComboBox1->itemText(1), QStringLiteral("培训费"));
    EXPECT_EQ(dlg.Edit2->text(), QDate::currentDate().addDays(-180).toString("yyyy-MM-dd"));
    EXPECT_EQ(dlg.Edit3->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_FALSE(dbhouse->qmxcx.isOpen()); // nothing runs before 查询
    EXPECT_EQ(dlg.StatusBar1->text(0), QStringLiteral("合计金额"));

    struct Case {
        // The name matches in part here, 张 finds 张三, while the hub wants it whole. 2800 + 200 + 50
        // = 3050 leaves out the voided 150, and 李 finds nothing because his one line is voided.
        // The rows are not in date order: 照相费 of 5 March stands before 资料费 of 1 March.
        LineFilter filter;
        QStringList items;
        QString sum;
    } cases[] = {
        // voided lines count neither in the list nor in the total
        {{"", "2025-01-01", "2025-12-31", "所有"}, {"培训费", "照相费", "资料费"}, "3050"},
        {{"张", "2025-03-02", "", "所有"}, {"照相费"}, "50"},
        {{"", "", "", "资料费"}, {"资料费"}, "200"},
        {{"李", "", "", "所有"}, {}, "0"},
    };
    for (const Case &c : cases) {
        dlg.Edit1->setText(c.filter.name);
        dlg.Edit2->setText(c.filter.from);
        dlg.Edit3->setText(c.filter.to);
        dlg.ComboBox1->setEditText(c.filter.item);
        dlg.BitBtn3->click();
        EXPECT_EQ(column(dbhouse->qmxcx, "mc"), c.items) << c.filter.name.toStdString();
        EXPECT_EQ(dlg.StatusBar1->text(1), c.sum);
    }
    dlg.BitBtn5->click();
    EXPECT_FALSE(dbhouse->qmxcx.isOpen());
}

TEST_F(FeeQueriesTest, PaymentStatistics)
{
    sample();
    // Adds to what 张三 paid on 1 March: 3000 + 500 = 3500. The next receipt of 900 is an expense
    // and must not be added.
    receipt("CW250301007003", "2025-03-01", "张三", kId1, "否", "否", 500);
    receipt("CW250301007004", "2025-03-01", "张三", kId1, "C1", "否", 900, "否", "支出");
    receipt("CW250302007001", "2025-03-02", "王五", kId3, "C1", "否", 20);
    FeeQueries queries(p.dbh());
    // A row is one payer on one day. The text also finds the beginning of an ID number, and voided
    // receipts are left out, so no retake row remains.
    struct Case {
        StatsFilter filter;
        QStringList rows; // payer/date/amount
    } cases[] = {
        {{"", "", "", "所有"}, {"张三/2025-03-01/3500", "张三/2025-03-05/50", "王五/2025-03-02/20"}},
        {{"", "", "", "其它"}, {"张三/2025-03-05/50"}},
        {{"110101199303", "", "", "所有"}, {"王五/2025-03-02/20"}},
        {{"张", "2025-03-02", "2025-03-31", "所有"}, {"张三/2025-03-05/50"}},
        {{"", "", "", "是"}, {}}, // the only retake receipt is voided
    };
    for (const Case &c : cases) {
        queries.openPaymentStats(c.filter);
        QStringList rows;
        db::Query &q = dbhouse->qmthzcx;
        for (q.first(); !q.eof(); q.next())
            rows << q.text("sqr") + "/" + q.text("djrq").left(10) + "/" + q.text("expr1001");
        EXPECT_EQ(rows, c.rows) << c.filter.text.toStdString();
    }

    TFormxyjftj dlg;
    showActive(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("交费情况统计"));
    EXPECT_EQ(dlg.Edit2->text(), QDate::currentDate().addDays(-180).toString("yyyy-MM-dd"));
    // The dates start out as the last 180 days, which need not include the dates of the samples,
    // so both ends are opened.
    dlg.Edit2->clear();
    dlg.Edit3->clear();
    dlg.BitBtn3->click();
    EXPECT_EQ(dlg.DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(dlg.DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("金额"));
}

// Sixty receipts of 0.10 add up to 5.99999999999999 in binary: the hub, the
// line query and the payment statistics show 6.
TEST_F(FeeQueriesTest, SumsAreShownToTheCent)
{
    for (int i = 1; i <= 60; ++i) {
        // The running part is padded to three digits, 001 to 060, as in real numbers.
        const QString no = QStringLiteral("CW250301007%1").arg(i, 3, 10, QLatin1Char('0'));
        receipt(no, "2025-03-01", "张三", kId1, "C1", "否", 0.1);
        line(no, "张三", "资料费", 0.1, "2025-03-01");
    }
    // Makes sure that the plain sum really misses 6; without that the checks below would prove
    // nothing.
    ASSERT_NE(ShortestNumberText(p.scalar("select sum(zje) from jx_fyb").toDouble()), "6");

    auto hub = openHub();
    EXPECT_EQ(hub->StatusBar1->text(3), "6");

    TFormjfmxcx lines;
    showActive(&lines);
    lines.Edit2->clear();
    lines.Edit3->clear();
    lines.BitBtn3->click();
    EXPECT_EQ(lines.StatusBar1->text(1), "6");

    TFormxyjftj stats;
    showActive(&stats);
    stats.Edit2->clear();
    stats.Edit3->clear();
    stats.BitBtn3->click();
    // One payer on one day, so the sixty receipts fall into one row.
    ASSERT_EQ(stats.DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(stats.DBGrid1->model()->index(0, 3).data().toString(), "6");
}

// A file of an earlier release holds amounts with fractions of a cent: every
// amount column shows them to the cent, beside totals that do.
TEST_F(FeeQueriesTest, AmountColumnsAreShownToTheCent)
{
    // The amounts cover different troubles: a third with endless decimals, 2.675, which binary
    // holds a little too low and which must still show as 2.68, 1e15, which must appear in full
    // digits, and 1e-6, which must appear as 0 and not with an exponent.
    receipt("CW250301007001", "2025-03-01", "张三", kId1, "C1", "否", 100.0 / 3);
    line("CW250301007001", "张三", "培训费", 100.0 / 3, "2025-03-01");
    line("CW250301007001", "张三", "资料费", 2.675, "2025-03-01");
    receipt("CW250301007002", "2025-03-01", "李四", kId2, "C1", "否", 1e15);
    line("CW250301007002", "李四", "照相费", 1e-6, "2025-03-01");

    auto hub = openHub();
    TFormjfmxcx lines;
    showActive(&lines);
    lines.Edit2->clear();
    lines.Edit3->clear();
    lines.BitBtn3->click();
    // The hub's lower grid has the lines of the first receipt only, while the line query lists
    // both receipts, hence the extra 0 for 照相费.
    const struct {
        QAbstractItemView *grid;
        const char *caption;
        QStringList shown;
    } cases[] = {
        {hub->DBGrid1, "合计金额", {"33.33", "1000000000000000"}},
        {hub->DBGrid2, "单价", {"33.33", "2.68"}},
        {hub->DBGrid2, "金额", {"33.33", "2.68"}},
        {lines.DBGrid1, "单价", {"33.33", "0", "2.68"}},
        {lines.DBGrid1, "金额", {"33.33", "0", "2.68"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColumnTexts(c.grid, QString::fromUtf8(c.caption)), c.shown) << c.caption;
    // 33.333... + 2.675 + 0.000001 is a little over 36.008, shown as 36.01.
    EXPECT_EQ(lines.StatusBar1->text(1), "36.01");
}

TEST_F(FeeQueriesTest, PaymentPrintLayoutSumsEachIdNumber)
{
    sample();
    receipt("CW250301007003", "2025-03-01", "张三", kId1, "C1", "否", 500);
    receipt("CW250302007001", "2025-03-02", "王五", kId3, "C1", "否", 20.5);
    // Has to run before the engine prepares, because the layout takes its rows from the open
    // query.
    FeeQueries(p.dbh()).openPaymentStats({"", "", "", "所有"});

    report::ReportEngine engine;
    preparePaymentPrint(engine);
    if (HasFatalFailure())
        return;
    // Joining the texts in the order they were laid out lets one search check the values and their
    // sequence together: the days of a payer, then his total.
    QStringList texts;
    for (const report::ReportPage &page : engine.prepared().pages)
        for (const report::ReportObject &o : page.items)
            if (!o.text.isEmpty())
                texts << o.text;
    const QString all = texts.join('|');
    EXPECT_TRUE(all.startsWith(QStringLiteral("交费汇总明细表|")));
    // kId1: 3500 on 03-01 and 50 on 03-05; kId3: 20.5
    EXPECT_TRUE(all.contains(QStringLiteral("2025-03-01|3500.00|2025-03-05|50.00|合计栏：|3550.00"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("2025-03-02|20.50|合计栏：|20.50"))) << all.toStdString();
    // The grand total is 3550 + 20.5 = 3570.50.
    EXPECT_TRUE(all.endsWith(QStringLiteral("总计栏|3570.50"))) << all.toStdString();
    EXPECT_EQ(engine.prepared().pages.size(), 1);
}

TEST_F(FeeQueriesTest, PaymentPrintShowsTheWholeIdAndRepeatsItWhereAGroupGoesOn)
{
    // one payer with more days than a column holds
    for (int d = 0; d < 70; ++d)
        receipt(QStringLiteral("CW2501010070%1").arg(d, 2, 10, QLatin1Char('0')),
                QDate(2025, 1, 1).addDays(d).toString("yyyy-MM-dd"), "王五", kId3, "C1", "否", 10);
    FeeQueries(p.dbh()).openPaymentStats({"", "", "", "所有"});

    report::ReportEngine engine;
    preparePaymentPrint(engine);
    if (HasFatalFailure())
        return;
    int ids = 0;
    // Both sets are filled in one pass and compared at the end. A column with day rows but no ID
    // number, or the reverse, makes them differ.
    QSet<QPair<int, int>> columnsWithRows; // (page, column left in mm) holding a day row
    QSet<QPair<int, int>> columnsWithId;
    for (int pg = 0; pg < engine.prepared().pages.size(); ++pg) {
        const auto &items = engine.prepared().pages[pg].items;
        for (int i = 0; i < items.size(); ++i) {
            const report::ReportObject &o = items[i];
            // The page has two columns. An object starting less than 100 mm from the left edge
            // belongs to the first.
            const int col = o.rect.left() < 100 ? 0 : 1;
            if (o.text.startsWith(QLatin1String("2025-")))
                columnsWithRows.insert({pg, col});
            if (o.text != kId3)
                continue;
            ++ids;
            columnsWithId.insert({pg, col});
            // The label and the name are expected in the two items just before, so those must
            // exist before they are read.
            ASSERT_GE(i, 2);
            EXPECT_EQ(items[i - 1].text, QStringLiteral("身份证号:"));
            EXPECT_EQ(items[i - 2].text, QStringLiteral("王五"));
            // all 18 characters fit their box at the printed size
            QFont f(o.fontFamily.isEmpty() ? QStringLiteral("WenQuanYi Micro Hei") : o.fontFamily);
            f.setPointSizeF(o.fontSize);
            // The width is measured in pixels and turned into millimetres; the two factors of 72
            // cancel out, leaving pixels x 25.4 / dpi. At 96 dpi, 100 pixels are about 26.5 mm,
            // which is comparable with the box width of the layout.
            const double mm = QFontMetricsF(f).horizontalAdvance(kId3) / 72.0 * 25.4 * 72.0
                              / QFontMetricsF(f).fontDpi();
            EXPECT_LE(mm, o.rect.width()) << o.rect.width();
        }
    }
    EXPECT_GE(ids, 2); // the group went on into another column
    EXPECT_EQ(columnsWithId, columnsWithRows);
}

TEST_F(FeeQueriesTest, PaymentPrintKeepsAGroupsHeaderAndFooterWithItsRows)
{
    // the first payer's days push the second payer's header, or the first
    // one's total, to the foot of the first column, at each place the foot can fall
    for (int days = 34; days <= 40; ++days) {
        p.exec("delete from jx_fyb");
        for (int d = 0; d < days; ++d)
            receipt(QStringLiteral("CW2501010070%1").arg(d, 2, 10, QLatin1Char('0')),
                    QDate(2025, 1, 1).addDays(d).toString("yyyy-MM-dd"), "张三", kId1, "C1", "否", 10);
        receipt("CW250601007001", "2025-06-01", "王五", kId3, "C1", "否", 20);
        receipt("CW250602007001", "2025-06-02", "王五", kId3, "C1", "否", 30);
        FeeQueries(p.dbh()).openPaymentStats({"", "", "", "所有"});

        report::ReportEngine engine;
        preparePaymentPrint(engine);
        if (HasFatalFailure())
            return;
        // a header's ID number has a day row after it in its column, a total one before it
        QStringList alone;
        int headers = 0, totals = 0;
        for (const report::ReportPage &page : engine.prepared().pages) {
            const auto &items = page.items;
            auto columnOf = [](const report::ReportObject &o) { return o.rect.left() < 100 ? 0 : 1; };
            // Goes from one item forwards (step 1) or backwards (step -1) to the nearest day row
            // on the same page and tells whether it is in the same column. Running out of items
            // counts as no, so a header alone at the foot of a page is found too.
            auto rowBeside = [&](int from, int step) {
                for (int j = from + step; j >= 0 && j < items.size(); j += step)
                    if (items[j].text.startsWith(QLatin1String("2025-")))
                        return columnOf(items[j]) == columnOf(items[from]);
                return false;
            };
            for (int i = 0; i < items.size(); ++i) {
                const report::ReportObject &o = items[i];
                const bool header = o.text == kId1 || o.text == kId3;
                const bool total = o.text == QStringLiteral("合计栏：");
                headers += header;
                totals += total;
                // A header looks ahead for its rows, a total looks back. What stands apart is
                // collected with its position, so a failure says where the break went wrong.
                if ((header && !rowBeside(i, 1)) || (total && !rowBeside(i, -1)))
                    alone << QStringLiteral("%1 at %2 mm in column %3")
                                 .arg(o.text)
                                 .arg(o.rect.top())
                                 .arg(columnOf(o) + 1);
            }
        }
        // A header may be repeated where its group goes on in another column, so there can be more
        // than two. The total comes once for each of the two payers.
        EXPECT_GE(headers, 2) << days;
        EXPECT_EQ(totals, 2) << days;
        EXPECT_EQ(alone, QStringList()) << days << " days";
    }
}

TEST_F(FeeQueriesTest, PaymentStatisticsPreviewNeedsRows)
{
    // No receipts are inserted, so even after the query there is an open result without rows.
    TFormxyjftj dlg;
    showActive(&dlg);
    dlg.BitBtn5->click(); // never queried: nothing happens
    dlg.BitBtn3->click();
    dlg.BitBtn5->click(); // no rows: nothing either
    dlg.BitBtn4->click();
    EXPECT_TRUE(messages().isEmpty());
}

// Students' payment status.
class PaymentStatusTest : public FeeQueriesTest {
protected:
    // The three amounts xfje, yfkje and qkje are QVariant so that a test can store null for them,
    // as for a student with no fees entered.
    void student(const QString &name, const QString &id, const QString &phone, const QString &fixed,
                 const QVariant &xfje, const QVariant &yfkje, const QVariant &qkje, double bkje, double qtje,
                 const QString &date)
    {
        p.exec("insert into xjx_xyb(xyxm,sfzh,lxdh,gddh,xfje,yfkje,qkje,bkje,qtje,bmrq) "
               "values(:xyxm,:sfzh,:lxdh,:gddh,:xfje,:yfkje,:qkje,:bkje,:qtje,:bmrq)",
               {{"xyxm", name}, {"sfzh", id}, {"lxdh", phone}, {"gddh", fixed}, {"xfje", xfje}, {"yfkje", yfkje},
                {"qkje", qkje}, {"bkje", bkje}, {"qtje", qtje}, {"bmrq", QDate::fromString(date, Qt::ISODate)}});
    }
    void fill()
    {
        // The four differ in their debt: 甲 has paid exactly, 乙 100 too much, 丙 still owes 500, and
        // 丁 has no amounts at all. Together that is 0 - 100 + 500 = 400.
        student("甲", kId1, "13900000001", "", 3000.0, 3000.0, 0.0, 100, 0, "2025-01-01");
        student("乙", kId2, "13800000002", "0311-1234", 3000.0, 3100.0, -100.0, 0, 20, "2025-01-02");
        student("丙", kId3, "", "0311-5678", 3000.0, 2500.0, 500.0, 50, 0, "2025-01-03");
        student("丁", "110101199404044567", "13900000004", "", QVariant(), QVariant(), QVariant(), 0, 5, "2025-01-04");
    }
};

TEST_F(PaymentStatusTest, PaidUpOwingAndTheSums)
{
    fill();
    PaymentStatusQuery q(p.dbh());
    // An overpaid student counts as paid up, so that sum is -100. 丁, whose amounts are null, is
    // listed under All but belongs to neither of the other two groups, and adds nothing to the
    // sum. The text is compared with both phone fields: 139 is found in lxdh, 0311 in gddh.
    struct Case {
        QString text;
        PaymentStatusQuery::Paid paid;
        QStringList names;
        double owed;
    } cases[] = {
        {"", PaymentStatusQuery::Paid::All, {"甲", "乙", "丙", "丁"}, 400},
        {"", PaymentStatusQuery::Paid::PaidUp, {"甲", "乙"}, -100},
        {"", PaymentStatusQuery::Paid::Owing, {"丙"}, 500},
        {"139", PaymentStatusQuery::Paid::All, {"甲", "丁"}, 0},
        {"0311", PaymentStatusQuery::Paid::All, {"乙", "丙"}, 400},
        {"乙", PaymentStatusQuery::Paid::Owing, {}, 0},
    };
    for (const Case &c : cases) {
        const PaymentStatusQuery::Sums s = q.open(c.text, c.paid);
        EXPECT_EQ(column(dbhouse->qjfqk, "xyxm"), c.names) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(s.owed, c.owed) << c.text.toStdString();
    }
}

TEST_F(PaymentStatusTest, WindowRunsOnlyOnQueryAndFillsTheTenPanels)
{
    fill();
    TFormxyjfqkcx w;
    // The window is a local variable, so closing must not delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    showActive(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("学员缴费情况查询"));
    EXPECT_TRUE(w.RadioButton1->isChecked());
    EXPECT_FALSE(dbhouse->qjfqk.isOpen());
    w.BitBtn2->click(); // nothing to export
    EXPECT_TRUE(messages().isEmpty());

    w.RadioButton3->setChecked(true);
    w.BitBtn1->click();
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 1);
    QStringList panels;
    // Panels alternate between a caption and its sum, so the sums have the odd positions.
    for (int i = 0; i < w.StatusBar1->panelCount(); ++i)
        panels << w.StatusBar1->text(i);
    EXPECT_EQ(panels, (QStringList{"学费合计", "3000", "已付款金额合计", "2500", "欠款金额合计", "500", "补考费合计",
                                   "50", "其它金额合计", "0"}));

    w.Edit1->setText(QStringLiteral("无此人"));
    w.RadioButton1->setChecked(true);
    w.BitBtn1->click();
    // Without rows the sums must show 0, not stay empty or keep those of the query before.
    for (int i = 1; i < 10; i += 2)
        EXPECT_EQ(w.StatusBar1->text(i), "0");
}

TEST_F(PaymentStatusTest, TotalsExactToTheCentFromReceiptsToTheList)
{
    // a tuition of 2899.90 paid in three parts through the receipt window
    p.exec("insert into xjx_xyb(xyxm,sfzh,xfje,yfkje,qkje,bkje,qtje,bmrq) values('甲',:id,2899.9,0,2899.9,0,0,'2025-01-01')",
           {{"id", kId1}});
    // Each group has sums that binary numbers can miss: 0.1 + 0.2 gives 0.30000000000000004 and
    // 0.7 + 0.1 gives 0.7999999999999999. The tuition parts are 1000.3 + 1000.3 + 899.3 = 2899.9,
    // exactly the fee.
    struct Part {
        QString kind, amount;
    } parts[] = {{"否", "1000.3"}, {"否", "1000.3"}, {"否", "899.3"}, {"是", "0.1"}, {"是", "0.2"},
                 {"其它", "0.7"}, {"其它", "0.1"}};
    // One window serves all seven receipts, so the loop fills in every field it needs again for
    // each.
    std::unique_ptr<TFormxysfgl> fee(PrepareFeeReceiptWindow(nullptr));
    for (const Part &part : parts) {
        fee->Edit3->setText(QStringLiteral("甲"));
        fee->Edit4->setText(kId1);
        fee->ComboBox1->setEditText(QStringLiteral("C1"));
        fee->ComboBox2->setCurrentIndex(fee->ComboBox2->findText(part.kind));
        fee->lines[0].name->setText(QStringLiteral("学费"));
        fee->lines[0].quantity->setText("1");
        fee->lines[0].price->setText(part.amount);
        fee->spSkinButton2->click();
        ASSERT_EQ(Msg::log().last().text, QStringLiteral("新增保存成功！"));
    }
    struct Stored {
        const char *column;
        double value;
    } stored[] = {{"yfkje", 2899.9}, {"qkje", 0}, {"bkje", 0.3}, {"qtje", 0.8}};
    // Compared for exact equality, without a tolerance, so the stored values must have been
    // rounded and not merely come close.
    for (const Stored &s : stored)
        EXPECT_EQ(p.scalar(QStringLiteral("select %1 from xjx_xyb").arg(s.column)).toDouble(), s.value) << s.column;

    // an older remainder of binary fractions is no debt either
    student("乙", kId2, "", "", 2899.9, 2899.9 - 4.54747350886464e-13, 4.54747350886464e-13, 0.30000000000000004, 0,
            "2025-01-02");

    TFormxyjfqkcx w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    showActive(&w);
    // The second student's tiny remainder must not list him as owing, so the first choice finds no
    // rows and both students are paid up. The sums are 2 x 2899.9 = 5799.8 and 0.3 + 0.3 = 0.6.
    struct Case {
        QRadioButton *choice;
        int rows;
        QStringList panels; // the five sums
    } cases[] = {
        {w.RadioButton3, 0, {"0", "0", "0", "0", "0"}},
        {w.RadioButton2, 2, {"5799.8", "5799.8", "0", "0.6", "0.8"}},
        {w.RadioButton1, 2, {"5799.8", "5799.8", "0", "0.6", "0.8"}},
    };
    for (const Case &c : cases) {
        c.choice->setChecked(true);
        w.BitBtn1->click();
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), c.rows) << c.choice->text().toStdString();
        QStringList panels;
        for (int i = 1; i < 10; i += 2)
            panels << w.StatusBar1->text(i);
        EXPECT_EQ(panels, c.panels) << c.choice->text().toStdString();
    }
    // the grid shows amounts: 学费金额 .. 其它金额 of both students
    QAbstractItemModel *m = w.DBGrid1->model();
    QStringList cells;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int col = 9; col <= 13; ++col)
            cells << m->index(r, col).data().toString();
    EXPECT_EQ(cells, (QStringList{"2899.9", "2899.9", "0", "0.3", "0.8", "2899.9", "2899.9", "0", "0.3", "0"}));
}

TEST_F(FeeQueriesTest, HiddenExpenseButtonOpensANewVoucher)
{
    p.exec("insert into jx_jlb(jlxm) values('王教练')");
    p.exec("insert into jx_jlb(jlxm) values('艾教练')");
    auto hub = openHub();
    QStringList applicants;
    QString number, handler;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzfy *>(d);
        ASSERT_NE(dlg, nullptr);
        for (int i = 0; i < dlg->ComboBox1->count(); ++i)
            applicants << dlg->ComboBox1->itemText(i);
        number = dlg->Edit1->text();
        handler = dlg->Edit3->text();
        dlg->BitBtn2->click();
    });
    // The button is hidden, but click() still works, since it is refused only for a disabled
    // button.
    hub->BitBtn11->click();
    EXPECT_EQ(applicants, (QStringList{"王教练", "艾教练"})); // order of entry
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(handler, "qmr");
}

TEST_F(FeeQueriesTest, MenuItemsOpenTheWindows)
{
    Dispatch(QStringLiteral("s_fycxtj"));
    ASSERT_NE(Formfycx, nullptr);
    EXPECT_TRUE(dbhouse->qfycx.isOpen());
    Dispatch(QStringLiteral("N17"));
    // Opening the second window has closed the hub, so its pointer is null.
    EXPECT_EQ(Formfycx, nullptr);
    ASSERT_NE(Formxyjfqkcx, nullptr);
    Formxyjfqkcx->close();
    EXPECT_EQ(Formxyjfqkcx, nullptr);
    // A window waiting for deferred deletion is destroyed by this call, as no event loop runs here
    // to do it. Its query is expected to be closed after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dbhouse->qjfqk.isOpen());
}

} // namespace

namespace {

// Every row of a query by iid, in its order.
QStringList iids(db::Query &q)
{
    // Compares rows by iid, because djh can be empty or missing and would not tell such rows
    // apart. Walking with first() and next() moves the query's cursor.
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(QStringLiteral("iid"));
    return out;
}

} // namespace

// The list walks the number index from the lowest number in the conditions;
// the receipts here are numbered against their dates, some without a number
// or with one in other letter case, and it still lists exactly what
// "select * ... order by djh" lists, in that order.
TEST_F(FeeQueriesTest, HubListMatchesTheSortedStatementWhenNumbersAndDatesDisagree)
{
    receipt("CW250310007001", "2025-02-01", "张三", kId1, "C1", "否", 10);
    receipt("CW250101007001", "2025-03-20", "李四", kId2, "B2", "是", 20);
    receipt("cw250201007009", "2025-03-01", "张三", kId1, "C1", "否", 30);
    receipt("CW250201007010", "2025-01-15", "王五", kId3, "C1", "其它", 40);
    receipt("", "2025-03-02", "李四", kId2, "B2", "否", 50);
    // Inserted directly to leave djh null, since receipt() would store a string. The row above has
    // an empty number, which is a different case for the sort.
    p.exec("insert into jx_fyb(djrq,sqr,sfzh,bkcx,sfbk,zje) values('2025-03-03','张三',:id,'C1','否',60)",
           {{"id", kId1}});
    receipt("A0001", "2025-04-01", "张三", kId1, "C1", "否", 70);
    receipt("CW250301007001", "2025-03-01", "王五", kId3, "C1", "是", 80);

    struct Case {
        // The filter goes to openReceipts, and conditions is the same filter written out as plain
        // SQL for the comparison.
        ReceiptFilter filter;
        QString conditions; // of the plain statement
    };
    const QString rq = QStringLiteral(" and djrq>= :rq0 and djrq<= :rq1 ");
    const Case cases[] = {
        {{}, {}},
        {{"2025-02-15", "2025-03-31"}, rq},
        {{"2025-03-01", ""}, " and djrq>= :rq0 "},
        {{"", "2025-03-01"}, " and djrq<= :rq1 "},
        {{"2025-03-01", "2025-03-31", "张三"}, rq + " and (sfzh= :t or sqr= :t or bkcx= :t) "},
        {{"", "", "", "否"}, " and sfbk= :sfbk "},
        {{"2026-01-01", "2026-12-31"}, rq},
    };
    FeeQueries queries(p.dbh());
    for (const Case &c : cases) {
        db::Query plain(&p.conn());
        plain.setSql("select * from jx_fyb where 1=1 " + c.conditions + " order by djh ");
        if (!c.filter.from.isEmpty())
            plain.setParam("rq0", QDate::fromString(c.filter.from, Qt::ISODate));
        if (!c.filter.to.isEmpty())
            plain.setParam("rq1", QDate::fromString(c.filter.to, Qt::ISODate));
        // Both are set in every case, also where the conditions do not name them.
        plain.setParam("t", c.filter.text);
        plain.setParam("sfbk", c.filter.kind);
        plain.open();
        const QStringList expected = iids(plain);
        const FeeQueries::Totals t = queries.openReceipts(c.filter);
        // The lists are compared in order, so a missing row, an extra one or a changed sequence
        // fails alike.
        EXPECT_EQ(iids(dbhouse->qfycx), expected) << c.filter.from.toStdString() << ".." << c.filter.to.toStdString();
        EXPECT_EQ(t.count, expected.size());
    }

    // the receipt list the main menu prepares, over the last 360 days
    const QDate today(2025, 3, 25);
    PrepareReceiptList(today);
    db::Query plain(&p.conn());
    plain.setSql("select * from jx_fyb where djrq>= :rq0 and djrq<= :rq1 order by djh");
    plain.setParam("rq0", today.addDays(-360));
    plain.setParam("rq1", today);
    plain.open();
    const QStringList expected = iids(plain);
    EXPECT_EQ(expected.size(), 7);
    EXPECT_EQ(iids(dbhouse->qfycx), expected);
}
