#include "fees/FeeQueries.h"

#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"

namespace FeeKinds {
QStringList withAll()
{
    return {All, QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("其它")};
}
} // namespace FeeKinds

namespace {

void start(db::Query &q, const QString &sql)
{
    q.close();
    q.clearParams();
    q.clearSql();
    q.addSql(sql);
}

// The same condition on several queries.
void addBoth(std::initializer_list<db::Query *> qs, const QString &piece, const QString &param = {},
             const QVariant &value = {})
{
    for (db::Query *q : qs) {
        q->addSql(piece);
        if (!param.isEmpty())
            q->setParam(param, value);
    }
}

void addDateRange(std::initializer_list<db::Query *> qs, const QString &from, const QString &to)
{
    if (!from.isEmpty())
        addBoth(qs, QStringLiteral(" and djrq>= :rq0 "), QStringLiteral("rq0"), TypedText::date(from));
    if (!to.isEmpty())
        addBoth(qs, QStringLiteral(" and djrq<= :rq1 "), QStringLiteral("rq1"), TypedText::date(to));
}

double takeSum(db::Query &q)
{
    q.open();
    const double s = q.number(QStringLiteral("expr1001"));
    q.close();
    return s;
}

} // namespace

FeeQueries::Totals FeeQueries::openReceipts(const ReceiptFilter &f)
{
    db::Query &list = m_dbh.qfycx;
    db::Query &sum = m_dbh.qsum;
    start(list, QStringLiteral("select * from jx_fyb where 1=1 "));
    start(sum, QStringLiteral("select sum(zje) as expr1001 from jx_fyb where 1=1 "));
    addDateRange({&list, &sum}, f.from, f.to);
    if (!f.text.isEmpty()) {
        list.addSql(QStringLiteral(" and (sfzh= :sfzh or sqr= :sqr or bkcx= :bkcx) "));
        sum.addSql(QStringLiteral(" and (sfzh= :sfzh or sqr= :sqr or bkcx= :bkcx ) "));
        for (const char *p : {"sfzh", "sqr", "bkcx"})
            addBoth({&list, &sum}, QString(), QString::fromLatin1(p), f.text);
    }
    if (f.kind != FeeKinds::All)
        addBoth({&list, &sum}, QStringLiteral(" and sfbk= :sfbk "), QStringLiteral("sfbk"), f.kind);
    list.addSql(QStringLiteral(" order by djh "));
    list.open();
    Totals t;
    t.count = list.recordCount();
    list.first();
    t.sum = takeSum(sum);
    openReceiptLines(list.isEmpty() ? QString() : list.text(QStringLiteral("djh")));
    return t;
}

void FeeQueries::openReceiptLines(const QString &number)
{
    db::Query &q = m_dbh.qfymx;
    start(q, QStringLiteral("select * from jx_fymxb where djh= :djh order by iid "));
    q.setParam(QStringLiteral("djh"), number);
    q.open();
}

QStringList FeeQueries::feeItems()
{
    db::Query &q = m_dbh.qcx;
    start(q, QStringLiteral("select * from jx_fymcb  order by mc  "));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.text(QStringLiteral("mc"));
    q.close();
    return names;
}

double FeeQueries::openLines(const LineFilter &f)
{
    db::Query &list = m_dbh.qmxcx;
    db::Query &sum = m_dbh.qsum;
    start(sum, QStringLiteral("select sum(je) as expr1001 from jx_fymxb where xyxm like :xyxm "));
    start(list, QStringLiteral("select * from jx_fymxb where xyxm like :xyxm "));
    addBoth({&list, &sum}, QString(), QStringLiteral("xyxm"), f.name + QStringLiteral("%"));
    if (!f.from.isEmpty())
        addBoth({&list, &sum}, QStringLiteral(" and drq>= :rq0 "), QStringLiteral("rq0"), TypedText::date(f.from));
    if (!f.to.isEmpty())
        addBoth({&list, &sum}, QStringLiteral(" and drq<= :rq1 "), QStringLiteral("rq1"), TypedText::date(f.to));
    if (f.item != FeeKinds::All)
        addBoth({&list, &sum}, QStringLiteral(" and mc= :mc "), QStringLiteral("mc"), f.item);
    // voided lines count neither in the list nor in the total
    addBoth({&list, &sum}, QStringLiteral(" and sfzf= :sfzf "), QStringLiteral("sfzf"), QStringLiteral("否"));
    list.addSql(QStringLiteral("  order by mc,xyxm "));
    list.open();
    return takeSum(sum);
}

void FeeQueries::openPaymentStats(const StatsFilter &f)
{
    db::Query &q = m_dbh.qmthzcx;
    start(q, QStringLiteral("select sqr,sfzh,djrq,sum(zje) as expr1001 from jx_fyb where (sqr like :sqr or sfzh like :sfzh ) "));
    const QString pattern = f.text + QStringLiteral("%");
    q.setParam(QStringLiteral("sqr"), pattern);
    q.setParam(QStringLiteral("sfzh"), pattern);
    addDateRange({&q}, f.from, f.to);
    if (f.kind != FeeKinds::All)
        addBoth({&q}, QStringLiteral(" and sfbk= :sfbk "), QStringLiteral("sfbk"), f.kind);
    addBoth({&q}, QStringLiteral(" and fybz= :fybz "), QStringLiteral("fybz"), QStringLiteral("收入"));
    addBoth({&q}, QStringLiteral(" and sfzf= :sfzf "), QStringLiteral("sfzf"), QStringLiteral("否"));
    q.addSql(QStringLiteral(" group by sqr,sfzh,djrq order by sfzh "));
    q.open();
}
