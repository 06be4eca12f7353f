#pragma once
// Vehicles for the vehicle records; the caller fills qty. Its grid always presses select.

#include "core/helpers/PickListDialog.h"

class TFormdcclxx : public PickListDialog {
    Q_OBJECT
public:
    explicit TFormdcclxx(QWidget *owner = nullptr);
};
