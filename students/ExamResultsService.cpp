/*
 * Turns the exam slots stored in the columns of each student row into separate rows of the work
 * table x_ksjgb, then lists and counts those rows. The rebuild runs in one transaction with the
 * list closed; only after the commit does the list get its new statement and do the counts run.
 * The queries belong to the data module and are shared, so each is closed and given its own
 * statement before use. If the rebuild fails, a list that was open is opened again and the
 * exception goes on to the caller.
 */
#include "students/ExamResultsService.h"

#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/TypedText.h"
#include "students/StudentExamSlots.h"

#include <optional>

namespace {

// Both bounds are inclusive and a missing one is open. A slot counts as midnight of its day: an
// upper bound of 10 May 00:00 still takes an exam of 10 May, while a lower bound of 10 May 08:00
// leaves it out.
struct RangeBounds {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;

    bool contains(const QDate &slotDate) const
    {
        // an exam without a date is no exam sat in any range
        if (!slotDate.isValid())
            return false;
        const QDateTime at(slotDate, QTime(0, 0));
        return (!from || *from <= at) && (!to || at <= *to);
    }
};

} // namespace

// The ratio is rounded before it becomes a percentage: 2 of 3 gives 0.6667 and so "66.67%".
// Fifteen significant digits hide the binary remainder of the multiplication and print no trailing
// zeros, so 1 of 2 gives "50%". The total must be above zero.
QString ExamResultsService::passRateText(int passed, int total)
{
    const double rate = RoundTo(4, double(passed) / double(total)) * 100;
    return QString::number(rate, 'g', 15) + QStringLiteral("%");
}

// Expects a finished like pattern, not the typed subject. It applies no student or date filter
// because x_ksjgb holds only the rows of the last rebuild.
int ExamResultsService::count(const QString &subjectLike, const QString &result)
{
    db::Query &q = m_dbh.qsum;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select count(*) as expr1001 from x_ksjgb where kmmc like :kmmc escape '\\' and ksjg= :ksjg "));
    q.setParam(QStringLiteral("kmmc"), subjectLike);
    q.setParam(QStringLiteral("ksjg"), result);
    q.open();
    const int n = q.integer(QStringLiteral("expr1001"));
    q.close();
    return n;
}

ExamResultsCounts ExamResultsService::run(const ExamResultsFilter &f, const QString &operatorCode,
                                          const Progress &progress)
{
    db::Query &list = m_dbh.qtjcx;
    // Remembered for the catch block. The list keeps its earlier statement and parameters until
    // the commit is done, so a plain open there brings back the earlier list.
    const bool listWasOpen = list.isOpen();
    list.close();
    try {
        db::Transaction tx(m_dbh.adoacccon);
        db::Query &up = m_dbh.qup;
        up.close();
        up.clearParams();
        up.setSql(QStringLiteral("delete from x_ksjgb "));
        up.execSql();

        db::Query &students = m_dbh.qkstj;
        students.close();
        students.clearParams();
        students.clearSql();
        students.addSql(QStringLiteral(" select * from xjx_xyb where (xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' )"));
        students.setParam(QStringLiteral("xyxm"), db::likePattern(f.name));
        students.setParam(QStringLiteral("pyzjh"), db::likePattern(f.name));
        if (!f.fileNo.isEmpty()) {
            students.addSql(QStringLiteral(" and dabh= :dabh "));
            students.setParam(QStringLiteral("dabh"), f.fileNo);
        }
        // A student matches through either coach column; the brackets keep the or from loosening
        // the conditions before it.
        if (!f.coach.isEmpty()) {
            students.addSql(QStringLiteral(" and (jlxm like :jlxm escape '\\' or jlxm3 like :jlxm3 escape '\\' ) "));
            students.setParam(QStringLiteral("jlxm"), db::likePattern(f.coach));
            students.setParam(QStringLiteral("jlxm3"), db::likePattern(f.coach));
        }
        students.open();
        const int total = students.recordCount();
        if (progress)
            progress(0, total);

        db::Query &ins = m_dbh.qin;
        std::optional<RangeBounds> range; // the fields are read at the first slot tested
        for (int i = 0; i < total; ++i) {
            students.setRecNo(i);
            // Converted once, at the first student. A text that is no date throws here, inside the
            // transaction, so the delete above is not kept. When no student matches, the texts are
            // not converted at all.
            if (!range)
                range = RangeBounds{TypedText::dateTimeOrEmpty(f.from, QStringLiteral("考试日期从")),
                                    TypedText::dateTimeOrEmpty(f.to, QStringLiteral("到"))};
            for (int k = 1; k <= 4; ++k) {
                const QString kmmc = QStringLiteral("科目%1").arg(k);
                // Each slot is tested by itself, so one student can give several rows: a subject 2
                // exam failed on 3 March and its retake on 20 March both enter for a range
                // covering March.
                for (const ExamSlotColumns &c : StudentExamSlots::columnsOf(k)) {
                    const QDate date = StudentExamSlots::storedDate(students.value(c.date));
                    if (!range->contains(date))
                        continue;
                    ins.close();
                    ins.clearParams();
                    ins.clearSql();
                    ins.addSql(QStringLiteral("insert into x_ksjgb(xyxm,dabh,lxdh,jlxm,ksrq,ksjg,kmmc,czy,jlxm3)"));
                    ins.addSql(QStringLiteral(" values(:xyxm,:dabh,:lxdh,:jlxm,:ksrq,:ksjg,:kmmc,:czy,:jlxm3)"));
                    for (const char *field : {"xyxm", "dabh", "lxdh", "jlxm", "jlxm3"}) {
                        const QString name = QString::fromLatin1(field);
                        ins.setParam(name, students.text(name));
                    }
                    ins.setParam(QStringLiteral("ksrq"), date);
                    // Stored even when empty, as for an exam still without a result; the list
                    // statement below leaves such rows out.
                    ins.setParam(QStringLiteral("ksjg"), students.text(c.result));
                    ins.setParam(QStringLiteral("kmmc"), kmmc);
                    ins.setParam(QStringLiteral("czy"), operatorCode);
                    ins.execSql();
                }
            }
            if (progress)
                progress(i + 1, total);
        }
        students.close();
        tx.commit();
    } catch (...) {
        // the work table kept its rows: the list shows them as before
        if (listWasOpen)
            list.open();
        throw;
    }

    const QString subjectLike = db::likePattern(f.subject);
    list.clearParams();
    list.clearSql();
    // The comparison with empty text drops rows without a result, and a null result fails it as
    // well.
    list.addSql(QStringLiteral("select * from x_ksjgb where kmmc like :kmmc escape '\\'   and ksjg<> :ksjg   "));
    list.addSql(QStringLiteral(" order by xyxm collate PINYIN,ksrq"));
    list.setParam(QStringLiteral("kmmc"), subjectLike);
    list.setParam(QStringLiteral("ksjg"), QString());
    list.open();

    ExamResultsCounts c;
    // Counts each listed row, so a result other than the two counted below makes the total larger
    // than passed and failed together.
    c.total = list.recordCount();
    list.first();
    c.passed = count(subjectLike, QStringLiteral("是"));
    c.failed = count(subjectLike, QStringLiteral("否"));
    return c;
}
