#include "fees/ArrearsService.h"

#include "core/Tdbhouse.h"
#include "fees/ReceiptService.h"

namespace Conv {

double number(const QString &text)
{
    auto v = ReceiptMath::toNumber(text);
    if (!v)
        throw ConversionError(QStringLiteral("“%1”不是有效的数字！").arg(text));
    return *v;
}

QDate date(const QString &text)
{
    auto d = ReceiptMath::toDate(text);
    if (!d)
        throw ConversionError(QStringLiteral("“%1”不是有效的日期！").arg(text));
    return *d;
}

std::optional<QDate> optionalDate(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return date(text);
}

QString plain(double x)
{
    return ReceiptMath::shortestText(x);
}

} // namespace Conv

namespace {

// " and djrq>= :rq0 " / " and djrq<= :rq1 " for the non-empty bounds.
void addDateRange(db::Query &q, const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    if (from) {
        q.addSql(QStringLiteral(" and djrq>= :rq0 "));
        q.setParam(QStringLiteral("rq0"), *from);
    }
    if (to) {
        q.addSql(QStringLiteral(" and djrq<= :rq1 "));
        q.setParam(QStringLiteral("rq1"), *to);
    }
}

double sumOf(db::Query &q)
{
    q.open();
    const double s = q.isEmpty() ? 0 : q.number(QStringLiteral("expr1001"));
    q.close();
    return s;
}

} // namespace

void ArrearsService::openList(const ArrearsFilter &f)
{
    const auto from = Conv::optionalDate(f.from);
    const auto to = Conv::optionalDate(f.to);
    db::Query &q = m_dbh.qqkmxcx;
    q.close();
    q.clearSql();
    q.clearParams();
    q.addSql(QStringLiteral("select * from x_khqkmxb where khmc like :khmc "));
    q.setParam(QStringLiteral("khmc"), f.customer + QStringLiteral("%"));
    addDateRange(q, from, to);
    if (f.state == ArrearsState::PaidUp)
        q.addSql(QStringLiteral(" and whkje<= :whkje "));
    else if (f.state == ArrearsState::Open)
        q.addSql(QStringLiteral(" and whkje> :whkje "));
    if (f.state != ArrearsState::All)
        q.setParam(QStringLiteral("whkje"), 0.0);
    q.addSql(QStringLiteral(" order by  khmc collate PINYIN,djrq "));
    q.open();
    q.first();
}

void ArrearsService::openRepayments(const QString &arrearsNo)
{
    db::Query &q = m_dbh.qhkmxcx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from x_hkb where qkdh= :qkdh  order by djrq "));
    q.setParam(QStringLiteral("qkdh"), arrearsNo);
    q.open();
}

double ArrearsService::repaidSum(const QString &arrearsNo)
{
    db::Query &q = m_dbh.qsum;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select sum(hkje) as expr1001  from x_hkb where qkdh= :qkdh "));
    q.setParam(QStringLiteral("qkdh"), arrearsNo);
    return sumOf(q);
}

int ArrearsService::repaymentCount(const QString &arrearsNo)
{
    db::Query &q = m_dbh.qcx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select count(*) as expr1001 from x_hkb where qkdh= :qkdh  "));
    q.setParam(QStringLiteral("qkdh"), arrearsNo);
    q.open();
    const int n = q.integer(QStringLiteral("expr1001"));
    q.close();
    return n;
}

void ArrearsService::deleteEntry(const QString &arrearsNo, qint64 iid)
{
    db::Transaction tx(m_dbh.adoacccon);
    db::Query &q = m_dbh.qup;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("delete from x_hkb where qkdh= :qkdh "));
    q.setParam(QStringLiteral("qkdh"), arrearsNo);
    q.execSql();
    q.clearParams();
    q.setSql(QStringLiteral("delete from x_khqkmxb where iid= :iid "));
    q.setParam(QStringLiteral("iid"), iid);
    q.execSql();
    tx.commit();
}

std::optional<ArrearsProblem> ArrearsService::checkEntry(const ArrearsEntryForm &f)
{
    if (f.name.isEmpty())
        return ArrearsProblem{QStringLiteral("客户名称不能为空！"), ArrearsField::Name};
    if (f.amount.isEmpty())
        return ArrearsProblem{QStringLiteral("欠款金额不能为空！"), ArrearsField::Amount};
    if (f.due.isEmpty())
        return ArrearsProblem{QStringLiteral("应归还日期不能为空！"), ArrearsField::Due};
    if (Conv::number(f.amount) == 0)
        return ArrearsProblem{QStringLiteral("欠款金额不能为零！"), ArrearsField::Amount};
    return std::nullopt;
}

