#pragma once
// "欠款还款管理": the arrears ledger, entries above and the repayments of the
// entry under the cursor below.

#include "core/ListWindow.h"
#include "fees/ArrearsService.h"

class QRadioButton;

class TFormkhqkcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormkhqkcx(QWidget *parent = nullptr);
    ~TFormkhqkcx() override;

    QLineEdit *Edit1;              // 客户名称
    QLineEdit *Edit2, *Edit3;      // 登记日期从, 到
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3; // 所有, 已付清, 未付清
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    QPushButton *BitBtn7, *BitBtn8, *BitBtn9; // 新增还款, 删除还款, 导出还款
    DbGrid *DBGrid2;
    // StatusBar1, kept hidden: "余欠款金额：", value, "已还款金额：", value

    ArrearsFilter filter() const;

    void queryClick();
    void newClick();
    void modifyClick();
    void deleteClick();
    void exportClick();
    void newRepaymentClick();
    void deleteRepaymentClick();
    void exportRepaymentsClick();

    // The repaid and the remaining amount of the entry under the cursor.
    void refreshTotals() override;

protected:
    void firstShown() override;
    // The entry under the cursor becomes SelectedArrearsNo; its repayments below.
    void showCurrentRow() override;

private:
    // The iid of the entry under the cursor; 0 on an empty list.
    qint64 currentEntry() const;
    void loadRepayments();
    // After the list was re-opened: back to the entry of that row, else of that number.
    void relocateEntry(const QString &number, qint64 row = 0);
    // The question before the entry of that row goes; under a shared number
    // it names the customer and the repayments that go with it.
    QString deleteQuestion(const QString &number, qint64 row);

    ArrearsService m_service;
};

inline TFormkhqkcx *Formkhqkcx = nullptr;
