/*
 * Exercises the bookkeeping of customer debts and their repayments against a temporary database,
 * first by calling the service and then by driving the real windows. One fixture stores entries in
 * x_khqkmxb and repayments in x_hkb, mostly through the service, with raw SQL where a test needs
 * rows the service would not write. Results are read back by SQL or from the shared queries of
 * dbhouse, which each list or statistics call reopens. The window tests build on that fixture:
 * they queue a handler for the modal dialog, click the button that opens it, then check the
 * messages logged, the grids and the tables. Operator, selected number and message answers are
 * process-wide, so they are set anew before each test.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/helpers/Money.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/helpers/PickListDialog.h"
#include "core/helpers/VoucherNo.h"
#include "fees/ArrearsService.h"
#include "fees/TFormkhqkcx.h"
#include "fees/TFormqkdj.h"
#include "fees/TFormqktj.h"
#include "fees/TFormxzhk.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// GoogleTest finds a PrintTo by the namespace of its argument, and QString lives in the global
// one. Inside the anonymous namespace below it would not be found, and a failed comparison would
// not show the text in this quoted form.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Dates are stored and compared as yyyy-MM-dd text, whose alphabetical order is also the order of
// the days. The offset counts days from now: today(-180) is the first day of the ledger's usual
// range, today(5) a day still to come.
QString today(int offset = 0)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// Fixture for the service tests, and the base of the window tests. GoogleTest builds a new object
// for each test, so each one starts with its own temporary database and with answerYes true.
class ArrearsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The code ends up in the czy column of saved entries. The id goes into the numbers: "QK",
        // six digits of date, "007", then a five-digit counter, which is why tests cut a number at
        // 11 characters to get the part before the counter.
        CurrentOperatorCode = QStringLiteral("qmr");
        CurrentOperatorId = QStringLiteral("007");
        // A global that a click in the ledger sets; a number left by an earlier test would
        // otherwise still count as selected here.
        SelectedArrearsNo.clear();
        // The lambda reads answerYes when a question comes up, not when it is installed, so a test
        // can answer no to one click and yes to the next. Messages that are not yes/no questions
        // get true whatever the flag says.
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
    }
    // The answerer holds a pointer to this fixture object, so it has to go before the object is
    // destroyed.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // The texts come in the order they were shown. The log keeps growing during a test, so a test
    // that wants the messages of one step clears Msg::log() first.
    QStringList messages()
    {
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }

    // An entry saved through the service; returns its number.
    QString entry(const QString &name, double amount, const QString &phone = QStringLiteral("13800000001"),
                  const QString &date = today(), const QString &memo = QString())
    {
        // QString::number keeps six significant digits, enough for 2899.9 but not for 12345.67,
        // which would become 12345.7. Amounts passed to this helper have to fit in six digits. The
        // due date is fixed at 30 days from now, whatever entry date is given.
        ArrearsEntryForm f{NewArrearsNo(), QString(), name, phone, QStringLiteral("110101199001011234"), memo,
                           QString::number(amount), today(30), date};
        // The number returned is the one the service reports, not the one in the form, because a
        // new entry goes under the next free number when the one sent is already stored.
        auto r = service.saveEntry(f, CurrentOperatorCode, SaveMode::New);
        EXPECT_FALSE(r.problem.has_value());
        return r.number;
    }

    // A repayment the way the ledger prepares it: total and repaid so far from the entry.
    std::optional<ArrearsProblem> tryRepay(const QString &number, const QString &amount, const QString &date = today())
    {
        // The form is filled from the stored entry, and an entry without repayments gets an empty
        // text instead of "0", as the repayment dialog shows it. No row is given, so the service
        // has to find the entry by number alone; for a number that two entries share, use
        // tryRepayRow.
        const QString owed = p.scalar("select qkje from x_khqkmxb where zddh=:z", {{"z", number}});
        const double before = service.repaidSum(entryRow(number));
        RepaymentForm f{number, p.scalar("select khmc from x_khqkmxb where zddh=:z", {{"z", number}}), owed,
                        before != 0 ? ShortestNumberText(before) : QString(),
                        p.scalar("select lxdh from x_khqkmxb where zddh=:z", {{"z", number}}),
                        p.scalar("select sfzh from x_khqkmxb where zddh=:z", {{"z", number}}), NewRepaymentNo(),
                        QString(), amount, QString(), date};
        return service.saveRepayment(f, CurrentOperatorCode);
    }
    // A repayment of the entry of that row, as the ledger prepares it.
    std::optional<ArrearsProblem> tryRepayRow(qint64 row, const QString &amount)
    {
        // Naming the entry by its row is what makes this work under a shared number. The total and
        // the repaid sum are left empty on purpose: the service still reports the right unpaid
        // amount, so it takes the figures from the database and not from these texts.
        const QString no = p.scalar("select zddh from x_khqkmxb where iid=:r", {{"r", row}});
        RepaymentForm f{no,       p.scalar("select khmc from x_khqkmxb where iid=:r", {{"r", row}}), QString(), QString(),
                        QString(), QString(), NewRepaymentNo(), QString(), amount, QString(), today(), row};
        return service.saveRepayment(f, CurrentOperatorCode);
    }
    // Looks an entry up by customer, for tests in which the number is shared. The name has to be
    // unique in the test's data, or it is open which row comes back.
    qint64 entryRowOf(const QString &name)
    {
        return p.scalar("select iid from x_khqkmxb where khmc=:n", {{"n", name}}).toLongLong();
    }
    void repay(const QString &number, double amount, const QString &date = today())
    {
        // For repayments that are expected to succeed. The text after << is evaluated when the
        // check fails and not otherwise, so an empty optional is not dereferenced.
        const auto problem = tryRepay(number, QString::number(amount), date);
        EXPECT_FALSE(problem.has_value()) << problem->message.toStdString();
    }

    // The iid of the (first) entry of a number.
    qint64 entryRow(const QString &number)
    {
        // Where two entries share a number the smallest iid wins, which keeps the choice the same
        // from run to run.
        return p.scalar("select min(iid) from x_khqkmxb where zddh=:z", {{"z", number}}).toLongLong();
    }

    // The row the ledger's repayment list names a repayment by.
    qint64 rowOf(const QString &repaymentNo)
    {
        // Repayments are deleted by rowid because their numbers can occur twice. Use this helper
        // with a number that one repayment holds.
        return p.scalar("select rowid from x_hkb where zddh=:z", {{"z", repaymentNo}}).toLongLong();
    }

    // Gives "repaid/unpaid" as one text. SQLite writes a real number with a decimal part when it
    // joins it to text, so 500 of 1000 repaid reads "500.0/500.0".
    QString amounts(const QString &number)
    {
        return p.scalar("select yhkje || '/' || whkje from x_khqkmxb where zddh=:z", {{"z", number}});
    }

    // Lists the numbers for one state with the name and date filters empty. It reopens the shared
    // query qqkmxcx and walks it until setRecNo refuses the index past the last row, so a test
    // cannot count on that query's earlier contents or position afterwards.
    QStringList listed(ArrearsState state)
    {
        service.openList({QString(), QString(), QString(), state});
        QStringList out;
        db::Query &q = dbhouse->qqkmxcx;
        for (int r = 0; q.setRecNo(r); ++r)
            out << q.text("zddh");
        return out;
    }

    // Has to be declared before service, which takes the database handle from it: members are
    // built in the order of declaration and destroyed in reverse.
    TempProgram p;
    ArrearsService service{p.dbh()};
    bool answerYes = true;
};

// Follows one entry of 1000: repayments of 300 and 200 leave 500 unpaid, and deleting the 300
// leaves 200 repaid and 800 unpaid. The entry stays in the open list throughout, since it is never
// paid in full.
TEST_F(ArrearsTest, RepaymentsMoveAnEntryAndDeletingOneGivesItsAmountBack)
{
    const QString no = entry(QStringLiteral("张三"), 1000);
    EXPECT_EQ(amounts(no), "0.0/1000.0");
    repay(no, 300);
    repay(no, 200);
    EXPECT_EQ(amounts(no), "500.0/500.0");
    EXPECT_EQ(listed(ArrearsState::Open), QStringList{no});
    EXPECT_TRUE(listed(ArrearsState::PaidUp).isEmpty());

    // The service assigned the number and repay() does not return it, so the repayment is found by
    // its amount. The row is taken before the delete and used again for the second attempt, when
    // it no longer exists.
    const QString first = p.scalar("select zddh from x_hkb where hkje=300");
    const qint64 row = rowOf(first);
    service.deleteRepayment(row, first);
    EXPECT_EQ(amounts(no), "200.0/800.0");
    EXPECT_EQ(p.count("x_hkb"), 1);
    EXPECT_EQ(listed(ArrearsState::Open), QStringList{no});
    // a repayment already gone gives nothing back a second time
    service.deleteRepayment(row, first);
    EXPECT_EQ(amounts(no), "200.0/800.0");
}

// In cents the three repayments are 100030 + 100030 + 89930 = 289990, exactly the debt. Adding
// such amounts as binary fractions can leave a tiny remainder, and an entry with any remainder
// would still be listed as open instead of paid up.
TEST_F(ArrearsTest, AmountsAreRebuiltInCentsFromTheStoredRepayments)
{
    const QString no = entry(QStringLiteral("张三"), 2899.9);
    for (double a : {1000.3, 1000.3, 899.3})
        repay(no, a);
    EXPECT_EQ(amounts(no), "2899.9/0.0");
    EXPECT_EQ(listed(ArrearsState::PaidUp), QStringList{no});
    // whatever the row held before, the stored repayments count
    p.exec("update x_khqkmxb set yhkje=12345, whkje=-1 where zddh=:z", {{"z", no}});
    // The stored figures have just been overwritten with nonsense. Deleting the 899.3 has to sum
    // the two repayments that remain, 2000.6, and not subtract from 12345; the unpaid part is then
    // 2899.9 - 2000.6 = 899.3.
    const QString last = p.scalar("select zddh from x_hkb where hkje=899.3");
    service.deleteRepayment(rowOf(last), last);
    EXPECT_EQ(amounts(no), "2000.6/899.3");
}

// With 400 of 1000 repaid the limit is 600: one cent more is refused and exactly 600 is accepted
// further down. Zero and negative amounts have their own message, while exponents, thousands
// separators and a third decimal are refused as no amount at all.
TEST_F(ArrearsTest, RepaymentsAreRefusedBeyondWhatIsUnpaid)
{
    const QString no = entry(QStringLiteral("李四"), 1000);
    repay(no, 400);
    struct Case {
        QString amount, message;
    } cases[] = {
        {"1200", QStringLiteral("还款金额不能大于未还款金额600！")},
        {"600.01", QStringLiteral("还款金额不能大于未还款金额600！")},
        {"0", QStringLiteral("还款金额必须大于零！")},
        {"0.00", QStringLiteral("还款金额必须大于零！")},
        {"-50", QStringLiteral("还款金额必须大于零！")},
        {"1e3", QStringLiteral("还款金额：“1e3”不是有效的金额！")},
        {"1,000", QStringLiteral("还款金额：“1,000”不是有效的金额！")},
        {"10.005", QStringLiteral("还款金额：“10.005”不是有效的金额！")},
    };
    for (const Case &c : cases) {
        const auto problem = tryRepay(no, c.amount);
        ASSERT_TRUE(problem.has_value()) << c.amount.toStdString();
        EXPECT_EQ(problem->message, c.message);
        // The field is checked along with the text, since a caller learns from it which input the
        // refusal is about.
        EXPECT_EQ(problem->field, ArrearsField::Amount);
    }
    // One repayment, the 400 from the start: none of the refused attempts left a row or moved the
    // entry's figures.
    EXPECT_EQ(p.count("x_hkb"), 1);
    EXPECT_EQ(amounts(no), "400.0/600.0");
    repay(no, 600);
    EXPECT_EQ(amounts(no), "1000.0/0.0");
    EXPECT_EQ(listed(ArrearsState::PaidUp), QStringList{no});
    EXPECT_TRUE(listed(ArrearsState::Open).isEmpty());
    EXPECT_EQ(listed(ArrearsState::All), QStringList{no});
}

// The entries lie 10, 200 and 0 days back. The prefix 王 finds the first two, adding a range of 180
// days drops the older one, and a range with only an end 100 days ago leaves just that older one.
// An empty text means no limit on that side.
TEST_F(ArrearsTest, ListFiltersByNamePrefixAndDates)
{
    const QString a = entry(QStringLiteral("王五"), 100, "1", today(-10));
    const QString b = entry(QStringLiteral("王小二"), 100, "2", today(-200));
    entry(QStringLiteral("赵六"), 100, "3", today());
    service.openList({QStringLiteral("王"), QString(), QString(), ArrearsState::All});
    EXPECT_EQ(dbhouse->qqkmxcx.recordCount(), 2);
    service.openList({QStringLiteral("王"), today(-180), today(), ArrearsState::All});
    ASSERT_EQ(dbhouse->qqkmxcx.recordCount(), 1);
    EXPECT_EQ(dbhouse->qqkmxcx.text("zddh"), a);
    service.openList({QString(), QString(), today(-100), ArrearsState::All});
    ASSERT_EQ(dbhouse->qqkmxcx.recordCount(), 1);
    EXPECT_EQ(dbhouse->qqkmxcx.text("zddh"), b);
    // An impossible month in a filter throws ConversionError, unlike a bad date in an entry form,
    // which comes back as a problem to show.
    EXPECT_THROW(service.openList({QString(), QStringLiteral("2024-13-01"), QString(), ArrearsState::All}), ConversionError);
}

// Each case satisfies the checks before the one it is after, so the message proves the order. The
// first leaves name, amount and due date blank and must still complain about the name alone.
// "0.00" counts as zero, so the amount is compared as a number and not as text.
TEST_F(ArrearsTest, EntryChecksInTheirOrder)
{
    struct Case {
        QString name, amount, due, message;
    } cases[] = {
        {"", "", "", QStringLiteral("客户名称不能为空！")},
        {"张三", "", "", QStringLiteral("欠款金额不能为空！")},
        {"张三", "100", "", QStringLiteral("应归还日期不能为空！")},
        {"张三", "0", "2024-01-01", QStringLiteral("欠款金额不能为零！")},
        {"张三", "0.00", "2024-01-01", QStringLiteral("欠款金额不能为零！")},
        {"张三", "-5", "2024-01-01", QStringLiteral("欠款金额不能为负数！")},
        {"张三", "1e3", "2024-01-01", QStringLiteral("欠款金额：“1e3”不是有效的金额！")},
        {"张三", "10.001", "2024-01-01", QStringLiteral("欠款金额：“10.001”不是有效的金额！")},
    };
    for (const Case &c : cases) {
        ArrearsEntryForm f{"QK1", "", c.name, "", "", "", c.amount, c.due, today()};
        auto r = service.saveEntry(f, "qmr", SaveMode::New);
        ASSERT_TRUE(r.problem.has_value()) << c.message.toStdString();
        EXPECT_EQ(r.problem->message, c.message);
    }
    EXPECT_EQ(p.count("x_khqkmxb"), 0);
}

// The modify carries a new name, 改名, next to one bad text each time. If the service wrote before
// it had checked each input, that name would turn up in the table. An empty entry date is reported
// as an invalid date, whereas an empty due date has a message of its own.
TEST_F(ArrearsTest, TextsThatAreNoNumberOrDateStoreNothing)
{
    const QString no = entry(QStringLiteral("张三"), 100);
    struct Case {
        QString amount, due, date, message;
        ArrearsField field;
    } cases[] = {{"abc", "2024-01-01", "2024-01-01", QStringLiteral("欠款金额：“abc”不是有效的金额！"), ArrearsField::Amount},
                 {"100", "2024-02-30", "2024-01-01", QStringLiteral("应归还日期：“2024-02-30”不是有效的日期！"), ArrearsField::Due},
                 {"100", "2024-01-01", "", QStringLiteral("登记日期：“”不是有效的日期！"), ArrearsField::Date}};
    for (const Case &c : cases) {
        ArrearsEntryForm f{no, "", QStringLiteral("改名"), "", "", "", c.amount, c.due, c.date};
        auto r = service.saveEntry(f, "qmr", SaveMode::Modify);
        ASSERT_TRUE(r.problem.has_value());
        EXPECT_EQ(r.problem->message, c.message);
        EXPECT_EQ(r.problem->field, c.field);
    }
    EXPECT_EQ(p.scalar("select khmc from x_khqkmxb"), QStringLiteral("张三"));
    EXPECT_EQ(p.count("x_khqkmxb"), 1);
}

// No row is passed, which is enough while one entry holds the number. The unpaid amount follows
// the new total because nothing has been repaid: 100 becomes 250 in both columns, and the operator
// becomes the one who made the change.
TEST_F(ArrearsTest, AModifyReplacesTheEntryOfTheNumber)
{
    const QString no = entry(QStringLiteral("张三"), 100);
    ArrearsEntryForm f{no, "S1", QStringLiteral("张三"), "139", "", "", "250", "2025-01-31", "2024-12-01"};
    auto r = service.saveEntry(f, "abc", SaveMode::Modify);
    EXPECT_FALSE(r.problem.has_value());
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(r.number, no);
    EXPECT_EQ(p.count("x_khqkmxb"), 1);
    EXPECT_EQ(p.scalar("select sddh||'|'||lxdh||'|'||qkje||'|'||whkje||'|'||yghrq||'|'||djrq||'|'||czy from x_khqkmxb"),
              "S1|139|250.0|250.0|2025-01-31|2024-12-01|abc");
}

TEST_F(ArrearsTest, NewEntriesAndRepaymentsNeverTakeOverAStoredNumber)
{
    // the dialogs computed these numbers; another copy of the program stored them first
    const QString taken = NewArrearsNo();
    const QString stored = entry(QStringLiteral("张三"), 100);
    // Asking for a number does not reserve it: the helper's own call got the same one. The rest of
    // the test depends on that, so it stops here if the two differ.
    ASSERT_EQ(stored, taken);
    repay(stored, 30);
    ArrearsEntryForm f{taken, "", QStringLiteral("李四"), "", "", "", "250", today(30), today()};
    auto r = service.saveEntry(f, "qmr", SaveMode::New);
    ASSERT_FALSE(r.problem.has_value());
    EXPECT_FALSE(r.modified);
    EXPECT_EQ(r.number, taken.left(11) + "00002"); // the next free number of the day
    EXPECT_EQ(p.scalar("select khmc||'|'||qkje||'|'||whkje from x_khqkmxb where zddh=:z", {{"z", taken}}),
              QStringLiteral("张三|100.0|70.0"));
    EXPECT_EQ(p.scalar("select khmc||'|'||qkje||'|'||whkje from x_khqkmxb where zddh=:z", {{"z", r.number}}),
              QStringLiteral("李四|250.0|250.0"));

    // The same clash for repayments: the form sends the number of the repayment already stored.
    // The service keeps that row, stores the new one under the counter 00002 and hands the number
    // back through the last argument. The 50 must count for the second entry alone.
    const QString hk = p.scalar("select zddh from x_hkb");
    RepaymentForm repayment{r.number, QStringLiteral("李四"), "250", "", "", "", hk, "", "50", "", today()};
    QString saved;
    ASSERT_FALSE(service.saveRepayment(repayment, "qmr", &saved).has_value());
    EXPECT_EQ(saved, hk.left(11) + "00002");
    EXPECT_EQ(p.scalar("select count(*) from x_hkb where zddh=:z", {{"z", hk}}), "1");
    EXPECT_EQ(p.scalar("select qkdh||'|'||hkje from x_hkb where zddh=:z", {{"z", saved}}), r.number + "|50.0");
    EXPECT_EQ(amounts(stored), "30.0/70.0");
    EXPECT_EQ(amounts(r.number), "50.0/200.0");
}

// Two repayments of 300 and 200 share the number HK1, so a delete by number would take both. The
// service gets the row as well as the number and removes a repayment only where the two belong
// together.
TEST_F(ArrearsTest, DeletingOneOfTwoRepaymentsOfOneNumberLeavesTheOther)
{
    const QString no = entry(QStringLiteral("张三"), 1000);
    // two copies of the program once handed out the same repayment number
    for (double paid : {300.0, 200.0})
        p.exec("insert into x_hkb(zddh,qkdh,hkje,djrq,khmc) values('HK1',:qk,:h,:d,'张三')",
               {{"qk", no}, {"h", paid}, {"d", today()}});
    // The rows were inserted past the service, so the entry still shows nothing repaid until it is
    // recomputed.
    service.recomputeEntry(no);
    ASSERT_EQ(amounts(no), "500.0/500.0");
    service.openRepayments(entryRow(no));
    db::Query &list = dbhouse->qhkmxcx;
    // Record numbers start at 0, so this is the second repayment, the one of 200. The amount is
    // checked before the delete to be certain the intended row is current.
    ASSERT_TRUE(list.setRecNo(1));
    ASSERT_EQ(list.text("hkje"), "200");
    service.deleteRepayment(list.value("iid").toLongLong(), list.text("zddh"));
    EXPECT_EQ(p.scalar("select group_concat(hkje) from x_hkb"), "300.0");
    EXPECT_EQ(amounts(no), "300.0/700.0");
    // a row that no longer holds the number is left alone
    service.deleteRepayment(rowOf("HK1"), "HK2");
    EXPECT_EQ(p.count("x_hkb"), 1);
}

// The trigger makes SQLite abort the write, which reaches the caller as a DbError and not as a
// problem in the result. A modify is tried against a refused update and a new entry against a
// refused insert; after either one the table holds the old entry of 100 and nothing else.
TEST_F(ArrearsTest, AFailedWriteKeepsTheStoredEntry)
{
    const QString no = entry(QStringLiteral("张三"), 100);
    const struct {
        SaveMode mode;
        const char *trigger;
    } cases[] = {{SaveMode::Modify, "before update"}, {SaveMode::New, "before insert"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trigger);
        p.exec(QStringLiteral("create trigger refuse %1 on x_khqkmxb begin select raise(abort, 'refused'); end")
                   .arg(QLatin1String(c.trigger)));
        ArrearsEntryForm f{c.mode == SaveMode::New ? NewArrearsNo() : no, "", QStringLiteral("张三"), "", "", "", "250",
                           "2025-01-31", "2024-12-01"};
        EXPECT_THROW(service.saveEntry(f, "qmr", c.mode), db::DbError);
        EXPECT_EQ(p.rows("select zddh, qkje from x_khqkmxb"), QStringList{no + "|100"});
        // Both rounds create a trigger of the same name, so the first has to be gone before the
        // second is made.
        p.exec("drop trigger refuse");
    }
}

// Another tool's column on an arrears entry survives a modify: the entry is
// changed in place.
TEST_F(ArrearsTest, AModifyKeepsAnotherToolsColumnOnTheEntry)
{
    p.exec("alter table x_khqkmxb add column collector text");
    const QString no = entry(QStringLiteral("张三"), 100);
    const qint64 row = entryRow(no);
    p.exec("update x_khqkmxb set collector = '王收款'");
    ArrearsEntryForm f{no, "S1", QStringLiteral("张三"), "139", "", "", "250", "2025-01-31", "2024-12-01"};
    // Passing the row names the entry directly. A modify done as delete and insert would lose the
    // collector text and could change the iid, so both are compared afterwards.
    auto r = service.saveEntry(f, "abc", SaveMode::Modify, row);
    ASSERT_FALSE(r.problem.has_value());
    EXPECT_EQ(r.row, row);
    EXPECT_EQ(p.rows("select iid, zddh, qkje, whkje, collector from x_khqkmxb"),
              QStringList{QStringLiteral("%1|%2|250|250|王收款").arg(row).arg(no)});
}

// A trigger of another tool that drops a write (RAISE(IGNORE)): every write
// of an entry's or a repayment's save is counted, and one that changed
// nothing undoes the whole save.
TEST_F(ArrearsTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    const QString no = entry(QStringLiteral("张三"), 100);
    const qint64 row = entryRow(no);
    // Covers entries, repayments and the stored memo phrases, the three tables these saves write
    // to, so a partial save shows up wherever it left something.
    auto snapshot = [&] { return p.rowsOf({"x_khqkmxb", "x_hkb", "x_zyb"}); };
    // Each of these lambdas returns true when the service refused the save. The memo is a phrase
    // not stored yet, because a known phrase is not inserted again and the trigger on x_zyb would
    // then have nothing to drop.
    auto newEntry = [&] {
        ArrearsEntryForm f{NewArrearsNo(), "", QStringLiteral("李四"), "", "", QStringLiteral("新摘要"), "80", today(30), today()};
        return service.saveEntry(f, "qmr", SaveMode::New).problem.has_value();
    };
    auto modify = [&] {
        ArrearsEntryForm f{no, "", QStringLiteral("张三"), "", "", "", "250", today(30), today()};
        return service.saveEntry(f, "qmr", SaveMode::Modify, row).problem.has_value();
    };
    auto repayment = [&] {
        RepaymentForm f{no, QStringLiteral("张三"), "100", "", "", "", NewRepaymentNo(), "", "30", QStringLiteral("新摘要"), today(), row};
        return service.saveRepayment(f, "qmr").has_value();
    };
    // RAISE(IGNORE) gives no error: the statement succeeds and simply changes no row, so the
    // service can notice it only by the count of changed rows. Each pair names one write and a
    // step that performs it. A new entry appears under insert and under update because its save
    // does both.
    ExpectDroppedWritesSaveNothing(p, {
        {"before insert on x_khqkmxb", newEntry},
        {"before update on x_khqkmxb", newEntry}, // its unpaid amount
        {"before insert on x_zyb", newEntry},
        {"before update on x_khqkmxb", modify},
        {"before insert on x_hkb", repayment},
        {"before update on x_khqkmxb", repayment},
        {"before insert on x_zyb", repayment},
        {"before delete on x_khqkmxb", [&] { service.deleteEntry(row); }},
    }, snapshot);

    // the delete of a repayment
    ASSERT_FALSE(repayment());
    // The repayment before this line was saved with no trigger in the way, so there is now a real
    // row to delete. Row and number are read once, since the delete is tried twice and has to
    // leave the row in place both times.
    const qint64 repaymentRow = p.scalar("select rowid from x_hkb").toLongLong();
    const QString repaymentNo = p.scalar("select zddh from x_hkb");
    // A delete consists of two writes, removing the repayment and updating the entry's figures.
    // Dropping either one has to undo the other.
    auto deleteRepayment = [&] { service.deleteRepayment(repaymentRow, repaymentNo); };
    ExpectDroppedWritesSaveNothing(p, {{"before delete on x_hkb", deleteRepayment},
                                       {"before update on x_khqkmxb", deleteRepayment}}, snapshot);
}

// Saving a repayment also updates the entry. When that update aborts, the repayment must be rolled
// back with it, or the money would be recorded without lowering the debt.
TEST_F(ArrearsTest, AFailedEntryUpdateKeepsNoRepayment)
{
    const QString no = entry(QStringLiteral("张三"), 100);
    p.exec("create trigger refuse before update on x_khqkmxb begin select raise(abort, 'refused'); end");
    RepaymentForm f{no, QStringLiteral("张三"), "100", "", "", "", "HK1", "", "30", "", today()};
    EXPECT_THROW(service.saveRepayment(f, "qmr"), db::DbError);
    EXPECT_EQ(p.count("x_hkb"), 0);
}

// Two entries with the memo 借款 give one phrase, and an empty memo gives none. Repayments feed the
// same table, so 现金还款 brings the count to two.
TEST_F(ArrearsTest, MemoPhrasesAreAddedOnce)
{
    entry(QStringLiteral("张三"), 100, "1", today(), QStringLiteral("借款"));
    entry(QStringLiteral("张三"), 200, "1", today(), QStringLiteral("借款"));
    entry(QStringLiteral("张三"), 300, "1", today());
    EXPECT_EQ(p.count("x_zyb"), 1);
    const QString no = entry(QStringLiteral("张三"), 50, "1");
    RepaymentForm f{no, QStringLiteral("张三"), "", "", "", "", "HK1", "", "5", QStringLiteral("现金还款"), today()};
    EXPECT_FALSE(service.saveRepayment(f, "qmr").has_value());
    EXPECT_EQ(p.count("x_zyb"), 2);
}

// The cases run in the order of the checks: number, name, amount, and last whether the entry
// exists. No entry is stored here, so QK1 with name and amount filled in gets as far as the lookup
// and fails there.
TEST_F(ArrearsTest, RepaymentChecks)
{
    struct Case {
        QString arrearsNo, name, amount, message;
    } cases[] = {{"", "张三", "1", QStringLiteral("欠款单号不能为空！")},
                 {"QK1", "", "1", QStringLiteral("客户名称单号不能为空！")},
                 {"QK1", "张三", "", QStringLiteral("还款金额不能为空！")},
                 {"QK1", "张三", "5", QStringLiteral("欠款单号QK1不存在！")}};
    for (const Case &c : cases) {
        RepaymentForm f{c.arrearsNo, c.name, "", "", "", "", "HK1", "", c.amount, "", today()};
        auto problem = service.saveRepayment(f, "qmr");
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->message, c.message);
    }
    EXPECT_EQ(p.count("x_hkb"), 0);
}

TEST_F(ArrearsTest, DeletingAnEntryDeletesItsRepayments)
{
    const QString no = entry(QStringLiteral("张三"), 1000);
    const QString other = entry(QStringLiteral("李四"), 50);
    repay(no, 100);
    repay(no, 100);
    repay(other, 10);
    // An empty result means the entry was deleted; a text would be the reason for refusing. Its
    // two repayments of 100 go with it, and the 10 paid by the other customer stays.
    EXPECT_FALSE(service.deleteEntry(entryRow(no)).has_value());
    EXPECT_EQ(p.count("x_khqkmxb"), 1);
    EXPECT_EQ(p.count("x_hkb"), 1);
    EXPECT_EQ(p.scalar("select qkdh from x_hkb"), other);
}

// 张三 with telephone 1 owes 300 + 500 - 100 = 700, and the 50 dated after the range is left out.
// The same name with telephone 2 is another customer who owes 0 and still gets a row. With the 40
// of 李四 that makes three rows and a total of 740.
TEST_F(ArrearsTest, StatisticsPerCustomer)
{
    const QString a = entry(QStringLiteral("张三"), 300, "1");
    entry(QStringLiteral("张三"), 500, "1");
    repay(a, 100);
    repay(a, 50, today(5)); // after the 到 date
    const QString b = entry(QStringLiteral("张三"), 80, "2"); // same name, another telephone
    repay(b, 80);
    entry(QStringLiteral("李四"), 40, "3");

    std::vector<std::pair<int, int>> steps;
    ArrearsTotals t = service.runStatistics(QString(), today(-180), today(),
                                            [&](int done, int groups) { steps.push_back({done, groups}); });
    EXPECT_EQ(t.rows, 3);
    EXPECT_DOUBLE_EQ(t.total, 700 + 0 + 40);
    // Progress is reported once before the first group and once after each, so three groups give
    // four calls, from (0, 3) to (3, 3).
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps.front(), std::make_pair(0, 3));
    EXPECT_EQ(steps.back(), std::make_pair(3, 3));
    db::Query &q = dbhouse->qqktj;
    QStringList rows;
    for (int r = 0; q.setRecNo(r); ++r)
        rows << q.text("khmc") + "|" + q.text("lxdh") + "|" + ShortestNumberText(q.number("yqkje"));
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("张三|1|700"), QStringLiteral("张三|2|0"), QStringLiteral("李四|3|40")}));

    // Each entry counts its own repayments: an older entry's repayment in the
    // range does not lower what a newer entry still owes.
    const QString old = entry(QStringLiteral("王五"), 500, "4", today(-300));
    entry(QStringLiteral("王五"), 500, "4", today(-1));
    repay(old, 500, today(-2));
    // The older debt of 500 lies before the range but was repaid within it. If repayments were
    // pooled by customer they would cancel the newer debt and the row would show 0; matched to
    // their own entry they leave 500.
    t = service.runStatistics(QStringLiteral("王"), today(-180), today());
    ASSERT_EQ(t.rows, 1);
    EXPECT_EQ(ShortestNumberText(dbhouse->qqktj.number("yqkje")), "500");

    // A rerun replaces the rows; a name filter narrows them.
    t = service.runStatistics(QStringLiteral("李"), QString(), QString());
    EXPECT_EQ(t.rows, 1);
    // The results are kept in the table x_khqkb. One row for 李四 shows that the rows of the earlier
    // runs were cleared first.
    EXPECT_EQ(p.count("x_khqkb"), 1);
}

// The statistics read each entry's repayments from an index that holds every
// column they need; the rows, amounts and order are those the same statement
// gives over the plain key index.
TEST_F(ArrearsTest, StatisticsGiveTheSameRowsWhicheverIndexesTheEngineWalks)
{
    struct Entry {
        const char *no, *name, *phone, *id;
        double owed;
        int day;
    };
    // Each line stands for one way in which grouping or matching can go wrong. The rows go in by
    // plain SQL because the service would not store shared or missing numbers.
    const Entry entries[] = {
        {"QK1", "张三", "1", "A1", 300.10, -10}, {"QK2", "张三", "1", "A1", 500, -20},  // several of one customer
        {"QK3", "张三", "2", "A2", 80, -5},      {"QK4", "李四", "3", "B1", 40.05, -1},  // no repayment
        {"QK5", "abc", "4", "C1", 10, -3},       {"QK6", "ABC", "4", "C1", 20, -3},      // one customer in two spellings
        {"QK7", "王五", "5", "D1", 600, -300},   {"QK8", "王五", "5", "D1", 70, 0},       // one outside the dates
        {"QK9", "赵六", "", "", 0.3, -2},
        // an earlier release left numbers shared: two customers under one
        // number, one customer twice under another, once in other letter case
        // (its repayments cannot be told apart and count for neither entry);
        // a repayment's number in other letter case; an entry without a number
        {"QK10", "孙七", "6", "E1", 100, -2},   {"QK10", "周八", "7", "F1", 200, -2},
        {"QK11", "吴九", "8", "G1", 50, -2},    {"qk11", "吴九", "8", "G1", 60, -2},
        {"qk12", "郑十", "9", "H1", 70, -2},    {nullptr, "钱一", "10", "I1", 90, -2},
    };
    for (const Entry &e : entries)
        p.exec("insert into x_khqkmxb(zddh,khmc,lxdh,sfzh,qkje,djrq,whkje) values(:no,:n,:ph,:id,:q,:d,:q)",
               {{"no", e.no ? QVariant(QString::fromLatin1(e.no)) : QVariant()},
                {"n", QString::fromUtf8(e.name)},
                {"ph", e.phone},
                {"id", e.id},
                {"q", e.owed},
                {"d", today(e.day)}});
    // Name and id stay null for most repayments. They are filled in where two customers share a
    // number, as they are then the one thing that tells whose repayment it is.
    struct Repayment {
        const char *entry;
        double paid;
        int day;
        const char *name = nullptr, *id = nullptr; // copied from the entry where the number is shared
    };
    const Repayment repayments[] = {
        {"QK1", 100.05, -9}, {"QK1", 50, 5},  // one after 到
        {"QK2", 0.1, -20},   {"QK2", 0.2, -20}, {"QK3", 80, -4}, {"QK6", 5, -3}, {"QK7", 600, -100},
        {"QK9", 0.1, -1},    {"QK9", 0.2, 3},
        {"QK10", 30, -1, "孙七", "E1"}, {"QK10", 40, -1, "周八", "F1"}, {"QK11", 20, -1, "吴九", "G1"}, {"QK12", 10, -1},
    };
    int n = 0;
    for (const Repayment &r : repayments)
        p.exec("insert into x_hkb(zddh,qkdh,hkje,djrq,khmc,sfzh) values(:no,:qk,:h,:d,:n,:id)",
               {{"no", QStringLiteral("HK%1").arg(++n)},
                {"qk", r.entry},
                {"h", r.paid},
                {"d", today(r.day)},
                {"n", r.name ? QVariant(QString::fromUtf8(r.name)) : QVariant()},
                {"id", r.id ? QVariant(QString::fromLatin1(r.id)) : QVariant()}});

    // Covers no filter, a full range, a name with a range, and a range open at either end. The
    // second filter is the one whose rows are spelled out below by its index, so keep its place
    // when adding others.
    const struct {
        QString name, from, to;
    } filters[] = {{QString(), QString(), QString()}, {QString(), today(-180), today()}, {QStringLiteral("张"), today(-15), today()},
                   {QString(), QString(), today(-4)}, {QStringLiteral("a"), today(-180), QString()}};
    // Each run is a list of its rows in the order given, with the total as last element. The rows
    // are not sorted here, so a change of order between the two runs fails the comparison too.
    const auto statistics = [&] {
        QList<QStringList> runs;
        for (const auto &f : filters) {
            const ArrearsTotals t = service.runStatistics(f.name, f.from, f.to, {});
            QStringList rows;
            for (int r = 0; dbhouse->qqktj.setRecNo(r); ++r)
                rows << dbhouse->qqktj.text("khmc") + "|" + dbhouse->qqktj.text("lxdh") + "|" + dbhouse->qqktj.text("sfzh") + "|"
                            + ShortestNumberText(dbhouse->qqktj.number("yqkje"));
            rows << ShortestNumberText(t.total);
            runs << rows;
        }
        return runs;
    };
    const QList<QStringList> covered = statistics();
    // For 张三 with telephone 1: 300.10 + 500 - 100.05 - 0.1 - 0.2 = 699.75, with the 50 after the
    // range left out. ABC and abc together owe 30 - 5 = 25. 吴九 keeps the full 50 + 60 = 110, as
    // his 20 fits two entries. QK12 still counts for qk12: 70 - 10 = 60.
    EXPECT_EQ(covered[1], (QStringList{"ABC|4|C1|25", QStringLiteral("李四|3|B1|40.05"), QStringLiteral("钱一|10|I1|90"),
                                       QStringLiteral("孙七|6|E1|70"), QStringLiteral("王五|5|D1|70"),
                                       QStringLiteral("吴九|8|G1|110"), QStringLiteral("张三|1|A1|699.75"),
                                       QStringLiteral("张三|2|A2|0"), QStringLiteral("赵六|||0.2"),
                                       QStringLiteral("郑十|9|H1|60"), QStringLiteral("周八|7|F1|160"), "1325"}));

    // Takes away the index that holds the needed columns and leaves one on the key alone, so the
    // engine has to read amounts and dates from the table. The results of the first run are the
    // yardstick.
    p.exec("drop index ix_x_hkb_qkdh_djrq_hkje");
    p.exec("create index plain_qkdh on x_hkb(qkdh)");
    EXPECT_EQ(statistics(), covered);
}

// ---- windows ----

class ArrearsWindowTest : public ArrearsTest {
protected:
    // 张三 owes 800, due in 30 days; saved through the dialog
    static void saveNewEntry(TFormqkdj *dlg, const QString &memo = QString())
    {
        // The dialog must already be open. The entry date is left as the dialog filled it, and
        // BitBtn5 saves.
        dlg->Edit3->setText(QStringLiteral("张三"));
        dlg->Edit6->setText(memo);
        dlg->Edit7->setText("800");
        dlg->Edit8->setText(today(30));
        dlg->BitBtn5->click();
    }
    // Sets the global window pointer as well as the fixture's own, since the program's code
    // reaches the ledger through the global. Entries stored before this call are in the list when
    // it returns, so tests usually prepare their data first.
    TFormkhqkcx *openLedger()
    {
        auto *w = new TFormkhqkcx;
        Formkhqkcx = w;
        ledger.reset(w);
        showActive(w);
        return w;
    }
    // Owns the window. As a member of the derived fixture it is destroyed before the base's
    // members, so the window goes while the database still exists.
    std::unique_ptr<TFormkhqkcx> ledger;
};

// The range starts 180 days back, so an entry 181 days old falls just outside it. Panel 1 of the
// status bar holds the unpaid sum and panel 3 the repaid sum; their texts are kept although the
// bar itself is hidden.
TEST_F(ArrearsWindowTest, LedgerOpensOnTheLastHalfYear)
{
    const QString recent = entry(QStringLiteral("张三"), 100, "1", today(-3));
    entry(QStringLiteral("李四"), 100, "1", today(-181));
    TFormkhqkcx *w = openLedger();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("欠款还款管理"));
    EXPECT_EQ(w->Edit2->text(), today(-180));
    EXPECT_EQ(w->Edit3->text(), today());
    EXPECT_TRUE(w->RadioButton1->isChecked());
    EXPECT_FALSE(w->StatusBar1->isVisible());
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(dbhouse->qqkmxcx.text("zddh"), recent);
    EXPECT_EQ(w->StatusBar1->text(1), "100");
    EXPECT_EQ(w->StatusBar1->text(3), "0");
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9"})
        EXPECT_NE(w->findChild<QPushButton *>(name), nullptr) << name;
}

TEST_F(ArrearsWindowTest, ModifyIsRefusedOnceAnEntryHasARepayment)
{
    const QString no = entry(QStringLiteral("张三"), 100);
    repay(no, 10);
    TFormkhqkcx *w = openLedger();
    bool dialogShown = false;
    // No dialog is expected here. Should one open all the same, the handler closes it, so the test
    // fails on the flag instead of waiting for input.
    whenModal([&](QWidget *d) { dialogShown = true; d->close(); }, 5);
    w->BitBtn3->click();
    QApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("存在还款记录了，不能修改了！")});
}

TEST_F(ArrearsWindowTest, NewEntriesOneAfterAnother)
{
    TFormkhqkcx *w = openLedger();
    QString firstNo, secondNo;
    // The handler has to be queued before the click: the click does not return until the dialog is
    // closed, so whatever is done inside the dialog happens in here.
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormqkdj *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("欠款登记"));
        EXPECT_EQ(dlg->Edit9->text(), today());
        EXPECT_TRUE(dlg->Edit1->isReadOnly());
        // Read before saving, because a successful save clears the form and puts the next number
        // in its place.
        firstNo = dlg->Edit1->text();
        saveNewEntry(dlg, QStringLiteral("借学费"));
        // a new entry stays open for the next one, without a message
        EXPECT_TRUE(Msg::log().isEmpty());
        secondNo = dlg->Edit1->text();
        EXPECT_TRUE(dlg->Edit3->text().isEmpty());
        EXPECT_TRUE(dlg->Edit8->text().isEmpty());
        EXPECT_EQ(dlg->Edit9->text(), today());
        dlg->BitBtn6->click();
    });
    w->BitBtn2->click();
    EXPECT_EQ(firstNo, "QK" + QDate::currentDate().toString("yyMMdd") + "00700001");
    EXPECT_EQ(secondNo, "QK" + QDate::currentDate().toString("yyMMdd") + "00700002");
    // Only the first number is stored. The second was shown in the cleared form, but closing
    // without saving leaves no row for it.
    EXPECT_EQ(p.scalar("select zddh||'|'||khmc||'|'||qkje||'|'||whkje||'|'||czy from x_khqkmxb"),
              firstNo + QStringLiteral("|张三|800.0|800.0|qmr"));
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(p.scalar("select zymc from x_zyb"), QStringLiteral("借学费"));
}

TEST_F(ArrearsWindowTest, ANewEntryWhoseNumberWasTakenGoesUnderTheNextAndSaysSo)
{
    TFormkhqkcx *w = openLedger();
    QString shown, next;
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormqkdj *>(d);
        ASSERT_NE(dlg, nullptr);
        shown = dlg->Edit1->text();
        // Stands in for another copy of the program that takes the number while this dialog
        // already shows it. The row goes in by SQL, so the dialog knows nothing of it until it
        // saves.
        p.exec("insert into x_khqkmxb(zddh,khmc,qkje,whkje,djrq) values(:z,'李四',90,90,:d)", {{"z", shown}, {"d", today()}});
        saveNewEntry(dlg);
        next = dlg->Edit1->text();
        dlg->BitBtn6->click();
    });
    w->BitBtn2->click();
    const QString saved = shown.left(11) + "00002";
    EXPECT_EQ(messages(), QStringList{QStringLiteral("保存成功！\n") + RenumberedNotice(shown, saved)});
    // Numbers 00001 and 00002 are now taken, so the cleared form moves on to 00003. A normal save
    // of a new entry shows no message; here there is one because the number on screen was not the
    // one used.
    EXPECT_EQ(next, shown.left(11) + "00003");
    EXPECT_EQ(p.scalar("select khmc||qkje from x_khqkmxb where zddh=:z", {{"z", shown}}), QStringLiteral("李四90.0"));
    EXPECT_EQ(p.scalar("select khmc||qkje from x_khqkmxb where zddh=:z", {{"z", saved}}), QStringLiteral("张三800.0"));
}

TEST_F(ArrearsWindowTest, ModifyFillsTheDialogAndReturnsToTheEntry)
{
    entry(QStringLiteral("张三"), 100); // listed by name: 张 before 赵
    const QString no = entry(QStringLiteral("赵六"), 200, "139");
    TFormkhqkcx *w = openLedger();
    w->DBGrid1->setCurrentRow(1);
    // Moving the current row in code does not send the clicked signal, so it is sent by hand to
    // run what a real click would, including setting SelectedArrearsNo.
    w->DBGrid1->clicked(w->DBGrid1->currentIndex());
    EXPECT_EQ(SelectedArrearsNo, no);
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormqkdj *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Edit1->text(), no);
        EXPECT_EQ(dlg->Edit4->text(), "139");
        EXPECT_EQ(dlg->Edit7->text(), "200");
        EXPECT_EQ(dlg->Edit8->text(), today(30));
        dlg->Edit7->setText("260");
        dlg->BitBtn5->click();
    });
    w->BitBtn3->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功！")});
    EXPECT_EQ(p.count("x_khqkmxb"), 2);
    // Saving reloads the list, and the cursor has to come back to the entry that was changed and
    // not to the first row. The status bar shows its new unpaid amount of 260.
    EXPECT_EQ(dbhouse->qqkmxcx.text("zddh"), no);
    EXPECT_EQ(dbhouse->qqkmxcx.text("qkje"), "260");
    EXPECT_EQ(w->StatusBar1->text(1), "260");
}

// An earlier release, run twice on one folder, left two entries under one
// number: the modify of one replaces that one only.
TEST_F(ArrearsWindowTest, ModifyOfOneOfTwoEntriesUnderOneNumberKeepsTheOther)
{
    // The statement after this copies number, dates and operator of the stored row under another
    // name, which gives a second entry with its own iid. Listed by name, 赵六 is the second row.
    const QString no = entry(QStringLiteral("张三"), 100);
    p.exec("insert into x_khqkmxb(zddh,khmc,qkje,whkje,yghrq,djrq,czy) select zddh,'赵六',200,200,yghrq,djrq,czy "
           "from x_khqkmxb");
    TFormkhqkcx *w = openLedger();
    ASSERT_EQ(w->DBGrid1->model()->rowCount(), 2);
    w->DBGrid1->setCurrentRow(1);
    w->DBGrid1->clicked(w->DBGrid1->currentIndex());
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormqkdj *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Edit3->text(), QStringLiteral("赵六"));
        dlg->Edit7->setText("260");
        dlg->BitBtn5->click();
    });
    w->BitBtn3->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功！")});
    EXPECT_EQ(p.rows("select zddh || khmc || qkje || '/' || whkje from x_khqkmxb order by khmc"),
              (QStringList{no + QStringLiteral("张三100.0/100.0"), no + QStringLiteral("赵六260.0/260.0")}));
    // the ledger stands on the entry modified, not on the first of its number
    EXPECT_EQ(w->DBGrid1->currentRow(), 1);
    EXPECT_EQ(dbhouse->qqkmxcx.text("khmc"), QStringLiteral("赵六"));
}

// An earlier release, run twice on one folder, left QK1 of 张三 (1000) and QK1
// of 李四 (500): every step of the ledger works on the entry of its row.
TEST_F(ArrearsWindowTest, TwoEntriesUnderOneNumberEachKeepTheirOwnRepayments)
{
    for (auto [name, id, owed] : {std::tuple{"张三", "A1", 1000}, std::tuple{"李四", "B2", 500}})
        p.exec("insert into x_khqkmxb(zddh,khmc,lxdh,sfzh,qkje,whkje,yghrq,djrq,czy) "
               "values('QK1',:n,'139',:id,:q,:q,:due,:d,'qmr')",
               {{"n", QString::fromUtf8(name)}, {"id", QString::fromLatin1(id)}, {"q", owed}, {"due", today(30)},
                {"d", today()}});
    // Sorted by the debt, so 张三 stays first: 1000 against 500, and later against 600.
    const auto figures = [&] {
        return p.rows("select khmc||' '||yhkje||'/'||whkje from x_khqkmxb order by qkje desc");
    };
    TFormkhqkcx *w = openLedger();
    ASSERT_EQ(w->DBGrid1->model()->rowCount(), 2);
    // The rows are found by customer because the number is the same on both. An ASSERT in a lambda
    // leaves the lambda and not the test, so a customer who is not found is reported but the
    // following steps still run.
    const auto choose = [&](const char *name) {
        ASSERT_TRUE(w->DBGrid1->locate("khmc", QString::fromUtf8(name)));
        w->DBGrid1->clicked(w->DBGrid1->currentIndex());
    };
    // Makes one repayment through the dialog and adds what it showed on opening to the list:
    // customer, total and amount repaid so far. These texts show that the dialog was filled from
    // the chosen row.
    const auto repayOnRow = [&](const char *name, const QString &amount, QStringList *shown) {
        choose(name);
        whenModal([&](QWidget *d) {
            auto *dlg = qobject_cast<TFormxzhk *>(d);
            ASSERT_NE(dlg, nullptr);
            *shown << dlg->Edit2->text() << dlg->Edit4->text() << dlg->Edit5->text();
            dlg->Edit10->setText(amount);
            dlg->BitBtn2->click();
        });
        w->BitBtn7->click();
    };

    QStringList shown;
    repayOnRow("张三", "300", &shown);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("张三"), "1000", ""}));
    EXPECT_EQ(figures(), (QStringList{QStringLiteral("张三 300.0/700.0"), QStringLiteral("李四 0.0/500.0")}));

    // 张三's own repayment keeps his entry as it is; 李四's entry has none and can still be modified
    choose("张三");
    // Drops the success message of the repayment just made, so the next check sees the refusal
    // alone.
    Msg::log().clear();
    w->BitBtn3->click(); // refused before the dialog is made
    EXPECT_EQ(messages(), QStringList{QStringLiteral("存在还款记录了，不能修改了！")});
    choose("李四");
    // The number QK1 does have a repayment, but it belongs to 张三. A list made by number alone
    // would show it here and block the modify that follows.
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 0);
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormqkdj *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Edit3->text(), QStringLiteral("李四"));
        dlg->Edit7->setText("600");
        dlg->BitBtn5->click();
    });
    Msg::log().clear();
    w->BitBtn3->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功！")});

    shown.clear();
    repayOnRow("李四", "200", &shown);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("李四"), "600", ""}));
    // A repayment carries the customer's name and id next to the shared number, and these let each
    // amount be matched to its entry.
    EXPECT_EQ(p.rows("select qkdh||' '||khmc||' '||sfzh||' '||hkje from x_hkb order by hkje"),
              (QStringList{QStringLiteral("QK1 李四 B2 200.0"), QStringLiteral("QK1 张三 A1 300.0")}));
    // 李四 owes 600 since the modify, so 200 repaid leaves 400; the 300/700 of 张三 must not have
    // moved.
    EXPECT_EQ(figures(), (QStringList{QStringLiteral("张三 300.0/700.0"), QStringLiteral("李四 200.0/400.0")}));
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(w->StatusBar1->text(1), "400");
    EXPECT_EQ(w->StatusBar1->text(3), "200");

    // more than is unpaid on 李四's entry is refused, whatever 张三 still owes
    EXPECT_EQ(tryRepayRow(entryRowOf(QStringLiteral("李四")), "500")->message,
              QStringLiteral("还款金额不能大于未还款金额400！"));

    // the statistics count each entry's own repayments
    service.runStatistics(QString(), QString(), QString());
    // The statistics reach the same figures by their own route, 600 - 200 = 400 and 1000 - 300 =
    // 700, as two customers with one row each.
    EXPECT_EQ(p.rows("select khmc||' '||yqkje from x_khqkb order by yqkje"),
              (QStringList{QStringLiteral("李四 400.0"), QStringLiteral("张三 700.0")}));

    // deleting 李四's entry takes his repayment only, and the question says so
    choose("李四");
    Msg::log().clear();
    w->BitBtn4->click();
    // With a shared number the question adds the customer, the id and the count of repayments,
    // because the number would not tell the user which entry is about to go. Taking the first
    // message with value(0) gives an empty text, not a crash, if none was shown.
    EXPECT_EQ(messages().value(0), QStringLiteral("您确定要删除自动单号为：QK1、客户为：李四（身份证号：B2）的记录吗？\n"
                                                  "其1条还款记录将一并删除。"));
    EXPECT_EQ(p.rows("select khmc||' '||hkje from x_hkb"), QStringList{QStringLiteral("张三 300.0")});
    EXPECT_EQ(figures(), QStringList{QStringLiteral("张三 300.0/700.0")});
}

// 删除还款 on the second of two entries under one number stays on that entry.
TEST_F(ArrearsWindowTest, DeletingARepaymentStaysOnItsEntryUnderASharedNumber)
{
    // Both entries get one repayment of 100 straight in the tables, with numbers built from the
    // customers' ids, so the row that remains shows whose repayment was deleted.
    for (auto [name, id] : {std::pair{"张三", "A1"}, std::pair{"李四", "B2"}}) {
        p.exec("insert into x_khqkmxb(zddh,khmc,sfzh,qkje,whkje,yghrq,djrq,czy) values('QK1',:n,:id,500,500,:due,:d,'qmr')",
               {{"n", QString::fromUtf8(name)}, {"id", QString::fromLatin1(id)}, {"due", today(30)}, {"d", today()}});
        p.exec("insert into x_hkb(zddh,qkdh,khmc,sfzh,hkje,djrq) values(:hk,'QK1',:n,:id,100,:d)",
               {{"hk", QStringLiteral("HK") + QString::fromLatin1(id)}, {"n", QString::fromUtf8(name)},
                {"id", QString::fromLatin1(id)}, {"d", today()}});
    }
    TFormkhqkcx *w = openLedger();
    // 李四 lists before 张三: the first entry of the number is not the one worked on
    ASSERT_TRUE(w->DBGrid1->locate("khmc", QStringLiteral("张三")));
    ASSERT_EQ(w->DBGrid1->currentRow(), 1);
    answerYes = true;
    // No click signal is sent after the cursor is placed, so the button has to work from the entry
    // under the cursor. The reload after the delete must return there by row, as the number would
    // lead to 李四.
    w->BitBtn8->click();
    EXPECT_EQ(p.rows("select khmc from x_hkb"), QStringList{QStringLiteral("李四")});
    EXPECT_EQ(w->DBGrid1->currentRow(), 1);
    EXPECT_EQ(dbhouse->qqkmxcx.text("khmc"), QStringLiteral("张三"));
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 0);
}

// Two entries of one customer under one number, or a repayment of neither:
// which entry it repays cannot be told, and the ledger says so.
TEST_F(ArrearsTest, RepaymentsThatCannotBeToldApartRefuseTheStep)
{
    // QK1 is held twice by the same customer, so name and id cannot separate its entries. QK2 has
    // two different customers, but its one repayment names a third person and fits neither.
    for (double owed : {1000.0, 500.0})
        p.exec("insert into x_khqkmxb(zddh,khmc,sfzh,qkje,whkje,djrq) values('QK1','张三','A1',:q,:q,:d)",
               {{"q", owed}, {"d", today()}});
    p.exec("insert into x_khqkmxb(zddh,khmc,sfzh,qkje,whkje,djrq) values('QK2','张三','A1',100,100,:d)", {{"d", today()}});
    p.exec("insert into x_khqkmxb(zddh,khmc,sfzh,qkje,whkje,djrq) values('QK2','李四','B2',100,100,:d)", {{"d", today()}});
    p.exec("insert into x_hkb(zddh,qkdh,khmc,sfzh,hkje,djrq) values('HK1','QK2','王五','C3',30,:d)", {{"d", today()}});
    // Joins number, name and unpaid amount of the entries and adds the count of repayments, enough
    // to notice if a refused step wrote something after all.
    const auto snapshot = [&] {
        return p.scalar("select group_concat(zddh||khmc||whkje) from x_khqkmxb") + QString::number(p.count("x_hkb"));
    };
    const QString before = snapshot();
    for (const QString no : {"QK1", "QK2"}) {
        const QString refusal = QStringLiteral("欠款单号%1下有多条欠款记录，分不清还款属于哪一条，不能进行此操作！").arg(no);
        // The row is known here, and the steps are refused nonetheless: what is unclear is the
        // owner of the repayments, not the entry that is meant. QK1 has no repayment at all and is
        // refused just the same.
        const qint64 row = entryRow(no);
        EXPECT_EQ(service.unclearRepayments(row), refusal);
        EXPECT_EQ(tryRepayRow(row, "10")->message, refusal);
        EXPECT_EQ(service.deleteEntry(row), refusal);
    }
    // without the row the number alone does not say which entry is meant
    EXPECT_EQ(tryRepay("QK1", "10")->message, QStringLiteral("欠款单号QK1下有多条欠款记录，请在欠款列表中选中要还款的那一条！"));
    // nor which one a modify changes
    ArrearsEntryForm f{"QK1", "", QStringLiteral("张三"), "", "", "", "900", today(30), today()};
    // No row is given and two entries match. The service refuses with a message asking for a
    // choice in the list and does not pick one itself.
    const auto modified = service.saveEntry(f, "qmr", SaveMode::Modify);
    ASSERT_TRUE(modified.problem.has_value());
    EXPECT_EQ(modified.problem->message, QStringLiteral("欠款单号QK1下有多条欠款记录，请在欠款列表中选中要修改的那一条！"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ArrearsWindowTest, RepaymentThroughTheLedger)
{
    const QString no = entry(QStringLiteral("张三"), 1000);
    repay(no, 300);
    TFormkhqkcx *w = openLedger();
    w->DBGrid1->clicked(w->DBGrid1->currentIndex());
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzhk *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Edit1->text(), no);
        EXPECT_EQ(dlg->Edit4->text(), "1000");
        // The dialog shows the 300 repaid through the service before the window was opened. With
        // 200 more the entry stands at 500 repaid and 500 unpaid.
        EXPECT_EQ(dlg->Edit5->text(), "300");
        EXPECT_TRUE(dlg->Edit8->text().startsWith("HK"));
        dlg->Edit10->setText("200");
        dlg->BitBtn2->click();
    });
    w->BitBtn7->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("还款保存成功！")});
    EXPECT_EQ(amounts(no), "500.0/500.0");
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 2);
    EXPECT_EQ(w->StatusBar1->text(1), "500");
    EXPECT_EQ(w->StatusBar1->text(3), "500");

    // deleting the newer one gives its amount back
    Msg::log().clear();
    w->DBGrid2->setCurrentRow(1);
    // Has to be read while the repayment still exists; the question shown by the delete is
    // compared with it afterwards.
    const QString hk = dbhouse->qhkmxcx.text("zddh");
    // Answering no must leave both repayments in place. The same click with yes then deletes the
    // second one, and the entry goes back to 300 repaid and 700 unpaid.
    answerYes = false;
    w->BitBtn8->click();
    EXPECT_EQ(p.count("x_hkb"), 2);
    answerYes = true;
    w->BitBtn8->click();
    EXPECT_EQ(messages().last(), QStringLiteral("您确定要删除自动单号为：") + hk + QStringLiteral("记录吗？"));
    EXPECT_EQ(amounts(no), "300.0/700.0");
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 1);
    // The question offers no as its default, so pressing Enter by habit does not delete anything.
    EXPECT_TRUE(Msg::log().last().defaultNo);
    // the figures follow the delete
    EXPECT_EQ(w->StatusBar1->text(1), "700");
    EXPECT_EQ(w->StatusBar1->text(3), "300");
}

TEST_F(ArrearsWindowTest, RepaymentsShownAndDeletedAreThoseOfTheEntryUnderTheCursor)
{
    const QString zhang = entry(QStringLiteral("张三"), 1000); // listed by name: 张 before 赵
    const QString zhao = entry(QStringLiteral("赵六"), 200, "139");
    repay(zhang, 300);
    repay(zhao, 50);
    TFormkhqkcx *w = openLedger();
    // Reads the shared repayment list with valueAt, which takes a row index, so the list can be
    // checked between steps without walking its cursor as listed() does. A closed query counts as
    // empty.
    const auto repaymentsOf = [] {
        QStringList out;
        db::Query &r = dbhouse->qhkmxcx;
        for (int i = 0; r.isOpen() && i < r.recordCount(); ++i)
            out << r.valueAt(i, r.fieldIndex("qkdh")).toString();
        return out;
    };
    EXPECT_EQ(repaymentsOf(), QStringList{zhang});

    // a click on the first entry, then ↓ by key: the second entry's repayments and figures
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                      w->DBGrid1->visualRect(w->DBGrid1->model()->index(0, 1)).center());
    // Moves on by keyboard, where no mouse click takes place. Selected number, repayment list and
    // status bar must follow the cursor all the same: 赵六 has repaid 50 of 200, which leaves 150.
    w->DBGrid1->setFocus();
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(SelectedArrearsNo, zhao);
    EXPECT_EQ(repaymentsOf(), QStringList{zhao});
    EXPECT_EQ(w->DBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(w->StatusBar1->text(1), "150");
    EXPECT_EQ(w->StatusBar1->text(3), "50");

    // 删除还款 deletes the repayment shown, of the entry under the cursor
    answerYes = true;
    w->BitBtn8->click();
    EXPECT_EQ(amounts(zhao), "0.0/200.0");
    EXPECT_EQ(amounts(zhang), "300.0/700.0");
    EXPECT_EQ(p.count("x_hkb"), 1);
    EXPECT_EQ(dbhouse->qqkmxcx.text("zddh"), zhao);
    EXPECT_TRUE(repaymentsOf().isEmpty());
    EXPECT_EQ(w->StatusBar1->text(1), "200");

    // Going back up must fetch the list of 张三 again, whose 300 was not touched by the delete on
    // the other entry.
    QTest::keyClick(w->DBGrid1, Qt::Key_Up);
    EXPECT_EQ(SelectedArrearsNo, zhang);
    EXPECT_EQ(repaymentsOf(), QStringList{zhang});
    EXPECT_EQ(w->StatusBar1->text(1), "700");

    // Enter in 客户名称 runs the query
    w->Edit1->setText(QStringLiteral("赵"));
    w->Edit1->setFocus();
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(SelectedArrearsNo, zhao);
}

TEST_F(ArrearsWindowTest, RepaymentOnAnEmptyLedgerIsRefusedBySave)
{
    TFormkhqkcx *w = openLedger();
    // With no entry to repay the dialog still opens, its number blank. The save is refused for
    // that reason, and closing then asks about the typed amount; answerYes is true, so the dialog
    // closes and the click on BitBtn7 returns.
    whenModal([&](QWidget *d) {
        auto *dlg = qobject_cast<TFormxzhk *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit10->setText("10");
        dlg->BitBtn2->click();
        dlg->close();
    });
    w->BitBtn7->click();
    // the amount typed is not dropped unasked
    EXPECT_EQ(messages(), QStringList({QStringLiteral("欠款单号不能为空！"),
                                       QStringLiteral("录入的内容还没有保存，确定要放弃吗？")}));
    EXPECT_EQ(p.count("x_hkb"), 0);
}

TEST_F(ArrearsWindowTest, DeleteAsksAndTakesTheRepaymentsAlong)
{
    const QString no = entry(QStringLiteral("张三"), 100);
    repay(no, 10);
    TFormkhqkcx *w = openLedger();
    // The first click is answered with no and must change nothing. The second, answered with yes,
    // removes the entry together with its repayment of 10.
    answerYes = false;
    w->BitBtn4->click();
    EXPECT_EQ(p.count("x_khqkmxb"), 1);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].title, QStringLiteral("询问"));
    // the number is the entry's own: the question names only it
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("您确定要删除自动单号为：") + no + QStringLiteral("记录吗？"));
    answerYes = true;
    w->BitBtn4->click();
    EXPECT_EQ(p.count("x_khqkmxb"), 0);
    EXPECT_EQ(p.count("x_hkb"), 0);
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);
    // buttons on an empty list stay silent
    Msg::log().clear();
    w->BitBtn3->click();
    w->BitBtn4->click();
    w->BitBtn8->click();
    EXPECT_TRUE(Msg::log().isEmpty());
}

TEST_F(ArrearsWindowTest, MemoPickTakesTheOnlyPhraseAndOffersSeveral)
{
    p.exec("insert into x_zyb(zymc) values('借款')");
    p.exec("insert into x_zyb(zymc) values('学费欠款')");
    p.exec("insert into x_zyb(zymc) values('学费分期')");
    // The dialog is built but not run modally, so its buttons can be clicked straight from the
    // test. Only the pick list it opens is modal and needs a handler.
    TFormqkdj dlg;
    // One stored phrase matches, so it is filled in without a list. No handler is queued here, so
    // a list opening by mistake would have nobody to close it.
    dlg.Edit6->setText(QStringLiteral("借"));
    dlg.BitBtn2->click();
    EXPECT_EQ(dlg.Edit6->text(), QStringLiteral("借款"));

    dlg.Edit6->setText(QStringLiteral("无"));
    dlg.BitBtn2->click(); // no phrase: nothing
    EXPECT_EQ(dlg.Edit6->text(), QStringLiteral("无"));

    dlg.Edit6->setText(QStringLiteral("学费"));
    QString offered;
    whenModal([&](QWidget *d) {
        auto *pick = qobject_cast<PickListDialog *>(d);
        ASSERT_NE(pick, nullptr);
        offered = pick->windowTitle();
        // Row 1 turns out to be 学费欠款 although it was inserted before 学费分期, so the list has an
        // order of its own and does not follow insertion.
        pick->grid()->setCurrentRow(1);
        pick->select();
    });
    dlg.BitBtn2->click();
    EXPECT_EQ(offered, QStringLiteral("摘要信息查询"));
    EXPECT_EQ(dlg.Edit6->text(), QStringLiteral("学费欠款"));
    EXPECT_FALSE(dbhouse->qzy.isOpen());
}

TEST_F(ArrearsWindowTest, StudentPickFillsTheCustomer)
{
    p.exec("insert into xjx_xyb(xyxm,lxdh,sfzh) values('王五','13912345678','110101200001010011')");
    TFormqkdj dlg;
    // One student is stored, so select() takes the row the list opens on. Name, telephone and id
    // card number are copied to the form, and the query behind the list is closed again.
    whenModal([&](QWidget *d) {
        auto *pick = qobject_cast<PickListDialog *>(d);
        ASSERT_NE(pick, nullptr);
        pick->select();
    });
    dlg.BitBtn1->click();
    EXPECT_EQ(dlg.Edit3->text(), QStringLiteral("王五"));
    EXPECT_EQ(dlg.Edit4->text(), "13912345678");
    EXPECT_EQ(dlg.Edit5->text(), "110101200001010011");
    EXPECT_FALSE(dbhouse->qty.isOpen());
}

TEST_F(ArrearsWindowTest, StatisticsWindowRunsOnShow)
{
    const QString a = entry(QStringLiteral("张三"), 300);
    entry(QStringLiteral("张三"), 500);
    repay(a, 100);
    auto w = std::make_unique<TFormqktj>();
    showActive(w.get());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("欠款统计"));
    EXPECT_EQ(w->Edit2->text(), today(-180));
    EXPECT_FALSE(w->SpeedButton1->isVisible());
    w->Edit2->setFocus();
    // Gives the focus change time to take effect, as the point is that the button beside the date
    // stays hidden even then.
    QApplication::processEvents();
    EXPECT_FALSE(w->SpeedButton1->isVisible());
    // No button has been clicked so far: showing the window ran the statistics. Both entries
    // belong to one customer, giving one row with 300 + 500 - 100 = 700.
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(w->StatusBar1->text(1), "1");
    EXPECT_EQ(w->StatusBar1->text(3), "700");
    // The bar is back at 0 once the run is over, ready for the next one.
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    w->Edit1->setText(QStringLiteral("李"));
    w->BitBtn1->click();
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(w->StatusBar1->text(3), "0");
}

// Sixty debts of 0.10 add up to 5.99999999999999 in binary: the statistics show 6.
TEST_F(ArrearsWindowTest, StatisticsTotalIsShownToTheCent)
{
    // Sixty different customer names, so the statistics have sixty rows and the total is a sum
    // over all of them.
    for (int i = 1; i <= 60; ++i)
        p.exec("insert into x_khqkmxb(zddh,khmc,qkje,whkje,djrq) values(:z,:n,0.1,0.1,:d)",
               {{"z", QStringLiteral("QK%1").arg(i)}, {"n", QStringLiteral("客户%1").arg(i)}, {"d", today()}});
    // Makes sure the plain sum really is off on this engine; were it exactly 6, the check on the
    // window's total would prove nothing.
    ASSERT_NE(ShortestNumberText(p.scalar("select sum(qkje) from x_khqkmxb").toDouble()), "6");
    auto w = std::make_unique<TFormqktj>();
    showActive(w.get());
    EXPECT_EQ(w->StatusBar1->text(1), "60");
    EXPECT_EQ(w->StatusBar1->text(3), "6");
}

// Entries and repayments of an earlier release with fractions of a cent: the
// ledger shows each amount to the cent, as it shows what is unpaid.
TEST_F(ArrearsWindowTest, AmountsAreShownToTheCent)
{
    // 2.675 has no exact binary form and is stored slightly below its value, so simple rounding
    // would give 2.67 where 2.68 is expected. The debt is 33.333..., and 33.333... - 2.675 =
    // 30.658..., shown as 30.66.
    p.exec("insert into x_khqkmxb(zddh,khmc,qkje,yhkje,whkje,djrq) values('QK1','张三',:q,2.675,:w,:d)",
           {{"q", 100.0 / 3}, {"w", 100.0 / 3 - 2.675}, {"d", today()}});
    p.exec("insert into x_hkb(zddh,qkdh,khmc,hkje,djrq) values('HK1','QK1','张三',2.675,:d)", {{"d", today()}});
    TFormkhqkcx *w = openLedger();
    const struct {
        QAbstractItemView *grid;
        const char *caption, *shown;
    } cases[] = {{w->DBGrid1, "欠款金额", "33.33"},
                 {w->DBGrid1, "已还款金额", "2.68"},
                 {w->DBGrid1, "未还款金额", "30.66"},
                 {w->DBGrid2, "还款金额", "2.68"}};
    for (const auto &c : cases)
        EXPECT_EQ(ColumnTexts(c.grid, QString::fromUtf8(c.caption)), QStringList{c.shown}) << c.caption;
}

TEST_F(ArrearsWindowTest, MenuItemsOpenTheWindows)
{
    // Opens the windows the way the main menu does, by looking up the item name and calling its
    // function. N11 is the ledger and N12 the statistics.
    for (const char *item : {"N11", "N12"}) {
        const DispatchEntry *e = FindDispatchEntry(QString::fromLatin1(item));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->open, nullptr) << item;
        e->open();
    }
    // the second closed the first
    QApplication::processEvents();
    // The globals tell whether a window exists, so closing one has to set its pointer back to
    // null. Both checks come after processEvents, which lets work queued by the close run first.
    EXPECT_EQ(Formkhqkcx, nullptr);
    ASSERT_NE(Formqktj, nullptr);
    Formqktj->close();
    QApplication::processEvents();
    EXPECT_EQ(Formqktj, nullptr);
    // Closing the statistics window also closes its shared query, so no result set stays open
    // behind it.
    EXPECT_FALSE(dbhouse->qqktj.isOpen());
}

} // namespace
