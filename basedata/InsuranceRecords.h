#pragma once
// The statements of the insurance, second-level maintenance and rating records, cl_bxjlb.

#include "core/Database.h"

#include <QDate>

struct InsuranceRow {
    QString cphm, bsdh;
    QDate tbrq;
    QString bszl, bsgsmc;
    double tbje = 0;
    QString jsr;
    QDate dqrq;
    QString bz, jlxm;
};

class InsuranceRecords {
public:
    // The fixed item types offered after the codes of "保险种类".
    static QStringList fixedItemTypes();

    // The records dated between today minus days and today.
    static void openDefault(db::Query &list, const QDate &today, int days = 360);
    static void openQuery(db::Query &list, const QString &plate, const QDate &from, const QDate &to);
    static void insert(db::Query &qins, const InsuranceRow &r, const QString &operatorCode);
    // czy stays as stored; sscd becomes empty; a changed due date sets sfcl to 否.
    static int update(db::Query &qins, qint64 iid, const InsuranceRow &r);
    // The record and its detail rows in cl_xhmxb, together.
    static void remove(db::Connection &c, db::Query &qup, qint64 iid);
};
