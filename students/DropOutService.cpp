/*
 * Keeps the drop-out records in x_txb together with the register's sftx flag, lists and totals
 * them, and fills the buffer for the printed notice. Typed input passes through trimmedStudent and
 * convert in check, save and fillNotice alike, so they judge it by the same rules. save and remove
 * change the record and the flag in one transaction. runList sets up the list query that
 * reopenList later runs again.
 */
#include "students/DropOutService.h"

#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/TypedText.h"

namespace {

// Both statements must keep the same condition, or the total would not belong to the rows listed.
// Its parentheses allow runList to append date bounds that hold for either match.
const QString kListSql = QStringLiteral("select * from x_txb where (sfzh like :sfzh escape '\\' or xyxm like :xyxm escape '\\' )");
const QString kSumSql =
    QStringLiteral("select sum(tkje) as expr1001 from x_txb where (sfzh like :sfzh escape '\\' or xyxm like :xyxm escape '\\' )");

struct Converted {
    double amount = 0;
    QDate date;
};

// Stops at the first failure, the amount before the date, and writes it to problem, which must not
// be null. On success problem is left untouched.
std::optional<Converted> convert(const DropOutForm &f, DropOuts::Problem *problem)
{
    Converted c;
    // a refund is paid back, never charged
    const std::optional<double> amount =
        TypedText::tryNumber(f.amount, TypedText::moneyRule(TypedText::Sign::NotNegative));
    if (!amount) {
        *problem = {DropOuts::notANumber(QStringLiteral("退款金额"), f.amount), DropOuts::Field::Amount};
        return std::nullopt;
    }
    c.amount = *amount;
    c.date = TypedText::tryDate(f.date);
    if (!c.date.isValid()) {
        *problem = {DropOuts::notADate(QStringLiteral("日期"), f.date), DropOuts::Field::Date};
        return std::nullopt;
    }
    return c;
}

// Shared by save and fillNotice. In fillNotice the column names also serve as parameter names, so
// a column added here needs a place in that insert as well.
db::Row dropOutRow(const DropOutForm &f, const Converted &c, const QString &operatorName)
{
    return {{QStringLiteral("sfzh"), f.idNumber}, {QStringLiteral("xyxm"), f.name},
            {QStringLiteral("bmrq"), f.enrolDate},  {QStringLiteral("drq"), c.date},
            {QStringLiteral("bkcx"), f.licenceClass}, {QStringLiteral("txsm"), f.note},
            {QStringLiteral("tkje"), c.amount},     {QStringLiteral("czy"), operatorName}};
}

// Every register row of the ID number; one not in the register has none to mark.
void setStudentFlag(db::Query &q, const QString &idNumber, const QString &flag)
{
    // The query object is shared, so parameters bound by an earlier statement are cleared before
    // this one's are set.
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("student"), idNumber);
    q.updateRows(QStringLiteral("xjx_xyb"), {{QStringLiteral("sftx"), flag}}, QStringLiteral("sfzh= :student"));
}

void deleteDropOut(db::Query &q, const QString &idNumber)
{
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("student"), idNumber);
    q.deleteRows(QStringLiteral("x_txb"), QStringLiteral("sfzh= :student"));
}

} // namespace

QString DropOuts::notADate(const QString &field, const QString &text)
{
    return TypedText::refusal(field, text, QStringLiteral("日期"));
}

QString DropOuts::notANumber(const QString &field, const QString &text)
{
    return TypedText::refusal(field, text, QStringLiteral("金额"));
}

// Both bounds are checked before a query is touched, so a refused date leaves the current list as
// it was. A blank bound adds no condition, and given bounds include their own day. problem must
// not be null, as a refusal is written to it.
std::optional<DropOuts::ListTotals> DropOuts::runList(Tdbhouse &dbh, const QString &text, const QString &from,
                                                      const QString &to, QString *problem)
{
    QDate rq0, rq1;
    if (!TypedText::isBlank(from)) {
        rq0 = TypedText::tryDate(from);
        if (!rq0.isValid()) {
            *problem = notADate(QStringLiteral("退学日期从"), from);
            return std::nullopt;
        }
    }
    if (!TypedText::isBlank(to)) {
        rq1 = TypedText::tryDate(to);
        if (!rq1.isValid()) {
            *problem = notADate(QStringLiteral("到"), to);
            return std::nullopt;
        }
    }

    const QString pattern = db::likePattern(text);
    db::Query &list = dbh.qtxcx;
    db::Query &sum = dbh.qsum;
    // One loop builds both queries, so the sum always gets the same filter as the list.
    for (db::Query *q : {&list, &sum}) {
        q->close();
        q->clearParams();
        q->setSql(q == &list ? kListSql : kSumSql);
        q->setParam(QStringLiteral("sfzh"), pattern);
        q->setParam(QStringLiteral("xyxm"), pattern);
        if (rq0.isValid()) {
            q->addSql(QStringLiteral(" and drq>= :rq0 "));
            q->setParam(QStringLiteral("rq0"), rq0);
        }
        if (rq1.isValid()) {
            q->addSql(QStringLiteral(" and drq<= :rq1 "));
            q->setParam(QStringLiteral("rq1"), rq1);
        }
    }
    // Only the list is ordered; the sum yields a single row.
    list.addSql(QStringLiteral(" order by drq,xyxm collate PINYIN "));
    list.open();
    sum.open();

    ListTotals t;
    t.count = list.recordCount();
    list.first();
    // In SQL a sum over no rows is one row holding Null, so the total then keeps its initial
    // value.
    if (!sum.isEmpty() && !sum.isNull(QStringLiteral("expr1001")))
        t.total = db::Query::displayText(sum.number(QStringLiteral("expr1001")));
    sum.close();
    return t;
}

