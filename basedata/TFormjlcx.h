#pragma once
// "教练信息管理": the coach register with its name and start-date query, the
// new and modify dialogs and the export.

#include "core/ListWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormjlcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormjlcx(QWidget *parent = nullptr);
    ~TFormjlcx() override;

    QLineEdit *Edit1;  // 教练姓名
    QLineEdit *Edit2;  // 上岗日期从
    QLineEdit *Edit3;  // 到
    QPushButton *SpeedButton1; // ">>>" of 上岗日期从
    QPushButton *SpeedButton2; // ">>>" of 到
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 修改
    QPushButton *BitBtn4; // 导出Excel
    QPushButton *BitBtn5; // 返回
    QLabel *StatusPanel0; // "记录数："
    QLabel *StatusPanel1; // rows listed

    void queryClick();
    void newClick();
    void modifyClick();
    void exportClick();
    void returnClick();

protected:
    void firstShown() override;
};

inline TFormjlcx *Formjlcx = nullptr;
