#pragma once
// "修改维修": rewrites the list's current repair; the coach name is kept.

#include "basedata/RepairDialog.h"

class TFormxgwb : public RepairDialog {
    Q_OBJECT
public:
    explicit TFormxgwb(QWidget *owner = nullptr);

    // The workshop combo and the fields from the list's current row.
    void fillFrom(db::Query &list);

protected:
    void save() override;
};
