#pragma once
// "费用支出管理": the expense voucher list with its query bar and total.

#include "fees/ExpenseService.h"

#include <QWidget>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TFormfyzcgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormfyzcgl(QWidget *parent = nullptr);
    ~TFormfyzcgl() override;

    QLineEdit *Edit1;         // 申请人姓名
    QLineEdit *Edit2, *Edit3; // 日期从, 到
    QPushButton *SpeedButton1, *SpeedButton2;
    QComboBox *ComboBox1;     // 费用类别
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    DbGrid *DBGrid1;
    QStatusBar *StatusBar1;
    QVector<QLabel *> panels; // "合计支出金额：", total

    ExpenseFilter filter() const;

    void queryClick();
    void newClick();
    void modifyClick();
    void deleteClick();
    void exportClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool listHasRows() const;

    ExpenseService m_service;
    bool m_shown = false;
};

inline TFormfyzcgl *Formfyzcgl = nullptr;
