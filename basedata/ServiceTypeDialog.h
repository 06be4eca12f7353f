#pragma once
// The fields the new and modify service-type dialogs share.

#include "basedata/ServiceTypes.h"

#include "core/EntryDialog.h"

class QLineEdit;
class QPushButton;

class ServiceTypeDialog : public EntryDialog {
    Q_OBJECT
public:
    QLineEdit *Edit2;     // 类型名称
    QLineEdit *Edit3;     // 拼音助记符
    QLineEdit *Edit4;     // 收费标准
    QLineEdit *Edit5;     // 服务标准
    QLineEdit *Edit6;     // 备注
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    virtual void okClick() = 0;

protected:
    ServiceTypeDialog(const char *objectName, const QString &title, QWidget *parent);
    ServiceTypes::Entry entry() const;
    // Checks the fields; the first refusal ends the handler.
    void validate(bool checkDuplicate);
    // The owning list reopened its query: grid and count follow.
    void listReopened();
};
