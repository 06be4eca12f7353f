#pragma once
// "费用支出管理": the expense voucher list with its query bar and total.

#include "core/ListWindow.h"
#include "fees/ExpenseService.h"

class QComboBox;

class TFormfyzcgl : public ListWindow {
    Q_OBJECT
public:
    explicit TFormfyzcgl(QWidget *parent = nullptr);
    ~TFormfyzcgl() override;

    QLineEdit *Edit1;         // 申请人姓名
    QLineEdit *Edit2, *Edit3; // 日期从, 到
    QComboBox *ComboBox1;     // 费用类别
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;

    ExpenseFilter filter() const;

    void queryClick();
    void newClick();
    void modifyClick();
    void deleteClick();
    void exportClick();

    // The total of the vouchers listed.
    void refreshTotals() override;

protected:
    void firstShown() override;

private:
    ExpenseService m_service;
    ExpenseFilter m_listed; // the conditions the list was last opened with
};

inline TFormfyzcgl *Formfyzcgl = nullptr;
