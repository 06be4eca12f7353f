/*
 * Lists, totals, saves and deletes the expense vouchers of jx_fybzc and fills the print buffer,
 * all on query objects borrowed from the shared Tdbhouse. The list and its sum take their
 * conditions from one helper, so both cover the same vouchers. Saving and filling the print buffer
 * run the same checks first and write nothing when a problem is found; each then writes inside its
 * own transaction. Because the query objects are shared, a method closes one and clears its old
 * parameters before giving it new work.
 */
#include "fees/ExpenseService.h"

#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/Money.h"
#include "core/helpers/VoucherNo.h"

namespace {

// Steps through the rows by record number until setRecNo refuses one, so an empty result gives an
// empty list. The query is closed again at the end because the callers lend the shared qcx, which
// save uses too.
QStringList firstColumn(db::Query &q, const QString &sql)
{
    q.close();
    q.clearParams();
    q.setSql(sql);
    q.open();
    QStringList items;
    for (int r = 0; q.setRecNo(r); ++r)
        items << q.text(q.fieldName(0));
    q.close();
    return items;
}

} // namespace

QStringList ExpenseService::builtInTypes()
{
    return {QStringLiteral("学员学费"),   QStringLiteral("学员补考费"), QStringLiteral("办公费用"),
            QStringLiteral("车辆加气费"), QStringLiteral("车辆加油费"), QStringLiteral("车辆修理费"),
            QStringLiteral("工资"),       QStringLiteral("伙食费"),     QStringLiteral("其它"),
            QStringLiteral("学员退款")};
}

QStringList ExpenseService::expenseTypes()
{
    return firstColumn(m_dbh.qcx, QStringLiteral("select fylx from jx_fylxb order by fylx collate PINYIN "));
}

QStringList ExpenseService::coachNames(bool byName)
{
    return firstColumn(m_dbh.qcx, byName ? QStringLiteral("select jlxm from jx_jlb order by jlxm collate PINYIN ")
                                         : QStringLiteral("select jlxm from jx_jlb order by iid "));
}

namespace {

// The list's conditions on a statement that ends before them.
void addConditions(db::Query &q, const ExpenseFilter &f)
{
    const auto from = TypedText::dateOrEmpty(f.from, QStringLiteral("日期从"));
    const auto to = TypedText::dateOrEmpty(f.to, QStringLiteral("到"));
    q.setParam(QStringLiteral("sqr"), db::likePattern(f.applicant));
    db::addDateBounds(q, QStringLiteral("djrq"), from, to);
    // 所有 adds no condition, while another value, even an empty one, is compared exactly. The piece
    // starts with "and", so the statement passed in must end inside its where clause.
    if (f.type != QStringLiteral("所有")) {
        q.addSql(QStringLiteral(" and fylx= :fylx "));
        q.setParam(QStringLiteral("fylx"), f.type);
    }
}

} // namespace

double ExpenseService::openList(const ExpenseFilter &f)
{
    db::Query &list = m_dbh.qfyzc;
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from jx_fybzc where sqr like :sqr escape '\\' "));
    addConditions(list, f);
    // The order clause must follow addConditions, which is still appending to the where clause.
    // The total is read through qsum, so this list stays open.
    list.addSql(QStringLiteral(" order by djh "));
    list.open();
    return total(f);
}

double ExpenseService::total(const ExpenseFilter &f)
{
    db::Query &sum = m_dbh.qsum;
    sum.close();
    sum.clearParams();
    sum.setSql(QStringLiteral("select sum(je) as expr1001 from jx_fybzc where sqr like :sqr escape '\\' "));
    addConditions(sum, f);
    const double total = sum.openedNumber(QStringLiteral("expr1001"));
    return total;
}

// Chooses the row by iid rather than djh, so another voucher stored under the same number is left
// alone.
void ExpenseService::deleteVoucher(qint64 iid)
{
    db::Query &q = m_dbh.qup;
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("iid"), iid);
    q.deleteRows(QStringLiteral("jx_fybzc"), QStringLiteral("iid= :iid "));
}

// Stops at the first problem, so the caller gets one message with its field: an empty applicant
// together with an amount of abc reports only the applicant. No database access is involved, which
// lets save and fillPrintBuffer call it before opening a transaction.
std::optional<ExpenseProblem> ExpenseService::check(const ExpenseForm &f)
{
    if (f.date.isEmpty())
        return ExpenseProblem{QStringLiteral("单据日期不能为空！"), ExpenseField::Date};
    if (f.applicant.isEmpty())
        return ExpenseProblem{QStringLiteral("申请人不能为空！"), ExpenseField::Applicant};
    if (f.type.isEmpty())
        return ExpenseProblem{QStringLiteral("费用类型不能为空！"), ExpenseField::Type};
    if (f.amount.isEmpty())
        return ExpenseProblem{QStringLiteral("金额不能为空！"), ExpenseField::Amount};
    const auto amount = TypedText::tryNumber(f.amount, TypedText::moneyRule());
    if (!amount)
        return ExpenseProblem{TypedText::refusal(QStringLiteral("金额"), f.amount, QStringLiteral("金额")),
                              ExpenseField::Amount};
    if (*amount == 0)
        return ExpenseProblem{QStringLiteral("金额不能为零！"), ExpenseField::Amount};
    // An amount of -5 passes the zero test and is refused here with its own message, so an
    // accepted amount is greater than zero.
    if (*amount < 0)
        return ExpenseProblem{QStringLiteral("金额不能为负数！"), ExpenseField::Amount};
    if (!TypedText::tryDate(f.date).isValid())
        return ExpenseProblem{TypedText::refusal(QStringLiteral("单据日期"), f.date, QStringLiteral("日期")),
                              ExpenseField::Date};
    return std::nullopt;
}

