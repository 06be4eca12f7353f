#pragma once
// Which students may book their next subject-2 or subject-3 exam, and which
// booked exams still wait for a result. Both rebuild the work table jx_yyksb
// and list it through the data module's qyycx.

#include "students/StudentExamSlots.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Tdbhouse;

enum class BookingQuery {
    FirstBooking,           // 学员约考查询, 是否补考 "否"
    Retake,                 // 学员约考查询, 是否补考 "是"
    RetakeAfterFailedFirst, // 科目考试没通过后超过10天 ...
};

// The date the waiting period of a candidate runs from: nullopt when the
// candidate is out of the question (subject passed, first exam already
// booked) or when no rule finds a base; such a candidate is never listed.
std::optional<QDate> BookingBaseDate(BookingQuery kind, const SubjectSlots &subject1, const SubjectSlots &subject,
                                     const QDate &today);

class ExamBookingService {
public:
    using Progress = std::function<void(int done, int total)>;

    explicit ExamBookingService(Tdbhouse &dbh) : m_dbh(dbh) {}

    // "科目2" gives 2, "科目3" gives 3, anything else 0.
    static int subjectOf(const QString &text);

    // Empties jx_yyksb, lists the candidates due for the booking after more
    // than waitingDays days and opens qyycx on them; returns the rows listed.
    // waitingDays must be a whole number of days, not negative: otherwise
    // ConversionError before anything is written.
    int runBooking(BookingQuery kind, int subject, const QString &waitingDays, const QDate &today,
                   const Progress &progress = {});
    // Empties jx_yyksb and lists one row per booked slot of the subject
    // without a result, for the same candidates; returns the rows listed.
    int runBookedNotExamined(int subject, const Progress &progress = {});

    // qyycx on the work table, in the order the rows were written.
    void openList();
    // The data module's student list on the one student of that ID number.
    void selectStudent(const QString &sfzh);

private:
    void openCandidates();
    template <class Body>
    int rebuild(const Progress &progress, Body body);

    Tdbhouse &m_dbh;
};
