#pragma once
// 学习车型: the learner-vehicle types with new, delete and export.

#include "core/ListWindow.h"

class QLineEdit;
class QPushButton;

class TFormxxcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxxcx(QWidget *parent = nullptr);
    ~TFormxxcx() override;

    QLineEdit *Edit1;     // 学习车型
    QLineEdit *Edit2;     // 收费标准
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 删除
    QPushButton *BitBtn4; // 导出Excel
    QPushButton *BitBtn5; // 返回

    void searchClick();
    void newClick();
    void deleteClick();
    void exportClick();

protected:
    void firstShown() override;
};

inline TFormxxcx *Formxxcx = nullptr;
