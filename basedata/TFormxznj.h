#pragma once
// "新增年检": a new inspection or review record; stays open for the next one.

#include "basedata/InspectionDialog.h"

class TFormxznj : public InspectionDialog {
    Q_OBJECT
public:
    explicit TFormxznj(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void save() override;

private:
    void clearFields();
};
