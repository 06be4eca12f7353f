#pragma once
// "交费统计": the income receipts summed per payer, ID number and day, with
// the grouped list printed through TFormgzsckbbtong1.

#include "fees/FeeQueries.h"

#include <QDialog>

class DbGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxyjftj : public QDialog {
    Q_OBJECT
public:
    explicit TFormxyjftj(QWidget *owner = nullptr);

    QLineEdit *Edit1; // 学生姓名或身份证号
    QLineEdit *Edit2; // 交费日期从
    QLineEdit *Edit3; // 到
    QPushButton *BitBtn1, *BitBtn2; // ">>>"
    QComboBox *ComboBox1; // 是否补考费
    QPushButton *BitBtn3; // 查询
    QPushButton *BitBtn4; // 导出
    QPushButton *BitBtn5; // 打印预览
    QPushButton *BitBtn6; // 返回
    QPushButton *cx;      // the query, not shown
    DbGrid *DBGrid1;

    void queryClick();
    void exportClick();
    void previewClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    FeeQueries m_queries;
    bool m_shown = false;
};
