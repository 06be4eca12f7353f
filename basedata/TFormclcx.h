#pragma once
// "车辆查询信息": the vehicle register.

#include "basedata/VehicleRecordList.h"

class TFormclcx : public VehicleRecordList {
    Q_OBJECT
public:
    explicit TFormclcx(QWidget *parent = nullptr);
    ~TFormclcx() override;

    // The register asks on an empty list as well.
    void deleteClick() override;

protected:
    void openDefault() override;
    void runQuery(const QString &plate, const QDate &from, const QDate &to) override;
    void runNewDialog() override;
    void runModifyDialog() override;
    void removeRecord(qint64 iid) override;
};

inline TFormclcx *Formclcx = nullptr;
