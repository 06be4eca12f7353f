#include "basedata/VehicleRegister.h"

#include <QVariant>

static QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

void VehicleRegister::openList(db::Query &list, const QString &plate, const QDate &from, const QDate &to)
{
    list.close();
    list.clearSql();
    list.clearParams();
    list.addSql(QStringLiteral("select * from jx_clb where cphm like :cphm escape '\\' "));
    list.setParam(QStringLiteral("cphm"), db::likePattern(plate));
    if (from.isValid()) {
        list.addSql(QStringLiteral(" and djrq>= :rq0 "));
        list.setParam(QStringLiteral("rq0"), from);
    }
    if (to.isValid()) {
        list.addSql(QStringLiteral(" and djrq<= :rq1"));
        list.setParam(QStringLiteral("rq1"), to);
    }
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
}

void VehicleRegister::insert(db::Query &qins, const VehicleRow &v, const QDate &today)
{
    qins.close();
    qins.clearSql();
    qins.clearParams();
    qins.addSql(QStringLiteral("insert into jx_clb(cphm,cx,clmc,Gmrq,Fdjh,Cjh,syr,Djrq,pl,bz,clys)"));
    qins.addSql(QStringLiteral(" values(:cphm,:cx,:clmc,:Gmrq,:Fdjh,:Cjh,:syr,:Djrq,:pl,:bz,:clys)"));
    qins.setParam(QStringLiteral("cphm"), v.cphm);
    qins.setParam(QStringLiteral("cx"), v.cx);
    qins.setParam(QStringLiteral("clmc"), v.clmc);
    qins.setParam(QStringLiteral("Gmrq"), dateOrNull(v.gmrq));
    qins.setParam(QStringLiteral("Fdjh"), v.fdjh);
    qins.setParam(QStringLiteral("Cjh"), v.cjh);
    qins.setParam(QStringLiteral("syr"), v.syr);
    qins.setParam(QStringLiteral("Djrq"), today);
    qins.setParam(QStringLiteral("pl"), v.pl);
    qins.setParam(QStringLiteral("bz"), v.bz);
    qins.setParam(QStringLiteral("clys"), v.clys);
    qins.execSql();
}

int VehicleRegister::update(db::Query &qup, qint64 iid, const VehicleRow &v)
{
    qup.close();
    qup.clearParams();
    qup.setSql(QStringLiteral("update jx_clb set cx= :cx,clmc= :clmc,gmrq= :gmrq,fdjh= :fdjh,cjh= :cjh,"
                              "syr= :syr,clys= :clys,pl= :pl,bz= :bz where iid= :iid "));
    qup.setParam(QStringLiteral("cx"), v.cx);
    qup.setParam(QStringLiteral("clmc"), v.clmc);
    qup.setParam(QStringLiteral("gmrq"), dateOrNull(v.gmrq));
    qup.setParam(QStringLiteral("fdjh"), v.fdjh);
    qup.setParam(QStringLiteral("cjh"), v.cjh);
    qup.setParam(QStringLiteral("syr"), v.syr);
    qup.setParam(QStringLiteral("clys"), v.clys);
    qup.setParam(QStringLiteral("pl"), v.pl);
    qup.setParam(QStringLiteral("bz"), v.bz);
    qup.setParam(QStringLiteral("iid"), iid);
    qup.execSql();
    return qup.rowsAffected();
}

int VehicleRegister::remove(db::Query &qdel, qint64 iid)
{
    qdel.close();
    qdel.clearParams();
    qdel.setSql(QStringLiteral("delete from jx_clb where iid= :iid "));
    qdel.setParam(QStringLiteral("iid"), iid);
    qdel.execSql();
    return qdel.rowsAffected();
}
