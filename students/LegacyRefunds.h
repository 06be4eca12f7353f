#pragma once
// Refunds on the older student table jx_xyb: the list with its refund total
// and the update that records a student's refund.

#include <QDate>
#include <QString>
#include <optional>

class Tdbhouse;

namespace LegacyRefunds {

enum class Refunded { Yes, No, All };

struct Criteria {
    QString text;     // name or pinyin-initials prefix
    QString from, to; // registration date bounds; empty sets none
    QString idNumber; // exact; empty sets none
    Refunded refunded = Refunded::All;
};

struct ListTotals {
    int count = 0;
    QString total = QStringLiteral("0");
};

// The list as the window first shows it: registered within the last 180 days.
int openDefault(Tdbhouse &dbh, const QDate &today);

// Opens qtkcx on the criteria and sums the refunds through qsum. A date bound
// that is no date stops before anything runs, with its message in problem.
std::optional<ListTotals> run(Tdbhouse &dbh, const Criteria &c, QString *problem);

// The amount's checks: empty, not a number, zero; the first failure's message.
std::optional<QString> checkAmount(const QString &amount);

// Records the refund of the student numbered xybh: tkje, ssje = sfbz - tkje,
// the reason and the refunded flag. The amount must have passed checkAmount.
void record(Tdbhouse &dbh, const QString &xybh, double sfbz, const QString &amount, const QString &reason);

} // namespace LegacyRefunds
