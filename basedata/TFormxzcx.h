#pragma once
// 新增学习车型: adds learner-vehicle types one after another; the cap stays
// for the next entry.

#include "core/EntryDialog.h"

class QLineEdit;
class QPushButton;

class TFormxzcx : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzcx(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // 学习车型
    QLineEdit *Edit2;     // 收费标准
    QLineEdit *Edit3;     // 备注
    QLineEdit *Edit4;     // 在训学员上限
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void okClick();

protected:
    void showEvent(QShowEvent *event) override;
};
