/*
 * Turns the lead-days setting into a cut-off date, runs the due-students query against it, and
 * supplies the count and wording of the reminder.
 */
#include "core/ExpiryReminder.h"

#include "core/Tdbhouse.h"

int ExpiryReminder::leadDays(QString &setting)
{
    bool ok = false;
    int n = setting.toInt(&ok);
    if (!ok) {
        setting = QStringLiteral("0");
        return 0;
    }
    return n;
}

QDate ExpiryReminder::latestDueDate(const QDate &today, int leadDays)
{
    // A lead of 30 gives today - 1066 days; a larger lead moves the cut-off later and takes in
    // more students.
    return today.addDays(qint64(leadDays) - RegistrationDays - 1);
}

void ExpiryReminder::openDue(db::Query &q, int leadDays, const QDate &today)
{
    q.close();
    q.clearSql();
    q.clearParams();
    q.addSql(QStringLiteral("select * from xjx_xyb where sflq= :sflq  and bmrq<= :bmrq  "));
    q.setParam(QStringLiteral("sflq"), QStringLiteral("否"));
    q.setParam(QStringLiteral("bmrq"), latestDueDate(today, leadDays));
    q.open();
}

int ExpiryReminder::countDue(Tdbhouse &dbh, int leadDays, const QDate &today)
{
    db::Query &q = dbh.qts;
    int count = -1;
    try {
        // This replaces the statement and parameters qts held, so a caller can't keep a result
        // open in it across the call.
        openDue(q, leadDays, today);
        count = q.recordCount();
    } catch (const db::DbError &) {
        count = -1;
    }
    q.close();
    return count;
}

QString ExpiryReminder::noticeTitle()
{
    return QStringLiteral("到期提示(学员3年快到期)");
}

QString ExpiryReminder::noticeText(int count)
{
    return QStringLiteral("到期提示:") + QString::number(count) + QStringLiteral("位学员快到期，请点击进入")
        + QStringLiteral("\n\n");
}
