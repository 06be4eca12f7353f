#include "core/helpers/PickList.h"

namespace PickList {

void search(db::Query &list, const QString &sql, const QStringList &params, const QString &text, Match match)
{
    list.close();
    list.setSql(sql);
    list.clearParams();
    const QString p = db::likePattern(text, match);
    for (const QString &name : params)
        list.setParam(name, p);
    list.open();
}

void load(db::Query &list, const QString &sql)
{
    list.close();
    list.setSql(sql);
    list.clearParams();
    list.open();
}

bool hasRows(db::Query &list)
{
    return list.isOpen() && !list.isEmpty();
}

bool deleteCurrent(db::Query &list, db::Query &run, const QString &deleteSql)
{
    if (!hasRows(list) || list.recNo() < 0)
        return false;
    const QVariant iid = list.value(QStringLiteral("iid"));
    run.close();
    run.setSql(deleteSql);
    run.clearParams();
    run.setParam(QStringLiteral("iid"), iid);
    run.execSql();
    reopen(list);
    return true;
}

void reopen(db::Query &list)
{
    list.close();
    list.open();
}

} // namespace PickList
