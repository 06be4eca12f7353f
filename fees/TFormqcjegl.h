#pragma once
// "学员使用软件前已交费用管理(期初金额)": the opening balances list with new,
// modify (not shown), delete and export.

#include "fees/OpeningBalances.h"

#include <QWidget>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormqcjegl : public QWidget {
    Q_OBJECT
public:
    explicit TFormqcjegl(QWidget *parent = nullptr);
    ~TFormqcjegl() override;

    QLineEdit *Edit1;     // 身份证号或姓名
    QComboBox *ComboBox1; // 是否补考费
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 修改, not shown
    QPushButton *BitBtn4; // 删除
    QPushButton *BitBtn5; // 导出Excel
    QPushButton *BitBtn6; // 返回
    DbGrid *DBGrid1;
    QLabel *StatusPanel[4];

    void queryClick();
    void newClick();
    void modifyClick();
    void deleteClick();
    void exportClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    OpeningBalances m_balances;
    bool m_shown = false;
};

inline TFormqcjegl *Formqcjegl = nullptr;