ArrearsService::SaveResult ArrearsService::saveEntry(const ArrearsEntryForm &f, const QString &operatorCode)
{
    SaveResult r;
    r.problem = checkEntry(f);
    if (r.problem)
        return r;
    const double amount = Conv::number(f.amount);
    const QDate due = Conv::date(f.due);
    const QDate date = Conv::date(f.date);

    // The replaced entry only goes once its successor is stored.
    db::Transaction tx(m_dbh.adoacccon);
    db::Query &cx = m_dbh.qcx;
    cx.close();
    cx.clearParams();
    cx.setSql(QStringLiteral("select count(*) as expr1001 from x_khqkmxb where zddh= :zddh "));
    cx.setParam(QStringLiteral("zddh"), f.number);
    cx.open();
    r.modified = cx.integer(QStringLiteral("expr1001")) > 0;
    cx.close();
    if (r.modified) {
        db::Query &up = m_dbh.qup;
        up.close();
        up.clearParams();
        up.setSql(QStringLiteral("delete from x_khqkmxb where zddh= :zddh "));
        up.setParam(QStringLiteral("zddh"), f.number);
        up.execSql();
    }
    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    ins.clearSql();
    ins.addSql(QStringLiteral("insert into x_khqkmxb(zddh,sddh,khmc,zy,qkje,yghrq,djrq,czy,lxdh,sfzh,whkje)"));
    ins.addSql(QStringLiteral(" values(:zddh,:sddh,:khmc,:zy,:qkje,:yghrq,:djrq,:czy,:lxdh,:sfzh,:whkje)"));
    ins.setParam(QStringLiteral("zddh"), f.number);
    ins.setParam(QStringLiteral("sddh"), f.manualNo);
    ins.setParam(QStringLiteral("khmc"), f.name);
    ins.setParam(QStringLiteral("zy"), f.memo);
    ins.setParam(QStringLiteral("qkje"), amount);
    ins.setParam(QStringLiteral("yghrq"), due);
    ins.setParam(QStringLiteral("djrq"), date);
    ins.setParam(QStringLiteral("czy"), operatorCode);
    ins.setParam(QStringLiteral("lxdh"), f.phone);
    ins.setParam(QStringLiteral("sfzh"), f.idNumber);
    ins.setParam(QStringLiteral("whkje"), amount);
    ins.execSql();
    addMemoPhrase(f.memo);
    tx.commit();
    return r;
}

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
    const bool known = cx.integer(QStringLiteral("expr1001")) > 0;
    cx.close();
    if (known)
        return;
    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    ins.setSql(QStringLiteral("insert into x_zyb(zymc) values(:zymc)"));
    ins.setParam(QStringLiteral("zymc"), memo);
    ins.execSql();
}

std::optional<ArrearsProblem> ArrearsService::checkRepayment(const RepaymentForm &f)
{
    if (f.arrearsNo.isEmpty())
        return ArrearsProblem{QStringLiteral("欠款单号不能为空！"), ArrearsField::ArrearsNo};
    if (f.name.isEmpty())
        return ArrearsProblem{QStringLiteral("客户名称单号不能为空！"), ArrearsField::Name};
    if (f.amount.isEmpty())
        return ArrearsProblem{QStringLiteral("还款金额不能为空！"), ArrearsField::Amount};
    return std::nullopt;
}

std::optional<ArrearsProblem> ArrearsService::saveRepayment(const RepaymentForm &f, const QString &operatorCode)
{
    if (auto p = checkRepayment(f))
        return p;
    const double owed = Conv::number(f.owed.isEmpty() ? QStringLiteral("0") : f.owed);
    const double repaidBefore = Conv::number(f.repaid.isEmpty() ? QStringLiteral("0") : f.repaid);
    const double amount = Conv::number(f.amount);
    const QDate date = Conv::date(f.date);
    const double repaid = repaidBefore + amount;

    db::Transaction tx(m_dbh.adoacccon);
    db::Query &ins = m_dbh.qins;
    ins.close();
    ins.clearParams();
    ins.clearSql();
    ins.addSql(QStringLiteral("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,sfzh )"));
    ins.addSql(QStringLiteral(" values(:zddh,:sddh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:sfzh)"));
    ins.setParam(QStringLiteral("zddh"), f.number);
    ins.setParam(QStringLiteral("sddh"), f.manualNo);
    ins.setParam(QStringLiteral("qkdh"), f.arrearsNo);
    ins.setParam(QStringLiteral("zy"), f.memo);
    ins.setParam(QStringLiteral("hkje"), amount);
    ins.setParam(QStringLiteral("djrq"), date);
    ins.setParam(QStringLiteral("czy"), operatorCode);
    ins.setParam(QStringLiteral("lxdh"), f.phone);
    ins.setParam(QStringLiteral("khmc"), f.name);
    ins.setParam(QStringLiteral("sfzh"), f.idNumber);
    ins.execSql();
    db::Query &up = m_dbh.qup;
    up.close();
    up.clearParams();
    up.setSql(QStringLiteral("update x_khqkmxb set yhkje= :yhkje,whkje= :whkje where zddh= :zddh    "));
    up.setParam(QStringLiteral("yhkje"), repaid);
    up.setParam(QStringLiteral("whkje"), owed - repaid);
    up.setParam(QStringLiteral("zddh"), f.arrearsNo);
    up.execSql();
    addMemoPhrase(f.memo);
    tx.commit();
    return std::nullopt;
}

