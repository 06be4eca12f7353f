/*
 * Declares a list window whose criteria are four line edits, three combo boxes and three radio
 * buttons, with handlers for the query and export buttons.
 */
#pragma once
// "学员汇总查询信息": the legacy student table jx_xyb with many criteria.

#include "core/ListWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormxyhzcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxyhzcx(QWidget *parent = nullptr);
    ~TFormxyhzcx() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
    QRadioButton *rbb1, *rbb2, *rbb3;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton6;

    void spSkinButton1Click(); // 查询
    void spSkinButton6Click(); // 导出Excel

protected:
    void firstShown() override;
};

// Being inline, this is one pointer shared by every including source.
inline TFormxyhzcx *Formxyhzcx = nullptr;
