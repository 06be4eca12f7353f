/*
 * Reads and writes two small catalogue tables, one statement at a time on the caller's connection,
 * and keeps nothing between calls. Class types are addressed by their name, fee items by their
 * iid. The saving functions check the typed texts first, so a refused text returns its message
 * before the database is touched. Blank amounts pass those checks and are stored as 0.
 */
#include "basedata/ClassTypes.h"

#include "core/Database.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"

namespace ClassTypes {

QStringList names(db::Connection &c)
{
    db::Query q(&c);
    // The order relies on a collation named PINYIN, which the connection must already know or the
    // query fails.
    q.setSql(QStringLiteral("select * from jx_bjb order by bjmc collate PINYIN"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out.append(q.text(QStringLiteral("bjmc")));
    return out;
}

QString tuitionText(db::Connection &c, const QString &bjmc)
{
    if (bjmc.isEmpty())
        return QStringLiteral("0");
    db::Query q(&c);
    q.setSql(QStringLiteral("select dj from jx_bjb where bjmc= :bjmc"));
    q.setParam(QStringLiteral("bjmc"), bjmc);
    q.open();
    if (q.isEmpty())
        return QStringLiteral("0");
    // Goes through the number and back to text, so the result has the display form rather than
    // whatever text the column holds.
    return db::Query::displayText(QVariant(q.number(QStringLiteral("dj"))));
}

QString save(db::Connection &c, const QString &bjmc, const QString &amount)
{
    // From here on the value handed back by TypedText::name is used, both as the search key and as
    // the stored name, not the raw bjmc.
    const std::optional<QString> name = TypedText::name(bjmc);
    if (!name)
        return QStringLiteral("班型名称不能为空！");
    // A blank amount has to be let through before the number test, which would otherwise refuse
    // it.
    if (!TypedText::isBlank(amount) && !TypedText::tryNumber(amount, TypedText::moneyRule()))
        return TypedText::refusal(QStringLiteral("金额"), amount, TypedText::moneyRule().kind);
    // an empty amount stores 0
    const double dj = TypedText::moneyOrEmpty(amount).value_or(0);
    db::Transaction tx(c);
    db::Query q(&c);
    // the class of the name keeps its row, and another tool's columns on it
    q.setParam(QStringLiteral("key"), *name);
    // The condition trims the stored name and ignores letter case, so saving "vip" finds a row
    // stored as " VIP " and rewrites its name as "vip" along with the tuition.
    q.putRow(QStringLiteral("jx_bjb"), {{QStringLiteral("bjmc"), *name}, {QStringLiteral("dj"), dj}},
             QStringLiteral("trim(bjmc)= :key collate nocase "));
    tx.commit();
    return {};
}

// Unlike save, this compares the name without trimming or ignoring case, so the caller must pass
// it as it is stored.
void remove(db::Connection &c, const QString &bjmc)
{
    db::Query q(&c);
    q.setParam(QStringLiteral("bjmc"), bjmc);
    q.deleteRows(QStringLiteral("jx_bjb"), QStringLiteral("bjmc= :bjmc "));
}

} // namespace ClassTypes

namespace FeeItems {

QStringList units(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select distinct dw  from jx_fymcb order by dw collate PINYIN "));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out.append(q.text(QStringLiteral("dw")));
    return out;
}

QString check(const QString &mc, const QString &price)
{
    if (TypedText::isBlank(mc))
        return QStringLiteral("费用名称不能为空！");
    if (!TypedText::isBlank(price) && !TypedText::tryNumber(price, TypedText::moneyRule()))
        return TypedText::refusal(QStringLiteral("单价"), price, QStringLiteral("金额"));
    return {};
}

// The price as a number, 0 when blank. add and update call it only after check has accepted the
// text.
static double priceOf(const QString &price)
{
    return TypedText::moneyOrEmpty(price, TypedText::Sign::Any, QStringLiteral("单价")).value_or(0);
}

// Inserts without looking for an item of the same name, so it does not replace one as
// ClassTypes::save does.
QString add(db::Connection &c, const QString &mc, const QString &dw, const QString &price, const QString &pyzjh)
{
    const QString problem = check(mc, price);
    if (!problem.isEmpty())
        return problem;
    db::Query q(&c);
    q.insertRow(QStringLiteral("jx_fymcb"), {{QStringLiteral("mc"), mc},
                                             {QStringLiteral("dw"), dw},
                                             {QStringLiteral("dj"), priceOf(price)},
                                             {QStringLiteral("pyzjh"), pyzjh}});
    return {};
}

// pyzjh comes before dw and price here but last in add. All of them are QString, so the compiler
// does not notice swapped arguments.
QString update(db::Connection &c, qint64 iid, const QString &mc, const QString &pyzjh, const QString &dw,
               const QString &price)
{
    const QString problem = check(mc, price);
    if (!problem.isEmpty())
        return problem;
    db::Query q(&c);
    q.setParam(QStringLiteral("iid"), iid);
    q.updateRows(QStringLiteral("jx_fymcb"),
                 {{QStringLiteral("mc"), mc},
                  {QStringLiteral("pyzjh"), pyzjh},
                  {QStringLiteral("dw"), dw},
                  {QStringLiteral("dj"), priceOf(price)}},
                 QStringLiteral("iid= :iid "));
    return {};
}

void remove(db::Connection &c, qint64 iid)
{
    db::Query q(&c);
    q.setParam(QStringLiteral("iid"), iid);
    q.deleteRows(QStringLiteral("jx_fymcb"), QStringLiteral("iid= :iid "));
}

} // namespace FeeItems
