/*
 * Refills a caller's query by closing it, setting statement and parameters and opening it again;
 * deletes run through a second query, so the list keeps its own statement for reopen.
 */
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

bool deleteCurrent(db::Query &list, db::Query &run, const QString &table)
{
    // An open, filled list can still have no current row, and then there is no iid to delete by.
    if (!hasRows(list) || list.recNo() < 0)
        return false;
    const QVariant iid = list.value(QStringLiteral("iid"));
    run.close();
    run.clearParams();
    run.setParam(QStringLiteral("iid"), iid);
    // a trigger that drops the delete fails it; a row already gone is no failure
    run.deleteRows(table, QStringLiteral("iid= :iid "));
    // Until this the list still shows the deleted row.
    reopen(list);
    return true;
}

void reopen(db::Query &list)
{
    list.close();
    list.open();
}

} // namespace PickList
