/*
 * Exercises opening balances against a temporary database, first through the OpeningBalances class
 * and then through the list window and its dialogs. Balances are rows of x_qcjeb, and each write
 * must also bring the totals in the student's row of xjx_xyb up to date, so the tests read both
 * tables back. The fixture stores one student whose totals agree with his receipts. Message boxes
 * are answered by the fixture, and a handler for a modal dialog is registered with whenModal
 * before the click that opens it.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/helpers/PickListDialog.h"
#include "fees/OpeningBalances.h"
#include "fees/TFormqcjegl.h"
#include "fees/TFormxgqcje.h"
#include "fees/TFormxzqcje.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// kId belongs to the student SetUp stores. kOther has no student row until the look-up test
// inserts one.
const QString kId = QStringLiteral("110101199001011234");
const QString kOther = QStringLiteral("110101199202022345");

// Each test gets a new fixture object and with it a new temporary database, so no test sees rows
// of another.
class OpeningBalancesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answerer reads answerYes when a question appears, so a test can switch from No to
        // Yes halfway. Messages that are not yes/no questions get true.
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
        // tuition 3000, tuition receipts of 1000, retake fees of 80, other fees of 30
        p.exec("insert into xjx_xyb(xyxm,pyzjh,sfzh,xfje,yfkje,qkje,bkje,qtje,bmrq) "
               "values('张三','ZS',:sfzh,3000,1000,2000,80,30,'2025-01-01')",
               {{"sfzh", kId}});
        // The receipts add up to the totals stored above: 600 + 400 is yfkje, 80 is bkje and 30 is
        // qtje, while 3000 - 1000 leaves qkje at 2000. Change one side and the other must follow.
        receipt("CW1", "否", 600);
        receipt("CW2", "否", 400);
        receipt("CW3", "是", 80);
        receipt("CW4", "其它", 30);
    }
    // The answerer holds a pointer to this fixture and must not outlive it.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    void receipt(const QString &djh, const QString &kind, double total)
    {
        p.exec("insert into jx_fyb(djh,djrq,sqr,sfzh,sfbk,zje,fybz,sfzf) "
               "values(:djh,'2025-02-01','张三',:sfzh,:sfbk,:zje,'收入','否')",
               {{"djh", djh}, {"sfzh", kId}, {"sfbk", kind}, {"zje", total}});
    }
    // Returns the totals as text in the fixed order yfkje, qkje, bkje, qtje, which the expected
    // lists follow. The column name is put in with arg because SQL cannot bind an identifier.
    QStringList totals()
    {
        QStringList t;
        for (const char *c : {"yfkje", "qkje", "bkje", "qtje"})
            t << p.scalar(QStringLiteral("select %1 from xjx_xyb where sfzh=:s").arg(c), {{"s", kId}});
        return t;
    }
    QStringList messages()
    {
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }
    std::unique_ptr<TFormqcjegl> openList()
    {
        std::unique_ptr<TFormqcjegl> w(new TFormqcjegl);
        // The unique_ptr owns the window. If closing it also deleted it, it would be freed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(w.get());
        return w;
    }

    TempProgram p;
    // Questions are answered No unless a test sets this.
    bool answerYes = false;
};

TEST_F(OpeningBalancesTest, EachKindRewritesOnlyItsColumns)
{
    OpeningBalances b(p.dbh());
    // 500 under 否 raises yfkje from 1000 to 1500 and lowers qkje to 3000 - 1500 = 1500. 20 under 是
    // makes bkje 100, and -10 under 其它 makes qtje 20, so a negative balance is accepted. Deleting
    // the balance must bring back the starting figures.
    struct Case {
        QString kind;
        QString amount;
        QStringList after;   // yfkje, qkje, bkje, qtje
        QStringList removed; // after the delete
    } cases[] = {
        {"否", "500", {"1500", "1500", "80", "30"}, {"1000", "2000", "80", "30"}},
        {"是", "20", {"1000", "2000", "100", "30"}, {"1000", "2000", "80", "30"}},
        {"其它", "-10", {"1000", "2000", "80", "20"}, {"1000", "2000", "80", "30"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // add returns a problem when it refuses and nothing when it has stored the balance, so
        // false means success here.
        EXPECT_FALSE(b.add({kId, "张三", c.amount, c.kind}));
        EXPECT_EQ(totals(), c.after);
        // The table is empty at the end of each pass, so the highest iid is the row just added.
        const qint64 iid = p.scalar("select max(iid) from x_qcjeb").toLongLong();
        // The ID and the kind go along with the row's iid: they name the student and the columns
        // to bring up to date.
        b.remove(iid, kId, c.kind);
        EXPECT_EQ(totals(), c.removed);
        EXPECT_EQ(p.count("x_qcjeb"), 0);
    }
}

TEST_F(OpeningBalancesTest, SecondBalanceOfAKindIsRefused)
{
    OpeningBalances b(p.dbh());
    EXPECT_FALSE(b.add({kId, "张三", "500", "否"}));
    auto refused = b.add({kId, "张三", "700", "否"});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QStringLiteral("此身份证号，已经输入过期初金额，不能再保存！"));
    // One balance is allowed for each pair of ID and kind, so the same student can still get one
    // under 是. The refused 700 leaves no trace in the totals.
    EXPECT_FALSE(b.add({kId, "张三", "20", "是"}));
    EXPECT_EQ(p.count("x_qcjeb"), 2);
    EXPECT_EQ(totals(), (QStringList{"1500", "1500", "100", "30"}));
}

TEST_F(OpeningBalancesTest, BlanksAroundIdAndNameAreNotASecondStudent)
{
    OpeningBalances b(p.dbh());
    // The ID starts with an ideographic space, U+3000, which has to be trimmed like an ordinary
    // blank. Otherwise the next add would take the same ID for a new one.
    EXPECT_FALSE(b.add({QStringLiteral("\u3000") + kId + QStringLiteral(" "), QStringLiteral(" 张三 "), "500", "否"}));
    auto refused = b.add({kId, "张三", "700", "否"});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QStringLiteral("此身份证号，已经输入过期初金额，不能再保存！"));
    // The query compares with the trimmed ID and name, so a row stored with its blanks would not
    // be counted.
    EXPECT_EQ(p.scalar("select count(*) from x_qcjeb where sfzh=:s and xm=:x", {{"s", kId}, {"x", QStringLiteral("张三")}}), "1");
    // the student's total follows the balance stored under the trimmed ID
    EXPECT_EQ(totals(), (QStringList{"1500", "1500", "80", "30"}));
}

TEST_F(OpeningBalancesTest, UnknownIdNumberIsStoredAndChangesNoStudent)
{
    OpeningBalances b(p.dbh());
    // An ID without a student is no error: the balance is stored and listed, and there is simply
    // no total to change.
    EXPECT_FALSE(b.add({kOther, "李四", "300", "否"}));
    EXPECT_EQ(p.count("x_qcjeb"), 1);
    EXPECT_EQ(totals(), (QStringList{"1000", "2000", "80", "30"}));
    // The name filter accepts the beginning of a name, and 所有 lets every kind through.
    const OpeningBalances::Totals t = b.openList("李", "所有");
    EXPECT_EQ(t.count, 1);
    EXPECT_DOUBLE_EQ(t.sum, 300);
}

TEST_F(OpeningBalancesTest, ChecksInOrderAndABadAmountStoresNothing)
{
    // Each row fills in one field more than the row before, and the message moves on to the next
    // empty field. The first row has everything empty, so it shows that the ID is checked first.
    // modify must run the same checks in the same order.
    struct Case {
        OpeningBalanceForm form;
        QString message;
    } cases[] = {
        {{"", "", "", ""}, "身份证号不能为空！"},
        {{kId, "", "", ""}, "姓名不能为空！"},
        {{kId, "张三", "", "否"}, "期初金额不能为空！"},
        {{kId, "张三", "5", ""}, "是否补考费不能为空！"},
    };
    OpeningBalances b(p.dbh());
    for (const Case &c : cases) {
        auto problem = b.add(c.form);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, c.message);
        auto modify = b.modify(c.form);
        ASSERT_TRUE(modify);
        EXPECT_EQ(modify->message, c.message);
    }
    // a refused amount names the field and the text, and stores nothing
    for (const char *bad : {"1-2", "1e3", "1,000", "12.345", "12345678901"}) {
        // Refused are a minus inside the number, an exponent, a thousands separator, a third
        // decimal and an eleventh integer digit.
        auto problem = b.add({kId, "张三", QString::fromLatin1(bad), "否"});
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, QStringLiteral("期初金额：“%1”不是有效的金额！").arg(QString::fromLatin1(bad)));
        EXPECT_EQ(problem->field, OpeningBalanceField::Amount);
    }
    EXPECT_EQ(p.count("x_qcjeb"), 0);
    EXPECT_EQ(totals(), (QStringList{"1000", "2000", "80", "30"}));
}

TEST_F(OpeningBalancesTest, FailedRecomputeLeavesTheBalanceUnstored)
{
    // the totals' update fails: the insert before it must not stay behind
    p.exec("create trigger no_update before update on xjx_xyb begin select raise(abort, 'locked'); end");
    OpeningBalances b(p.dbh());
    // In SQLite raise(abort) undoes just the failing statement. The insert that ran earlier
    // disappears only if add rolls back a transaction that holds both writes.
    EXPECT_THROW(b.add({kId, "张三", "500", "否"}), db::DbError);
    EXPECT_EQ(p.count("x_qcjeb"), 0);
}

TEST_F(OpeningBalancesTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    OpeningBalances b(p.dbh());
    // This balance gives modify and remove a row to work on. It is of kind 是 so that the adds of
    // kind 否 below are not refused as repeated.
    ASSERT_FALSE(b.add({kId, "张三", "20", "是"}));
    const qint64 stored = p.scalar("select iid from x_qcjeb").toLongLong();
    // Balances and totals are compared together, so a write that reaches only one of the two
    // tables shows up.
    auto snapshot = [this] { return p.rows("select sfzh||'|'||qcje||'|'||sfbk from x_qcjeb") + totals(); };
    const QStringList before = snapshot();
    // Each entry names a write for a trigger to drop and the call that makes it. Such a write
    // fails without an error, so the code has to notice that no row changed. The entries for
    // xjx_xyb drop the second write, when the balance itself has already been written.
    ExpectDroppedWritesSaveNothing(p, {
        {"before insert on x_qcjeb", [&] { b.add({kId, "张三", "500", "否"}); }},
        {"before update on xjx_xyb", [&] { b.add({kId, "张三", "500", "否"}); }},
        {"before update on x_qcjeb", [&] { b.modify({kId, "张三", "50", "是"}); }},
        {"before update on xjx_xyb", [&] { b.modify({kId, "张三", "50", "是"}); }},
        {"before delete on x_qcjeb", [&] { b.remove(stored, kId, "是"); }},
        {"before update on xjx_xyb", [&] { b.remove(stored, kId, "是"); }},
    }, snapshot);

    // the new-balance dialog says why and keeps what was typed instead of
    // clearing it for the next balance as after a save
    p.exec("create trigger mytool_skip before insert on x_qcjeb begin select raise(ignore); end");
    auto w = openList();
    QString typed;
    // The handler runs inside the click on BitBtn2 further down, which returns once the dialog is
    // closed, so it can capture local variables by reference.
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzqcje *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit1->setText(kId);
        dlg->Edit2->setText(QStringLiteral("张三"));
        dlg->Edit3->setText("500");
        dlg->ComboBox1->setCurrentIndex(0);
        dlg->BitBtn1->click();
        typed = dlg->Edit1->text() + '|' + dlg->Edit3->text();
        answerYes = true; // drop what was typed on the way out
        dlg->BitBtn2->click();
    });
    w->BitBtn2->click();
    EXPECT_EQ(typed, kId + "|500");
    // This has to stop the test, because first() on an empty list is invalid.
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().contains(QStringLiteral("什么也没有保存"))) << messages().first().toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OpeningBalancesTest, ListNewModifyDelete)
{
    // Kind 是 with another ID keeps this row apart from the one added later, and the kind filter at
    // the end relies on it.
    p.exec("insert into x_qcjeb(sfzh,xm,qcje,sfbk) values(:s,'李四',300,'是')", {{"s", kOther}});
    auto w = openList();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("学员使用软件前已交费用管理(期初金额)"));
    EXPECT_FALSE(w->BitBtn3->isVisible());
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("所有"));
    EXPECT_EQ(w->StatusBar1->text(1), "1");
    EXPECT_EQ(w->StatusBar1->text(3), "300");

    // new: saves, clears and stays open for the next balance
    int shown = 0;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzqcje *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->ComboBox1->currentIndex(), -1);
        dlg->Edit1->setText(kId);
        dlg->Edit2->setText(QStringLiteral("张三"));
        dlg->Edit3->setFocus();
        // The letters are dropped while typing, which leaves 500.
        QTest::keyClicks(dlg->Edit3, "5a0b0");
        EXPECT_EQ(dlg->Edit3->text(), "500");
        dlg->ComboBox1->setCurrentIndex(0);
        dlg->BitBtn1->click();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->Edit1->text().isEmpty());
        EXPECT_TRUE(dlg->Edit3->text().isEmpty());
        EXPECT_EQ(dlg->ComboBox1->currentIndex(), -1);
        // An ASSERT in the handler leaves only the handler. The flag lets the test notice a dialog
        // that never came up or was of the wrong type.
        shown = dlg->isVisible();
        dlg->BitBtn2->click();
    });
    w->BitBtn2->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
    // the figures follow the new row at once, not only after the next 查询
    EXPECT_EQ(w->StatusBar1->text(1), "2");
    EXPECT_EQ(w->StatusBar1->text(3), "800");
    EXPECT_EQ(totals(), (QStringList{"1500", "1500", "80", "30"}));

    // modify (the hidden button) the new row
    w->DBGrid1->setCurrentRow(1);
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxgqcje *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Edit1->text(), kId);
        // The ID and the kind are locked, so a modify changes the amount alone and the totals
        // concerned stay those of the same student and kind.
        EXPECT_TRUE(dlg->Edit1->isReadOnly());
        EXPECT_FALSE(dlg->ComboBox1->isEnabled());
        EXPECT_EQ(dlg->ComboBox1->currentText(), QStringLiteral("否"));
        EXPECT_EQ(dlg->Edit3->text(), "500");
        dlg->Edit3->setText("800");
        dlg->BitBtn1->click();
    });
    // click() works on a hidden button as long as it is enabled.
    w->BitBtn3->click();
    EXPECT_EQ(p.scalar("select qcje from x_qcjeb where sfzh=:s", {{"s", kId}}), "800");
    // 800 now stands in place of 500: 1000 + 800 = 1800 is paid and 3000 - 1800 = 1200 is left.
    EXPECT_EQ(totals(), (QStringList{"1800", "1200", "80", "30"}));

    // delete: No keeps it, Yes removes it and its share of the totals
    w->DBGrid1->setCurrentRow(1);
    // answerYes is still false, so this first question is answered No.
    w->BitBtn4->click();
    EXPECT_EQ(p.count("x_qcjeb"), 2);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log().first().text, QStringLiteral("您确定要删除你选择的这条记录吗？"));
    EXPECT_EQ(Msg::log().first().title, QStringLiteral("询问"));
    answerYes = true;
    w->BitBtn4->click();
    EXPECT_EQ(p.count("x_qcjeb"), 1);
    EXPECT_EQ(totals(), (QStringList{"1000", "2000", "80", "30"}));
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);

    // The remaining balance is of kind 是, so this filter leaves the list empty.
    w->ComboBox1->setEditText(QStringLiteral("否"));
    w->BitBtn1->click();
    EXPECT_EQ(w->StatusBar1->text(1), "0");
    EXPECT_EQ(w->StatusBar1->text(3), "0");
    // The two delete questions are still in the log and would spoil the check for silence.
    Msg::log().clear();
    w->BitBtn4->click(); // nothing listed: no question
    w->BitBtn5->click();
    EXPECT_TRUE(messages().isEmpty());
}

// 82 balances of 0.01 add up to 0.820000000000001 in binary: the list shows 0.82.
TEST_F(OpeningBalancesTest, TheTotalIsShownToTheCent)
{
    // Each row gets its own ID, as a student can have one balance of a kind. Adding i to 10000
    // keeps the ID at eighteen characters.
    for (int i = 0; i < 82; ++i)
        p.exec("insert into x_qcjeb(sfzh,xm,qcje,sfbk) values(:s,'李四',0.01,'其它')",
               {{"s", QStringLiteral("1101011990010%1").arg(10000 + i)}});
    auto w = openList();
    EXPECT_EQ(w->StatusBar1->text(1), "82");
    EXPECT_EQ(w->StatusBar1->text(3), "0.82");
}

TEST_F(OpeningBalancesTest, AmountsAreShownToTheCent)
{
    // 2.675 lies just below the tie in binary but must be shown as 2.68, and -0.005 as -0.01. 1e15
    // must appear in plain digits, without an exponent.
    const double stored[] = {100.0 / 3, 2.675, -0.005, 1e15};
    for (double qcje : stored)
        p.exec("insert into x_qcjeb(sfzh,xm,qcje,sfbk) values(:s,'李四',:q,'其它')", {{"s", kOther}, {"q", qcje}});
    auto w = openList();
    EXPECT_EQ(ColumnTexts(w->DBGrid1, QStringLiteral("期初金额")),
              (QStringList{"33.33", "2.68", "-0.01", "1000000000000000"}));
}

TEST_F(OpeningBalancesTest, StudentLookUp)
{
    TFormxzqcje dlg;
    showActive(&dlg);
    // The ID edit also takes the search text, here the start of a name. A single match is filled
    // in without a pick list.
    dlg.Edit1->setText(QStringLiteral("张"));
    dlg.BitBtn3->click();
    EXPECT_EQ(dlg.Edit2->text(), QStringLiteral("张三"));
    EXPECT_EQ(dlg.Edit1->text(), kId);
    EXPECT_FALSE(dbhouse->qdcxy.isOpen());

    dlg.Edit1->setText(QStringLiteral("王"));
    dlg.BitBtn3->click();
    EXPECT_EQ(messages(), QStringList{"没有查询到您要的数据！"});

    // several students: the pick list chooses
    p.exec("insert into xjx_xyb(xyxm,pyzjh,sfzh,bmrq) values('张四','ZS',:s,'2025-02-01')", {{"s", kOther}});
    // This matches pyzjh, which is ZS for both students, so the case of the letters does not
    // matter.
    dlg.Edit1->setText(QStringLiteral("zs"));
    whenModal([](QWidget *d) {
        auto *pick = qobject_cast<PickListDialog *>(d);
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->list()->recordCount(), 2);
        // Row 1 is the student inserted last, which the ID check at the end confirms.
        pick->grid()->setCurrentRow(1);
        pick->select();
    });
    dlg.BitBtn3->click();
    EXPECT_EQ(dlg.Edit2->text(), QStringLiteral("张四"));
    EXPECT_EQ(dlg.Edit1->text(), kOther);
}

TEST_F(OpeningBalancesTest, MenuItemOpensTheList)
{
    Dispatch(QStringLiteral("N18"));
    ASSERT_NE(Formqcjegl, nullptr);
    EXPECT_TRUE(dbhouse->qksje.isOpen());
    Formqcjegl->close();
    EXPECT_EQ(Formqcjegl, nullptr);
    // Deferred deletion waits for the event loop, which does not run here, so it is forced before
    // the query is expected to be closed. The window pointer, in contrast, is already null right
    // after close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dbhouse->qksje.isOpen());
}

} // namespace
