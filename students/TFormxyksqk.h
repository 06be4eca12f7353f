#pragma once
// 学员考试情况查询: the exams sat within a date range, one row per exam in
// x_ksjgb (listed through qtjcx), with the passed and failed counts and the pass rate.

#include "students/ExamResultsService.h"

#include <QWidget>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

class TFormxyksqk : public QWidget {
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
    DbGrid *DBGrid1;
    QStatusBar *sb1;
    QVector<QLabel *> panels; // captions and values, eight

    void queryClick();
    void exportClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    ExamResultsService m_service;
    bool m_shown = false;
};

inline TFormxyksqk *Formxyksqk = nullptr;
