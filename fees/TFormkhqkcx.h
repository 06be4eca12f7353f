#pragma once
// "欠款还款管理": the arrears ledger, entries above and the repayments of the
// entry under the cursor below.

#include "fees/ArrearsService.h"

#include <QWidget>

class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

class TFormkhqkcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormkhqkcx(QWidget *parent = nullptr);
    ~TFormkhqkcx() override;

    QLineEdit *Edit1;              // 客户名称
    QLineEdit *Edit2, *Edit3;      // 登记日期从, 到
    QPushButton *SpeedButton1, *SpeedButton2;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3; // 所有, 已付清, 未付清
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    QPushButton *BitBtn7, *BitBtn8, *BitBtn9; // 新增还款, 删除还款, 导出还款
    DbGrid *DBGrid1, *DBGrid2;
    QStatusBar *StatusBar1;        // kept hidden
    QVector<QLabel *> panels;      // "余欠款金额：", value, "已还款金额：", value

    ArrearsFilter filter() const;

    void queryClick();
    void newClick();
    void modifyClick();
    void deleteClick();
    void exportClick();
    void newRepaymentClick();
    void deleteRepaymentClick();
    void exportRepaymentsClick();
    void gridClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool listHasRows() const;
    void loadRepayments();
    void statusRefresh();
    // After a dialog re-opened the list: show it and go back to SelectedArrearsNo.
    void relocate();

    ArrearsService m_service;
    bool m_shown = false;
};

inline TFormkhqkcx *Formkhqkcx = nullptr;
