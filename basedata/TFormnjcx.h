#pragma once
// "年检查询": the annual inspection or review records, as InspectionMode says.

#include "basedata/VehicleRecordList.h"

class TFormnjcx : public VehicleRecordList {
    Q_OBJECT
public:
    explicit TFormnjcx(QWidget *parent = nullptr);
    ~TFormnjcx() override;

    // The grid columns with the titles of the kind.
    static QVector<GridColumn> columnsFor(bool inspectionMode);

protected:
    void openDefault() override;
    void runQuery(const QString &plate, const QDate &from, const QDate &to) override;
    void runNewDialog() override;
    void runModifyDialog() override;
    void removeRecord(qint64 iid) override;
};

inline TFormnjcx *Formnjcx = nullptr;
