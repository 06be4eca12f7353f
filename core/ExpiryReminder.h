#pragma once
// Students whose registration is about to run out: licence not collected and
// registered at least 1096 - lead days ago. The registration-expiry window
// applies the same rule to its list.

#include <QDate>
#include <QString>

class Tdbhouse;
namespace db {
class Query;
}

namespace ExpiryReminder {
constexpr int RegistrationDays = 1095;

// Lead days from the setting text; an invalid text is set to "0" in place.
int leadDays(QString &setting);
// Latest registration date that is due: today + lead - 1096 days.
QDate latestDueDate(const QDate &today, int leadDays);
// Opens q on the students due: the statement both the count and the
// registration-expiry list run.
void openDue(db::Query &q, int leadDays, const QDate &today);
// Runs the reminder query through dbhouse's qts and returns the number of
// students due, -1 when the query failed. qts is closed again.
int countDue(Tdbhouse &dbh, int leadDays, const QDate &today);
QString noticeTitle();
QString noticeText(int count);
} // namespace ExpiryReminder
