/*
 * Manages the rows of jx_xtbmb, from listing and searching to checking and adding. validate
 * reports its result as a Check, which message turns into the text for the user, so callers can
 * react to the kind of refusal without comparing strings. insert does no checking of its own and
 * expects validate to have returned Ok.
 */
#include "basedata/SystemCodes.h"

#include "core/Database.h"
#include "core/helpers/TypedText.h"

namespace SystemCodes {

QStringList categories()
{
    return {QStringLiteral("民族"), QStringLiteral("职称"), QStringLiteral("职务"), QStringLiteral("车型"),
            QStringLiteral("车辆颜色")};
}

void openAll(db::Query &list)
{
    list.close();
    list.clearParams();
    list.clearSql();
    list.addSql(QStringLiteral("select * from jx_xtbmb order by bmmc collate PINYIN "));
    list.open();
}

void search(db::Query &list, const QString &code, const QString &name)
{
    list.close();
    list.clearParams();
    list.clearSql();
    list.addSql(QStringLiteral("select * from jx_xtbmb where xtbm like :xtbm escape '\\' "));
    list.setParam(QStringLiteral("xtbm"), db::likePattern(code));
    if (!name.isEmpty()) {
        // The brackets matter because "and" binds tighter than "or": without them a match on the
        // initials would bring in rows whatever their code.
        list.addSql(QStringLiteral(" and (bmmc like :bmmc escape '\\' or pyzjh like :pyzjh escape '\\' ) "));
        list.setParam(QStringLiteral("bmmc"), db::likePattern(name));
        list.setParam(QStringLiteral("pyzjh"), db::likePattern(name));
    }
    list.addSql(QStringLiteral(" order by bmmc collate PINYIN "));
    list.open();
}

void remove(db::Connection &c, qint64 iid)
{
    db::Query q(&c);
    q.setParam(QStringLiteral("iid"), iid);
    q.deleteRows(QStringLiteral("jx_xtbmb"), QStringLiteral("iid= :iid "));
}

Check validate(db::Connection &c, const Entry &e)
{
    const std::optional<QString> name = TypedText::name(e.bmmc);
    if (!name)
        return Check::NameEmpty;
    // Both texts are checked before the query, so the database is asked only about a complete
    // entry, and a missing name is reported ahead of a missing category.
    if (!TypedText::name(e.bz))
        return Check::CategoryEmpty;
    db::Query q(&c);
    // bz plays no part in the count: a name listed under 职称 is refused under 职务 too. Outer spaces
    // and letter case in the stored name are ignored.
    q.setSql(QStringLiteral("select count(*) as expr1001 from jx_xtbmb where trim(bmmc)= :bmmc collate nocase "));
    q.setParam(QStringLiteral("bmmc"), *name);
    q.open();
    if (q.integer(QStringLiteral("expr1001")) > 0)
        return Check::NameDuplicate;
    return Check::Ok;
}

QString message(Check check)
{
    switch (check) {
    case Check::NameEmpty: return QStringLiteral("名称不能为空！");
    case Check::CategoryEmpty: return QStringLiteral("名称类别不能为空！");
    case Check::NameDuplicate: return QStringLiteral("名称重复，不能保存！");
    // Ok has no message and ends in the empty string below.
    case Check::Ok: break;
    }
    return {};
}

void insert(db::Connection &c, const Entry &e)
{
    db::Query q(&c);
    q.insertRow(QStringLiteral("jx_xtbmb"), {{QStringLiteral("xtbm"), e.xtbm.trimmed()},
                                             {QStringLiteral("bmmc"), e.bmmc.trimmed()},
                                             {QStringLiteral("pyzjh"), e.pyzjh.trimmed()},
                                             {QStringLiteral("bz"), e.bz.trimmed()}});
}

} // namespace SystemCodes
