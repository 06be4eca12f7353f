#pragma once
// "修改年检": rewrites the list's current inspection or review record.

#include "basedata/InspectionDialog.h"

class TFormxgnj : public InspectionDialog {
    Q_OBJECT
public:
    explicit TFormxgnj(QWidget *owner = nullptr);

    // The office combo and the fields from the list's current row.
    void fillFrom(db::Query &list);

protected:
    void save() override;
};
