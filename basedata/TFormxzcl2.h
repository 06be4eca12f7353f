#pragma once
// "新增车辆": stays open for the next vehicle after each save.

#include "basedata/VehicleEditDialog.h"

class TFormxzcl2 : public VehicleEditDialog {
    Q_OBJECT
public:
    explicit TFormxzcl2(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void save() override;
};
