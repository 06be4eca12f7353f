/*
 * Builds and runs the SQL for cl_bxjlb on query objects that the caller owns and reuses, so a
 * method closes the query and drops its old parameters before it binds new ones. The two open
 * methods leave their result open in the list for the caller to read. An InsuranceRow carries the
 * values into insert and update, while remove works from the iid alone and covers a second table.
 * Values reach the database as bound parameters, not as part of the SQL text.
 */
#include "basedata/InsuranceRecords.h"

#include <QStringList>

QStringList InsuranceRecords::fixedItemTypes()
{
    return {QStringLiteral("强制保险"), QStringLiteral("商业保险"), QStringLiteral("二级维护"), QStringLiteral("等评")};
}

void InsuranceRecords::openDefault(db::Query &list, const QDate &today, int days)
{
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from cl_bxjlb where tbrq>= :rq0 and tbrq<= :rq1  order by iid "));
    // Both ends of the range are included: with days = 30 and today the 31st, rq0 is the 1st of
    // the same month. Records dated after today are left out.
    list.setParam(QStringLiteral("rq0"), today.addDays(-days));
    list.setParam(QStringLiteral("rq1"), today);
    list.open();
}

void InsuranceRecords::openQuery(db::Query &list, const QString &plate, const QDate &from, const QDate &to)
{
    list.close();
    // The statement is put together with addSql below, so the old text has to go first or the new
    // pieces would follow it.
    list.clearSql();
    list.clearParams();
    list.addSql(QStringLiteral("select * from cl_bxjlb where cphm like :cphm escape '\\' "));
    list.setParam(QStringLiteral("cphm"), db::likePattern(plate));
    // An invalid date means no limit on that side. The condition and its parameter are added
    // together, so the statement has no placeholder without a value. Two invalid dates leave the
    // plate as the filter.
    if (from.isValid()) {
        list.addSql(QStringLiteral(" and Tbrq>= :rq0 "));
        list.setParam(QStringLiteral("rq0"), from);
    }
    if (to.isValid()) {
        list.addSql(QStringLiteral(" and Tbrq<= :rq1 "));
        list.setParam(QStringLiteral("rq1"), to);
    }
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
}

void InsuranceRecords::insert(db::Query &qins, const InsuranceRow &r, const QString &operatorCode)
{
    qins.close();
    qins.clearParams();
    // sfcl is not among these columns, so a new record gets whatever default the table gives it.
    qins.insertRow(QStringLiteral("cl_bxjlb"), {{QStringLiteral("Cphm"), r.cphm},
                                                {QStringLiteral("Bsdh"), r.bsdh},
                                                {QStringLiteral("Tbrq"), r.tbrq},
                                                {QStringLiteral("Bszl"), r.bszl},
                                                {QStringLiteral("Bsgsmc"), r.bsgsmc},
                                                {QStringLiteral("Tbje"), r.tbje},
                                                {QStringLiteral("Jsr"), r.jsr},
                                                {QStringLiteral("Dqrq"), r.dqrq},
                                                {QStringLiteral("sscd"), QString(QLatin1String(""))},
                                                {QStringLiteral("bz"), r.bz},
                                                {QStringLiteral("czy"), operatorCode},
                                                {QStringLiteral("jlxm"), r.jlxm}});
}

int InsuranceRecords::update(db::Query &qins, qint64 iid, const InsuranceRow &r)
{
    qins.close();
    qins.clearParams();
    // Bound before the count because the count's condition already uses :iid; the where clause of
    // the update below needs the same value.
    qins.setParam(QStringLiteral("iid"), iid);
    // counted first: a row another program deleted meanwhile is updated 0 times
    const qint64 meant = qins.countRows(QStringLiteral("cl_bxjlb"), QStringLiteral("iid= :iid "));
    // On the right of a set, Dqrq is still the stored value, so the case compares the old due date
    // with the new one, by day without the time. Moving it from the 1st to the 15th sets sfcl to
    // 否; saving the same day keeps it. A stored Null equals nothing and also gives 否.
    qins.setSql(QStringLiteral("update  cl_bxjlb set Cphm= :cphm,Bsdh= :bsdh,Tbrq= :rq,Bszl= :bszl,Bsgsmc= :bsgsmc,"
                               "Tbje= :tbje,Jsr= :jsr,Dqrq= :dqrq,sscd= :sscd,bz= :bz,jlxm= :jlxm,"
                               // a processed reminder comes back when its due date moves
                               "sfcl= case when date(Dqrq)= date(:dqrq) then sfcl else '否' end where iid= :iid "));
    qins.setParam(QStringLiteral("cphm"), r.cphm);
    qins.setParam(QStringLiteral("bsdh"), r.bsdh);
    qins.setParam(QStringLiteral("rq"), r.tbrq);
    qins.setParam(QStringLiteral("bszl"), r.bszl);
    qins.setParam(QStringLiteral("bsgsmc"), r.bsgsmc);
    qins.setParam(QStringLiteral("tbje"), r.tbje);
    qins.setParam(QStringLiteral("jsr"), r.jsr);
    qins.setParam(QStringLiteral("dqrq"), r.dqrq);
    qins.setParam(QStringLiteral("sscd"), QString(QLatin1String("")));
    qins.setParam(QStringLiteral("bz"), r.bz);
    qins.setParam(QStringLiteral("jlxm"), r.jlxm);
    qins.execExpecting(meant);
    return qins.rowsAffected();
}

void InsuranceRecords::remove(db::Connection &c, db::Query &qup, qint64 iid)
{
    // commit is reached when both deletes have run, so a failure in the second does not commit the
    // first alone. The one iid parameter serves both conditions.
    db::Transaction tx(c);
    qup.close();
    qup.clearParams();
    qup.setParam(QStringLiteral("iid"), iid);
    qup.deleteRows(QStringLiteral("cl_bxjlb"), QStringLiteral("iid= :iid "));
    qup.deleteRows(QStringLiteral("cl_xhmxb"), QStringLiteral("riid= :iid "));
    tx.commit();
}
