#pragma once
// Fee items; the caller fills qdcsp. Its select button wants a row, its grid always presses select.

#include "core/helpers/PickListDialog.h"

class TFormdcsp : public PickListDialog {
    Q_OBJECT
public:
    explicit TFormdcsp(QWidget *owner = nullptr);
};
