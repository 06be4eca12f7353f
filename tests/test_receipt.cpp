/*
 * Follows a receipt from the fields of the form into the tables and onto paper. A test builds a
 * ReceiptForm, lets ReceiptMath work out amounts and total, and saves it through ReceiptService as
 * new or as a modify; plain SQL then shows the receipt, its lines, the catalogue of fee names and
 * the student's totals. The print tests hand the form to ReceiptPrint, which fills two buffer
 * tables for the report template. ReceiptEditMode and the current operator are globals, so tests
 * that change them have to think of the next one.
 */
#include "TestSupport.h"

#include "core/LoginState.h"
#include "core/helpers/Money.h"
#include "core/helpers/Pinyin.h"
#include "fees/ReceiptPrint.h"
#include "fees/ReceiptService.h"
#include "core/report/ReportEngine.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString kId = QStringLiteral("110101199001011234");

// A valid tuition receipt of 1 × 3000 + 2 × 250 = 3500, the sum most expectations below start
// from. The amounts are left empty in the lines and worked out by lineArithmetic(); a test that
// changes a line afterwards has to call it again if it wants the form's own amounts to match.
ReceiptForm makeForm(const QString &number = QStringLiteral("CW240305001001"))
{
    ReceiptForm f;
    f.date = QStringLiteral("2024-03-05");
    f.number = number;
    f.name = QStringLiteral("张三");
    f.idNumber = kId;
    f.sex = QStringLiteral("男");
    f.phone = QStringLiteral("13800000000");
    f.classType = QStringLiteral("普通班");
    f.address = QStringLiteral("北京");
    f.licenceClass = QStringLiteral("C1");
    f.feeKind = QStringLiteral("否");
    f.drawer = QStringLiteral("qmr");
    f.lines[0] = {QStringLiteral("培训费"), QStringLiteral("次"), QStringLiteral("1"), QStringLiteral("3000"),
                  QString(), QStringLiteral("首付")};
    f.lines[1] = {QStringLiteral("资料费"), QStringLiteral("套"), QStringLiteral("2"), QStringLiteral("250"), QString(),
                  QString()};
    ReceiptMath::lineArithmetic(f);
    return f;
}

class ReceiptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A successful modify sets this global, so without the reset a test could see what an
        // earlier one left.
        ReceiptEditMode = false;
    }
    // Works on a copy of the form. The service may change the form it saves, its number or its
    // total for instance, and a test that wants to see this calls ReceiptService itself.
    ReceiptService::SaveResult save(ReceiptForm f, SaveMode mode = SaveMode::New)
    {
        return ReceiptService(p.dbh()).save(f, mode);
    }
    double num(const QString &sql, const QVariantHash &params = {}) { return p.scalar(sql, params).toDouble(); }
    double student(const QString &col, const QString &id = kId)
    {
        return num(QStringLiteral("select %1 from xjx_xyb where sfzh=:s").arg(col), {{"s", id}});
    }
    // The balances 11, 22, 33 and 44 fit no calculation of the tests. A column that still holds
    // its number after a save was not touched by it.
    void addStudent(const QString &id, double xfje)
    {
        p.exec(QStringLiteral("insert into xjx_xyb(xyxm,sfzh,xfje,yfkje,qkje,bkje,qtje) values('李四',:s,:x,11,22,33,44)"),
               {{"s", id}, {"x", xfje}});
    }
    TempProgram p;
};

TEST_F(ReceiptTest, ChecksRunInOrderAndWriteNothing)
{
    ReceiptForm f;
    f.number = QStringLiteral("CW240305001001");
    f.lines = {};
    // Each step names the refusal expected now and the field value that removes it.
    struct Step {
        QString ReceiptForm::*field;
        QString value;
        QString message;
        ReceiptField focus;
    };
    const Step steps[] = {
        {&ReceiptForm::name, QStringLiteral("张三"), QStringLiteral("学员姓名不能为空！"), ReceiptField::Name},
        {&ReceiptForm::date, QStringLiteral("2024-03-05"), QStringLiteral("单据日期不能为空！"), ReceiptField::Date},
        {&ReceiptForm::licenceClass, QStringLiteral("C1"), QStringLiteral("报考车型不能为空！"), ReceiptField::LicenceClass},
        {&ReceiptForm::idNumber, QStringLiteral("1101011990010112"), QStringLiteral("身份证号不能为空！"), ReceiptField::IdNumber},
        {&ReceiptForm::idNumber, kId, QStringLiteral("身份证号长度应为15位或18位！"), ReceiptField::None},
        {&ReceiptForm::feeKind, QStringLiteral("否"), QStringLiteral("是否补考费不能为空！"), ReceiptField::FeeKind},
        {&ReceiptForm::total, QStringLiteral("0"), QStringLiteral("收费金额不能为空，请至少输入一项收费项目名称和金额！"),
         ReceiptField::None},
    };
    // The form starts almost empty. Every round saves it, expects the first check that fails, and
    // then fills in one field, so the next save gets exactly one check further. The ID number
    // takes two rounds: 16 digits end the complaint about an empty field and bring up the one
    // about the length, which kId then settles.
    for (const Step &s : steps) {
        auto r = save(f);
        ASSERT_TRUE(r.problem.has_value());
        EXPECT_EQ(r.problem->message, s.message);
        EXPECT_EQ(r.problem->field, s.focus);
        f.*(s.field) = s.value;
    }
    // Counted after seven refusals and before the one save that succeeds.
    EXPECT_EQ(p.count("jx_fyb"), 0);
    EXPECT_EQ(p.count("xjx_xyb"), 0);
    // A receipt without lines passes once the total holds a text.
    EXPECT_FALSE(save(f).problem.has_value());
}

TEST_F(ReceiptTest, IdLengthCountsGbkBytes)
{
    ReceiptForm f = makeForm();
    // Counting characters would turn both results round: this number has 14 characters and would
    // be refused, the next has 15 and would pass.
    f.idNumber = QStringLiteral("1101011990010张"); // 13 + 2 bytes
    EXPECT_FALSE(ReceiptService::check(f).has_value());
    f.idNumber = QStringLiteral("11010119900101张"); // 16 bytes
    ASSERT_TRUE(ReceiptService::check(f).has_value());
    EXPECT_EQ(ReceiptService::check(f)->message, QStringLiteral("身份证号长度应为15位或18位！"));
}

