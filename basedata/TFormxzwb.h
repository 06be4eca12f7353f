#pragma once
// "新增维修": a new repair record.

#include "basedata/RepairDialog.h"

class TFormxzwb : public RepairDialog {
    Q_OBJECT
public:
    explicit TFormxzwb(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void save() override;
};
