/*
 * Declares the repair list as a set of overrides for VehicleRecordList, plus a global pointer that
 * the destructor resets if it names this window.
 */
#pragma once
// "维修信息管理": the repair records.

#include "basedata/VehicleRecordList.h"

class TFormwbcx : public VehicleRecordList {
    Q_OBJECT
public:
    explicit TFormwbcx(QWidget *parent = nullptr);
    ~TFormwbcx() override;

protected:
    void openDefault() override;
    void runQuery(const QString &plate, const QDate &from, const QDate &to) override;
    void runNewDialog() override;
    void runModifyDialog() override;
    void removeRecord(qint64 iid) override;
};

inline TFormwbcx *Formwbcx = nullptr;
