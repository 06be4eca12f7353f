/*
 * Computes, checks, stores, lists and deletes the pass-rate rows of jx_hgtjb. The dialog's texts
 * go through recompute, which fills in the derived ones, then validate, which tests them against
 * the same arithmetic, and then save, which converts them and writes the row. openList leaves its
 * rows open in qhgtj, and deleteCurrent takes the row to delete from there. The queries qsum, qcx,
 * qins and qup are shared through Tdbhouse, so they are closed and cleared before each use.
 */
#include "students/PassRateRecords.h"

#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/TypedText.h"

#include <cmath>

namespace PassRateRecords {

namespace {

std::optional<double> count(const QString &text)
{
    return TypedText::tryNumber(text, TypedText::countRule());
}

std::optional<double> rate(const QString &text)
{
    return TypedText::tryNumber(text, TypedText::decimalRule(TypedText::Sign::NotNegative));
}

// The ratio is rounded to four places before it becomes a percentage: 5 of 7 is 0.7143, so 71.43.
// total must not be 0, which both callers rule out first.
double rateOf(double passed, double total)
{
    return RoundTo(4, passed / total) * 100;
}

// 0.7143 * 100 need not equal a typed 71.43 bit for bit, so the comparison allows a difference far
// below the two decimals of a rate.
bool same(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

// Returns the first column of the statement's rows as texts. q is closed at both ends, so the rows
// it held before are gone.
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

// The caller has already set both statements up to a where with :jlxm; this adds the same
// conditions to each, so the totals cover the listed rows. An empty subject sets no filter, but
// for the branch only "所有" does: an empty branch is compared as it stands.
void addFilters(db::Query &list, db::Query &sum, const Criteria &c, const std::optional<QDate> &from,
                const std::optional<QDate> &to)
{
    for (db::Query *q : {&list, &sum}) {
        q->setParam(QStringLiteral("jlxm"), db::likePattern(c.coach));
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
    const std::optional<double> total = count(c.total);
    const std::optional<double> passed = count(c.passed);
    if (!total || !passed)
        return;
    // With 7 and 5 this gives 2, and the rate below 71.43. 8 passed of 7 gives -1 here and is left
    // for validate to refuse.
    c.failed = ShortestNumberText(*total - *passed);
    // a total of 0 has no rate; the field keeps what it had
    if (*total == 0)
        return;
    c.rate = ShortestNumberText(rateOf(*passed, *total));
}

std::optional<Problem> validate(const Record &r)
{
    if (r.coach.isEmpty())
        return Problem{QStringLiteral("教练姓名不能为空！"), Field::Coach};
    if (r.counts.total.isEmpty())
        return Problem{QStringLiteral("总人数不能为空！"), Field::Total};
    // Zero is looked for by the decimal rule, ahead of the subject and the branch. A text that is
    // no number gets past this check and is refused by count below.
    const std::optional<double> asNumber = TypedText::tryNumber(r.counts.total, TypedText::decimalRule());
    if (asNumber && *asNumber == 0)
        return Problem{QStringLiteral("总人数不能为0！"), Field::Total};
    if (r.subject.isEmpty())
        return Problem{QStringLiteral("科目名称不能为空！"), Field::Subject};
    if (r.branch.isEmpty())
        return Problem{QStringLiteral("分校名称不能为空！"), Field::Branch};

    const QString whole = QStringLiteral("整数");
    const std::optional<double> total = count(r.counts.total);
    if (!total)
        return Problem{TypedText::refusal(QStringLiteral("总人数"), r.counts.total, whole), Field::Total};
    const std::optional<double> passed = count(r.counts.passed);
    if (!passed)
        return Problem{TypedText::refusal(QStringLiteral("合格人数"), r.counts.passed, whole), Field::Passed};
    if (*passed > *total)
        return Problem{QStringLiteral("合格人数不能大于总人数！"), Field::Passed};
    // An empty failed count stands for 0, as it does in save, so it passes only when passed equals
    // total.
    const QString failedText = r.counts.failed.isEmpty() ? QStringLiteral("0") : r.counts.failed;
    const std::optional<double> failed = count(failedText);
    if (!failed)
        return Problem{TypedText::refusal(QStringLiteral("未合格人数"), failedText, whole), Field::Failed};
    if (!same(*failed, *total - *passed))
        return Problem{QStringLiteral("未合格人数与总人数、合格人数不符！"), Field::Failed};
    const std::optional<double> typedRate = rate(r.counts.rate);
    if (!typedRate)
        return Problem{TypedText::refusal(QStringLiteral("合格率"), r.counts.rate, QStringLiteral("数字")), Field::Rate};
    // For 7 and 5 a rate of 71.43 agrees, while 71.4 is refused.
    if (!same(*typedRate, rateOf(*passed, *total)))
        return Problem{QStringLiteral("合格率与总人数、合格人数不符！"), Field::Rate};
    if (!TypedText::tryDate(r.date).isValid())
        return Problem{TypedText::refusal(QStringLiteral("登记日期"), r.date, QStringLiteral("日期")), Field::Date};
    return std::nullopt;
}

// r is a copy, so filling in the failed count does not reach the caller's record. The texts are
// converted before the transaction starts.
bool save(Tdbhouse &dbh, Record r)
{
    if (r.counts.failed.isEmpty())
        r.counts.failed = QStringLiteral("0");
    const double zrs = TypedText::count(r.counts.total, QStringLiteral("总人数"));
    const double hgrs = TypedText::count(r.counts.passed, QStringLiteral("合格人数"));
    const double whgrs = TypedText::count(r.counts.failed, QStringLiteral("未合格人数"));
    const double hgl = TypedText::decimal(r.counts.rate, TypedText::Sign::NotNegative, QStringLiteral("合格率"));
    const QDate drq = TypedText::date(r.date, QStringLiteral("登记日期"));

    db::Transaction tx(dbh.adoacccon);
    QVariant iid = r.iid;
    if (iid.isNull() && !r.number.trimmed().isEmpty()) {
        // a number already given out: that one row is the record
        db::Query &cx = dbh.qcx;
        cx.close();
        cx.clearParams();
        cx.setSql(QStringLiteral("select iid from jx_hgtjb where djh= :djh "));
        cx.setParam(QStringLiteral("djh"), r.number);
        cx.open();
        // Only a single match turns the save into a rewrite. With no match, or with several, iid
        // stays Null and a new row is added.
        if (cx.recordCount() == 1)
            iid = cx.value(QStringLiteral("iid"));
        cx.close();
    }
    db::Query &run = iid.isNull() ? dbh.qins : dbh.qup;
    run.close();
    run.clearParams();
    const db::Row row{{QStringLiteral("jlxm"), r.coach}, {QStringLiteral("zrs"), zrs},   {QStringLiteral("hgrs"), hgrs},
                      {QStringLiteral("whgrs"), whgrs},  {QStringLiteral("hgl"), hgl},   {QStringLiteral("drq"), drq},
                      {QStringLiteral("djh"), r.number}, {QStringLiteral("kmmc"), r.subject},
                      {QStringLiteral("fdmc"), r.branch}};
    if (iid.isNull()) {
        run.insertRow(QStringLiteral("jx_hgtjb"), row);
    } else {
        run.writeRow(QStringLiteral("jx_hgtjb"), row, iid.toLongLong());
        // The row may have been deleted since it was listed. Throwing ahead of commit keeps such a
        // save from passing for a success.
        if (run.rowsAffected() != 1)
            throw db::DbError(QStringLiteral("这条合格率记录已不存在，没有保存！"));
    }
    run.close();
    tx.commit();
    return !iid.isNull();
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
    // The dates are converted first, so a refused text throws while the old list is still
    // untouched.
    const std::optional<QDate> from = TypedText::dateOrEmpty(c.from, QStringLiteral("登记日期从"));
    const std::optional<QDate> to = TypedText::dateOrEmpty(c.to, QStringLiteral("到"));

    db::Query &list = dbh.qhgtj;
    db::Query &sum = dbh.qsum;
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from jx_hgtjb where jlxm like :jlxm escape '\\' "));
    sum.close();
    sum.clearParams();
    sum.setSql(QStringLiteral("select sum(zrs) as expr1001,sum(hgrs) as expr1002,sum(whgrs) as expr1003,"
                              "(sum(hgrs)/sum(zrs) ) as expr1004  from jx_hgtjb where jlxm like :jlxm escape '\\' "));
    addFilters(list, sum, c, from, to);
    // The order has to wait until addFilters has added its last condition, since addSql appends to
    // the statement.
    list.addSql(QStringLiteral(" order by djh "));
    list.open();
    sum.open();
    Totals t;
    t.total = sum.number(QStringLiteral("expr1001"));
    t.passed = sum.number(QStringLiteral("expr1002"));
    t.failed = sum.number(QStringLiteral("expr1003"));
    // The rate comes from the summed counts, not from an average of the rows' own hgl values, so a
    // row with many students weighs more.
    t.rate = RoundTo(2, sum.number(QStringLiteral("expr1004")) * 100);
    sum.close();
    return t;
}

QStringList totalsTexts(const Totals &t)
{
    return {ShortestNumberText(t.total), ShortestNumberText(t.passed), ShortestNumberText(t.failed),
            ShortestNumberText(t.rate) + QLatin1Char('%')};
}

bool deleteCurrent(Tdbhouse &dbh)
{
    db::Query &list = dbh.qhgtj;
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0)
        return false;
    db::Query &up = dbh.qup;
    up.close();
    up.clearParams();
    // The iid is read from the open list, so the checks above must come first. The list is not
    // reopened here; that is left to the caller.
    up.setParam(QStringLiteral("stored_iid"), list.value(QStringLiteral("iid")));
    up.deleteRows(QStringLiteral("jx_hgtjb"), QStringLiteral("iid= :stored_iid"));
    return true;
}

} // namespace PassRateRecords
