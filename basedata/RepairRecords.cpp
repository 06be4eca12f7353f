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

void RepairRecords::insert(db::Query &qins, const RepairRow &r)
{
    qins.close();
    qins.clearSql();
    qins.clearParams();
    qins.addSql(QStringLiteral("insert into cl_wbjlb(Cphm,Sflxby,Xlcmc,Sxrq,Jsr,Yjqcrq,Sxyy,bz,jlxm,sfje)"));
    qins.addSql(QStringLiteral(" values(:Cphm,:Sflxby,:Xlcmc,:Sxrq,:Jsr,:Yjqcrq,:Sxyy,:bz,:jlxm,:sfje)"));
    qins.setParam(QStringLiteral("Cphm"), r.cphm);
    qins.setParam(QStringLiteral("Sflxby"), yesNo(r.sflxby));
    qins.setParam(QStringLiteral("Xlcmc"), r.xlcmc);
    qins.setParam(QStringLiteral("Sxrq"), r.sxrq);
    qins.setParam(QStringLiteral("Jsr"), r.jsr);
    qins.setParam(QStringLiteral("Yjqcrq"), r.yjqcrq.isValid() ? QVariant(r.yjqcrq) : QVariant());
    qins.setParam(QStringLiteral("Sxyy"), r.sxyy);
    qins.setParam(QStringLiteral("bz"), r.bz);
    qins.setParam(QStringLiteral("jlxm"), r.jlxm);
    qins.setParam(QStringLiteral("sfje"), r.sfje);
    qins.execSql();
}

int RepairRecords::update(db::Query &qins, qint64 iid, const RepairRow &r)
{
    qins.close();
    qins.clearParams();
    qins.setSql(QStringLiteral("update   cl_wbjlb set Cphm= :cphm,Sflxby= :sflxby,Xlcmc= :xlcmc,Sxrq= :sxrq,Jsr= :jsr,"
                               "Yjqcrq= :yjqcrq,bz= :bz,Sxyy= :sxyy,sfje= :sfje,jlxm= :jlxm where iid= :iid "));
    qins.setParam(QStringLiteral("cphm"), r.cphm);
    qins.setParam(QStringLiteral("sflxby"), yesNo(r.sflxby));
    qins.setParam(QStringLiteral("xlcmc"), r.xlcmc);
    qins.setParam(QStringLiteral("sxrq"), r.sxrq);
    qins.setParam(QStringLiteral("jsr"), r.jsr);
    qins.setParam(QStringLiteral("yjqcrq"), r.yjqcrq.isValid() ? QVariant(r.yjqcrq) : QVariant());
    qins.setParam(QStringLiteral("bz"), r.bz);
    qins.setParam(QStringLiteral("sxyy"), r.sxyy);
    qins.setParam(QStringLiteral("sfje"), r.sfje);
    qins.setParam(QStringLiteral("jlxm"), r.jlxm);
    qins.setParam(QStringLiteral("iid"), iid);
    qins.execSql();
    return qins.rowsAffected();
}

int RepairRecords::remove(db::Query &qup, qint64 iid)
{
    qup.close();
    qup.clearParams();
    qup.setSql(QStringLiteral("delete from cl_wbjlb where iid= :iid "));
    qup.setParam(QStringLiteral("iid"), iid);
    qup.execSql();
    return qup.rowsAffected();
}

