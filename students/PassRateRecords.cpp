#include "students/PassRateRecords.h"

#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "students/TextConversion.h"

#include <cmath>

namespace PassRateRecords {

namespace {

std::optional<double> number(const QString &text)
{
    try {
        return TextConversion::toNumber(text);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

QStringList distinctTexts(db::Query &q, const QString &sql)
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

void addFilters(db::Query &list, db::Query &sum, const Criteria &c, const std::optional<QDate> &from,
                const std::optional<QDate> &to)
{
    for (db::Query *q : {&list, &sum}) {
        q->setParam(QStringLiteral("jlxm"), c.coach + QLatin1Char('%'));
        if (from) {
            q->addSql(QStringLiteral(" and drq>= :rq0 "));
            q->setParam(QStringLiteral("rq0"), *from);
        }
        if (to) {
            q->addSql(QStringLiteral(" and drq<= :rq1 "));
            q->setParam(QStringLiteral("rq1"), *to);
        }
    }
    if (!c.subject.isEmpty()) {
        list.addSql(QStringLiteral(" and kmmc= :kmmc "));
        sum.addSql(QStringLiteral("  and kmmc= :kmmc  "));
        list.setParam(QStringLiteral("kmmc"), c.subject);
        sum.setParam(QStringLiteral("kmmc"), c.subject);
    }
    if (c.branch != QStringLiteral("所有")) {
        list.addSql(QStringLiteral(" and fdmc= :fdmc "));
        sum.addSql(QStringLiteral("  and fdmc= :fdmc  "));
        list.setParam(QStringLiteral("fdmc"), c.branch);
        sum.setParam(QStringLiteral("fdmc"), c.branch);
    }
}

} // namespace

void recompute(Counts &c)
{
    if (c.total.isEmpty())
        c.total = QStringLiteral("1");
    for (QString *f : {&c.passed, &c.failed, &c.rate})
        if (f->isEmpty())
            *f = QStringLiteral("0");
    const std::optional<double> total = number(c.total);
    const std::optional<double> passed = number(c.passed);
    if (!total || !passed)
        return;
    c.failed = TextConversion::floatText(*total - *passed);
    // a total of 0 has no rate; the field keeps what it had
    if (*total == 0)
        return;
    c.rate = TextConversion::floatText(RoundTo(4, *passed / *total) * 100);
}

std::optional<Problem> validate(const Record &r)
{
    if (r.coach.isEmpty())
        return Problem{QStringLiteral("教练姓名不能为空！"), Field::Coach};
    if (r.counts.total.isEmpty())
        return Problem{QStringLiteral("总人数不能为空！"), Field::Total};
    const std::optional<double> total = number(r.counts.total);
    if (total && *total == 0)
        return Problem{QStringLiteral("总人数不能为0！"), Field::Total};
    if (r.subject.isEmpty())
        return Problem{QStringLiteral("科目名称不能为空！"), Field::Subject};
    if (r.branch.isEmpty())
        return Problem{QStringLiteral("分校名称不能为空！"), Field::Branch};
    return std::nullopt;
}

bool save(Tdbhouse &dbh, Record r)
{
    if (r.counts.failed.isEmpty())
        r.counts.failed = QStringLiteral("0");
    const double zrs = TextConversion::toNumber(r.counts.total);
    const double hgrs = TextConversion::toNumber(r.counts.passed);
    const double whgrs = TextConversion::toNumber(r.counts.failed);
    const double hgl = TextConversion::toNumber(r.counts.rate);
    const QDate drq = TextConversion::toDate(r.date);

    db::Transaction tx(dbh.adoacccon);
    db::Query &cx = dbh.qcx;
    cx.close();
    cx.setSql(QStringLiteral("select count(*) as expr1001 from jx_hgtjb where djh= :djh "));
    cx.setParam(QStringLiteral("djh"), r.number);
    cx.open();
    const bool existed = cx.integer(QStringLiteral("expr1001")) > 0;
    cx.close();
    if (existed) {
        db::Query &up = dbh.qup;
        up.close();
        up.setSql(QStringLiteral("delete from jx_hgtjb where djh= :djh "));
        up.setParam(QStringLiteral("djh"), r.number);
        up.execSql();
    }
    db::Query &ins = dbh.qins;
    ins.close();
    ins.setSql(QStringLiteral("insert into jx_hgtjb(jlxm,zrs,hgrs,whgrs,hgl,drq,djh,kmmc,fdmc)"
                              " values(:jlxm,:zrs,:hgrs,:whgrs,:hgl,:drq,:djh,:kmmc,:fdmc)"));
    ins.setParam(QStringLiteral("jlxm"), r.coach);
    ins.setParam(QStringLiteral("zrs"), zrs);
    ins.setParam(QStringLiteral("hgrs"), hgrs);
    ins.setParam(QStringLiteral("whgrs"), whgrs);
    ins.setParam(QStringLiteral("hgl"), hgl);
    ins.setParam(QStringLiteral("drq"), drq);
    ins.setParam(QStringLiteral("djh"), r.number);
    ins.setParam(QStringLiteral("kmmc"), r.subject);
    ins.setParam(QStringLiteral("fdmc"), r.branch);
    ins.execSql();
    ins.close();
    tx.commit();
    return existed;
}

QStringList subjects(db::Query &q)
{
    return distinctTexts(q, QStringLiteral("select distinct kmmc from jx_hgtjb order by kmmc collate PINYIN "));
}

QStringList branches(db::Query &q)
{
    return distinctTexts(q, QStringLiteral("select distinct fdmc from jx_hgtjb order by fdmc collate PINYIN "));
}

Totals openList(Tdbhouse &dbh, const Criteria &c)
{
    std::optional<QDate> from, to;
    if (!c.from.isEmpty())
        from = TextConversion::toDate(c.from);
    if (!c.to.isEmpty())
        to = TextConversion::toDate(c.to);

    db::Query &list = dbh.qhgtj;
    db::Query &sum = dbh.qsum;
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from jx_hgtjb where jlxm like :jlxm "));
    sum.close();
    sum.clearParams();
    sum.setSql(QStringLiteral("select sum(zrs) as expr1001,sum(hgrs) as expr1002,sum(whgrs) as expr1003,"
                              "(sum(hgrs)/sum(zrs) ) as expr1004  from jx_hgtjb where jlxm like :jlxm "));
    addFilters(list, sum, c, from, to);
    list.addSql(QStringLiteral(" order by djh "));
    list.open();
    sum.open();
    Totals t;
    t.total = sum.number(QStringLiteral("expr1001"));
    t.passed = sum.number(QStringLiteral("expr1002"));
    t.failed = sum.number(QStringLiteral("expr1003"));
    t.rate = RoundTo(2, sum.number(QStringLiteral("expr1004")) * 100);
    sum.close();
    return t;
}

QStringList totalsTexts(const Totals &t)
{
    return {TextConversion::floatText(t.total), TextConversion::floatText(t.passed),
            TextConversion::floatText(t.failed), TextConversion::floatText(t.rate) + QLatin1Char('%')};
}

bool deleteCurrent(Tdbhouse &dbh)
{
    db::Query &list = dbh.qhgtj;
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0)
        return false;
    db::Query &up = dbh.qup;
    up.close();
    up.setSql(QStringLiteral("delete from jx_hgtjb where iid= :iid "));
    up.setParam(QStringLiteral("iid"), list.value(QStringLiteral("iid")));
    up.execSql();
    return true;
}

} // namespace PassRateRecords
