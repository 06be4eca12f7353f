#pragma once
// "新增期初金额": records new opening balances one after another.

#include "fees/OpeningBalances.h"

#include "core/EntryDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzqcje : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzqcje(QWidget *owner = nullptr);

    QLineEdit *Edit1; // 身份证号
    QPushButton *BitBtn3; // ">>>" student look-up
    QLineEdit *Edit2; // 姓名
    QLineEdit *Edit3; // 期初金额
    QComboBox *ComboBox1; // 是否补考费
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    OpeningBalanceForm readForm() const;
    void lookUpClick();
    void saveClick();

private:
    OpeningBalances m_balances;
};
