#pragma once
// "新增费用": the expense voucher dialog, for new vouchers one after another
// and for changing one. Its openers prepare it; its save re-opens qfyzc.

#include "fees/ExpenseService.h"

#include "core/EntryDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzfy : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzfy(QWidget *owner = nullptr);

    QLineEdit *Edit1; // 单据编号
    QLineEdit *Edit2; // 单据日期
    QPushButton *SpeedButton1; // >>>
    QLineEdit *Edit3; // 经手人
    QComboBox *ComboBox1; // 申请人
    QComboBox *ComboBox2; // 费用类型
    QLineEdit *Edit4; // 金额
    QLineEdit *Edit5; // 身份证号
    QLineEdit *Edit6; // 备注
    QLineEdit *Edit7; // licence class, not shown
    QPushButton *BitBtn1, *BitBtn2; // 保存, 返回
    QPushButton *BitBtn3;           // print, not shown

    ExpenseForm readForm() const;

    // What every opener does: a fresh number, today, the operator, the two
    // combos' items (types: nullopt keeps the built-in ones) and empty texts.
    // withNumber false: a modify, whose stored number replaces the preset one.
    void prepareNew(const QStringList &applicants, const std::optional<QStringList> &types, bool withNumber = true);
    // The modify: the fields of a stored voucher over a prepared dialog; its
    // save replaces that voucher, the stored row given.
    void loadVoucher(const ExpenseForm &f, qint64 row);

    void saveClick();
    void printClick();

private:
    void focusField(const ExpenseProblem &p);

    ExpenseService m_service;
    SaveMode m_mode = SaveMode::New; // a loaded voucher is modified, anything else is new
    qint64 m_row = 0;
};
