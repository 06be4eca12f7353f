/*
 * Checks how document numbers are formed, counted on and refused. A number consists of a
 * two-letter prefix, the date as yyMMdd, the operator id and a serial of three or five digits, so
 * CW240307007042 is the 42nd fee number of operator 007 on 7 March 2024. The next number is worked
 * out from the rows stored in the table of its kind, so the tests store numbers in a fresh
 * TempProgram and then ask for the next one.
 */
#include "TestSupport.h"

#include "core/LoginState.h"
#include "core/helpers/VoucherNo.h"

#include <gtest/gtest.h>

namespace {

struct KindTable {
    VoucherKind kind;
    const char *table;
    const char *column;
};

// Where each kind keeps its numbers. These must be the tables the numbering reads, or stored rows
// would go unnoticed and each count would start at 1.
const KindTable Kinds[] = {
    {VoucherKind::Fee, "jx_fyb", "djh"},          {VoucherKind::Expense, "jx_fybzc", "djh"},
    {VoucherKind::PassRate, "jx_hgtjb", "djh"},   {VoucherKind::Arrears, "x_khqkmxb", "zddh"},
    {VoucherKind::Repayment, "x_hkb", "zddh"},    {VoucherKind::Coach, "jx_jlb", "jlbh"},
};

const KindTable &tableOf(VoucherKind kind)
{
    for (const KindTable &k : Kinds)
        if (k.kind == kind)
            return k;
    // A kind missing from the table ends the test with an exception instead of storing the number
    // in a wrong place.
    throw std::logic_error("kind");
}

// Table and column names cannot be bound as parameters, so they are put into the statement as
// text; the number itself is bound.
void store(TempProgram &p, VoucherKind kind, const QString &number)
{
    const KindTable &k = tableOf(kind);
    p.exec(QStringLiteral("insert into %1(%2) values(:n)").arg(QLatin1String(k.table), QLatin1String(k.column)),
           {{QStringLiteral("n"), number}});
}

// A fixed day, passed in explicitly, so the expected numbers always contain 240307.
const QDate Mar7(2024, 3, 7);

} // namespace

TEST(VoucherNo, NextNumberFromStoredRows)
{
    struct Case {
        VoucherKind kind;
        QStringList stored;
        QString op;
        QString expected;
    };
    // The count goes on from the highest serial of the same day and operator: of 041, 009 and
    // another operator's 099, the next is 042. The ids with _ and % would match foreign rows if
    // used in a LIKE pattern: 0_1 would also find 001 and 011.
    const Case cases[] = {
        {VoucherKind::Fee, {}, "007", "CW240307007001"},
        {VoucherKind::Fee, {"CW240307007041", "CW240307007009", "CW240307008099"}, "007", "CW240307007042"},
        {VoucherKind::Fee, {"CW240307008099"}, "007", "CW240307007001"},
        {VoucherKind::Fee, {"CW240306007123"}, "007", "CW240307007001"},   // yesterday's
        {VoucherKind::Fee, {"CW240307007998"}, "007", "CW240307007999"},
        {VoucherKind::Fee, {"cw240307007005"}, "007", "CW240307007006"},   // case does not split the count
        // an operator id is matched as it is, never as a pattern
        {VoucherKind::Fee, {"CW240307001005", "CW240307011007"}, "0_1", "CW2403070_1001"},
        {VoucherKind::Fee, {"CW240307021007"}, "0%1", "CW2403070%1001"},
        {VoucherKind::Fee, {"CW2403070_1004", "CW240307091009"}, "0_1", "CW2403070_1005"},
        {VoucherKind::Fee, {"CW240307a\\b003"}, "a\\b", "CW240307a\\b004"},
        {VoucherKind::Arrears, {"QK24030700100042"}, "0_1", "QK2403070_100001"},
        {VoucherKind::Coach, {"JL24030700100042"}, "%01", "JL240307%0100001"},
        {VoucherKind::Expense, {"ZC240307007002"}, "007", "ZC240307007003"},
        {VoucherKind::PassRate, {}, "001", "HG240307001001"},
        {VoucherKind::Arrears, {"QK24030700700099"}, "007", "QK24030700700100"},
        {VoucherKind::Repayment, {}, "007", "HK24030700700001"},
        {VoucherKind::Coach, {"JL24030700700009"}, "007", "JL24030700700010"},
        {VoucherKind::Coach, {"CW240307007050"}, "007", "JL24030700700001"},     // other kind's table
    };
    for (const Case &c : cases) {
        // Each case gets its own database, so numbers stored for one cannot raise the count of
        // another.
        TempProgram p;
        for (const QString &n : c.stored)
            store(p, c.kind, n);
        EXPECT_EQ(NextVoucherNo(p.conn(), c.kind, Mar7, c.op), c.expected) << c.expected.toStdString();
    }
}