ExpenseService::SaveResult ExpenseService::save(const ExpenseForm &f, SaveMode mode, qint64 row)
{
    SaveResult r;
    r.problem = check(f);
    if (r.problem)
        return r;
    // No number is left when the day's serials are used up: never save under ''.
    if (f.number.trimmed().isEmpty()) {
        r.problem = ExpenseProblem{QStringLiteral("单据编号不能为空，今日已没有可用的单据编号！")};
        return r;
    }
    // check has already parsed both texts, so these conversions work on input it accepted.
    const QDate date = TypedText::date(f.date);
    const double amount = TypedText::money(f.amount);

    // Opened before the row lookup and the number claim, so that both belong to the same
    // transaction as the write. A refused number returns without reaching the commit.
    db::Transaction tx(m_dbh.adoacccon);
    // A modify changes the stored voucher in place: another tool's columns on
    // it stay. A voucher gone meanwhile is stored as a new one; a new voucher
    // never replaces the one stored under its number.
    const qint64 stored = mode == SaveMode::Modify ? StoredVoucherRow(m_dbh.qcx, VoucherKind::Expense, f.number, row) : 0;
    r.number = f.number;
    if (!stored) {
        try {
            r.number = ClaimVoucherNo(m_dbh.qup, VoucherKind::Expense, f.number);
        } catch (const VoucherNoError &e) {
            r.problem = ExpenseProblem{e.message()};
            return r;
        }
    }
    r.modified = mode == SaveMode::Modify;
    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    // The last argument decides the write: 0 inserts a row, another value is the stored row to
    // change. je and zje receive the same amount, so 250 goes into both; the list's total adds up
    // je.
    ins.writeRow(QStringLiteral("jx_fybzc"), {{QStringLiteral("djrq"), date},
                                               {QStringLiteral("jsr"), f.handler},
                                               {QStringLiteral("sqr"), f.applicant},
                                               {QStringLiteral("fylx"), f.type},
                                               {QStringLiteral("je"), amount},
                                               {QStringLiteral("bzsm"), f.remark},
                                               {QStringLiteral("sfzf"), QStringLiteral("否")},
                                               {QStringLiteral("djh"), r.number},
                                               {QStringLiteral("fybz"), QStringLiteral("支出")},
                                               {QStringLiteral("sfzh"), f.idNumber},
                                               {QStringLiteral("bkcx"), f.licenceClass},
                                               {QStringLiteral("zje"), amount}}, stored);
    tx.commit();
    return r;
}

void ExpenseService::reopenList()
{
    // Keeps the statement and parameters of the last openList, so the same filter is read again
    // with fresh rows. Before a first openList there is no statement, and the query just stays
    // closed.
    db::Query &q = m_dbh.qfyzc;
    q.close();
    if (!q.sql().trimmed().isEmpty())
        q.open();
}

std::optional<ExpenseProblem> ExpenseService::fillPrintBuffer(const ExpenseForm &f)
{
    if (auto p = check(f))
        return p;
    // Emptying the buffer and inserting the new row share one transaction, so the buffer is not
    // committed empty between the two steps.
    db::Transaction tx(m_dbh.adoacccon);
    db::Query &up = m_dbh.qup;
    up.close();
    up.clearParams();
    up.setSql(QStringLiteral("delete from tb_hzb"));
    up.execSql();
    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    ins.setSql(QStringLiteral("insert into tb_hzb(dwmc,drq,djh,jedx,je,bzsm,kpr,bkcx) "
                              "values(:dwmc,:drq,:djh,:jedx,:je,:bzsm,:kpr,:bkcx)"));
    ins.setParam(QStringLiteral("dwmc"), f.applicant);
    ins.setParam(QStringLiteral("drq"), f.date);
    ins.setParam(QStringLiteral("djh"), f.number);
    ins.setParam(QStringLiteral("jedx"), AmountInCapitals(f.amount));
    // The amount and the date go in as typed, not as converted values; only jedx is derived, from
    // the same amount text.
    ins.setParam(QStringLiteral("je"), f.amount);
    ins.setParam(QStringLiteral("bzsm"), f.remark);
    ins.setParam(QStringLiteral("kpr"), f.handler);
    ins.setParam(QStringLiteral("bkcx"), f.licenceClass);
    ins.execSql();
    tx.commit();
    m_dbh.qkdst.close();
    return std::nullopt;
}
