/*
 * Builds the next receipt number from the day, the current operator's id and a three-digit serial,
 * without reserving it in jx_fyb.
 */
#include "fees/FeeDeps.h"

#include "core/Tdbhouse.h"
#include "core/LoginState.h"

#include <QDate>

namespace FeeDeps {

QString newFeeNo()
{
    QString d = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString stem = QStringLiteral("CW") + d.mid(2, 2) + d.mid(5, 2) + d.mid(8, 2) + CurrentOperatorId;
    db::Query &q = dbhouse->qlsh;
    q.close();
    q.setSql(QStringLiteral("select max(djh) as expr1000 from jx_fyb where djh like :djh"));
    q.setParam(QStringLiteral("djh"), stem + QStringLiteral("%"));
    q.open();
    QString max = q.text(QStringLiteral("expr1000"));
    q.close();
    if (max.isEmpty())
        return stem + QStringLiteral("001");
    // The serial is read from position 11, so the stem must be eleven characters long; a highest
    // number ending in 007 gives 008.
    return stem + QString::number(max.mid(11, 3).toInt() + 1).rightJustified(3, QLatin1Char('0'));
}

} // namespace FeeDeps
