/*
 * Holds the statements and checks for the service types in jx_fwlxb. openAll and search refill the
 * caller's query, while the other database functions run on a query of their own. Saving takes two
 * steps: validate returns a message for the first problem, then insert or update converts the fee
 * and writes.
 */
#include "basedata/ServiceTypes.h"

#include "core/Database.h"
#include "core/helpers/TypedText.h"

namespace ServiceTypes {

void openAll(db::Query &list)
{
    list.close();
    list.clearParams();
    list.clearSql();
    list.addSql(QStringLiteral("select * from jx_fwlxb order by lxmc collate PINYIN "));
    list.open();
}

void search(db::Query &list, const QString &text)
{
    list.close();
    list.clearParams();
    list.clearSql();
    // One typed text is tried against both columns, so a row appears when either its name or its
    // initials match.
    list.addSql(QStringLiteral("select * from jx_fwlxb where lxmc like :lxmc escape '\\' or pyzjh like :pyzjh escape '\\'  "));
    list.setParam(QStringLiteral("lxmc"), db::likePattern(text));
    list.setParam(QStringLiteral("pyzjh"), db::likePattern(text));
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
}

void remove(db::Connection &c, qint64 iid)
{
    db::Query q(&c);
    q.setParam(QStringLiteral("iid"), iid);
    q.deleteRows(QStringLiteral("jx_fwlxb"), QStringLiteral("iid= :iid "));
}

QString validate(db::Connection &c, const Entry &e, bool checkDuplicate)
{
    const std::optional<QString> name = TypedText::name(e.lxmc);
    if (!name)
        return QStringLiteral("类型名称不能为空！");
    if (TypedText::isBlank(e.sfbz))
        return QStringLiteral("收费标准不能为空！");
    // The count does not leave out any iid, so checking an existing entry under its own name would
    // find itself and be refused.
    if (checkDuplicate) {
        db::Query q(&c);
        // Spaces and letter case do not make a name different: a stored " Abc " counts as a
        // duplicate of "ABC".
        q.setSql(QStringLiteral("select count(*) as expr1001 from jx_fwlxb where trim(lxmc)= :lxmc collate nocase "));
        q.setParam(QStringLiteral("lxmc"), *name);
        q.open();
        if (q.integer(QStringLiteral("expr1001")) > 0)
            return QStringLiteral("名称重复，不能保存！");
    }
    return {};
}

double fee(const Entry &e)
{
    return TypedText::money(e.sfbz, TypedText::Sign::Any, QStringLiteral("收费标准"));
}

void insert(db::Connection &c, const Entry &e)
{
    const double sfbz = fee(e);
    db::Query q(&c);
    q.insertRow(QStringLiteral("jx_fwlxb"), {{QStringLiteral("Lxmc"), e.lxmc.trimmed()},
                                             {QStringLiteral("pyzjh"), e.pyzjh.trimmed()},
                                             {QStringLiteral("Fwbz"), e.fwbz},
                                             {QStringLiteral("Sfbz"), sfbz},
                                             {QStringLiteral("bz"), e.bz}});
}

void update(db::Connection &c, qint64 iid, const Entry &e)
{
    const double sfbz = fee(e);
    db::Query q(&c);
    q.setParam(QStringLiteral("iid"), iid);
    // Name and initials are not written, so changes to them in the entry have no effect on the
    // stored row.
    q.updateRows(QStringLiteral("jx_fwlxb"),
                 {{QStringLiteral("sfbz"), sfbz}, {QStringLiteral("fwbz"), e.fwbz}, {QStringLiteral("bz"), e.bz}},
                 QStringLiteral("iid= :iid "));
}

} // namespace ServiceTypes
