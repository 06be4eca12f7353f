#pragma once
// 班型设置: class types and their tuition.

#include "core/ListWindow.h"

class QLineEdit;
class QPushButton;

class TFormbjgl : public ListWindow {
    Q_OBJECT
public:
    explicit TFormbjgl(QWidget *parent = nullptr);
    ~TFormbjgl() override;

    QLineEdit *Edit1;     // 班型名称
    QLineEdit *Edit2;     // 金额
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 删除
    QPushButton *BitBtn3; // 返回

    void openList();
    void save();   // "保存"
    void remove(); // "删除"

protected:
    void firstShown() override;
};

inline TFormbjgl *Formbjgl = nullptr;
