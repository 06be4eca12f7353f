/*
 * Names the date and result columns of a subject's exam slots and reads them from a student row
 * into two parallel lists, where one index means the same slot in both.
 */
#include "students/StudentExamSlots.h"

#include "core/Database.h"

namespace StudentExamSlots {

int retakeCount(int subject)
{
    return subject == 2 || subject == 3 ? 4 : 2;
}

// Subject 1 gives three slots, with the dates km1yyksrq, km1bkksrq1 and km1bkksrq2; subject 2
// gives five.
QVector<ExamSlotColumns> columnsOf(int subject)
{
    QVector<ExamSlotColumns> out;
    const QString k = QString::number(subject);
    out.append({QStringLiteral("km%1yyksrq").arg(k), QStringLiteral("km%1yyksjgf").arg(k)});
    for (int n = 1; n <= retakeCount(subject); ++n)
        out.append({QStringLiteral("km%1bkksrq%2").arg(k).arg(n), QStringLiteral("km%1bkksjgf%2").arg(k).arg(n)});
    return out;
}

// Takes a date, a date-time or a text; "2024-03-05 08:30:00" is cut to its first ten characters
// before parsing.
QDate storedDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // stored as "yyyy-MM-dd", with " HH:mm:ss" when a time was kept
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace StudentExamSlots

bool SubjectSlots::passed() const
{
    for (const QString &r : results)
        if (r == QStringLiteral("是"))
            return true;
    return false;
}

SubjectSlots SubjectSlots::read(const db::Query &q, int subject)
{
    SubjectSlots s;
    s.subject = subject;
    for (const ExamSlotColumns &c : StudentExamSlots::columnsOf(subject)) {
        s.dates.append(StudentExamSlots::storedDate(q.value(c.date)));
        s.results.append(q.text(c.result));
    }
    return s;
}