TEST_F(ReceiptTest, ConversionsAndUnnamedAmountsAreRefusedBeforeWriting)
{
    struct Case {
        std::function<void(ReceiptForm &)> change;
        QString message;
        ReceiptField field;
        int line;
    };
    const Case cases[] = {
        {[](ReceiptForm &f) { f.date = QStringLiteral("2024-02-30"); },
         QStringLiteral("单据日期：“2024-02-30”不是有效的日期！"), ReceiptField::Date, -1},
        {[](ReceiptForm &f) { f.lines[1].quantity = QStringLiteral("两"); },
         QStringLiteral("第2行的数量：“两”不是有效的数字！"), ReceiptField::LineQuantity, 1},
        {[](ReceiptForm &f) { f.lines[0].price = QStringLiteral("3000元"); },
         QStringLiteral("第1行的单价：“3000元”不是有效的数字！"), ReceiptField::LinePrice, 0},
        // the typed total counts on a receipt without lines
        {[](ReceiptForm &f) {
             f.lines = {};
             f.total = QStringLiteral("abc");
         },
         QStringLiteral("合计金额：“abc”不是有效的金额！"),
         ReceiptField::Total, -1},
        // a typed total holds cents, no more
        {[](ReceiptForm &f) {
             f.lines = {};
             f.total = QStringLiteral("3500.005");
         },
         QStringLiteral("合计金额：“3500.005”不是有效的金额！"), ReceiptField::Total, -1},
        {[](ReceiptForm &f) {
             f.lines = {};
             f.total = QStringLiteral("1e3");
         },
         QStringLiteral("合计金额：“1e3”不是有效的金额！"), ReceiptField::Total, -1},
        {[](ReceiptForm &f) { f.lines[0].quantity = QStringLiteral("1,5"); },
         QStringLiteral("第1行的数量：“1,5”不是有效的数字！"), ReceiptField::LineQuantity, 0},
        // the day's numbers were used up: no receipt under an empty number
        {[](ReceiptForm &f) { f.number.clear(); },
         QStringLiteral("单据编号不能为空，今日已没有可用的单据编号！"), ReceiptField::None, -1},
        {[](ReceiptForm &f) {
             // The arithmetic is run here so that the third line really carries an amount, 80,
             // when the missing name is noticed.
             f.lines[2].quantity = QStringLiteral("1");
             f.lines[2].price = QStringLiteral("80");
             ReceiptMath::lineArithmetic(f);
         },
         QStringLiteral("第3行有金额但没有收费名称，请输入收费名称或清除该行的数量和单价！"), ReceiptField::LineName, 2},
    };
    for (const Case &c : cases) {
        ReceiptForm f = makeForm();
        c.change(f);
        auto r = save(f);
        ASSERT_TRUE(r.problem.has_value()) << c.message.toStdString();
        EXPECT_EQ(r.problem->message, c.message);
        EXPECT_EQ(r.problem->field, c.field);
        EXPECT_EQ(r.problem->line, c.line);
    }
    // One sum over the four tables is enough: it is 0 only if none of the refused saves left a row
    // in any of them.
    EXPECT_EQ(p.count("jx_fyb") + p.count("jx_fymxb") + p.count("jx_fymcb") + p.count("xjx_xyb"), 0);

    // A line without a name but with its amount at 0 is simply not saved.
    ReceiptForm f = makeForm();
    // The fourth line has a unit and a quantity of 0 but no price, so its amount is 0. The receipt
    // is accepted, and the two named lines are all that is stored.
    f.lines[3].unit = QStringLiteral("次");
    f.lines[3].quantity = QStringLiteral("0");
    EXPECT_FALSE(save(f).problem.has_value());
    EXPECT_EQ(p.count("jx_fymxb"), 2);
}

