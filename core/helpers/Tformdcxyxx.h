#pragma once
// Students as arrears customers; the caller fills qty.

#include "core/helpers/PickListDialog.h"

class Tformdcxyxx : public PickListDialog {
    Q_OBJECT
public:
    explicit Tformdcxyxx(QWidget *owner = nullptr);
};
