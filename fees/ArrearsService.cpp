/*
 * Keeps what customers owe and what they have paid back, and totals the balances per customer into
 * a work table. A repayment in x_hkb points at an entry of x_khqkmxb by number; the customer
 * decides only when several entries share that number. repaymentOf holds this rule as SQL for the
 * lists, sums, deletes and statistics. The saves and deletes check first, write within a
 * transaction, and then let recomputeEntry rebuild the paid and unpaid amounts from the stored
 * repayments. The methods share the query objects of m_dbh, so a helper may replace a result its
 * caller still has open: copy values out before calling one.
 */
#include "fees/ArrearsService.h"

#include "core/LoginState.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/VoucherNo.h"

namespace {

// A money field: the refusal names the field and the text.
std::optional<ArrearsProblem> readMoney(const QString &text, const QString &caption, ArrearsField field, double &out)
{
    // out is written only when the text parses, so after a refusal it keeps whatever the caller
    // put there.
    const auto v = TypedText::tryNumber(text, TypedText::moneyRule());
    if (!v)
        return ArrearsProblem{TypedText::refusal(caption, text, QStringLiteral("金额")), field};
    out = *v;
    return std::nullopt;
}

std::optional<ArrearsProblem> readDate(const QString &text, const QString &caption, ArrearsField field, QDate &out)
{
    // Unlike readMoney, this overwrites out on failure too, with an invalid date.
    out = TypedText::tryDate(text);
    if (!out.isValid())
        return ArrearsProblem{TypedText::refusal(caption, text, QStringLiteral("日期")), field};
    return std::nullopt;
}

// The entries of a number for one customer, but the one of row `except`.
int sameCustomer(db::Query &q, const QString &number, const QString &name, const QString &idNumber, qint64 except)
{
    q.close();
    q.clearParams();
    // coalesce makes a null name or id number equal to an empty one. A plain comparison with null
    // is never true in SQL, so such an entry would be missed. Leaving out the row `except` lets an
    // entry being modified avoid clashing with itself.
    q.setSql(QStringLiteral("select count(*) as expr1001 from x_khqkmxb where zddh= :zddh and coalesce(khmc,'')= :khmc "
                            "and coalesce(sfzh,'')= :sfzh and iid<> :iid "));
    q.setParam(QStringLiteral("zddh"), number);
    q.setParam(QStringLiteral("khmc"), name);
    q.setParam(QStringLiteral("sfzh"), idNumber);
    q.setParam(QStringLiteral("iid"), except);
    return int(q.openedNumber(QStringLiteral("expr1001")));
}

} // namespace

// Builds the statement piece by piece from the filter and leaves the result open in qqkmxcx, on
// its first row, for the list to read.
void ArrearsService::openList(const ArrearsFilter &f)
{
    const auto from = TypedText::dateOrEmpty(f.from, QStringLiteral("登记日期从"));
    const auto to = TypedText::dateOrEmpty(f.to, QStringLiteral("到"));
    db::Query &q = m_dbh.qqkmxcx;
    q.close();
    q.clearSql();
    q.clearParams();
    // The doubled backslash reaches SQL as a single one, so a % or _ that follows a backslash in
    // the pattern is matched as an ordinary character.
    q.addSql(QStringLiteral("select * from x_khqkmxb where khmc like :khmc escape '\\' "));
    q.setParam(QStringLiteral("khmc"), db::likePattern(f.customer));
    db::addDateBounds(q, QStringLiteral("djrq"), from, to);
    // whkje is the unpaid amount that recomputeEntry stores. An entry repaid beyond its amount has
    // it below zero and counts as paid up.
    if (f.state == ArrearsState::PaidUp)
        q.addSql(QStringLiteral(" and whkje<= :whkje "));
    else if (f.state == ArrearsState::Open)
        q.addSql(QStringLiteral(" and whkje> :whkje "));
    // The statement names :whkje for these two states only, so it is bound under the same
    // condition.
    if (f.state != ArrearsState::All)
        q.setParam(QStringLiteral("whkje"), 0.0);
    // The statement fails on a connection that does not know the PINYIN collation.
    q.addSql(QStringLiteral(" order by  khmc collate PINYIN,djrq "));
    q.open();
    q.first();
}

