#pragma once
// Vehicles for the vehicle records; the caller fills qty. Its grid always presses select.

#include "core/helpers/PickListDialog.h"

class QLineEdit;

class TFormdcclxx : public PickListDialog {
    Q_OBJECT
public:
    explicit TFormdcclxx(QWidget *owner = nullptr);

    // Lists the vehicles whose plate starts with the plate field's text; on Yes
    // writes the chosen plate and its user into the fields. True when a vehicle was taken.
    static bool pickInto(QWidget *owner, QLineEdit *plate, QLineEdit *coach);
};
