/*
 * Works out a due limit from today and a number of lead days, opens lists of records due up to
 * that limit, and sets their processed flag. The list methods leave the query open for the caller.
 * The flag written by setFlag is the column sfcl that the insurance and inspection lists filter
 * on, so a changed record moves between those lists only when they are opened again.
 */
#include "basedata/VehicleReminders.h"

QDate VehicleReminders::dueLimit(const QDate &today, int leadDays)
{
    // A lead of 30 includes records due within the next 30 days; -5 includes only those already
    // due for 5 days or more.
    return today.addDays(leadDays);
}

TypedText::NumberRule VehicleReminders::leadDaysRule()
{
    TypedText::NumberRule rule = TypedText::countRule();
    // Starts from the count rule and widens it to accept a sign. The kind set below also goes into
    // the refusal text.
    rule.sign = TypedText::Sign::Any;
    rule.kind = QStringLiteral("天数");
    return rule;
}

QDate VehicleReminders::dueLimit(const QDate &today, const QString &leadDays)
{
    const QString field = QStringLiteral("提前天数");
    const double days = TypedText::number(leadDays, leadDaysRule(), field);
    const QDate limit = dueLimit(today, int(days));
    // A number can be well formed and still lead to a date out of range, so the result is checked
    // after the addition.
    if (!TypedText::inDateRange(limit))
        throw ConversionError(TypedText::refusal(field, leadDays, leadDaysRule().kind));
    return limit;
}

void VehicleReminders::openInsuranceDue(db::Query &q, const QDate &limit, const QString &sfcl)
{
    q.close();
    q.clearSql();
    q.clearParams();
    // Equality on sfcl means the caller chooses one state per call, processed or unprocessed.
    q.addSql(QStringLiteral("select * from cl_bxjlb where dqrq<= :dqrq and sfcl= :sfcl "));
    q.addSql(QStringLiteral(" order by dqrq "));
    q.setParam(QStringLiteral("dqrq"), limit);
    q.setParam(QStringLiteral("sfcl"), sfcl);
    q.open();
}

void VehicleReminders::openInspectionDue(db::Query &q, const QDate &limit, const QString &sfcl)
{
    q.close();
    q.clearSql();
    q.clearParams();
    // Inspections and reviews share the table cl_yjjlb; the value of fs tells them apart.
    q.addSql(QStringLiteral("select * from cl_yjjlb where dqrq<= :dqrq and fs= :fs and sfcl= :sfcl  "));
    q.addSql(QStringLiteral(" order by dqrq "));
    q.setParam(QStringLiteral("dqrq"), limit);
    q.setParam(QStringLiteral("fs"), QStringLiteral("年检"));
    q.setParam(QStringLiteral("sfcl"), sfcl);
    q.open();
}

void VehicleReminders::openReviewDue(db::Query &q, const QDate &limit)
{
    q.close();
    q.clearSql();
    q.clearParams();
    // Without a condition on sfcl, processed reviews stay in this list.
    q.addSql(QStringLiteral("select * from cl_yjjlb where dqrq<= :dqrq and fs= :fs "));
    q.addSql(QStringLiteral(" order by dqrq "));
    q.setParam(QStringLiteral("dqrq"), limit);
    q.setParam(QStringLiteral("fs"), QStringLiteral("年审"));
    q.open();
}

// Stores the flag as the text 是 or 否, so callers of the list methods must pass one of these as
// sfcl. Returns the number of rows changed, 0 for an unknown iid.
static int setFlag(db::Query &qup, const QString &table, qint64 iid, bool processed)
{
    qup.close();
    qup.clearParams();
    qup.setParam(QStringLiteral("iid"), iid);
    qup.updateRows(table, {{QStringLiteral("sfcl"), processed ? QStringLiteral("是") : QStringLiteral("否")}},
                   QStringLiteral("iid= :iid "));
    return qup.rowsAffected();
}

int VehicleReminders::setInsuranceProcessed(db::Query &qup, qint64 iid, bool processed)
{
    return setFlag(qup, QStringLiteral("cl_bxjlb"), iid, processed);
}

int VehicleReminders::setInspectionProcessed(db::Query &qup, qint64 iid, bool processed)
{
    return setFlag(qup, QStringLiteral("cl_yjjlb"), iid, processed);
}
