#pragma once
// The statements of the repair records, cl_wbjlb.

#include "core/Database.h"

#include <QChar>
#include <QDate>

struct RepairRow {
    QString cphm;
    bool sflxby = false;
    QString xlcmc;
    QDate sxrq;
    QString jsr;
    QDate yjqcrq; // invalid: stored as Null
    QString sxyy, bz, jlxm;
    double sfje = 0;
};

class RepairRecords {
public:
    // Every repair, oldest first.
    static void openAll(db::Query &list);
    static void openQuery(db::Query &list, const QString &plate, const QDate &from, const QDate &to);
    static void insert(db::Query &qins, const RepairRow &r);
    static int update(db::Query &qins, qint64 iid, const RepairRow &r);
    static int remove(db::Query &qup, qint64 iid);

};
