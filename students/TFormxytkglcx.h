#pragma once
// "学员退款信息管理": students of the older table jx_xyb with their refunds;
// "退款" records the current student's refund through TFormxztk.

#include <QWidget>

class DbGrid;
class QLineEdit;
class QPushButton;
class QRadioButton;
class StatusPanels;

class TFormxytkglcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormxytkglcx(QWidget *parent = nullptr);
    ~TFormxytkglcx() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *BitBtn1, *BitBtn2;
    QRadioButton *rbb1, *rbb2, *rbb3;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton6, *spSkinButton9;
    DbGrid *DBGrid1;
    StatusPanels *sb1;

    void spSkinButton1Click(); // 查询
    void spSkinButton9Click(); // 退款
    void spSkinButton6Click(); // 导出Excel
    void gridClick();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_shown = false;
};

inline TFormxytkglcx *Formxytkglcx = nullptr;
