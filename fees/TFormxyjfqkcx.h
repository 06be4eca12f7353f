#pragma once
// "学员缴费情况查询": the register's students with tuition, paid, owed, retake
// and other fees, filtered by paid-up state, with the five sums.

#include "core/ListWindow.h"
#include "fees/PaymentStatusQuery.h"

class QRadioButton;

class TFormxyjfqkcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxyjfqkcx(QWidget *parent = nullptr);
    ~TFormxyjfqkcx() override;

    QLineEdit *Edit1; // 学员姓名身份证号或电话
    QRadioButton *RadioButton1; // 所有
    QRadioButton *RadioButton2; // 已付清
    QRadioButton *RadioButton3; // 未付清
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 导出Excel
    QPushButton *BitBtn3; // 返回
    // StatusBar1: the five captions, each followed by its sum

    void queryClick();
    void exportClick();

private:
    PaymentStatusQuery m_query;
};

inline TFormxyjfqkcx *Formxyjfqkcx = nullptr;
