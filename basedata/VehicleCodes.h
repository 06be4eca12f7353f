#pragma once
// The code and coach lists the vehicle windows offer in their combos.

#include "core/Database.h"

#include <QStringList>

class VehicleCodes {
public:
    // bmmc of the system codes of one category, in the order returned.
    static QStringList codeNames(db::Query &qcx, const QString &category);
    // Names of the coaches (sfjl "是"), in iid order.
    static QStringList coachNames(db::Query &qcx);
};
