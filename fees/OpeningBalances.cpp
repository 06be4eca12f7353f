/*
 * Lists, checks and writes the opening balances in x_qcjeb. The list and its figures get their
 * conditions from one helper, so count and sum match the rows shown. Adding and modifying first
 * trim and check the typed form; then, like a removal, they change the balance row and recompute
 * the student's total of that kind in one transaction. The queries belong to the data module and
 * are shared, so old parameters are cleared before a new statement is set.
 */
#include "fees/OpeningBalances.h"

#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "fees/FeeQueries.h"
#include "fees/ReceiptService.h"

namespace {

// The list's conditions on a statement that ends before them.
void addConditions(db::Query &q, const QString &text, const QString &kind)
{
    // One text is matched against ID number and name. Both statements keep that "or" pair in
    // parentheses; without them the kind condition appended below would narrow the name half
    // alone.
    q.setParam(QStringLiteral("sfzh"), db::likePattern(text));
    q.setParam(QStringLiteral("xm"), db::likePattern(text));
    if (kind != FeeKinds::All) {
        q.addSql(QStringLiteral(" and sfbk= :sfbk "));
        q.setParam(QStringLiteral("sfbk"), kind);
    }
}

} // namespace

OpeningBalances::Totals OpeningBalances::openList(const QString &text, const QString &kind)
{
    db::Query &list = m_dbh.qksje;
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from x_qcjeb where (sfzh like :sfzh escape '\\' or xm like :xm escape '\\')  "));
    addConditions(list, text, kind);
    // Appended after the conditions, because the kind condition still belongs to the where clause.
    list.addSql(QStringLiteral(" order by iid "));
    list.open();
    // The figures run on qsum, so the list just opened in qksje stays as it is.
    return totals(text, kind);
}

OpeningBalances::Totals OpeningBalances::totals(const QString &text, const QString &kind)
{
    db::Query &sum = m_dbh.qsum;
    sum.close();
    sum.clearParams();
    sum.setSql(QStringLiteral("select count(*) as expr1001, sum(qcje) as expr1002 from x_qcjeb "
                              "where (sfzh like :sfzh escape '\\' or xm like :xm escape '\\')   "));
    addConditions(sum, text, kind);
    sum.open();
    Totals t;
    t.count = sum.integer(QStringLiteral("expr1001"));
    t.sum = sum.number(QStringLiteral("expr1002"));
    sum.close();
    return t;
}

// Relies on the statement and parameters openList left in qksje. Before the first openList the
// text is blank, and the list simply stays closed.
void OpeningBalances::reopenList()
{
    db::Query &list = m_dbh.qksje;
    list.close();
    if (!list.sql().trimmed().isEmpty())
        list.open();
}

namespace {
// An ID or name typed with blanks around it would be a second student.
OpeningBalanceForm trimmedForm(const OpeningBalanceForm &typed)
{
    OpeningBalanceForm f = typed;
    // A text that TypedText::name gives no value for becomes empty, so check reports it as a
    // missing field.
    f.idNumber = TypedText::name(typed.idNumber).value_or(QString());
    f.name = TypedText::name(typed.name).value_or(QString());
    return f;
}
} // namespace

// Trims for itself, so a dialog can pass its raw fields. It stops at the first problem; emptiness
// is tested before the amount is parsed, so a blank amount gets its own message.
std::optional<OpeningBalanceProblem> OpeningBalances::check(const OpeningBalanceForm &typed)
{
    const OpeningBalanceForm f = trimmedForm(typed);
    if (f.idNumber.isEmpty())
        return OpeningBalanceProblem{QStringLiteral("身份证号不能为空！"), OpeningBalanceField::IdNumber};
    if (f.name.isEmpty())
        return OpeningBalanceProblem{QStringLiteral("姓名不能为空！"), OpeningBalanceField::Name};
    if (f.amount.isEmpty())
        return OpeningBalanceProblem{QStringLiteral("期初金额不能为空！"), OpeningBalanceField::Amount};
    if (f.kind.isEmpty())
        return OpeningBalanceProblem{QStringLiteral("是否补考费不能为空！"), OpeningBalanceField::Kind};
    // Any sign: an earlier overpayment or correction may be negative.
    if (!TypedText::tryNumber(f.amount, TypedText::moneyRule()))
        return OpeningBalanceProblem{TypedText::refusal(QStringLiteral("期初金额"), f.amount, QStringLiteral("金额")),
                                     OpeningBalanceField::Amount};
    return std::nullopt;
}

