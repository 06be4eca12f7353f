/*
 * Lists, searches, checks and stores the rows of jx_xxcxb. The open functions refill a query the
 * caller owns, while remove and insert create their own on the connection. An Entry holds the
 * typed texts: validate looks for empty ones, and fee and cap do the conversion.
 */
#include "basedata/LearnerVehicleTypes.h"

#include "core/Database.h"
#include "core/helpers/TypedText.h"

namespace LearnerVehicleTypes {

void openAll(db::Query &list)
{
    list.close();
    list.clearParams();
    list.clearSql();
    // PINYIN is no built-in collation, so the connection must have it registered before this
    // statement runs.
    list.addSql(QStringLiteral("select * from jx_xxcxb order by xxcx collate PINYIN "));
    list.open();
}

void search(db::Query &list, const QString &type, const QString &fee)
{
    // Converted before the list is closed, so a refused fee throws while the old result is still
    // open.
    const std::optional<double> byFee = TypedText::moneyOrEmpty(fee, TypedText::Sign::Any, QStringLiteral("收费标准"));
    list.close();
    list.clearParams();
    list.clearSql();
    list.addSql(QStringLiteral("select * from jx_xxcxb where xxcx like :xxcx escape '\\' "));
    list.setParam(QStringLiteral("xxcx"), db::likePattern(type));
    // Tests whether a fee was given, not its size: a typed 0 still filters on sfbz = 0.
    if (byFee) {
        list.addSql(QStringLiteral(" and sfbz= :sfbz "));
        list.setParam(QStringLiteral("sfbz"), *byFee);
    }
    list.addSql(QStringLiteral(" order by xxcx collate PINYIN "));
    list.open();
}

void remove(db::Connection &c, qint64 iid)
{
    db::Query q(&c);
    q.setParam(QStringLiteral("iid"), iid);
    q.deleteRows(QStringLiteral("jx_xxcxb"), QStringLiteral("iid= :iid "));
}

QString validate(const Entry &e)
{
    if (!TypedText::name(e.xxcx))
        return QStringLiteral("学习车型不能为空！");
    if (TypedText::isBlank(e.sfbz))
        return QStringLiteral("收费标准不能为空！");
    if (TypedText::isBlank(e.sx))
        return QStringLiteral("在训学员上限,不能为空！");
    return {};
}

double fee(const Entry &e)
{
    return TypedText::money(e.sfbz, TypedText::Sign::Any, QStringLiteral("收费标准"));
}

int cap(const Entry &e)
{
    return TypedText::count(e.sx, QStringLiteral("在训学员上限"));
}

void insert(db::Connection &c, const Entry &e)
{
    const double sfbz = fee(e);
    const int sx = cap(e);
    db::Query q(&c);
    q.insertRow(QStringLiteral("jx_xxcxb"), {{QStringLiteral("xxcx"), e.xxcx.trimmed()},
                                             {QStringLiteral("sfbz"), sfbz},
                                             {QStringLiteral("bz"), e.bz},
                                             {QStringLiteral("sx"), sx}});
}

} // namespace LearnerVehicleTypes
