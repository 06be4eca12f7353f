#pragma once
// "教练信息修改": edits the coach at the current row of the list; number and
// name stay as they are.

#include "basedata/CoachDialog.h"

class TFormxgjl : public CoachDialog {
    Q_OBJECT
public:
    explicit TFormxgjl(QWidget *owner = nullptr);

    // Fills the dialog from the current row of q (the list): code lists,
    // every column, the stored photo; the photo path starts empty.
    void prepareFrom(db::Query &q);
    qint64 rowId() const { return m_iid; }

    void saveClick() override;

private:
    qint64 m_iid = -1;
};
