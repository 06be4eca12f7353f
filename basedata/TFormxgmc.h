#pragma once
// 编辑费用名称: the modify dialog of a fee item.

#include "core/EntryDialog.h"

class QComboBox;
class QLineEdit;

class TFormxgmc : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxgmc(QWidget *owner = nullptr);

    QLineEdit *Edit1; // 费用名称
    QLineEdit *Edit2; // 拼音助记符 (follows the name until typed)
    QComboBox *ComboBox1; // 单位
    QLineEdit *Edit3; // 单价

    // 确定: a refused name or price keeps the dialog open as typed.
    void okClick();

private:
    bool m_initialsTyped = false;
};
