#pragma once
// The statements of the student register list: the default list, the 39
// criteria (each a condition over xjx_xyb with its bound value), the
// registration-date range, and the print buffer of the register print.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
class Query;
} // namespace db

namespace RegisterQuery {

// How the criterion's value V is bound as :v.
enum class Bind {
    None,     // V is not used
    Exact,    // V
    Prefix,   // V%
    Contains, // %V%
    Date,     // V as a date
};

struct Criterion {
    const char *text;      // item of the criteria combo
    const char *label;     // caption of the value's label
    Bind bind;
    const char *condition; // where-clause over xjx_xyb using :v
    // the same rows found through indexes (:v0 and :v1 bound too), when the
    // condition cannot use them; null when it can
    const char *indexed = nullptr;
};

int criterionCount(); // 39
const Criterion &criterion(int item);
// The item whose text equals the combo's text; -1 for any other text.
int criterionIndex(const QString &text);
QStringList criterionTexts();
bool isDateCriterion(int item);
// "包含", "车型", or empty when choosing the item leaves the label as it was.
QString labelOnChoose(int item);

// A list statement: condition and parameters, with its order.
struct Statement {
    QString where;       // empty: every student
    // the same rows by a condition the indexes serve, when the list's walks
    // its order instead; the count and the few-rows form use it
    QString countWhere;
    QVariantHash params;
    QString orderBy;
    QString sql() const;      // select * ...
    QString countSql() const; // select count(*) ...
    // select iid ... of the rows it lists, up to limit; empty for every student
    QString idsSql(int limit) const;
    // The same list with its rows' ids found first through countWhere (or
    // where) from an index, then the order's index walked taking only those
    // ids. For a few rows among many, cheaper than walking the order reading
    // every row.
    Statement throughIds() const;
};

// Up to a screen of rows are found in one pass, then fetched by their ids and
// sorted; up to FewRows the order's index is walked for their ids; more are
// found by walking the order reading the rows, one screen of them costing
// about as much.
constexpr int ScreenRows = 256;
constexpr int FewRows = 5000;

// Students registered from today - 1600 days to today, by name then date.
Statement defaultList(const QDate &today = QDate::currentDate());
// Every student by registration date (the query with no criterion chosen).
Statement allStudents();
// A criterion with the value V. False with *error set when V is refused
// (a date criterion with an empty value or a value that is no date).
bool criterionStatement(int item, const QString &v, Statement *out, QString *error);
// The advanced query: fileNo empty and licenceClass "所有" add no condition.
Statement dateRange(const QDate &from, const QDate &to, const QString &fileNo, const QString &licenceClass);

// Closes the list, gives it the statement (by the ids of a screenful or
// fewer, in the form of throughIds when it lists at most FewRows students) and
// opens it; returns the number of students the statement lists. The list's
// re-reads and re-opens below find the students again from s.
int run(db::Query &list, const Statement &s);
// Closes the list and opens it on s as it is.
void open(db::Query &list, const Statement &s);
// The statement run() gives the list for s, with the number of students s
// lists: the ids of up to ScreenRows students written into it (found and
// counted by one pass of idsSql), or listed() after the count statement.
Statement toShow(db::Connection &c, const Statement &s, int *count);
// The statement run() gives the list for s when s lists count students,
// more than a screenful: throughIds() up to FewRows, else s.
Statement listed(const Statement &s, int count);
// Re-opens the list on the statement run() gave it last, on the row of the
// student with this ID, or on its last row when the statement does not list
// him, without reading the rows ahead of that row. A list holding another
// statement is re-opened and moved to its last row the plain way.
void reopenOn(db::Query &list, const QString &sfzh);
// Re-opens the list on the statement run() gave it last, on the first row
// whose ID begins with idPrefix (case-insensitive), or on its first row when
// none does, likewise without reading the rows ahead. False, and the list
// untouched, when the list holds another statement.
bool reopenOnIdPrefix(db::Query &list, const QString &idPrefix);
// Reads the list again on the statement run() gave it last, from its current
// row on (placed by that row's keys as the list read them, not by reading the
// rows ahead) until it holds `rows` rows counted from the start. False, and
// nothing read, when the list holds another statement.
bool reread(db::Query &list, int rows);
// Rows the list's current statement lists (reopen-safe: counts with its SQL).
int count(db::Connection &c, const Statement &s);

// The exam date the register print shows for the list's current row under
// the chosen criterion and value.
QString printedExamDate(const db::Query &row, int item, const QString &v);
// Refills xjx_dyb with one row per listed student (xh 1, 2, ... in list
// order) in one transaction and moves the list back to its first row. Under
// an exam-date criterion whose value is no date it refuses (error set) before
// touching the buffer.
bool fillPrintBuffer(db::Connection &c, db::Query &list, int item, const QString &v, int *rows, QString *error);

} // namespace RegisterQuery