namespace {
// a and b (entries or repayments) are of one customer
QString sameCustomerSql(const QString &a, const QString &b)
{
    // Null and empty count as the same, so an entry saved without an id number still matches a
    // repayment that holds null there.
    return QStringLiteral("coalesce(%1.khmc,'')=coalesce(%2.khmc,'') and coalesce(%1.sfzh,'')=coalesce(%2.sfzh,'')")
        .arg(a, b);
}

// the count of the entries o under the number of entry e that also meet the condition
QString entriesOfNumberSql(const QString &e, const QString &condition = QString())
{
    // The result is a subquery to be placed inside a larger statement. The condition must call the
    // counted entries o, and e must be some other alias, or the subquery would compare o with
    // itself.
    return QStringLiteral("(select count(*) from x_khqkmxb o where o.zddh=%1.zddh%2)")
        .arg(e, condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition);
}
} // namespace

// h and e are the aliases of a repayment and an entry in the surrounding statement. The repayment
// belongs to the entry if it carries its number and either the number has one entry, whatever the
// customer says, or the customer matches and has just one entry there. With entries of A, A and B
// under one number, B's repayment goes to B's entry, while A's belongs to neither. entriesOfNumber
// lets a caller pass a count it already has instead of counting again.
QString ArrearsService::repaymentOf(const QString &h, const QString &e, const QString &entriesOfNumber)
{
    return QStringLiteral("%1.qkdh=%2.zddh and (%3=1 or (%4 and %5=1)) ")
        .arg(h, e, entriesOfNumber.isEmpty() ? entriesOfNumberSql(e) : entriesOfNumber, sameCustomerSql(h, e),
             entriesOfNumberSql(e, sameCustomerSql(QStringLiteral("o"), e)));
}

namespace {
// the repayments of the entry :row, from x_hkb h
QString ownRepayments(const QString &what)
{
    // The caller binds :row. Fixing e to one entry keeps the join from repeating a repayment, so
    // sums and counts over it are right.
    return QStringLiteral("select ") + what + QStringLiteral(" from x_hkb h, x_khqkmxb e where e.iid= :row and ") +
           ArrearsService::repaymentOf(QStringLiteral("h"), QStringLiteral("e"));
}
} // namespace

// Leaves the result open in qhkmxcx. The row id it returns as iid is the one by which
// deleteRepayment finds its row.
void ArrearsService::openRepayments(qint64 entryRow)
{
    db::Query &q = m_dbh.qhkmxcx;
    q.close();
    q.clearParams();
    // the row id keeps one day's repayments in the order they were made,
    // whichever index the engine walks
    // the row id names one repayment for its delete: two may share a number
    q.setSql(ownRepayments(QStringLiteral("h.rowid as iid,h.*")) + QStringLiteral(" order by h.djrq,h.rowid "));
    q.setParam(QStringLiteral("row"), entryRow);
    q.open();
}

// Uses qsum, so recomputeEntry can call it between its updates through qup. Without repayments SQL
// gives null for the sum, and the result is then what openedNumber makes of null.
double ArrearsService::repaidSum(qint64 entryRow)
{
    return ofRepayments(entryRow, QStringLiteral("sum(h.hkje)"));
}

// Counts what repaymentOf gives to this entry. A repayment that fits none of the entries under a
// shared number is not in the count.
int ArrearsService::repaymentCount(qint64 entryRow)
{
    return int(ofRepayments(entryRow, QStringLiteral("count(*)")));
}

// The aggregate has to yield a single value, since one number is read back under the alias added
// here.
double ArrearsService::ofRepayments(qint64 entryRow, const QString &aggregate)
{
    db::Query &q = m_dbh.qsum;
    q.close();
    q.clearParams();
    q.setSql(ownRepayments(aggregate + QStringLiteral(" as expr1001")));
    q.setParam(QStringLiteral("row"), entryRow);
    return q.openedNumber(QStringLiteral("expr1001"));
}

