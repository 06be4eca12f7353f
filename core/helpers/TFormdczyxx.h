#pragma once
// Memo phrases; the caller fills qzy. Deletes without asking.

#include "core/helpers/PickListDialog.h"

class TFormdczyxx : public PickListDialog {
    Q_OBJECT
public:
    explicit TFormdczyxx(QWidget *owner = nullptr);
};
