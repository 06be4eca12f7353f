#pragma once
// "还款管理": one repayment of the ledger's current entry.

#include "fees/ArrearsService.h"

#include "core/EntryDialog.h"

class QLineEdit;
class QPushButton;

class TFormxzhk : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzhk(QWidget *owner = nullptr);

    // The entry, read-only.
    QLineEdit *Edit1; // 欠款单号
    QLineEdit *Edit2; // 姓名
    QLineEdit *Edit3; // 摘要
    QLineEdit *Edit4; // 本张单据总欠
    QLineEdit *Edit5; // 本张单据已还款
    QLineEdit *Edit6; // 联系电话
    QLineEdit *Edit7; // 身份证号
    // The repayment.
    QLineEdit *Edit8;  // 自动单号
    QLineEdit *Edit9;  // 手工单号
    QLineEdit *Edit10; // 还款金额
    QLineEdit *Edit11; // 还款摘要
    QLineEdit *Edit12; // 登记日期
    QPushButton *BitBtn1; // 选择 (memo)
    QPushButton *BitBtn2, *BitBtn3; // 保存, 返回

    // The iid of the entry repaid, as the ledger opened the dialog on it.
    qint64 entryRow = 0;

    RepaymentForm readForm() const;

    void saveClick();

private:
    ArrearsService m_service;
};
