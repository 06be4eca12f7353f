/*
 * Declares the insurance list window, which plugs its own queries, dialogs and delete into the
 * hooks of VehicleRecordList.
 */
#pragma once
// "保险信息": insurance, second-level maintenance and rating records.

#include "basedata/VehicleRecordList.h"

class TFormbxcx : public VehicleRecordList {
    Q_OBJECT
public:
    explicit TFormbxcx(QWidget *parent = nullptr);
    ~TFormbxcx() override;

protected:
    void openDefault() override;
    void runQuery(const QString &plate, const QDate &from, const QDate &to) override;
    void runNewDialog() override;
    void runModifyDialog() override;
    void removeRecord(qint64 iid) override;
};

// The destructor resets this, provided it still points to the window being destroyed.
inline TFormbxcx *Formbxcx = nullptr;
