/*
 * Holds the select, insert, update and delete statements for table jx_clb. Each method first
 * closes the caller's query and clears its parameters, so leftovers from an earlier statement
 * cannot mix in. Values travel as parameters or column pairs, not as part of the SQL text. Only
 * openList leaves a result open, for its caller to read.
 */
#include "basedata/VehicleRegister.h"

#include <QVariant>

// A null QVariant stands for a missing date.
static QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

void VehicleRegister::openList(db::Query &list, const QString &plate, const QDate &from, const QDate &to)
{
    list.close();
    list.clearSql();
    list.clearParams();
    // The C++ literal yields a single backslash, which the SQL names as its escape character: a %
    // or _ after a backslash in the pattern is matched literally.
    list.addSql(QStringLiteral("select * from jx_clb where cphm like :cphm escape '\\' "));
    list.setParam(QStringLiteral("cphm"), db::likePattern(plate));
    // A bound's clause and its parameter are added together, so the SQL never names a parameter
    // that was not set. With only the first date valid, the statement has djrq>= :rq0 and no upper
    // limit; both limits include the day itself.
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

// Djrq, the column openList filters on, is set from today and not from the row.
void VehicleRegister::insert(db::Query &qins, const VehicleRow &v, const QDate &today)
{
    qins.close();
    qins.clearParams();
    qins.insertRow(QStringLiteral("jx_clb"), {{QStringLiteral("cphm"), v.cphm},
                                              {QStringLiteral("cx"), v.cx},
                                              {QStringLiteral("clmc"), v.clmc},
                                              {QStringLiteral("Gmrq"), dateOrNull(v.gmrq)},
                                              {QStringLiteral("Fdjh"), v.fdjh},
                                              {QStringLiteral("Cjh"), v.cjh},
                                              {QStringLiteral("syr"), v.syr},
                                              {QStringLiteral("Djrq"), today},
                                              {QStringLiteral("pl"), v.pl},
                                              {QStringLiteral("bz"), v.bz},
                                              {QStringLiteral("clys"), v.clys}});
}

// Neither the plate nor djrq is among the columns written, so v.cphm has no effect here. The
// result is the number of rows changed, 0 when no row has this iid.
int VehicleRegister::update(db::Query &qup, qint64 iid, const VehicleRow &v)
{
    qup.close();
    qup.clearParams();
    qup.setParam(QStringLiteral("iid"), iid);
    qup.updateRows(QStringLiteral("jx_clb"),
                   {{QStringLiteral("cx"), v.cx},
                    {QStringLiteral("clmc"), v.clmc},
                    {QStringLiteral("gmrq"), dateOrNull(v.gmrq)},
                    {QStringLiteral("fdjh"), v.fdjh},
                    {QStringLiteral("cjh"), v.cjh},
                    {QStringLiteral("syr"), v.syr},
                    {QStringLiteral("clys"), v.clys},
                    {QStringLiteral("pl"), v.pl},
                    {QStringLiteral("bz"), v.bz}},
                   QStringLiteral("iid= :iid "));
    return qup.rowsAffected();
}

int VehicleRegister::remove(db::Query &qdel, qint64 iid)
{
    qdel.close();
    qdel.clearParams();
    // The parameter belongs to the condition passed to deleteRows, so it must be set after
    // clearParams and before that call.
    qdel.setParam(QStringLiteral("iid"), iid);
    qdel.deleteRows(QStringLiteral("jx_clb"), QStringLiteral("iid= :iid "));
    return qdel.rowsAffected();
}
