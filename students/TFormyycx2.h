#pragma once
// 科目考试没通过后超过10天的可以约考的学员查询: students whose first exam of
// subject 2 or 3 failed and whose last attempt lies more than the waiting
// days back, rebuilt into jx_yyksb and listed through qyycx.

#include "core/ListWindow.h"
#include "students/ExamBookingService.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFormyycx2 : public ListWindow {
    Q_OBJECT
public:
    explicit TFormyycx2(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // waiting days
    QComboBox *ComboBox1; // 科目名称
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QProgressBar *pg1;

    void queryClick();
    void exportClick();
    void studentClick();

    QDate today; // the day the waiting periods run to; invalid: the current date

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    ExamBookingService m_service;
};

inline TFormyycx2 *Formyycx2 = nullptr;