TEST_F(ReceiptTest, FirstReceiptCreatesExactlyOneStudent)
{
    // The operator's code is written into the student's row as czy, which is checked below.
    CurrentOperatorCode = QStringLiteral("op7");
    auto r = save(makeForm());
    ASSERT_FALSE(r.problem.has_value());
    EXPECT_TRUE(r.studentCreated);
    EXPECT_FALSE(r.replaced);
    ASSERT_EQ(p.count("xjx_xyb"), 1);
    // The first tuition receipt sets what the student has to pay: 3500 due and 3500 paid leave 0
    // owed.
    EXPECT_DOUBLE_EQ(student("xfje"), 3500);
    EXPECT_DOUBLE_EQ(student("yfkje"), 3500);
    EXPECT_DOUBLE_EQ(student("qkje"), 0);
    auto text = [&](const char *col) {
        return p.scalar(QStringLiteral("select %1 from xjx_xyb").arg(QString::fromLatin1(col)));
    };
    EXPECT_EQ(text("xyxm"), QStringLiteral("张三"));
    EXPECT_EQ(text("pyzjh"), QStringLiteral("zs"));
    // the name's pinyin key goes with the row: the register lists him in order
    EXPECT_EQ(text("hex(pypx)"), QString::fromLatin1(PinyinSortKey(u"张三").toHex().toUpper()));
    EXPECT_EQ(text("xb"), QStringLiteral("男"));
    EXPECT_EQ(text("bkcx"), QStringLiteral("C1"));
    EXPECT_EQ(text("bjmc"), QStringLiteral("普通班"));
    EXPECT_EQ(text("jtaddr"), QStringLiteral("北京"));
    EXPECT_EQ(text("bmrq"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(text("sflq"), QStringLiteral("否"));
    EXPECT_EQ(text("sffk"), QStringLiteral("否"));
    EXPECT_EQ(text("czy"), QStringLiteral("op7"));
    // Empty texts, not Nulls: an unfinished student has an empty jszcbrq.
    EXPECT_EQ(p.scalar("select count(*) from xjx_xyb where jszcbrq='' and km1yyksjgf='' and sfmq=''"), "1");
    EXPECT_EQ(p.scalar("select count(*) from xjx_xyb where km1bkje1 is null and km1slrq is null"), "1");
    // Not all amounts of a new student are alike: this one is stored as 0, while km1bkje1 above
    // stays null.
    EXPECT_EQ(p.scalar("select km2bkje1 from xjx_xyb"), "0");

    // The next receipt of the same ID finds the student.
    ReceiptForm second = makeForm(QStringLiteral("CW240305001002"));
    // With its second line emptied the receipt is 3000. The amount due stays as the first receipt
    // set it, so the student has paid 6500 and owes 3500 - 6500 = -3000.
    second.lines[1] = {};
    ReceiptMath::lineArithmetic(second);
    r = save(second);
    EXPECT_FALSE(r.studentCreated);
    EXPECT_EQ(p.count("xjx_xyb"), 1);
    EXPECT_DOUBLE_EQ(student("xfje"), 3500);
    EXPECT_DOUBLE_EQ(student("yfkje"), 6500);
    EXPECT_DOUBLE_EQ(student("qkje"), -3000);
    // Puts the global back to the value that the receipts of the other tests are expected to
    // carry.
    CurrentOperatorCode = QStringLiteral("qmr");
}

TEST_F(ReceiptTest, EachFeeKindRewritesOnlyItsOwnColumns)
{
    struct Case {
        QString kind;
        double yfkje, qkje, bkje, qtje;
    };
    // Student: xfje 5000; opening balances 否 500, 是 70, 其它 9; the receipt 3500.
    const Case cases[] = {
        {QStringLiteral("否"), 4000, 1000, 33, 44},
        {QStringLiteral("是"), 11, 22, 3570, 44},
        {QStringLiteral("其它"), 11, 22, 33, 3509},
    };
    int n = 0;
    for (const Case &c : cases) {
        QString id = QStringLiteral("11010119900101000%1").arg(n);
        addStudent(id, 5000);
        // Only the first element spells out std::pair; the braced ones after it take their type
        // from it.
        for (auto [kind, amount] : {std::pair{"否", 500.0}, {"是", 70.0}, {"其它", 9.0}})
            p.exec("insert into x_qcjeb(sfzh,xm,qcje,sfbk) values(:s,'李四',:q,:k)",
                   {{"s", id}, {"q", amount}, {"k", QString::fromUtf8(kind)}});
        ReceiptForm f = makeForm(QStringLiteral("CW24030500100%1").arg(n++));
        f.idNumber = id;
        f.feeKind = c.kind;
        ASSERT_FALSE(save(f).problem.has_value());
        EXPECT_DOUBLE_EQ(student("yfkje", id), c.yfkje) << c.kind.toStdString();
        EXPECT_DOUBLE_EQ(student("qkje", id), c.qkje) << c.kind.toStdString();
        EXPECT_DOUBLE_EQ(student("bkje", id), c.bkje) << c.kind.toStdString();
        EXPECT_DOUBLE_EQ(student("qtje", id), c.qtje) << c.kind.toStdString();
    }
    EXPECT_EQ(p.count("xjx_xyb"), 3);
}

TEST_F(ReceiptTest, AStudentCreatedByAReceiptCountsEveryReceiptAndBalance)
{
    p.exec("insert into jx_bjb(bjmc,dj) values('普通班',2800)");
    struct Case {
        QString kind, classType;
        bool balances; // 否 500, 是 100, 其它 40 stored before the first receipt
        double xfje, yfkje, qkje, bkje, qtje;
    };
    // The receipt is 3500; only a tuition receipt is his tuition, else the class type's.
    const Case cases[] = {
        {QStringLiteral("是"), QStringLiteral("普通班"), false, 2800, 0, 2800, 3500, 0},
        {QStringLiteral("是"), QStringLiteral("普通班"), true, 2800, 500, 2300, 3600, 40},
        {QStringLiteral("其它"), QStringLiteral("普通班"), false, 2800, 0, 2800, 0, 3500},
        {QStringLiteral("其它"), QStringLiteral("快班"), true, 0, 500, -500, 100, 3540},
        {QStringLiteral("是"), QString(), true, 0, 500, -500, 3600, 40},
        {QStringLiteral("否"), QStringLiteral("普通班"), true, 3500, 4000, -500, 100, 40},
        {QStringLiteral("否"), QStringLiteral("普通班"), false, 3500, 3500, 0, 0, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Fourteen fixed digits and four from n make 18, a length the check accepts, and a new
        // student for each case.
        const QString id = QStringLiteral("11010119900101%1").arg(1000 + n, 4);
        if (c.balances)
            for (auto [kind, amount] : {std::pair{"否", 500.0}, {"是", 100.0}, {"其它", 40.0}})
                p.exec("insert into x_qcjeb(sfzh,xm,qcje,sfbk) values(:s,'张三',:q,:k)",
                       {{"s", id}, {"q", amount}, {"k", QString::fromUtf8(kind)}});
        ReceiptForm f = makeForm(QStringLiteral("CW24030500100%1").arg(++n));
        f.idNumber = id;
        f.feeKind = c.kind;
        f.classType = c.classType;
        const auto r = save(f);
        ASSERT_FALSE(r.problem.has_value());
        ASSERT_TRUE(r.studentCreated);
        const std::string what = c.kind.toStdString() + (c.balances ? " with balances" : "");
        EXPECT_DOUBLE_EQ(student("xfje", id), c.xfje) << what;
        EXPECT_DOUBLE_EQ(student("yfkje", id), c.yfkje) << what;
        EXPECT_DOUBLE_EQ(student("qkje", id), c.qkje) << what;
        EXPECT_DOUBLE_EQ(student("bkje", id), c.bkje) << what;
        EXPECT_DOUBLE_EQ(student("qtje", id), c.qtje) << what;
        // student() reads a null as 0, so the comparison above could not tell a retake total that
        // was never written.
        EXPECT_EQ(p.scalar("select count(*) from xjx_xyb where sfzh=:s and bkje is not null", {{"s", id}}), "1") << what;
    }

    // a tuition receipt after a retake-fee one: he owes his class's tuition less what he paid
    const QString id = QStringLiteral("110101199001011000");
    ReceiptForm tuition = makeForm(QStringLiteral("CW240305001099"));
    tuition.idNumber = id;
    tuition.lines[0].price = QStringLiteral("2000");
    tuition.lines[1] = {};
    ReceiptMath::lineArithmetic(tuition);
    ASSERT_FALSE(save(tuition).problem.has_value());
    EXPECT_DOUBLE_EQ(student("yfkje", id), 2000);
    EXPECT_DOUBLE_EQ(student("qkje", id), 800);
    EXPECT_DOUBLE_EQ(student("bkje", id), 3500);
}

TEST_F(ReceiptTest, ANewReceiptNeverReplacesTheStoredReceiptOfItsNumber)
{
    // Kept and put back at the end, because the operator's id is a global and goes into the
    // receipt numbers: CW, the date, the id 001, then a serial number of three digits.
    const QString operatorId = CurrentOperatorId;
    CurrentOperatorId = QStringLiteral("001");
    const QString today = QStringLiteral("CW") + QDate::currentDate().toString("yyMMdd") + "001";
    ASSERT_FALSE(save(makeForm(today + "001")).problem.has_value());
    // A second number is taken further on, which leaves 002 and 003 unused. The next number
    // follows the highest one, so the receipt gets 005 and the gap is not filled.
    p.exec("insert into jx_fyb(djh,zje,sfzh,sfbk) values(:d,1,'x','否')", {{"d", today + "004"}});
    const QString other = QStringLiteral("110101199001019999");

    // another copy of the program, an imported file or a clock set back took the number
    ReceiptForm f = makeForm(today + "001");
    f.idNumber = other;
    f.lines[1] = {};
    ReceiptMath::lineArithmetic(f);
    // The service is called directly here because it writes the new number into the form it was
    // given; the fixture's save() would change its copy.
    ReceiptService s(p.dbh());
    auto r = s.save(f, SaveMode::New);
    ASSERT_FALSE(r.problem.has_value());
    EXPECT_FALSE(r.replaced);
    EXPECT_FALSE(ReceiptEditMode);
    EXPECT_EQ(f.number, today + "005"); // the next free number of the day, which the window shows
    // Joined with ||, a stored real number shows its decimal part, "3500.0", while the same column
    // read alone comes back as "3500" in other tests.
    EXPECT_EQ(p.scalar("select sfzh || '/' || zje from jx_fyb where djh=:d", {{"d", today + "001"}}), kId + "/3500.0");
    EXPECT_EQ(p.scalar("select sfzh || '/' || zje from jx_fyb where djh=:d", {{"d", today + "005"}}), other + "/3000.0");
    EXPECT_EQ(p.scalar("select count(*) from jx_fymxb where djh=:d", {{"d", today + "001"}}), "2");
    // The new receipt's single line must not end up under the old number, which keeps its two.
    EXPECT_EQ(p.scalar("select count(*) from jx_fymxb where djh=:d", {{"d", today + "005"}}), "1");
    EXPECT_DOUBLE_EQ(student("yfkje"), 3500); // the first student keeps what he paid
    EXPECT_DOUBLE_EQ(student("yfkje", other), 3000);
    CurrentOperatorId = operatorId;
}

TEST_F(ReceiptTest, AModifyReplacesTheReceiptOfTheNumber)
{
    ASSERT_FALSE(save(makeForm()).problem.has_value());
    EXPECT_FALSE(ReceiptEditMode);
    ReceiptForm f = makeForm();
    // The modified receipt has 1 × 120 and 2 × 15, together 150, in the first and the fifth line.
    // The empty lines between them are not stored, and the order stays.
    f.lines[0] = {QStringLiteral("补考费"), QStringLiteral("次"), QStringLiteral("1"), QStringLiteral("120"), QString(), QString()};
    f.lines[1] = {};
    f.lines[4] = {QStringLiteral("照相费"), QStringLiteral("张"), QStringLiteral("2"), QStringLiteral("15"), QString(), QString()};
    ReceiptMath::lineArithmetic(f);
    auto r = save(f, SaveMode::Modify);
    ASSERT_FALSE(r.problem.has_value());
    EXPECT_TRUE(r.replaced);
    EXPECT_TRUE(ReceiptEditMode);
    EXPECT_EQ(p.count("jx_fyb"), 1);
    EXPECT_EQ(p.scalar("select zje from jx_fyb"), "150");
    EXPECT_EQ(p.scalar("select group_concat(mc, ',') from (select mc from jx_fymxb order by iid)"),
              QStringLiteral("补考费,照相费"));
    // The 3500 of the replaced receipt no longer count, so the total is recomputed and not added
    // to.
    EXPECT_DOUBLE_EQ(student("yfkje"), 150);
    // Header columns of the stored receipt.
    EXPECT_EQ(p.scalar("select djrq || fylx || sfzf || fybz || bz || jsr || sfbk || je || pxfy || bzsm from jx_fyb"),
              QStringLiteral("2024-03-05学员交费否收入%1qmr否0.00.0").arg(kId));
    EXPECT_EQ(p.scalar("select drq || sl || dj || je || czy || sfzf || cx from jx_fymxb where mc='照相费'"),
              QStringLiteral("2024-03-052.015.030.0qmr否C1"));
}

TEST_F(ReceiptTest, OneCatalogueRowPerItemWithTheLastUnitAndPrice)
{
    p.exec("insert into jx_fymcb(mc,pyzjh,dw,dj) values('培训费','pxf','期',2800)");
    ReceiptForm f = makeForm();
    // Both lines of the receipt carry the same fee name, and the catalogue already has it. Its one
    // row ends up with the unit and price of the later line, 月 and 500, and keeps the pinyin code
    // it had; the receipt still stores two lines.
    f.lines[1] = {QStringLiteral("培训费"), QStringLiteral("月"), QStringLiteral("1"), QStringLiteral("500"), QString(), QString()};
    ReceiptMath::lineArithmetic(f);
    ASSERT_FALSE(save(f).problem.has_value());
    EXPECT_EQ(p.count("jx_fymcb"), 1);
    EXPECT_EQ(p.scalar("select dw || dj || pyzjh from jx_fymcb"), QStringLiteral("月500.0pxf"));
    EXPECT_EQ(p.count("jx_fymxb"), 2);
}

TEST_F(ReceiptTest, LineArithmetic)
{
    ReceiptForm f;
    ReceiptLine &l = f.lines[0];
    struct Step {
        QString quantity, price, amount, total;
    };
    // The steps share one form, so each starts from what the step before left, and their order
    // matters: "x" is expected to leave the 33.33 of the previous step. 3 × 0.1 must read 0.3
    // although the binary product is slightly more, and 1.5 × 85.75 = 128.625 is rounded up to
    // 128.63.
    const Step steps[] = {
        {"2", "100", "200", "200"},
        {"2", "", "0", "0"}, // an empty field counts 0: the paper adds up
        {"2", "100", "200", "200"},
        {"2", "0", "0", "0"},
        {"0", "100", "0", "0"},
        {"", "", "0", "0"},
        {"3", "0.1", "0.3", "0.3"},
        {"1", "33.3333333333333", "33.33", "33.33"}, // an amount is whole cents
        {"x", "100", "33.33", "33.33"}, // not a number: nothing changes
        {"1.5", "85.75", "128.63", "128.63"},
    };
    for (const Step &s : steps) {
        l.quantity = s.quantity;
        l.price = s.price;
        ReceiptMath::lineArithmetic(f);
        EXPECT_EQ(l.amount, s.amount) << s.quantity.toStdString() << " x " << s.price.toStdString();
        EXPECT_EQ(f.total, s.total) << s.quantity.toStdString() << " x " << s.price.toStdString();
    }
    // A line with only an amount (an earlier release stored such) keeps it
    // while it has a name; without name, quantity and price it is no line.
    l = {QStringLiteral("培训费"), QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("150"), QString()};
    ReceiptMath::lineArithmetic(f);
    EXPECT_EQ(l.amount, "150");
    EXPECT_EQ(f.total, "150");
    // An empty quantity is treated like the 0 before it, so the line still counts as one with only
    // an amount. The amount falls to 0 when the name goes too.
    l.quantity.clear();
    ReceiptMath::lineArithmetic(f);
    EXPECT_EQ(l.amount, "150");
    l.name.clear();
    ReceiptMath::lineArithmetic(f);
    EXPECT_EQ(l.amount, "0");
    EXPECT_EQ(f.total, "0");
    // The text is written out in full at both ends of the scale, without an exponent.
    EXPECT_EQ(ShortestNumberText(0.00005), QStringLiteral("0.00005"));
    EXPECT_EQ(ShortestNumberText(1e16), QStringLiteral("10000000000000000"));
}

TEST_F(ReceiptTest, OneAmountOnPaperForAwkwardProducts)
{
    struct Case {
        QStringList quantities, prices;
        const char *amounts, *total, *capitals, *boxes;
    };
    // Half a cent goes up: 0.5 × 5.35 = 2.675 gives 2.68, and 0.375 × 3 = 1.125 gives 1.13. The
    // boxes are eight characters from the hundred-thousands to the cents, filled from the right,
    // so 2.68 is five blanks and 268. In the fourth case they belong to the first line, 0.1, which
    // prints as 010 because the yuan box takes a 0 when there is no yuan.
    const Case cases[] = {
        {{"0.5"}, {"5.35"}, "2.68", "2.68", "贰元陆角捌分", "     268"},
        {{"0.375"}, {"3"}, "1.13", "1.13", "壹元壹角叁分", "     113"},
        {{"1.5"}, {"85.75"}, "128.63", "128.63", "壹佰贰拾捌元陆角叁分", "   12863"},
        {{"1", "1"}, {"0.1", "0.2"}, "0.1,0.2", "0.3", "叁角整", "     010"},
        {{"-1.5"}, {"0.75"}, "", "0", "", ""}, // below 0: no amount the paper cannot hold
    };
    int n = 0;
    for (const Case &c : cases) {
        ReceiptForm f = makeForm(QStringLiteral("CW2403050010%1").arg(++n, 2, 10, QLatin1Char('0')));
        f.lines = {};
        for (int i = 0; i < c.quantities.size(); ++i)
            f.lines[i] = {QStringLiteral("项%1").arg(i), QStringLiteral("次"), c.quantities[i], c.prices[i], QString(), QString()};
        ReceiptMath::lineArithmetic(f);
        QStringList amounts;
        for (int i = 0; i < c.quantities.size(); ++i)
            amounts << f.lines[i].amount;
        EXPECT_EQ(amounts.join(','), QString::fromLatin1(c.amounts));
        EXPECT_EQ(f.total, QString::fromLatin1(c.total));
        if (!*c.capitals) {
            // a negative amount has no place on the form: not saved
            const auto r = save(f);
            ASSERT_TRUE(r.problem.has_value());
            // The message names the quantity, the field that is below 0, and not the amount or the
            // total that follow from it.
            EXPECT_EQ(r.problem->message, QStringLiteral("第1行的数量：“-1.5”不是有效的数字！"));
            EXPECT_EQ(p.scalar("select count(*) from jx_fyb where djh=:d", {{"d", f.number}}), "0");
            continue;
        }
        ASSERT_FALSE(save(f).problem.has_value()) << c.total;
        // stored exactly as shown
        EXPECT_EQ(num("select zje from jx_fyb where djh=:d", {{"d", f.number}}), f.total.toDouble());
        EXPECT_EQ(p.scalar("select group_concat(je) from (select je from jx_fymxb where djh=:d order by iid)", {{"d", f.number}}),
                  QString::fromLatin1(c.amounts));
        // fillBuffers() returns a problem or nothing, so an empty result means that the buffers
        // are filled.
        ASSERT_FALSE(ReceiptPrint::fillBuffers(p.dbh(), f, ReceiptPrint::Mode::Print).has_value());
        EXPECT_EQ(p.scalar("select zje from tb_khb"), FormatMoney2(f.total.toDouble()));
        EXPECT_EQ(p.scalar("select zjedx from tb_khb"), QString::fromUtf8(c.capitals));
        EXPECT_EQ(p.scalar("select sw1||w1||q1||b1||s1||y1||j1||f1 from tb_mxb order by rowid limit 1"), QString::fromLatin1(c.boxes));
        EXPECT_EQ(p.scalar("select je from tb_mxb order by rowid limit 1"), FormatMoney2(amounts[0].toDouble()));
    }
}

TEST_F(ReceiptTest, WhatIsSavedIsWhatTheScreenShows)
{
    // price cleared after the amount was computed: 2 × 0 is 0 on the screen and on paper
    ReceiptForm f = makeForm();
    f.lines = {};
    f.lines[0] = {QStringLiteral("培训费"), QStringLiteral("次"), QStringLiteral("2"), QStringLiteral("100"), QString(), QString()};
    ReceiptMath::lineArithmetic(f);
    f.lines[0].price.clear();
    ReceiptMath::lineArithmetic(f);
    ASSERT_EQ(f.lines[0].amount, QStringLiteral("0"));
    ASSERT_EQ(f.total, QStringLiteral("0"));
    ASSERT_FALSE(save(f).problem.has_value());
    EXPECT_EQ(p.scalar("select zje from jx_fyb"), "0");
    EXPECT_EQ(p.scalar("select sl||'|'||dj||'|'||je from jx_fymxb"), "2.0|0.0|0.0");

    // fields given by code that do not add up are not stored so
    ReceiptForm given = makeForm(QStringLiteral("CW240305001002"));
    // Changed without running the arithmetic, so the form still claims 3000 for this line. The
    // save works the amounts out again: 0 × 3000 = 0 and 2 × 250 = 500, which makes the stored
    // total 500.
    given.lines[0].quantity = QStringLiteral("0");
    ASSERT_FALSE(save(given).problem.has_value());
    EXPECT_EQ(p.scalar("select group_concat(sl||'x'||dj||'='||je) from (select * from jx_fymxb where djh=:d order by iid)",
                       {{"d", given.number}}),
              "0.0x3000.0=0.0,2.0x250.0=500.0");
    EXPECT_EQ(p.scalar("select zje from jx_fyb where djh=:d", {{"d", given.number}}), "500");
    // This receipt is removed again because the updates and queries below have no condition on the
    // number and expect a single receipt.
    p.exec("delete from jx_fyb where djh=:d", {{"d", given.number}});
    p.exec("delete from jx_fymxb where djh=:d", {{"d", given.number}});

    // a stored line of quantity 0 and amount 500 opens and saves unchanged
    p.exec("update jx_fymxb set sl=0, dj=0, je=500");
    p.exec("update jx_fyb set zje=500");
    ReceiptService s(p.dbh());
    std::optional<ReceiptForm> stored = s.loadStored(f.number);
    ASSERT_TRUE(stored.has_value());
    ReceiptMath::lineArithmetic(*stored);
    EXPECT_EQ(stored->lines[0].amount, QStringLiteral("500"));
    EXPECT_EQ(stored->total, QStringLiteral("500"));
    ASSERT_FALSE(save(*stored, SaveMode::Modify).problem.has_value());
    EXPECT_EQ(p.scalar("select zje from jx_fyb"), "500");
    EXPECT_EQ(p.scalar("select sl||'|'||je from jx_fymxb"), "0.0|500.0");
}

// "第N行有金额但没有收费名称" advises clearing the line: followed, in any order,
// it takes the line off a new receipt and a stored one alike.
TEST_F(ReceiptTest, ALineIsTakenOffByClearingItsNameQuantityAndPrice)
{
    struct Case {
        const char *what;
        bool modify, amountOnly; // amountOnly: stored by an earlier release with only an amount
        QString order;           // n name, q quantity, p price
    } cases[] = {
        {"new, name last", false, false, "qpn"},
        {"new, name first", false, false, "nqp"},
        {"modify, name last", true, false, "qpn"},
        {"modify of an amount-only line, name last", true, true, "qpn"},
        {"modify of an amount-only line, name first", true, true, "npq"},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so that the same number is free again and the queries at the end
        // can do without a condition.
        p.exec("delete from jx_fyb");
        p.exec("delete from jx_fymxb");
        ReceiptForm f = makeForm();
        if (c.modify) {
            ASSERT_FALSE(save(f).problem.has_value());
            // Takes quantity and price from the second line in the table and leaves its 500, so
            // the line comes back with nothing but a name and an amount.
            if (c.amountOnly)
                p.exec("update jx_fymxb set sl=0, dj=0 where mc='资料费'");
            f = *ReceiptService(p.dbh()).loadStored(f.number);
        }
        ReceiptLine &l = f.lines[1];
        // Repeats what the window does for each field the operator clears. If the name of an
        // amount-only line goes last, no arithmetic follows and the form still holds the 500 when
        // it is saved; the save itself has to see that a line without name, quantity and price is
        // none, or it would refuse the receipt for an amount without a name.
        for (QChar step : c.order) {
            if (step == 'n') {
                l.name.clear(); // no arithmetic follows a name
                continue;
            }
            (step == 'q' ? l.quantity : l.price).clear();
            ReceiptMath::lineArithmetic(f);
        }
        const auto r = save(f, c.modify ? SaveMode::Modify : SaveMode::New);
        ASSERT_FALSE(r.problem.has_value()) << c.what << ": " << r.problem->message.toStdString();
        // The second line with its 500 is gone, in the table and in the total: 3500 - 500 = 3000.
        EXPECT_EQ(p.scalar("select group_concat(mc) from jx_fymxb"), QStringLiteral("培训费")) << c.what;
        EXPECT_EQ(p.scalar("select zje from jx_fyb"), "3000") << c.what;
    }
}

TEST_F(ReceiptTest, AModifyLosesNothing)
{
    ASSERT_FALSE(save(makeForm()).problem.has_value());
    const QString number = QStringLiteral("CW240305001001");
    ReceiptService s(p.dbh());
    EXPECT_FALSE(s.modifyRefusal(number).has_value());

    // older receipts carry fee columns and a remark: they come back and are saved again
    p.exec("update jx_fyb set pxfy=100, ksfy=2, bkfy=3, yzfwf=4, zlf=5, hpxfy=6, zxfy=7, zwfy=8, qtfy=9.5, bzsm='旧备注'");
    std::optional<ReceiptForm> stored = s.loadStored(number);
    ASSERT_TRUE(stored.has_value());
    ASSERT_FALSE(save(*stored, SaveMode::Modify).problem.has_value());
    EXPECT_EQ(p.scalar("select pxfy||','||ksfy||','||bkfy||','||yzfwf||','||zlf||','||hpxfy||','||zxfy||','||zwfy||','||qtfy||bzsm "
                       "from jx_fyb"),
              QStringLiteral("100.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.5旧备注"));
    // The old fee columns are carried along but not added to the total, which is still the sum of
    // the lines.
    EXPECT_EQ(p.scalar("select zje from jx_fyb"), "3500");

    // more lines than the window holds, or a voided receipt: refused, nothing changes
    auto snapshot = [&] {
        return p.scalar("select group_concat(x, '|') from (select djh||zje||sfzf as x from jx_fyb)") +
               p.scalar("select group_concat(x, '|') from (select mc||je as x from jx_fymxb order by iid)");
    };
    struct Case {
        const char *sql;
        QString refusal;
    };
    // The first case adds six lines to the two that exist, two more than the window's six. They
    // are still there in the second case, where the receipt is voided as well, and the message is
    // then the one about the voiding.
    const Case cases[] = {
        {"insert into jx_fymxb(djh,mc,je) select djh, 'x'||k, 1 from jx_fyb, "
         "(select 1 as k union select 2 union select 3 union select 4 union select 5 union select 6)",
         QStringLiteral("单据%1有8条收费明细，本窗口只能显示6条，不能在此修改！").arg(number)},
        {"update jx_fyb set sfzf='是'", QStringLiteral("单据%1已作废，不能修改！").arg(number)},
    };
    for (const Case &c : cases) {
        p.exec(QString::fromUtf8(c.sql));
        // Taken after the statement that prepares the case, so it holds what the refused modify
        // must leave.
        const QString before = snapshot();
        ASSERT_EQ(s.modifyRefusal(number), c.refusal);
        auto r = save(makeForm(), SaveMode::Modify);
        ASSERT_TRUE(r.problem.has_value());
        EXPECT_EQ(r.problem->message, c.refusal);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ReceiptTest, FillingTheEmptyFieldsKeepsATypedOverTotal)
{
    ReceiptForm f = makeForm();
    // The lines add up to 3500, so the typed 3000 would be lost if filling the empty fields also
    // added up the lines again.
    f.total = QStringLiteral("3000");
    ReceiptMath::fillEmpty(f); // lines 3..6 empty: zeros change no amount
    EXPECT_EQ(f.total, QStringLiteral("3000"));
    EXPECT_EQ(f.lines[5].quantity, QStringLiteral("0"));
    EXPECT_EQ(f.lines[5].price, QStringLiteral("0"));
    EXPECT_EQ(f.lines[5].amount, QStringLiteral("0"));
    EXPECT_EQ(f.lines[0].amount, makeForm().lines[0].amount);
}

TEST_F(ReceiptTest, TheTotalOnPaperIsTheTotalOfTheLines)
{
    struct Case {
        const char *what;
        SaveMode mode;
        std::function<void(ReceiptForm &)> change; // on the stored receipt for a modify
        QString typed, saved;
    };
    // The lines decide as soon as they carry amounts: the typed 200 gives way to 3500, to 3000 + 4
    // × 250 = 4000 after the change of quantity, and the typed 3500 to 3000 after the second line
    // is dropped. With no lines, or with a name and no amount, the typed 200 is all there is and
    // is stored. In the last case a remark changes but no amount does, so the stored 3000 stays
    // although the lines make 3500.
    const Case cases[] = {
        {"a new receipt", SaveMode::New, [](ReceiptForm &) {}, "200", "3500"},
        {"a modify that changes a line", SaveMode::Modify,
         [](ReceiptForm &f) {
             f.lines[1].quantity = QStringLiteral("4");
             ReceiptMath::lineArithmetic(f);
         },
         "200", "4000"},
        {"a modify that drops a line", SaveMode::Modify, [](ReceiptForm &f) { f.lines[1] = {}; }, "3500", "3000"},
        {"a receipt without lines", SaveMode::New, [](ReceiptForm &f) { f.lines = {}; }, "200", "200"},
        {"lines without amounts", SaveMode::New,
         [](ReceiptForm &f) {
             f.lines = {};
             f.lines[0].name = QStringLiteral("报名费");
         },
         "200", "200"},
        // a stored total typed over the lines stays while they do
        {"an unchanged stored receipt", SaveMode::Modify, [](ReceiptForm &f) { f.lines[1].remark = QStringLiteral("改"); },
         "3000", "3000"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString number = QStringLiteral("CW24030500100%1").arg(++n);
        ReceiptForm f = makeForm(number);
        if (c.mode == SaveMode::Modify) {
            ASSERT_FALSE(save(f).problem.has_value());
            // Gives the stored receipt a total that differs from its lines, as if it had been
            // typed over. The last case depends on it.
            p.exec("update jx_fyb set zje=3000 where djh=:d", {{"d", number}});
            f = *ReceiptService(p.dbh()).loadStored(number);
        }
        c.change(f);
        f.total = c.typed;
        // Saved without the fixture's copy, because the corrected total has to arrive in this
        // form.
        ReceiptService s(p.dbh());
        ASSERT_FALSE(s.save(f, c.mode).problem.has_value()) << c.what;
        EXPECT_EQ(f.total, c.saved) << c.what; // the window shows it before the print question
        EXPECT_EQ(p.scalar("select zje from jx_fyb where djh=:d", {{"d", number}}), c.saved) << c.what;
    }
}

TEST_F(ReceiptTest, FailedModifyLeavesTheStoredReceiptAsItWas)
{
    ASSERT_FALSE(save(makeForm()).problem.has_value());
    // Covers the receipt, its lines, the fee names and the student's totals, all of which a modify
    // may write.
    auto snapshot = [&] {
        return p.scalar("select group_concat(x, '|') from (select djh||zje||sfbk as x from jx_fyb) ") +
               p.scalar("select group_concat(x, '|') from (select mc||dw||dj as x from jx_fymxb order by iid)") +
               p.scalar("select group_concat(x, '|') from (select mc||dw||dj as x from jx_fymcb order by mc)") +
               p.scalar("select yfkje||','||qkje from xjx_xyb");
    };
    const QString before = snapshot();

    ReceiptForm bad = makeForm();
    bad.lines[0].name = QStringLiteral("报名费");
    // There is no 32 March, so the save stops at its checks and does not begin to write.
    bad.date = QStringLiteral("2024-3-32");
    EXPECT_TRUE(save(bad, SaveMode::Modify).problem.has_value());
    EXPECT_EQ(snapshot(), before);

    // A statement failing half-way rolls back the writes that preceded it.
    p.exec("create trigger refuse before insert on jx_fymxb when new.mc='坏' begin select raise(abort,'refused'); end");
    p.exec("create trigger refuse_change before update on jx_fymxb when new.mc='坏' begin select raise(abort,'refused'); end");
    ReceiptForm failing = makeForm();
    failing.lines[1].name = QStringLiteral("坏");
    EXPECT_THROW(save(failing, SaveMode::Modify), db::DbError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(p.count("xjx_xyb"), 1);
}

// Another tool's columns on a receipt survive a modify: the header and the
// lines that stay are changed in place; only a line taken off is deleted and
// only a line added is inserted.
TEST_F(ReceiptTest, AModifyKeepsAnotherToolsColumnsOnTheReceiptAndTheLinesThatStay)
{
    p.exec("alter table jx_fyb add column audited integer not null default 0");
    p.exec("alter table jx_fymxb add column category text");
    p.exec("alter table jx_fymcb add column mytool_code text");
    ASSERT_FALSE(save(makeForm()).problem.has_value());
    p.exec("update jx_fyb set audited = 1");
    // The row's own iid goes into the added column, so the value tells later which row it was
    // written to, here and for the fee names.
    p.exec("update jx_fymxb set category = 'c' || iid");
    p.exec("update jx_fymcb set mytool_code = 'k' || iid");
    const QString feeName = p.scalar("select iid from jx_fymcb where mc='培训费'");
    const QString header = p.scalar("select iid from jx_fyb");
    const QStringList lines = p.rows("select iid, mc from jx_fymxb order by iid");
    ASSERT_EQ(lines.size(), 2);
    // a header the modify deleted would stand twice, counted twice in the student's total
    p.exec("create trigger mytool_keep before delete on jx_fyb begin select raise(ignore); end");

    // One line changes its price, one is taken off and one is new, so the modify has to update,
    // delete and insert. The total is 2800 + 2 × 15 = 2830.
    ReceiptForm f = *ReceiptService(p.dbh()).loadStored(QStringLiteral("CW240305001001"));
    f.lines[0].price = QStringLiteral("2800");
    f.lines[1] = {};
    f.lines[2] = {QStringLiteral("照相费"), QStringLiteral("张"), QStringLiteral("2"), QStringLiteral("15"), QString(), QString()};
    ReceiptMath::lineArithmetic(f);
    ASSERT_FALSE(save(f, SaveMode::Modify).problem.has_value());

    EXPECT_EQ(p.rows("select iid, zje, audited from jx_fyb"), QStringList{header + "|2830|1"});
    const QString kept = lines[0].section('|', 0, 0);
    // The first line keeps the category it had, which a delete and a new insert would have lost.
    // The added line has none and shows as "-".
    EXPECT_EQ(p.rows("select mc, dj, coalesce(category, '-') from jx_fymxb order by iid"),
              (QStringList{"培训费|2800|c" + kept, "照相费|15|-"}));
    EXPECT_EQ(p.scalar("select iid from jx_fymxb where mc='培训费'"), kept);
    EXPECT_DOUBLE_EQ(student("yfkje"), 2830);
    // the fee name keeps its row, with the new price
    EXPECT_EQ(p.rows("select iid, dj, mytool_code from jx_fymcb where mc='培训费'"), QStringList{feeName + "|2800|k" + feeName});
}

// A trigger of another tool that drops a write (RAISE(IGNORE)) leaves the
// engine reporting success: every write of a receipt's save is counted, and
// one that changed nothing undoes the whole save.
TEST_F(ReceiptTest, AWriteAnotherToolsTriggerDropsSavesNothing)
{
    const QString other = QStringLiteral("110101199001019999");
    p.exec("insert into jx_fymcb(mc,pyzjh,dw,dj) values('培训费','pxf','期',2800)");
    ASSERT_FALSE(save(makeForm()).problem.has_value());
    // Whole rows of all four tables, so even a single column changed by a failed save would be
    // noticed.
    auto snapshot = [&] { return p.rowsOf({"jx_fyb", "jx_fymxb", "jx_fymcb", "xjx_xyb"}); };
    const QStringList before = snapshot();
    struct Case {
        SaveMode mode;
        const char *trigger; // "on <table>" and when
    };
    // Each case silences one kind of write. The forms built below make sure that this write really
    // happens: the new receipt is for an unregistered student and has both a known fee name and a
    // new one, and the modify changes, drops and adds a line.
    const Case cases[] = {
        // a new receipt for a student not yet registered
        {SaveMode::New, "before insert on xjx_xyb"},
        {SaveMode::New, "before insert on jx_fyb"},
        {SaveMode::New, "before insert on jx_fymxb"},
        {SaveMode::New, "before update on jx_fymcb"}, // a fee name it keeps
        {SaveMode::New, "before insert on jx_fymcb"}, // one it adds
        {SaveMode::New, "before update on xjx_xyb"},
        // a modify that changes a line, takes one off and adds one
        {SaveMode::Modify, "before update on jx_fyb"},
        {SaveMode::Modify, "before update on jx_fymxb"},
        {SaveMode::Modify, "before delete on jx_fymxb"},
        {SaveMode::Modify, "before insert on jx_fymxb"},
        {SaveMode::Modify, "before update on xjx_xyb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trigger);
        p.exec(QStringLiteral("create trigger mytool_skip %1 begin select raise(ignore); end").arg(QLatin1String(c.trigger)));
        ReceiptForm f;
        if (c.mode == SaveMode::New) {
            f = makeForm(QStringLiteral("CW240305001002"));
            f.idNumber = other;
            f.lines[2] = {QStringLiteral("照相费"), QStringLiteral("张"), QStringLiteral("1"), QStringLiteral("15"), QString(), QString()};
            ReceiptMath::lineArithmetic(f);
        } else {
            f = *ReceiptService(p.dbh()).loadStored(QStringLiteral("CW240305001001"));
            f.lines[0].price = QStringLiteral("2800");
            f.lines[1] = {};
            f.lines[2] = {QStringLiteral("照相费"), QStringLiteral("张"), QStringLiteral("1"), QStringLiteral("15"), QString(), QString()};
            ReceiptMath::lineArithmetic(f);
        }
        ReceiptEditMode = false;
        // Reaching the line after the save is a failure in itself: a dropped write that went
        // unnoticed would report success for a receipt that is not complete.
        try {
            save(f, c.mode);
            ADD_FAILURE() << "saved";
        } catch (const db::DbError &e) {
            // The cause separates a write that changed nothing from a statement the database
            // refused with an error.
            EXPECT_EQ(e.cause(), db::DbError::Cause::NotWritten) << e.what();
        }
        // The mode changes with a successful save, so a modify that was undone must not leave it
        // set.
        EXPECT_FALSE(ReceiptEditMode);
        EXPECT_EQ(snapshot(), before);
        // No transaction may stay open after the exception, or the writes of the next case would
        // fall inside it.
        EXPECT_EQ(p.conn().transactionDepth(), 0);
        // Triggers would pile up otherwise, and a later case could fail because of an earlier one.
        p.exec("drop trigger mytool_skip");
    }
}

TEST_F(ReceiptTest, ModifyRecomputesTheFormerKindAndId)
{
    ASSERT_FALSE(save(makeForm()).problem.has_value());
    EXPECT_DOUBLE_EQ(student("yfkje"), 3500);

    // The receipt turns from tuition into a retake fee. Both kinds have to be worked out again:
    // nothing is paid any more, the 3500 due are owed in full, and the retake fees are 3500.
    ReceiptForm f = makeForm();
    f.feeKind = QStringLiteral("是");
    ASSERT_FALSE(save(f, SaveMode::Modify).problem.has_value());
    EXPECT_DOUBLE_EQ(student("yfkje"), 0);
    EXPECT_DOUBLE_EQ(student("qkje"), 3500);
    EXPECT_DOUBLE_EQ(student("bkje"), 3500);

    const QString other = QStringLiteral("110101199001019999");
    // The receipt now moves to another student. The former one loses it, 3500 back to 0, and the
    // new one gains it; his paid tuition keeps the 11 he was created with, because the receipt is
    // no longer of that kind.
    addStudent(other, 100);
    f.idNumber = other;
    ASSERT_FALSE(save(f, SaveMode::Modify).problem.has_value());
    EXPECT_DOUBLE_EQ(student("bkje"), 0);
    EXPECT_DOUBLE_EQ(student("bkje", other), 3500);
    EXPECT_DOUBLE_EQ(student("yfkje", other), 11); // the other kinds stay
}

TEST_F(ReceiptTest, ClassTypesAndTuition)
{
    p.exec("insert into jx_bjb(bjmc,dj) values('VIP班',4850.5)");
    p.exec("insert into jx_bjb(bjmc,dj) values('普通班',2800)");
    ReceiptService s(p.dbh());
    EXPECT_EQ(s.classTypes(), (QStringList{"VIP班", "普通班"}));
    // The price comes back as the text a field would show, without needless decimals. The name is
    // matched without regard to case, so vip班 finds VIP班; an unknown or empty class type costs
    // "0".
    EXPECT_EQ(s.tuitionOf("普通班"), "2800");
    EXPECT_EQ(s.tuitionOf("vip班"), "4850.5");
    EXPECT_EQ(s.tuitionOf("快班"), "0");
    EXPECT_EQ(s.tuitionOf(""), "0");
}

// ---- print buffers ----

TEST(ReceiptDigits, BoxesFromTheRoundedAmount)
{
    struct Case {
        double amount;
        const char *boxes; // sw1 w1 q1 b1 s1 y1 j1 f1
    };
    // The amount is rounded to cents before it is split: 99.996 becomes 100.00 and needs five
    // boxes. 2.675 and 1.005 lie slightly below the half cent as binary numbers and still have to
    // go up, to 268 and 101. At least three digits are printed, so 0 gives 000, and 999999.99
    // fills all eight boxes.
    const Case cases[] = {
        {1234.5, "  123450"}, {100, "   10000"}, {8, "     800"}, {0.05, "     005"},
        {0, "     000"},      {99.996, "   10000"}, {999999.994, "99999999"}, {2.675, "     268"}, {1.005, "     101"},
    };
    for (const Case &c : cases) {
        auto b = ReceiptPrint::digitBoxes(c.amount);
        EXPECT_EQ(b.sw1 + b.w1 + b.q1 + b.b1 + b.s1 + b.y1 + b.j1 + b.f1, QString::fromLatin1(c.boxes)) << c.amount;
    }
}

class ReceiptBufferTest : public ReceiptTest {
protected:
    // A form with gaps: the second and fifth line are empty, and the third has a price but a
    // quantity of 0. The amounts are 1234.50, 0, 8 and 0.05, together 1242.55.
    ReceiptForm printable()
    {
        ReceiptForm f = makeForm();
        f.phone = QStringLiteral("0731-1234");
        f.lines[1] = {};
        f.lines[0] = {QStringLiteral("培训费"), QStringLiteral("次"), QStringLiteral("1"), QStringLiteral("1234.5"), QString(), QStringLiteral("备")};
        f.lines[2] = {QStringLiteral("资料费"), QStringLiteral("套"), QStringLiteral("0"), QStringLiteral("100"), QString(), QString()};
        f.lines[3] = {QStringLiteral("照相费"), QStringLiteral("张"), QStringLiteral("2"), QStringLiteral("4"), QString(), QString()};
        f.lines[5] = {QStringLiteral("工本费"), QStringLiteral("元"), QStringLiteral("1"), QStringLiteral("0.05"), QString(), QString()};
        ReceiptMath::lineArithmetic(f);
        return f;
    }
    // One printed line as a single text, the boxes joined at the end. A null cell would make the
    // whole text null, so the buffers have to hold empty texts where nothing is printed.
    QString row(const QString &where)
    {
        return p.scalar(QStringLiteral("select gg||'|'||dw||'|'||sl||'|'||dj||'|'||je||'|'||bzsm||'|'||sw1||w1||q1||b1||s1||y1||j1||f1"
                                       " from tb_mxb where ") + where);
    }
};

TEST_F(ReceiptBufferTest, HeaderAndUsedLinesInOrder)
{
    ReceiptForm f = printable();
    // Zeros typed into the unused lines must not bring them onto the paper; the buffers take the
    // four lines that have a name.
    for (int i : {1, 4})
        f.lines[i].quantity = f.lines[i].price = QStringLiteral("0");
    f.total = QStringLiteral("3500"); // the buffers print the total the form holds
    ASSERT_FALSE(ReceiptPrint::fillBuffers(p.dbh(), f, ReceiptPrint::Mode::Preview).has_value());
    EXPECT_EQ(p.count("tb_khb"), 1);
    EXPECT_EQ(p.scalar("select group_concat(gg, ',') from (select gg from tb_mxb order by rowid)"),
              QStringLiteral("培训费,资料费,照相费,工本费"));
    EXPECT_EQ(row("gg='培训费'"), QStringLiteral("培训费|次|1.00|1234.50|1234.50|备|  123450"));
    // A quantity and an amount of 0 are left blank while the price is printed, and the boxes still
    // show 000.
    EXPECT_EQ(row("gg='资料费'"), QStringLiteral("资料费|套||100.00|||     000"));
    EXPECT_EQ(row("gg='照相费'"), QStringLiteral("照相费|张|2.00|4.00|8.00||     800"));
    EXPECT_EQ(row("gg='工本费'"), QStringLiteral("工本费|元|1.00|0.05|0.05||     005"));
    // A single distinct value means that all four lines carry the same receipt number and payer.
    EXPECT_EQ(p.scalar("select group_concat(distinct djh || dwmc) from tb_mxb"), QStringLiteral("CW240305001001张三"));
    // The header writes the date with 年月日, puts the ID number into skfs and spells the total in
    // capitals. The places with nothing between two bars are empty, not null.
    EXPECT_EQ(p.scalar("select djh||'|'||jkdw||'|'||drq||'|'||skfs||'|'||kj||'|'||zdr||'|'||zje||'|'||zjedx||'|'||bt||"
                       "'|'||welc||'|'||cx||'|'||lxdh from tb_khb"),
              QStringLiteral("CW240305001001|张三|2024年03月05日|%1||qmr|3500.00|叁仟伍佰元整|||C1|0731-1234").arg(kId));

    // Printing the same receipt after a save: one header again, the same ID number.
    ASSERT_FALSE(ReceiptPrint::fillBuffers(p.dbh(), f, ReceiptPrint::Mode::Print).has_value());
    EXPECT_EQ(p.count("tb_khb"), 1);
    EXPECT_EQ(p.count("tb_mxb"), 4);
    EXPECT_EQ(p.scalar("select skfs from tb_khb"), kId);
}

TEST_F(ReceiptBufferTest, EveryPrintPathShowsTheIdNumberOnPaper)
{
    // The school's name is expected on the page, so it is set to a known text before the buffers
    // are filled.
    GlobalSettings->str_jxmc = QStringLiteral("平安机动车驾驶员培训学校");
    for (ReceiptPrint::Mode mode : {ReceiptPrint::Mode::Preview, ReceiptPrint::Mode::Print}) {
        ReceiptForm f = printable();
        f.lines[2].quantity = QStringLiteral("1"); // every line paid for, as on a real receipt
        f.lines[0].remark = QStringLiteral("首期");
        ReceiptMath::lineArithmetic(f);
        ASSERT_FALSE(ReceiptPrint::fillBuffers(p.dbh(), f, mode).has_value());
        report::ReportEngine e; // the shipped template over the data module's buffers
        // The report is laid out from the template in the source tree, so the test also fails when
        // the template and the buffer columns no longer fit together.
        ASSERT_TRUE(e.loadTemplate(RepoFile(QStringLiteral("report/bzdja4.rmf")))) << e.errorText().toStdString();
        const QString pdf = p.file(QStringLiteral("receipt.pdf"));
        ASSERT_TRUE(e.exportPdf(pdf)) << e.errorText().toStdString();
        QProcess text;
        // The "-" sends the extracted text to standard output. The test needs this program on the
        // machine; without it the wait below returns false and the test stops there.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("身份证号：") + kId)) << int(mode) << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(GlobalSettings->str_jxmc));
        // the README's sample receipt is this page, printed after a save
        const QString keep = qEnvironmentVariable("DEVADURUDU_KEEP_RECEIPT_PDF");
        // QFile::copy() does not overwrite an existing file, so the old copy is removed first.
        // Without the environment variable nothing is written outside the temporary directory.
        if (!keep.isEmpty() && mode == ReceiptPrint::Mode::Print) {
            QFile::remove(keep);
            QFile::copy(pdf, keep);
        }
    }
}

TEST_F(ReceiptBufferTest, ChecksAndRefusedAmountsLeaveTheBuffers)
{
    ReceiptForm ok = printable();
    ASSERT_FALSE(ReceiptPrint::fillBuffers(p.dbh(), ok, ReceiptPrint::Mode::Preview).has_value());
    // Lines and header in one text, compared again after the refusals: a fill that fails must not
    // have emptied or half filled either buffer.
    const QString before = p.scalar("select group_concat(je) from tb_mxb") + p.scalar("select zje from tb_khb");

    struct Case {
        std::function<void(ReceiptForm &)> change;
        ReceiptPrint::Mode mode;
        QString message;
    };
    // Both ends of the printable range are tried. 2 × 500000 is a million and has no box, -1 is
    // below 0, and 999999.996 looks small enough but is 1000000.00 once it is rounded to cents, so
    // the range has to be tested on the rounded amount.
    const Case cases[] = {
        {[](ReceiptForm &f) { f.name.clear(); }, ReceiptPrint::Mode::Print, QStringLiteral("学员姓名不能为空！")},
        {[](ReceiptForm &f) { f.date.clear(); }, ReceiptPrint::Mode::Preview, QStringLiteral("单据日期不能为空！")},
        {[](ReceiptForm &f) { f.licenceClass.clear(); }, ReceiptPrint::Mode::Preview, QStringLiteral("报考车型不能为空！")},
        {[](ReceiptForm &f) { f.total.clear(); }, ReceiptPrint::Mode::Preview,
         QStringLiteral("收费金额不能为空，请至少输入一项收费项目名称和金额！")},
        {[](ReceiptForm &f) { f.lines[3].price = QStringLiteral("500000"); ReceiptMath::lineArithmetic(f); },
         ReceiptPrint::Mode::Preview, QStringLiteral("第4行的金额超出收据能打印的范围（0至999999.99）！")},
        {[](ReceiptForm &f) { f.lines[0].price = QStringLiteral("-1"); ReceiptMath::lineArithmetic(f); },
         ReceiptPrint::Mode::Print, QStringLiteral("第1行的金额超出收据能打印的范围（0至999999.99）！")},
        {[](ReceiptForm &f) { f.lines[0].price = QStringLiteral("999999.996"); ReceiptMath::lineArithmetic(f); },
         ReceiptPrint::Mode::Print, QStringLiteral("第1行的金额超出收据能打印的范围（0至999999.99）！")},
    };
    for (const Case &c : cases) {
        ReceiptForm f = printable();
        c.change(f);
        auto problem = ReceiptPrint::fillBuffers(p.dbh(), f, c.mode);
        ASSERT_TRUE(problem.has_value()) << c.message.toStdString();
        EXPECT_EQ(problem->message, c.message);
    }
    EXPECT_EQ(p.scalar("select group_concat(je) from tb_mxb") + p.scalar("select zje from tb_khb"), before);

    // The preview fills empty fields the way the save does; the cleared price
    // counts 0 on the screen and on paper.
    ReceiptForm f = printable();
    // Without its price the first line counts 0, and 8 + 0.05 = 8.05 remain. The line keeps its
    // name, so it is still printed, with a blank amount.
    f.lines[0].price.clear();
    ReceiptMath::lineArithmetic(f);
    ASSERT_FALSE(ReceiptPrint::fillBuffers(p.dbh(), f, ReceiptPrint::Mode::Preview).has_value());
    // The filled "0" appears in the caller's form, because fillBuffers() works on the form itself
    // and not on a copy.
    EXPECT_EQ(f.lines[0].price, QStringLiteral("0"));
    EXPECT_EQ(f.lines[0].amount, QStringLiteral("0"));
    EXPECT_EQ(f.total, QStringLiteral("8.05"));
    EXPECT_EQ(p.scalar("select zje from tb_khb"), QStringLiteral("8.05"));
    EXPECT_EQ(p.scalar("select je from tb_mxb where gg='培训费'"), QString());

    // fields given by code that do not add up go on paper as they add up
    f = printable();
    // The arithmetic is left out on purpose, so the form still says 1234.50. The buffers get 2 ×
    // 1234.50 = 2469.00.
    f.lines[0].quantity = QStringLiteral("2");
    ASSERT_FALSE(ReceiptPrint::fillBuffers(p.dbh(), f, ReceiptPrint::Mode::Preview).has_value());
    EXPECT_EQ(p.scalar("select sl||'x'||dj||'='||je from tb_mxb where gg='培训费'"), "2.00x1234.50=2469.00");
}

} // namespace