void ArrearsService::deleteRepayment(const QString &repaymentNo, const QString &arrearsNo, double amount)
{
    db::Transaction tx(m_dbh.adoacccon);
    db::Query &up = m_dbh.qup;
    up.close();
    up.clearParams();
    up.setSql(QStringLiteral("update x_khqkmxb set yhkje=yhkje+ :t0,whkje=whkje+ :t1 where zddh= :zddh   "));
    up.setParam(QStringLiteral("t0"), -amount);
    up.setParam(QStringLiteral("t1"), amount);
    up.setParam(QStringLiteral("zddh"), arrearsNo);
    up.execSql();
    up.clearParams();
    up.setSql(QStringLiteral("delete from x_hkb where zddh= :zddh "));
    up.setParam(QStringLiteral("zddh"), repaymentNo);
    up.execSql();
    tx.commit();
}

ArrearsTotals ArrearsService::runStatistics(const QString &name, const QString &from, const QString &to,
                                            const std::function<void(int, int)> &progress)
{
    const auto rq0 = Conv::optionalDate(from);
    const auto rq1 = Conv::optionalDate(to);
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
        groups.clearSql();
        groups.addSql(QStringLiteral("select khmc,lxdh,sfzh, sum(qkje) as expr1001 from x_khqkmxb where khmc like :khmc "));
        groups.setParam(QStringLiteral("khmc"), name + QStringLiteral("%"));
        addDateRange(groups, rq0, rq1);
        groups.addSql(QStringLiteral(" group by khmc,lxdh,sfzh order by khmc collate PINYIN "));
        groups.open();
        const int count = groups.recordCount();
        if (progress)
            progress(0, count);

        db::Query &repaid = m_dbh.qsave;
        db::Query &ins = m_dbh.qins;
        ins.close();
        ins.clearParams();
        ins.setSql(QStringLiteral("insert into x_khqkb(khmc,lxdh,yqkje,sfzh) values(:khmc,:lxdh,:yqkje,:sfzh)"));
        for (int i = 0; i < count; ++i) {
            groups.setRecNo(i);
            const QString khmc = groups.text(QStringLiteral("khmc"));
            const QString lxdh = groups.text(QStringLiteral("lxdh"));
            const QString sfzh = groups.text(QStringLiteral("sfzh"));
            const double owed = groups.number(QStringLiteral("expr1001"));

            repaid.close();
            repaid.clearParams();
            repaid.clearSql();
            repaid.addSql(QStringLiteral("select khmc,lxdh,sfzh, sum(hkje) as expr1001 from x_hkb   where khmc= :khmc  "));
            repaid.setParam(QStringLiteral("khmc"), khmc);
            addDateRange(repaid, rq0, rq1);
            repaid.addSql(QStringLiteral(" group by khmc,lxdh,sfzh order by khmc collate PINYIN "));
            repaid.open();
            // A repayment carries the telephone and ID number of its entry, so
            // two customers of one name each get only their own repayments.
            double paid = 0;
            for (int r = 0; repaid.setRecNo(r); ++r) {
                if (repaid.text(QStringLiteral("lxdh")).compare(lxdh, Qt::CaseInsensitive) == 0
                    && repaid.text(QStringLiteral("sfzh")).compare(sfzh, Qt::CaseInsensitive) == 0) {
                    paid = repaid.number(QStringLiteral("expr1001"));
                    break;
                }
            }
            repaid.close();

            ins.setParam(QStringLiteral("khmc"), khmc);
            ins.setParam(QStringLiteral("lxdh"), lxdh);
            ins.setParam(QStringLiteral("yqkje"), owed - paid);
            ins.setParam(QStringLiteral("sfzh"), sfzh);
            ins.execSql();
            if (progress)
                progress(i + 1, count);
        }
        groups.close();
        tx.commit();
    }

    db::Query &list = m_dbh.qqktj;
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from x_khqkb order by iid "));
    list.open();
    totals.rows = list.recordCount();
    list.first();

    db::Query &sum = m_dbh.qsum;
    sum.close();
    sum.clearParams();
    sum.setSql(QStringLiteral("select sum(yqkje) as expr1001 from x_khqkb "));
    totals.total = sumOf(sum);
    return totals;
}
