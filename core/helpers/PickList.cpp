#include "core/helpers/PickList.h"

#include <QRegularExpression>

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
    // split so that the rows of the condition are counted first: a trigger
    // that drops the delete fails it, a row already gone is no failure
    static const QRegularExpression form(QStringLiteral(R"(^\s*delete\s+from\s+(\S+)\s+where\s+(.+)$)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(deleteSql);
    if (!m.hasMatch())
        throw db::DbError(QStringLiteral("not a delete with a condition"), deleteSql);
    run.close();
    run.clearParams();
    run.setParam(QStringLiteral("iid"), iid);
    run.deleteRows(m.captured(1), m.captured(2));
    reopen(list);
    return true;
}

void reopen(db::Query &list)
{
    list.close();
    list.open();
}

} // namespace PickList
