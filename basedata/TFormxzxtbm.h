#pragma once
// 新增系统编码: adds system codes one after another; the dialog stays open for
// the next entry with the same category.

#include "core/EntryDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzxtbm : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzxtbm(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // 编码
    QLineEdit *Edit2;     // 名称
    QLineEdit *Edit3;     // 拼音助记符
    QComboBox *ComboBox1; // 名称类别
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void okClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void presetInitials();
};
