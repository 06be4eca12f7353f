#pragma once
// Dates become text as year-month-day with dashes everywhere, whatever the
// operating system's own format is; several tables store these texts.

#include <QDate>
#include <QString>

inline QString DateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
