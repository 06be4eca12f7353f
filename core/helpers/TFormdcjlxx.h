#pragma once
// Coaches; loads every coach itself.

#include "core/helpers/PickListDialog.h"

class TFormdcjlxx : public PickListDialog {
    Q_OBJECT
public:
    explicit TFormdcjlxx(QWidget *owner = nullptr);
};
