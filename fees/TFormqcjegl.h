#pragma once
// "学员使用软件前已交费用管理(期初金额)": the opening balances list with new,
// modify (not shown), delete and export.

#include "core/ListWindow.h"
#include "fees/OpeningBalances.h"

class QComboBox;

class TFormqcjegl : public ListWindow {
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

    void queryClick();
    void newClick();
    void modifyClick();
    void deleteClick();
    void exportClick();

    // 总人数 and 总金额 of the balances listed.
    void refreshTotals() override;

protected:
    void firstShown() override;

private:
    OpeningBalances m_balances;
    // the conditions the list was last opened with
    QString m_text, m_kind;
};

inline TFormqcjegl *Formqcjegl = nullptr;
