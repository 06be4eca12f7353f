#pragma once
// "学员进度查询": students of the legacy table jx_xyb still in training.

#include "core/ListWindow.h"

class QLineEdit;
class QPushButton;

class TFormxyjdcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxyjdcx(QWidget *parent = nullptr);
    ~TFormxyjdcx() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QPushButton *BitBtn1, *BitBtn2;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton6;

    void spSkinButton1Click(); // 查询
    void spSkinButton6Click(); // 导出Excel

protected:
    void firstShown() override;
};

inline TFormxyjdcx *Formxyjdcx = nullptr;

// The coach gallery's pop-up item "学员进度查询": closes the other windows,
// opens this one unless it is open, and puts the coach's name into Edit5
// (after the window's own first query, which is not limited to the coach).
void OpenLegacyStudentProgress(const QString &coachName);
