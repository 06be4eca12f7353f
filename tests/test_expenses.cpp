/*
 * Tests the expense vouchers from the entry dialog through the service to the table jx_fybzc, and
 * from there to the list, the print buffer and the rendered PDF. The fixture gives a test a
 * temporary database, a fixed operator and scripted answers to message boxes. Tests drive the real
 * widgets by setting fields and clicking buttons, then compare the message log, the focus and the
 * stored rows. Starting rows are often inserted by SQL, which allows states the dialog refuses.
 * The operator must be set before a dialog is prepared, because voucher number and handler come
 * from it.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/helpers/VoucherNo.h"
#include "core/Msg.h"
#include "core/report/ReportEngine.h"
#include "fees/ArrearsService.h"
#include "fees/ExpenseService.h"
#include "fees/TFormfyzcgl.h"
#include "fees/TFormxzfy.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace,
// where QString lives. Moved into the unnamed namespace below, it would no longer be picked up,
// and failures would print strings less readably.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Gives the current local date moved by offset days, negative for the past, in the form in which
// dates are stored and typed. today(-30) is thus the list's default start.
QString today(int offset = 0)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// Builds the part of a voucher number that stays the same for one operator on one day: 7 March
// 2024 gives ZC240307007. The last three digits are the operator id from SetUp, so the two must
// change together. Tests append the running number, as in 001.
QString stem()
{
    return "ZC" + QDate::currentDate().toString("yyMMdd") + "007";
}

class ExpenseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The code shows up as the handler in Edit3 and in column jsr, the id inside the voucher
        // number.
        CurrentOperatorCode = QStringLiteral("qmr");
        CurrentOperatorId = QStringLiteral("007");
        // Yes/no questions get whatever answerYes holds when they are asked, so a test can switch
        // it between two clicks. Other messages are simply confirmed.
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
        // Inserted against the name order on purpose: the dialog must list 李教练 first, which
        // insertion order would not give.
        p.exec("insert into jx_jlb(jlxm) values('王教练')");
        p.exec("insert into jx_jlb(jlxm) values('李教练')");
    }
    // The answerer holds a pointer to this fixture and must be removed before the fixture is
    // destroyed.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // Returns the texts of the logged messages in order, without titles. Comparing with a
    // one-element list therefore also proves that no second message came up. Tests with several
    // steps clear the log in between.
    QStringList messages()
    {
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }

    // Inserts straight into the table, past the service's checks. This makes duplicate numbers,
    // old dates, dates with a time and fractions of a cent possible. The amount goes into both je
    // and zje, and columns not named here keep their defaults.
    void voucher(const QString &number, const QString &date, const QString &applicant, const QString &type, double je)
    {
        p.exec("insert into jx_fybzc(djh,djrq,sqr,fylx,je,zje,jsr,sfzf,fybz) values(:d,:r,:s,:t,:j,:j,'qmr','否','支出')",
               {{"d", number}, {"r", date}, {"s", applicant}, {"t", type}, {"j", je}});
    }

    // The dialog as the list's 新增 prepares it.
    std::unique_ptr<TFormxzfy> newDialog()
    {
        // Prepared before it is shown, in the order used for a new voucher: number, date and
        // handler are in place when the test first looks. The caller owns the dialog.
        auto d = std::make_unique<TFormxzfy>();
        d->prepareNew(service.coachNames(), service.expenseTypes());
        showActive(d.get());
        return d;
    }

    // Fills what a save requires beyond the date, which prepareNew has already set, plus the
    // remark in Edit6. The type is free text, so this works with an empty type table too.
    void fillValid(TFormxzfy &d)
    {
        d.ComboBox1->setEditText(QStringLiteral("王教练"));
        d.ComboBox2->setEditText(QStringLiteral("办公费用"));
        d.Edit4->setText("120.5");
        d.Edit6->setText(QStringLiteral("打印纸"));
    }

    void installTemplate()
    {
        const QString source = RepoFile("report/stbx.rmf");
        ASSERT_TRUE(QFileInfo::exists(source));
        QDir(p.dir()).mkpath("report");
        // QFile::copy does not overwrite, so a template already there must go first or the copy
        // fails.
        QFile::remove(p.file("report/stbx.rmf"));
        ASSERT_TRUE(QFile::copy(source, p.file("report/stbx.rmf")));
    }

    // Must be declared before service, which is built from its database handle. Members are
    // destroyed in reverse, so the database also outlives the service.
    TempProgram p;
    ExpenseService service{p.dbh()};
    // The answer to the next yes/no question, read at the moment it is asked.
    bool answerYes = true;
};

TEST_F(ExpenseTest, NewVouchersOneAfterAnother)
{
    auto d = newDialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("新增费用"));
    EXPECT_EQ(d->Edit1->text(), stem() + "001");
    EXPECT_TRUE(d->Edit1->isReadOnly());
    EXPECT_EQ(d->Edit2->text(), today());
    EXPECT_EQ(d->Edit3->text(), "qmr");
    EXPECT_EQ(d->ComboBox1->count(), 2);
    EXPECT_EQ(d->ComboBox1->itemText(0), QStringLiteral("李教练")); // by name
    EXPECT_TRUE(d->ComboBox1->currentText().isEmpty());
    EXPECT_FALSE(d->BitBtn3->isVisible());
    EXPECT_FALSE(d->Edit7->isVisible());

    fillValid(*d);
    // Edit7 is hidden, yet its text is still saved: it comes back as C1 in column bkcx at the end
    // of the row.
    d->Edit7->setText("C1");
    d->BitBtn1->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("新增成功！")});
    // A successful save keeps the dialog open for the next voucher: the number moves from 001 to
    // 002, the entries are emptied and the focus returns to the date.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Edit1->text(), stem() + "002");
    EXPECT_TRUE(d->ComboBox1->currentText().isEmpty());
    EXPECT_TRUE(d->ComboBox2->currentText().isEmpty());
    EXPECT_TRUE(d->Edit4->text().isEmpty());
    EXPECT_TRUE(d->Edit6->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), d->Edit2);
    // In SQL, joining with || gives null as soon as one part is null. The match thus also shows
    // that the unset sfzh is stored as an empty string, not as null.
    EXPECT_EQ(p.scalar("select djh||'|'||djrq||'|'||sqr||'|'||fylx||'|'||je||'|'||zje||'|'||jsr||'|'||bzsm||'|'||sfzf||'|'||"
                       "fybz||'|'||sfzh||'|'||bkcx from jx_fybzc"),
              stem() + "001|" + today() + QStringLiteral("|王教练|办公费用|120.5|120.5|qmr|打印纸|否|支出||C1"));
}

TEST_F(ExpenseTest, ChecksInTheirOrderFocusTheField)
{
    auto d = newDialog();
    // Each row has one bad field and valid others, so the message and the focus can be tied to
    // that field.
    struct Case {
        QString date, applicant, type, amount, message;
        QWidget *focus;
    } cases[] = {
        {"", "甲", "工资", "1", QStringLiteral("单据日期不能为空！"), d->Edit2},
        {today(), "", "工资", "1", QStringLiteral("申请人不能为空！"), d->ComboBox1},
        {today(), "甲", "", "1", QStringLiteral("费用类型不能为空！"), d->ComboBox2},
        {today(), "甲", "工资", "", QStringLiteral("金额不能为空！"), d->Edit4},
        {today(), "甲", "工资", "0", QStringLiteral("金额不能为零！"), d->Edit4},
        {today(), "甲", "工资", "0.00", QStringLiteral("金额不能为零！"), d->Edit4},
    };
    for (const Case &c : cases) {
        Msg::log().clear();
        // Parks the focus in a field none of the rows expects. click() does not move the focus
        // itself, so finding it in the expected field proves that the check put it there.
        d->Edit5->setFocus();
        d->Edit2->setText(c.date);
        d->ComboBox1->setEditText(c.applicant);
        d->ComboBox2->setEditText(c.type);
        d->Edit4->setText(c.amount);
        d->BitBtn1->click();
        EXPECT_EQ(messages(), QStringList{c.message});
        // With an editable combo box the focus may be reported for the box or for the line edit
        // inside it, and both count.
        EXPECT_TRUE(c.focus->hasFocus() || c.focus->isAncestorOf(QApplication::focusWidget())) << c.message.toStdString();
    }
    // no amount, no date: the save names the field and the text, and writes nothing
    const struct {
        QString date, amount, message;
        QWidget *focus;
    } refused[] = {
        {today(), QStringLiteral("1.2.3"), QStringLiteral("金额：“1.2.3”不是有效的金额！"), d->Edit4},
        {today(), QStringLiteral("1e3"), QStringLiteral("金额：“1e3”不是有效的金额！"), d->Edit4},
        {today(), QStringLiteral("1,000"), QStringLiteral("金额：“1,000”不是有效的金额！"), d->Edit4},
        {today(), QStringLiteral("-50"), QStringLiteral("金额不能为负数！"), d->Edit4},
        {today(), QStringLiteral("12345678901"), QStringLiteral("金额：“12345678901”不是有效的金额！"), d->Edit4},
        {QStringLiteral("2024-02-30"), QStringLiteral("5"), QStringLiteral("单据日期：“2024-02-30”不是有效的日期！"), d->Edit2},
    };
    // Applicant and type are not set here: they still hold 甲 and 工资 from the last row of the first
    // loop, so only date and amount can be refused.
    for (const auto &c : refused) {
        Msg::log().clear();
        d->Edit5->setFocus();
        d->Edit2->setText(c.date);
        d->Edit4->setText(c.amount); // as if typed past the validator
        d->BitBtn1->click();
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_TRUE(c.focus->hasFocus()) << c.message.toStdString();
    }
    EXPECT_EQ(p.count("jx_fybzc"), 0);
}

TEST_F(ExpenseTest, ModifyChangesTheVoucherOfTheNumberInPlace)
{
    voucher("ZC240307007001", "2024-03-07", QStringLiteral("王教练"), QStringLiteral("工资"), 3000);
    // another tool's column on the voucher stays through the modify
    p.exec("alter table jx_fybzc add column audited integer default 0");
    // Set to something other than the default of 0. If the modify deleted the row and inserted a
    // new one, the column would fall back to 0.
    p.exec("update jx_fybzc set audited=1");
    const QString oldIid = p.scalar("select iid from jx_fybzc");
    auto list = std::make_unique<TFormfyzcgl>();
    showActive(list.get());
    // The list starts thirty days back and would hide this voucher of 2024. An empty start date
    // lifts the lower limit.
    list->Edit2->clear();
    list->BitBtn1->click();
    ASSERT_EQ(list->DBGrid1->model()->rowCount(), 1);
    bool closed = false;
    // Has to be set up before the click on BitBtn3, which opens the modal dialog. The callback
    // then plays the user, and closed records that the save shut the dialog, unlike a save of a
    // new voucher.
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<TFormxzfy *>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Edit1->text(), "ZC240307007001");
        EXPECT_EQ(d->Edit2->text(), "2024-03-07");
        EXPECT_EQ(d->Edit4->text(), "3000");
        EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("工资"));
        d->Edit4->setText("3200");
        d->BitBtn1->click();
        closed = !d->isVisible();
    });
    list->BitBtn3->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功！")});
    EXPECT_EQ(p.count("jx_fybzc"), 1);
    EXPECT_EQ(p.scalar("select iid from jx_fybzc"), oldIid);
    // Joining with '' makes SQLite turn the real number into text, hence 3200.0 here while the
    // dialog shows whole amounts without decimals.
    EXPECT_EQ(p.scalar("select je || '' from jx_fybzc where djh='ZC240307007001'"), "3200.0");
    EXPECT_EQ(p.scalar("select audited from jx_fybzc"), "1");
    EXPECT_EQ(list->DBGrid1->model()->rowCount(), 1);
}

// An earlier release, run twice on one folder, left two vouchers under one
// number: the modify of one replaces that one only.
TEST_F(ExpenseTest, ModifyOfOneOfTwoVouchersUnderOneNumberKeepsTheOther)
{
    voucher("ZC240307007001", "2024-03-07", QStringLiteral("王教练"), QStringLiteral("工资"), 3000);
    voucher("ZC240307007001", "2024-03-07", QStringLiteral("李教练"), QStringLiteral("油费"), 80);
    auto list = std::make_unique<TFormfyzcgl>();
    showActive(list.get());
    list->Edit2->clear();
    list->BitBtn1->click();
    ASSERT_EQ(list->DBGrid1->model()->rowCount(), 2);
    list->DBGrid1->setCurrentRow(1);
    // Date and number are equal in both vouchers, so the test does not assume which one is in the
    // second row but reads it from the query behind the grid.
    const QString applicant = dbhouse->qfyzc.text("sqr");
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<TFormxzfy *>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ComboBox1->currentText(), applicant);
        d->Edit4->setText("99");
        d->BitBtn1->click();
    });
    list->BitBtn3->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功！")});
    // Works out the untouched voucher from the chosen one: if 李教练 was selected, 李教练99.0 and
    // 王教练3000.0 must remain. Both sides are sorted, so row order does not matter.
    const QString other = applicant == QStringLiteral("王教练") ? QStringLiteral("李教练80.0") : QStringLiteral("王教练3000.0");
    QStringList expected{applicant + "99.0", other};
    expected.sort();
    EXPECT_EQ(p.rows("select sqr || je from jx_fybzc order by sqr || je"), expected);
}

TEST_F(ExpenseTest, ANewVoucherNeverReplacesTheStoredVoucherOfItsNumber)
{
    auto d = newDialog();
    const QString shown = d->Edit1->text();
    // another copy of the program stored a voucher under it meanwhile
    voucher(shown, today(), QStringLiteral("李教练"), QStringLiteral("工资"), 3000);
    fillValid(*d);
    d->BitBtn1->click();
    // 001 was taken after the dialog had shown it, so the save moves on to 002 and tells the user
    // about both numbers. The dialog then offers 003.
    const QString saved = stem() + "002";
    EXPECT_EQ(messages(), QStringList{QStringLiteral("新增成功！\n") + RenumberedNotice(shown, saved)});
    EXPECT_EQ(p.scalar("select sqr || je from jx_fybzc where djh=:d", {{"d", shown}}), QStringLiteral("李教练3000.0"));
    EXPECT_EQ(p.scalar("select sqr || je from jx_fybzc where djh=:d", {{"d", saved}}), QStringLiteral("王教练120.5"));
    EXPECT_EQ(d->Edit1->text(), stem() + "003");
    EXPECT_TRUE(d->isVisible());

    // through the service: only a modify replaces
    ExpenseForm f{saved, today(), "qmr", QStringLiteral("王教练"), QStringLiteral("工资"), "10", "", "", ""};
    // The form still carries 002, which exists by now. Saved as new it gets 003, and saved as a
    // modify it overwrites 002, whose amount falls from 120.5 to 10.
    auto r = service.save(f, SaveMode::New);
    ASSERT_FALSE(r.problem.has_value());
    EXPECT_FALSE(r.modified);
    EXPECT_EQ(r.number, stem() + "003");
    r = service.save(f, SaveMode::Modify);
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(r.number, saved);
    // The inner query sorts by number first, so the joined text comes out in a predictable order.
    EXPECT_EQ(p.scalar("select group_concat(djh || '=' || je) from (select djh, je from jx_fybzc order by djh)"),
              shown + "=3000.0," + saved + "=10.0," + stem() + "003=10.0");
}

TEST_F(ExpenseTest, AFailedWriteKeepsTheStoredVoucher)
{
    voucher("ZC240307007001", "2024-03-07", QStringLiteral("王教练"), QStringLiteral("工资"), 3000);
    // RAISE(ABORT) makes the update itself fail, so the modify has to throw instead of returning a
    // result, and the old amount of 3000 must survive.
    p.exec("create trigger refuse before update on jx_fybzc begin select raise(abort, 'refused'); end");
    ExpenseForm f{"ZC240307007001", "2024-03-08", "qmr", QStringLiteral("王教练"), QStringLiteral("工资"), "10", "", "", ""};
    EXPECT_THROW(service.save(f, SaveMode::Modify), db::DbError);
    EXPECT_EQ(p.scalar("select je || '' from jx_fybzc"), "3000.0");
}

// A trigger of another tool that drops a write (RAISE(IGNORE)): the voucher
// is not reported saved and the stored one stays.
TEST_F(ExpenseTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    voucher("ZC240307007001", "2024-03-07", QStringLiteral("王教练"), QStringLiteral("工资"), 3000);
    // Returns a function that saves later, so the write can run once the matching trigger is in
    // place. Number and mode are captured by value because they are gone when the outer lambda
    // returns.
    auto save = [&](const QString &number, SaveMode mode) {
        return [&, number, mode] {
            service.save({number, "2024-03-08", "qmr", QStringLiteral("王教练"), QStringLiteral("工资"), "10", "", "", ""}, mode);
        };
    };
    // A delete addresses the voucher by its row id, not its number, so the id is read before the
    // triggers come into play.
    const qint64 stored = p.scalar("select iid from jx_fybzc").toLongLong();
    // nor is a delete the trigger dropped reported done
    ExpectDroppedWritesSaveNothing(p, {
        {"before insert on jx_fybzc", save(stem() + "001", SaveMode::New)},
        {"before update on jx_fybzc", save("ZC240307007001", SaveMode::Modify)},
        {"before delete on jx_fybzc", [&] { service.deleteVoucher(stored); }},
    }, [&] { return p.rows("select djh, je from jx_fybzc"); });
}

TEST_F(ExpenseTest, EmptyTypeTableLeavesTheTypeListEmptyButATypedTypeIsStored)
{
    auto d = newDialog();
    EXPECT_EQ(d->ComboBox2->count(), 0);
    fillValid(*d);
    d->ComboBox2->setEditText(QStringLiteral("场地租金"));
    d->BitBtn1->click();
    EXPECT_EQ(p.scalar("select fylx || '|' || sfzh from jx_fybzc"), QStringLiteral("场地租金|"));

    // with types in the table the dialog offers them instead of its own
    p.exec("insert into jx_fylxb(fylx) values('油费')");
    p.exec("insert into jx_fylxb(fylx) values('电费')");
    auto d2 = newDialog();
    // Two, not three: 场地租金, typed and stored above, stayed in its voucher and was not added to the
    // type table.
    EXPECT_EQ(d2->ComboBox2->count(), 2);
    // a dialog nobody prepared keeps the built-in types
    TFormxzfy plain;
    EXPECT_EQ(plain.ComboBox2->count(), 10);
    EXPECT_EQ(plain.ComboBox2->itemText(9), QStringLiteral("学员退款"));
}

TEST_F(ExpenseTest, AmountTakesDigitsAndPointOnlyAndEnterMovesOn)
{
    auto d = newDialog();
    d->Edit4->setFocus();
    // The keys arrive one by one, so the minus sign and the letters are dropped singly and 12.5 is
    // left.
    QTest::keyClicks(d->Edit4, "-1a2.5x");
    EXPECT_EQ(d->Edit4->text(), "12.5");
    // what cannot be typed cannot be pasted either
    for (const char *pasted : {"-50", "1e3", "1,000", "12.345"}) {
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        // Puts the cursor at the end with nothing selected, so the paste is added to 12.5. The
        // last one would give 12.512.345, with two points, and is refused whole rather than
        // trimmed.
        d->Edit4->end(false);
        d->Edit4->paste();
        EXPECT_EQ(d->Edit4->text(), "12.5") << pasted;
    }
    QTest::keyClick(d->Edit4, Qt::Key_Backspace);
    EXPECT_EQ(d->Edit4->text(), "12.");
    // An amount ending in a point does not hold the user back: Enter moves on and leaves the text
    // as typed.
    QTest::keyClick(d->Edit4, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->Edit5);
    EXPECT_EQ(d->Edit4->text(), "12.");

    d->Edit2->setFocus();
    QTest::keyClick(d->Edit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->Edit3);
    QTest::keyClick(d->Edit3, Qt::Key_Return);
    EXPECT_TRUE(d->ComboBox1->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == d->ComboBox1);
    QTest::keyClicks(d->ComboBox1->lineEdit(), "Zhang");
    // By default an editable QComboBox adds the typed text to its items on Enter. The count must
    // stay at the two coaches from SetUp.
    QTest::keyClick(d->ComboBox1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(d->ComboBox1->count(), 2); // the typed name is not added as an item
    EXPECT_EQ(d->ComboBox1->currentText(), "Zhang");
}

TEST_F(ExpenseTest, ListOpensOnTheLastThirtyDaysWithTheirTotal)
{
    p.exec("insert into jx_fylxb(fylx) values('油费')");
    voucher("ZC1", today(-2), QStringLiteral("王教练"), QStringLiteral("油费"), 100);
    voucher("ZC2", today(-10), QStringLiteral("李教练"), QStringLiteral("工资"), 2000.5);
    // One day outside the default range, so the list opens with two vouchers and 100 + 2000.5 =
    // 2100.5.
    voucher("ZC3", today(-31), QStringLiteral("王教练"), QStringLiteral("油费"), 7);
    auto list = std::make_unique<TFormfyzcgl>();
    showActive(list.get());
    EXPECT_EQ(list->windowTitle(), QStringLiteral("费用支出管理"));
    EXPECT_EQ(list->Edit2->text(), today(-30));
    EXPECT_EQ(list->ComboBox1->currentText(), QStringLiteral("所有"));
    // The entry 所有 plus the one type in the table. 工资 occurs in a voucher but is not offered.
    EXPECT_EQ(list->ComboBox1->count(), 2);
    EXPECT_EQ(list->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(list->StatusBar1->text(1), "2100.5");
    EXPECT_TRUE(list->DBGrid1->isColumnHidden(8)); // 联系电话
    EXPECT_FALSE(list->DBGrid1->isColumnHidden(7));

    // An empty field does not filter: without a start date all three vouchers count, 100 + 2000.5
    // + 7 = 2107.5. A part of the name is enough, so 王 finds 王教练, but within thirty days only ZC1
    // is left. No hits give a total of 0, not an empty text.
    struct Case {
        QString applicant, from, type;
        int rows;
        QString total;
    } cases[] = {
        {"", "", QStringLiteral("所有"), 3, "2107.5"},
        {"", "", QStringLiteral("油费"), 2, "107"},
        {QStringLiteral("王"), today(-30), QStringLiteral("所有"), 1, "100"},
        {QStringLiteral("赵"), "", QStringLiteral("所有"), 0, "0"},
    };
    for (const Case &c : cases) {
        list->Edit1->setText(c.applicant);
        list->Edit2->setText(c.from);
        list->ComboBox1->setEditText(c.type);
        list->BitBtn1->click();
        EXPECT_EQ(list->DBGrid1->model()->rowCount(), c.rows) << c.type.toStdString();
        EXPECT_EQ(list->StatusBar1->text(1), c.total);
    }
}

// Amounts of an earlier release with fractions of a cent: each voucher and
// the total to the cent.
TEST_F(ExpenseTest, AmountsAndTheirTotalAreShownToTheCent)
{
    voucher("ZC1", today(), QStringLiteral("王教练"), QStringLiteral("油费"), 100.0 / 3);
    // The nearest double lies slightly below 2.675, so rounding the binary value directly would
    // give 2.67. The list has to show 2.68.
    voucher("ZC2", today(), QStringLiteral("王教练"), QStringLiteral("油费"), 2.675);
    voucher("ZC3", today(), QStringLiteral("王教练"), QStringLiteral("油费"), 0.1);
    voucher("ZC4", today(), QStringLiteral("王教练"), QStringLiteral("油费"), 1e-6);
    auto list = std::make_unique<TFormfyzcgl>();
    showActive(list.get());
    EXPECT_EQ(ColumnTexts(list->DBGrid1, QStringLiteral("支出金额")), (QStringList{"33.33", "2.68", "0.1", "0"}));
    // The shown amounts add up to the shown total: 33.33 + 2.68 + 0.1 + 0 = 36.11.
    EXPECT_EQ(list->StatusBar1->text(1), "36.11");
}

// Another program stored voucher dates with a time of day: a voucher lies on
// its date, the last day of the range included.
TEST_F(ExpenseTest, DatesWithATimeOfDayLieOnTheirDay)
{
    // Compared as plain text, a date with a time sorts after the bare date of the same day and
    // would fall out of a range ending today. ZC1 and ZC2 sit on the two end days and count, 5 + 7
    // = 12, while ZC3 at midnight tomorrow does not.
    voucher("ZC1", today() + " 18:30:00", QStringLiteral("王教练"), QStringLiteral("油费"), 5);
    voucher("ZC2", today(-30) + " 00:00:00", QStringLiteral("王教练"), QStringLiteral("油费"), 7);
    voucher("ZC3", today(1) + " 00:00:00", QStringLiteral("王教练"), QStringLiteral("油费"), 100);
    auto list = std::make_unique<TFormfyzcgl>();
    showActive(list.get());
    EXPECT_EQ(ColumnTexts(list->DBGrid1, QStringLiteral("单据号")), (QStringList{"ZC1", "ZC2"}));
    EXPECT_EQ(list->StatusBar1->text(1), "12");
}

TEST_F(ExpenseTest, DeleteAsksFirst)
{
    voucher("ZC1", today(), QStringLiteral("王教练"), QStringLiteral("工资"), 100);
    auto list = std::make_unique<TFormfyzcgl>();
    showActive(list.get());
    // Refusing must leave the row in place, and exactly one message, the question, may appear.
    answerYes = false;
    list->BitBtn4->click();
    EXPECT_EQ(p.count("jx_fybzc"), 1);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("您确定要删除你选择的这条记录吗？"));
    EXPECT_EQ(Msg::log()[0].title, QStringLiteral("询问"));
    answerYes = true;
    list->BitBtn4->click();
    EXPECT_EQ(p.count("jx_fybzc"), 0);
    EXPECT_EQ(list->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(list->StatusBar1->text(1), "0");
    // With the list now empty, the three buttons have no voucher to work on and must stay silent,
    // without even asking.
    Msg::log().clear();
    list->BitBtn3->click();
    list->BitBtn4->click();
    list->BitBtn5->click();
    EXPECT_TRUE(Msg::log().isEmpty());
}

TEST_F(ExpenseTest, PrintFillsTheBufferAndNeedsTheTemplate)
{
    auto d = newDialog();
    // BitBtn3 is hidden in a new dialog, but click() works on a hidden button as long as it is
    // enabled. Printing runs the same field checks as saving, and a refused form leaves the buffer
    // empty.
    d->BitBtn3->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("申请人不能为空！")});
    EXPECT_EQ(p.count("tb_hzb"), 0);

    Msg::log().clear();
    fillValid(*d);
    d->Edit4->setText("1234.56");
    d->BitBtn3->click();
    // No template was installed in the temporary folder. The buffer is filled before the template
    // is looked for, so its row is there despite the message.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("报表模板没有找到！")});
    EXPECT_EQ(p.count("tb_hzb"), 1);
    EXPECT_EQ(p.scalar("select dwmc||'|'||drq||'|'||djh||'|'||jedx||'|'||je||'|'||bzsm||'|'||kpr from tb_hzb"),
              QStringLiteral("王教练|") + today() + "|" + stem() + QStringLiteral("001|壹仟贰佰叁拾肆元伍角陆分|1234.56|打印纸|qmr"));
    EXPECT_EQ(p.count("jx_fybzc"), 0); // printing saves nothing

    // the buffer holds only the voucher printed last
    d->Edit4->setText("10");
    d->BitBtn3->click();
    EXPECT_EQ(p.count("tb_hzb"), 1);
}

TEST_F(ExpenseTest, TemplateRendersTheVoucher)
{
    installTemplate();
    auto d = newDialog();
    fillValid(*d);
    d->Edit4->setText("1234.56");
    // An empty result means the form passed the checks and the buffer is filled; otherwise it
    // carries the problem.
    ASSERT_FALSE(service.fillPrintBuffer(d->readForm()).has_value());
    EXPECT_FALSE(dbhouse->qkdst.isOpen());
    report::ReportEngine e;
    e.setResolver(report::dbhouseResolver());
    ASSERT_TRUE(e.loadTemplate(report::templatePath("stbx"))) << e.errorText().toStdString();
    const QString pdf = p.file("voucher.pdf");
    ASSERT_TRUE(e.exportPdf(pdf)) << e.errorText().toStdString();
    QProcess text;
    // The dash sends the extracted text to standard output. The tool pdftotext must be installed:
    // if it cannot start, waitForFinished returns false and the test fails there.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString &s : {stem() + "001", QStringLiteral("王教练"), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"),
                             QStringLiteral("1234.56"), QStringLiteral("打印纸"), QStringLiteral("qmr"), today()})
        EXPECT_TRUE(out.contains(s)) << s.toStdString() << "\n" << out.toStdString();
}

TEST_F(ExpenseTest, MenuItemOpensTheList)
{
    const DispatchEntry *e = FindDispatchEntry(QStringLiteral("s_fylr"));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->open, nullptr);
    e->open();
    ASSERT_NE(Formfyzcgl, nullptr);
    EXPECT_TRUE(dbhouse->qfyzc.isOpen());
    Formfyzcgl->close();
    // Gives work that closing left to the event loop its turn before the checks. The global
    // pointer must then be null and the query closed, since dbhouse outlives the form.
    QApplication::processEvents();
    EXPECT_EQ(Formfyzcgl, nullptr);
    EXPECT_FALSE(dbhouse->qfyzc.isOpen());
}

} // namespace