// The name and ID number as checked and stored: trimmed.
static DropOutForm trimmedStudent(DropOutForm f)
{
    // A name that yields no value becomes an empty text, which check reports as missing.
    f.name = TypedText::name(f.name).value_or(QString());
    f.idNumber = TypedText::name(f.idNumber).value_or(QString());
    return f;
}

std::optional<DropOuts::Problem> DropOuts::check(const DropOutForm &typed)
{
    const DropOutForm f = trimmedStudent(typed);
    if (f.name.isEmpty())
        return Problem{QStringLiteral("学员姓名不能为空！"), Field::Name};
    if (f.idNumber.isEmpty())
        return Problem{QStringLiteral("身份证号不能为空！"), Field::IdNumber};
    // Tested ahead of convert so that a blank amount gets its own message instead of being called
    // an invalid number.
    if (TypedText::isBlank(f.amount))
        return Problem{QStringLiteral("退款金额不能为空！"), Field::Amount};
    Problem p;
    if (!convert(f, &p))
        return p;
    return std::nullopt;
}

// Call check first: only the amount and the date are converted again here, while an empty name or
// ID number is not tested. The conversion comes before the transaction, so a refusal throws
// without having changed anything.
DropOuts::Saved DropOuts::save(Tdbhouse &dbh, const DropOutForm &typed, const QString &operatorName)
{
    const DropOutForm f = trimmedStudent(typed);
    Problem p;
    const std::optional<Converted> c = convert(f, &p);
    if (!c)
        throw db::DbError(p.message);

    db::Transaction tx(dbh.adoacccon);
    db::Query &cx = dbh.qcx;
    cx.close();
    cx.clearParams();
    cx.setSql(QStringLiteral("select count(*) as expr1001 from x_txb where sfzh= :sfzh "));
    cx.setParam(QStringLiteral("sfzh"), f.idNumber);
    cx.open();
    // Has to be read before putRow, because afterwards a row exists in both cases and Added could
    // not be told from Changed.
    const bool existed = cx.integer(QStringLiteral("expr1001")) > 0;
    cx.close();

    // a changed drop-out keeps its row, and another tool's columns on it
    db::Query &in = dbh.qin;
    in.close();
    in.clearParams();
    in.setParam(QStringLiteral("key"), f.idNumber);
    in.putRow(QStringLiteral("x_txb"), dropOutRow(f, *c, operatorName), QStringLiteral("sfzh= :key "));

    db::Query &up = dbh.qup;
    // Set within the same transaction, so a record in x_txb and the flag in the register cannot
    // part if one of the writes fails.
    setStudentFlag(up, f.idNumber, QStringLiteral("是"));
    tx.commit();
    return existed ? Saved::Changed : Saved::Added;
}

void DropOuts::remove(Tdbhouse &dbh, const QString &idNumber)
{
    // The flag goes back and the record goes away together, or neither does.
    db::Transaction tx(dbh.adoacccon);
    db::Query &up = dbh.qup;
    setStudentFlag(up, idNumber, QStringLiteral("否"));
    deleteDropOut(up, idNumber);
    tx.commit();
}

// Works from the typed form and never touches x_txb, so a notice can be filled for a drop-out that
// is not saved.
void DropOuts::fillNotice(Tdbhouse &dbh, const DropOutForm &typed, const QString &operatorName)
{
    const DropOutForm f = trimmedStudent(typed);
    Problem p;
    const std::optional<Converted> c = convert(f, &p);
    if (!c)
        throw db::DbError(p.message);

    db::Transaction tx(dbh.adoacccon);
    db::Query &in = dbh.qin;
    in.close();
    in.clearParams();
    // Emptied first, so the buffer ends up with just the one row of this notice.
    in.setSql(QStringLiteral("delete from x_txbdy  "));
    in.execSql();
    in.setSql(QStringLiteral("insert into x_txbdy(sfzh,xyxm,bmrq,drq,bkcx,txsm,tkje,czy,jedx)"));
    in.addSql(QStringLiteral(" values(:sfzh,:xyxm,:bmrq,:drq,:bkcx,:txsm,:tkje,:czy,:jedx ) "));
    // Supplies eight of the nine parameters; jedx, the amount in words, is set separately below.
    for (const auto &v : dropOutRow(f, *c, operatorName))
        in.setParam(v.first, v.second);
    // the capitals say what the figures say
    in.setParam(QStringLiteral("jedx"), AmountInCapitals(ShortestNumberText(c->amount)));
    in.execSql();
    tx.commit();
    dbh.qkdst2.close();
}

void DropOuts::reopenList(Tdbhouse &dbh)
{
    db::Query &q = dbh.qtxcx;
    // Without SQL text runList has not set up the list yet, so there is nothing to refresh.
    // Otherwise the same text and bounds run again, since neither is cleared here.
    if (q.sql().isEmpty())
        return;
    q.close();
    q.open();
}
