#pragma once
// "车辆信息修改": the current vehicle of the list; the plate is read-only.

#include "basedata/VehicleEditDialog.h"

class TFormxgcl2 : public VehicleEditDialog {
    Q_OBJECT
public:
    explicit TFormxgcl2(QWidget *owner = nullptr);

    // Combos from the codes and coaches, fields from the list's current row
    // (empty when the list has none).
    void fillFrom(db::Query &list);

protected:
    void save() override;
};
