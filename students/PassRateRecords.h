#pragma once
// Pass-rate records jx_hgtjb: the arithmetic of the edit dialog, its checks
// and save, the list query with its totals, and the delete.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Tdbhouse;

namespace db {
class Query;
}

namespace PassRateRecords {

// The dialog's four count fields as texts (Edit2 .. Edit5).
struct Counts {
    QString total, passed, failed, rate;
};

// The recompute: empty total becomes "1", other empty fields "0"; failed :=
// total - passed; rate := RoundTo(passed / total, 4) * 100. Stops quietly at
// the first value it cannot compute and leaves the rest as they were.
void recompute(Counts &c);

struct Record {
    QString number; // djh
    QString coach;  // jlxm
    Counts counts;
    QString date;   // drq
    QString subject; // kmmc
    QString branch;  // fdmc
    QVariant iid;    // the row a change rewrites; null for a new record
};

enum class Field { Coach, Total, Passed, Failed, Rate, Date, Subject, Branch };
struct Problem {
    QString message;
    Field field;
};

// The checks in the order the dialog makes them, then the counts (whole, not
// negative, passed not above the total), the failed count and the rate
// agreeing with them, and the date; the first failure.
std::optional<Problem> validate(const Record &r);

// Rewrites the record's row (by iid) or adds it, in one transaction; a new
// record whose number one stored row already holds replaces that row. The
// record must have passed validate(); a refused value throws ConversionError
// and nothing is written. True when a row was rewritten.
bool save(Tdbhouse &dbh, Record r);

// Distinct stored subjects / branch schools, ordered.
QStringList subjects(db::Query &q);
QStringList branches(db::Query &q);

struct Criteria {
    QString coach; // prefix
    QString from, to;
    QString subject; // exact, empty: any
    QString branch;  // "所有": any
};

struct Totals {
    double total = 0, passed = 0, failed = 0;
    double rate = 0; // percent, rounded to two decimals
};

// Opens the list (qhgtj) ordered by number and sums the same records through
// qsum, which is closed again.
Totals openList(Tdbhouse &dbh, const Criteria &c);
// The status panels 1, 3, 5 and 7.
QStringList totalsTexts(const Totals &t);

// Deletes the list's current record by iid; false on a closed or empty list.
bool deleteCurrent(Tdbhouse &dbh);

} // namespace PassRateRecords
