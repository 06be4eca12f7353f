#pragma once
// "修改保险": rewrites the list's current record; the coach name is not stored.

#include "basedata/InsuranceDialog.h"

class TFormxgbx : public InsuranceDialog {
    Q_OBJECT
public:
    explicit TFormxgbx(QWidget *owner = nullptr);

    // The combos and the fields from the list's current row.
    void fillFrom(db::Query &list);

protected:
    void save() override;
};