// Refuses when a number is shared and its repayments cannot be told apart. It compares three
// counts: the entries of the number, those of this entry's customer, and the repayments that fit
// none of the entries. Entries of A and B with one repayment of A give 2, 1, 0 and pass; two
// entries of A give 2, 2 and are refused even without repayments. A row that no longer exists
// gives no refusal, so callers must look for the entry themselves.
std::optional<QString> ArrearsService::unclearRepayments(qint64 entryRow)
{
    db::Query &q = m_dbh.qcx;
    q.close();
    q.clearParams();
    const QString e = QStringLiteral("e");
    // The inner search runs over b, any entry, and not just e: a repayment that belongs to the
    // other customer of the number is clear and must not cause a refusal.
    q.setSql(QStringLiteral("select e.zddh,") + entriesOfNumberSql(e) + QStringLiteral(" as expr1001,") +
             entriesOfNumberSql(e, sameCustomerSql(QStringLiteral("o"), e)) +
             QStringLiteral(" as expr1002,(select count(*) from x_hkb h where h.qkdh=e.zddh and not exists "
                            "(select 1 from x_khqkmxb b where ") +
             repaymentOf(QStringLiteral("h"), QStringLiteral("b")) +
             QStringLiteral(")) as expr1003 from x_khqkmxb e where e.iid= :row "));
    q.setParam(QStringLiteral("row"), entryRow);
    q.open();
    std::optional<QString> refusal;
    if (!q.isEmpty() && q.integer(QStringLiteral("expr1001")) > 1
        && (q.integer(QStringLiteral("expr1002")) > 1 || q.integer(QStringLiteral("expr1003")) > 0))
        refusal = QStringLiteral("欠款单号%1下有多条欠款记录，分不清还款属于哪一条，不能进行此操作！")
                      .arg(q.text(QStringLiteral("zddh")));
    q.close();
    return refusal;
}

// An entry already gone is no error: nothing is deleted and no refusal comes back. The early
// returns come before the first write.
std::optional<QString> ArrearsService::deleteEntry(qint64 entryRow)
{
    db::Transaction tx(m_dbh.adoacccon);
    if (auto refusal = unclearRepayments(entryRow))
        return refusal;
    // Read before the delete, because the number is needed afterwards to recompute the entries
    // that remain.
    const std::optional<Entry> e = entryOf(QString(), entryRow);
    if (!e)
        return std::nullopt;
    db::Query &q = m_dbh.qup;
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("row"), entryRow);
    // The repayments must go before the entry, as they are found through its row. Left behind,
    // they could also pass to another entry: once a number is down to one entry, repaymentOf no
    // longer compares customers.
    q.deleteRows(QStringLiteral("x_hkb"), QStringLiteral("rowid in (") + ownRepayments(QStringLiteral("h.rowid")) +
                                              QStringLiteral(")"));
    q.clearParams();
    q.setParam(QStringLiteral("iid"), entryRow);
    q.deleteRows(QStringLiteral("x_khqkmxb"), QStringLiteral("iid= :iid "));
    // the others of its number keep their own repayments, and show them
    recomputeEntry(e->number);
    tx.commit();
    return std::nullopt;
}

// Returns the first problem found, missing values before unreadable ones. It reads no stored data;
// clashes with other entries are left to saveEntry.
std::optional<ArrearsProblem> ArrearsService::checkEntry(const ArrearsEntryForm &f)
{
    if (f.number.trimmed().isEmpty())
        return ArrearsProblem{QStringLiteral("自动单号不能为空，今日已没有可用的单号！")};
    if (f.name.isEmpty())
        return ArrearsProblem{QStringLiteral("客户名称不能为空！"), ArrearsField::Name};
    if (f.amount.isEmpty())
        return ArrearsProblem{QStringLiteral("欠款金额不能为空！"), ArrearsField::Amount};
    if (f.due.isEmpty())
        return ArrearsProblem{QStringLiteral("应归还日期不能为空！"), ArrearsField::Due};
    double amount = 0;
    if (auto p = readMoney(f.amount, QStringLiteral("欠款金额"), ArrearsField::Amount, amount))
        return p;
    if (amount == 0)
        return ArrearsProblem{QStringLiteral("欠款金额不能为零！"), ArrearsField::Amount};
    if (amount < 0)
        return ArrearsProblem{QStringLiteral("欠款金额不能为负数！"), ArrearsField::Amount};
    // Holds both dates in turn for the test only; saveEntry reads them again from the form.
    QDate d;
    if (auto p = readDate(f.due, QStringLiteral("应归还日期"), ArrearsField::Due, d))
        return p;
    if (auto p = readDate(f.date, QStringLiteral("登记日期"), ArrearsField::Date, d))
        return p;
    return std::nullopt;
}

