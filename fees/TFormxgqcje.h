#pragma once
// "修改期初金额": changes the amount of one opening balance.

#include "fees/OpeningBalances.h"

#include "core/EntryDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxgqcje : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxgqcje(QWidget *owner = nullptr);

    QLineEdit *Edit1; // 身份证号, read-only
    QLineEdit *Edit2; // 姓名, read-only
    QLineEdit *Edit3; // 期初金额
    QComboBox *ComboBox1; // 是否补考费, disabled
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    OpeningBalanceForm readForm() const;
    void saveClick();

private:
    OpeningBalances m_balances;
};
