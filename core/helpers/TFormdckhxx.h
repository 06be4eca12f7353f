#pragma once
// Vehicles for the coach editor's car plate; the caller fills qdckh.

#include "core/helpers/PickListDialog.h"

class TFormdckhxx : public PickListDialog {
    Q_OBJECT
public:
    explicit TFormdckhxx(QWidget *owner = nullptr);
};