// A set problem means nothing was committed, and the rest of the result is not to be used. The
// stored number can differ from the form's, so callers should take it from the result.
ArrearsService::SaveResult ArrearsService::saveEntry(const ArrearsEntryForm &f, const QString &operatorCode,
                                                     SaveMode mode, qint64 row)
{
    SaveResult r;
    r.problem = checkEntry(f);
    if (r.problem)
        return r;
    const double amount = TypedText::money(f.amount);
    const QDate due = TypedText::date(f.due);
    const QDate date = TypedText::date(f.date);

    db::Transaction tx(m_dbh.adoacccon);
    // A modify changes the stored entry in place: another tool's columns on it stay.
    std::optional<Entry> stored;
    if (mode == SaveMode::Modify) {
        // A positive row names the entry to change. Without one the number has to do, and it must
        // not be shared. That case needs no call to unclearRepayments, which refuses shared
        // numbers only.
        if (row > 0) {
            if (auto refusal = unclearRepayments(row)) {
                r.problem = ArrearsProblem{*refusal};
                return r;
            }
        } else if (entriesUnder(f.number) > 1) {
            r.problem = ArrearsProblem{QStringLiteral("欠款单号%1下有多条欠款记录，请在欠款列表中选中要修改的那一条！").arg(f.number)};
            return r;
        }
        // With a row the number is left empty, so the entry is found even if the form carries
        // another number than the stored one.
        stored = entryOf(row > 0 ? QString() : f.number, row);
    }
    // a new entry never takes over the stored entry of its number, nor its repayments
    try {
        // A modify keeps this number unless the same customer has another entry under it. If rows
        // 5 and 7 would both be A's under one number, saving row 7 gives it a free number instead.
        r.number = f.number;
        // an entry gone meanwhile is stored as a new one
        if (!stored)
            r.number = ClaimVoucherNo(m_dbh.qup, VoucherKind::Arrears, f.number);
        // two entries of one customer under one number could not be told apart
        else if (sameCustomer(m_dbh.qcx, r.number, f.name, f.idNumber, stored->row) > 0)
            r.number = FreeVoucherNo(m_dbh.qup, VoucherKind::Arrears, r.number, QDate::currentDate(), CurrentOperatorId);
    } catch (const VoucherNoError &e) {
        r.problem = ArrearsProblem{e.message()};
        return r;
    }
    // Tells the mode asked for; it is also true when the entry had gone and was stored as a new
    // one.
    r.modified = mode == SaveMode::Modify;
    // whkje starts as the full amount, as if nothing were repaid. recomputeEntry below corrects it
    // and fills in yhkje, so these values must not be committed without that call.
    const db::Row values = {{QStringLiteral("zddh"), r.number},    {QStringLiteral("sddh"), f.manualNo},
                            {QStringLiteral("khmc"), f.name},      {QStringLiteral("zy"), f.memo},
                            {QStringLiteral("qkje"), amount},      {QStringLiteral("yghrq"), due},
                            {QStringLiteral("djrq"), date},        {QStringLiteral("czy"), operatorCode},
                            {QStringLiteral("lxdh"), f.phone},     {QStringLiteral("sfzh"), f.idNumber},
                            {QStringLiteral("whkje"), amount}};
    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    ins.writeRow(QStringLiteral("x_khqkmxb"), values, stored ? stored->row : 0);
    // The id has to be taken before addMemoPhrase, whose insert into x_zyb would otherwise be the
    // last one.
    r.row = stored ? stored->row : m_dbh.adoacccon.lastInsertId();
    // The entry keeps whatever repayments point at its number.
    recomputeEntry(r.number);
    // repaymentOf depends on how many entries share a number. An entry that moved to a new number
    // may change that count under the form's number, so the amounts there are rebuilt as well.
    if (r.number != f.number)
        recomputeEntry(f.number);
    addMemoPhrase(f.memo);
    tx.commit();
    return r;
}

