#include "basedata/LearnerVehicleTypes.h"

#include "basedata/NumberText.h"
#include "core/Database.h"

namespace LearnerVehicleTypes {

void openAll(db::Query &list)
{
    list.close();
    list.clearParams();
    list.clearSql();
    list.addSql(QStringLiteral("select * from jx_xxcxb order by xxcx collate PINYIN "));
    list.open();
}

void search(db::Query &list, const QString &type, const QString &fee)
{
    const bool byFee = !fee.isEmpty();
    const double sfbz = byFee ? NumberText::toNumber(fee) : 0.0;
    list.close();
    list.clearParams();
    list.clearSql();
    list.addSql(QStringLiteral("select * from jx_xxcxb where xxcx like :xxcx "));
    list.setParam(QStringLiteral("xxcx"), type + QLatin1Char('%'));
    if (byFee) {
        list.addSql(QStringLiteral(" and sfbz= :sfbz "));
        list.setParam(QStringLiteral("sfbz"), sfbz);
    }
    list.addSql(QStringLiteral(" order by xxcx collate PINYIN "));
    list.open();
}

void remove(db::Connection &c, qint64 iid)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("delete from jx_xxcxb where iid= :iid "));
    q.setParam(QStringLiteral("iid"), iid);
    q.execSql();
}

QString validate(const Entry &e)
{
    if (e.xxcx.isEmpty())
        return QStringLiteral("学习车型不能为空！");
    if (e.sfbz.isEmpty())
        return QStringLiteral("收费标准不能为空！");
    if (e.sx.isEmpty())
        return QStringLiteral("在训学员上限,不能为空！");
    return {};
}

void insert(db::Connection &c, const Entry &e)
{
    const double sfbz = NumberText::toNumber(e.sfbz);
    const int sx = NumberText::toInteger(e.sx);
    db::Query q(&c);
    q.setSql(QStringLiteral("insert into jx_xxcxb(xxcx,sfbz,bz,sx ) values(:xxcx,:sfbz,:bz,:sx)"));
    q.setParam(QStringLiteral("xxcx"), e.xxcx);
    q.setParam(QStringLiteral("sfbz"), sfbz);
    q.setParam(QStringLiteral("bz"), e.bz);
    q.setParam(QStringLiteral("sx"), sx);
    q.execSql();
}

} // namespace LearnerVehicleTypes
