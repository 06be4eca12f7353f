#include "students/ExamBookingService.h"

#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/TypedText.h"

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

// The slot the next booking follows: the first exam while retake 1 is free,
// else the retake before the first free one; -1 when nothing is booked or
// every retake slot is used.
int lastBookedBeforeFree(const SubjectSlots &s)
{
    if (!s.booked(1))
        return s.booked(0) ? 0 : -1;
    for (int n = 1; n < s.size() - 1; ++n)
        if (!s.booked(n + 1))
            return n;
    return -1;
}

} // namespace

std::optional<QDate> BookingBaseDate(BookingQuery kind, const SubjectSlots &subject1, const SubjectSlots &s,
                                     const QDate &today)
{
    if (s.passed())
        return std::nullopt;
    std::optional<QDate> base;
    switch (kind) {
    case BookingQuery::FirstBooking:
        if (s.booked(0))
            return std::nullopt;
        // the last booked subject-1 slot opens the way, whatever its result
        for (int slot = subject1.size() - 1; slot >= 0 && !base; --slot)
            if (subject1.booked(slot))
                base = subject1.dates[slot];
        break;
    case BookingQuery::Retake: {
        // not passed here, so a result in the last slot is a failed attempt;
        // a last slot without one is still waiting for its exam
        const int slot = lastBookedBeforeFree(s);
        if (slot >= 0 && !s.results[slot].isEmpty())
            base = s.dates[slot];
        break;
    }
    case BookingQuery::RetakeAfterFailedFirst:
        // the retakes' results are not looked at
        if (s.booked(0) && s.results[0] == kNo) {
            const int slot = lastBookedBeforeFree(s);
            if (slot >= 0)
                base = s.dates[slot];
        }
        break;
    }
    Q_UNUSED(today);
    return base;
}

int ExamBookingService::subjectOf(const QString &text)
{
    if (text == QStringLiteral("科目2"))
        return 2;
    if (text == QStringLiteral("科目3"))
        return 3;
    return 0;
}

void ExamBookingService::openList()
{
    db::Query &q = m_dbh.qyycx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from jx_yyksb order by iid "));
    q.open();
}

void ExamBookingService::selectStudent(const QString &sfzh)
{
    db::Query &q = m_dbh.qcxxyx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from xjx_xyb where sfzh= :sfzh"));
    q.setParam(QStringLiteral("sfzh"), sfzh);
    q.open();
}

void ExamBookingService::openCandidates()
{
    db::Query &q = m_dbh.qcxxyx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from xjx_xyb where (km1yyksjgf= :km1yyksjgf or km1bkksjgf1= :km1bkksjgf1 or "
                            "km1bkksjgf2= :km1bkksjgf2) and sflq= :sflq order by bmrq"));
    q.setParam(QStringLiteral("km1yyksjgf"), kYes);
    q.setParam(QStringLiteral("km1bkksjgf1"), kYes);
    q.setParam(QStringLiteral("km1bkksjgf2"), kYes);
    q.setParam(QStringLiteral("sflq"), kNo);
    q.open();
}

namespace {

// One row of jx_yyksb for the candidate at the current row of qcxxyx.
void insertBookingRow(db::Query &ins, const db::Query &student, const QVariant &km1gsj, const QString &sfbk,
                      const QString &scbkrq)
{
    ins.close();
    ins.clearParams();
    ins.clearSql();
    ins.addSql(QStringLiteral("insert into jx_yyksb(dabh,xyxm,bkcx,sfzh,lxdh,jlcph,km1gsj,sfbk,xb,scbkrq)"));
    ins.addSql(QStringLiteral(" values(:dabh,:xyxm,:bkcx,:sfzh,:lxdh,:jlcph,:km1gsj,:sfbk,:xb,:scbkrq)"));
    for (const char *field : {"dabh", "xyxm", "bkcx", "sfzh", "lxdh", "jlcph", "xb"}) {
        const QString f = QString::fromLatin1(field);
        ins.setParam(f, student.text(f));
    }
    ins.setParam(QStringLiteral("km1gsj"), km1gsj);
    ins.setParam(QStringLiteral("sfbk"), sfbk);
    ins.setParam(QStringLiteral("scbkrq"), scbkrq);
    ins.execSql();
}

} // namespace

template <class Body>
int ExamBookingService::rebuild(const Progress &progress, Body body)
{
    db::Query &list = m_dbh.qyycx;
    const bool listWasOpen = list.isOpen();
    // the list reads the work table lazily: not while it is rebuilt
    list.close();
    try {
        db::Transaction tx(m_dbh.adoacccon);
        db::Query &up = m_dbh.qup;
        up.close();
        up.clearParams();
        up.setSql(QStringLiteral("delete from jx_yyksb "));
        up.execSql();

        openCandidates();
        db::Query &students = m_dbh.qcxxyx;
        const int total = students.recordCount();
        if (progress)
            progress(0, total);
        for (int i = 0; i < total; ++i) {
            students.setRecNo(i);
            body(students);
            if (progress)
                progress(i + 1, total);
        }
        tx.commit();
    } catch (...) {
        // the work table kept its rows; show them again as they were
        if (listWasOpen)
            openList();
        throw;
    }
    openList();
    return list.recordCount();
}

int ExamBookingService::runBooking(BookingQuery kind, int subject, const QString &waitingDays, const QDate &today,
                                   const Progress &progress)
{
    // a wait of whole days, never negative: a negative one would list
    // students on the very day of their last exam
    const int days = TypedText::count(waitingDays, QStringLiteral("天数"));
    return rebuild(progress, [&](const db::Query &student) {
        const SubjectSlots km1 = SubjectSlots::read(student, 1);
        const SubjectSlots km = SubjectSlots::read(student, subject);
        const std::optional<QDate> base = BookingBaseDate(kind, km1, km, today);
        if (!base)
            return;
        if (base->daysTo(today) <= days)
            return;
        if (kind == BookingQuery::FirstBooking)
            insertBookingRow(m_dbh.qins, student, *base, kNo, QString());
        else
            insertBookingRow(m_dbh.qins, student, QVariant(), kYes, DateText(*base));
    });
}

int ExamBookingService::runBookedNotExamined(int subject, const Progress &progress)
{
    return rebuild(progress, [&](const db::Query &student) {
        // whether the subject was passed does not matter here
        const SubjectSlots km = SubjectSlots::read(student, subject);
        for (int slot = 0; slot < km.size(); ++slot)
            if (km.booked(slot) && km.results[slot].isEmpty())
                insertBookingRow(m_dbh.qins, student, QVariant(), kNo, DateText(km.dates[slot]));
    });
}