// Adds the memo to the stored phrases unless the same text is there already. It reuses qcx and
// qins, so callers must have finished with both, and it leaves the commit to them.
void ArrearsService::addMemoPhrase(const QString &memo)
{
    if (memo.isEmpty())
        return;
    db::Query &cx = m_dbh.qcx;
    cx.close();
    cx.clearParams();
    cx.setSql(QStringLiteral("select count(*) as expr1001 from x_zyb where zymc= :zymc "));
    cx.setParam(QStringLiteral("zymc"), memo);
    cx.open();
    // Taken out before the query is closed, as the row cannot be read afterwards.
    const bool known = cx.integer(QStringLiteral("expr1001")) > 0;
    cx.close();
    if (known)
        return;
    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    ins.insertRow(QStringLiteral("x_zyb"), {{QStringLiteral("zymc"), memo}});
}

// Checks the form alone. Whether the amount exceeds what is unpaid is decided in saveRepayment,
// from stored rows.
std::optional<ArrearsProblem> ArrearsService::checkRepayment(const RepaymentForm &f)
{
    if (f.arrearsNo.isEmpty())
        return ArrearsProblem{QStringLiteral("欠款单号不能为空！"), ArrearsField::ArrearsNo};
    if (f.name.isEmpty())
        return ArrearsProblem{QStringLiteral("客户名称单号不能为空！"), ArrearsField::Name};
    if (f.amount.isEmpty())
        return ArrearsProblem{QStringLiteral("还款金额不能为空！"), ArrearsField::Amount};
    if (f.number.trimmed().isEmpty())
        return ArrearsProblem{QStringLiteral("自动单号不能为空，今日已没有可用的单号！")};
    double amount = 0;
    if (auto p = readMoney(f.amount, QStringLiteral("还款金额"), ArrearsField::Amount, amount))
        return p;
    if (amount <= 0)
        return ArrearsProblem{QStringLiteral("还款金额必须大于零！"), ArrearsField::Amount};
    QDate d;
    if (auto p = readDate(f.date, QStringLiteral("登记日期"), ArrearsField::Date, d))
        return p;
    return std::nullopt;
}

// No problem returned means the repayment is committed. savedNumber may be null if the caller does
// not need the number.
std::optional<ArrearsProblem> ArrearsService::saveRepayment(const RepaymentForm &f, const QString &operatorCode,
                                                            QString *savedNumber)
{
    if (auto p = checkRepayment(f))
        return p;
    const double amount = TypedText::money(f.amount);
    const QDate date = TypedText::date(f.date);

    db::Transaction tx(m_dbh.adoacccon);
    // What is unpaid comes from the stored rows, not from the dialog's copy.
    const std::optional<Entry> entry = entryOf(f.arrearsNo, f.entryRow);
    // When the form names a row, number and row must both match, so an entry renumbered since the
    // form was filled is reported as not existing.
    if (!entry)
        return ArrearsProblem{QStringLiteral("欠款单号%1不存在！").arg(f.arrearsNo), ArrearsField::ArrearsNo};
    // Without a row, entryOf has simply taken the first entry of the number, which may be another
    // customer's, so a shared number is refused here.
    if (f.entryRow <= 0 && entriesUnder(f.arrearsNo) > 1)
        return ArrearsProblem{QStringLiteral("欠款单号%1下有多条欠款记录，请在欠款列表中选中要还款的那一条！").arg(f.arrearsNo)};
    if (auto refusal = unclearRepayments(entry->row))
        return ArrearsProblem{*refusal};
    // Whole cents keep the comparison exact. With 100.00 owed and 30.10 repaid, 10000 - 3010
    // leaves 6990: a repayment of 69.90 passes, and 69.91 is refused.
    const qint64 unpaid = entry->owedCents - ToCents(repaidSum(entry->row));
    // unpaid can be negative if the entry's amount was lowered below what had been repaid; the
    // message then shows zero.
    if (ToCents(amount) > unpaid)
        return ArrearsProblem{QStringLiteral("还款金额不能大于未还款金额%1！").arg(CentsText(qMax<qint64>(unpaid, 0))),
                              ArrearsField::Amount};
    QString number;
    // Claimed after the checks, so a refused repayment does not take a number.
    try {
        number = ClaimVoucherNo(m_dbh.qup, VoucherKind::Repayment, f.number);
    } catch (const VoucherNoError &e) {
        return ArrearsProblem{e.message()};
    }

    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    // checkRepayment has refused an empty number, so entryOf matched on it and qkdh gets the
    // number under which the entry is stored.
    ins.insertRow(QStringLiteral("x_hkb"), {{QStringLiteral("zddh"), number},
                                            {QStringLiteral("sddh"), f.manualNo},
                                            {QStringLiteral("qkdh"), f.arrearsNo},
                                            {QStringLiteral("zy"), f.memo},
                                            {QStringLiteral("hkje"), amount},
                                            {QStringLiteral("djrq"), date},
                                            {QStringLiteral("czy"), operatorCode},
                                            // the entry's customer, by which it is told from another entry of its number
                                            {QStringLiteral("lxdh"), entry->phone},
                                            {QStringLiteral("khmc"), entry->name},
                                            {QStringLiteral("sfzh"), entry->idNumber}});
    // Must follow the insert, because the sums are read back from x_hkb.
    recomputeEntry(f.arrearsNo);
    addMemoPhrase(f.memo);
    tx.commit();
    // Set after the commit, so the caller never sees the number of a repayment that was not
    // stored.
    if (savedNumber)
        *savedNumber = number;
    return std::nullopt;
}

