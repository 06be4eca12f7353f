/*
 * Lists students of jx_xyb for refunds and writes a refund back to a student's row. openDefault
 * and run both leave their rows open in the shared query qtkcx, on the first row; run also sums
 * the refunds through qsum. For a chosen row, feeStandard turns the stored fee into a number,
 * checkAmount tests the typed amount against it, and record then updates the row through qup.
 * These three belong in that order, with the same fee passed on.
 */
#include "students/LegacyRefunds.h"

#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "students/DropOutService.h"


int LegacyRefunds::openDefault(Tdbhouse &dbh, const QDate &today)
{
    db::Query &q = dbh.qtkcx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from jx_xyb where bmrq>= :rq0 and bmrq<= :rq1  order by iid "));
    // Both ends count: on day 200 of a year the list starts with students registered on day 20.
    q.setParam(QStringLiteral("rq0"), today.addDays(-180));
    q.setParam(QStringLiteral("rq1"), today);
    q.open();
    const int n = q.recordCount();
    q.first();
    return n;
}

std::optional<LegacyRefunds::ListTotals> LegacyRefunds::run(Tdbhouse &dbh, const Criteria &c, QString *problem)
{
    // A blank bound leaves its date invalid, and an invalid date adds no condition further down. A
    // wrong text returns while both queries still hold their former statements.
    QDate rq0, rq1;
    if (!TypedText::isBlank(c.from) && !(rq0 = TypedText::tryDate(c.from)).isValid()) {
        *problem = DropOuts::notADate(QStringLiteral("报名日期从"), c.from);
        return std::nullopt;
    }
    if (!TypedText::isBlank(c.to) && !(rq1 = TypedText::tryDate(c.to)).isValid()) {
        *problem = DropOuts::notADate(QStringLiteral("到"), c.to);
        return std::nullopt;
    }

    const QString pattern = db::likePattern(c.text);
    db::Query &list = dbh.qtkcx;
    db::Query &sum = dbh.qsum;
    list.close();
    list.clearParams();
    // Without the brackets a later " and " would bind to the pyzjh half only, and matches by name
    // would escape the other filters.
    list.setSql(QStringLiteral("select * from jx_xyb where (xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' )"));
    sum.close();
    sum.clearParams();
    sum.setSql(QStringLiteral("select sum(tkje) as expr1001 from jx_xyb where (xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' ) "));
    // Both statements get the same conditions and values, so the total covers the listed rows; a
    // new filter belongs in this loop.
    for (db::Query *q : {&list, &sum}) {
        q->setParam(QStringLiteral("xyxm"), pattern);
        q->setParam(QStringLiteral("pyzjh"), pattern);
        if (rq0.isValid()) {
            q->addSql(QStringLiteral(" and bmrq>= :rq0 "));
            q->setParam(QStringLiteral("rq0"), rq0);
        }
        if (rq1.isValid()) {
            q->addSql(QStringLiteral(" and bmrq<= :rq1 "));
            q->setParam(QStringLiteral("rq1"), rq1);
        }
        if (!c.idNumber.isEmpty()) {
            q->addSql(QStringLiteral(" and sfzh= :sfzh "));
            q->setParam(QStringLiteral("sfzh"), c.idNumber);
        }
        // A row whose sftf is Null equals neither value, so only All lists it.
        if (c.refunded != Refunded::All) {
            q->addSql(QStringLiteral(" and sftf= :sftf "));
            q->setParam(QStringLiteral("sftf"), c.refunded == Refunded::Yes ? QStringLiteral("是") : QStringLiteral("否"));
        }
    }
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
    sum.open();

    ListTotals t;
    // The sum over no rows, or over rows without a tkje, is Null; the total then stays "0".
    if (!sum.isEmpty() && !sum.isNull(QStringLiteral("expr1001")))
        t.total = db::Query::displayText(sum.number(QStringLiteral("expr1001")));
    sum.close();
    t.count = list.recordCount();
    list.first();
    return t;
}

// A stored 0 is a fee standard, not a missing one; checkAmount then refuses every amount above 0.
std::optional<double> LegacyRefunds::feeStandard(const QVariant &sfbz)
{
    if (sfbz.isNull() || TypedText::isBlank(sfbz.toString()))
        return std::nullopt;
    bool ok = false;
    const double v = sfbz.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<QString> LegacyRefunds::checkAmount(const QString &amount, std::optional<double> sfbz)
{
    if (TypedText::isBlank(amount))
        return QStringLiteral("退款金额不能为空！");
    const std::optional<double> v = TypedText::tryNumber(amount, TypedText::moneyRule());
    if (!v)
        return TypedText::refusal(QStringLiteral("退款金额"), amount, QStringLiteral("金额"));
    if (*v == 0)
        return QStringLiteral("退款金额不能为零！");
    if (*v < 0)
        return QStringLiteral("退款金额不能为负数！");
    // Equal is allowed: with a standard of 3000, 3000 passes as a full refund and 3200 is refused.
    // Without a standard there is no upper limit.
    if (sfbz && *v > *sfbz)
        return QStringLiteral("退款金额不能大于收费标准%1！").arg(db::Query::displayText(*sfbz));
    return std::nullopt;
}

void LegacyRefunds::record(Tdbhouse &dbh, const QVariant &iid, std::optional<double> sfbz, const QString &amount,
                           const QString &reason)
{
    const double tkje = TypedText::money(amount, TypedText::Sign::Positive, QStringLiteral("退款金额"));
    db::Transaction tx(dbh.adoacccon);
    db::Query &up = dbh.qup;
    up.close();
    up.clearParams();
    up.setParam(QStringLiteral("stored_iid"), iid);
    // With a standard of 3000 and a refund of 500, tkje becomes 500 and ssje 2500.
    up.updateRows(QStringLiteral("jx_xyb"),
                  {{QStringLiteral("tkje"), tkje},
                   {QStringLiteral("ssje"), sfbz ? QVariant(*sfbz - tkje) : QVariant()},
                   {QStringLiteral("tkyy"), reason},
                   {QStringLiteral("sftf"), QStringLiteral("是")}},
                  QStringLiteral("iid= :stored_iid"));
    const int changed = up.rowsAffected();
    // Both counts are tested before commit, while the update can still be dropped.
    if (changed == 0)
        throw db::DbError(QStringLiteral("找不到这条学员记录，没有退款！"));
    if (changed > 1)
        throw db::DbError(QStringLiteral("这条退款会改动%1条学员记录，没有退款！").arg(changed));
    tx.commit();
}
