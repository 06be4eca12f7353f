/*
 * Sums a student's receipts and opening balances by fee kind and stores the results in his
 * register row. Amounts are added and subtracted as integer cents and turned into doubles only at
 * the end. ComputeStudentBalances just reads; RecomputeStudentBalances feeds it the stored tuition
 * and writes what it returns.
 */
#include "students/StudentBalances.h"

#include "core/Database.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"

qint64 StudentFeeTotalCents(db::Connection &c, const QString &sfzh, const QString &sfbk)
{
    db::Query q(&c);
    // Separate subqueries, not a join, keep receipts and opening balances from multiplying each
    // other's rows; coalesce turns a sum over no rows into 0.
    q.setSql(QStringLiteral("select (select coalesce(sum(zje),0) from jx_fyb where sfzh= :sfzh and sfbk= :sfbk) as expr1001,"
                            " (select coalesce(sum(qcje),0) from x_qcjeb where sfzh= :sfzh and sfbk= :sfbk) as expr1002"));
    q.setParam(QStringLiteral("sfzh"), sfzh);
    q.setParam(QStringLiteral("sfbk"), sfbk);
    q.open();
    return ToCents(q.number(QStringLiteral("expr1001"))) + ToCents(q.number(QStringLiteral("expr1002")));
}

double StudentFeeTotal(db::Connection &c, const QString &sfzh, const QString &sfbk)
{
    return FromCents(StudentFeeTotalCents(c, sfzh, sfbk));
}

double OwedTuition(double xfje, qint64 paidCents)
{
    // A tuition of 3000.00 with 100010 cents paid gives 300000 - 100010 = 199990, so 1999.90;
    // overpayment gives a negative amount.
    return FromCents(ToCents(xfje) - paidCents);
}

StudentBalances ComputeStudentBalances(db::Connection &c, const QString &sfzh, double xfje)
{
    StudentBalances b;
    const qint64 tuition = StudentFeeTotalCents(c, sfzh, QStringLiteral("否"));
    b.yfkje = FromCents(tuition);
    b.qkje = OwedTuition(xfje, tuition);
    b.bkje = StudentFeeTotal(c, sfzh, QStringLiteral("是"));
    b.qtje = StudentFeeTotal(c, sfzh, QStringLiteral("其它"));
    return b;
}

StudentBalances RecomputeStudentBalances(db::Connection &c, const QString &sfzh)
{
    // Stays 0 without a register row, so qkje then comes out as minus the tuition paid.
    double xfje = 0;
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select xfje from xjx_xyb where sfzh= :sfzh"));
        q.setParam(QStringLiteral("sfzh"), sfzh);
        q.open();
        if (!q.isEmpty())
            xfje = q.number(QStringLiteral("xfje"));
    }
    const StudentBalances b = ComputeStudentBalances(c, sfzh, xfje);
    db::Query up(&c);
    up.setParam(QStringLiteral("sfzh"), sfzh);
    up.updateRows(QStringLiteral("xjx_xyb"),
                  {{QStringLiteral("yfkje"), b.yfkje},
                   {QStringLiteral("qkje"), b.qkje},
                   {QStringLiteral("bkje"), b.bkje},
                   {QStringLiteral("qtje"), b.qtje}},
                  QStringLiteral("sfzh= :sfzh"));
    return b;
}

StudentBalances RecomputeStudentBalances(const QString &sfzh)
{
    return RecomputeStudentBalances(dbhouse->adoacccon, sfzh);
}
