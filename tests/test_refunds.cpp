/*
 * Tests student refunds at two levels: LegacyRefunds called directly for the query, the amount
 * check and the database write, and the list window with its modal refund dialog driven through
 * their widgets. Each test starts from the same five jx_xyb rows, dated relative to today so that
 * the 180-day default range picks the same ones on any day. Window tests register a whenModal
 * handler before the click that opens the dialog, then judge the outcome by Msg::log() and by SQL.
 * The list is shared state: LegacyRefunds::run, the window and listedNumbers() all work on
 * dbhouse->qtkcx.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/DbGrid.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/SelectedRowId.h"
#include "students/LegacyRefunds.h"
#include "core/FormKit.h"
#include "students/TFormxytkglcx.h"
#include "students/TFormxztk.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// GoogleTest finds this by argument-dependent lookup, so it must stay in QString's own global
// namespace and not move into the anonymous one below. Failed comparisons then print readable
// text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class RefundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Msg::log().clear();
        // Each message is answered with true at once, so a test never waits for a user. The
        // answerer and the log are global, which is why TearDown resets both.
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        const QDate today = QDate::currentDate();
        // The rows cover the four states of sftf: X001 否, X002 and X003 是, X004 Null, X005 empty
        // text. X002 lies 200 days back, outside the default range, and the two stored refunds add
        // up to 300.25 + 100.5 = 400.75.
        legacy("X001", "张三", "zs", "110", today.addDays(-10), 3000, QVariant(), "否");
        legacy("X002", "张四", "zs2", "111", today.addDays(-200), 2000, 300.25, "是");
        legacy("X003", "李五", "lw", "112", today.addDays(-5), 1500, 100.5, "是");
        legacy("X004", "王六", "wl", "113", today.addDays(-1), 1000, QVariant(), QVariant());
        legacy("X005", "赵七", "zq", "114", today.addDays(-2), 1000, QVariant(), "");
    }
    void TearDown() override
    {
        Msg::setAnswerer(nullptr);
        Msg::log().clear();
    }
    void legacy(const char *no, const char *name, const char *py, const char *id, const QDate &bmrq, double sfbz,
                const QVariant &tkje, const QVariant &sftf)
    {
        // An invalid sftf is bound as Null while "" is bound as a text, which keeps X004 and X005
        // different. The name goes through fromUtf8 because the literals hold Chinese characters.
        p.exec("insert into jx_xyb(xybh,xyxm,pyzjh,sfzh,bmrq,sfbz,tkje,sftf) values(:no,:n,:py,:id,:b,:s,:t,:f)",
               {{"no", no}, {"n", QString::fromUtf8(name)}, {"py", py}, {"id", id}, {"b", bmrq}, {"s", sfbz},
                {"t", tkje}, {"f", sftf.isValid() ? QVariant(QString::fromUtf8(sftf.toByteArray())) : QVariant()}});
    }
    QStringList messages() const
    {
        QStringList t;
        for (const Msg::Shown &s : Msg::log())
            t << s.text;
        return t;
    }
    // Addresses the rows by index instead of stepping through the query, and gives the student
    // numbers in list order, so a comparison checks the order as well as the selection.
    QStringList listedNumbers()
    {
        QStringList out;
        db::Query &q = dbhouse->qtkcx;
        const int f = q.fieldIndex("xybh");
        for (int r = 0; r < q.recordCount(); ++r)
            out << db::Query::displayText(q.valueAt(r, f));
        return out;
    }

    // As a member it is constructed before SetUp runs, so the database is there when legacy()
    // inserts, and each test gets its own.
    TempProgram p;
};

TEST_F(RefundTest, QueryFiltersAndTotalsExactlyTheListedRows)
{
    using R = LegacyRefunds::Refunded;
    // The text matches the name or the pinyin code: "zs" finds both zs and zs2. The ID number must
    // match whole, so "11" finds nobody although five IDs begin with it. R::No lists X001 alone,
    // because a Null or empty sftf does not count as 否. A list without refunds totals "0", not an
    // empty text.
    struct Case {
        const char *text;
        bool range;
        const char *id;
        R refunded;
        const char *numbers;
        const char *total;
    } cases[] = {
        {"", false, "", R::All, "X001 X002 X003 X004 X005", "400.75"},
        {"", true, "", R::All, "X001 X003 X004 X005", "100.5"},
        {"张", false, "", R::All, "X001 X002", "300.25"},
        {"zs", false, "", R::All, "X001 X002", "300.25"},
        {"", false, "112", R::All, "X003", "100.5"},
        {"", false, "11", R::All, "", "0"},
        {"", false, "", R::Yes, "X002 X003", "400.75"},
        {"", false, "", R::No, "X001", "0"},
    };
    const QDate today = QDate::currentDate();
    for (const Case &c : cases) {
        LegacyRefunds::Criteria cr;
        cr.text = QString::fromUtf8(c.text);
        // Without a range both dates stay empty and X002 is listed too; with one, 200 days is
        // further back than 180 and it drops out.
        if (c.range) {
            cr.from = today.addDays(-180).toString("yyyy-MM-dd");
            cr.to = today.toString("yyyy-MM-dd");
        }
        cr.idNumber = c.id;
        cr.refunded = c.refunded;
        QString problem;
        const auto t = LegacyRefunds::run(p.dbh(), cr, &problem);
        ASSERT_TRUE(t.has_value());
        const QString numbers = listedNumbers().join(' ');
        EXPECT_EQ(numbers, QString::fromLatin1(c.numbers)) << c.text << "/" << c.id;
        // The expected count comes from the separators: five numbers joined by blanks hold four
        // blanks, so 4 + 1. An empty list has no blank either and would count as 1, hence the
        // separate case.
        EXPECT_EQ(t->count, numbers.isEmpty() ? 0 : numbers.count(' ') + 1);
        EXPECT_EQ(t->total, QString::fromLatin1(c.total)) << c.text << "/" << c.id;
        EXPECT_FALSE(dbhouse->qsum.isOpen());
    }
    LegacyRefunds::Criteria bad;
    // Only the end date is set, so the message must name that field and quote the text as typed.
    bad.to = "2024-99-01";
    QString problem;
    EXPECT_FALSE(LegacyRefunds::run(p.dbh(), bad, &problem).has_value());
    EXPECT_EQ(problem, QStringLiteral("到：“2024-99-01”不是有效的日期！"));
}

TEST_F(RefundTest, AmountChecksAndTheRecordedRefund)
{
    // An empty message stands for an accepted amount, since checkAmount then returns no value. The
    // cap is inclusive: 3000 passes and 3000.01 does not. Blanks around " 500 " are tolerated,
    // while a text of blanks alone counts as empty.
    struct Case {
        const char *amount;
        const char *message;
    } cases[] = {{"", "退款金额不能为空！"},
                 {"  ", "退款金额不能为空！"},
                 {"0", "退款金额不能为零！"},
                 {"0.00", "退款金额不能为零！"},
                 {"-", "退款金额：“-”不是有效的金额！"},
                 {"1.2.3", "退款金额：“1.2.3”不是有效的金额！"},
                 {"1e9", "退款金额：“1e9”不是有效的金额！"},
                 {"1,000", "退款金额：“1,000”不是有效的金额！"},
                 {"inf", "退款金额：“inf”不是有效的金额！"},
                 {"-20", "退款金额不能为负数！"},
                 {"5000", "退款金额不能大于收费标准3000！"},
                 {"3000.01", "退款金额不能大于收费标准3000！"},
                 {"3000", ""},
                 {" 500 ", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(LegacyRefunds::checkAmount(c.amount, 3000).value_or(QString()), QString::fromUtf8(c.message))
            << c.amount;

    const QVariant x001 = p.scalar("select iid from jx_xyb where xybh='X001'");
    LegacyRefunds::record(p.dbh(), x001, 3000, "500", QStringLiteral("转学"));
    EXPECT_EQ(p.scalar("select tkje from jx_xyb where xybh='X001'"), "500");
    // ssje is what remains of the fee standard: 3000 - 500 = 2500.
    EXPECT_EQ(p.scalar("select ssje from jx_xyb where xybh='X001'"), "2500");
    EXPECT_EQ(p.scalar("select tkyy||sftf from jx_xyb where xybh='X001'"), QStringLiteral("转学是"));
    // A second refund overwrites the first.
    LegacyRefunds::record(p.dbh(), x001, 3000, "700", QString());
    // Worked out from the standard again, 3000 - 700 = 2300; subtracting from the earlier 2500
    // would give 1800.
    EXPECT_EQ(p.scalar("select ssje from jx_xyb where xybh='X001'"), "2300");
    EXPECT_EQ(p.scalar("select tkje from jx_xyb where xybh='X002'"), "300.25");
    // a row that is gone: nothing written, the failure said
    EXPECT_THROW(LegacyRefunds::record(p.dbh(), 999999, 3000, "100", QString()), db::DbError);
}

TEST_F(RefundTest, RefundChangesOnlyTheChosenRowWhateverItsStudentNumber)
{
    // old rows whose numbers are missing, empty or differ only in letter case
    struct Row {
        // Several rows share a Null or empty number, and two differ only in case, so an update
        // that looked its row up by xybh could hit the wrong row, several or none. The names are
        // unique and serve to tell the rows apart.
        QVariant xybh;
        const char *name;
    } rows[] = {{QVariant(), "无号甲"}, {QVariant(), "无号乙"}, {QString(""), "空号甲"},
                {QString(""), "空号乙"}, {QString("ab1"), "小写"}, {QString("AB1"), "大写"}};
    for (const Row &r : rows)
        p.exec("insert into jx_xyb(xybh,xyxm,sfzh,bmrq,sfbz) values(:no,:n,:n,:b,2000)",
               {{"no", r.xybh}, {"n", QString::fromUtf8(r.name)}, {"b", QDate::currentDate()}});

    auto *w = new TFormxytkglcx;
    Formxytkglcx = w;
    showActive(w);
    for (const Row &r : rows) {
        const QString name = QString::fromUtf8(r.name);
        w->Edit1->setText(name);
        w->spSkinButton1->click();
        ASSERT_EQ(w->DBGrid1->model()->rowCount(), 1) << r.name;
        // Must be registered before the click on spSkinButton9, because the dialog runs inside
        // that click.
        whenModal([](QWidget *d) {
            auto *dlg = qobject_cast<TFormxztk *>(d);
            dlg->Edit3->setText("300");
            dlg->spSkinButton2Click();
        });
        w->spSkinButton9->click();
        EXPECT_EQ(messages().last(), QStringLiteral("退款成功！"));
        // The count shows that no sibling row was written along with the chosen one; the next
        // check shows that it was the right one.
        EXPECT_EQ(p.scalar("select count(*) from jx_xyb where tkje=300"), "1") << r.name;
        EXPECT_EQ(p.scalar("select xyxm from jx_xyb where tkje=300"), name);
        // Clears the marker amount, otherwise the next round would count 2 rows at 300.
        p.exec("update jx_xyb set tkje=null where tkje=300");
    }

    // more than the fee standard, or negative: refused, nothing written, the dialog stays
    w->Edit1->setText(QStringLiteral("大写"));
    w->spSkinButton1->click();
    QStringList seen;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxztk *>(d);
        for (const char *typed : {"5000", "-20"}) {
            // Emptied before each attempt so that messages() holds just the answer to the amount
            // typed last.
            Msg::log().clear();
            dlg->Edit3->setText(typed);
            dlg->spSkinButton2Click();
            seen << messages().join('/') << (dlg->isVisible() ? "open" : "closed");
        }
        // Both refusals leave the dialog open, so it has to be cancelled here for the click that
        // opened it to return.
        dlg->spSkinButton1->click();
    });
    w->spSkinButton9->click();
    EXPECT_EQ(seen, (QStringList{"退款金额不能大于收费标准2000！", "open", "退款金额不能为负数！", "open"}));
    // X002 and X003 carry refunds from SetUp, so the condition narrows the check to the rows added
    // in this test.
    EXPECT_EQ(p.scalar("select group_concat(xyxm||tkje) from jx_xyb where tkje is not null and (xybh is null or xybh in ('', 'ab1', 'AB1'))"), "");
    w->close();
    QApplication::processEvents();
}

TEST_F(RefundTest, WithoutAFeeStandardOnlyTheCapIsLeftOut)
{
    // Null, empty, blank and non-numeric fees all mean that there is no standard, while a stored 0
    // is a real one. The difference decides the cap: 200 is accepted without a standard but
    // exceeds a standard of 0.
    struct Stored {
        QVariant sfbz;
        std::optional<double> standard;
    } stored[] = {{QVariant(), std::nullopt},         {QString(""), std::nullopt}, {QString("  "), std::nullopt},
                  {QString("无"), std::nullopt},       {0, 0.0},                     {2000, 2000.0},
                  {QString("1500.5"), 1500.5}};
    for (const Stored &s : stored)
        EXPECT_EQ(LegacyRefunds::feeStandard(s.sfbz), s.standard) << s.sfbz.toString().toStdString();

    // the other checks stay; a stored standard of 0 is a standard
    struct Case {
        const char *amount;
        std::optional<double> standard;
        const char *message;
    } cases[] = {{"200", std::nullopt, ""},
                 {"999999", std::nullopt, ""},
                 {"", std::nullopt, "退款金额不能为空！"},
                 {"0", std::nullopt, "退款金额不能为零！"},
                 {"-5", std::nullopt, "退款金额不能为负数！"},
                 {"200", 0.0, "退款金额不能大于收费标准0！"}};
    for (const Case &c : cases)
        EXPECT_EQ(LegacyRefunds::checkAmount(c.amount, c.standard).value_or(QString()), QString::fromUtf8(c.message))
            << c.amount;

    // through the list and its dialog: recorded, and what the school keeps is unknown
    for (const QVariant &sfbz : {QVariant(), QVariant(QString(""))})
        p.exec("insert into jx_xyb(xybh,xyxm,sfzh,bmrq,sfbz) values('L1','老学员','120',:b,:s)",
               {{"b", QDate::currentDate()}, {"s", sfbz}});
    auto *w = new TFormxytkglcx;
    Formxytkglcx = w;
    showActive(w);
    w->Edit1->setText(QStringLiteral("老学员"));
    w->spSkinButton1->click();
    ASSERT_EQ(w->DBGrid1->model()->rowCount(), 2);
    for (int row : {0, 1}) {
        w->DBGrid1->setCurrentRow(row);
        // The row is chosen in code here, not by a click, so the id is taken from the record qtkcx
        // now stands on. Both rows carry the number L1, and iid is what tells them apart.
        SelectedRowId = dbhouse->qtkcx.value("iid").toLongLong();
        Msg::log().clear();
        whenModal([](QWidget *d) {
            auto *dlg = qobject_cast<TFormxztk *>(d);
            dlg->Edit3->setText("200");
            dlg->spSkinButton2Click();
        });
        w->spSkinButton9->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("退款成功！")});
    }
    // The middle 1 is "ssje is null": with no standard there is nothing to subtract the 200 from,
    // so the amount kept stays Null instead of becoming -200 or 0.
    EXPECT_EQ(p.rows("select tkje, ssje is null, sftf from jx_xyb where xybh='L1'"),
              (QStringList{QStringLiteral("200|1|是"), QStringLiteral("200|1|是")}));
    w->close();
    QApplication::processEvents();
}

TEST_F(RefundTest, ListWindowRefundsTheCurrentStudent)
{
    auto *w = new TFormxytkglcx;
    Formxytkglcx = w;
    showActive(w);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w->Edit2->text(), today.addDays(-180).toString("yyyy-MM-dd"));
    EXPECT_EQ(w->Edit3->text(), today.toString("yyyy-MM-dd"));
    EXPECT_TRUE(w->rbb3->isChecked());
    EXPECT_EQ(w->StatusBar1->text(1), "4");
    EXPECT_EQ(w->StatusBar1->text(3), ""); // the total waits for the first query
    EXPECT_EQ(listedNumbers().join(' '), "X001 X003 X004 X005");

    // Click the second row (X003), then refund it.
    const QRect cell = w->DBGrid1->visualRect(w->DBGrid1->model()->index(1, 1));
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(SelectedRowId, p.scalar("select iid from jx_xyb where xybh='X003'").toLongLong());

    QStringList shown;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxztk *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新增退款"));
        // Copied while the dialog is open and compared after it has closed. The amount box opens
        // with the refund already stored, 100.5.
        shown = {dlg->Edit1->text(), dlg->Edit2->text(), dlg->Edit3->text(), dlg->Edit4->text()};
        EXPECT_TRUE(dlg->Edit1->isReadOnly() && dlg->Edit2->isReadOnly());
        dlg->Edit3->clear();
        // One opening of the dialog takes three attempts: empty, zero, then 500. The first two
        // leave it open, and the log must later show the three messages in this order.
        dlg->spSkinButton2Click();
        EXPECT_EQ(dlg->focusWidget(), dlg->Edit3);
        dlg->Edit3->setText("0");
        dlg->spSkinButton2Click();
        dlg->Edit3->setText("500");
        dlg->Edit4->setText(QStringLiteral("转学"));
        dlg->spSkinButton2Click();
        EXPECT_FALSE(dlg->isVisible());
    });
    w->spSkinButton9->click();
    EXPECT_EQ(shown, (QStringList{"X003", QStringLiteral("李五"), "100.5", ""}));
    EXPECT_EQ(messages(), (QStringList{"退款金额不能为空！", "退款金额不能为零！", "退款成功！"}));
    // 1500 - 500 = 1000.
    EXPECT_EQ(p.scalar("select ssje from jx_xyb where xybh='X003'"), "1000");
    // The list was re-opened and stands on the refunded student again.
    EXPECT_EQ(dbhouse->qtkcx.text("xybh"), "X003");
    EXPECT_EQ(w->DBGrid1->currentRow(), 1);
    // and its count and refund total follow the refund
    EXPECT_EQ(w->StatusBar1->text(1), "4");
    // X003 is the one listed row with a refund, so the total is its new 500, which replaces the
    // 100.5. The 300.25 of X002 lies outside the range.
    EXPECT_EQ(w->StatusBar1->text(3), "500");

    // Cancel writes nothing.
    whenModal([](QWidget *d) { qobject_cast<TFormxztk *>(d)->spSkinButton1->click(); });
    w->spSkinButton9->click();
    EXPECT_EQ(p.scalar("select tkje from jx_xyb where xybh='X003'"), "500");

    // Filter "未退费学员" then query.
    w->rbb2->setChecked(true);
    w->spSkinButton1->click();
    // X003 now has 是, and X004 and X005 hold Null and empty text, so X001 is the one row left with
    // 否.
    EXPECT_EQ(listedNumbers().join(' '), "X001");
    EXPECT_EQ(w->StatusBar1->text(1), "1");
    EXPECT_EQ(w->StatusBar1->text(3), "0");

    // Refund and export on an empty list do nothing.
    w->Edit4->setText("nobody");
    w->spSkinButton1->click();
    Msg::log().clear();
    // No modal handler is registered for these clicks, as neither may open a dialog while the list
    // is empty.
    w->spSkinButton9->click();
    w->spSkinButton6->click();
    EXPECT_TRUE(messages().isEmpty());

    w->close();
    // The event pass lets the work posted by close() finish; after it the global pointer must be
    // null and the list query closed.
    QApplication::processEvents();
    EXPECT_EQ(Formxytkglcx, nullptr);
    EXPECT_FALSE(dbhouse->qtkcx.isOpen());
}

TEST_F(RefundTest, AWriteAnotherToolsTriggerDropsTheRefund)
{
    // ifnull is needed because joining a Null with || makes the whole text Null, which would hide
    // the row's other values from the comparison.
    const QString rows = QStringLiteral("select xybh||'|'||ifnull(tkje,'')||'|'||ifnull(sftf,'') from jx_xyb order by xybh");
    const QStringList before = p.rows(rows);
    const QVariant x001 = p.scalar("select iid from jx_xyb where xybh='X001'");
    ExpectDroppedWritesSaveNothing(p, {{"before update on jx_xyb", [&] {
        LegacyRefunds::record(p.dbh(), x001, 3000, "500", QString());
    }}}, [&] { return p.rows(rows); });
    // raise(ignore) makes SQLite skip the row without an error: the update succeeds but changes
    // nothing. The refund code therefore has to notice the missing write itself.
    p.exec("create trigger mytool_skip before update on jx_xyb begin select raise(ignore); end");

    // the dialog says why instead of reporting the refund done
    auto *w = new TFormxytkglcx;
    Formxytkglcx = w;
    showActive(w);
    bool stayed = false;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxztk *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit3->setText("500");
        dlg->spSkinButton2Click();
        // Read inside the handler, before the cancel click, since the dialog is closed by the time
        // the outer click returns.
        stayed = dlg->isVisible();
        dlg->spSkinButton1->click();
    });
    w->spSkinButton9->click();
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().contains(QStringLiteral("什么也没有保存"))) << messages().first().toStdString();
    EXPECT_FALSE(messages().contains(QStringLiteral("退款成功！")));
    EXPECT_EQ(p.rows(rows), before);
    w->close();
    QApplication::processEvents();
}

TEST_F(RefundTest, DialogKeysAndEnter)
{
    TFormxztk d;
    showActive(&d);
    d.Edit3->setFocus();
    // Typed key by key so that the input filter sees each character: "-", "a" and "," are dropped,
    // the rest gives 12.56. Setting the text in code would not send any keys.
    QTest::keyClicks(d.Edit3, "-12a.5,6");
    EXPECT_EQ(d.Edit3->text(), "12.56"); // no sign, no separator, two decimals at most
    QTest::keyClick(d.Edit3, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Edit4);
    d.Edit1->setFocus();
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Edit2);
}

TEST_F(RefundTest, HiddenMenuItemOpensTheList)
{
    // Dispatch creates the window and sets the global pointer itself, unlike the tests above,
    // which do both by hand.
    Dispatch(QStringLiteral("s_tkgl"));
    ASSERT_NE(Formxytkglcx, nullptr);
    EXPECT_EQ(Formxytkglcx->windowTitle(), QStringLiteral("学员退款信息管理"));
    Formxytkglcx->close();
    QApplication::processEvents();
    EXPECT_EQ(Formxytkglcx, nullptr);
}

} // namespace