TEST(VoucherNo, DeletingTheHighestFreesItsNumber)
{
    TempProgram p;
    store(p, VoucherKind::Fee, QStringLiteral("CW240307007001"));
    store(p, VoucherKind::Fee, QStringLiteral("CW240307007002"));
    EXPECT_EQ(NextVoucherNo(p.conn(), VoucherKind::Fee, Mar7, QStringLiteral("007")), QStringLiteral("CW240307007003"));
    p.exec(QStringLiteral("delete from jx_fyb where djh=:d"), {{QStringLiteral("d"), QStringLiteral("CW240307007002")}});
    // No counter is kept beside the rows, so once the highest number is deleted it is given out
    // again.
    EXPECT_EQ(NextVoucherNo(p.conn(), VoucherKind::Fee, Mar7, QStringLiteral("007")), QStringLiteral("CW240307007002"));
}

TEST(VoucherNo, RefusesPastTheSerialBoundAndNonDigitSerials)
{
    struct Case {
        VoucherKind kind;
        QString stored;
        const char *message;
    };
    // 999 and 99999 are the last serials of three and five digits; going on would lengthen the
    // number. A serial with a letter is refused instead of being skipped.
    const Case cases[] = {
        {VoucherKind::Fee, "CW240307007999", "已用完"},
        {VoucherKind::PassRate, "HG240307007999", "已用完"},
        {VoucherKind::Coach, "JL24030700799999", "已用完"},
        {VoucherKind::Fee, "CW2403070070A1", "不是数字"},
        {VoucherKind::Arrears, "QK240307007123", "不是数字"},   // too short for five digits
    };
    for (const Case &c : cases) {
        TempProgram p;
        store(p, c.kind, c.stored);
        try {
            QString n = NextVoucherNo(p.conn(), c.kind, Mar7, QStringLiteral("007"));
            // Reached only if no exception came; the number that was wrongly returned is put into
            // the failure.
            ADD_FAILURE() << "got " << n.toStdString() << " after " << c.stored.toStdString();
        } catch (const VoucherNoError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

TEST(VoucherNo, PublicFunctionsUseTodayAndTheLoggedInOperator)
{
    TempProgram p;
    CurrentOperatorId = QStringLiteral("009");
    const QString stem = QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("009");
    // Only a fee number is stored, so the fee count goes on to 005 while the other five kinds
    // start at 1.
    store(p, VoucherKind::Fee, QStringLiteral("CW") + stem + QStringLiteral("004"));
    EXPECT_EQ(NewFeeNo(), QStringLiteral("CW") + stem + QStringLiteral("005"));
    EXPECT_EQ(NewExpenseNo(), QStringLiteral("ZC") + stem + QStringLiteral("001"));
    EXPECT_EQ(NewPassRateNo(), QStringLiteral("HG") + stem + QStringLiteral("001"));
    EXPECT_EQ(NewArrearsNo(), QStringLiteral("QK") + stem + QStringLiteral("00001"));
    EXPECT_EQ(NewRepaymentNo(), QStringLiteral("HK") + stem + QStringLiteral("00001"));
    EXPECT_EQ(NewCoachNo(), QStringLiteral("JL") + stem + QStringLiteral("00001"));
    // The numbering uses a shared query and has to close it again.
    EXPECT_FALSE(dbhouse->qlsh.isOpen());
    // The id is global and outlives the test, so it is set to 001 for the tests that follow.
    CurrentOperatorId = QStringLiteral("001");
}

TEST(VoucherNo, ANewDocumentKeepsItsNumberUnlessARowHoldsIt)
{
    struct Case {
        VoucherKind kind;
        QStringList stored;
        QString shown, expected; // expected empty: none is left
    };
    // The number on show is kept if no row holds it, even when higher ones exist: with 00003
    // stored, 00002 stays. If it is taken, the number after the highest is used and gaps are not
    // filled: with 001 and 006 stored, 001 becomes 007.
    const Case cases[] = {
        {VoucherKind::Fee, {}, "CW240307007001", "CW240307007001"},
        {VoucherKind::Fee, {"CW240307007001"}, "CW240307007001", "CW240307007002"},
        {VoucherKind::Fee, {"cw240307007001", "CW240307007006"}, "CW240307007001", "CW240307007007"},
        // a number of another day taken: the next free number of today
        {VoucherKind::Expense, {"ZC240306007004"}, "ZC240306007004", "ZC240307007001"},
        {VoucherKind::Arrears, {"QK24030700700001"}, "QK24030700700001", "QK24030700700002"},
        {VoucherKind::Repayment, {"HK24030700700003"}, "HK24030700700003", "HK24030700700004"},
        {VoucherKind::Repayment, {"HK24030700700003"}, "HK24030700700002", "HK24030700700002"},
        {VoucherKind::Fee, {"CW240307007999"}, "CW240307007999", ""},
    };
    for (const Case &c : cases) {
        TempProgram p;
        for (const QString &n : c.stored)
            store(p, c.kind, n);
        db::Query q(&p.conn());
        // The last serial, 999, is taken, so no number is left and the call must throw.
        if (c.expected.isEmpty()) {
            EXPECT_THROW(FreeVoucherNo(q, c.kind, c.shown, Mar7, QStringLiteral("007")), VoucherNoError);
            continue;
        }
        EXPECT_EQ(FreeVoucherNo(q, c.kind, c.shown, Mar7, QStringLiteral("007")), c.expected) << c.shown.toStdString();
    }
}
