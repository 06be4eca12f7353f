/*
 * Opens the receipt list, the lines of a receipt, the itemised fee lines and the payment
 * statistics, and computes the totals that go with them. A filter becomes pieces of SQL text plus
 * bound values, and list and total are built from the same pieces so that they agree. Date pieces
 * carry %1 in place of the column name, which must be replaced before the text reaches the engine.
 * The query objects belong to the shared Tdbhouse, so each is reset before it gets a new
 * statement.
 */
#include "fees/FeeQueries.h"

#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "fees/ReceiptService.h"

namespace FeeKinds {
QStringList withAll()
{
    return {All, QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("其它")};
}
} // namespace FeeKinds

namespace {

// Clears the parameters as well as the text, so values must be bound after this call; anything
// bound earlier is lost.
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
    // The piece and the value are independent: an empty piece only binds a value, and an empty
    // parameter name only adds text.
    for (db::Query *q : qs) {
        q->addSql(piece);
        if (!param.isEmpty())
            q->setParam(param, value);
    }
}

// The date bounds as " and ..." pieces with %1 for the date column.
QString dateRange(const QString &from, const QString &to, QVariantHash &params)
{
    // Both bounds are inclusive and an empty side adds nothing. With both empty the result holds
    // no %1, which ReceiptListSql takes as the sign that no dates are set.
    QString cond;
    if (!from.isEmpty()) {
        cond += QStringLiteral(" and %1>= :rq0 ");
        params.insert(QStringLiteral("rq0"), TypedText::date(from));
    }
    if (!to.isEmpty()) {
        cond += QStringLiteral(" and %1<= :rq1 ");
        params.insert(QStringLiteral("rq1"), TypedText::date(to));
    }
    return cond;
}

void bind(db::Query &q, const QVariantHash &params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
}

} // namespace

// Joins the receipts without a number to those from the lowest matching number upwards. That
// number is only a starting point, so the second branch repeats the conditions. A parameter name
// therefore occurs several times in the text but is bound once. When no numbered receipt matches,
// the lowest number is null, the comparison is not true and the second branch returns nothing.
QString ReceiptListSql(const QString &conditions)
{
    // Receipts without a number sort first and have no lowest number; the
    // outer date test (+) keeps the engine on the number index.
    const QString walked = QString(conditions).replace(QStringLiteral("%1"), QStringLiteral("+djrq"));
    const QString plain = QString(conditions).replace(QStringLiteral("%1"), QStringLiteral("djrq"));
    QString lowest = QStringLiteral("select min(djh) from jx_fyb where 1=1 ") + plain;
    if (conditions.contains(QStringLiteral("%1"))) {
        // Within dates, the lowest number of each day is one look into the
        // (djrq,djh) index: visit the days instead of every receipt of them.
        lowest = QStringLiteral("with recursive days(d) as (select min(djrq) from jx_fyb where 1=1 ") + plain +
                 QStringLiteral(" union all select (select min(djrq) from jx_fyb where djrq> days.d ") + plain +
                 QStringLiteral(") from days where d is not null) select min((select min(djh) from jx_fyb where djrq= days.d ") +
                 plain + QStringLiteral(") collate nocase) from days where d is not null");
    }
    return QStringLiteral("select * from jx_fyb where djh is null ") + plain +
           QStringLiteral(" union all select * from jx_fyb where djh >= (") + lowest + QStringLiteral(") ") + walked +
           QStringLiteral(" order by djh ");
}

namespace {

// The hub's conditions as " and ..." pieces with %1 for djrq, and their values.
QString receiptConditions(const ReceiptFilter &f, QVariantHash &params)
{
    // The text must equal one of three columns exactly, not as a prefix, and the parentheses keep
    // the "or" from escaping the other conditions.
    QString cond = dateRange(f.from, f.to, params);
    if (!f.text.isEmpty()) {
        cond += QStringLiteral(" and (sfzh= :sfzh or sqr= :sqr or bkcx= :bkcx) ");
        for (const char *p : {"sfzh", "sqr", "bkcx"})
            params.insert(QString::fromLatin1(p), f.text);
    }
    if (f.kind != FeeKinds::All) {
        cond += QStringLiteral(" and sfbk= :sfbk ");
        params.insert(QStringLiteral("sfbk"), f.kind);
    }
    return cond;
}

} // namespace

FeeQueries::Totals FeeQueries::openReceipts(const ReceiptFilter &f)
{
    m_dbh.qsum.close();
    openReceiptList(f);
    return receiptTotals(f);
}

void FeeQueries::openReceiptList(const ReceiptFilter &f)
{
    db::Query &list = m_dbh.qfycx;
    list.close();
    QVariantHash params;
    const QString cond = receiptConditions(f, params);
    start(list, ReceiptListSql(cond));
    bind(list, params);
    list.open();
    // Shows the lines of the first receipt. On an empty list the line query is still reopened,
    // with empty values, so the lines of an earlier receipt do not remain.
    openReceiptLines(list.isEmpty() ? QString() : list.text(QStringLiteral("djh")),
                     list.isEmpty() ? QString() : list.text(QStringLiteral("sfzh")));
}

