#pragma once
// "交费明细查询": the unvoided receipt lines by student name, dates and fee
// item, with their total. Runs only when 查询 is clicked.

#include "fees/FeeQueries.h"

#include <QDialog>

class DbGrid;
class QComboBox;
class PanelBar;
class QLineEdit;
class QPushButton;

class TFormjfmxcx : public QDialog {
    Q_OBJECT
public:
    explicit TFormjfmxcx(QWidget *owner = nullptr);
    ~TFormjfmxcx() override;

    QLineEdit *Edit1; // 学员姓名
    QLineEdit *Edit2; // 交费日期从
    QLineEdit *Edit3; // 到
    QPushButton *BitBtn1, *BitBtn2; // ">>>"
    QComboBox *ComboBox1; // 费用名称
    QPushButton *BitBtn3; // 查询
    QPushButton *BitBtn4; // 导出Excel
    QPushButton *BitBtn5; // 返回
    QPushButton *cx;      // the query, not shown
    DbGrid *DBGrid1;
    PanelBar *StatusBar1; // "合计金额", total

    void queryClick();
    void exportClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    FeeQueries m_queries;
    bool m_shown = false;
};
