#pragma once
// The statements of the three progress and summary lists: a coach's students
// in the register, and the legacy table jx_xyb in progress and in summary.
// A date text that is no date throws ConversionError before the list is touched.

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace ProgressQueries {

enum class CoachFilter { All, Finished, Unfinished };

struct CoachCriteria {
    QString name; // name or pinyin initials, prefix
    QString from, to;
    QString coach; // subject two or subject three
    CoachFilter filter = CoachFilter::All;
};
// qcxxyx: the coach's students, ordered by name and registration date.
void openCoachStudents(db::Query &list, const CoachCriteria &c);

struct LegacyProgressCriteria {
    QString name;
    QString from, to;
    QString dah;   // file number, exact
    QString coach; // exact
};
// qjdcx when the window is shown: the period only, students not finished.
void openLegacyProgressPeriod(db::Query &list, const QDate &from, const QDate &to);
// qjdcx by "查询": students "否" or "在训" only.
void openLegacyProgress(db::Query &list, const LegacyProgressCriteria &c);

enum class SummaryFilter { Passed, Unfinished, All };
struct SummaryCriteria {
    QString name;
    QString from, to;
    QString sfzh, fwlb, xxcx, sflqjz; // exact, empty: any
    SummaryFilter filter = SummaryFilter::All;
};
// qhzcx when the window is shown: the period only.
void openSummaryPeriod(db::Query &list, const QDate &from, const QDate &to);
void openSummary(db::Query &list, const SummaryCriteria &c);

// The look-ups of the summary's combos.
QStringList serviceTypes(db::Query &q);
QStringList learningVehicleTypes(db::Query &q);

} // namespace ProgressQueries
