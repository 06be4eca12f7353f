#pragma once
// The frame of the vehicle dialogs: a form of labelled fields and the
// buttons 保存 (BitBtn1) and 返回 (BitBtn2).

#include "core/Database.h"

#include "core/EntryDialog.h"
#include <functional>

class QGridLayout;
class QPushButton;

class VehicleRecordDialog : public EntryDialog {
    Q_OBJECT
public:
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    void saveClick();
    // Called after a save reopened the list, so the list window shows it at once.
    std::function<void()> listReopened;
    // The iid of the row a modify dialog rewrites: the list's current row when it was filled.
    qint64 rowId = 0;

protected:
    VehicleRecordDialog(const QString &objectName, const QString &caption, QWidget *owner);
    virtual void save() = 0;
    void notifyListReopened();

    QGridLayout *m_form;
};