// Looks an entry up by row, by row and number together, or by number alone, where the lowest iid
// wins. The values are copied and qcx closed before returning, so the caller may run other queries
// at once. An empty result means no such entry.
std::optional<ArrearsService::Entry> ArrearsService::entryOf(const QString &arrearsNo, qint64 row)
{
    db::Query &cx = m_dbh.qcx;
    cx.close();
    cx.clearParams();
    cx.clearSql();
    cx.addSql(QStringLiteral("select iid,zddh,qkje,khmc,lxdh,sfzh from x_khqkmxb where "));
    if (row > 0) {
        cx.addSql(QStringLiteral("iid= :iid "));
        cx.setParam(QStringLiteral("iid"), row);
        if (!arrearsNo.isEmpty())
            cx.addSql(QStringLiteral(" and zddh= :zddh "));
    } else {
        cx.addSql(QStringLiteral("zddh= :zddh order by iid "));
    }
    // Mirrors the branches above: :zddh is bound exactly when the statement contains it.
    if (row <= 0 || !arrearsNo.isEmpty())
        cx.setParam(QStringLiteral("zddh"), arrearsNo);
    cx.open();
    std::optional<Entry> e;
    if (!cx.isEmpty())
        e = Entry{cx.value(QStringLiteral("iid")).toLongLong(), ToCents(cx.number(QStringLiteral("qkje"))),
                  cx.text(QStringLiteral("zddh")), cx.text(QStringLiteral("khmc")), cx.text(QStringLiteral("lxdh")),
                  cx.text(QStringLiteral("sfzh"))};
    cx.close();
    return e;
}

// Counts entries of the number whatever their customer; sameCustomer is the narrower test.
int ArrearsService::entriesUnder(const QString &arrearsNo)
{
    db::Query &cx = m_dbh.qcx;
    cx.close();
    cx.clearParams();
    cx.setSql(QStringLiteral("select count(*) as expr1001 from x_khqkmxb where zddh= :zddh "));
    cx.setParam(QStringLiteral("zddh"), arrearsNo);
    return int(cx.openedNumber(QStringLiteral("expr1001")));
}

