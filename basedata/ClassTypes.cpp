#include "basedata/ClassTypes.h"

#include "core/Database.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"

// An empty amount or price reads as 0.
static bool toAmount(const QString &text, double *out, const TypedText::NumberRule &rule)
{
    if (TypedText::isBlank(text)) {
        *out = 0;
        return true;
    }
    const std::optional<double> v = TypedText::tryNumber(text, rule);
    if (!v)
        return false;
    *out = *v;
    return true;
}

namespace ClassTypes {

QStringList names(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from jx_bjb order by bjmc"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out.append(q.text(QStringLiteral("bjmc")));
    return out;
}

QString tuitionText(db::Connection &c, const QString &bjmc)
{
    if (bjmc.isEmpty())
        return QStringLiteral("0");
    db::Query q(&c);
    q.setSql(QStringLiteral("select dj from jx_bjb where bjmc= :bjmc"));
    q.setParam(QStringLiteral("bjmc"), bjmc);
    q.open();
    if (q.isEmpty())
        return QStringLiteral("0");
    return db::Query::displayText(QVariant(q.number(QStringLiteral("dj"))));
}

QString save(db::Connection &c, const QString &bjmc, const QString &amount)
{
    const std::optional<QString> name = TypedText::name(bjmc);
    if (!name)
        return QStringLiteral("班型名称不能为空！");
    double dj = 0;
    if (!toAmount(amount, &dj, TypedText::moneyRule()))
        return TypedText::refusal(QStringLiteral("金额"), amount, TypedText::moneyRule().kind);
    db::Transaction tx(c);
    db::Query q(&c);
    q.setSql(QStringLiteral("delete from jx_bjb where trim(bjmc)= :bjmc collate nocase "));
    q.setParam(QStringLiteral("bjmc"), *name);
    q.execSql();
    q.setSql(QStringLiteral("insert into jx_bjb(bjmc,dj) values(:bjmc,:dj)"));
    q.setParam(QStringLiteral("dj"), dj);
    q.execSql();
    tx.commit();
    return {};
}

void remove(db::Connection &c, const QString &bjmc)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("delete from jx_bjb where bjmc= :bjmc "));
    q.setParam(QStringLiteral("bjmc"), bjmc);
    q.execSql();
}

} // namespace ClassTypes

namespace FeeItems {

QStringList units(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select distinct dw  from jx_fymcb order by dw "));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out.append(q.text(QStringLiteral("dw")));
    return out;
}

QString add(db::Connection &c, const QString &mc, const QString &dw, const QString &price)
{
    if (mc.isEmpty())
        return QStringLiteral("费用名称不能为空！");
    double dj = 0;
    if (!toAmount(price, &dj, TypedText::decimalRule()))
        return QStringLiteral("单价“%1”不是有效的数字！").arg(price);
    db::Query q(&c);
    q.setSql(QStringLiteral("insert into jx_fymcb(mc,dw,dj,pyzjh) values(:mc,:dw,:dj,:pyzjh)"));
    q.setParam(QStringLiteral("mc"), mc);
    q.setParam(QStringLiteral("dw"), dw);
    q.setParam(QStringLiteral("dj"), dj);
    q.setParam(QStringLiteral("pyzjh"), GetPinyinInitials(mc));
    q.execSql();
    return {};
}

QString update(db::Connection &c, qint64 iid, const QString &mc, const QString &dw, const QString &price)
{
    if (mc.isEmpty())
        return QStringLiteral("费用名称不能为空！");
    double dj = 0;
    if (!toAmount(price, &dj, TypedText::decimalRule()))
        return QStringLiteral("单价“%1”不是有效的数字！").arg(price);
    db::Query q(&c);
    q.setSql(QStringLiteral("update jx_fymcb set mc= :mc,pyzjh= :pyzjh ,dw= :dw,dj= :dj where iid= :iid "));
    q.setParam(QStringLiteral("mc"), mc);
    q.setParam(QStringLiteral("pyzjh"), GetPinyinInitials(mc));
    q.setParam(QStringLiteral("dw"), dw);
    q.setParam(QStringLiteral("dj"), dj);
    q.setParam(QStringLiteral("iid"), iid);
    q.execSql();
    return {};
}

void remove(db::Connection &c, qint64 iid)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("delete from jx_fymcb where iid= :iid "));
    q.setParam(QStringLiteral("iid"), iid);
    q.execSql();
}

} // namespace FeeItems
