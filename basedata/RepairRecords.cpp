/*
 * Reads and writes the repair rows of cl_wbjlb through queries the caller owns. Each method closes
 * the query and clears its parameters first, since the same object may still hold those of an
 * earlier statement. The open methods leave the result open in the list, and insert and update
 * share one column list so that both save the same fields.
 */
#include "basedata/RepairRecords.h"

#include <QVariant>

static QString yesNo(bool b)
{
    return b ? QStringLiteral("是") : QStringLiteral("否");
}

void RepairRecords::openAll(db::Query &list)
{
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from cl_wbjlb  order by iid "));
    list.open();
}

void RepairRecords::openQuery(db::Query &list, const QString &plate, const QDate &from, const QDate &to)
{
    list.close();
    list.clearSql();
    list.clearParams();
    list.addSql(QStringLiteral("select * from cl_wbjlb where cphm like :cphm escape '\\' "));
    list.setParam(QStringLiteral("cphm"), db::likePattern(plate));
    // An invalid date leaves that side of the range open; valid limits are inclusive.
    if (from.isValid()) {
        list.addSql(QStringLiteral(" and sxrq>= :rq0 "));
        list.setParam(QStringLiteral("rq0"), from);
    }
    if (to.isValid()) {
        list.addSql(QStringLiteral(" and sxrq<= :rq1 "));
        list.setParam(QStringLiteral("rq1"), to);
    }
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
}

// The columns a save writes, the same for a new record and a modified one.
static db::Row columns(const RepairRow &r)
{
    // An invalid pickup date is turned into a Null explicitly, so an update with a blank date also
    // erases one stored earlier. A column added here is written by both insert and update.
    return {{QStringLiteral("Cphm"), r.cphm},
            {QStringLiteral("Sflxby"), yesNo(r.sflxby)},
            {QStringLiteral("Xlcmc"), r.xlcmc},
            {QStringLiteral("Sxrq"), r.sxrq},
            {QStringLiteral("Jsr"), r.jsr},
            {QStringLiteral("Yjqcrq"), r.yjqcrq.isValid() ? QVariant(r.yjqcrq) : QVariant()},
            {QStringLiteral("Sxyy"), r.sxyy},
            {QStringLiteral("bz"), r.bz},
            {QStringLiteral("jlxm"), r.jlxm},
            {QStringLiteral("sfje"), r.sfje}};
}

void RepairRecords::insert(db::Query &qins, const RepairRow &r)
{
    qins.close();
    qins.clearParams();
    qins.insertRow(QStringLiteral("cl_wbjlb"), columns(r));
}

int RepairRecords::update(db::Query &qins, qint64 iid, const RepairRow &r)
{
    qins.close();
    qins.clearParams();
    // Picks the row for the where clause; columns() has no iid, so the key itself is not
    // rewritten.
    qins.setParam(QStringLiteral("iid"), iid);
    qins.updateRows(QStringLiteral("cl_wbjlb"), columns(r), QStringLiteral("iid= :iid "));
    return qins.rowsAffected();
}

int RepairRecords::remove(db::Query &qup, qint64 iid)
{
    qup.close();
    qup.clearParams();
    qup.setParam(QStringLiteral("iid"), iid);
    qup.deleteRows(QStringLiteral("cl_wbjlb"), QStringLiteral("iid= :iid "));
    // 0 tells the caller that no row had this iid, for example because it was already deleted.
    return qup.rowsAffected();
}

