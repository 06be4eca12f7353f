#pragma once
// Refunds on the older student table jx_xyb: the list with its refund total
// and the update that records a student's refund.

#include <QDate>
#include <QVariant>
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

// The fee standard sfbz of a row as stored: none when it is Null, blank or no
// number (old rows were often entered without one).
std::optional<double> feeStandard(const QVariant &sfbz);

// The amount's checks: empty, not an amount, zero, negative, more than the
// fee standard when there is one; the first failure's message.
std::optional<QString> checkAmount(const QString &amount, std::optional<double> sfbz);

// Records the refund on the row iid: tkje, ssje = sfbz - tkje (Null without a
// fee standard: what the school keeps is then unknown), the reason and the
// refunded flag. The amount must have passed checkAmount. Unless exactly
// that one row changes, nothing is written and DbError says why (student
// numbers of the old table are neither unique nor always filled in).
void record(Tdbhouse &dbh, const QVariant &iid, std::optional<double> sfbz, const QString &amount,
            const QString &reason);

} // namespace LegacyRefunds