std::optional<OpeningBalanceProblem> OpeningBalances::add(const OpeningBalanceForm &typed)
{
    const OpeningBalanceForm f = trimmedForm(typed);
    if (auto p = check(f))
        return p;
    // Converted only after check has accepted the text as money.
    const double amount = TypedText::money(f.amount);

    db::Query &q = m_dbh.qcx;
    q.close();
    q.clearParams();
    // An ID number may hold one balance per kind: a row for 否 and another for 是 can stand side by
    // side, but a second 否 is refused.
    q.setSql(QStringLiteral("select count(*) as expr1001 from x_qcjeb where sfzh= :sfzh and sfbk= :sfbk "));
    q.setParam(QStringLiteral("sfzh"), f.idNumber);
    q.setParam(QStringLiteral("sfbk"), f.kind);
    q.open();
    const int n = q.integer(QStringLiteral("expr1001"));
    q.close();
    if (n != 0)
        return OpeningBalanceProblem{QStringLiteral("此身份证号，已经输入过期初金额，不能再保存！"), OpeningBalanceField::IdNumber};

    db::Transaction tx(m_dbh.adoacccon);
    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    ins.insertRow(QStringLiteral("x_qcjeb"), {{QStringLiteral("sfzh"), f.idNumber},
                                              {QStringLiteral("xm"), f.name},
                                              {QStringLiteral("qcje"), amount},
                                              {QStringLiteral("sfbk"), f.kind}});
    // Has to follow the insert, since the total is worked out from stored rows and must count the
    // new balance.
    ReceiptService(m_dbh).recomputeTotals(f.idNumber, f.kind);
    tx.commit();
    return std::nullopt;
}

// The row is found by ID number and kind, so neither can be changed here; moving a balance to
// another kind takes a removal and an addition.
std::optional<OpeningBalanceProblem> OpeningBalances::modify(const OpeningBalanceForm &typed)
{
    const OpeningBalanceForm f = trimmedForm(typed);
    if (auto p = check(f))
        return p;
    const double amount = TypedText::money(f.amount);

    db::Transaction tx(m_dbh.adoacccon);
    db::Query &up = m_dbh.qup;
    up.close();
    up.clearParams();
    up.setParam(QStringLiteral("student"), f.idNumber);
    up.setParam(QStringLiteral("feekind"), f.kind);
    up.updateRows(QStringLiteral("x_qcjeb"), {{QStringLiteral("xm"), f.name}, {QStringLiteral("qcje"), amount}},
                  QStringLiteral("sfzh= :student and sfbk= :feekind"));
    ReceiptService(m_dbh).recomputeTotals(f.idNumber, f.kind);
    tx.commit();
    return std::nullopt;
}

// The row is deleted by iid alone. idNumber and kind serve the recompute, so they must be those of
// the deleted row, or its student's total goes on counting the amount.
void OpeningBalances::remove(qint64 iid, const QString &idNumber, const QString &kind)
{
    db::Transaction tx(m_dbh.adoacccon);
    db::Query &up = m_dbh.qup;
    up.close();
    up.clearParams();
    up.setParam(QStringLiteral("stored_iid"), iid);
    up.deleteRows(QStringLiteral("x_qcjeb"), QStringLiteral("iid= :stored_iid"));
    // the balance is gone: the kind's total is the receipts alone now
    ReceiptService(m_dbh).recomputeTotals(idNumber, kind);
    tx.commit();
}

void OpeningBalances::findStudents(const QString &text)
{
    db::Query &q = m_dbh.qdcxy;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from xjx_xyb where xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' or sfzh like :sfzh escape '\\' order by bmrq  "));
    // One pattern is bound under three names, one for each column searched.
    const QString pattern = db::likePattern(text);
    for (const char *p : {"xyxm", "pyzjh", "sfzh"})
        q.setParam(QString::fromLatin1(p), pattern);
    q.open();
}
