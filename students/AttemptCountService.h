#pragma once
// 学员考试次数查询 without its window: how many slots of each subject a
// student has dated, one row per ID number in the work table x_kscsb,
// listed through qcscx.

#include <QString>
#include <functional>

class Tdbhouse;
struct SubjectSlots;

struct AttemptFilter {
    QString search; // part of xyxm or of sfzh
    QString from;   // 报名日期从; empty: no bound
    QString to;     // 到; empty: no bound
};

// Slots of the subject dated with a real date: Null and 1899-12-30 do not count.
int AttemptCount(const SubjectSlots &s);

class AttemptCountService {
public:
    using Progress = std::function<void(int done, int total)>;

    explicit AttemptCountService(Tdbhouse &dbh) : m_dbh(dbh) {}

    // Rebuilds x_kscsb in one transaction and opens qcscx on it; returns the
    // rows listed. A date field that is no date stops it before the students
    // are read (ConversionError), and the table keeps its rows.
    int run(const AttemptFilter &f, const Progress &progress = {});

private:
    Tdbhouse &m_dbh;
};
