#pragma once
// "新增保险": a new insurance, maintenance or rating record; stays open for the next one.

#include "basedata/InsuranceDialog.h"

class TFormxzbx : public InsuranceDialog {
    Q_OBJECT
public:
    explicit TFormxzbx(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void save() override;
};
