#pragma once
// Students; the caller fills qdcxy. The first column numbers the rows.

#include "core/helpers/PickListDialog.h"

class TFormdcxy : public PickListDialog {
    Q_OBJECT
public:
    explicit TFormdcxy(QWidget *owner = nullptr);
};
