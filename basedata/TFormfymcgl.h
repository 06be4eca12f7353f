#pragma once
// 费用名称设置: fee items with unit, price and pinyin initials.

#include "core/ListWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormfymcgl : public ListWindow {
    Q_OBJECT
public:
    explicit TFormfymcgl(QWidget *parent = nullptr);
    ~TFormfymcgl() override;

    QLineEdit *Edit1;     // 费用名称
    QLineEdit *Edit2;     // 拼音助记符
    QComboBox *ComboBox1; // 单位
    QLineEdit *Edit3;     // 单价

    void refresh(); // "刷新"
    void save();    // "保存"
    void remove();  // "删除"
    void modify();  // "修改"

protected:
    void firstShown() override;

private:
    void fillUnits(QComboBox *combo);
    void openList();
    void clearEdits();
};

inline TFormfymcgl *Formfymcgl = nullptr;
