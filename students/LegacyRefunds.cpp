#include "students/LegacyRefunds.h"

#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "fees/ReceiptService.h"
#include "students/DropOutService.h"

#include <QWidget>

int LegacyRefunds::openDefault(Tdbhouse &dbh, const QDate &today)
{
    db::Query &q = dbh.qtkcx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from jx_xyb where bmrq>= :rq0 and bmrq<= :rq1  order by iid "));
    q.setParam(QStringLiteral("rq0"), today.addDays(-180));
    q.setParam(QStringLiteral("rq1"), today);
    q.open();
    const int n = q.recordCount();
    q.first();
    return n;
}

std::optional<LegacyRefunds::ListTotals> LegacyRefunds::run(Tdbhouse &dbh, const Criteria &c, QString *problem)
{
    QDate rq0, rq1;
    if (!c.from.isEmpty() && !(rq0 = DateField::toDate(c.from)).isValid()) {
        *problem = DropOuts::notADate(c.from);
        return std::nullopt;
    }
    if (!c.to.isEmpty() && !(rq1 = DateField::toDate(c.to)).isValid()) {
        *problem = DropOuts::notADate(c.to);
        return std::nullopt;
    }

    const QString pattern = c.text + QStringLiteral("%");
    db::Query &list = dbh.qtkcx;
    db::Query &sum = dbh.qsum;
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from jx_xyb where (xyxm like :xyxm or pyzjh like :pyzjh )"));
    sum.close();
    sum.clearParams();
    sum.setSql(QStringLiteral("select sum(tkje) as expr1001 from jx_xyb where (xyxm like :xyxm or pyzjh like :pyzjh ) "));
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
        if (c.refunded != Refunded::All) {
            q->addSql(QStringLiteral(" and sftf= :sftf "));
            q->setParam(QStringLiteral("sftf"), c.refunded == Refunded::Yes ? QStringLiteral("是") : QStringLiteral("否"));
        }
    }
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
    sum.open();

    ListTotals t;
    if (!sum.isEmpty() && !sum.isNull(QStringLiteral("expr1001")))
        t.total = db::Query::displayText(sum.number(QStringLiteral("expr1001")));
    sum.close();
    t.count = list.recordCount();
    list.first();
    return t;
}

std::optional<QString> LegacyRefunds::checkAmount(const QString &amount)
{
    if (amount.isEmpty())
        return QStringLiteral("退款金额不能为空！");
    const std::optional<double> v = ReceiptMath::toNumber(amount);
    if (!v)
        return DropOuts::notANumber(amount);
    if (*v == 0)
        return QStringLiteral("退款金额不能为零！");
    return std::nullopt;
}

void LegacyRefunds::record(Tdbhouse &dbh, const QString &xybh, double sfbz, const QString &amount, const QString &reason)
{
    const std::optional<double> tkje = ReceiptMath::toNumber(amount);
    if (!tkje)
        throw db::DbError(DropOuts::notANumber(amount));
    db::Query &up = dbh.qup;
    up.close();
    up.clearParams();
    up.setSql(QStringLiteral("update jx_xyb set tkje= :tkje,ssje= :ssje,tkyy= :tkyy,sftf= :sftf where xybh= :xybh "));
    up.setParam(QStringLiteral("tkje"), *tkje);
    up.setParam(QStringLiteral("ssje"), sfbz - *tkje);
    up.setParam(QStringLiteral("tkyy"), reason);
    up.setParam(QStringLiteral("sftf"), QStringLiteral("是"));
    up.setParam(QStringLiteral("xybh"), xybh);
    up.execSql();
}
