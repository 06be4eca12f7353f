#pragma once
// A student's exam slots in xjx_xyb: per subject the first booked exam
// (kmKyyksrq / kmKyyksjgf) and its numbered retakes (kmKbkksrqN / kmKbkksjgfN).

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace db {
class Query;
}

struct ExamSlotColumns {
    QString date;
    QString result;
};

// The slots of one subject as read from the current row of a student query.
struct SubjectSlots {
    int subject = 0;
    QVector<QDate> dates;     // invalid where the column is Null
    QVector<QString> results; // Null reads as ""

    int size() const { return dates.size(); }
    bool booked(int slot) const { return dates.value(slot).isValid(); }
    bool passed() const;

    static SubjectSlots read(const db::Query &q, int subject);
};

namespace StudentExamSlots {
// Retakes of a subject: 2 for subjects 1 and 4, 4 for subjects 2 and 3.
int retakeCount(int subject);
// First exam, then the retakes in order.
QVector<ExamSlotColumns> columnsOf(int subject);
// A date column's value; Null, an empty text or a text that is no date give an invalid date.
QDate storedDate(const QVariant &v);
// What an empty date compares as in the exam statistics.
inline const QDate ZeroDate{1899, 12, 30};
} // namespace StudentExamSlots
