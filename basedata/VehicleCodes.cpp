/*
 * Reads one column of a query's result into a string list. Both lookups reset the caller's query
 * before setting their SQL, then let readColumn open, walk and close it, so its earlier result is
 * lost.
 */
#include "basedata/VehicleCodes.h"

// An empty result gives an empty list.
static QStringList readColumn(db::Query &q, const QString &field)
{
    QStringList out;
    q.open();
    for (q.first(); !q.eof(); q.next())
        out << q.text(field);
    q.close();
    return out;
}

QStringList VehicleCodes::codeNames(db::Query &qcx, const QString &category)
{
    qcx.close();
    qcx.clearParams();
    qcx.setSql(QStringLiteral("select * from jx_xtbmb where bz= :bz "));
    qcx.setParam(QStringLiteral("bz"), category);
    return readColumn(qcx, QStringLiteral("bmmc"));
}

QStringList VehicleCodes::coachNames(db::Query &qcx)
{
    qcx.close();
    qcx.clearParams();
    qcx.setSql(QStringLiteral("select jlxm from jx_jlb where sfjl= :sfjl order by iid "));
    qcx.setParam(QStringLiteral("sfjl"), QStringLiteral("是"));
    return readColumn(qcx, QStringLiteral("jlxm"));
}
