#pragma once
// "欠款统计": the outstanding amount per customer, rebuilt into x_khqkb by each query.

#include "core/ListWindow.h"
#include "fees/ArrearsService.h"

class QProgressBar;

class TFormqktj : public ListWindow {
    Q_OBJECT
public:
    explicit TFormqktj(QWidget *parent = nullptr);
    ~TFormqktj() override;

    QLineEdit *Edit1;         // 姓名
    QLineEdit *Edit2, *Edit3; // 登记日期从, 到 (typed: their buttons never show)
    QPushButton *SpeedButton1, *SpeedButton2;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3; // 查询, 导出Excel, 返回
    QProgressBar *ProgressBar1;
    // StatusBar1: "总记录数：", count, "总欠金额：", total

    void queryClick();
    void exportClick();

protected:
    void firstShown() override;

private:
    ArrearsService m_service;
};

inline TFormqktj *Formqktj = nullptr;