// Rebuilds the conditions from the filter instead of reading the open list, so it leaves the
// position in qfycx alone and can run without openReceiptList.
FeeQueries::Totals FeeQueries::receiptTotals(const ReceiptFilter &f)
{
    db::Query &sum = m_dbh.qsum;
    sum.close();
    QVariantHash params;
    const QString plain = receiptConditions(f, params).replace(QStringLiteral("%1"), QStringLiteral("djrq"));
    Totals t;
    // counted by its own statement: reading a list of a million receipts to its end took seconds
    db::Query count(m_dbh.qfycx.connection());
    count.setSql(QStringLiteral("select count(*) as expr1001 from jx_fyb where 1=1 ") + plain);
    bind(count, params);
    count.open();
    t.count = count.integer(QStringLiteral("expr1001"));
    start(sum, QStringLiteral("select sum(zje) as expr1001 from jx_fyb where 1=1 ") + plain);
    bind(sum, params);
    t.sum = sum.openedNumber(QStringLiteral("expr1001"));
    return t;
}

void FeeQueries::openReceiptLines(const QString &number, const QString &idNumber)
{
    db::Query &q = m_dbh.qfymx;
    start(q, QStringLiteral("select * from jx_fymxb where ") + ReceiptLinesCondition() + QStringLiteral(" order by iid "));
    // The condition text comes from ReceiptService and must use these two parameter names.
    q.setParam(QStringLiteral("djh"), number);
    q.setParam(QStringLiteral("sfzh"), idNumber);
    q.open();
}

QStringList FeeQueries::feeItems()
{
    db::Query &q = m_dbh.qcx;
    start(q, QStringLiteral("select * from jx_fymcb  order by mc collate PINYIN  "));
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
    start(sum, QStringLiteral("select sum(je) as expr1001 from jx_fymxb where xyxm like :xyxm escape '\\' "));
    start(list, QStringLiteral("select * from jx_fymxb where xyxm like :xyxm escape '\\' "));
    // The empty piece adds no text here; it only binds the name pattern that both statements
    // already contain.
    addBoth({&list, &sum}, QString(), QStringLiteral("xyxm"), db::likePattern(f.name));
    if (!f.from.isEmpty())
        addBoth({&list, &sum}, QStringLiteral(" and drq>= :rq0 "), QStringLiteral("rq0"), TypedText::date(f.from));
    if (!f.to.isEmpty())
        addBoth({&list, &sum}, QStringLiteral(" and drq<= :rq1 "), QStringLiteral("rq1"), TypedText::date(f.to));
    if (f.item != FeeKinds::All)
        addBoth({&list, &sum}, QStringLiteral(" and mc= :mc "), QStringLiteral("mc"), f.item);
    // voided lines count neither in the list nor in the total
    addBoth({&list, &sum}, QStringLiteral(" and sfzf= :sfzf "), QStringLiteral("sfzf"), QStringLiteral("否"));
    // Only the list is ordered, so this piece goes to it alone, after the last shared condition.
    list.addSql(QStringLiteral("  order by mc collate PINYIN,xyxm collate PINYIN "));
    list.open();
    return sum.openedNumber(QStringLiteral("expr1001"));
}

void FeeQueries::openPaymentStats(const StatsFilter &f)
{
    db::Query &q = m_dbh.qmthzcx;
    // The parentheses are needed because later conditions are appended with "and"; without them a
    // match on sqr would bypass the dates and kinds.
    start(q, QStringLiteral("select sqr,sfzh,djrq,sum(zje) as expr1001 from jx_fyb where (sqr like :sqr escape '\\' or sfzh like :sfzh escape '\\' ) "));
    const QString pattern = db::likePattern(f.text);
    q.setParam(QStringLiteral("sqr"), pattern);
    q.setParam(QStringLiteral("sfzh"), pattern);
    QVariantHash dates;
    q.addSql(dateRange(f.from, f.to, dates).replace(QStringLiteral("%1"), QStringLiteral("djrq")));
    bind(q, dates);
    if (f.kind != FeeKinds::All)
        addBoth({&q}, QStringLiteral(" and sfbk= :sfbk "), QStringLiteral("sfbk"), f.kind);
    addBoth({&q}, QStringLiteral(" and fybz= :fybz "), QStringLiteral("fybz"), QStringLiteral("收入"));
    addBoth({&q}, QStringLiteral(" and sfzf= :sfzf "), QStringLiteral("sfzf"), QStringLiteral("否"));
    // One row per person and day: receipts of 300 and 200 on the same day give a single row of
    // 500, and a receipt on another day gives a second row. Grouping must come last, after the
    // where clause is complete.
    q.addSql(QStringLiteral(" group by sqr,sfzh,djrq order by sfzh "));
    q.open();
}
