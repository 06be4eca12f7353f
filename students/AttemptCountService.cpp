/*
 * Counts the dated exam slots per subject for the students matching a filter and lists the counts.
 * run empties the work table x_kscsb, reads the register, writes the counts and commits, all in
 * one transaction, and only then points qcscx at the new rows. A failure on the way leaves the
 * former table contents, and the list is re-opened if it was open before.
 */
#include "students/AttemptCountService.h"

#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "students/StudentExamSlots.h"

int AttemptCount(const SubjectSlots &s)
{
    int n = 0;
    // The zero date is a valid QDate, so it needs its own test. Slots holding 2024-03-01,
    // 1899-12-30 and no date count as 1.
    for (const QDate &d : s.dates)
        if (d.isValid() && d != StudentExamSlots::ZeroDate)
            ++n;
    return n;
}

int AttemptCountService::run(const AttemptFilter &f, const Progress &progress)
{
    db::Query &list = m_dbh.qcscx;
    const bool listWasOpen = list.isOpen();
    list.close();
    try {
        // Declared inside the try block, so on an exception it is destroyed, and the uncommitted
        // work undone, before the catch block re-opens the list.
        db::Transaction tx(m_dbh.adoacccon);
        db::Query &up = m_dbh.qup;
        up.close();
        up.clearParams();
        up.setSql(QStringLiteral("delete from x_kscsb "));
        up.execSql();

        db::Query &students = m_dbh.qcx;
        students.close();
        students.clearParams();
        students.clearSql();
        // The parentheses keep the two alternatives together; without them the date bounds
        // appended below would apply to the ID number match only.
        students.addSql(QStringLiteral("select * from xjx_xyb where (xyxm like :xyxm escape '\\' or sfzh like :sfzh escape '\\') "));
        const QString like = db::likePattern(f.search, db::Like::Contains);
        students.setParam(QStringLiteral("xyxm"), like);
        students.setParam(QStringLiteral("sfzh"), like);
        if (!TypedText::isBlank(f.from)) {
            // Converting the bound can throw after the delete above has run; the open transaction
            // is what brings the rows back.
            students.addSql(QStringLiteral(" and bmrq>= :rq0 "));
            students.setParam(QStringLiteral("rq0"), TypedText::dateTime(f.from, QStringLiteral("报名日期从")));
        }
        if (!TypedText::isBlank(f.to)) {
            students.addSql(QStringLiteral(" and bmrq<= :rq1 "));
            students.setParam(QStringLiteral("rq1"), TypedText::dateTime(f.to, QStringLiteral("到")));
        }
        students.addSql(QStringLiteral(" order by xyxm collate PINYIN "));
        students.open();
        const int total = students.recordCount();
        if (progress)
            progress(0, total);

        db::Query &exists = m_dbh.qsum;
        db::Query &write = m_dbh.qins;
        for (int i = 0; i < total; ++i) {
            students.setRecNo(i);
            const QString sfzh = students.text(QStringLiteral("sfzh"));
            for (int k = 1; k <= 4; ++k) {
                const int attempts = AttemptCount(SubjectSlots::read(students, k));
                // Skipped subjects write nothing, so a student with no dated slot at all gets no
                // row.
                if (attempts == 0)
                    continue;
                const QString column = QStringLiteral("km%1cs").arg(k);

                exists.close();
                exists.clearParams();
                // Asked anew for each subject, because the first counted one creates the row. With
                // two dates in subject 1 and one in subject 3, k = 1 inserts 2,0,0,0, k = 2 is
                // skipped and k = 3 updates km3cs to 1.
                exists.setSql(QStringLiteral("select count(*) as expr1001 from x_kscsb where sfzh= :sfzh  "));
                exists.setParam(QStringLiteral("sfzh"), sfzh);
                exists.open();
                const bool found = exists.integer(QStringLiteral("expr1001")) > 0;
                exists.close();

                write.close();
                write.clearParams();
                write.clearSql();
                if (found) {
                    // a later register row of the same ID number overwrites this subject's count
                    write.addSql(QStringLiteral("update x_kscsb set %1= :%1 where sfzh= :sfzh ").arg(column));
                    write.setParam(column, attempts);
                    write.setParam(QStringLiteral("sfzh"), sfzh);
                } else {
                    write.addSql(QStringLiteral("insert into x_kscsb(xyxm,sfzh,bkcx,bmrq,km1cs,km2cs,km3cs,km4cs)"));
                    write.addSql(QStringLiteral(" values(:xyxm,:sfzh,:bkcx,:bmrq,:km1cs,:km2cs,:km3cs,:km4cs)"));
                    write.setParam(QStringLiteral("xyxm"), students.text(QStringLiteral("xyxm")));
                    write.setParam(QStringLiteral("sfzh"), sfzh);
                    write.setParam(QStringLiteral("bkcx"), students.text(QStringLiteral("bkcx")));
                    const QDate bmrq = StudentExamSlots::storedDate(students.value(QStringLiteral("bmrq")));
                    write.setParam(QStringLiteral("bmrq"), bmrq.isValid() ? QVariant(bmrq) : QVariant());
                    for (int j = 1; j <= 4; ++j)
                        write.setParam(QStringLiteral("km%1cs").arg(j), j == k ? attempts : 0);
                }
                write.execSql();
            }
            if (progress)
                progress(i + 1, total);
        }
        students.close();
        tx.commit();
    } catch (...) {
        // The list's SQL is replaced only after the commit, so this shows the previous result
        // again.
        if (listWasOpen)
            list.open();
        throw;
    }

    list.clearParams();
    list.setSql(QStringLiteral("select * from x_kscsb order by xyxm collate PINYIN,sfzh "));
    list.open();
    // Counts ID numbers, not register rows, since repeated ones share a row.
    return list.recordCount();
}
