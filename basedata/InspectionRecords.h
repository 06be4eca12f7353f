#pragma once
// The statements of the annual inspection (年检) and review (年审) records, cl_yjjlb.

#include "core/Database.h"

#include <QDate>

struct InspectionRow {
    QString cphm, njh;
    QDate njrq;
    double njfy = 0;
    QString cgsmc, jsr;
    QDate dqrq;
    QString bz, jlxm;
};

class InspectionRecords {
public:
    // "年检" for inspection mode, "年审" otherwise.
    static QString kind(bool inspectionMode);

    // The records of the kind inspected in the last 360 days, today included.
    static void openDefault(db::Query &list, bool inspectionMode, const QDate &today);
    // Plate prefix and kind; an invalid date sets no bound on njrq.
    static void openQuery(db::Query &list, const QString &plate, bool inspectionMode, const QDate &from,
                          const QDate &to);
    // The number is unique over both kinds.
    static bool numberUsed(db::Query &qcx, const QString &njh);
    static void insert(db::Query &qins, const InspectionRow &r, bool inspectionMode, const QString &operatorCode);
    // fs and sscd stay as stored; a changed due date sets sfcl to 否.
    static int update(db::Query &qins, qint64 iid, const InspectionRow &r, const QString &operatorCode);
    static int remove(db::Query &qup, qint64 iid);
};
