#pragma once
// "合格率管理": the pass-rate records of a period with their totals and the
// overall pass rate; new, change and delete through TFormxzhgl.

#include "core/ListWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormhggl : public ListWindow {
    Q_OBJECT
public:
    explicit TFormhggl(QWidget *parent = nullptr);
    ~TFormhggl() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *ComboBox1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn4;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton3, *spSkinButton4, *spSkinButton5, *spSkinButton6;
    QPushButton *BitBtn3; // hidden: the list query
    // DBGrid1 and the status bar sb1 (eight panels) come with the list window

    void BitBtn3Click();       // list query
    void spSkinButton3Click(); // 新增
    void spSkinButton4Click(); // 修改
    void spSkinButton5Click(); // 删除
    void spSkinButton6Click(); // 导出Excel
    void BitBtn4Click();       // coach pick

protected:
    void firstShown() override;
};

inline TFormhggl *Formhggl = nullptr;