// Rewrites yhkje and whkje for the entries under a number and leaves qkje alone. It opens no
// transaction, so callers run it inside theirs, after their own writes. A number without entries
// changes nothing.
void ArrearsService::recomputeEntry(const QString &arrearsNo)
{
    // Each entry from its own amount and its own repayments: an earlier
    // release may have left two entries under one number.
    QList<QPair<qint64, qint64>> owed; // row, cents
    db::Query &cx = m_dbh.qcx;
    cx.close();
    cx.clearParams();
    cx.setSql(QStringLiteral("select iid,qkje from x_khqkmxb where zddh= :zddh "));
    cx.setParam(QStringLiteral("zddh"), arrearsNo);
    cx.open();
    for (cx.first(); !cx.eof(); cx.next())
        owed.append({cx.value(QStringLiteral("iid")).toLongLong(), ToCents(cx.number(QStringLiteral("qkje")))});
    // The rows are copied and the query closed first, so the updates below do not run against an
    // open read of the same table.
    cx.close();
    db::Query &up = m_dbh.qup;
    // An entry of 100.00 with repayments of 30.10 and 20.00 gets 5010 cents repaid, so yhkje
    // becomes 50.10 and whkje 49.90.
    for (const auto &[row, cents] : owed) {
        // Rebuilt from the stored repayments in cents: nothing drifts, nothing is refunded twice.
        const qint64 repaid = ToCents(repaidSum(row));
        up.close();
        up.clearParams();
        up.setParam(QStringLiteral("row"), row);
        up.updateRows(QStringLiteral("x_khqkmxb"),
                      {{QStringLiteral("yhkje"), FromCents(repaid)}, {QStringLiteral("whkje"), FromCents(cents - repaid)}},
                      QStringLiteral("iid= :row "));
    }
}

// Row and number must both match, so a row id that now stands for another repayment deletes
// nothing. A repayment already gone is passed over silently.
void ArrearsService::deleteRepayment(qint64 row, const QString &repaymentNo)
{
    db::Transaction tx(m_dbh.adoacccon);
    // the entry it repaid, as stored
    db::Query &cx = m_dbh.qcx;
    cx.close();
    cx.clearParams();
    cx.setSql(QStringLiteral("select qkdh from x_hkb where rowid= :row and zddh= :zddh "));
    cx.setParam(QStringLiteral("row"), row);
    cx.setParam(QStringLiteral("zddh"), repaymentNo);
    cx.open();
    // The entry's number is saved before the delete, since recomputeEntry needs it and the row
    // that held it will be gone.
    const bool stored = !cx.isEmpty();
    const QString arrearsNo = stored ? cx.text(QStringLiteral("qkdh")) : QString();
    cx.close();
    if (!stored)
        return;
    db::Query &up = m_dbh.qup;
    up.close();
    up.clearParams();
    // its own row only: another repayment may carry the same number
    up.setParam(QStringLiteral("row"), row);
    up.deleteRows(QStringLiteral("x_hkb"), QStringLiteral("rowid= :row "));
    // Without this the entry would go on showing the deleted amount as repaid.
    recomputeEntry(arrearsNo);
    tx.commit();
}

// Gives one row per name, phone and id number, with the sum owed as expr1001 and the sum repaid as
// expr1002. The flags decide which date parameters the text contains, and runStatistics must bind
// the same ones.
QString ArrearsService::statisticsSql(bool from, bool to)
{
    // Each entry counts its own repayments made up to 到. The numbers that
    // several entries share are counted once for the statement (n, which
    // holds those only: a join to every number costs more than it saves),
    // not again for every repayment.
    QString sql = QStringLiteral("select e.khmc as khmc,e.lxdh as lxdh,e.sfzh as sfzh, sum(e.qkje) as expr1001, "
                                 "sum((select coalesce(sum(h.hkje),0) from x_hkb h where ")
                  + repaymentOf(QStringLiteral("h"), QStringLiteral("e"), QStringLiteral("coalesce(n.entries,1)"));
    // The end date limits repayments as well as entries, while the start date limits entries only.
    // With an end of 31 March, an entry of 500 from 10 March, repaid 200 on 20 March and 100 on 5
    // April, counts 500 and 200.
    if (to)
        sql += QStringLiteral(" and h.djrq<= :rq2");
    // This closes the subquery, so the bound on h.djrq has to be added before it. A number with
    // one entry finds no row in n, and coalesce turns the null into 1, which spares the customer
    // comparison.
    sql += QStringLiteral(")) as expr1002 from x_khqkmxb e left join (select zddh,count(*) as entries from x_khqkmxb "
                          "group by zddh having count(*)>1) n on n.zddh=e.zddh where e.khmc like :khmc escape '\\' ");
    if (from)
        sql += QStringLiteral(" and e.djrq>= :rq0 ");
    if (to)
        sql += QStringLiteral(" and e.djrq<= :rq1 ");
    return sql + QStringLiteral(" group by e.khmc,e.lxdh,e.sfzh order by e.khmc collate PINYIN ");
}

