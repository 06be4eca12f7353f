#pragma once
// 修改服务类型: changes the fee standard, service standard and remark of the
// list's current service type; name and initials stay.

#include "basedata/ServiceTypeDialog.h"

namespace db {
class Query;
}

class TFormxgfwlx : public ServiceTypeDialog {
    Q_OBJECT
public:
    explicit TFormxgfwlx(QWidget *parent = nullptr);
    // Fills the fields from the list's current row and remembers its iid.
    void loadFrom(db::Query &list);
    void okClick() override;

private:
    qint64 m_iid = 0;
};
