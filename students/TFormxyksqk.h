#pragma once
// 学员考试情况查询: the exams sat within a date range, one row per exam in
// x_ksjgb (listed through qtjcx), with the passed and failed counts and the pass rate.

#include "core/ListWindow.h"
#include "students/ExamResultsService.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFormxyksqk : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxyksqk(QWidget *parent = nullptr);

    QLineEdit *Edit1;         // 学员姓名/拼音助记符
    QLineEdit *Edit2, *Edit3; // 考试日期从, 到
    QLineEdit *Edit4;         // 档案编号
    QLineEdit *Edit5;         // 教练姓名
    QComboBox *ComboBox1;     // 科目名称
    QPushButton *BitBtn1, *BitBtn2; // ">>>" of the dates
    QPushButton *BitBtn3;           // the query itself (hidden)
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton3; // 查询, 返回, 导出
    QProgressBar *pg1;

    void queryClick();
    void exportClick();

protected:
    void firstShown() override;
    void closeEvent(QCloseEvent *e) override;

private:
    ExamResultsService m_service;
};

inline TFormxyksqk *Formxyksqk = nullptr;
