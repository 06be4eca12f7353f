#pragma once
// The statements of the vehicle register (jx_clb).

#include "core/Database.h"

#include <QDate>

struct VehicleRow {
    QString cphm, cx, clmc;
    QDate gmrq; // invalid: stored as Null
    QString fdjh, cjh, syr, pl, bz, clys;
};

class VehicleRegister {
public:
    // Plate prefix; an invalid date sets no bound on djrq.
    static void openList(db::Query &list, const QString &plate, const QDate &from, const QDate &to);
    static void insert(db::Query &qins, const VehicleRow &v, const QDate &today);
    // Keyed by the row's iid: two vehicles may share a plate.
    static int update(db::Query &qup, qint64 iid, const VehicleRow &v);
    static int remove(db::Query &qdel, qint64 iid);
};
