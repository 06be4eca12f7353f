#pragma once
// "学员退款信息管理": students of the older table jx_xyb with their refunds;
// "退款" records the current student's refund through TFormxztk.

#include "core/ListWindow.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormxytkglcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxytkglcx(QWidget *parent = nullptr);
    ~TFormxytkglcx() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *BitBtn1, *BitBtn2;
    QRadioButton *rbb1, *rbb2, *rbb3;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton6, *spSkinButton9;
    // DBGrid1 and the status bar sb1 ("记录数：", count, "金额合计：", refund total) come with the list window

    void spSkinButton1Click(); // 查询
    void spSkinButton9Click(); // 退款
    void spSkinButton6Click(); // 导出Excel

protected:
    void firstShown() override;
};

inline TFormxytkglcx *Formxytkglcx = nullptr;
