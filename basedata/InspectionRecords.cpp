/*
 * Reads and writes the vehicle inspection and review records, which share one table and are told
 * apart by the text in column fs. The two open functions leave the caller's query open for
 * display, while numberUsed closes its query again. Update and remove report how many rows they
 * touched, so a caller can notice a record that has gone.
 */
#include "basedata/InspectionRecords.h"

// The same text is written by insert and compared by both list queries; changing it would hide the
// rows already stored.
QString InspectionRecords::kind(bool inspectionMode)
{
    return inspectionMode ? QStringLiteral("年检") : QStringLiteral("年审");
}

void InspectionRecords::openDefault(db::Query &list, bool inspectionMode, const QDate &today)
{
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from cl_yjjlb where njrq>= :rq0 and njrq<= :rq1 and fs= :fs  order by iid "));
    // For today = 2024-12-31 the range starts at 2024-01-06. The upper bound keeps out records
    // dated after today.
    list.setParam(QStringLiteral("rq0"), today.addDays(-360));
    list.setParam(QStringLiteral("rq1"), today);
    list.setParam(QStringLiteral("fs"), kind(inspectionMode));
    list.open();
}

void InspectionRecords::openQuery(db::Query &list, const QString &plate, bool inspectionMode, const QDate &from,
                                  const QDate &to)
{
    list.close();
    list.clearSql();
    list.clearParams();
    list.addSql(QStringLiteral("select * from cl_yjjlb where cphm like :cphm escape '\\' and fs= :fs "));
    list.setParam(QStringLiteral("cphm"), db::likePattern(plate));
    list.setParam(QStringLiteral("fs"), kind(inspectionMode));
    // The condition and its parameter are added together, so an open end leaves no unbound
    // placeholder. Without either date the query covers all records of the kind whose plate
    // matches.
    if (from.isValid()) {
        list.addSql(QStringLiteral(" and njrq>= :rq0 "));
        list.setParam(QStringLiteral("rq0"), from);
    }
    if (to.isValid()) {
        list.addSql(QStringLiteral(" and njrq<= :rq1 "));
        list.setParam(QStringLiteral("rq1"), to);
    }
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
}

// Blanks at the ends and case are ignored: a stored " aj01 " makes "AJ01" used. The record being
// edited is not excluded, so for a modify this only makes sense when the number has changed.
bool InspectionRecords::numberUsed(db::Query &qcx, const QString &njh)
{
    qcx.close();
    qcx.clearParams();
    qcx.setSql(QStringLiteral("select count(*) as expr1001 from cl_yjjlb where trim(njh)= :njh collate nocase "));
    qcx.setParam(QStringLiteral("njh"), njh.trimmed());
    qcx.open();
    const bool used = qcx.integer(QStringLiteral("expr1001")) > 0;
    qcx.close();
    return used;
}

// sfcl is not among the columns, so a new record gets whatever default the table gives it.
void InspectionRecords::insert(db::Query &qins, const InspectionRow &r, bool inspectionMode,
                               const QString &operatorCode)
{
    qins.close();
    qins.clearParams();
    qins.insertRow(QStringLiteral("cl_yjjlb"), {{QStringLiteral("Cphm"), r.cphm},
                                                {QStringLiteral("Njh"), r.njh},
                                                {QStringLiteral("Njrq"), r.njrq},
                                                {QStringLiteral("Njfy"), r.njfy},
                                                {QStringLiteral("Cgsmc"), r.cgsmc},
                                                {QStringLiteral("Jsr"), r.jsr},
                                                {QStringLiteral("Dqrq"), r.dqrq},
                                                {QStringLiteral("Bz"), r.bz},
                                                {QStringLiteral("sscd"), QString(QLatin1String(""))},
                                                {QStringLiteral("czy"), operatorCode},
                                                {QStringLiteral("fs"), kind(inspectionMode)},
                                                {QStringLiteral("jlxm"), r.jlxm}});
}

int InspectionRecords::update(db::Query &qins, qint64 iid, const InspectionRow &r, const QString &operatorCode)
{
    qins.close();
    qins.clearParams();
    qins.setParam(QStringLiteral("iid"), iid);
    // counted first: a row another program deleted meanwhile is updated 0 times
    const qint64 meant = qins.countRows(QStringLiteral("cl_yjjlb"), QStringLiteral("iid= :iid "));
    // Only the count statement is dropped. The parameters stay, because the update below still
    // needs the :iid bound above.
    qins.clearSql();
    // On the right-hand side of a set, Dqrq still means the stored date and :dqrq the new one;
    // date() compares them without a time of day. Stored 2024-05-01 and saved unchanged, sfcl
    // stays; moved to 2024-06-01, it becomes "否". Two Null dates do not compare equal, so that
    // case gives "否" too.
    qins.addSql(QStringLiteral("update cl_yjjlb set Cphm= :cphm,Njh= :njh,Njrq= :njrq,Njfy= :njfy,Cgsmc= :cgsmc,"
                               "Jsr= :jsr,Dqrq= :dqrq,Bz= :bz,czy= :czy,jlxm= :jlxm "));
    // a processed reminder comes back when its due date moves
    qins.addSql(QStringLiteral(" ,sfcl= case when date(Dqrq)= date(:dqrq) then sfcl else '否' end "));
    qins.addSql(QStringLiteral(" where iid= :iid "));
    qins.setParam(QStringLiteral("cphm"), r.cphm);
    qins.setParam(QStringLiteral("njh"), r.njh);
    qins.setParam(QStringLiteral("njrq"), r.njrq);
    qins.setParam(QStringLiteral("njfy"), r.njfy);
    qins.setParam(QStringLiteral("cgsmc"), r.cgsmc);
    qins.setParam(QStringLiteral("jsr"), r.jsr);
    qins.setParam(QStringLiteral("dqrq"), r.dqrq);
    qins.setParam(QStringLiteral("bz"), r.bz);
    qins.setParam(QStringLiteral("czy"), operatorCode);
    qins.setParam(QStringLiteral("jlxm"), r.jlxm);
    qins.execExpecting(meant);
    // 0 tells the caller that the record no longer exists.
    return qins.rowsAffected();
}

// Returns 0 if the record was already gone.
int InspectionRecords::remove(db::Query &qup, qint64 iid)
{
    qup.close();
    qup.clearParams();
    qup.setParam(QStringLiteral("iid"), iid);
    qup.deleteRows(QStringLiteral("cl_yjjlb"), QStringLiteral("iid= :iid "));
    return qup.rowsAffected();
}
