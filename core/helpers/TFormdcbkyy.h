#pragma once
// Retake reasons; loads the whole reason list itself and deletes by iid after asking.

#include "core/helpers/PickListDialog.h"

class TFormdcbkyy : public PickListDialog {
    Q_OBJECT
public:
    explicit TFormdcbkyy(QWidget *owner = nullptr);
};
