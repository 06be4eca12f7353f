#pragma once
// The due-date lists of the vehicle reminders and the processed flag sfcl.

#include "core/Database.h"
#include "core/helpers/TypedText.h"

#include <QDate>
#include <optional>

class VehicleReminders {
public:
    // today plus the lead days (negative days reach into the past).
    static QDate dueLimit(const QDate &today, int leadDays);
    // The lead days typed: whole, with a sign (negative days reach into the past).
    static TypedText::NumberRule leadDaysRule();
    // today plus the lead days typed; a text that is no whole number, or days
    // beyond what a date can hold, throw ConversionError naming the text.
    static QDate dueLimit(const QDate &today, const QString &leadDays);

    // Insurance records due on or before limit with the processed flag, earliest due first.
    static void openInsuranceDue(db::Query &q, const QDate &limit, const QString &sfcl);
    // Inspection (年检) records due on or before limit with the processed flag.
    static void openInspectionDue(db::Query &q, const QDate &limit, const QString &sfcl);
    // Review (年审) records due on or before limit, processed or not.
    static void openReviewDue(db::Query &q, const QDate &limit);

    static int setInsuranceProcessed(db::Query &qup, qint64 iid, bool processed);
    static int setInspectionProcessed(db::Query &qup, qint64 iid, bool processed);
};
