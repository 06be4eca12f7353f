#pragma once
// 学员考试情况查询 without its window: every exam slot dated within a range
// becomes a row of the work table x_ksjgb, which is then listed (qtjcx) and
// counted, optionally for one subject.

#include <QString>
#include <functional>

class Tdbhouse;

struct ExamResultsFilter {
    QString name;    // start of xyxm or of pyzjh
    QString from;    // 考试日期从
    QString to;      // 到
    QString fileNo;  // dabh, exact
    QString coach;   // start of jlxm or jlxm3
    QString subject; // start of kmmc
};

struct ExamResultsCounts {
    int total = 0;  // listed rows (a result that is not empty)
    int passed = 0; // "是"
    int failed = 0; // "否"
};

class ExamResultsService {
public:
    using Progress = std::function<void(int done, int total)>;

    explicit ExamResultsService(Tdbhouse &dbh) : m_dbh(dbh) {}

    // Rebuilds x_ksjgb in one transaction, opens qtjcx on it and counts.
    // A date field that is no date stops the run (ConversionError) before
    // anything is kept; an empty one sets no bound.
    ExamResultsCounts run(const ExamResultsFilter &f, const QString &operatorCode, const Progress &progress = {});

    // P / T rounded to four decimals, as a percentage: "66.67%", "50%".
    static QString passRateText(int passed, int total);

private:
    int count(const QString &subjectLike, const QString &result);

    Tdbhouse &m_dbh;
};
