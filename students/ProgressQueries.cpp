/*
 * Composes the select behind each progress and summary list and opens it on the query the caller
 * passes. The searches share one path: convert turns the date texts into a Period, startByName
 * begins the where clause with name and dates, exact adds optional equal conditions, and the order
 * goes on last, just before open. The two variants for a period take ready dates and skip that
 * path. The look-ups return one column as texts and close their query again.
 */
#include "students/ProgressQueries.h"

#include "core/Database.h"
#include "core/helpers/TypedText.h"

#include <optional>

namespace ProgressQueries {

namespace {

// An unset bound adds no condition, so the period may be open at either end.
struct Period {
    std::optional<QDate> from, to;
};

Period convert(const QString &from, const QString &to)
{
    return {TypedText::dateOrEmpty(from, QStringLiteral("报名日期从")), TypedText::dateOrEmpty(to, QStringLiteral("到"))};
}

// Leaves the list closed with an unfinished statement that already has its where, so callers
// append pieces beginning with " and ", then the order, and open it. The brackets make those
// pieces bind to both likes.
void startByName(db::Query &list, const QString &table, const QString &name, const Period &p)
{
    list.close();
    list.clearSql();
    list.clearParams();
    list.addSql(QStringLiteral("select * from %1 where (xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' )").arg(table));
    list.setParam(QStringLiteral("xyxm"), db::likePattern(name));
    list.setParam(QStringLiteral("pyzjh"), db::likePattern(name));
    if (p.from) {
        list.addSql(QStringLiteral(" and bmrq>= :rq0 "));
        list.setParam(QStringLiteral("rq0"), *p.from);
    }
    if (p.to) {
        list.addSql(QStringLiteral(" and bmrq<= :rq1 "));
        list.setParam(QStringLiteral("rq1"), *p.to);
    }
}

// piece must contain the placeholder that param names. An empty value adds neither the text nor
// the parameter, so the two stay in step.
void exact(db::Query &list, const QString &value, const char *piece, const char *param)
{
    if (value.isEmpty())
        return;
    list.addSql(QString::fromLatin1(piece));
    list.setParam(QString::fromLatin1(param), value);
}

// The first column is read whatever its name, so any select of one column will do. q loses the
// rows it held.
QStringList column(db::Query &q, const QString &sql)
{
    q.close();
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(q.fieldName(0));
    q.close();
    return out;
}

} // namespace

void openCoachStudents(db::Query &list, const CoachCriteria &c)
{
    const Period p = convert(c.from, c.to);
    startByName(list, QStringLiteral("xjx_xyb"), c.name, p);
    // A student is listed when the coach stands in either of the two columns.
    list.addSql(QStringLiteral(" and (jlxm= :jlxm or jlxm3= :jlxm3 ) "));
    list.setParam(QStringLiteral("jlxm"), c.coach);
    list.setParam(QStringLiteral("jlxm3"), c.coach);
    // A row whose jszcbrq is Null meets neither comparison, so only All lists it.
    if (c.filter == CoachFilter::Finished) {
        list.addSql(QStringLiteral(" and jszcbrq<> :jszcbrq "));
        list.setParam(QStringLiteral("jszcbrq"), QString(QLatin1String("")));
    } else if (c.filter == CoachFilter::Unfinished) {
        list.addSql(QStringLiteral(" and jszcbrq= :jszcbrq "));
        list.setParam(QStringLiteral("jszcbrq"), QString(QLatin1String("")));
    }
    list.addSql(QStringLiteral(" order by xyxm collate PINYIN,bmrq "));
    list.open();
}

void openLegacyProgressPeriod(db::Query &list, const QDate &from, const QDate &to)
{
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from jx_xyb where bmrq>= :rq0 and bmrq<= :rq1 and (sfby= :sfby1 or sfby= "
                               ":sfby2) "));
    list.addSql(QStringLiteral(" order by iid"));
    list.setParam(QStringLiteral("rq0"), from);
    list.setParam(QStringLiteral("rq1"), to);
    list.setParam(QStringLiteral("sfby1"), QStringLiteral("否"));
    list.setParam(QStringLiteral("sfby2"), QStringLiteral("在训"));
    list.open();
}

void openLegacyProgress(db::Query &list, const LegacyProgressCriteria &c)
{
    const Period p = convert(c.from, c.to);
    startByName(list, QStringLiteral("jx_xyb"), c.name, p);
    exact(list, c.dah, " and dah= :dah ", "dah");
    exact(list, c.coach, " and jlxm= :jlxm ", "jlxm");
    // Only these two values are let in; a row with another sfby, or a Null one, is left out.
    list.addSql(QStringLiteral(" and (sfby= :sfby1 or sfby= :sfby2) "));
    list.setParam(QStringLiteral("sfby1"), QStringLiteral("否"));
    list.setParam(QStringLiteral("sfby2"), QStringLiteral("在训"));
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
}

void openSummaryPeriod(db::Query &list, const QDate &from, const QDate &to)
{
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from jx_xyb where bmrq>= :rq0 and bmrq<= :rq1 "));
    list.addSql(QStringLiteral(" order by iid "));
    list.setParam(QStringLiteral("rq0"), from);
    list.setParam(QStringLiteral("rq1"), to);
    list.open();
}

void openSummary(db::Query &list, const SummaryCriteria &c)
{
    const Period p = convert(c.from, c.to);
    startByName(list, QStringLiteral("jx_xyb"), c.name, p);
    exact(list, c.sfzh, " and sfzh= :sfzh ", "sfzh");
    exact(list, c.fwlb, " and fwlb= :fwlb ", "fwlb");
    exact(list, c.xxcx, " and xxcx= :xxcx ", "xxcx");
    exact(list, c.sflqjz, " and Sflqjz= :Sflqjz ", "Sflqjz");
    // All adds no condition, so it also brings rows whose sfby is neither of these two values,
    // such as "在训".
    if (c.filter == SummaryFilter::Passed)
        exact(list, QStringLiteral("是"), " and sfby= :sfby ", "sfby");
    else if (c.filter == SummaryFilter::Unfinished)
        exact(list, QStringLiteral("否"), " and sfby= :sfby ", "sfby");
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
}

QStringList serviceTypes(db::Query &q)
{
    return column(q, QStringLiteral("select lxmc from jx_fwlxb order by iid "));
}

QStringList learningVehicleTypes(db::Query &q)
{
    return column(q, QStringLiteral("select xxcx from jx_xxcxb order by iid "));
}

} // namespace ProgressQueries