// Rebuilds x_khqkb, then opens it in qqktj for the list and returns the row count and total.
// progress gets 0 and the count first, then a call after each row. It runs inside the open
// transaction while qcx and qins are in use, so it must not touch those queries.
ArrearsTotals ArrearsService::runStatistics(const QString &name, const QString &from, const QString &to,
                                            const std::function<void(int, int)> &progress)
{
    // Both dates are read before the list is closed or the old work table deleted.
    const auto rq0 = TypedText::dateOrEmpty(from, QStringLiteral("登记日期从"));
    const auto rq1 = TypedText::dateOrEmpty(to, QStringLiteral("到"));
    ArrearsTotals totals;
    // The list reads the work table lazily: it must not read it while it is rebuilt.
    m_dbh.qqktj.close();
    {
        // The work table is rebuilt whole or not at all.
        db::Transaction tx(m_dbh.adoacccon);
        db::Query &up = m_dbh.qup;
        up.close();
        up.clearParams();
        up.setSql(QStringLiteral("delete from x_khqkb  "));
        up.execSql();

        db::Query &groups = m_dbh.qcx;
        groups.close();
        groups.clearParams();
        groups.setSql(statisticsSql(rq0.has_value(), rq1.has_value()));
        groups.setParam(QStringLiteral("khmc"), db::likePattern(name));
        if (rq0)
            groups.setParam(QStringLiteral("rq0"), *rq0);
        // The end date is bound twice because the statement names it once for entries and once for
        // repayments.
        if (rq1) {
            groups.setParam(QStringLiteral("rq1"), *rq1);
            groups.setParam(QStringLiteral("rq2"), *rq1);
        }
        groups.open();
        const int count = groups.recordCount();
        if (progress)
            progress(0, count);

        db::Query &ins = m_dbh.qins;
        ins.close();
        ins.clearParams();
        // Set once; the loop changes the parameters and executes the same statement again.
        ins.setSql(QStringLiteral("insert into x_khqkb(khmc,lxdh,yqkje,sfzh) values(:khmc,:lxdh,:yqkje,:sfzh)"));
        for (int i = 0; i < count; ++i) {
            // Records are numbered from zero here, while progress counts the finished ones from 1.
            groups.setRecNo(i);
            const qint64 owed = ToCents(groups.number(QStringLiteral("expr1001")));
            const qint64 paid = ToCents(groups.number(QStringLiteral("expr1002")));
            ins.setParam(QStringLiteral("khmc"), groups.text(QStringLiteral("khmc")));
            ins.setParam(QStringLiteral("lxdh"), groups.text(QStringLiteral("lxdh")));
            // Subtracted in cents: 0.30 less 0.10 is 30 - 10 = 20, or 0.20, where doubles would
            // give slightly less. A customer with a zero balance gets a row too.
            ins.setParam(QStringLiteral("yqkje"), FromCents(owed - paid));
            ins.setParam(QStringLiteral("sfzh"), groups.text(QStringLiteral("sfzh")));
            ins.execSql();
            if (progress)
                progress(i + 1, count);
        }
        groups.close();
        tx.commit();
    }

    // Opened after the transaction's block has ended, and left open on the first row for the list.
    db::Query &list = m_dbh.qqktj;
    list.close();
    list.clearParams();
    // The rows were inserted in pinyin order of the name, and sorting by iid keeps that order as
    // long as iid grows with each insert.
    list.setSql(QStringLiteral("select * from x_khqkb order by iid "));
    list.open();
    totals.rows = list.recordCount();
    list.first();

    db::Query &sum = m_dbh.qsum;
    sum.close();
    sum.clearParams();
    // Summed from the work table itself, so the total agrees with the rows listed.
    sum.setSql(QStringLiteral("select sum(yqkje) as expr1001 from x_khqkb "));
    totals.total = sum.openedNumber(QStringLiteral("expr1001"));
    return totals;
}
